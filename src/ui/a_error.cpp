#include "ui/a_error.h"

#include "game/g_race_loop.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t KEY_ACCEPT = 272;
constexpr const char* ERROR_EVENT_NAME = "a_error events";

struct t_error_state {
    t_ui_object* layer;
    t_ui_object* message;
    int32_t controller;
    int32_t modifier;
};
t_error_state state{};

void accept_error_box(t_input_event& /*event*/)
{
    if (is_game_running() != 0 && in_game_events_active() != 0 && game_run_state.in_game_menu_open == 0) {
        resume_race_from_menu();
    }
    close_error_box();
}

void bind_error_box_keys()
{
    register_key_handler_with_modifiers(state.controller, 0, KEY_ACCEPT, state.modifier, STATE_DOWN,
                                        accept_error_box);
}

}  // namespace

void create_error_box(t_ui_object* screen)
{
    state.layer = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, screen),
                                                     ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                     ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                                     ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 192)});
    set_ui_visible(state.layer, 0);
    state.message = create_ui_object(
        UI_TYPE_TEXT,
        {ui_attr(UI_ATTR_PARENT, state.layer), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.05f, 0.1f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.9f, 0.55f), ui_attr(UI_ATTR_TEXT, u""),
         ui_floats(UI_ATTR_TEXT_OFFSET, 0.25f, 0.0f), ui_int(UI_ATTR_JUSTIFICATION, 0),
         ui_rgba(UI_ATTR_TEXT_COLOUR, 200, 200, 200, 255), ui_int(UI_ATTR_WORD_WRAP, 1),
         ui_int(UI_ATTR_PROPAGATE_UP, 1)});
}

void show_error_box(const char16_t* message, int32_t controller, int32_t modifier)
{
    if (state.layer == nullptr || error_box_is_open() != 0) {
        return;
    }
    state.controller = controller;
    state.modifier = modifier;
    if (ui_common(state.layer).parent != nullptr) {
        unlink_ui_object(state.layer);
    }
    if (t_ui_object* active = get_active_ui_screen()) {
        link_ui_object(state.layer, active, get_last_ui_child(active));
    }
    set_ui_visible(state.layer, 1);
    set_ui_attributes(state.message, {ui_attr(UI_ATTR_TEXT, message != nullptr ? message : u"")});
    set_ui_relayout(state.layer);
    push_event(bind_error_box_keys, ERROR_EVENT_NAME);
}

void close_error_box()
{
    if (state.layer == nullptr || error_box_is_open() == 0) {
        return;
    }
    set_ui_visible(state.layer, 0);
    pop_event(bind_error_box_keys);
}

int32_t error_box_is_open()
{
    return state.layer != nullptr && ui_common(state.layer).visible != 0 ? 1 : 0;
}

t_ui_object* get_error_layer()
{
    return state.layer;
}

void reset_error_box()
{
    state = {};
}
