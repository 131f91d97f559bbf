// The engine of a car: the full-throttle torque curve, stalling and restarting, the turbo, fuel
// flow and combustion, and the torque the engine hands to the clutch; with the fuel read-outs
// of the head-up display. The torque curve, the turbo and the fuel stage also serve the
// computer cars' driving model with values of its own.
#pragma once

#include <cstdint>

#include "physics/car_model.h"
#include "platform/maths/maths_vector.h"

inline constexpr float ENGINE_RESTART_RPM = 1500.0f;
inline constexpr float ENGINE_STALL_RPM = 500.0f;
inline constexpr float TURBO_SPOOL_FULL = 100000.0f;
// Engine flow is displacement per second; this turns it into the fuel flow of a full throttle.
inline constexpr float FUEL_FLOW_PER_ENGINE_FLOW = 1.0f / 44100.0f;

// Newton metres at full throttle: the table's entry nearest below, moving half-way toward the
// next through the 500 rpm above each entry's own; past the maximum rpm the torque turns
// negative. Rpm below the table's first entry and tables shorter than the maximum rpm hold their
// end entries.
float lookup_engine_torque(const t_engine_data& engine, float rpm);
// The same for an engine type; 0 for a type without a record.
float get_engine_torque_at_rpm(int32_t engine_type, float rpm);

// An engine at 500 rpm or less stalls; with fuel left it restarts at 1500 rpm at once.
void check_engine_stall(float fuel_mass, float& engine_rpm, uint8_t& engine_running);

// Engine flow from the rpm; a turbocharged engine spools toward full while the demand is above
// 0.75 and blows off as it winds down. An unknown aspiration type is fatal.
void apply_engine_aspiration(t_entity* car, const t_engine_data& engine, float engine_rpm, float& engine_flow,
                             float& turbo_spool, float& turbo_boost, float turbo_demand);

// Fuel flow follows the throttle within the engine's rate, burns fuel when fuel is simulated, is
// cut above 99 % of the maximum rpm; combustion follows the fuel flow and a sudden lean-out at
// high rpm backfires.
void update_engine_combustion(t_entity* car, const t_engine_data& engine, float throttle, float engine_rpm,
                              float engine_flow, int32_t gear, float clutch, float& fuel_mass,
                              float& fuel_flow, float& combustion, const t_vector3& position,
                              const t_vector3& velocity);

// The model's engine torque from its combustion and the drivetrain's load: the curve, cheats,
// catch-up and boost, idle wobble, engine braking and wear.
void update_engine_output(t_car_model& model, const t_engine_data& engine, float combustion,
                          float drivetrain_load, float& engine_torque, float& engine_rpm);

// Kilometres per litre at this instant; 0 while no fuel flows.
float get_fuel_distance_per_unit(const t_car_model& model);
// The mean of the samples once more than 1000 are taken (one per call while game time runs),
// else the engine's nominal economy.
float get_average_fuel_economy(t_car_model& model);
float get_fuel_range(t_car_model& model);
