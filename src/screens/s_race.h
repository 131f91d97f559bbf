// The race-weekend menu, shown over the running session: practice, qualifying and the race, the
// replay and the car set-up, and the ways out of the weekend.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t RACE_MENU_SCREEN_NUMBER = 31;

void create_race_screen();

// The menu's flags, for the game flow and the tests.
int32_t is_race_menu_first_entry_done();
int32_t is_race_menu_leave_after_save();
