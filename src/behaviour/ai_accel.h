// How hard a computer car can accelerate, brake and corner: drive from the engine and gearing,
// grip from the tyres and the aerodynamic load, with the catch-up value and the slipstream of the
// car ahead folded in; and the computer car's engine revolutions and gear changes.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

struct t_ai_car_forces {
    float drive;         // newtons the engine can put down
    float braking_grip;  // newtons
    float tyre_grip;     // newtons
};

struct t_ai_car_limits {
    t_ai_car_forces forces;
    float engine_rpm;  // revolutions per minute implied by the back wheels
};

// The limits at the accelerator input (-1 to 1); also sets the car's AI drag value.
t_ai_car_limits compute_ai_acceleration_limits(t_entity* car, float accelerator_input);
// Aerodynamic load (kilograms at factor = mass) at a speed (metres per second).
float compute_ai_aero_drag(t_entity* car, float speed, float factor);
// Grip force (newtons) of a load a + b (kilograms) at scale c.
float compute_ai_mechanical_drag(t_entity* car, float a, float b, float c);
// The computer car's engine and gear step: sets the engine revolutions, and the gear once the
// gear-change timer has run out; gives the car's force limits.
t_ai_car_forces update_ai_engine_and_gear(t_entity* car, float accelerator_input);

struct t_starting_gear {
    int32_t gear;
    float engine_rpm;
};
// The lowest gear that keeps the engine within three quarters of its limit at a speed (m/s).
t_starting_gear choose_starting_gear(t_entity* car, float speed);
// Each wheel's revolutions from FLOAT_TYPE_SPEED and its tyre's radius.
void set_wheel_revolutions_from_speed(t_entity* car);

// Installs the car's start limits (the placement's first limits, gear and wheel speeds).
void install_ai_acceleration_links();
