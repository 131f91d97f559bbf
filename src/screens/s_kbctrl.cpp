#include "screens/s_kbctrl.h"

#include <array>

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/timers.h"
#include "screens/fe_sounds.h"
#include "screens/s_capture.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* KBCTRL_OVERLAY = "s_pcctrl event overlay";
constexpr const char* KBCTRL_CAPTURE_OVERLAY = "s_kbctrl capture overlay";
constexpr int32_t KEYBOARD_CODE_LIMIT = 256;
constexpr int32_t KEY_LEFT_WINDOWS = 219;
constexpr int32_t KEY_RIGHT_WINDOWS = 220;
constexpr float KEY_NAME_X = 0.56f;
constexpr float KEY_NAME_WIDTH = 0.3f;

// A key's name: a fixed text, or a language text when `text` is not 0.
struct t_key_name {
    int32_t code;
    const char16_t* name;
    int32_t text;
};

constexpr t_key_name KEY_NAMES[] = {
    {1, u"???", 0},
    {2, u"1", 0},
    {3, u"2", 0},
    {4, u"3", 0},
    {5, u"4", 0},
    {6, u"5", 0},
    {7, u"6", 0},
    {8, u"7", 0},
    {9, u"8", 0},
    {10, u"9", 0},
    {11, u"0", 0},
    {12, u"-", 0},
    {13, u"=", 0},
    {14, nullptr, TXT_CONTROLLER_LATE_KEY_BACKSPACE},
    {15, nullptr, TXT_CONTROLLER_LATE_KEY_TAB},
    {16, u"Q", 0},
    {17, u"W", 0},
    {18, u"E", 0},
    {19, u"R", 0},
    {20, u"T", 0},
    {21, u"Y", 0},
    {22, u"U", 0},
    {23, u"I", 0},
    {24, u"O", 0},
    {25, u"P", 0},
    {26, u"(", 0},
    {27, u")", 0},
    {28, nullptr, TXT_CONTROLLER_LATE_KEY_RETURN},
    {29, nullptr, TXT_CONTROLLER_LATE_KEY_LEFT_CTRL},
    {30, u"A", 0},
    {31, u"S", 0},
    {32, u"D", 0},
    {33, u"F", 0},
    {34, u"G", 0},
    {35, u"H", 0},
    {36, u"J", 0},
    {37, u"K", 0},
    {38, u"L", 0},
    {39, u";", 0},
    {40, u"'", 0},
    {41, u"`", 0},
    {42, nullptr, TXT_CONTROLLER_LATE_KEY_LEFT_SHIFT},
    {43, u"\\", 0},  // the backslash key
    {44, u"Z", 0},
    {45, u"X", 0},
    {46, u"C", 0},
    {47, u"V", 0},
    {48, u"B", 0},
    {49, u"N", 0},
    {50, u"M", 0},
    {51, u",", 0},
    {52, u".", 0},
    {53, u"/", 0},  // the slash key
    {54, nullptr, TXT_CONTROLLER_LATE_KEY_RIGHT_SHIFT},
    {55, u"*", 0},
    {56, nullptr, TXT_CONTROLLER_LATE_KEY_ALT},
    {57, nullptr, TXT_CONTROLLER_LATE_KEY_SPACE},
    {58, nullptr, TXT_CONTROLLER_LATE_KEY_CAPS_LOCK},
    {59, u"F1", 0},
    {60, u"F2", 0},
    {61, u"F3", 0},
    {62, u"F4", 0},
    {63, u"F5", 0},
    {64, u"F6", 0},
    {65, u"F7", 0},
    {66, u"F8", 0},
    {67, u"F9", 0},
    {68, u"F10", 0},
    {69, u"Numlock", 0},
    {70, u"Scroll", 0},
    {71, u"Numpad7", 0},
    {72, u"Numpad8", 0},
    {73, u"Numpad9", 0},
    {74, u"-", 0},
    {75, u"Numpad4", 0},
    {76, u"Numpad5", 0},
    {77, u"Numpad6", 0},
    {78, u"+", 0},
    {79, u"Numpad1", 0},
    {80, u"Numpad2", 0},
    {81, u"Numpad3", 0},
    {82, u"Numpad0", 0},
    {83, u"DECIMAL", 0},
    {86, u"OEM_102", 0},
    {87, u"F11", 0},
    {88, u"F12", 0},
    {100, u"F13", 0},
    {101, u"F14", 0},
    {102, u"F15", 0},
    {112, u"KANA", 0},
    {115, u"ABNT_C1", 0},
    {121, u"CONVERT", 0},
    {123, u"NOCONVERT", 0},
    {125, u"YEN", 0},
    {126, u"ABNT_C2", 0},
    {145, u"@", 0},
    {146, u":", 0},
    {147, u"_", 0},
    {148, u"KANJI", 0},
    {149, u"STOP", 0},
    {150, u"AX", 0},
    {151, u"UNLABELED", 0},
    {156, u"NUMPADENTER", 0},
    {157, nullptr, TXT_CONTROLLER_LATE_KEY_RIGHT_CTRL},
    {179, u"NUMPADCOMMA", 0},
    {181, u"DIVIDE", 0},
    {184, nullptr, TXT_CONTROLLER_LATE_KEY_ALT_GR},
    {199, nullptr, TXT_CONTROLLER_LATE_KEY_HOME},
    {200, nullptr, TXT_CONTROLLER_LATE_KEY_UP},
    {201, nullptr, TXT_CONTROLLER_LATE_KEY_PAGE_UP},
    {203, nullptr, TXT_CONTROLLER_LATE_KEY_LEFT},
    {205, nullptr, TXT_CONTROLLER_LATE_KEY_RIGHT},
    {207, nullptr, TXT_CONTROLLER_LATE_KEY_END},
    {208, nullptr, TXT_CONTROLLER_LATE_KEY_DOWN},
    {209, nullptr, TXT_CONTROLLER_LATE_KEY_PAGE_DOWN},
    {210, nullptr, TXT_CONTROLLER_LATE_KEY_INSERT},
    {211, nullptr, TXT_CONTROLLER_LATE_KEY_DELETE},
    {219, u"LWIN", 0},
    {220, u"RWIN", 0},
    {221, u"APPS", 0},
};

constexpr int32_t ACTION_LABELS[KEYBOARD_ACTION_COUNT] = {
    TXT_PC_CONTROLLER_INPUT_STEER_LEFT,
    TXT_PC_CONTROLLER_INPUT_STEER_RIGHT,
    TXT_PC_CONTROLLER_INPUT_ACCELERATE,
    TXT_PC_CONTROLLER_INPUT_BRAKE,
    TXT_PC_CONTROLLER_INPUT_GEAR_UP,
    TXT_PC_CONTROLLER_INPUT_GEAR_DOWN,
    TXT_PC_CONTROLLER_INPUT_CHANGE_DRIVING_VIEW,
    TXT_PC_CONTROLLER_INPUT_REVERSE_VIEW,
    TXT_PC_EMOTIONS_KEY,
};

struct t_kbctrl_state {
    std::array<t_ui_object*, KEYBOARD_ACTION_COUNT> rows;
    std::array<t_ui_object*, KEYBOARD_ACTION_COUNT> key_names;
    int32_t player;
    int32_t capture_action;  // -1 when no key is awaited
};
t_kbctrl_state kbctrl{{}, {}, 0, -1};

void refresh_key_names()
{
    for (int32_t action = 0; action < KEYBOARD_ACTION_COUNT; ++action) {
        set_ui_attributes(
            kbctrl.key_names[static_cast<std::size_t>(action)],
            {ui_attr(UI_ATTR_TEXT, get_key_name(get_keyboard_key_for_action(kbctrl.player, action)))});
    }
}

void show_footer_help(int32_t shown)
{
    set_footer_text_1_visible(shown);
    set_footer_text_2_visible(shown);
}

void bind_capture_keys();

void end_capture()
{
    kbctrl.capture_action = -1;
    set_capture_dimming(s_kbctrl, 255, nullptr, nullptr);
    sleep_milliseconds(CAPTURE_SETTLE_MILLISECONDS);
    pop_event(bind_capture_keys);
    show_footer_help(1);
}

void take_captured_key(t_input_event& event)
{
    take_keyboard_capture_key(event.key_slot);
}

void bind_capture_keys()
{
    for (int32_t code = 1; code < KEYBOARD_CODE_LIMIT; ++code) {
        register_key_handler(0, 0, code, STATE_DOWN, take_captured_key);
    }
}

void press_key_row(t_ui_object* row, int32_t /*argument*/)
{
    begin_keyboard_capture(ui_common(row).number);
}

void bind_kbctrl_keys()
{
    bind_setup_back_keys();
}

void build_kbctrl_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        if (kbctrl.capture_action >= 0) {
            kbctrl.capture_action = -1;
            set_capture_dimming(s_kbctrl, 255, nullptr, nullptr);
            remove_overlay_event(bind_capture_keys);
        }
        show_footer_help(0);
        remove_overlay_event(bind_kbctrl_keys);
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_CONTROLLER_OPTIONS, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_NO_ACCEPT, 1);
    refresh_key_names();
    set_footer_text_1(get_language_text(TXT_PC_CONTROLLER_CONFIG_CHANGE));
    set_footer_text_2(get_language_text(TXT_PC_CONTROLLER_CONFIG_BACK));
    show_footer_help(1);
    push_overlay_event(bind_kbctrl_keys, KBCTRL_OVERLAY);
    set_highlight(kbctrl.rows[0], 1);
}

bool is_windows_key(int32_t key_code)
{
    return key_code == KEY_LEFT_WINDOWS || key_code == KEY_RIGHT_WINDOWS;
}

}  // namespace

const char16_t* get_key_name(int32_t key_code)
{
    for (const t_key_name& entry : KEY_NAMES) {
        if (entry.code == key_code) {
            return entry.text != 0 ? get_language_text(entry.text) : entry.name;
        }
    }
    return u"?";
}

bool assign_keyboard_key(int32_t player, int32_t action, int32_t key_code)
{
    if (is_windows_key(key_code)) {
        return false;
    }
    for (int32_t other_player = 0; other_player < HUMAN_PLAYER_LIMIT; ++other_player) {
        for (int32_t other = 0; other < KEYBOARD_ACTION_COUNT; ++other) {
            if (get_keyboard_key_for_action(other_player, other) == key_code) {
                set_keyboard_key_for_action(other_player, other, KEY_CODE_UNBOUND);
            }
        }
    }
    set_keyboard_key_for_action(player, action, key_code);
    set_game_data_changed(1);
    return true;
}

void begin_keyboard_capture(int32_t action)
{
    if (action < 0 || action >= KEYBOARD_ACTION_COUNT) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    kbctrl.capture_action = action;
    set_capture_dimming(s_kbctrl, CAPTURE_DIMMED_ALPHA, kbctrl.rows[static_cast<std::size_t>(action)],
                        kbctrl.key_names[static_cast<std::size_t>(action)]);
    show_footer_help(0);
    push_overlay_event(bind_capture_keys, KBCTRL_CAPTURE_OVERLAY);
}

bool take_keyboard_capture_key(int32_t key_code)
{
    if (kbctrl.capture_action < 0) {
        return false;
    }
    if (!assign_keyboard_key(kbctrl.player, kbctrl.capture_action, key_code)) {
        return false;  // the Windows keys: the wait goes on
    }
    refresh_key_names();
    end_capture();
    return true;
}

bool is_keyboard_capture_active()
{
    return kbctrl.capture_action >= 0;
}

void open_keyboard_setup(int32_t player)
{
    kbctrl.player = check_setup_player(player, "s_kbctrl");
    go_to_screen(s_kbctrl);
}

void create_kbctrl_screen()
{
    s_kbctrl = create_screen(KBCTRL_SCREEN_NUMBER, build_kbctrl_screen);
    for (int32_t action = 0; action < KEYBOARD_ACTION_COUNT; ++action) {
        const float y = BUTTON_FIRST_ROW_Y + BUTTON_ROW_SPACING * static_cast<float>(action);
        kbctrl.rows[static_cast<std::size_t>(action)] =
            create_button(action, s_kbctrl, ACTION_LABELS[action], press_key_row);
        kbctrl.key_names[static_cast<std::size_t>(action)] =
            create_row_text(s_kbctrl, KEY_NAME_X, y, KEY_NAME_WIDTH, 0);
    }
    kbctrl.capture_action = -1;
}
