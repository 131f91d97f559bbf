#include "screens/s_champ_rows.h"

#include <algorithm>

int32_t clamp_standings_row_count(int32_t count, int32_t limit)
{
    return std::clamp(count, 0, std::max(0, limit));
}

int32_t count_standings_race_columns(int32_t race_count)
{
    return std::clamp(race_count, 0, STANDINGS_RACE_COLUMNS);
}

int32_t get_standings_first_row(int32_t row, int32_t row_count)
{
    if (row < 0) {
        return 0;
    }
    const int32_t page_start = row / STANDINGS_VISIBLE_ROWS * STANDINGS_VISIBLE_ROWS;
    return std::max(0, std::min(page_start, row_count - STANDINGS_VISIBLE_ROWS));
}

bool can_scroll_standings_up(int32_t first_row)
{
    return first_row > 0;
}

bool can_scroll_standings_down(int32_t first_row, int32_t row_count)
{
    return row_count > STANDINGS_VISIBLE_ROWS && row_count - first_row > STANDINGS_VISIBLE_ROWS;
}
