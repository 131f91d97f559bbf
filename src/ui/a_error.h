// The error box: a dimmed full-screen layer with a centred, wrapped message and no buttons, laid
// over the active screen and closed by the accept key of the controller it was shown for.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

// Once, under the main menu screen.
void create_error_box(t_ui_object* screen);
// Does nothing while the box is shown: the first message stays.
void show_error_box(const char16_t* message, int32_t controller, int32_t modifier);
void close_error_box();
int32_t error_box_is_open();
t_ui_object* get_error_layer();
// The toolkit started afresh: no error box exists.
void reset_error_box();
