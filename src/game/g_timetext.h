// Lap times, race times and speeds as the player reads them.
#pragma once

#include <cstdint>

struct t_race_time_parts {
    int32_t hours;
    int32_t minutes;     // 0 to 59
    int32_t seconds;     // 0 to 59
    int32_t hundredths;  // 0 to 99
};

inline constexpr int32_t RACE_TIME_TEXT_CAPACITY = 16;

// Every part truncates, as the game's conversions do.
t_race_time_parts split_race_time(float seconds);
// "1:23.45", "1:02:05.50"; nothing shows more than "9:59:59.59".
void format_race_time(char (&destination)[RACE_TIME_TEXT_CAPACITY], float seconds);
void format_race_time_wide(char16_t (&destination)[RACE_TIME_TEXT_CAPACITY], float seconds);

// km/h, or mph when the first player shows miles, truncated.
int32_t speed_to_display_units(float metres_per_second);
const char16_t* get_speed_unit_text();
