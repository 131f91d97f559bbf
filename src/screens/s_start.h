// The start screen: shown for a moment with every key held off, then the front end goes on to
// its main menu.
#pragma once

#include <cstdint>

inline constexpr int32_t START_SCREEN_NUMBER = 37;
inline constexpr float START_SCREEN_SECONDS = 3.0f;

void create_start_screen();

// One frame of the countdown, `seconds` long; true on the frame that ends it.
bool step_start_countdown(float seconds);
bool is_start_countdown_running();
