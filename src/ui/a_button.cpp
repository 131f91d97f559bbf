#include "ui/a_button.h"

#include "ui/ui_basic.h"

t_ui_object* find_button_child(const t_ui_object* object, const t_ui_object* from)
{
    t_ui_object* child = from != nullptr ? const_cast<t_ui_object*>(from) : ui_common(object).first_child;
    for (; child != nullptr; child = ui_common(child).next_sibling) {
        if (child->ui_type == UI_TYPE_BUTTON) {
            return child;
        }
    }
    return nullptr;
}

t_ui_object* get_last_button_child(const t_ui_object* object)
{
    t_ui_object* first = ui_common(object).first_child;
    t_ui_object* last = nullptr;
    for (t_ui_object* child = first; child != nullptr; child = ui_common(child).next_sibling) {
        if (child->ui_type == UI_TYPE_BUTTON) {
            last = child;
        }
    }
    return last != nullptr ? last : first;
}
