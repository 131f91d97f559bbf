// What the car's set-up and placement ask of modules that are built on top of the car: the
// computer driver's speed and offset answers, the human car's physics and the player's pit-exit
// delay, the sound-effect set-up. Each module installs its own entries at start-up;
// an entry left empty gives the neutral answer written beside it.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

struct t_car_start_limits {
    float indicated_speed;  // metres per second, the drag estimate at the starting speed
    float acceleration;     // newtons; divided by the mass for FLOAT_TYPE_MAX_ACC
    float deceleration;     // newtons
    float tyre;             // newtons
};

struct t_car_links_table {
    // Attainable cornering speed (metres per second) for a corner value; none: no limit.
    float (*speed_limit)(t_entity* car, float corner_value);
    // The lateral offset a computer car keeps beside the car ahead. Grid cars do not ask it:
    // they stand on the track's grid places.
    float (*alongside_offset)(t_entity* car, t_entity* other);
    // A computer car held up by a collision counts toward reversing out of it; none: nothing.
    void (*update_reverse_timer)(t_entity* car, int32_t stuck);
    // The limits and drag estimate when the car's dynamics start; none: the speed and zeroes.
    t_car_start_limits (*start_limits)(t_entity* car, float accelerator_input);
    // Sets a new car sound effect up for its car; none: nothing.
    void (*set_up_sound_effect)(t_entity* sound_effect, t_entity* car);
    // A human car's physics: released with the car, stopped when it goes back to its garage.
    void (*destroy_physics)(t_entity* car);
    void (*deactivate_physics)(t_entity* car);
    // The player's pit-exit delay, by player id.
    void (*set_pit_exit_delay)(int32_t player_id);
    void (*clear_pit_exit_delay)(int32_t player_id);
};

// Entries installed so far; a module sets its own members.
t_car_links_table& get_car_links();
