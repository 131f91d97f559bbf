#include "game/g_keys.h"

#include <array>

#include "entity/mobile/camera/ca_modes.h"
#include "entity/special/player/pl_funcs.h"
#include "game/g_options.h"
#include "physics/car_controls.h"
#include "platform/log.h"
#include "screens/fe_start.h"
#include "ui/a_hilite.h"

namespace {

constexpr int32_t KEY_ESCAPE = 1;
constexpr int32_t KEY_ANY = 255;
constexpr int32_t NO_KEY = -1;
constexpr int32_t NO_KEYBOARD_KEY = 1;        // the keyboard map's "none"
constexpr int32_t LAST_ANALOGUE_ACTION = 11;  // actions 9 to 11 are analogue and have no key
constexpr int32_t STICK_CENTRE = 128;
constexpr int32_t STICK_THRESHOLD = 80;
constexpr int32_t PLAYER_SLOTS = 2;
constexpr int32_t PAD_FORCE_FEEDBACK_KIND = 1;  // controller types whose rumble is a pad's

struct t_pad_key_name {
    int32_t code;
    const char* name;
};
constexpr t_pad_key_name PAD_KEY_NAMES[] = {
    {PAD_KEY_UP, "Up"},
    {PAD_KEY_LEFT, "Left"},
    {PAD_KEY_RIGHT, "Right"},
    {PAD_KEY_DOWN, "Down"},
    {PAD_KEY_LEFT_STICK_X, "Left stick X"},
    {PAD_KEY_LEFT_STICK_Y, "Left stick Y"},
    {PAD_KEY_RIGHT_STICK_X, "Right stick X"},
    {PAD_KEY_RIGHT_STICK_Y, "Right stick Y"},
    {PAD_KEY_SQUARE, "Square"},
    {PAD_KEY_CROSS, "Cross"},
    {PAD_KEY_CIRCLE, "Circle"},
    {PAD_KEY_TRIANGLE, "Triangle"},
    {PAD_KEY_L1, "L1"},
    {PAD_KEY_R1, "R1"},
    {PAD_KEY_L2, "L2"},
    {PAD_KEY_R2, "R2"},
};

constexpr std::array<int32_t, 12> BUTTON_KEY_TYPES = {
    PAD_KEY_CROSS, PAD_KEY_SQUARE, PAD_KEY_CIRCLE, PAD_KEY_TRIANGLE, PAD_KEY_LEFT, PAD_KEY_RIGHT,
    PAD_KEY_UP,    PAD_KEY_DOWN,   PAD_KEY_R1,     PAD_KEY_R2,       PAD_KEY_L1,   PAD_KEY_L2,
};
constexpr std::array<int32_t, 4> AXIS_KEY_TYPES = {
    PAD_KEY_LEFT_STICK_X,
    PAD_KEY_LEFT_STICK_Y,
    PAD_KEY_RIGHT_STICK_X,
    PAD_KEY_RIGHT_STICK_Y,
};

// The keyboard's default keys for the digital actions, per player: the arrows and the keys
// around them for the first, the letters on the left for the second.
constexpr std::array<std::array<int32_t, KEYBOARD_ACTION_COUNT>, 2> DEFAULT_KEYBOARD_KEYS = {{
    {203, 205, 200, 208, 24, 38, 157, 28, 54},
    {30, 32, 17, 31, 19, 33, 29, 42, 18},
}};
std::array<std::array<int32_t, KEYBOARD_ACTION_COUNT>, 2> keyboard_keys = DEFAULT_KEYBOARD_KEYS;

// Any of these ends the attract race.
constexpr int32_t ATTRACT_EXIT_KEYS[] = {
    PAD_KEY_MENU,   PAD_KEY_BACK,   PAD_KEY_LEFT,     PAD_KEY_RIGHT, PAD_KEY_UP, PAD_KEY_DOWN, PAD_KEY_CROSS,
    PAD_KEY_CIRCLE, PAD_KEY_SQUARE, PAD_KEY_TRIANGLE, PAD_KEY_L2,    PAD_KEY_R2, PAD_KEY_L1,   PAD_KEY_R1,
};

struct t_keys_state {
    t_in_game_key_hooks hooks;
    int32_t mode;
};
t_keys_state state{};

bool reserved_for_steering(int32_t code)
{
    return code == PAD_KEY_LEFT || code == PAD_KEY_RIGHT;
}

int32_t step_button(int32_t code, int32_t direction)
{
    const int32_t count = static_cast<int32_t>(BUTTON_KEY_TYPES.size());
    int32_t index = find_key_type_index(code);
    do {
        index = (index + direction + count) % count;
    } while (reserved_for_steering(BUTTON_KEY_TYPES[static_cast<std::size_t>(index)]));
    return BUTTON_KEY_TYPES[static_cast<std::size_t>(index)];
}

int32_t step_axis(int32_t code, int32_t direction)
{
    const int32_t count = static_cast<int32_t>(AXIS_KEY_TYPES.size());
    for (int32_t index = 0; index < count; ++index) {
        if (AXIS_KEY_TYPES[static_cast<std::size_t>(index)] == code) {
            return AXIS_KEY_TYPES[static_cast<std::size_t>((index + direction + count) % count)];
        }
    }
    fatal_error("events.c: unknown key type %d", code);
}

void bind(int32_t player, int32_t key, int32_t key_state, t_key_handler_function handler)
{
    if (key != NO_KEY && handler != nullptr) {
        register_key_handler(player, 0, key, key_state, handler);
    }
}

void bind_keyboard(int32_t player, int32_t action, int32_t key_state, t_key_handler_function handler)
{
    const int32_t key = get_keyboard_key_for_action(player, action);
    if (key != NO_KEYBOARD_KEY) {
        bind(player, key, key_state, handler);
    }
}

void bind_attract(int32_t player)
{
    for (int32_t key : ATTRACT_EXIT_KEYS) {
        bind(player, key, STATE_DOWN, state.hooks.exit_session);
    }
    bind(0, KEY_ANY, STATE_DOWN, state.hooks.exit_session);
}

void bind_replay(int32_t player)
{
    if (player == 0) {
        bind(0, PAD_KEY_BACK, STATE_DOWN, state.hooks.show_menu);
        bind(0, KEY_ESCAPE, STATE_DOWN, state.hooks.show_menu);
        bind(0, PAD_KEY_MENU, STATE_DOWN, state.hooks.show_menu);
        if (state.mode == IN_GAME_BINDING_FRONT_END_REPLAY) {
            bind(0, PAD_KEY_LEFT, STATE_DOWN, state.hooks.replay_camera_back);
            bind(0, PAD_KEY_RIGHT, STATE_DOWN, state.hooks.replay_camera_forward);
            bind(0, PAD_KEY_CROSS, STATE_DOWN, state.hooks.toggle_pause);
        }
    }
    const int32_t view_key = get_player_action_key(player, CONTROLLER_ACTION_CHANGE_VIEW);
    bind(player, view_key != NO_KEY && view_key != NO_KEYBOARD_KEY ? view_key : PAD_KEY_R1, STATE_DOWN,
         change_camera_view_key);
}

void bind_pad_action(int32_t player, int32_t action, int32_t key_state, t_key_handler_function handler)
{
    bind(player, get_player_action_key(player, action), key_state, handler);
}

// A pad's buttons and sticks by the player's key map. Controller events carry the number the
// input layer gives the player's device, which is the player's id.
void bind_pad(int32_t player)
{
    const t_car_control_key_handlers& car = car_control_key_handlers;
    bind_pad_action(player, CONTROLLER_ACTION_REVERSE_VIEW, STATE_DOWN, look_back_camera_key);
    bind_pad_action(player, CONTROLLER_ACTION_REVERSE_VIEW, STATE_UP, look_back_camera_key);
    bind_pad_action(player, CONTROLLER_ACTION_CHANGE_VIEW, STATE_DOWN, change_camera_view_key);
    bind_pad_action(player, CONTROLLER_ACTION_ACCELERATE, STATE_HELD_DOWN, car.accelerate_down);
    bind_pad_action(player, CONTROLLER_ACTION_ACCELERATE, STATE_UP, car.accelerate_up);
    bind_pad_action(player, CONTROLLER_ACTION_BRAKE, STATE_HELD_DOWN, car.brake_down);
    bind_pad_action(player, CONTROLLER_ACTION_BRAKE, STATE_UP, car.brake_up);
    bind(player, PAD_KEY_ANALOGUE_THROTTLE, STATE_HELD_DOWN, car.accelerator_axis);
    bind(player, PAD_KEY_ANALOGUE_BRAKE, STATE_HELD_DOWN, car.brake_axis);
    bind_pad_action(player, CONTROLLER_ACTION_ANALOG_THROTTLE_AND_BRAKE, STATE_HELD_DOWN,
                    car.combined_pedal_axis);
    bind_pad_action(player, CONTROLLER_ACTION_ANALOG_STEERING, STATE_HELD_DOWN, car.steering_axis);
    bind_pad_action(player, CONTROLLER_ACTION_GEAR_UP, STATE_DOWN, car.gear_up_down);
    bind_pad_action(player, CONTROLLER_ACTION_GEAR_UP, STATE_UP, car.gear_up_up);
    bind_pad_action(player, CONTROLLER_ACTION_GEAR_DOWN, STATE_DOWN, car.gear_down_down);
    bind_pad_action(player, CONTROLLER_ACTION_GEAR_DOWN, STATE_UP, car.gear_down_up);
    bind(player, PAD_KEY_L2, STATE_DOWN, toggle_player_emotions);
    bind(player, PAD_KEY_MENU, STATE_DOWN, state.hooks.show_menu);
}

bool uses_pad(int32_t player)
{
    return get_controller_force_feedback_kind(get_player_controller_type(player)) == PAD_FORCE_FEEDBACK_KIND;
}

// The human player's pad, then keyboard keys: the car controls, the cameras and the emotions.
void bind_human(int32_t player)
{
    const t_car_control_key_handlers& car = car_control_key_handlers;
    if (uses_pad(player)) {
        bind_pad(player);
    }
    bind(0, KEY_ESCAPE, STATE_DOWN, state.hooks.show_menu);
    bind_keyboard(player, CONTROLLER_ACTION_STEER_LEFT, STATE_HELD_DOWN, car.steer_left_down);
    bind_keyboard(player, CONTROLLER_ACTION_STEER_LEFT, STATE_UP, car.steer_left_up);
    bind_keyboard(player, CONTROLLER_ACTION_STEER_RIGHT, STATE_HELD_DOWN, car.steer_right_down);
    bind_keyboard(player, CONTROLLER_ACTION_STEER_RIGHT, STATE_UP, car.steer_right_up);
    bind_keyboard(player, CONTROLLER_ACTION_ACCELERATE, STATE_HELD_DOWN, car.accelerate_down);
    bind_keyboard(player, CONTROLLER_ACTION_ACCELERATE, STATE_UP, car.accelerate_up);
    bind_keyboard(player, CONTROLLER_ACTION_BRAKE, STATE_HELD_DOWN, car.brake_down);
    bind_keyboard(player, CONTROLLER_ACTION_BRAKE, STATE_UP, car.brake_up);
    bind_keyboard(player, CONTROLLER_ACTION_REVERSE_VIEW, STATE_DOWN, look_back_camera_key);
    bind_keyboard(player, CONTROLLER_ACTION_REVERSE_VIEW, STATE_UP, look_back_camera_key);
    bind_keyboard(player, CONTROLLER_ACTION_CHANGE_VIEW, STATE_DOWN, change_camera_view_key);
    bind_keyboard(player, CONTROLLER_ACTION_GEAR_UP, STATE_DOWN, car.gear_up_down);
    bind_keyboard(player, CONTROLLER_ACTION_GEAR_UP, STATE_UP, car.gear_up_up);
    bind_keyboard(player, CONTROLLER_ACTION_GEAR_DOWN, STATE_DOWN, car.gear_down_down);
    bind_keyboard(player, CONTROLLER_ACTION_GEAR_DOWN, STATE_UP, car.gear_down_up);
    bind_keyboard(player, CONTROLLER_ACTION_EMOTIONS, STATE_DOWN, toggle_player_emotions);
}

}  // namespace

int32_t get_keyboard_key_for_action(int32_t player, int32_t action)
{
    if (action >= KEYBOARD_ACTION_COUNT && action <= LAST_ANALOGUE_ACTION) {
        fatal_error("s_kbctrl: Shouldn't be calling get_keyboard_key_for_action for an analogue action");
    }
    if (player < 0 || player >= PLAYER_SLOTS || action < 0 || action >= KEYBOARD_ACTION_COUNT) {
        return NO_KEY;
    }
    return keyboard_keys[static_cast<std::size_t>(player)][static_cast<std::size_t>(action)];
}

void set_keyboard_key_for_action(int32_t player, int32_t action, int32_t key)
{
    if (player >= 0 && player < PLAYER_SLOTS && action >= 0 && action < KEYBOARD_ACTION_COUNT) {
        keyboard_keys[static_cast<std::size_t>(player)][static_cast<std::size_t>(action)] = key;
    }
}

void reset_keyboard_keys()
{
    keyboard_keys = DEFAULT_KEYBOARD_KEYS;
}

const char* get_pad_key_name(int32_t code)
{
    for (const t_pad_key_name& entry : PAD_KEY_NAMES) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    fatal_error("g_player.c: unknown key type %d", code);
}

std::span<const int32_t> get_button_key_types()
{
    return BUTTON_KEY_TYPES;
}

std::span<const int32_t> get_axis_key_types()
{
    return AXIS_KEY_TYPES;
}

int32_t find_key_type_index(int32_t code)
{
    for (std::size_t index = 0; index < BUTTON_KEY_TYPES.size(); ++index) {
        if (BUTTON_KEY_TYPES[index] == code) {
            return static_cast<int32_t>(index);
        }
    }
    fatal_error("events.c: unknown key type %d", code);
}

int32_t next_button_key_type(int32_t code)
{
    return step_button(code, 1);
}

int32_t previous_button_key_type(int32_t code)
{
    return step_button(code, -1);
}

int32_t next_axis_key_type(int32_t code)
{
    return step_axis(code, 1);
}

int32_t previous_axis_key_type(int32_t code)
{
    return step_axis(code, -1);
}

t_stick_press convert_stick_to_dpad(t_stick_latch& latch, bool vertical, int32_t value)
{
    const int32_t offset = value - STICK_CENTRE;
    bool& positive = vertical ? latch.down : latch.right;
    bool& negative = vertical ? latch.up : latch.left;
    const int32_t positive_code = vertical ? PAD_KEY_DOWN : PAD_KEY_RIGHT;
    const int32_t negative_code = vertical ? PAD_KEY_UP : PAD_KEY_LEFT;
    if (offset > STICK_THRESHOLD || offset < -STICK_THRESHOLD) {
        bool& flag = offset > 0 ? positive : negative;
        const int32_t code = offset > 0 ? positive_code : negative_code;
        const int32_t key_state = flag ? STATE_HELD_DOWN : STATE_DOWN;
        flag = true;
        return {code, key_state};
    }
    if (positive) {
        positive = false;
        return {positive_code, STATE_UP};
    }
    if (negative) {
        negative = false;
        return {negative_code, STATE_UP};
    }
    return {0, STATE_INVALID};
}

void set_in_game_key_hooks(const t_in_game_key_hooks& hooks)
{
    state.hooks = hooks;
}

const t_in_game_key_hooks& get_in_game_key_hooks()
{
    return state.hooks;
}

void set_in_game_binding_mode(int32_t mode)
{
    state.mode = mode;
}

void bind_in_game_events()
{
    for (int32_t player = 0; player < PLAYER_SLOTS; ++player) {
        switch (state.mode) {
        case IN_GAME_BINDING_ATTRACT:
            bind_attract(player);
            break;
        case IN_GAME_BINDING_REPLAY:
        case IN_GAME_BINDING_FRONT_END_REPLAY:
            bind_replay(player);
            break;
        default:
            if (player < get_human_player_count()) {
                bind_human(player);
            }
            break;
        }
    }
}

void bind_highlight_keys(int32_t device)
{
    bind(device, PAD_KEY_LEFT, STATE_DOWN, highlight_left);
    bind(device, PAD_KEY_RIGHT, STATE_DOWN, highlight_right);
    bind(device, PAD_KEY_UP, STATE_DOWN, highlight_up);
    bind(device, PAD_KEY_DOWN, STATE_DOWN, highlight_down);
    bind(device, get_player_action_key(0, CONTROLLER_ACTION_ACCELERATE), STATE_DOWN, forward_accept_key);
    bind(device, get_player_action_key(0, CONTROLLER_ACTION_BRAKE), STATE_DOWN, forward_back_key);
    bind(device, PAD_KEY_CROSS, STATE_DOWN, press_highlighted_button);
    bind(device, PAD_KEY_TRIANGLE, STATE_DOWN, go_back_screen);
    bind(device, PAD_KEY_BACK, STATE_DOWN, go_back_screen);
}

void bind_highlight_keys_default()
{
    bind_highlight_keys(1);
}
