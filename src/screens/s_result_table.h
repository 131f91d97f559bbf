// The tables of the results, lap times, lap list and best laps screens: an area across the screen
// holding the columns side by side between a top and a bottom edge, made once with the screen and
// refilled whenever it is shown or paged; and the list frame whose button goes on from them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/g_race.h"
#include "screens/s_text.h"
#include "ui/ui_object.h"

inline constexpr int32_t RESULT_TABLE_COLUMN_LIMIT = 6;
// A lap row: the lap's number, its three sector times and its total.
inline constexpr int32_t LAP_TABLE_COLUMN_COUNT = 5;

struct t_result_table_layout {
    float y;                                  // the area's top, a fraction of the screen
    float height;                             // a fraction of the screen
    float x;                                  // the first column's left side, a fraction of the area
    std::span<const float> widths;            // fractions of the area, one a column
    std::span<const int32_t> justifications;  // as create_table takes them, one a column
};

struct t_result_table {
    t_ui_object* area;
    t_ui_object* top_edge;
    t_ui_object* bottom_edge;
    std::array<t_ui_object*, RESULT_TABLE_COLUMN_LIMIT> columns;
    int32_t column_count;
};

// Makes the area, the top edge, the columns from left to right and the bottom edge, in that order
// (the order they draw in).
void create_result_table(t_result_table& table, t_ui_object* screen, const t_result_table_layout& layout);
// Every column loses its rows, the heading row included.
void clear_result_table(t_result_table& table);
// The up marker is lit when rows stand above the first shown, the down marker when more than a
// page of rows remains from it.
void set_result_table_arrows(const t_result_table& table, int32_t first_row, int32_t row_count);
// Centres the columns and fits the edges to them, once the rows are in.
void lay_out_result_table(const t_result_table& table);
// Null for a column the table does not have.
t_ui_object* get_result_table_column(const t_result_table& table, int32_t column);
// The shown text of a column's row (from 0, the heading row included); null where there is none.
const char16_t* get_result_table_cell_text(const t_result_table& table, int32_t column, int32_t row);
// The text as much as fits a column of the width (a fraction of the display width) beside the
// room a cell keeps round its text, cut with a closing ".".
t_screen_text fit_result_cell_text(const char16_t* text, float column_width);

// The headings of a lap table: the lap column's own, then the three sectors and the total.
void write_lap_table_headings(const t_result_table& table, const char16_t* lap_heading);
// Adds the lap (from 0) of the result row as the tables' next row; returns its cells, column by
// column.
std::array<t_ui_object*, LAP_TABLE_COLUMN_COUNT> add_lap_table_row(const t_result_table& table,
                                                                   const t_result_row& row, int32_t lap);
// The laps a result row shows: its completed laps, at most as many as a result keeps.
int32_t get_lap_table_count(const t_result_row* row);

// The list frame of the results and lap screens, with the arrows that switch what the table shows;
// its button runs `go_on`.
t_ui_object* create_result_list_frame(t_ui_object* screen, t_ui_function go_on);
// Shows (1) or hides (0) the frame's switch arrows.
void set_result_list_switch_arrows(t_ui_object* frame, int32_t shown);
