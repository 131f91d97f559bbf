// The three screen frames and the title bar and header drawn on them.
//
// Only what the screen framework calls is here so far: the plain frame is complete; the title-bar
// and header frames are bare full-screen frames, and the title bar's set-up, its animation and
// the header's drawing do nothing yet.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

t_ui_object* create_plain_frame();
t_ui_object* create_title_bar_frame();
t_ui_object* create_header_frame();
void setup_title_bar(int32_t title_text, int32_t kind, int32_t title_argument);
void animate_title_bar(t_ui_object* screen, int32_t entering, int32_t variant);
void draw_screen_header(int32_t title_text, int32_t title_argument);
