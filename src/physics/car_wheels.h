// The wheels of a human car: brakes with heat and fade, wheel speeds from the drive, brake and
// road forces, tyre temperature and wear, the driving aids (traction control and anti-lock
// brakes), anti-roll bars, camber thrust and suspension knocks. The stages run inside the car
// model's tick; car_wheels_init installs them as its services.
#pragma once

#include <cstdint>

#include "physics/car_model.h"

struct t_brake_data;

// Installs the stages of this module among the car model's services.
void car_wheels_init();

void update_wheel_forces(t_car_model& model);
void apply_brakes(t_car_model& model);
void update_tyres(t_car_model& model);
void apply_driving_aids(t_car_model& model);
// The slipstream of the car ahead and the aerofoils' forces.
void update_body_forces(t_car_model& model);
void record_model_forces(t_car_model& model);

// The camber-thrust factor of the tyre type at the angle (degrees, sign ignored).
float get_camber_thrust(int32_t tyre_type, float angle);
// Tyres at 100 x, brakes at 1000 x (x from 0 cold to 1).
void set_tyre_and_brake_temperatures(t_car_model& model, float x);

// The brakes' efficiency at the base temperature (0 to 1000) from the fade table.
float get_brake_fade(const t_brake_data& brake, float base_temperature);

// One wheel's brake: pedal and demand of the axle, and the force that the brake puts on it.
struct t_wheel_brake_input {
    bool front;
    float brake;        // 0 to 1
    float handbrake;    // 0 or 1
    float front_share;  // of the set-up
    float fade;         // get_brake_fade
    float rpm;
    float radius;         // of the axle's brakes
    float max_force;      // newtons, of the axle's brakes
    float inertia;        // of the wheel
    float drive_torque;   // newton metres
    float tyre_radius;    // metres
    float contact_force;  // newtons along the wheel
    float steering;       // -1 to 1
    bool left;
};
struct t_wheel_brake {
    float demand;      // share that heats the brakes
    float stop_force;  // newtons that stop the wheel within this tick
    float force;       // newtons, signed like the wheel's speed
};
t_wheel_brake compute_wheel_brake(const t_wheel_brake_input& in, float physics_rate);

// One wheel's driving aids. thr is the spin threshold (percent) of traction_control_threshold.
struct t_wheel_aid_input {
    float rpm;
    float ground_speed;  // metres per second along the wheel
    float radius;        // metres
    float slip;          // percent
    bool driven;
    bool traction_control;
    bool anti_lock;
};
struct t_wheel_aid {
    float rpm;
    uint8_t spin_or_lock;  // 0 none, 1 spinning, 2 locking
    uint8_t activity;      // t_assist_activity
};
float traction_control_threshold(float speed);
t_wheel_aid apply_wheel_aids(const t_wheel_aid_input& in, float threshold);

// Tyre wear of one tick: temperature 0 to 100, slip percent, lateral slip value, rpm.
float tyre_wear_amount(float temperature, float compound, float slip, float lateral, float rpm, float h);
