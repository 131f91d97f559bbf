// The standings screen's window onto a category: how many rows and race columns it shows and
// which row it opens at.
#pragma once

#include <cstdint>

inline constexpr int32_t STANDINGS_VISIBLE_ROWS = 6;
inline constexpr int32_t STANDINGS_RACE_COLUMNS = 9;

// The rows a category has on the screen: never more than the list they are read from holds
// (`limit`: the championship's standings rows in a career, the sorted entries otherwise).
int32_t clamp_standings_row_count(int32_t count, int32_t limit);
// The races that get a column of their own: a longer season shows its first nine.
int32_t count_standings_race_columns(int32_t race_count);
// The first visible row that shows row `row` (the player's), on a page boundary and never past the
// last full page; 0 when the row is not found (negative).
int32_t get_standings_first_row(int32_t row, int32_t row_count);
// Whether the up and down keys may move the window one row.
bool can_scroll_standings_up(int32_t first_row);
bool can_scroll_standings_down(int32_t first_row, int32_t row_count);
