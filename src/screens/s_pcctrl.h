// The controller set-up: one row per action of the player's controller (the first four are
// axes, the others buttons), each showing the control bound to it. Choosing a row waits for an
// axis to move or a button to be pressed and binds it; Escape meanwhile unbinds the row.
#pragma once

#include <cstdint>

inline constexpr int32_t PCCTRL_SCREEN_NUMBER = 13;
inline constexpr int32_t PCCTRL_AXIS_ROWS = 4;

void create_pcctrl_screen();
// Shows the screen for player 0 or 1.
void open_controller_setup(int32_t player);

// Waits for the control of a row (the press of the row); a row outside the list plays the
// error sound.
void begin_controller_capture(int32_t row);
// One look for the control the waiting row wants; true once one was bound and the wait ended.
bool poll_controller_capture();
bool is_controller_capture_active();
