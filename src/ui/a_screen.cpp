#include "ui/a_screen.h"

namespace {

struct t_screen_framework_state {
    int32_t back_allowed;
    t_ui_object* pending_screen;
    t_ui_object* previous_screen;
};

t_screen_framework_state state = {1, nullptr, nullptr};

}  // namespace

int32_t get_screen_back_allowed()
{
    return state.back_allowed;
}

void set_screen_back_allowed(int32_t allowed)
{
    state.back_allowed = allowed != 0 ? 1 : 0;
}

t_ui_object* get_pending_screen()
{
    return state.pending_screen;
}

void set_pending_screen(t_ui_object* screen)
{
    state.pending_screen = screen;
}

t_ui_object* get_previous_screen()
{
    return state.previous_screen;
}

void set_previous_screen(t_ui_object* screen)
{
    state.previous_screen = screen;
}
