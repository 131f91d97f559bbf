// The main menu, the root of the front end.
#pragma once

#include <cstdint>

inline constexpr int32_t MAIN_MENU_SCREEN_NUMBER = 20;

enum t_main_menu_button : int32_t {
    MAIN_MENU_BUTTON_START = 0,
    MAIN_MENU_BUTTON_LOAD = 1,
    MAIN_MENU_BUTTON_REPLAY = 2,
    MAIN_MENU_BUTTON_OPTIONS = 3,
    MAIN_MENU_BUTTON_RECORDS = 4,
    MAIN_MENU_BUTTON_EXIT = 5,
    MAIN_MENU_BUTTON_COUNT = 6,
};

void create_main_menu_screen();

// Set when the HUD is freed at the end of a race: the main menu's next entry starts under a black
// cover, so that the race's last frame never shows through.
void set_main_menu_after_race(int32_t after_race);
