// The gears popup of the team screen: once a player has confirmed a team, a panel per player asks
// for manual or automatic gears. The panel slides in from the side of the screen and out again;
// while it slides no key is taken.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

enum t_gears_button : int32_t {
    GEARS_BUTTON_MANUAL = 0,     // the automatic-gears assist off
    GEARS_BUTTON_AUTOMATIC = 1,  // the automatic-gears assist on
    GEARS_BUTTON_COUNT = 2,
};

// Called with the player once the player has chosen; the team screen closes the panel then.
using t_gears_answer = void (*)(int32_t player);

// Once, after the team screen exists: the panels are its children.
void create_gears_popup();
// Slides player 0's or 1's panel in; the player count decides where it stands and which side it
// comes from.
void open_gears_popup(int32_t player, int32_t player_count, t_gears_answer answer);
// Slides the panel out, or takes it away at once (the team screen being left).
void close_gears_popup(int32_t player, int32_t animate);
int32_t is_gears_popup_open(int32_t player);
// True while a panel slides and the keys are held back.
int32_t is_gears_popup_sliding();

// What the panel's buttons do: the player's gears assist set, then the answer.
void choose_gears(int32_t player, int32_t button);
t_ui_object* get_gears_popup_button(int32_t player, int32_t button);
