#include "ui/a_popup.h"

#include <array>

#include "game/translat.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

struct t_popup {
    t_ui_object* dim;
    t_ui_object* box;
    t_ui_object* message;
    std::array<t_ui_object*, 2> buttons;  // yes, no
    t_ui_function action;
    int32_t player;
    int32_t highlighted;  // 0 yes, 1 no
    int32_t overlay;      // 1 while the popup's keys are pushed
};

t_popup popup = {};

constexpr uint32_t KEY_CODE_ESCAPE = 1;
constexpr uint32_t KEY_CODE_RETURN = 0x1C;
constexpr int32_t KEY_CODE_UP = 200;
constexpr int32_t KEY_CODE_LEFT = 203;
constexpr int32_t KEY_CODE_RIGHT = 205;
constexpr int32_t KEY_CODE_DOWN = 208;
constexpr int32_t KEY_CODE_ACCEPT = 272;
constexpr int32_t KEY_CODE_BACK = 274;
constexpr int32_t KEY_CODE_SECOND_BACK = 280;

void show_highlight()
{
    for (std::size_t i = 0; i < popup.buttons.size(); ++i) {
        const bool on = static_cast<int32_t>(i) == popup.highlighted;
        set_ui_highlight_state(popup.buttons[i], on ? UI_HIGHLIGHT_ON : UI_HIGHLIGHT_NONE);
        set_ui_attributes(popup.buttons[i], {on ? ui_rgba(UI_ATTR_FILL_COLOUR, 55, 127, 0, 255)
                                                : ui_rgba(UI_ATTR_FILL_COLOUR, 25, 50, 110, 192)});
    }
}

void on_move(t_input_event& /*event*/)
{
    move_popup_highlight();
}

void on_accept(t_input_event& /*event*/)
{
    choose_popup_button(get_popup_highlight());
}

void on_back(t_input_event& /*event*/)
{
    choose_popup_button(popup.buttons[1]);
}

template <int32_t PLAYER> void bind_popup_keys()
{
    for (const int32_t key : {KEY_CODE_UP, KEY_CODE_LEFT, KEY_CODE_RIGHT, KEY_CODE_DOWN}) {
        register_key_handler(PLAYER, 0, key, STATE_DOWN, on_move);
    }
    register_key_handler(PLAYER, 0, KEY_CODE_ACCEPT, STATE_DOWN, on_accept);
    register_key_handler(PLAYER, 0, static_cast<int32_t>(KEY_CODE_RETURN), STATE_DOWN, on_accept);
    register_key_handler(PLAYER, 0, KEY_CODE_BACK, STATE_DOWN, on_back);
    register_key_handler(PLAYER, 0, KEY_CODE_SECOND_BACK, STATE_DOWN, on_back);
    register_key_handler(PLAYER, 0, static_cast<int32_t>(KEY_CODE_ESCAPE), STATE_DOWN, on_back);
}

constexpr std::array<t_event_function, 2> POPUP_KEYS = {bind_popup_keys<0>, bind_popup_keys<1>};

t_ui_object* make_button(int32_t number, float x, int32_t text)
{
    t_ui_object* button = create_ui_object(
        UI_TYPE_BUTTON, {ui_attr(UI_ATTR_PARENT, popup.box), ui_floats(UI_ATTR_RELATIVE_POSITION, x, 0.7f),
                         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.3f, 0.16f), ui_int(UI_ATTR_NUMBER, number),
                         ui_rgba(UI_ATTR_FILL_COLOUR, 25, 50, 110, 192)});
    create_ui_object(UI_TYPE_AREA,
                     {ui_attr(UI_ATTR_PARENT, button), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_TEXT_ID, text),
                      ui_int(UI_ATTR_MAIN_FONT, 1), ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0),
                      ui_rgba(UI_ATTR_TEXT_COLOUR, 220, 220, 220, 255)});
    return button;
}

}  // namespace

void create_popup_box(t_ui_object* screen)
{
    if (popup.dim != nullptr) {
        fatal_error("a_popup.c: only allowed to create one popup box");
    }
    popup.dim = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, screen),
                                                   ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                   ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                                   ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 192)});
    popup.box = create_ui_object(UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, popup.dim),
                                                ui_floats(UI_ATTR_RELATIVE_POSITION, 0.2f, 0.3f),
                                                ui_floats(UI_ATTR_RELATIVE_SIZE, 0.6f, 0.4f),
                                                ui_rgba(UI_ATTR_FILL_COLOUR, 12, 15, 40, 240)});
    popup.message = create_ui_object(
        UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, popup.box), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.05f, 0.1f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 0.9f, 0.55f), ui_int(UI_ATTR_WORD_WRAP, 1),
                       ui_int(UI_ATTR_MAIN_FONT, 1), ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0),
                       ui_rgba(UI_ATTR_TEXT_COLOUR, 200, 200, 200, 255)});
    popup.buttons = {make_button(POPUP_BUTTON_YES, 0.15f, TXT_YES),
                     make_button(POPUP_BUTTON_NO, 0.55f, TXT_NO)};
    set_ui_visible(popup.dim, 0);
}

void show_popup_box(int32_t player, const char16_t* message, int32_t /*yes_no*/, t_ui_function action,
                    int32_t /*with_buttons*/, int32_t /*animate*/)
{
    if (popup.dim == nullptr) {
        return;
    }
    // Over the active screen.
    if (t_ui_object* screen = get_active_ui_screen();
        screen != nullptr && ui_common(popup.dim).parent != screen) {
        set_ui_parent(popup.dim, screen);
    }
    set_ui_attributes(popup.message, {ui_attr(UI_ATTR_TEXT, message != nullptr ? message : u"")});
    popup.action = action;
    if (popup.overlay == 0) {
        popup.player = player == 1 ? 1 : 0;
        popup.highlighted = 1;
        push_overlay_event(POPUP_KEYS[static_cast<std::size_t>(popup.player)], "POPUP BOX event overlay");
        popup.overlay = 1;
    }
    set_ui_visible(popup.dim, 1);
    show_highlight();
}

void close_popup_box()
{
    if (popup.dim == nullptr) {
        return;
    }
    set_ui_visible(popup.dim, 0);
    if (popup.overlay != 0) {
        popup.overlay = 0;
        remove_overlay_event(POPUP_KEYS[static_cast<std::size_t>(popup.player)]);
    }
}

int32_t popup_box_is_open()
{
    return popup.dim != nullptr && ui_common(popup.dim).visible != 0 ? 1 : 0;
}

t_ui_object* get_popup_highlight()
{
    return popup.buttons[static_cast<std::size_t>(popup.highlighted)];
}

void move_popup_highlight()
{
    popup.highlighted = 1 - popup.highlighted;
    show_highlight();
}

void choose_popup_button(t_ui_object* button)
{
    if (popup_box_is_open() == 0 || button == nullptr) {
        return;
    }
    if (popup.action == nullptr) {
        close_popup_box();
        return;
    }
    popup.action(button, 0);
}
