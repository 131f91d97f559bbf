// Input events: one ring of keyboard, mouse and controller events, drained once a frame into
// the key handlers bound to each key slot.
#pragma once

#include <cstdint>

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

extern uint32_t modifier_mask;  // bit (1 << m) while modifier m is held

void init_key_character_tables();
uint8_t get_key_character(int32_t key_code);
uint8_t get_shifted_key_character(int32_t key_code);
int32_t find_key_for_character(uint8_t character);

int32_t init_input_events();
void clear_key_handlers();
void clear_input_events();

void queue_key_event(int32_t key_code, int32_t state);
void queue_mouse_button_event(int32_t key_slot, int32_t state);
void queue_action_event(int32_t player, int32_t action_number, int32_t state);
int32_t pop_input_event(t_input_event& event);

void register_key_handler(int32_t player, int32_t tag, int32_t key_slot, int32_t state,
                          t_key_handler_function handler);
void register_key_handler_with_modifiers(int32_t player, int32_t tag, int32_t key_slot, int32_t modifier,
                                         int32_t state, t_key_handler_function handler);
t_key_handler_function find_key_handler(int32_t player, int32_t key_slot, int32_t modifier, int32_t state);

int32_t process_input_events();
int32_t dispatch_action_event(t_input_event& event);
