// The popup box: the one modal box of the front end, laid over the active screen with a message
// and no button, an "OK" button, or "Yes" and "No". While it shows buttons its own overlay takes
// the keys of its player's controller, so the screen below cannot react; the back keys do nothing
// and only a button's action closes it.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t POPUP_BUTTON_0 = 100;
inline constexpr int32_t POPUP_BUTTON_1 = 101;

// Once, under the given screen; a second call is fatal.
void create_popup_box(t_ui_object* screen);
// A null action closes the box. Reopening an open box moves it over the active screen and
// replaces its message and buttons; the highlight it gives back on closing stays the one from
// before it first opened.
void show_popup_box(int32_t player, const char16_t* message, int32_t yes_no, t_ui_function action,
                    int32_t with_buttons, int32_t animate);
void show_popup_message(const char16_t* message, int32_t yes_no, t_ui_function action, int32_t with_buttons);
void show_popup_message_at_once(const char16_t* message, int32_t yes_no, t_ui_function action,
                                int32_t with_buttons);
void show_popup_for_player_one(const char16_t* message);
void close_popup_box();
// The action of both buttons when the caller gives none.
void close_popup_box_action(t_ui_object* object, int32_t argument);
int32_t popup_box_is_open();
// The player whose keys the open box takes, or -1 when it is closed or shows no button.
int32_t get_popup_box_player();
void set_popup_button_texts(const char16_t* text_0, const char16_t* text_1);
void hide_popup_buttons();
t_ui_object* get_popup_button(int32_t index);
t_ui_object* get_popup_dim_layer();

// The toolkit started afresh: no popup box exists.
void reset_popup_box();
