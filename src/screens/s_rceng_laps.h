// The race engineer's lap list: a player's laps of the current session with their sector times.
// Up and Down choose a lap; accepting it, and saying yes, makes the set-up the car ran the
// player's own. With two players the list is shown for each in turn.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "ui/ui_object.h"

inline constexpr int32_t RCENG_LAPS_SCREEN_NUMBER = 30;
inline constexpr int32_t RCENG_LAPS_COLUMN_COUNT = 5;  // lap, three sectors, the lap's total

void create_rceng_laps_screen();
t_ui_object* get_rceng_laps_screen();
// Shows the list for the first human player with a completed lap; false when nobody has one.
bool open_rceng_laps_screen();

struct t_rceng_laps_view {
    int32_t player;      // -1 before the list is opened
    int32_t chosen_lap;  // from 0
    int32_t first_lap;   // the first lap shown
    int32_t lap_count;
};
const t_rceng_laps_view& get_rceng_laps_view();
// The cell text of a column and row (from 0, the heading row included).
const char16_t* get_rceng_laps_cell_text(int32_t column, int32_t row);

void rceng_laps_up(t_input_event& event);
void rceng_laps_down(t_input_event& event);
// Accepting the chosen lap asks whether to use its set-up.
void rceng_laps_accept(t_ui_object* object, int32_t argument);
// The answer: yes (1) takes the set-up, then the next player's list or the end.
void answer_rceng_laps_query(int32_t yes);
