// What the keyboard and controller set-up screens share: the player they are opened for, the way
// back to the controls screen, and the look they take while they wait for a key, a button or an
// axis (everything but the row being bound fades back, and comes back when the wait ends).
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "ui/ui_object.h"

inline constexpr int32_t CAPTURE_DIMMED_ALPHA = 95;
inline constexpr int32_t CAPTURE_SETTLE_MILLISECONDS =
    300;  // so the key that ended a wait is not taken again

// Every object of the screen but the kept ones (and their children) takes the alpha; buttons
// given 255 take their normal look again.
void set_capture_dimming(t_ui_object* screen, int32_t alpha, const t_ui_object* kept_a,
                         const t_ui_object* kept_b);

// A text of the set-up screens' rows: the font and colours of a button's text.
t_ui_object* create_row_text(t_ui_object* parent, float x, float y, float width, int32_t justification);

// The player (0 or 1) a set-up screen is opened for; any other is fatal in the screen's name.
int32_t check_setup_player(int32_t player, const char* module);
// Triangle, the second back key and Escape: back to the controls screen, with the back sound.
void bind_setup_back_keys();
void leave_setup_screen(t_input_event& event);
