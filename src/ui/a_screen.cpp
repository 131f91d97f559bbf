#include "ui/a_screen.h"

#include "ui/ui_attributes.h"
#include "ui/ui_screen.h"

namespace {

struct t_screen_framework {
    int32_t current_kind;
    int32_t back_allowed;
};

t_screen_framework framework = {};

}  // namespace

t_ui_object* create_screen(int32_t number, t_ui_function build_callback)
{
    return create_ui_object(UI_TYPE_SCREEN,
                            {ui_int(UI_ATTR_NUMBER, number), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                             build_callback != nullptr ? ui_attr(UI_ATTR_MAIN_ACTION, build_callback)
                                                       : ui_null(UI_ATTR_MAIN_ACTION),
                             ui_int(UI_ATTR_MODE, UI_MODE_ANY)});
}

void build_screen(t_ui_object* /*screen*/, int32_t /*title_text*/, int32_t /*background*/, int32_t kind,
                  int32_t /*movie*/, int32_t /*title_argument*/, int32_t back_allowed)
{
    framework.current_kind = kind;
    if (back_allowed >= 0) {
        framework.back_allowed = back_allowed;
    }
}

void unbuild_screen(t_ui_object* /*screen*/) {}

void go_to_screen(t_ui_object* screen)
{
    if (screen != nullptr) {
        show_ui_screen(screen);
    }
}

int32_t get_current_screen_kind()
{
    return framework.current_kind;
}

int32_t get_screen_back_allowed()
{
    return framework.back_allowed;
}
