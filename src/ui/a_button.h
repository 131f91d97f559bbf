// Front-end buttons. Still to come: only the lookups the widgets use.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

// The first child of type UI_TYPE_BUTTON from `from` on (from the first child when null).
t_ui_object* find_button_child(const t_ui_object* object, const t_ui_object* from);
// The last button child; the first child when none is a button, null without children.
t_ui_object* get_last_button_child(const t_ui_object* object);
