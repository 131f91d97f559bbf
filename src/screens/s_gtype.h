// The game type screen: single race, career, time trial or challenge, each choosing the screen
// path that the front end then walks.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

// The buttons, by number.
enum t_gtype_button : int32_t {
    GTYPE_BUTTON_SINGLE_RACE = 0,
    GTYPE_BUTTON_CAREER = 1,
    GTYPE_BUTTON_TIME_TRIAL = 2,
    GTYPE_BUTTON_CHALLENGE = 3,
    GTYPE_BUTTON_COUNT = 4,
};

inline constexpr int32_t GTYPE_SCREEN_NUMBER = 16;

void create_gtype_screen();

// The game type a button chooses; any other button number is fatal.
int32_t get_gtype_button_game_type(int32_t button);
