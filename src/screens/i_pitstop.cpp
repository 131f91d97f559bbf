#include "screens/i_pitstop.h"

#include <algorithm>

#include "behaviour/bh_pits.h"
#include "behaviour/bh_service.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "screens/i_hud.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_object.h"

namespace {

std::array<t_pit_panel, HUD_PLAYER_COUNT> panels = {};

constexpr float PANEL_X = 0.28f;
constexpr float PANEL_Y = 0.3f;
constexpr float PANEL_WIDTH = 0.44f;
constexpr float PANEL_HEIGHT = 0.35f;
constexpr float BUTTON_WIDTH = 0.4f;
constexpr float BUTTON_HEIGHT = 0.09f;
constexpr float LAP_BUTTON_X = 0.05f;
constexpr float OPTION_BUTTON_X = 0.55f;
constexpr float OUT_LAP_Y = 0.225f;
constexpr float FLYING_LAP_Y = 0.525f;
constexpr float OPTION_STEP_Y = 0.2f;  // buttons 2 to 7 at index x this, from the panel's top
constexpr int32_t PANEL_FONT = 1;
constexpr int32_t ACCEPT_ACTION = 2;  // the player's mapped actions that press
constexpr int32_t BACK_ACTION = 3;

t_pit_panel* panel_of(int32_t player)
{
    return player >= 0 && player < HUD_PLAYER_COUNT ? &panels[static_cast<std::size_t>(player)] : nullptr;
}

t_service_selection selection_of(const t_pit_panel& p)
{
    t_service_selection selection{};
    std::copy(p.options.begin(), p.options.end(), selection.begin());
    return selection;
}

t_entity* player_car(int32_t player)
{
    return get_player_car_entity(get_player_entity_by_id(player));
}

void set_button_text(t_ui_object* button, const t_hud_text& text)
{
    set_ui_attributes(ui_common(button).first_child,
                      {ui_attr(UI_ATTR_TEXT, static_cast<const char16_t*>(text.data()))});
}

void refresh_texts(int32_t player)
{
    t_pit_panel* p = panel_of(player);
    if (p == nullptr || p->panel == nullptr) {
        return;
    }
    for (int32_t option = 0; option < PIT_PANEL_OPTION_COUNT; ++option) {
        t_hud_text text = {};
        append_hud_number(text, option + 1);
        append_hud_text(text, u": ");
        append_hud_text(
            text, get_language_text(p->options[static_cast<std::size_t>(option)] != 0 ? TXT_ON : TXT_OFF));
        set_button_text(p->buttons[static_cast<std::size_t>(PIT_PANEL_FIRST_OPTION + option)], text);
    }
    t_entity* car = player_car(player);
    const float seconds = car != nullptr ? get_pit_stop_time(car, selection_of(*p)) : 0.0f;
    t_hud_text accept = {};
    append_hud_text(accept, get_language_text(TXT_ACCEPT));
    append_hud_text(accept, u" (");
    append_hud_number(accept, static_cast<int32_t>(seconds));
    append_hud_text(accept, u" ");
    append_hud_text(accept, get_language_text(TXT_SECONDS_ABREVIATED));
    append_hud_text(accept, u")");
    set_button_text(p->buttons[PIT_PANEL_ACCEPT], accept);
    for (int32_t button = 0; button < PIT_PANEL_BUTTON_COUNT; ++button) {
        set_ui_highlight_state(p->buttons[static_cast<std::size_t>(button)],
                               button == p->highlighted ? UI_HIGHLIGHT_ON : UI_HIGHLIGHT_NONE);
    }
}

template <int32_t PLAYER> void on_left_right(t_input_event& /*event*/)
{
    toggle_pit_panel_option(PLAYER);
}

template <int32_t PLAYER> void on_up(t_input_event& /*event*/)
{
    move_pit_panel_highlight(PLAYER, -1);
}

template <int32_t PLAYER> void on_down(t_input_event& /*event*/)
{
    move_pit_panel_highlight(PLAYER, 1);
}

template <int32_t PLAYER> void on_press(t_input_event& /*event*/)
{
    if (const t_pit_panel* p = panel_of(PLAYER)) {
        press_pit_panel_button(PLAYER, p->highlighted);
    }
}

template <int32_t PLAYER> void on_axis(t_input_event& event)
{
    constexpr int16_t CENTRE = 128;
    constexpr int16_t THRESHOLD = 64;
    if (event.value < CENTRE - THRESHOLD) {
        move_pit_panel_highlight(PLAYER, -1);
    } else if (event.value > CENTRE + THRESHOLD) {
        move_pit_panel_highlight(PLAYER, 1);
    }
}

template <int32_t PLAYER> void bind_panel_keys()
{
    register_key_handler(PLAYER, 0, PAD_KEY_LEFT, STATE_DOWN, on_left_right<PLAYER>);
    register_key_handler(PLAYER, 0, PAD_KEY_RIGHT, STATE_DOWN, on_left_right<PLAYER>);
    register_key_handler(PLAYER, 0, PAD_KEY_UP, STATE_DOWN, on_up<PLAYER>);
    register_key_handler(PLAYER, 0, PAD_KEY_DOWN, STATE_DOWN, on_down<PLAYER>);
    register_key_handler(PLAYER, 0, PAD_KEY_CROSS, STATE_DOWN, on_press<PLAYER>);
    for (const int32_t action : {ACCEPT_ACTION, BACK_ACTION}) {
        const int32_t key = get_player_action_key(PLAYER, action);
        if (key != UNBOUND_KEY) {
            register_key_handler(PLAYER, 0, key, STATE_DOWN, on_press<PLAYER>);
        }
    }
    register_key_handler(PLAYER, 0, PAD_KEY_LEFT_STICK_X, STATE_HELD_DOWN, on_axis<PLAYER>);
    register_key_handler(PLAYER, 0, PAD_KEY_LEFT_STICK_Y, STATE_HELD_DOWN, on_axis<PLAYER>);
}

constexpr std::array<t_event_function, HUD_PLAYER_COUNT> PANEL_KEYS = {bind_panel_keys<0>,
                                                                       bind_panel_keys<1>};
constexpr std::array<const char*, HUD_PLAYER_COUNT> PANEL_EVENT_NAMES = {
    "i_pitstop event overlay", "i_pitstop event overlay for player two"};

}  // namespace

void build_pit_stop_panel(t_ui_object* container, int32_t player)
{
    t_pit_panel* p = panel_of(player);
    if (p == nullptr) {
        return;
    }
    *p = {};
    p->panel = create_ui_object(UI_TYPE_GRAPHIC,
                                {ui_attr(UI_ATTR_PARENT, container),
                                 ui_floats(UI_ATTR_RELATIVE_POSITION, PANEL_X, PANEL_Y),
                                 ui_floats(UI_ATTR_RELATIVE_SIZE, PANEL_WIDTH, PANEL_HEIGHT),
                                 ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 66, 192), ui_int(UI_ATTR_VISIBLE, 0)});
    for (int32_t button = 0; button < PIT_PANEL_BUTTON_COUNT; ++button) {
        const bool lap = button < PIT_PANEL_FIRST_OPTION;
        const float y = button == PIT_PANEL_OUT_LAP ? OUT_LAP_Y
                        : button == PIT_PANEL_FLYING_LAP
                            ? FLYING_LAP_Y
                            : static_cast<float>(button - PIT_PANEL_FIRST_OPTION) * OPTION_STEP_Y * 0.75f;
        t_ui_object* object = create_ui_object(
            UI_TYPE_BUTTON, {ui_attr(UI_ATTR_PARENT, p->panel),
                             ui_floats(UI_ATTR_RELATIVE_POSITION, lap ? LAP_BUTTON_X : OPTION_BUTTON_X, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, BUTTON_WIDTH, BUTTON_HEIGHT),
                             ui_int(UI_ATTR_NUMBER, button), ui_rgba(UI_ATTR_FILL_COLOUR, 25, 50, 110, 192)});
        t_ui_object* label = create_ui_object(
            UI_TYPE_AREA,
            {ui_attr(UI_ATTR_PARENT, object), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
             ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_MAIN_FONT, PANEL_FONT),
             ui_floats(UI_ATTR_TEXT_OFFSET, 0.1f, 0.0f), ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0),
             ui_rgba(UI_ATTR_TEXT_COLOUR, 220, 220, 220, 255)});
        if (button == PIT_PANEL_OUT_LAP) {
            set_ui_attributes(label, {ui_int(UI_ATTR_TEXT_ID, TXT_START_OUT_LAP)});
        } else if (button == PIT_PANEL_FLYING_LAP) {
            set_ui_attributes(label, {ui_int(UI_ATTR_TEXT_ID, TXT_START_FLYING_LAP)});
        }
        p->buttons[static_cast<std::size_t>(button)] = object;
    }
}

const t_pit_panel& get_pit_panel(int32_t player)
{
    const t_pit_panel* p = panel_of(player);
    return p != nullptr ? *p : panels[0];
}

void open_player_pit_menu(int32_t /*player*/, int32_t /*flag*/) {}

void show_player_pit_panel(int32_t player)
{
    t_pit_panel* p = panel_of(player);
    if (p == nullptr || p->panel == nullptr || p->open != 0) {
        return;
    }
    p->open = 1;
    p->highlighted = PIT_PANEL_OUT_LAP;
    set_ui_visible(p->panel, 1);
    refresh_texts(player);
    push_overlay_event(PANEL_KEYS[static_cast<std::size_t>(player)],
                       PANEL_EVENT_NAMES[static_cast<std::size_t>(player)]);
}

void close_player_pit_menu(int32_t player)
{
    t_pit_panel* p = panel_of(player);
    if (p == nullptr || p->open == 0) {
        return;
    }
    p->open = 0;
    set_ui_visible(p->panel, 0);
    remove_overlay_event(PANEL_KEYS[static_cast<std::size_t>(player)]);
    if (player < get_human_player_count()) {
        if (t_entity* car = player_car(player)) {
            set_pit_service_times(car, selection_of(*p));
        }
    }
}

int32_t is_player_pit_panel_open(int32_t player)
{
    const t_pit_panel* p = panel_of(player);
    return p != nullptr ? p->open : 0;
}

void press_pit_panel_button(int32_t player, int32_t button)
{
    t_pit_panel* p = panel_of(player);
    if (p == nullptr || p->open == 0) {
        return;
    }
    t_entity* car = player_car(player);
    switch (button) {
    case PIT_PANEL_OUT_LAP:
        if (car != nullptr) {
            set_pit_service_state(car);
        }
        close_player_pit_menu(player);
        break;
    case PIT_PANEL_FLYING_LAP:
        if (car != nullptr) {
            reset_car_to_start_line(car);
        }
        close_player_pit_menu(player);
        break;
    case PIT_PANEL_ACCEPT:
        close_player_pit_menu(player);
        break;
    default:
        toggle_pit_panel_option(player);
        break;
    }
}

void move_pit_panel_highlight(int32_t player, int32_t step)
{
    t_pit_panel* p = panel_of(player);
    if (p == nullptr || p->open == 0) {
        return;
    }
    p->highlighted = std::clamp(p->highlighted + step, 0, PIT_PANEL_BUTTON_COUNT - 1);
    refresh_texts(player);
}

void toggle_pit_panel_option(int32_t player)
{
    t_pit_panel* p = panel_of(player);
    if (p == nullptr || p->open == 0 || p->highlighted < PIT_PANEL_FIRST_OPTION ||
        p->highlighted >= PIT_PANEL_ACCEPT) {
        return;
    }
    int32_t& option = p->options[static_cast<std::size_t>(p->highlighted - PIT_PANEL_FIRST_OPTION)];
    option = option != 0 ? 0 : 1;
    refresh_texts(player);
}
