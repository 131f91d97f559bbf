// Unfinished cars: when a race ends before every car has taken the flag, the computer cars still
// running are raced to the end lap by lap, each lap drawn from the driver, the team, the track,
// the difficulty and a random term, until the winner's time has passed them; then the whole field
// is ordered by laps and time and the order is written into the cars.
#pragma once

#include <cstdint>

#include "databases/db_driver.h"
#include "entity/system/en_types.h"

// One car of the race while its result is completed.
struct t_dnf_structure {
    t_entity* car;         // null for an unused structure
    float time;            // seconds: the last line crossing once finished, else the race time so far
    float best_lap;        // seconds; the largest float without a whole lap
    int32_t player_car;    // 1 for a human player's car, which is never simulated
    int32_t finished;      // 1 once the car has taken the flag, really or by simulation
    int32_t driver_index;  // INT_TYPE_DRIVER_INDEX
    int32_t laps;          // INT_TYPE_LAP_NUMBER, grows with every simulated lap
    int32_t simulated;     // 1 when the car can be raced on: a computer car with a driver of a category
};

// Builds the structures, simulates, orders the field, writes the results into the cars and puts
// the race in state 4.
void complete_unfinished_race();

// Finds a winner by simulation when none has finished, then finishes every other unfinished
// computer car. The winner may be null.
void finish_dnf_race(t_dnf_structure* structures, t_dnf_structure* winner, int32_t count, float time_limit);
// Laps of one unfinished car until it is behind the winner on the road, then the lap it is on.
// Without a winner the car runs the race's remaining laps.
void finish_dnf_car(t_dnf_structure& structure, const t_dnf_structure* winner, float time_limit);
// One simulated lap; the first lap is the rest of the lap the car was on when the race ended.
void complete_dnf_lap_for_car(t_dnf_structure& structure, int32_t first_lap, float time_limit);

// Seconds: the simulated lap time of the driver on the current track (one random draw).
float get_driver_average_laptime(const t_driver_record* driver);
// The team's strength among its category's teams, counted past the bonus-car teams: 0.5 for the
// team at the index of that count down to -0.5 for the last team; 0 where fewer than two teams are
// left to compare.
float get_team_strength_factor(const t_driver_record* driver, int32_t category);
