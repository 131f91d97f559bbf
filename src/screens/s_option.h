// The options menu: four buttons that open the visual options, the sound options, the controller
// options and the driver assists. Reached from the main menu and from the game in progress; from
// the game the controller options are left out and the sub-screens come up without a fade.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t OPTIONS_SCREEN_NUMBER = 25;
// The screen kind of the options menu and of the screens it opens: the title bar over the first
// background.
inline constexpr int32_t OPTIONS_SCREEN_KIND = 2;

enum t_options_button : int32_t {
    OPTIONS_BUTTON_VISUAL = 0,
    OPTIONS_BUTTON_SOUND = 1,
    OPTIONS_BUTTON_CONTROLLERS = 2,
    OPTIONS_BUTTON_ASSISTS = 3,
    OPTIONS_BUTTON_COUNT = 4,
};

void create_options_screen();

// The screen a button opens (null while that screen's module has not made it); any other button
// number is fatal.
t_ui_object* get_options_button_target(int32_t button);
