#include "screens/s_start.h"

#include "game/g_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/timers.h"
#include "screens/screens.h"
#include "ui/a_screen.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* START_EVENTS = "s_start events";

struct t_start_state {
    float countdown;  // seconds
    bool running;
};
t_start_state start_screen{};

void ignore_key(t_input_event& /*event*/) {}

void bind_start_keys()
{
    for (int32_t player = 0; player < 2; ++player) {
        register_key_handler(player, 0, PAD_KEY_MENU, STATE_DOWN, ignore_key);
        register_key_handler(player, 0, PAD_KEY_CROSS, STATE_DOWN, ignore_key);
    }
}

void count_down_each_frame(t_ui_object* /*screen*/, int32_t /*argument*/)
{
    step_start_countdown(frame_timer.frame_time);
}

void build_start_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        set_ui_attributes(screen, {ui_null(UI_ATTR_DRAW_HOOK)});
        if (start_screen.running) {
            start_screen.running = false;
            pop_event(bind_start_keys);
        }
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, 0, 0, SCREEN_KIND_NO_BACKGROUND, 0, 0, 0);
    start_screen.countdown = START_SCREEN_SECONDS;
    start_screen.running = true;
    push_event(bind_start_keys, START_EVENTS);
    set_ui_attributes(screen,
                      {ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(count_down_each_frame))});
}

}  // namespace

bool step_start_countdown(float seconds)
{
    if (!start_screen.running) {
        return false;
    }
    start_screen.countdown -= seconds;
    if (start_screen.countdown >= 0.0f) {
        return false;
    }
    start_screen.running = false;
    pop_event(bind_start_keys);
    go_to_screen(get_main_menu_screen());
    return true;
}

bool is_start_countdown_running()
{
    return start_screen.running;
}

void create_start_screen()
{
    s_start = create_screen(START_SCREEN_NUMBER, build_start_screen);
}
