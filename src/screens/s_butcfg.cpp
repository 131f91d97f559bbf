#include "screens/s_butcfg.h"

#include <array>

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/s_capture.h"
#include "screens/s_lang.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* BUTCFG_OVERLAY = "s_butcfg event overlay";
constexpr int32_t PICTURE_KEY_TYPES = 8;  // the first types of the button table show their picture
constexpr int32_t MESSAGE_CAPACITY = 256;
constexpr float COLUMN_X[HUMAN_PLAYER_LIMIT] = {0.04f, 0.52f};
constexpr float HEADING_Y = 0.17f;
constexpr float FIRST_ROW_Y = 0.24f;
constexpr float ROW_SPACING = 0.075f;
constexpr float ROW_WIDTH = 0.3f;
constexpr float ROW_HEIGHT = 0.055f;
constexpr float VALUE_OFFSET = 0.31f;
constexpr float VALUE_WIDTH = 0.14f;

struct t_named_pad_key {
    int32_t code;
    const char16_t* text;
};
constexpr t_named_pad_key SHOULDER_KEYS[] = {
    {PAD_KEY_L1, u"L1"},
    {PAD_KEY_R1, u"R1"},
    {PAD_KEY_L2, u"L2"},
    {PAD_KEY_R2, u"R2"},
};

struct t_butcfg_state {
    std::array<std::array<t_ui_object*, BUTCFG_ROWS>, HUMAN_PLAYER_LIMIT> rows;
    std::array<std::array<t_ui_object*, BUTCFG_ROWS>, HUMAN_PLAYER_LIMIT> values;
    std::array<t_ui_object*, HUMAN_PLAYER_LIMIT> headings;
    std::array<std::array<char16_t, 32>, PICTURE_KEY_TYPES> picture_names;
};
t_butcfg_state butcfg{};

void refresh_values()
{
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        for (int32_t row = 0; row < BUTCFG_ROWS; ++row) {
            const int32_t action = BUTCFG_FIRST_ACTION + row;
            t_ui_object* value =
                butcfg.values[static_cast<std::size_t>(player)][static_cast<std::size_t>(row)];
            const bool conflict = is_butcfg_binding_conflicting(player, action);
            set_ui_attributes(
                value, {ui_attr(UI_ATTR_TEXT, get_butcfg_key_text(get_player_action_key(player, action))),
                        conflict ? ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 70, 50, 255)
                                 : ui_rgba(UI_ATTR_TEXT_COLOUR, 230, 230, 240, 255)});
        }
    }
}

// The highlighted row's player and action, or false when the highlight is on none of them.
bool find_highlighted_row(int32_t& player, int32_t& action)
{
    const t_ui_object* highlighted = get_highlight(0);
    for (player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        for (int32_t row = 0; row < BUTCFG_ROWS; ++row) {
            if (butcfg.rows[static_cast<std::size_t>(player)][static_cast<std::size_t>(row)] == highlighted) {
                action = BUTCFG_FIRST_ACTION + row;
                return true;
            }
        }
    }
    return false;
}

void step_highlighted(int32_t step)
{
    int32_t player = 0;
    int32_t action = 0;
    if (!find_highlighted_row(player, action)) {
        return;
    }
    step_butcfg_binding(player, action, step);
    refresh_values();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void butcfg_left(t_input_event& /*event*/)
{
    step_highlighted(-1);
}

void butcfg_right(t_input_event& /*event*/)
{
    step_highlighted(1);
}

void leave_butcfg(t_input_event& /*event*/)
{
    const int32_t player = find_butcfg_conflict();
    if (player < 0) {
        play_ui_sound(UI_VOICE_BACK, get_sound_volume());
        go_to_screen(s_option != nullptr ? s_option : get_main_menu_screen());
        return;
    }
    play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
    char16_t message[MESSAGE_CAPACITY] = {};
    int32_t length = 0;
    auto append = [&](const char16_t* part) {
        for (; *part != 0 && length + 1 < MESSAGE_CAPACITY; ++part) {
            message[length++] = *part;
        }
    };
    append(get_language_text(TXT_PLAYER));
    append(player == 0 ? u" 1 " : u" 2 ");
    append(get_language_text(TXT_OPTIONS_PLAYER_HAS_CONFLICTING_KEYS_MESSAGE));
    show_popup_message(message, 0, nullptr, 1);
}

void bind_butcfg_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, butcfg_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, butcfg_right);
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, leave_butcfg);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, leave_butcfg);
    register_key_handler(0, 0, PAD_KEY_CROSS, STATE_DOWN, leave_butcfg);
}

void press_butcfg_row(t_ui_object* /*row*/, int32_t /*argument*/)
{
    t_input_event event{};
    leave_butcfg(event);
}

void build_butcfg_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        remove_overlay_event(bind_butcfg_keys);
        unbuild_screen(screen);
        return;
    }
    // Both columns whatever the number of players: leaving waits for both to be free of
    // conflicts, so each must be in reach.
    build_screen(screen, TXT_OPTIONS_BUTTON_CONFIGURATION, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_ACCEPT, 1);
    refresh_values();
    push_overlay_event(bind_butcfg_keys, BUTCFG_OVERLAY);
    set_highlight(butcfg.rows[0][0], 1);
}

void create_player_column(int32_t player)
{
    const float x = COLUMN_X[player];
    t_ui_object* heading = create_row_text(s_butcfg, x, HEADING_Y, 0.4f, 0);
    set_ui_attributes(heading, {ui_int(UI_ATTR_TEXT_ID, player == 0 ? TXT_PLAYER_ONE : TXT_PLAYER_TWO),
                                ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 200, 60, 255)});
    butcfg.headings[static_cast<std::size_t>(player)] = heading;
    for (int32_t row = 0; row < BUTCFG_ROWS; ++row) {
        const float y = FIRST_ROW_Y + ROW_SPACING * static_cast<float>(row);
        t_ui_object* button =
            create_button(player * BUTCFG_ROWS + row, s_butcfg,
                          get_controller_action_text(BUTCFG_FIRST_ACTION + row), press_butcfg_row);
        set_ui_attributes(button, {ui_int(UI_ATTR_AUTO_SIZE, 0), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                                   ui_floats(UI_ATTR_RELATIVE_SIZE, ROW_WIDTH, ROW_HEIGHT)});
        butcfg.rows[static_cast<std::size_t>(player)][static_cast<std::size_t>(row)] = button;
        butcfg.values[static_cast<std::size_t>(player)][static_cast<std::size_t>(row)] =
            create_row_text(s_butcfg, x + VALUE_OFFSET, y, VALUE_WIDTH, 0);
    }
}

}  // namespace

const char16_t* get_butcfg_key_text(int32_t code)
{
    const std::span<const int32_t> types = get_button_key_types();
    for (int32_t index = 0; index < PICTURE_KEY_TYPES && index < static_cast<int32_t>(types.size());
         ++index) {
        if (types[static_cast<std::size_t>(index)] == code) {
            std::array<char16_t, 32>& name = butcfg.picture_names[static_cast<std::size_t>(index)];
            ascii_to_wide(get_pad_key_name(code), name);
            return name.data();
        }
    }
    for (const t_named_pad_key& key : SHOULDER_KEYS) {
        if (key.code == code) {
            return key.text;
        }
    }
    fatal_error("s_butcfg.c: no string for key type");
}

void step_butcfg_binding(int32_t player, int32_t action, int32_t step)
{
    const int32_t code = get_player_action_key(player, action);
    set_player_action_key(player, action,
                          step < 0 ? previous_button_key_type(code) : next_button_key_type(code));
}

bool is_butcfg_binding_conflicting(int32_t player, int32_t action)
{
    const int32_t code = get_player_action_key(player, action);
    for (int32_t other = BUTCFG_FIRST_ACTION; other <= BUTCFG_LAST_ACTION; ++other) {
        if (other != action && get_player_action_key(player, other) == code) {
            return true;
        }
    }
    return false;
}

int32_t find_butcfg_conflict()
{
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        for (int32_t action = BUTCFG_FIRST_ACTION; action <= BUTCFG_LAST_ACTION; ++action) {
            if (is_butcfg_binding_conflicting(player, action)) {
                return player;
            }
        }
    }
    return -1;
}

void create_butcfg_screen()
{
    s_butcfg = create_screen(BUTCFG_SCREEN_NUMBER, build_butcfg_screen);
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        create_player_column(player);
    }
    create_language_screen();
}
