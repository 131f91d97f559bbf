// Steering of a human player's car: the driver's steering (-1 to 1) becomes the front wheels'
// angle, split between them by the car's geometry, with the set-up's toe-in on every wheel; then
// the tick's force-feedback effects for the player's controller.
#pragma once

#include <cstdint>

struct t_car_model;
struct t_car_data;

// Which of the car record's speed tables a lookup reads.
enum t_steering_table : int32_t {
    STEERING_TABLE_WHEEL_ANGLE,     // car type 0's wheel angles: the most a steering wheel turns
    STEERING_TABLE_STEERING_ANGLE,  // the car type's own: the most a stick or key turns
    STEERING_TABLE_STEERING_SPEED,  // the car type's own: the rate the follower may turn
};

// The force-feedback effect kinds.
enum t_force_feedback_effect : int32_t {
    FORCE_FEEDBACK_CENTRING = 0,
    FORCE_FEEDBACK_COLLISION = 1,
    FORCE_FEEDBACK_ENGINE = 2,
    FORCE_FEEDBACK_SELF_ALIGNING = 3,
    FORCE_FEEDBACK_WHEEL_SLIP = 4,
    FORCE_FEEDBACK_ROAD_BUMPS = 6,
};

// Radians (or radians per second for the rate) at the speed, metres per second, from a ten-entry
// table in degrees that spans 0 to the table's maximum speed.
float lookup_steering_speed_table(int32_t table, int32_t car_type, float speed);
// The response of a ten-entry input curve to |steering|.
float steering_response(const float* curve, float steering);

// One step of the stick and key follower towards the target (radians): turns angle by at most the
// table's rate for h seconds, through a critically damped steering mass when the car type has one.
// The step taken goes to step.
void follow_steering_target(t_car_model& model, float target, float& angle, float& step, int32_t car_type,
                            float h, float speed);

// The car model's steering stage (once per tick): wheel angles and headings, then force feedback.
void update_steering(t_car_model& model);

// Adds the stronger of the two strengths to the model's force-feedback force for this tick (the
// engine, slip and bump kinds scaled down first). Nothing while a replay plays or with the
// player's vibration off.
void play_force_feedback_effect(t_car_model& model, float first, float second, int32_t effect);

// Installs update_steering as the model's steering stage; at start-up.
void install_car_steering();
