// Front-end buttons: the menu entries of the front end and the in-game menus. Each is a BUTTON
// on its screen with a picture child, a text, an action, a look that follows its state (normal,
// highlighted, disabled) and a place in the vertical ring of the screen's buttons, along which
// the highlight cursor moves (a_hilite.h).
#pragma once

#include <cstdint>

#include "ui/a_pictures.h"
#include "ui/ui_object.h"

// Placement of the buttons made by create_button: one row per shown button, fractions of the
// screen.
inline constexpr float BUTTON_COLUMN_X = 0.134617f;
inline constexpr float BUTTON_FIRST_ROW_Y = 0.18f;
inline constexpr float BUTTON_ROW_SPACING = 0.07f;
inline constexpr int32_t DISABLED_BUTTON_ALPHA = 72;

// A new button below the screen's shown buttons, linked into the screen's ring: down from the
// last goes to the first, up from the first to the last.
t_ui_object* create_button(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action);
// The same, centred across its parent.
t_ui_object* create_scaled_button(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action);
// The same, styled with its text placed, sliding in 0.1 s after the buttons above it.
t_ui_object* create_button_with_label(int32_t number, t_ui_object* screen, int32_t text_id,
                                      t_ui_function action);
// A setting and its value side by side: four times as wide (within the button column's margins),
// the label (the text id) on the left half and the value text, which the screen sets, on the right.
t_ui_object* create_slider_button(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action);
// The value text of a slider button.
t_ui_object* get_slider_value_text(const t_ui_object* button);
t_ui_object* create_button_with_picture(int32_t number, t_ui_object* screen, int32_t text_id,
                                        t_ui_function action);
// A short button whose picture child carries an icon of its own (empty until the screen sets
// it with set_button_icon), centred on the button.
t_ui_object* create_button_with_action(int32_t number, t_ui_object* screen, int32_t text_id,
                                       t_ui_function action);
// The icon of a button made by create_button_with_action; null takes it away.
void set_button_icon(t_ui_object* button, t_texture_graphic* icon, t_ui_rgba colour);
// A round face at the left edge with its text beside it, sliding in as create_button_with_label.
t_ui_object* create_round_button(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action);

// The first BUTTON child from `from` on (from the first child when null), or null.
t_ui_object* find_button_child(const t_ui_object* object, const t_ui_object* from);
// The BUTTON child after `button`, or null: for walking a parent's buttons.
t_ui_object* next_button_child(const t_ui_object* object, const t_ui_object* button);
// The last BUTTON child; the first child when none is a button; null without children.
t_ui_object* get_last_button_child(const t_ui_object* object);
int32_t count_shown_buttons(const t_ui_object* object);

// The normal look, and the plain face for a button without a picture; with place_text also the
// text's placement beside the picture.
void set_button_style(t_ui_object* button, int32_t place_text);
// Disabled: the button, its picture and its text at alpha 72. Otherwise the normal look.
void set_button_look(t_ui_object* button, int32_t disabled, int32_t argument);
// The look, then the disabled flag that the highlight cursor obeys.
void set_button_disabled_state(t_ui_object* button, int32_t disabled, int32_t argument);
// A non-null text becomes the text of the button's label, its second child, when it has one.
void set_button_enabled(t_ui_object* button, const char16_t* text);
// The colours of the normal look, by the button's picture and where it is shown.
void apply_button_colours(t_ui_object* button);
// The select action of every button: highlighted (2) it glows green, normal (1) it takes back
// its colours.
void get_button_3d_model(t_ui_object* button, int32_t state);

// The texts of the parent's buttons at `offset` from each button's left edge, `spacing` apart
// from the picture.
void position_button_text(t_ui_object* parent, float offset, float spacing);
void position_button_text_default(t_ui_object* parent);
void refresh_button_layout(t_ui_object* button);

// The first row of the screens under the header frame: its sub-text line ends at 0.19, below
// create_button's first row.
inline constexpr float HEADER_FIRST_ROW_Y = 0.2f;

// The shown button children take the rows of create_button again, one after the other from the
// first row, so that the buttons a screen hides leave no gaps.
void stack_shown_buttons(t_ui_object* object, float first_row_y = BUTTON_FIRST_ROW_Y);
// Every shown button child takes the horizontal position x.
void set_child_buttons_x(t_ui_object* object, float x);
// The shown button children slide in one after the other, 0.1 s apart.
void stagger_child_buttons(t_ui_object* object);

// Whether create_button lays out every text of the screen after adding a button.
void set_button_layout_on_create(int32_t enabled);
