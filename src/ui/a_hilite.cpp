#include "ui/a_hilite.h"

#include "ui/ui_attributes.h"

void link_buttons_up_down(t_ui_object* a, t_ui_object* b)
{
    set_ui_attributes(a, {ui_attr(UI_ATTR_DOWN_NEIGHBOUR, b)});
    set_ui_attributes(b, {ui_attr(UI_ATTR_UP_NEIGHBOUR, a)});
}
