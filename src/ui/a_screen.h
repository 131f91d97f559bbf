// Screen records: the front-end screens and in-game menus made once at start-up, entered and
// left through their build callbacks, and the change from one screen to another.
//
// Only the least that the screen path and the front-end start-up call is here yet: the record
// itself, the kind and back flag that build_screen stores, and a change of screen that shows the
// new screen at once. The frames, backgrounds and the fade that blocks input while it runs
// belong here too.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

// A UI_TYPE_SCREEN object with the number, the whole display as its area and the build callback
// as its main action, told whenever the screen is entered or left.
t_ui_object* create_screen(int32_t number, t_ui_function build_callback);

// Called by a build callback once its screen is shown. A negative back_allowed leaves the flag.
void build_screen(t_ui_object* screen, int32_t title_text, int32_t background, int32_t kind, int32_t movie,
                  int32_t title_argument, int32_t back_allowed);
// Called by a build callback once its screen is hidden.
void unbuild_screen(t_ui_object* screen);

// Leaves the active screen for `screen`.
void go_to_screen(t_ui_object* screen);

int32_t get_current_screen_kind();
// Whether the front end's back key may leave the active screen.
int32_t get_screen_back_allowed();
