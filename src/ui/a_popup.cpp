#include "ui/a_popup.h"

#include <array>

#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_start.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t TXT_OK = 1;
constexpr int32_t TXT_YES = 3;
constexpr int32_t TXT_NO = 4;
constexpr int32_t KEY_ESCAPE = 1;
constexpr int32_t KEY_ACCEPT = 272;
constexpr int32_t KEY_BACK = 274;
constexpr int32_t KEY_PAD_BACK = 280;
constexpr int32_t KEY_LEFT = 203;
constexpr int32_t KEY_RIGHT = 205;
constexpr int32_t KEY_UP = 200;
constexpr int32_t KEY_DOWN = 208;

constexpr float BOX_FADE_DURATION = 0.4f;  // seconds
constexpr float BUTTON_Y = 0.7f;
constexpr float YES_X = 0.08f;
constexpr float NO_X = 0.51f;
constexpr float OK_X = 0.3f;
constexpr float BUTTON_WIDTH = 0.41f;  // fractions of the box
constexpr float BUTTON_HEIGHT = 0.15f;

struct t_popup_state {
    t_ui_object* dim;
    t_ui_object* box;
    t_ui_object* bar;
    t_ui_object* heading;
    t_ui_object* message;
    std::array<t_ui_object*, 2> buttons;
    t_ui_object* cover;
    int32_t player;
    int32_t taking_keys;      // an overlay is pushed
    t_ui_object* remembered;  // the player's highlight from before the box opened
    bool remembered_taken;    // the box took the highlight and owes it back
};
t_popup_state state{};

void ignore_key(t_input_event& /*event*/) {}

void bind_popup_keys(int32_t player)
{
    register_key_handler(player, 0, KEY_ESCAPE, STATE_UP, press_highlighted_button);
    register_key_handler(player, 0, KEY_ACCEPT, STATE_DOWN, press_highlighted_button);
    register_key_handler(player, 0, KEY_LEFT, STATE_DOWN, highlight_left);
    register_key_handler(player, 0, KEY_RIGHT, STATE_DOWN, highlight_right);
    register_key_handler(player, 0, KEY_UP, STATE_DOWN, highlight_up);
    register_key_handler(player, 0, KEY_DOWN, STATE_DOWN, highlight_down);
    register_key_handler(player, 0, KEY_BACK, STATE_DOWN, ignore_key);
    register_key_handler(player, 0, KEY_PAD_BACK, STATE_DOWN, ignore_key);
}

constexpr t_event_function bind_popup_keys_player_one = bind_player_keys<bind_popup_keys, 0>;
constexpr t_event_function bind_popup_keys_player_two = bind_player_keys<bind_popup_keys, 1>;

void pop_popup_overlays()
{
    for (t_event_function overlay : {bind_popup_keys_player_one, bind_popup_keys_player_two}) {
        if (is_top_event(overlay)) {
            pop_event(overlay);
        }
    }
    state.taking_keys = 0;
}

void place_button(t_ui_object* button, float x)
{
    set_ui_attributes(button, {ui_floats(UI_ATTR_RELATIVE_POSITION, x, BUTTON_Y)});
}

// Each part stands at once where its channels end, or runs them afresh.
void settle_part(t_ui_object* part, int32_t animate)
{
    if (part == nullptr) {
        return;
    }
    if (animate == 0) {
        const t_ui_common& c = ui_common(part);
        for (int32_t channel = 0; channel < NUM_UI_CHANNELS; ++channel) {
            const t_ui_channel& ch = c.channels[channel];
            ui_common(part).channels[channel].time = ch.delay + ch.duration;
        }
    }
    set_ui_attributes(part, {ui_int(UI_ATTR_COLOUR_ACTIVE, animate)});
}

void create_box_button(int32_t index, int32_t number)
{
    t_ui_object* button = create_button_with_picture(number, state.box, TXT_OK, close_popup_box_action);
    set_ui_attributes(button, {ui_floats(UI_ATTR_RELATIVE_POSITION, NO_X, BUTTON_Y),
                               ui_floats(UI_ATTR_RELATIVE_SIZE, BUTTON_WIDTH, BUTTON_HEIGHT),
                               ui_int(UI_ATTR_AUTO_SIZE, 0), ui_int(UI_ATTR_JUSTIFICATION, 0)});
    state.buttons[static_cast<std::size_t>(index)] = button;
}

}  // namespace

void create_popup_box(t_ui_object* screen)
{
    if (state.dim != nullptr) {
        fatal_error("a_popup.c: only allowed to create one popup box");
    }
    state.dim = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, screen),
                                                   ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                   ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                                   ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 192),
                                                   ui_float(UI_ATTR_ALL_DURATIONS, BOX_FADE_DURATION)});
    set_ui_visible(state.dim, 0);
    state.box = create_ui_object(
        UI_TYPE_AREA,
        {ui_attr(UI_ATTR_PARENT, state.dim), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.2f, 0.2f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.6f, 0.6f), ui_attr(UI_ATTR_TEXT, u""),
         ui_rgba(UI_ATTR_FILL_COLOUR, 25, 50, 110, 255), ui_int(UI_ATTR_WORD_WRAP, 1),
         ui_floats(UI_ATTR_TEXT_OFFSET, 0.05f, 0.0f), ui_rgba(UI_ATTR_TEXT_TARGET_COLOUR, 200, 200, 200, 255),
         ui_rgba(UI_ATTR_TEXT_START_COLOUR, 200, 200, 200, 255),
         ui_float(UI_ATTR_ALL_DURATIONS, BOX_FADE_DURATION)});
    state.bar = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, state.box),
                                                   ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                   ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 0.02f),
                                                   ui_rgba(UI_ATTR_FILL_COLOUR, 157, 174, 200, 255)});
    state.heading = create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, state.box), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 0.2f), ui_attr(UI_ATTR_TEXT, u""),
                       ui_rgba(UI_ATTR_TEXT_COLOUR, 200, 200, 200, 255)});
    state.message = create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, state.box), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.05f, 0.1f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 0.9f, 0.55f), ui_attr(UI_ATTR_TEXT, u""),
                       ui_rgba(UI_ATTR_TEXT_COLOUR, 200, 200, 200, 255), ui_int(UI_ATTR_WORD_WRAP, 1),
                       ui_int(UI_ATTR_JUSTIFICATION, 0), ui_int(UI_ATTR_PROPAGATE_UP, 1)});
    create_box_button(0, POPUP_BUTTON_0);
    create_box_button(1, POPUP_BUTTON_1);
    link_buttons_left_right(state.buttons[0], state.buttons[1]);
    link_buttons_left_right(state.buttons[1], state.buttons[0]);
    link_buttons_up_down(state.buttons[0], state.buttons[1]);
    link_buttons_up_down(state.buttons[1], state.buttons[0]);
    state.cover = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, state.box),
                                                     ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                     ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                                     ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 0),
                                                     ui_float(UI_ATTR_ALL_DURATIONS, BOX_FADE_DURATION)});
}

void show_popup_box(int32_t player, const char16_t* message, int32_t yes_no, t_ui_function action,
                    int32_t with_buttons, int32_t animate)
{
    if (state.dim == nullptr) {
        fatal_error("a_popup.c: no popup box to show");
    }
    const bool was_open = popup_box_is_open() != 0;
    state.player = player;
    t_ui_object* active = get_active_ui_screen();
    if (ui_common(state.dim).parent != nullptr) {
        unlink_ui_object(state.dim);
    }
    if (active != nullptr) {
        link_ui_object(state.dim, active, get_last_ui_child(active));
    }
    set_ui_visible(state.dim, 1);
    set_ui_attributes(state.message, {ui_attr(UI_ATTR_TEXT, message != nullptr ? message : u"")});
    if (with_buttons != 0) {
        t_ui_function press = action != nullptr ? action : close_popup_box_action;
        for (t_ui_object* button : state.buttons) {
            set_ui_attributes(button, {ui_attr(UI_ATTR_MAIN_ACTION, press)});
        }
        set_ui_visible(state.buttons[0], 1);
        if (yes_no != 0) {
            set_ui_attributes(state.buttons[0], {ui_int(UI_ATTR_TEXT_ID, TXT_YES)});
            set_ui_attributes(state.buttons[1], {ui_int(UI_ATTR_TEXT_ID, TXT_NO)});
            place_button(state.buttons[0], YES_X);
            place_button(state.buttons[1], NO_X);
            set_ui_visible(state.buttons[1], 1);
        } else {
            set_ui_attributes(state.buttons[0], {ui_int(UI_ATTR_TEXT_ID, TXT_OK)});
            set_ui_attributes(state.buttons[1], {ui_int(UI_ATTR_TEXT_ID, TXT_OK)});
            place_button(state.buttons[0], OK_X);
            set_ui_visible(state.buttons[1], 0);
        }
        t_ui_object* first = ui_common(state.buttons[1]).visible != 0 ? state.buttons[1] : state.buttons[0];
        // Reopened, the box keeps the highlight it owes back from its first opening.
        if (!state.remembered_taken) {
            state.remembered = find_player_highlight_in_screen(player, active);
            state.remembered_taken = true;
        }
        set_highlight_on(player, first, 1);
        if (state.taking_keys == 0) {
            push_overlay_event(player == 0 ? bind_popup_keys_player_one : bind_popup_keys_player_two,
                               player == 0 ? "POPUP BOX event overlay"
                                           : "POPUP BOX event overlay for player two");
            state.taking_keys = 1;
        }
    } else {
        hide_popup_buttons();
        if (was_open && state.taking_keys != 0) {
            pop_popup_overlays();
        }
    }
    t_ui_object* parts[] = {state.dim,     state.box,        state.bar,        state.heading,
                            state.message, state.buttons[0], state.buttons[1], state.cover};
    if (animate != 0) {
        restart_ui_object_animations(state.dim);
    }
    for (t_ui_object* part : parts) {
        settle_part(part, animate);
    }
    set_ui_relayout(state.dim);
}

void show_popup_message(const char16_t* message, int32_t yes_no, t_ui_function action, int32_t with_buttons)
{
    show_popup_box(0, message, yes_no, action, with_buttons, 1);
}

void show_popup_message_at_once(const char16_t* message, int32_t yes_no, t_ui_function action,
                                int32_t with_buttons)
{
    show_popup_box(0, message, yes_no, action, with_buttons, 0);
}

void show_popup_for_player_one(const char16_t* message)
{
    show_popup_message(message, 0, nullptr, 1);
}

void close_popup_box()
{
    if (state.dim == nullptr) {
        return;
    }
    set_ui_visible(state.dim, 0);
    if (state.remembered != nullptr && is_ui_object_live(state.remembered)) {
        set_highlight_on(state.player, state.remembered, 1);
    }
    state.remembered = nullptr;
    state.remembered_taken = false;
    pop_popup_overlays();
}

void close_popup_box_action(t_ui_object* /*object*/, int32_t /*argument*/)
{
    close_popup_box();
}

int32_t popup_box_is_open()
{
    return state.dim != nullptr && ui_common(state.dim).visible != 0 ? 1 : 0;
}

int32_t get_popup_box_player()
{
    return popup_box_is_open() != 0 && state.taking_keys != 0 ? state.player : -1;
}

void set_popup_button_texts(const char16_t* text_0, const char16_t* text_1)
{
    if (state.dim != nullptr) {
        set_ui_attributes(state.buttons[0], {ui_attr(UI_ATTR_TEXT, text_0)});
        set_ui_attributes(state.buttons[1], {ui_attr(UI_ATTR_TEXT, text_1)});
    }
}

void hide_popup_buttons()
{
    for (t_ui_object* button : state.buttons) {
        if (button != nullptr) {
            set_ui_visible(button, 0);
        }
    }
}

t_ui_object* get_popup_button(int32_t index)
{
    return index == 0 || index == 1 ? state.buttons[static_cast<std::size_t>(index)] : nullptr;
}

t_ui_object* get_popup_dim_layer()
{
    return state.dim;
}

void reset_popup_box()
{
    state = {};
}
