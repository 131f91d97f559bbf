// The lap times screen: a human player's laps of the last session with their sector times, six
// laps at a time; with two players Left and Right switch between them. After a practice in which
// the player changed the set-up it asks whether to keep and save the changes; a new lap record
// sends the player to the name entry first.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "ui/ui_object.h"

inline constexpr int32_t LAP_TIMES_SCREEN_NUMBER = 18;
inline constexpr int32_t LAP_TIMES_COLUMN_COUNT = 5;

void create_lap_times_screen();
void register_lap_times_keys();

struct t_lap_times_view {
    int32_t shown_player;  // -1: no human player drove a lap
    int32_t session_type;  // the session the screen was entered after
    int32_t first_lap;
    int32_t lap_count;
    int32_t visit_set_up;  // set on the first entry after Continue
    int32_t asked_about_setup;
};
const t_lap_times_view& get_lap_times_view();
// The cell text of a column and row (from 0, the heading row included), for the screen's tests.
const char16_t* get_lap_times_cell_text(int32_t column, int32_t row);
t_ui_object* get_lap_times_list_frame();

void lap_times_left(t_input_event& event);
void lap_times_right(t_input_event& event);
void lap_times_up(t_input_event& event);
void lap_times_down(t_input_event& event);
void lap_times_continue(t_ui_object* object, int32_t argument);
