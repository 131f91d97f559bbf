#include "ui/a_title2.h"

#include "ui/ui_attributes.h"

namespace {

void empty_frame_hook(t_ui_object* /*object*/, int32_t /*argument*/) {}

t_ui_object* create_full_screen_frame()
{
    return create_ui_object(UI_TYPE_MOVIE,
                            {ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                             ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(empty_frame_hook))});
}

}  // namespace

t_ui_object* create_plain_frame()
{
    return create_full_screen_frame();
}

t_ui_object* create_title_bar_frame()
{
    return create_full_screen_frame();
}

t_ui_object* create_header_frame()
{
    return create_full_screen_frame();
}

void setup_title_bar(int32_t /*title_text*/, int32_t /*kind*/, int32_t /*title_argument*/) {}

void animate_title_bar(t_ui_object* /*screen*/, int32_t /*entering*/, int32_t /*variant*/) {}

void draw_screen_header(int32_t /*title_text*/, int32_t /*title_argument*/) {}
