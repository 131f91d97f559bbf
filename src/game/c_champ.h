// The championship: the season's schedule of races and where the season stands.
#pragma once

#include <cstdint>

// The current race of the season; -1 before the first.
int32_t get_championship_race_index();
// The track of the current race, -1 when there is none.
int32_t get_championship_race_track_index();
int32_t get_championship_race_laps();
// The races of this season; 0 until a schedule sets it.
int32_t get_championship_race_count();
void set_championship_race_count(int32_t count);
// Sets the current race of the season (the schedule's own steps and the loaded saves use it).
void set_championship_race(int32_t race_index, int32_t track_index, int32_t laps);
// Moves to the next race of the season when advance is 1, then selects its track.
void start_championship_race(int32_t advance);
