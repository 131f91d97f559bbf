// The results screen: the classification of the last qualifying or race, for one category or for
// all cars, six rows at a time. Left and Right change the category, Up and Down scroll, the list
// frame goes on.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "ui/ui_object.h"

inline constexpr int32_t RESULT_SCREEN_NUMBER = 34;
inline constexpr int32_t RESULT_VISIBLE_ROWS = 6;
inline constexpr int32_t RESULT_VIEW_ALL_CARS = 3;  // views 0 to 2 are the categories
inline constexpr int32_t RESULT_COLUMN_COUNT = 6;

enum t_result_mode : int32_t {
    RESULT_MODE_QUALIFYING = 0,
    RESULT_MODE_RACE = 1,
};

void create_result_screen();
void register_result_keys();

// The first row that shows the row at `position` (from 0) among `count` rows: the page of six
// that holds it, moved up so that the last page is full.
int32_t get_result_first_row(int32_t position, int32_t count);
// Whether a list of `count` rows shown from `first` can scroll up or down by one.
int32_t can_scroll_results_up(int32_t first);
int32_t can_scroll_results_down(int32_t first, int32_t count);

struct t_result_screen_view {
    int32_t mode;  // t_result_mode
    int32_t view;
    int32_t first_row;
    int32_t row_count;
};
const t_result_screen_view& get_result_screen_view();
// The cell text of a column and row (from 0, the heading row included), for the screen's tests.
const char16_t* get_result_cell_text(int32_t column, int32_t row);
t_ui_object* get_result_column(int32_t column);
t_ui_object* get_result_list_frame();

void result_screen_left(t_input_event& event);
void result_screen_right(t_input_event& event);
void result_screen_up(t_input_event& event);
void result_screen_down(t_input_event& event);
void result_screen_continue(t_ui_object* object, int32_t argument);
