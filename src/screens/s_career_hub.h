// The career hub: the screen between the races of a career season, with the next race, the
// standings, the career records, saving and the way out of the career.
#pragma once

#include <cstdint>

inline constexpr int32_t CAREER_HUB_SCREEN_NUMBER = 7;

enum t_career_hub_button : int32_t {
    CAREER_HUB_BUTTON_NEXT_RACE = 0,
    CAREER_HUB_BUTTON_TABLES = 1,
    CAREER_HUB_BUTTON_RECORDS = 2,
    CAREER_HUB_BUTTON_SAVE = 3,
    CAREER_HUB_BUTTON_EXIT = 4,
    CAREER_HUB_BUTTON_COUNT = 5,
};

void create_career_hub_screen();

// The hub's flags, for the tests.
int32_t is_career_hub_leave_ending_weekend();
int32_t is_career_hub_exit_after_save();
