// The best laps screen: the fastest lap of each category on one track, with its holder and the
// holder's team, stepping through the unlocked tracks with Left and Right.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "ui/ui_object.h"

inline constexpr int32_t BEST_LAPS_SCREEN_NUMBER = 1;

// The lap entries a record set shows: the tracks' lap records, or the best laps set in play.
enum t_lap_record_set : int32_t {
    LAP_RECORD_SET_RECORDS = 0,
    LAP_RECORD_SET_BEST_LAPS = 1,
};

void create_best_laps_screen();
void register_best_laps_keys();
// Stores the record set and goes to the screen.
void show_best_laps_screen(int32_t record_set);

int32_t get_best_laps_track();
// The cell text of a column and row (from 0, the heading row included), for the tests.
const char16_t* get_best_laps_cell_text(int32_t column, int32_t row);

void best_laps_left(t_input_event& event);
void best_laps_right(t_input_event& event);
void best_laps_back(t_input_event& event);
