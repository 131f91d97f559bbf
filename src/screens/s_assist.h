// The driver assists of both human players side by side: one row per assist, one column per
// player, and Left or Right switches the highlighted one on or off. The gear assist is chosen on
// the team screen and has no row here.
#pragma once

#include <cstdint>

inline constexpr int32_t ASSISTS_SCREEN_NUMBER = 14;

void create_assists_screen();

// True when the assist has a row on the screen.
bool is_assist_shown(int32_t assist);
// The stored value after a step of Left (direction -1) or Right (+1); with the values 0 and 1
// both keys flip it.
int32_t step_assist_value(int32_t value, int32_t direction);
// Whether the game applies the player's assist now: the car model applies its four (braking,
// anti-lock brakes, traction control, gears) at the stored value 0, the head-up display shows its
// two hints at 1. A stored value other than 0 or 1 is fatal.
bool is_assist_active(int32_t player, int32_t assist);
