// The highlight cursor. Still to come: only the links between buttons that the widgets make.
#pragma once

#include "ui/ui_object.h"

// a's down neighbour becomes b and b's up neighbour a.
void link_buttons_up_down(t_ui_object* a, t_ui_object* b);
