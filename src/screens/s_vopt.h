// The visual options: three on/off sliders for the speed units, the track map and the rear-view
// mirror. Left and Right both flip the highlighted one.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t VISUAL_OPTIONS_SCREEN_NUMBER = 44;

enum t_visual_option : int32_t {
    VISUAL_OPTION_SPEED_UNITS = 0,
    VISUAL_OPTION_TRACK_MAP = 1,
    VISUAL_OPTION_MIRROR = 2,
    VISUAL_OPTION_COUNT = 3,
};

void create_visual_options_screen();

// A slider of the options screens: the setting's label and its value side by side across the
// button column, the label lit while the slider is highlighted.
t_ui_object* create_option_slider(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action);

// Flips the option of a slider; the speed unit is the first player's, and the second player
// takes it too. Any other number does nothing.
void flip_visual_option(int32_t option);
// The text id of the option's current value: TXT_MPH or TXT_KPH, TXT_ON or TXT_OFF.
int32_t get_visual_option_value_text(int32_t option);
