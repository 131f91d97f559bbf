// Between the engine and the wheels: the clutch (which also carries the engine's speed), the
// gearbox with its final drive and automatic gear changes, and the differentials that share the
// drive among the driven wheels. The automatic gear decision also serves the computer cars.
#pragma once

#include <array>
#include <cstdint>

#include "physics/car_model.h"

struct t_car_setup;

// Marks the driven wheels of the car's body by the gearbox's drive type (an unknown one is
// fatal), clears the gear and the drivetrain's loads and computes the body's mass properties.
void setup_car_drive_type(t_car_model& model);
// The driven flags of a drive type; fatal for an unknown one.
std::array<uint8_t, CAR_WHEEL_COUNT> get_driven_wheels(int32_t drive_type);

// The clutch's engagement (with its anti-stall and half-clutch rules), the engine's speed
// toward the free or the wheel-side speed, the torque leaving the clutch and the load fed back
// to the engine.
void update_clutch(t_car_model& model, const t_engine_data& engine, const t_gearbox_data& gearbox,
                   int32_t automatic_gears);

// The overall ratio, drive torque and gearbox speed; then, unless a replay plays, the automatic
// gearbox's decisions or, with manual gears, the suggested gear.
void update_gearbox(t_car_model& model, const t_engine_data& engine, const t_gearbox_data& gearbox,
                    int32_t automatic_gears);

// The drive torque shared among the driven wheels into driven_wheel_torques, from the wheel
// speeds (rpm, wheel order). An unknown differential type is fatal once a driven axle is shared.
void update_differentials(t_car_model& model, const t_gearbox_data& gearbox,
                          const std::array<float, CAR_WHEEL_COUNT>& wheel_rpm);

// Ratio g of the set-up (-1 reverse, 1 and up forward gears); 0 for a gear outside the table.
float get_gear_ratio(const t_car_setup& setup, int32_t gear);
float get_final_drive_ratio(const t_car_setup& setup);

// 128 shift up, 256 shift down or 1 hold. Up takes the car's FLOAT_TYPE_ENGINE_RPM, down the rpm
// given (the wheel-side engine speed). The team index is not used.
int32_t auto_gear_shift_decision(t_entity* car, int32_t engine_type, int32_t gearbox_type, float rpm,
                                 int32_t gear, int32_t team_index);

// 0 while a wheel of the driven axle spins or locks, else 1.
int32_t driven_axle_grips(t_entity* car);
