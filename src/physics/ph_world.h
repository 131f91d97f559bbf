// The physics world: the list of rigid bodies, gravity and the tick length, the tuning variables
// and collision switches, and one physics tick over every body.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

struct t_rigid_body;
struct t_contact_point;

// Seconds of one physics tick; 0.01 unless the frame step stretches it.
extern float physics_dt;
// Its reciprocal; the largest float while the step is 0.
extern float physics_dt_reciprocal;
// Metres per second squared, along -y, and its reciprocal.
extern float physics_gravity;
extern float physics_gravity_reciprocal;

inline constexpr int32_t PHYSICS_TICK_RATE = 100;  // ticks per second at the start of a race

// Tuning read by the integrator (console variables "physics_...").
struct t_physics_tuning {
    float additional_low_speed_grip;
    float linear_damping;                      // per second
    float angular_damping[3];                  // per second, about x, y and z
    float max_speed_for_slip_angle_reduction;  // read by the tuning overlay
    int32_t suspension_mod1;                   // 1: a nearly uncompressed wheel follows the body's drop
    int32_t suspension_mod2;                   // 1: the damper force is not limited
};
// Collision switches, 1 on.
struct t_physics_switches {
    int32_t do_terrain_smoothing;
    int32_t do_collisions;  // car against car
    int32_t do_wall_collisions;
    int32_t do_obstacle_collisions;
    int32_t do_surfaces;
};
extern t_physics_tuning physics_tuning;
extern t_physics_switches physics_switches;

// What the tick needs of the collision passes and the tyres, installed by those modules at
// start-up. An empty entry is skipped: without tyres a wheel in contact carries only its spring.
struct t_physics_hooks {
    void (*update_car_collision_proxies)();
    void (*obstacle_collision_pass)(t_entity* car);
    void (*wall_collision_pass)(t_entity* car);
    void (*car_collision_pass)(t_entity* car);
    // The tyre force of a wheel in contact; r is the point's world offset.
    void (*compute_wheel_contact_forces)(t_rigid_body& body, t_contact_point& point, const t_vector3& r);
    // A wheel off the ground loses its tyre state.
    void (*reset_tyre_state)(t_contact_point& point);
    void (*play_collision_sound)(t_entity* entity, int32_t sound, const t_vector3& point, float velocity);
};
t_physics_hooks& get_physics_hooks();

void physics_set_step(float step);
void physics_set_gravity(float gravity);

// At start-up: the logs, no bodies, gravity, the step, the switches and the tuning variables.
void physics_init();
void physics_register_switches();
// One tick at tick time t (seconds into the sub-step): every active owned body is integrated,
// then the car collision passes run for every owned car body.
void physics_step(float t);
// The collision passes of one sub-step of dt seconds; the collision module's.
void physics_frame_collisions(float dt);

// Every body goes: at start-up and at the end of a session.
void destroy_all_rigid_bodies();
// Ticks since start-up; a test reads it to see the frame step's cut.
int64_t get_physics_tick_count();

// The body list, newest first; link_rigid_body puts a body at its head.
t_rigid_body* get_first_rigid_body();
void link_rigid_body(t_rigid_body& body);
void unlink_rigid_body(t_rigid_body& body);

// Diagnostic lines of the physics, appended to logfile\physics.log.
void physics_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
