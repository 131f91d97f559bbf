#include "screens/s_ctrls.h"

#include <array>
#include <cstring>
#include <strings.h>

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/s_kbctrl.h"
#include "screens/s_pcctrl.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* CTRLS_OVERLAY = "s_ctrls event overlay";
constexpr const char* KEYBOARD_NAME = "keyboard";
constexpr int32_t BUTTON_TEXT_CAPACITY = 160;

struct t_ctrls_state {
    std::array<t_ui_object*, CTRLS_BUTTON_COUNT> buttons;
};
t_ctrls_state ctrls{};

struct t_button_role {
    int32_t player;
    int32_t kind;  // 0 device, 1 vibration, 2 configure
};
constexpr t_button_role BUTTON_ROLES[CTRLS_BUTTON_COUNT] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
constexpr int32_t ROLE_DEVICE = 0;
constexpr int32_t ROLE_VIBRATION = 1;
constexpr int32_t ROLE_CONFIGURE = 2;

const t_button_role& role_of(int32_t button)
{
    if (button < 0 || button >= CTRLS_BUTTON_COUNT) {
        fatal_error("s_ctrls.c: unknown button");
    }
    return BUTTON_ROLES[button];
}

const char* device_name(int32_t index)
{
    if (index < 0 || index >= DEVICE_LIST_CAPACITY) {
        return "";
    }
    return input_device_list.names[index];
}

// "Player 1: " and the rest.
void write_row_text(char16_t (&text)[BUTTON_TEXT_CAPACITY], int32_t player, const char16_t* rest)
{
    int32_t length = 0;
    auto append = [&](const char16_t* part) {
        for (; part != nullptr && *part != 0 && length + 1 < BUTTON_TEXT_CAPACITY; ++part) {
            text[length++] = *part;
        }
    };
    append(get_language_text(player == 0 ? TXT_PLAYER_ONE : TXT_PLAYER_TWO));
    append(u": ");
    append(rest);
    text[length] = 0;
}

void copy_text(char16_t (&destination)[BUTTON_TEXT_CAPACITY], const char16_t* text)
{
    int32_t length = 0;
    for (; *text != 0 && length + 1 < BUTTON_TEXT_CAPACITY; ++text) {
        destination[length++] = *text;
    }
    destination[length] = 0;
}

void refresh_button(int32_t button)
{
    const t_button_role& role = role_of(button);
    char16_t rest[BUTTON_TEXT_CAPACITY] = {};
    switch (role.kind) {
    case ROLE_DEVICE:
        if (is_player_device_keyboard(role.player)) {
            copy_text(rest, get_language_text(TXT_CONTROLLER_LATE_KEYBOARD));
        } else {
            ascii_to_wide(device_name(get_player_device(role.player)), rest);
        }
        break;
    case ROLE_VIBRATION: {
        const char16_t* label = get_language_text(TXT_CONTROLLER_VIBRATION);
        const char16_t* value =
            get_language_text(get_player_controller_vibration(role.player) != 0 ? TXT_ON : TXT_OFF);
        int32_t length = 0;
        for (const char16_t* part : {label, static_cast<const char16_t*>(u" "), value}) {
            for (; *part != 0 && length + 1 < BUTTON_TEXT_CAPACITY; ++part) {
                rest[length++] = *part;
            }
        }
        break;
    }
    case ROLE_CONFIGURE:
        copy_text(rest, get_language_text(TXT_PC_GAME_CONFIG_DISPLAY_CONFIGURE_INPUT));
        break;
    default:
        fatal_error("s_ctrls.c: unknown button");
    }
    char16_t text[BUTTON_TEXT_CAPACITY] = {};
    write_row_text(text, role.player, rest);
    set_ui_attributes(ctrls.buttons[static_cast<std::size_t>(button)], {ui_attr(UI_ATTR_TEXT, text)});
}

void refresh_buttons()
{
    for (int32_t button = 0; button < CTRLS_BUTTON_COUNT; ++button) {
        refresh_button(button);
    }
}

void step_highlighted(int32_t step)
{
    t_ui_object* highlighted = get_highlight(0);
    if (highlighted == nullptr || ui_common(highlighted).parent != s_ctrls) {
        return;
    }
    const int32_t number = ui_common(highlighted).number;
    const t_button_role& role = role_of(number);
    if (role.kind == ROLE_DEVICE) {
        if (step_player_device(role.player, step)) {
            play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
        } else {
            play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        }
    } else if (role.kind == ROLE_VIBRATION) {
        set_player_controller_vibration(role.player,
                                        get_player_controller_vibration(role.player) != 0 ? 0 : 1);
        play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
    } else {
        return;
    }
    refresh_buttons();
}

void ctrls_left(t_input_event& /*event*/)
{
    step_highlighted(-1);
}

void ctrls_right(t_input_event& /*event*/)
{
    step_highlighted(1);
}

void leave_ctrls(t_input_event& /*event*/)
{
    play_ui_sound(UI_VOICE_BACK, get_sound_volume());
    go_to_screen(s_option != nullptr ? s_option : get_main_menu_screen());
}

void bind_ctrls_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, ctrls_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, ctrls_right);
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, leave_ctrls);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, leave_ctrls);
    register_key_handler(0, 0, KEY_CODE_UNBOUND, STATE_DOWN, leave_ctrls);  // Escape
}

void press_ctrls_button(t_ui_object* button, int32_t /*argument*/)
{
    const int32_t number = ui_common(button).number;
    const t_button_role& role = role_of(number);
    if (role.kind != ROLE_CONFIGURE) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
    if (is_player_device_keyboard(role.player)) {
        open_keyboard_setup(role.player);
    } else {
        open_controller_setup(role.player);
    }
}

// The device list and the choices as the saves keep them.
void store_device_choices()
{
    for (int32_t index = 0; index < INPUT_DEVICE_NAME_COUNT && index < DEVICE_LIST_CAPACITY; ++index) {
        std::memcpy(get_input_device_name(index), input_device_list.names[index], INPUT_DEVICE_NAME_BYTES);
    }
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        get_player_input_device_choice(player).device_index = player_devices[player].controller_index;
    }
}

// A loaded game brings its own choices, taken only while the same devices are attached.
void take_saved_choices()
{
    bool changed = false;
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        const int32_t chosen = get_player_input_device_choice(player).device_index;
        if (chosen >= 0 && chosen < DEVICE_LIST_CAPACITY && device_name(chosen)[0] != '\0' &&
            chosen != player_devices[player].controller_index) {
            player_devices[player].controller_index = chosen;
            changed = true;
        }
    }
    if (changed) {
        rebuild_player_action_maps();
    }
}

void build_ctrls_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        remove_overlay_event(bind_ctrls_keys);
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_CONTROLLER_OPTIONS, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_ACCEPT, 1);
    take_saved_choices();
    refresh_buttons();
    push_overlay_event(bind_ctrls_keys, CTRLS_OVERLAY);
    set_highlight(ctrls.buttons[CTRLS_BUTTON_DEVICE_1], 1);
}

}  // namespace

int32_t get_player_device(int32_t player)
{
    if (player < 0 || player >= HUMAN_PLAYER_LIMIT) {
        return -1;
    }
    return player_devices[player].controller_index;
}

bool is_player_device_keyboard(int32_t player)
{
    return strcasecmp(device_name(get_player_device(player)), KEYBOARD_NAME) == 0;
}

int32_t controller_type_for_device(int32_t device_index)
{
    if (controller_is_wheel_or_joystick(device_index) != 1) {
        return 0;
    }
    return controller_has_force_feedback(device_index) == 1 ? 2 : 1;
}

bool step_player_device(int32_t player, int32_t step)
{
    if (player < 0 || player >= HUMAN_PLAYER_LIMIT) {
        return false;
    }
    const int32_t other = 1 - player;
    const int32_t index = player_devices[player].controller_index + step;
    if (index < 0 || device_name(index)[0] == '\0') {
        return false;
    }
    if (index == player_devices[other].controller_index &&
        strcasecmp(device_name(index), KEYBOARD_NAME) != 0) {
        return false;
    }
    player_devices[player].controller_index = index;
    get_player_input_device_choice(player).device_index = index;
    set_player_controller_type(player, controller_type_for_device(index));
    rebuild_player_action_maps();
    set_game_data_changed(1);
    return true;
}

void create_ctrls_screen()
{
    s_ctrls = create_screen(CTRLS_SCREEN_NUMBER, build_ctrls_screen);
    for (int32_t number = 0; number < CTRLS_BUTTON_COUNT; ++number) {
        ctrls.buttons[static_cast<std::size_t>(number)] =
            create_button(number, s_ctrls, 0, press_ctrls_button);
    }
    store_device_choices();
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        set_player_controller_type(player, controller_type_for_device(get_player_device(player)));
    }
    set_game_data_changed(0);
}
