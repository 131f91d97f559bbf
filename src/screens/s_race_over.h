// The race-over screen, after the standings on the path: the replay, another race on the same
// track, another track, and the way on.
#pragma once

#include <cstdint>

inline constexpr int32_t RACE_OVER_SCREEN_NUMBER = 28;

enum t_race_over_button : int32_t {
    RACE_OVER_BUTTON_REPLAY = 0,
    RACE_OVER_BUTTON_RACE_AGAIN = 1,
    RACE_OVER_BUTTON_CHANGE_TRACK = 2,
    RACE_OVER_BUTTON_CONTINUE = 3,
    RACE_OVER_BUTTON_COUNT = 4,
};

void create_race_over_screen();
