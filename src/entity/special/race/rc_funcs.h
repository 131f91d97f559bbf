// The race entity: the root of a session. Exactly one exists while a session runs; it owns the
// race state, the race time, the laps still to run, the air and wind, the fastest lap of each
// car category and the trigger editor's settings, and it is the parent of the session's cars,
// checkpoints, obstacles, players, race engineer, sound effects and triggers. It answers the
// cars' line crossings and garage arrivals and steps the start lights and the finish countdown.
#pragma once

#include <cstdint>

#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/system/en_types.h"

// INT_TYPE_RACE_STATE.
enum t_race_state : int32_t {
    RACE_STATE_BEFORE_START = 1,      // cars roll towards the line while the lights count up
    RACE_STATE_RUNNING = 2,           // practice and qualifying run in this state throughout
    RACE_STATE_LEADER_FINISHED = 3,   // human players still run
    RACE_STATE_ALL_FINISHED = 4,      // or the unfinished cars' results are completed
    RACE_STATE_PLAYERS_FINISHED = 5,  // or the leader finished a race without human players
};

// The car race states that the race sets or tests.
enum t_race_car_state : int32_t {
    RACE_CAR_STATE_FINISHED = 0,
    RACE_CAR_STATE_LEAVING_GARAGE = 1,
    RACE_CAR_STATE_IN_GARAGE = 7,
    RACE_CAR_STATE_PIT_EXIT = 9,
    RACE_CAR_STATE_RACING = 11,
    RACE_CAR_STATE_RETIRED = 12,
};

inline constexpr int32_t RACE_CATEGORY_COUNT = 3;
inline constexpr int32_t RACE_CAR_LIMIT = 50;
inline constexpr float FINISH_COUNTDOWN = 6.0f;  // seconds from a player's finish to the session's end

// Null before the first race entity and after its destruction.
t_entity* get_race_entity();
void set_race_entity(t_entity* race);

void register_race_entity_class();
void register_race_messages();

// The first car of the race's car list whose INT_TYPE_RACE_POSITION is position; null for a
// negative position or none.
t_entity* get_car_at_race_position(int32_t position);
// The same among the cars of a driver category.
t_entity* get_car_at_category_race_position(int32_t position, int32_t category);
// Neighbours in the car list, wrapping at both ends.
t_entity* get_next_car_wrapped(t_entity* car);
t_entity* get_prev_car_wrapped(t_entity* car);
// Whole laps the car is behind the leader, 0 to laps - 1.
int32_t get_laps_behind(t_entity* leader, t_entity* car);
// The shorter way round the lap between the two cars' places in it.
float get_lap_fraction_gap(t_entity* a, t_entity* b);
int32_t get_car_laps_remaining(t_entity* car);

// A human player's car took the flag.
void finish_player_car(t_entity* car);
// The class's update operation.
void update_race_entity(t_entity* race);

// The fastest lap of a category this session: its time (0 without one) and the holder's driver
// index (-1 without one).
float get_category_fastest_lap(int32_t category);
int32_t get_category_fastest_lap_holder(int32_t category);
// Clears the three fastest laps.
void reset_race_fastest_laps(t_entity* race);
// Seconds left of the finish countdown.
float get_race_finish_countdown();

// The category 0 to 2 of the team of the car's driver, or -1.
int32_t get_car_category(t_entity* car);
