// What the race entity asks of the modules around it that arrive after it: the car class's
// creation and ordering, the physics, the players, the race engineer, the sound effects and the
// HUD's panels. Each module installs its functions when it registers; a step whose function is
// not installed is skipped.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

struct t_driver_record;

struct t_race_services {
    // The car class.
    // Sets the car up at a place for the session: on the grid, or in the pit lane.
    void (*place_car)(t_entity* car, int32_t grid_position, int32_t class_position, float start_interpolant);
    void (*sort_cars)();  // the car list into race order, and the race positions
    // A player's car back to its starting fuel and, with a car model, new tyres.
    void (*refresh_player_car)(t_entity* car);
    // The physics and the car model.
    void (*reset_session_car_physics)();
    void (*deactivate_car_physics)(t_entity* car);
    void (*reset_car_physics)(t_entity* car);
    void (*update_car_mass)(t_entity* car);  // the rigid body's mass properties from the car data
    // The players.
    int32_t (*player_has_car_model)(t_entity* player);
    void (*run_player_pit_exit)(t_entity* player);
    void (*clear_player_pit_exit_delay)(t_entity* player);
    void (*set_up_player_views)(int32_t human_players);
    // The race engineer.
    void (*create_race_engineer)(t_entity* race);
    void (*clear_race_engineer_start_announcement)();
    void (*reset_race_engineer)();
    void (*check_computer_line_crossing)(t_entity* car);
    void (*review_practice_lap)(t_entity* car);
    void (*check_player_line_crossing)(t_entity* car);
    // Sound effects: the race's own, under the race and the sound-effect phase.
    void (*create_race_sound_effect)(t_entity* race);
    // The HUD and the in-race panels.
    void (*close_player_pit_panel)(int32_t player);
    void (*show_finish_panel)(int32_t player, int32_t race_position, float best_lap_time);
    void (*show_fastest_lap_notice)(t_entity* viewed, const t_driver_record* driver, float lap_time);
    // Session steps of the game flow.
    void (*clear_game_run_float)();
    void (*reset_particle_emitters)();
    void (*restore_obstacles)();
    void (*set_draw_distance_for_views)();
};

void set_race_services(const t_race_services& services);
const t_race_services& get_race_services();
