// How hard a computer car can accelerate, brake and corner: drive from the engine and gearing,
// grip from the tyres and the aerodynamic load, with the catch-up value and the slipstream of the
// car ahead folded in; and the computer car's engine revolutions and gear changes.
#pragma once

#include <cmath>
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

// What the two drag terms read of a car, taken once for a run of terms at different speeds and
// loads within one step (the car does not change meanwhile).
struct t_ai_drag_terms {
    bool has_car_data;
    float aero_coefficient;  // the car data's drag coefficient, human's or computer's
    float surface_term;      // 5.4 x the surface grip + 0.8
    float magic_grip;        // FLOAT_TYPE_AI_MAGIC_GRIP_MODIFIER
};
t_ai_drag_terms get_ai_drag_terms(t_entity* car);

inline float ai_aero_drag(const t_ai_drag_terms& terms, float speed, float factor)
{
    if (!terms.has_car_data) {
        return 0.0f;
    }
    constexpr float REFERENCE_SPEED = 67.0f;  // metres per second
    constexpr float SCALE = 5.0f;
    const float r = std::fabs(speed) / REFERENCE_SPEED;
    return r * r * terms.aero_coefficient * SCALE * factor;
}

inline float ai_mechanical_drag(const t_ai_drag_terms& terms, float a, float b, float c)
{
    return (a + b) * 0.25f * c * terms.surface_term * terms.magic_grip;
}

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
