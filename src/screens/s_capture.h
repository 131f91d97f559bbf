// The look the keyboard and controller set-up screens take while they wait for a key, a button
// or an axis: everything but the row being bound fades back, and comes back when the wait ends.
#pragma once

#include <cstdint>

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
