// The number of players screen: one player, or two on a split view; a press stores the count and
// goes on along the screen path.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t NUM_PLAYERS_SCREEN_NUMBER = 24;
inline constexpr int32_t NUM_PLAYERS_BUTTON_COUNT = 2;

void create_num_players_screen();
t_ui_object* get_num_players_button(int32_t button);
// The picture a button shows in the title area while highlighted; an unknown button is fatal.
int32_t get_num_players_title_picture(int32_t button);
