#include "screens/s_pcctrl.h"

#include <array>
#include <cstdio>

#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/timers.h"
#include "screens/fe_sounds.h"
#include "screens/s_capture.h"
#include "screens/s_ctrls.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* PCCTRL_OVERLAY = "s_pcctrl event overlay";
constexpr const char* PCCTRL_CAPTURE_EVENT = "s_pcctrl capture events";
constexpr int32_t KEY_ESCAPE = 1;
// Two columns: the axes on the left, the buttons on the right, each under its heading.
constexpr float AXIS_COLUMN_X = 0.04f;
constexpr float BUTTON_COLUMN_LEFT = 0.5f;
constexpr float ROW_WIDTH = 0.3f;
constexpr float ROW_HEIGHT = 0.05f;
constexpr float ROW_SPACING = 0.057f;
constexpr float HEADING_Y = 0.16f;
constexpr float VALUE_OFFSET = 0.31f;
constexpr float VALUE_WIDTH = 0.12f;

constexpr int32_t ACTION_LABELS[ACTION_COUNT] = {
    TXT_PC_CONTROLLER_ANALOG_THROTTLE_AND_BRAKE,
    TXT_PC_CONTROLLER_INPUT_ACCELERATE,
    TXT_PC_CONTROLLER_INPUT_BRAKE,
    TXT_PC_CONTROLLER_ANALOG_STEERING,
    TXT_PC_CONTROLLER_INPUT_STEER_LEFT,
    TXT_PC_CONTROLLER_INPUT_STEER_RIGHT,
    TXT_PC_CONTROLLER_INPUT_ACCELERATE,
    TXT_PC_CONTROLLER_INPUT_BRAKE,
    TXT_PC_CONTROLLER_INPUT_GEAR_UP,
    TXT_PC_CONTROLLER_INPUT_GEAR_DOWN,
    TXT_PC_CONTROLLER_INPUT_CHANGE_DRIVING_VIEW,
    TXT_PC_CONTROLLER_INPUT_REVERSE_VIEW,
    TXT_PC_EMOTIONS_KEY,
    TXT_PC_CONTROLLER_INPUT_RACE_MENU,
};

struct t_pcctrl_state {
    std::array<t_ui_object*, ACTION_COUNT> rows;
    std::array<t_ui_object*, ACTION_COUNT> values;
    t_ui_object* axis_heading;
    t_ui_object* button_heading;
    int32_t player;       // 0 or 1
    int32_t capture_row;  // -1 when nothing is awaited
};
t_pcctrl_state pcctrl{{}, {}, nullptr, nullptr, 0, -1};

// The input layer numbers its players 1 and 2.
int32_t input_player()
{
    return pcctrl.player + 1;
}

int32_t row_count()
{
    const int32_t count = get_action_count();
    return count < ACTION_COUNT ? count : ACTION_COUNT;
}

float row_y(int32_t row)
{
    const int32_t place = row < PCCTRL_AXIS_ROWS ? row : row - PCCTRL_AXIS_ROWS;
    return HEADING_Y + ROW_SPACING * static_cast<float>(place + 1);
}

float row_x(int32_t row)
{
    return row < PCCTRL_AXIS_ROWS ? AXIS_COLUMN_X : BUTTON_COLUMN_LEFT;
}

void refresh_rows()
{
    for (int32_t row = 0; row < row_count(); ++row) {
        const int32_t control = get_action_control(input_player(), row);
        char value[16] = "-";
        if (control != NO_CONTROL) {
            std::snprintf(value, sizeof value, "%d", control + 1);
        }
        char16_t text[16] = {};
        ascii_to_wide(value, text);
        set_ui_attributes(pcctrl.values[static_cast<std::size_t>(row)], {ui_attr(UI_ATTR_TEXT, text)});
    }
}

void show_normal_footer()
{
    set_footer_text_1(get_language_text(TXT_PC_CONTROLLER_CONFIG_CHANGE));
    set_footer_text_2(get_language_text(TXT_PC_CONTROLLER_CONFIG_BACK));
    set_footer_text_1_visible(1);
    set_footer_text_2_visible(1);
}

void capture_escape(t_input_event& event);

void bind_capture_events()
{
    register_key_handler(0, 0, KEY_ESCAPE, STATE_DOWN, capture_escape);
}

void end_capture()
{
    pcctrl.capture_row = -1;
    apply_player_action_map(input_player());
    sleep_milliseconds(CAPTURE_SETTLE_MILLISECONDS);
    set_capture_dimming(s_pcctrl, 255, nullptr, nullptr);
    show_normal_footer();
    pop_event(bind_capture_events);
}

void capture_escape(t_input_event& /*event*/)
{
    if (pcctrl.capture_row < 0) {
        return;
    }
    clear_action_mapping(pcctrl.capture_row, input_player());
    refresh_rows();
    end_capture();
}

// The screen's draw hook: the per-frame look for the awaited control.
void poll_capture_each_frame(t_ui_object* /*screen*/, int32_t /*argument*/)
{
    poll_controller_capture();
}

void press_control_row(t_ui_object* row, int32_t /*argument*/)
{
    begin_controller_capture(ui_common(row).number);
}

}  // namespace

void begin_controller_capture(int32_t number)
{
    if (number < 0 || number >= row_count()) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    t_ui_object* row = pcctrl.rows[static_cast<std::size_t>(number)];
    pcctrl.capture_row = number;
    set_controller_raw_data_format(get_player_device(pcctrl.player));
    set_capture_dimming(s_pcctrl, CAPTURE_DIMMED_ALPHA, row, pcctrl.values[static_cast<std::size_t>(number)]);
    set_footer_text_1(get_language_text(number < PCCTRL_AXIS_ROWS ? TXT_PC_CONTROLLER_CONFIG_PRESS_AXIS
                                                                  : TXT_PC_CONTROLLER_CONFIG_PRESS_BUTTON));
    set_footer_text_2(get_language_text(TXT_PC_CONTROLLER_CONFIG_DELETE));
    push_event(bind_capture_events, PCCTRL_CAPTURE_EVENT);
}

namespace {

void bind_pcctrl_keys()
{
    bind_setup_back_keys();
}

void build_pcctrl_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        if (pcctrl.capture_row >= 0) {
            pcctrl.capture_row = -1;
            set_capture_dimming(s_pcctrl, 255, nullptr, nullptr);
            pop_event(bind_capture_events);
        }
        apply_player_action_map(input_player());
        set_footer_text_1_visible(0);
        set_footer_text_2_visible(0);
        set_ui_attributes(screen, {ui_null(UI_ATTR_DRAW_HOOK)});
        remove_overlay_event(bind_pcctrl_keys);
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_CONTROLLER_OPTIONS, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_NO_ACCEPT, 1);
    for (int32_t row = 0; row < ACTION_COUNT; ++row) {
        set_ui_visible(pcctrl.rows[static_cast<std::size_t>(row)], row < row_count() ? 1 : 0);
        set_ui_visible(pcctrl.values[static_cast<std::size_t>(row)], row < row_count() ? 1 : 0);
    }
    refresh_rows();
    show_normal_footer();
    set_ui_attributes(screen,
                      {ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(poll_capture_each_frame))});
    push_overlay_event(bind_pcctrl_keys, PCCTRL_OVERLAY);
    set_highlight(pcctrl.rows[0], 1);
}

t_ui_object* create_heading(float x, int32_t text_id)
{
    t_ui_object* heading = create_row_text(s_pcctrl, x, HEADING_Y, ROW_WIDTH + VALUE_WIDTH, 0);
    set_ui_attributes(heading,
                      {ui_int(UI_ATTR_TEXT_ID, text_id), ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 200, 60, 255)});
    return heading;
}

}  // namespace

bool poll_controller_capture()
{
    if (pcctrl.capture_row < 0) {
        return false;
    }
    const int32_t mode = pcctrl.capture_row < PCCTRL_AXIS_ROWS ? CAPTURE_AXIS : CAPTURE_BUTTON;
    if (capture_control(input_player(), mode, pcctrl.capture_row) == NO_CONTROL) {
        return false;
    }
    refresh_rows();
    end_capture();
    return true;
}

bool is_controller_capture_active()
{
    return pcctrl.capture_row >= 0;
}

void open_controller_setup(int32_t player)
{
    pcctrl.player = check_setup_player(player, "s_pcctrl");
    go_to_screen(s_pcctrl);
}

void create_pcctrl_screen()
{
    s_pcctrl = create_screen(PCCTRL_SCREEN_NUMBER, build_pcctrl_screen);
    pcctrl.axis_heading = create_heading(AXIS_COLUMN_X, TXT_PC_CONTROLLER_CONFIG_TITLE_ANALOG);
    pcctrl.button_heading = create_heading(BUTTON_COLUMN_LEFT, TXT_PC_CONTROLLER_CONFIG_TITLE_DIGITAL);
    for (int32_t row = 0; row < ACTION_COUNT; ++row) {
        t_ui_object* button = create_button(row, s_pcctrl, ACTION_LABELS[row], press_control_row);
        set_ui_attributes(button, {ui_int(UI_ATTR_AUTO_SIZE, 0),
                                   ui_floats(UI_ATTR_RELATIVE_POSITION, row_x(row), row_y(row)),
                                   ui_floats(UI_ATTR_RELATIVE_SIZE, ROW_WIDTH, ROW_HEIGHT)});
        pcctrl.rows[static_cast<std::size_t>(row)] = button;
        pcctrl.values[static_cast<std::size_t>(row)] =
            create_row_text(s_pcctrl, row_x(row) + VALUE_OFFSET, row_y(row), VALUE_WIDTH, 0);
    }
    pcctrl.capture_row = -1;
}
