// The two-particle motion record of a car: one mass particle per axle joined by a damped spring,
// each carrying the two wheel points that follow the track surface. Every car embeds one; the
// computer car motion step moves it and derives the car's position and attitude from it, and a
// human's car under its car model rewrites it from the rigid body every tick.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_elevation_cache;

struct t_mass_particle {
    uint8_t sliding;              // 1 when the axle's slip angle or slip passed its threshold
    uint8_t right_wheel_contact;  // 1 after a reset; read by the tyre marks
    uint8_t left_wheel_contact;
    t_vector4 position;          // metres, world
    t_vector4 left_wheel_point;  // x, z half the hub spacing along the side axis; y the track height
    t_vector4 right_wheel_point;
    t_vector4 velocity;      // metres per second
    t_vector4 acceleration;  // metres per second squared, the total of the last step
    t_vector4 ground_normal;
    t_vector4 previous_velocity;
    t_vector4 previous_position;
    t_elevation_cache* left_cache;  // owned by the car
    t_elevation_cache* right_cache;
    float forward_speed;  // metres per second along the car's axis
    float mass;           // kilograms, half the car's
    float slip_angle;     // radians, of the axle in the last step
    float slip;           // percent
};

struct t_dual_mass_particle {
    t_mass_particle front;
    t_mass_particle back;
    float spring_stiffness;    // newtons per metre, 50000 after a reset
    float spring_damping;      // newton seconds per metre, 5000 after a reset
    float last_spring_force;   // newtons
    float last_damping_force;  // newtons
    float rest_length;         // metres, half the car's length
    float extension;           // metres: particle distance less the rest length
    float previous_extension;
    t_matrix frame;  // rows side, up, forward; forward from the back particle to the front one
};

// Rebuilds the record from the car's position, forward axis, velocity, mass and length. With
// ground, each particle's height is taken from the track through its caches.
void reset_dual_mass_particles(t_entity* car, int32_t with_ground);

// The steps of one motion step of a computer car; move_computer_car runs them in order.
void set_ai_car_inputs_and_limits(t_entity* car, float accelerate, float brake);
void update_car_model(t_entity* car, float accelerate, float brake, const t_vector4& steering,
                      t_vector3& axis);
void settle_particles_on_track(t_entity* car);
// Load moved from the back axle to the front axle, kilograms.
float compute_ai_weight_transfer(t_entity* car);
void limit_ai_wheel_spin(t_entity* car);
void set_ai_tyre_sound_state(t_entity* car, int32_t first_wheel, float slip, float slip_angle);
