// The in-race key bindings of the "In-Game events" layer (car controls, cameras, emotions, the
// menu), the pad key codes with their names, the key types the controls screens cycle a binding
// through, and the stick that stands in for a d-pad in the menus.
#pragma once

#include <cstdint>
#include <span>

#include "platform/input/input_events.h"

// Pad key codes; keyboard codes below 256 keep their meaning.
enum t_pad_key : int32_t {
    PAD_KEY_UP = 200,
    PAD_KEY_LEFT = 203,
    PAD_KEY_RIGHT = 205,
    PAD_KEY_DOWN = 208,
    PAD_KEY_LEFT_STICK_X = 264,
    PAD_KEY_LEFT_STICK_Y = 265,
    PAD_KEY_RIGHT_STICK_X = 267,
    PAD_KEY_RIGHT_STICK_Y = 268,
    PAD_KEY_ANALOGUE_THROTTLE = 269,
    PAD_KEY_ANALOGUE_BRAKE = 270,
    PAD_KEY_SQUARE = 271,
    PAD_KEY_CROSS = 272,
    PAD_KEY_CIRCLE = 273,
    PAD_KEY_TRIANGLE = 274,
    PAD_KEY_L1 = 275,
    PAD_KEY_R1 = 276,
    PAD_KEY_L2 = 277,
    PAD_KEY_R2 = 278,
    PAD_KEY_MENU = 279,
    PAD_KEY_BACK = 280,
};

// The keyboard map: per player the keyboard key (a keyboard code below 256; 1 for none) of each
// digital action 0 to 8 (steer left and right, accelerate, brake, gears up and down, change and
// reverse view, emotions). The analogue actions 9 to 11 have no key: asking for one is fatal.
// Any other action or player outside the map answers -1; setting it does nothing.
inline constexpr int32_t KEYBOARD_ACTION_COUNT = 9;
int32_t get_keyboard_key_for_action(int32_t player, int32_t action);
void set_keyboard_key_for_action(int32_t player, int32_t action, int32_t key);
// Back to the defaults: arrows, O, L, right Control, Return and right Shift for the first
// player; A, D, W, S, R, F, left Control, left Shift and E for the second.
void reset_keyboard_keys();

// The display name of a pad code; any other code is fatal.
const char* get_pad_key_name(int32_t code);

// The buttons a binding cycles through, in order, and the axes.
std::span<const int32_t> get_button_key_types();
std::span<const int32_t> get_axis_key_types();
// Index in the button table; an unknown code is fatal.
int32_t find_key_type_index(int32_t code);
// The next or previous button, wrapping and never Left or Right (they steer).
int32_t next_button_key_type(int32_t code);
int32_t previous_button_key_type(int32_t code);
// The next or previous axis, wrapping; an unknown axis is fatal.
int32_t next_axis_key_type(int32_t code);
int32_t previous_axis_key_type(int32_t code);

// Stick to d-pad: per controller, which of up, down, left and right the stick holds pushed.
struct t_stick_latch {
    bool up;
    bool down;
    bool left;
    bool right;
};
// What a stick value (a byte centred on 128) does to one axis: the pad code and the key state to
// hand on (STATE_DOWN on the push, STATE_HELD_DOWN while pushed, STATE_UP on the return), or
// STATE_INVALID when nothing happens.
struct t_stick_press {
    int32_t code;
    int32_t state;
};
t_stick_press convert_stick_to_dpad(t_stick_latch& latch, bool vertical, int32_t value);

// What the layer binds beyond the car controls and cameras; each may be null (then unbound).
struct t_in_game_key_hooks {
    t_key_handler_function show_menu;
    t_key_handler_function exit_session;
    t_key_handler_function toggle_pause;
    t_key_handler_function replay_camera_back;
    t_key_handler_function replay_camera_forward;
};
void set_in_game_key_hooks(const t_in_game_key_hooks& hooks);
const t_in_game_key_hooks& get_in_game_key_hooks();

// The situation the layer binds for.
enum t_in_game_binding_mode : int32_t {
    IN_GAME_BINDING_RACE,
    IN_GAME_BINDING_ATTRACT,           // no human player: any button ends the race
    IN_GAME_BINDING_REPLAY,            // a recorded race played back: menu and camera only
    IN_GAME_BINDING_FRONT_END_REPLAY,  // as a replay, with camera steps and pause
};
void set_in_game_binding_mode(int32_t mode);

// The registration function of the layer, run by push_event.
void bind_in_game_events();

// The front end's keys on one device: the arrows move the highlight, the keys of player 0's
// accelerate and brake actions act as the accept and back keys, 272 presses the highlighted
// button, 274 and 280 go back. The default binds device 1.
void bind_highlight_keys(int32_t device);
void bind_highlight_keys_default();
