// The popup box: one modal box over the active screen with a message and two buttons, "Yes"
// (number 100) and "No" (101). While it shows, its own event overlay takes the keys of the player
// it was opened for.
//
// Only what the in-game menu asks of it is here yet: the message, the two buttons and their keys.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t POPUP_BUTTON_YES = 100;
inline constexpr int32_t POPUP_BUTTON_NO = 101;

// Once, under the screen; a second call is fatal.
void create_popup_box(t_ui_object* screen);
// Shows the message over the active screen for the player (0 or 1). The action is given the
// chosen button (its number is 100 or 101); a null action only closes the box. Reopening an open
// box changes its message and action and keeps its one overlay.
void show_popup_box(int32_t player, const char16_t* message, int32_t yes_no, t_ui_function action,
                    int32_t with_buttons, int32_t animate);
void close_popup_box();
int32_t popup_box_is_open();

// The button the player's keys would choose now, and the choice itself, for the keys.
t_ui_object* get_popup_highlight();
void move_popup_highlight();
void choose_popup_button(t_ui_object* button);
