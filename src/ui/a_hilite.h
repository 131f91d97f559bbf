// The highlight cursor: one highlighted button per player on the active screen, moved by the
// arrow keys along the neighbour links that each screen sets on its buttons, and the key
// handlers that the screens and overlays bind.
//
// Only the links count: there is no search by position. A hidden or disabled neighbour is
// stepped over in the same direction. Players 2 and above share player 1's entry.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "ui/ui_object.h"

inline constexpr int32_t HIGHLIGHT_PLAYERS = 2;

// Moves the key event's player's highlight one step; a direction outside 0..3 is fatal.
void move_highlight(t_input_event& event, int32_t direction);
void highlight_left(t_input_event& event);
void highlight_right(t_input_event& event);
void highlight_up(t_input_event& event);
void highlight_down(t_input_event& event);

// A controller's mapped accept and back actions run whatever the accept key (272) or the back key
// (274) runs on the event stack for the event's player; nothing when neither is bound.
void forward_accept_key(t_input_event& event);
void forward_back_key(t_input_event& event);

// a's right neighbour becomes b and b's left a; a's down becomes b and b's up a.
void link_buttons_left_right(t_ui_object* a, t_ui_object* b);
void link_buttons_up_down(t_ui_object* a, t_ui_object* b);
// Null for objects without links.
t_ui_object* get_button_neighbour(const t_ui_object* button, int32_t direction);

t_ui_object* get_highlight(int32_t player);
t_ui_object* get_previous_highlight(int32_t player);
// The current entry becomes the previous one; the objects themselves are not changed.
void store_highlight(int32_t player, t_ui_object* object);
// The player's highlighted object within the screen that holds `object` (the active screen when
// null), or null when the player's highlight lies elsewhere.
t_ui_object* find_player_highlight_in_screen(int32_t player, t_ui_object* object);
t_ui_object* find_highlight_in_screen(t_ui_object* object);
// On the screen that holds `object`: drops the player's entry when it lies there, and turns off
// every object there that no other player highlights.
void clear_screen_highlights(int32_t player, t_ui_object* object);
// Without force, a highlight the player already has on that screen stays (and is told again).
void set_highlight_on(int32_t player, t_ui_object* object, int32_t force);
void set_highlight(t_ui_object* object, int32_t force);

// Forgets every entry, for a toolkit started afresh.
void reset_highlights();
