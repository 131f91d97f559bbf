// The car record, shared by the car class's modules and seen by no other module. It follows the
// vehicle record (mobile fields, then vehicle fields) and holds, in order, the car's list links,
// its 3D parts, component types, race data, timing tables, set-up, motion and lights.
#pragma once

#include <array>
#include <cstdint>

#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_wheel_count.h"
#include "entity/mobile/vehicle/vh_funcs.h"

struct t_3d_node_state;
struct t_3d_movable_node_state;
struct t_car_setup;

inline constexpr int32_t REV_LIGHT_GROUP_COUNT = 12;
inline constexpr int32_t EXHAUST_FRAME_COUNT = 4;  // flash frames each side

// One posed sub-object of a car instance. The rest pose is the node's pose when the car was
// created; each frame's pose is built from it.
struct t_car_part {
    t_3d_node_state* state;
    t_3d_movable_node_state* pose;  // null when the node is not movable
    t_vector4 rest_offset;          // metres, in the parent node's frame
    t_vector4 rest_angles;          // radians a, b, c
};

// Every sub-object of one name in one instance; parts is owned, null when count is 0.
struct t_car_part_table {
    int32_t count;
    t_car_part* parts;
};

struct t_car_wheel_parts {
    t_car_part_table hub;
    t_car_part_table wheel;
    t_car_part_table wheel_static;  // children of the wheel parts
    t_car_part_table wheel_moving;
    t_car_part_table suspension;
    t_car_part_table suspension_support;  // front wheels only
    float spin_angle;                     // radians in [-pi, pi]
};

struct t_car_body_parts {
    std::array<t_car_wheel_parts, CAR_WHEEL_COUNT> wheels;
    t_car_part_table helmet;
    t_car_part_table brake_lights_on;
    t_car_part_table brake_lights_off;
    std::array<t_car_part_table, EXHAUST_FRAME_COUNT> left_exhaust;  // frames 1 to 4
    std::array<t_car_part_table, EXHAUST_FRAME_COUNT> right_exhaust;
};

struct t_car_cockpit_parts {
    std::array<t_car_wheel_parts, CAR_WHEEL_COUNT> wheels;
    std::array<t_car_part_table, REV_LIGHT_GROUP_COUNT> rev_lights;  // groups 1 to 12
    t_car_part_table tacho;
    t_car_part_table speedo;
    t_car_part_table steering_wheel;
    t_car_part_table right_wrist;
    t_car_part_table left_wrist;
    t_car_part_table right_arm;
    t_car_part_table left_arm;
};

// A node of the headlight or brake-light list; owned by the car.
struct t_car_light_node {
    t_car_part part;
    t_car_light_node* next;
};

struct t_car_links {
    t_entity_links car;         // LIST_TYPE_CAR, under the race entity
    t_entity_links player_car;  // LIST_TYPE_PLAYER_CAR, under the player who drives it
    t_entity_links checkpoint;  // LIST_TYPE_CHECKPOINT, under the checkpoint it is heading for
    t_entity* first_driver;     // LIST_TYPE_DRIVER: the car's driver entity
};

// Indices of the database records the car is built from.
struct t_car_components {
    int32_t car_type;  // t_car_data
    int32_t brake_type;
    int32_t engine_type;
    int32_t gearbox_type;
    int32_t back_tyre_type;
    int32_t front_tyre_type;
};

// Scales of the computer driver's car behaviour, 1.0 before the difficulty is applied.
struct t_car_ai_factors {
    float cd_factor;
    float mech_drag_factor;
    float magic_grip_modifier;
    float speed_prediction_factor;
};

using t_checkpoint_times = std::array<float, CHECKPOINTS_PER_LAP>;  // seconds

// Per-wheel values, in wheel order.
using t_wheel_floats = std::array<float, CAR_WHEEL_COUNT>;

struct t_car_record {
    t_vehicle_record vehicle;
    t_car_links links;
    t_car_body_parts body_parts;
    t_car_cockpit_parts cockpit_parts;
    t_car_light_node* headlights;   // "HEADLIGHTS" sub-objects of the body
    t_car_light_node* brakelights;  // "BRAKELIGHTS" sub-objects of the body
    t_car_components components;
    int32_t id;             // INT_TYPE_ID: the entry slot, also the grid slot
    int32_t last_lap_flag;  // t_last_lap_flag
    int32_t player_type;    // INT_TYPE_ENTITY_PLAYER_TYPE: 0 computer, 1 or 2 the human player
    int32_t player_car;     // INT_TYPE_PLAYER_CAR
    t_car_ai_factors ai;
    int32_t driver_index;                   // row of the driver database
    int32_t team_index;                     // team id = category x 9 + index
    t_checkpoint_times best_lap;            // PTR_TYPE_BEST_LAP_ARRAY
    t_checkpoint_times time_at_checkpoint;  // PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY
    t_lap_time_table lap_times;             // PTR_TYPE_LAP_TIME_ARRAY; see car_lap_row
    int32_t mandatory_pitstops_completed;
    float fuel_mass;             // kilograms
    float pit_refuel_time;       // seconds
    float pit_repair_time;       // seconds
    float pit_reshod_time;       // seconds
    float front_rolling_radius;  // metres, the front tyre's profile radius at the reference
    float back_rolling_radius;
    int32_t critical_wear_brakes;  // flags, 0 or 1
    int32_t critical_wear_clutch;
    int32_t critical_wear_engine;
    int32_t critical_wear_gearbox;
    int32_t critical_wear_tyres;
    t_car_setup* setup;               // the team's set-up; PTR_TYPE_DRIVER reads and writes it
    int32_t lap_number;               // -1 before the first crossing of the line
    int32_t race_position;            // 0 for the leader
    int32_t category_race_position;   // 0 for the class leader
    t_dual_mass_particle particles;   // PTR_TYPE_DUAL_MASS_PARTICLE; its caches are the four wheel caches
    float engine_rpm;                 // revolutions per minute
    float indicated_speed;            // metres per second
    float suspension_natural_length;  // metres, the body height the motion model adds
    t_wheel_floats wheel_heading;     // radians
    t_wheel_floats wheel_position;    // metres: the suspension position of each wheel
    t_wheel_floats wheel_camber;      // radians
    t_wheel_floats wheel_rpm;         // revolutions per minute
    int32_t current_gear;
    int32_t average_surface_type;
    float helmet_motion[2];  // the car model's lateral and longitudinal load values, tilt the helmet
    int32_t behaviour_type;  // the computer driver's reaction, 0 and 2 to 14
    int32_t current_gap;
    int32_t target_id;
    float update_timer;   // seconds
    float reverse_timer;  // seconds
    float catchup_value;
    float line_perturbation;   // -1 to 1
    float additional_offset;   // metres from the racing line, signed
    float racing_line_offset;  // metres, the racing line's own offset
    float car_to_car_collision_value;
    float weight_transfer_damped_input;
    float floating_accel_limit;   // 0.01 to 1
    float floating_brake_limit;   // 0.01 to 1
    float driver_accel_input;     // -1 to 1
    float driver_brake_input;     // 0 to 1
    int32_t race_state;           // t_car_race_state, 0 to 12
    float brake_light_intensity;  // 0 to 1, ramped by the brake-light setter
    int32_t headlights_on;
    int32_t brake_lights_on;
    int32_t exhaust_flash;
    float left_exhaust_timer;  // seconds
    float right_exhaust_timer;
    uint8_t wall_collision_latch;
    // Per axle (front, back): the OR of its two wheels' spin-or-lock bytes (0 none, 1 spinning,
    // 2 locking), written by a human car's model at the end of each tick.
    std::array<uint8_t, 2> axle_wheel_state;
    // Owned by the computer car motion model and its speed model.
    t_wheel_floats tyre_force;                              // newtons, signed, longitudinal, of the last step
    t_wheel_floats brake_heat;                              // 0 to 1
    std::array<int32_t, CAR_WHEEL_COUNT> tyre_sound_state;  // 0, 2, 3 or 4
    float ai_drag_value;
    float gear_change_timer;  // seconds before the computer car's gearbox may change again
    t_vector3 head_point;     // the driver's head spring, which lets the body pitch and roll
    t_vector3 head_velocity;
};

// The record of an entity known to be a car.
inline t_car_record& car_record(t_entity* car)
{
    return *get_entity_record<t_car_record>(car);
}

// The class's accessor tables, installed by register_car_entity_class.
void register_car_float_accessors();
void register_car_int_accessors();
void register_car_list_accessors();

// The stored whole-lap track distance (laps plus fraction) behind FLOAT_TYPE_INTERPOLANT.
float get_car_track_distance(t_entity* car);

// The lap-table row of a lap number: laps before the first (-1) use row 0, laps of 100 and more
// row 99.
int32_t car_lap_row(int32_t lap_number);
