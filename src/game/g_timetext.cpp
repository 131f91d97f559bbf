#include "game/g_timetext.h"

#include <algorithm>
#include <cstdio>

#include "game/g_options.h"
#include "game/translat.h"

namespace {

constexpr float ONE_HOUR_RECIPROCAL = 0.00027777778f;  // 1 / 3600
constexpr float ONE_MINUTE_RECIPROCAL = 0.016666668f;  // 1 / 60
constexpr float SECONDS_PER_HOUR = 3600.0f;
constexpr float KILOMETRES_PER_METRE = 0.001f;
constexpr float MILES_PER_KILOMETRE = 0.62150407f;
constexpr int32_t LONGEST_SHOWN_HOURS = 9;
constexpr float LONGEST_SPLIT_TIME = 36000.0f;  // seconds; all beyond shows as the longest text

int32_t truncate(float value)
{
    return static_cast<int32_t>(value);
}

}  // namespace

t_race_time_parts split_race_time(float seconds)
{
    t_race_time_parts parts{};
    // An unset time (infinite, not a number, or far too large) must not reach the integer
    // conversion, whose result would be undefined.
    if (!(seconds < LONGEST_SPLIT_TIME)) {
        seconds = LONGEST_SPLIT_TIME;
    }
    seconds = std::max(seconds, -LONGEST_SPLIT_TIME);
    const int32_t whole = truncate(seconds);
    const float whole_float = static_cast<float>(whole);
    parts.hours = truncate(whole_float * ONE_HOUR_RECIPROCAL);
    parts.minutes = truncate(whole_float * ONE_MINUTE_RECIPROCAL) - 60 * parts.hours;
    parts.seconds = whole - 60 * truncate(whole_float * ONE_MINUTE_RECIPROCAL);
    const float fraction = seconds - static_cast<float>(whole);
    parts.hundredths = std::clamp(truncate(fraction * 100.0f), 0, 99);
    return parts;
}

void format_race_time(char (&destination)[RACE_TIME_TEXT_CAPACITY], float seconds)
{
    const t_race_time_parts parts = split_race_time(seconds);
    if (parts.hours == 0 && parts.minutes == 0 && parts.seconds == 0 && parts.hundredths == 0) {
        std::snprintf(destination, sizeof(destination), "0:00.00");
    } else if (parts.hours > LONGEST_SHOWN_HOURS) {
        std::snprintf(destination, sizeof(destination), "9:59:59.59");
    } else if (parts.hours >= 1) {
        std::snprintf(destination, sizeof(destination), "%d:%02d:%02d.%02d", parts.hours, parts.minutes,
                      parts.seconds, parts.hundredths);
    } else {
        std::snprintf(destination, sizeof(destination), "%d:%02d.%02d", parts.minutes, parts.seconds,
                      parts.hundredths);
    }
}

void format_race_time_wide(char16_t (&destination)[RACE_TIME_TEXT_CAPACITY], float seconds)
{
    char narrow[RACE_TIME_TEXT_CAPACITY];
    format_race_time(narrow, seconds);
    int32_t i = 0;
    for (; narrow[i] != '\0'; ++i) {
        destination[i] = static_cast<char16_t>(narrow[i]);
    }
    destination[i] = u'\0';
}

int32_t speed_to_display_units(float metres_per_second)
{
    float speed = metres_per_second * SECONDS_PER_HOUR * KILOMETRES_PER_METRE;
    if (get_player_speed_in_mph(0) != 0) {
        speed *= MILES_PER_KILOMETRE;
    }
    return truncate(speed);
}

const char16_t* get_speed_unit_text()
{
    return get_language_text(get_player_speed_in_mph(0) != 0 ? TXT_MPH : TXT_KPH);
}
