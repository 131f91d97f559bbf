// The game options: one slider, the speed units of both players.
#pragma once

#include <cstdint>

inline constexpr int32_t GAME_OPTIONS_SCREEN_NUMBER = 15;

void create_game_options_screen();
