// Screen records and their life cycle. Still to come: only the state the title bar and the
// footer texts read.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

// The screen numbers the title bar treats apart.
inline constexpr int32_t UI_MAIN_MENU_SCREEN_NUMBER = 20;

// Whether the front end's back key may leave the current screen.
int32_t get_screen_back_allowed();
void set_screen_back_allowed(int32_t allowed);
// The screen a running change will show (null when none runs), and the screen that was on top
// when the last change finished.
t_ui_object* get_pending_screen();
void set_pending_screen(t_ui_object* screen);
t_ui_object* get_previous_screen();
void set_previous_screen(t_ui_object* screen);
