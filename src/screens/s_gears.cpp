#include "screens/s_gears.h"

#include <array>

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* BLOCKING_EVENT_NAME = "a_screen unbuilding key events";
constexpr const char* OVERLAY_NAMES[HUMAN_PLAYER_LIMIT] = {"Player 1 gears popup event overlay",
                                                           "Player 2 gears popup event overlay"};
constexpr float SLIDE_SECONDS = 0.3f;
constexpr float OFF_LEFT_X = -0.5f;  // fractions of the screen's width
constexpr float OFF_RIGHT_X = 1.5f;
// Over the lower part of the player's team panel, its rating bars; the car stays in sight.
constexpr float PANEL_Y = 0.58f;
constexpr float PANEL_HEIGHT = 0.26f;
constexpr float ONE_PLAYER_X = 0.2f;
constexpr float ONE_PLAYER_WIDTH = 0.6f;
constexpr float TWO_PLAYER_X = 0.04f;
constexpr float TWO_PLAYER_STEP = 0.48f;
constexpr float TWO_PLAYER_WIDTH = 0.44f;
constexpr float BUTTON_Y = 0.45f;  // fractions of the panel
constexpr float BUTTON_WIDTH = 0.42f;
constexpr float BUTTON_HEIGHT = 0.36f;
constexpr float BUTTON_X[GEARS_BUTTON_COUNT] = {0.05f, 0.53f};
constexpr int32_t BUTTON_TEXTS[GEARS_BUTTON_COUNT] = {TXT_MANUAL_GEARS, TXT_AUTOMATIC_GEARS};
// The stored gears assist: the car changes gear itself at 0.
constexpr int32_t BUTTON_ASSIST_VALUES[GEARS_BUTTON_COUNT] = {1, 0};

enum t_panel_phase : int32_t {
    PANEL_CLOSED,
    PANEL_SLIDING_IN,
    PANEL_OPEN,
    PANEL_SLIDING_OUT,
};

struct t_gears_panel {
    t_ui_object* panel;
    std::array<t_ui_object*, GEARS_BUTTON_COUNT> buttons;
    t_panel_phase phase;
    float place_x;
    float off_x;
    t_gears_answer answer;
};

struct t_gears_state {
    std::array<t_gears_panel, HUMAN_PLAYER_LIMIT> panels;
    int32_t sliding;  // panels on the move; the key blocker stands while any does
};
t_gears_state gears{};

t_gears_panel& panel_of(int32_t player)
{
    if (player < 0 || player >= HUMAN_PLAYER_LIMIT) {
        fatal_error("s_gears: no player %d", player);
    }
    return gears.panels[static_cast<std::size_t>(player)];
}

void block_keys() {}

void start_sliding()
{
    if (gears.sliding++ == 0) {
        push_event(block_keys, BLOCKING_EVENT_NAME);
    }
}

void stop_sliding()
{
    if (gears.sliding > 0 && --gears.sliding == 0) {
        remove_overlay_event(block_keys);
    }
}

void leave_panel(t_input_event& event)
{
    close_gears_popup(event.player, 1);
}

void bind_panel_keys(int32_t player)
{
    register_key_handler(player, 0, PAD_KEY_CROSS, STATE_DOWN, press_highlighted_button);
    register_key_handler(player, 0, PAD_KEY_LEFT, STATE_DOWN, highlight_left);
    register_key_handler(player, 0, PAD_KEY_RIGHT, STATE_DOWN, highlight_right);
    register_key_handler(player, 0, PAD_KEY_TRIANGLE, STATE_DOWN, leave_panel);
    register_key_handler(player, 0, PAD_KEY_BACK, STATE_DOWN, leave_panel);
}

constexpr t_event_function PANEL_OVERLAYS[HUMAN_PLAYER_LIMIT] = {bind_player_keys<bind_panel_keys, 0>,
                                                                 bind_player_keys<bind_panel_keys, 1>};

void slide(t_gears_panel& panel, float from, float to)
{
    set_ui_attributes(panel.panel,
                      {ui_floats(UI_ATTR_START_POSITION, from, PANEL_Y),
                       ui_floats(UI_ATTR_TARGET_POSITION, to, PANEL_Y),
                       ui_float(UI_ATTR_POSITION_DURATION, SLIDE_SECONDS),
                       ui_float(UI_ATTR_POSITION_TIME, 0.0f), ui_int(UI_ATTR_POSITION_ACTIVE, 1)});
    set_ui_relayout(panel.panel);
}

void take_panel_away(int32_t player)
{
    t_gears_panel& panel = panel_of(player);
    set_ui_visible(panel.panel, 0);
    clear_screen_highlights(player, panel.panel);
    panel.phase = PANEL_CLOSED;
}

// The end of a slide: an arrived panel takes its player's keys, a departed one is hidden.
void finish_slide(t_ui_object* object, int32_t /*argument*/)
{
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        t_gears_panel& panel = panel_of(player);
        if (panel.panel != object) {
            continue;
        }
        if (panel.phase == PANEL_SLIDING_IN) {
            stop_sliding();
            panel.phase = PANEL_OPEN;
            push_overlay_event(PANEL_OVERLAYS[player], OVERLAY_NAMES[player]);
            // The player's standing choice first: accepting at once keeps it.
            const bool automatic = get_player_assist(player, DRIVER_ASSIST_GEAR) == 0;
            set_highlight_on(player, panel.buttons[automatic ? GEARS_BUTTON_AUTOMATIC : GEARS_BUTTON_MANUAL],
                             1);
        } else if (panel.phase == PANEL_SLIDING_OUT) {
            stop_sliding();
            take_panel_away(player);
        }
    }
}

void press_gears_button(t_ui_object* button, int32_t /*argument*/)
{
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        const t_gears_panel& panel = panel_of(player);
        for (int32_t index = 0; index < GEARS_BUTTON_COUNT; ++index) {
            if (panel.buttons[static_cast<std::size_t>(index)] == button) {
                choose_gears(player, index);
                return;
            }
        }
    }
}

void create_panel(int32_t player)
{
    t_gears_panel& panel = panel_of(player);
    panel.panel = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, s_team), ui_floats(UI_ATTR_RELATIVE_POSITION, OFF_RIGHT_X, PANEL_Y),
         ui_floats(UI_ATTR_RELATIVE_SIZE, ONE_PLAYER_WIDTH, PANEL_HEIGHT),
         ui_rgba(UI_ATTR_FILL_COLOUR, 25, 50, 110, 255), ui_int(UI_ATTR_VISIBLE, 0),
         ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_bevel_frame)),
         ui_attr(UI_ATTR_POSITION_DONE_ACTION, static_cast<t_ui_function>(finish_slide))});
    create_ui_object(UI_TYPE_TEXT,
                     {ui_attr(UI_ATTR_PARENT, panel.panel),
                      ui_floats(UI_ATTR_RELATIVE_POSITION, 0.05f, 0.08f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 0.9f, 0.3f), ui_int(UI_ATTR_JUSTIFICATION, 0),
                      ui_int(UI_ATTR_MAIN_FONT, 1), ui_int(UI_ATTR_TEXT_ID, TXT_CAR_SETUP_PAGE_GEARS),
                      ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255)});
    for (int32_t index = 0; index < GEARS_BUTTON_COUNT; ++index) {
        t_ui_object* button =
            create_button_with_picture(index, panel.panel, BUTTON_TEXTS[index], press_gears_button);
        set_ui_attributes(button, {ui_floats(UI_ATTR_RELATIVE_POSITION, BUTTON_X[index], BUTTON_Y),
                                   ui_floats(UI_ATTR_RELATIVE_SIZE, BUTTON_WIDTH, BUTTON_HEIGHT),
                                   ui_int(UI_ATTR_AUTO_SIZE, 0), ui_int(UI_ATTR_JUSTIFICATION, 0)});
        panel.buttons[static_cast<std::size_t>(index)] = button;
    }
    link_buttons_left_right(panel.buttons[0], panel.buttons[1]);
    link_buttons_left_right(panel.buttons[1], panel.buttons[0]);
    link_buttons_up_down(panel.buttons[0], panel.buttons[1]);
    link_buttons_up_down(panel.buttons[1], panel.buttons[0]);
}

}  // namespace

void create_gears_popup()
{
    if (s_team == nullptr) {
        fatal_error("s_gears: the team screen must exist first");
    }
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        create_panel(player);
    }
}

void open_gears_popup(int32_t player, int32_t player_count, t_gears_answer answer)
{
    t_gears_panel& panel = panel_of(player);
    if (panel.phase != PANEL_CLOSED) {
        return;
    }
    const bool two = player_count > 1;
    panel.place_x = two ? TWO_PLAYER_X + TWO_PLAYER_STEP * static_cast<float>(player) : ONE_PLAYER_X;
    // Each player's panel comes in over its own half; a lone player's from the right.
    panel.off_x = two && player == 0 ? OFF_LEFT_X : OFF_RIGHT_X;
    panel.answer = answer;
    set_ui_attributes(panel.panel, {ui_floats(UI_ATTR_RELATIVE_SIZE,
                                              two ? TWO_PLAYER_WIDTH : ONE_PLAYER_WIDTH, PANEL_HEIGHT)});
    set_ui_visible(panel.panel, 1);
    panel.phase = PANEL_SLIDING_IN;
    start_sliding();
    slide(panel, panel.off_x, panel.place_x);
    play_ui_sound(UI_VOICE_SWOOSH, get_sound_volume());
}

void close_gears_popup(int32_t player, int32_t animate)
{
    t_gears_panel& panel = panel_of(player);
    if (panel.phase == PANEL_CLOSED) {
        return;
    }
    if (panel.phase == PANEL_OPEN) {
        remove_overlay_event(PANEL_OVERLAYS[player]);
    } else {
        stop_sliding();
    }
    if (animate == 0) {
        set_ui_attributes(panel.panel, {ui_int(UI_ATTR_POSITION_ACTIVE, 0)});
        take_panel_away(player);
        return;
    }
    panel.phase = PANEL_SLIDING_OUT;
    start_sliding();
    slide(panel, ui_common(panel.panel).x, panel.off_x);
    play_ui_sound(UI_VOICE_SWOOSH, get_sound_volume());
}

int32_t is_gears_popup_open(int32_t player)
{
    return panel_of(player).phase != PANEL_CLOSED ? 1 : 0;
}

int32_t is_gears_popup_sliding()
{
    return gears.sliding > 0 ? 1 : 0;
}

void choose_gears(int32_t player, int32_t button)
{
    if (button < 0 || button >= GEARS_BUTTON_COUNT) {
        fatal_error("s_gears: unknown button");
    }
    t_gears_panel& panel = panel_of(player);
    if (panel.phase != PANEL_OPEN) {
        return;
    }
    set_player_assist(player, DRIVER_ASSIST_GEAR, BUTTON_ASSIST_VALUES[button]);
    if (panel.answer != nullptr) {
        panel.answer(player);
    }
}

t_ui_object* get_gears_popup_button(int32_t player, int32_t button)
{
    return panel_of(player).buttons[static_cast<std::size_t>(button)];
}
