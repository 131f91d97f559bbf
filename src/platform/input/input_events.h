// Input events: one ring of keyboard, mouse and controller events, drained once a frame into
// the key handlers bound to each key slot.
//
// Threads: the window thread queues keyboard and mouse events, the game thread queues
// controller events, drains the ring and makes and clears the bindings. One lock guards the
// ring and the binding lists; handlers are called outside it, so a handler may push or pop
// event layers (which clear and rebuild the bindings) while it runs.
#pragma once

#include <cstdint>
#include <iterator>

inline constexpr int32_t KEY_SLOT_COUNT = 303;
inline constexpr int32_t KEY_SLOT_MOUSE_LEFT = 256;
inline constexpr int32_t KEY_SLOT_MOUSE_RIGHT = 257;
inline constexpr int32_t KEY_SLOT_FIRST_ACTION = 271;  // slot = 271 + controller action number
inline constexpr int32_t INPUT_RING_CAPACITY = 256;

enum t_key_state : uint8_t {
    STATE_INVALID = 0,
    STATE_UP = 1,
    STATE_DOWN = 2,
    STATE_HELD_DOWN = 3,
    STATE_EITHER = 4,  // bindings only
};

enum t_modifier : uint8_t {
    MODIFIER_NONE = 0,
    MODIFIER_LEFT_SHIFT,
    MODIFIER_LEFT_CONTROL,
    MODIFIER_LEFT_ALT,
    MODIFIER_RIGHT_SHIFT,
    MODIFIER_RIGHT_CONTROL,
    MODIFIER_RIGHT_ALT,
    MODIFIER_MOUSE_LEFT_BUTTON,
    MODIFIER_MOUSE_RIGHT_BUTTON,
    NUM_MODIFIER_TYPES
};

// The names of the key states and the modifiers, indexed by their values (for logs and tools).
inline constexpr const char* KEY_STATE_NAMES[] = {"STATE_INVALID", "STATE_UP", "STATE_DOWN",
                                                  "STATE_HELD_DOWN", "STATE_EITHER"};
inline constexpr const char* MODIFIER_NAMES[] = {
    "MODIFIER_NONE",      "MODIFIER_LEFT_SHIFT",        "MODIFIER_LEFT_CONTROL",
    "MODIFIER_LEFT_ALT",  "MODIFIER_RIGHT_SHIFT",       "MODIFIER_RIGHT_CONTROL",
    "MODIFIER_RIGHT_ALT", "MODIFIER_MOUSE_LEFT_BUTTON", "MODIFIER_MOUSE_RIGHT_BUTTON",
    "NUM_MODIFIER_TYPES"};
static_assert(std::size(KEY_STATE_NAMES) == STATE_EITHER + 1);
static_assert(std::size(MODIFIER_NAMES) == NUM_MODIFIER_TYPES + 1);

enum t_input_source : int32_t {
    INPUT_SOURCE_KEYBOARD = 1,
    INPUT_SOURCE_MOUSE_BUTTON = 2,
    INPUT_SOURCE_MOUSE = 3,
    INPUT_SOURCE_CONTROLLER_ACTION = 4,
    INPUT_SOURCE_FIRST_AXIS = 5,
    INPUT_SOURCE_STEERING_AXIS = 6,
    INPUT_SOURCE_PEDAL_AXIS = 10,
    INPUT_SOURCE_LAST_AXIS = 11,
};

struct t_input_event {
    int32_t source;    // t_input_source
    uint8_t player;    // controller number for controller events; from the binding otherwise
    uint8_t tag;       // from the binding
    uint8_t modifier;  // from the binding
    uint8_t state;     // t_key_state
    uint16_t key_slot;
    int16_t value;  // 0 released, 255 pressed; axis data for axis events
};

using t_key_handler_function = void (*)(t_input_event& event);

// Bit (1 << m) while modifier m is held; game thread only. Only the mouse buttons are kept in
// it: every binding the game makes uses MODIFIER_NONE, which a held shift would silence, so
// text entry asks the keyboard (is_key_down) for the shift keys instead.
extern uint32_t modifier_mask;

// read_timer readings of the newest keyboard and mouse events the pump dispatched.
extern int32_t last_keyboard_input_time;
extern int32_t last_mouse_input_time;

// The characters of the keys, United Kingdom layout; letters are upper case. A key that names
// no character yields its own key code.
uint8_t get_key_character(int32_t key_code);
uint8_t get_shifted_key_character(int32_t key_code);
int32_t find_key_for_character(uint8_t character);

// Marks the input ready, empties the ring and every binding list and starts the event stack.
int32_t init_input_events();
void clear_key_handlers();
void clear_input_events();

// A full ring drops the new event, as does a key code or slot outside its range. A key-down of
// a key whose newest binding has not seen it come up is a repeat and is dropped too.
void queue_key_event(int32_t key_code, int32_t state);
void queue_mouse_button_event(int32_t key_slot, int32_t state);
void queue_action_event(int32_t player, int32_t action_number, int32_t state);
int32_t pop_input_event(t_input_event& event);

// A binding of the same slot, modifier, wanted state and player is replaced; otherwise the new
// one goes in front. Ignored before init_input_events and for slots outside 0 to 302.
void register_key_handler(int32_t player, int32_t tag, int32_t key_slot, int32_t state,
                          t_key_handler_function handler);
void register_key_handler_with_modifiers(int32_t player, int32_t tag, int32_t key_slot, int32_t modifier,
                                         int32_t state, t_key_handler_function handler);
t_key_handler_function find_key_handler(int32_t player, int32_t key_slot, int32_t modifier, int32_t state);

// A keyboard key that nothing binds is answered by the first player's binding of the stand-in
// slot (a controller button), so that screens binding only the pad's buttons take the keyboard
// too. A stand-in outside 0 to 302 removes the key's stand-in.
void set_key_stand_in(int32_t key_slot, int32_t stand_in_slot);

// The per-frame poll that process_input_events runs before it drains the ring. Without one set,
// it polls the keyboard (poll_keyboard); the controllers set theirs, which polls the keyboard
// first.
using t_input_poll_function = void (*)();
void set_input_poll_function(t_input_poll_function function);

// Once a frame on the game thread: quits when the window was asked to close, polls, then hands
// every queued event to its handler. 0 before init_input_events, else 1.
int32_t process_input_events();
// Controller actions (source 4) and axis events (5 to 11); other sources are ignored. Returns 0.
int32_t dispatch_action_event(t_input_event& event);
