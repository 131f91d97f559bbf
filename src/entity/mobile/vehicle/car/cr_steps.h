// The steps of other subsystems that a car's frame runs: the computer driver's layer, the pit
// lane and the pit-stop service, the player's pit exit and track checks, the race engineer, the
// head-up display and a human car's model. Each subsystem installs its steps when it starts
// (add_car_frame_steps); a step left unset is skipped, and a car then holds its course.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

struct t_track_data;

// What a steering step leaves for the drive step: the world direction to steer along and the
// speed demand (metres per second squared, world) whose forward part accelerates or brakes.
struct t_car_drive_target {
    t_vector4 steering;
    t_vector4 demand;
};

using t_car_target_step = void (*)(t_entity* car, t_car_drive_target& target);

// The target of the computer driver's layer on the track: what the racing step steers by, with
// the speed cap and the further line offset that the steps before it may change.
struct t_car_layer_target {
    t_car_drive_target drive;
    float speed_cap;     // metres per second
    float extra_offset;  // metres
};

struct t_car_frame_steps {
    // The computer driver on the track.
    // Fills the target from the racing line with a speed cap (m/s) and a further line offset.
    void (*racing_step)(t_entity* car, t_car_drive_target& target, float speed_cap, float extra_offset);
    // Returns non-zero when a reaction to an obstacle set the target. This step and the position
    // battle may lower the speed cap and move the line; the racing step then keeps to what they
    // left.
    int32_t (*avoid_obstacles_step)(t_entity* car, t_car_layer_target& target);
    void (*position_battle_step)(t_entity* car, t_car_layer_target& target);
    t_car_target_step high_level_drive;
    t_car_target_step update_reversing;
    // Scales the demand down while the car slides.
    void (*apply_grip_factor)(t_entity* car, t_vector4& demand);
    // The driver's caution and commitment, which pace the floating pedal limits (seconds).
    float (*caution_factor)(t_entity* car);
    float (*commit_factor)(t_entity* car);
    // Once a lap at the pit-decision point; returns 1 when the car is sent in.
    int32_t (*query_go_to_pits)(t_entity* car, int32_t flag);

    // The pits.
    t_car_target_step drive_pit_lane;       // states 3 and 5
    t_car_target_step drive_out_of_garage;  // state 6
    int32_t (*exit_pit_lane)(const t_track_data& track, t_entity* car,
                             t_car_drive_target& target);  // state 4
    t_car_target_step pit_stop_service;                    // states 1 and 7
    // A human's car along the pit lane while its player drives.
    void (*update_pit_track_position)(t_entity* car);

    // The player's steps for a car.
    void (*update_pit_exit_delay)(t_entity* car);
    void (*update_player_car_checks)(t_entity* car);  // radio timer, critical wear, track progress
    // A human's car under its car model: acceleration limits, the racing step's steering into the
    // model, and the body's motion for the head movement. Returns false without a rigid body.
    bool (*update_human_car_model)(t_entity* car, t_vector3& head_motion);

    // Non-zero while the race engineer says nothing, so that a sector report may be given.
    int32_t (*is_race_engineer_idle)();
    // The cars' tyre marks and particles.
    void (*update_car_tyre_marks)(t_entity* car);
    // The driver emotion indicator over a car.
    void (*show_driver_emotions)(t_entity* car);

    // The head-up display of the player who drives or views the car.
    void (*rebuild_driver_info)(t_entity* player, t_entity* car, int32_t lap_row, int32_t car_ahead);
    void (*show_new_lap_record)(t_entity* car);
    void (*restart_hud_message_timer)(t_entity* player);
    void (*clear_hud_message_timer)(t_entity* player);
    void (*close_pit_menu)(t_entity* player);
    // The in-race pit panel of a human player (by id) while the car stands at its garage;
    // non-zero holds the car there.
    int32_t (*notify_player_pit_panel)(int32_t player_id);
    // A line over every player's view for seconds.
    void (*show_race_line)(const char16_t* text, float seconds);
};

// Replaces the whole set; members left null are skipped.
void set_car_frame_steps(const t_car_frame_steps& steps);
// Installs one subsystem's members over the current set; null members keep what is there.
void add_car_frame_steps(const t_car_frame_steps& steps);
const t_car_frame_steps& get_car_frame_steps();
