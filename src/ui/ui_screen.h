// Screens and the screen stack. The top screen is the active one; the screens below it stay
// built but hidden, and the frame draws along the stack from the bottom screen. A screen's main
// action is told when it becomes the top (mode 4 or 3) and when it stops being the top (mode 5
// or 3), with the screen's creation count as its argument.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

// Makes the screen the top: pushed over the old top, or uncovered when it is already on the stack.
void show_ui_screen(t_ui_object* screen);
// Removes the top screen; quiet non-zero calls no main action.
void pop_ui_screen(int32_t quiet);
t_ui_object* get_active_ui_screen();
t_ui_object* get_first_ui_screen();
// The screen under this one on the stack, the one it was entered from; null at the bottom.
t_ui_object* get_screen_below(const t_ui_object* screen);
t_ui_object* get_last_shown_ui_screen();
int32_t get_ui_screen_depth();
int32_t get_ui_screen_creation_count(const t_ui_object* screen);

// Called when an object is destroyed: the stack keeps no reference to it.
void forget_ui_screen(const t_ui_object* object);
