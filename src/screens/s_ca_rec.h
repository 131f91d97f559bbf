// The career records: one driver's seasons, races, points, wins, podiums and championships per
// category and in total, stepping with Left and Right through every driver of every team.
#pragma once

#include <cstdint>

struct t_driver_record;

inline constexpr int32_t CAREER_RECORDS_SCREEN_NUMBER = 9;
inline constexpr int32_t CAREER_RECORD_ROWS = 6;          // seasons, races, points, wins, podiums, titles
inline constexpr int32_t CAREER_RECORD_TOTAL_COLUMN = 3;  // after the three categories

// Which driver the screen shows: a seat of a team of a category.
struct t_career_record_cursor {
    int32_t category;
    int32_t team;  // index within the category
    int32_t slot;  // seat within the team
};

void create_career_records_screen();

// One driver on (step 1) or back (-1) over the seats of every team of the three categories in a
// ring; teams without drivers are passed. After one full circuit without a driver the cursor
// stays where it was and the result is false.
bool step_career_record_cursor(t_career_record_cursor& cursor, int32_t step);

// A counter of the driver's career: column 0..2 a category, CAREER_RECORD_TOTAL_COLUMN the sum
// of the three; rows in the screen's order.
int32_t get_career_record_value(const t_driver_record& driver, int32_t column, int32_t row);

t_career_record_cursor get_career_record_cursor();
