// Creating the cars of a session, filling them from their team, car and set-up records, and
// putting them where the session wants them: on the grid, in the garage, along the track.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "graphics/objects/object_id.h"

inline constexpr int32_t MAX_RACE_CARS = 50;

// The cockpit database of the session (NO_3D_OBJECT for none) and its name, from which each car
// takes the object "<name>_COCKPIT" as its cockpit. Set before the grid is created.
void set_car_cockpit_database(t_3d_object_id database, const char* name);

// Every car of the race entry, category 2 first, then re-sorted in the update list by driver
// index; each car joins the start checkpoint's list.
void create_grid_cars(t_entity* start_checkpoint);
// A car with its sound effect and driver.
t_entity* create_car_with_driver(int32_t sub_type, int32_t player_type, int32_t driver_index,
                                 t_entity* checkpoint);

void set_up_car_from_team(t_entity* car, int32_t team_id);
void apply_difficulty_to_car(t_entity* car);
void apply_drag_cheat(t_entity* car);

// The race entity's per-car session set-up: race data cleared, positions, fuel, state, place.
void prepare_car_for_session(t_entity* car, int32_t race_position, int32_t category_position,
                             float interpolant);
void clear_car_race_data(t_entity* car);
void reset_car_motion(t_entity* car);
void relink_car_checkpoint(t_entity* car);
void set_starting_fuel(t_entity* car);
void set_starting_race_state(t_entity* car);
void set_starting_speed(t_entity* car);
void start_car_dynamics(t_entity* car, float accelerator_input);

void place_car_for_practice(t_entity* car, float interpolant);
void place_car_for_qualifying(t_entity* car, float interpolant);
void place_car_on_track(t_entity* car, float interpolant, bool grid);
void place_car_in_garage(t_entity* car);

// Puts a running car back on the track or into its garage, keeping its laps.
void reset_car_to_track_position(t_entity* car, int32_t race_state, float interpolant);
void return_car_to_garage(t_entity* car);
