#include "platform/input/input_events.h"

#include <array>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/input/event_stack.h"
#include "platform/input/keyboard.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "platform/timers.h"

uint32_t modifier_mask = 0;
int32_t last_keyboard_input_time = 0;
int32_t last_mouse_input_time = 0;

namespace {

constexpr int32_t KEYBOARD_KEY_COUNT = 256;
constexpr int16_t VALUE_RELEASED = 0;
constexpr int16_t VALUE_PRESSED = 255;

// One binding of a key slot.
struct t_key_handler {
    uint8_t last_state;  // the state of the newest event that reached it; STATE_UP when made
    uint8_t modifier;
    uint8_t wanted_state;  // STATE_UP to STATE_EITHER
    uint8_t player;
    uint8_t tag;
    t_key_handler_function handler;
    t_key_handler* next;
};

struct t_input_ring {
    t_input_event events[INPUT_RING_CAPACITY];
    int32_t write_index;
    int32_t read_index;
    int32_t count;
};

constexpr std::array<int32_t, KEY_SLOT_COUNT> make_no_stand_ins()
{
    std::array<int32_t, KEY_SLOT_COUNT> none{};
    none.fill(-1);
    return none;
}

struct t_input_state {
    std::mutex lock;  // guards the ring and the binding lists
    t_input_ring ring;
    t_key_handler* bindings[KEY_SLOT_COUNT];
    bool ready;
    t_input_poll_function poll;
    // Per keyboard slot, the controller slot whose first-player binding answers the key where
    // nothing binds the key itself (-1 for none).
    std::array<int32_t, KEY_SLOT_COUNT> stand_in_for;
};

t_input_state input = {{}, {}, {}, false, nullptr, make_no_stand_ins()};

// The handler a dispatch chose, copied out so that it runs outside the lock.
struct t_chosen_handler {
    t_key_handler_function handler;
    uint8_t modifier;
    uint8_t player;
    uint8_t tag;
};

// Runs of consecutive keys and the characters they give.
struct t_character_run {
    uint8_t first_key;
    std::string_view characters;
};

constexpr t_character_run UNSHIFTED_RUNS[] = {
    {0x01, "\x1B"},
    {0x02, "1234567890-=\b\t"},
    {0x10, "QWERTYUIOP[]\r"},
    {0x1E, "ASDFGHJKL;'`"},
    {0x2B, "\\ZXCVBNM,./"},
    {0x37, "*"},
    {0x39, " "},
    {0x47, "789-456+1230."},
    {0x8D, "="},
    {0x90, "~"},
    {0x92, ":_"},
    {0x95, "."},
    {0xB5, "/"},
};

constexpr t_character_run SHIFTED_RUNS[] = {
    {0x02, "!\"\xA3$%^&*()_+"},
    {0x1A, "{}"},
    {0x27, ":"},
    {0x33, "<>?"},
};

using t_character_table = std::array<uint8_t, KEYBOARD_KEY_COUNT>;

constexpr void apply_character_runs(t_character_table& table, std::span<const t_character_run> runs)
{
    for (const t_character_run& run : runs) {
        for (std::size_t i = 0; i < run.characters.size(); ++i) {
            table[run.first_key + i] = static_cast<uint8_t>(run.characters[i]);
        }
    }
}

constexpr t_character_table make_character_table(bool shifted)
{
    t_character_table table{};
    for (int32_t key = 0; key < KEYBOARD_KEY_COUNT; ++key) {
        table[static_cast<std::size_t>(key)] = static_cast<uint8_t>(key);
    }
    apply_character_runs(table, UNSHIFTED_RUNS);
    if (shifted) {
        apply_character_runs(table, SHIFTED_RUNS);
    }
    return table;
}

constexpr t_character_table UNSHIFTED_CHARACTERS = make_character_table(false);
constexpr t_character_table SHIFTED_CHARACTERS = make_character_table(true);

static_assert(UNSHIFTED_CHARACTERS[0x10] == 'Q' && UNSHIFTED_CHARACTERS[0x1C] == '\r');
static_assert(UNSHIFTED_CHARACTERS[0x35] == '/' && UNSHIFTED_CHARACTERS[0x53] == '.');
static_assert(SHIFTED_CHARACTERS[0x04] == 163 && SHIFTED_CHARACTERS[0x35] == '?');

bool valid_slot(int32_t key_slot)
{
    return key_slot >= 0 && key_slot < KEY_SLOT_COUNT;
}

// Appends under the lock; a full ring drops the event.
void push_event_locked(const t_input_event& event)
{
    t_input_ring& ring = input.ring;
    if (ring.count >= INPUT_RING_CAPACITY) {
        return;
    }
    ring.events[ring.write_index] = event;
    ring.write_index = (ring.write_index + 1) % INPUT_RING_CAPACITY;
    ++ring.count;
}

uint32_t modifier_bit(int32_t modifier)
{
    return 1u << static_cast<uint32_t>(modifier);
}

// A MODIFIER_NONE binding fires only while no modifier is held; any other only while its own is.
bool modifier_passes(const t_key_handler& binding)
{
    if ((modifier_mask & modifier_bit(binding.modifier)) != 0) {
        return true;
    }
    return binding.modifier == MODIFIER_NONE && modifier_mask == 0;
}

bool state_matches(const t_key_handler& binding, uint8_t state)
{
    return binding.wanted_state == state || binding.wanted_state == STATE_EITHER;
}

int16_t value_for_state(uint8_t state)
{
    return state == STATE_UP ? VALUE_RELEASED : VALUE_PRESSED;
}

void call_chosen(const t_chosen_handler& chosen, t_input_event& event, bool overwrite_player)
{
    if (chosen.handler == nullptr) {
        return;
    }
    event.modifier = chosen.modifier;
    event.tag = chosen.tag;
    if (overwrite_player) {
        event.player = chosen.player;
    }
    event.value = value_for_state(event.state);
    chosen.handler(event);
}

void dispatch_key_event(t_input_event& event)
{
    t_chosen_handler chosen{};
    {
        std::lock_guard guard(input.lock);
        for (t_key_handler* binding = input.bindings[event.key_slot]; binding != nullptr;
             binding = binding->next) {
            binding->last_state = event.state;
            if (binding->handler != nullptr && state_matches(*binding, event.state) &&
                modifier_passes(*binding)) {
                chosen = {binding->handler, binding->modifier, binding->player, binding->tag};
                break;
            }
        }
        const int32_t stand_in = input.stand_in_for[static_cast<std::size_t>(event.key_slot)];
        if (chosen.handler == nullptr && valid_slot(stand_in)) {
            for (const t_key_handler* binding = input.bindings[stand_in]; binding != nullptr;
                 binding = binding->next) {
                if (binding->handler != nullptr && binding->player == 0 &&
                    state_matches(*binding, event.state) && modifier_passes(*binding)) {
                    chosen = {binding->handler, binding->modifier, binding->player, binding->tag};
                    break;
                }
            }
        }
    }
    call_chosen(chosen, event, true);
}

// A press sets the button's own modifier bit; a release clears it, so a release that was never
// pressed (the press went to another window) cannot leave the bit set and silence plain keys.
void dispatch_mouse_event(t_input_event& event)
{
    const int32_t button_modifier =
        event.key_slot == KEY_SLOT_MOUSE_LEFT ? MODIFIER_MOUSE_LEFT_BUTTON : MODIFIER_MOUSE_RIGHT_BUTTON;
    const bool release = event.state == STATE_UP;
    t_key_handler_function handler = nullptr;
    {
        std::lock_guard guard(input.lock);
        t_key_handler* const head = input.bindings[event.key_slot];
        for (t_key_handler* binding = head; binding != nullptr && handler == nullptr;
             binding = binding->next) {
            if (!modifier_passes(*binding) && !release) {
                continue;
            }
            if (release) {
                modifier_mask &= ~modifier_bit(button_modifier);
            } else {
                modifier_mask |= modifier_bit(button_modifier);
            }
            for (t_key_handler* candidate = head; candidate != nullptr; candidate = candidate->next) {
                if (candidate->modifier == binding->modifier && state_matches(*candidate, event.state) &&
                    candidate->handler != nullptr) {
                    handler = candidate->handler;
                    break;
                }
            }
        }
    }
    if (handler != nullptr) {
        handler(event);
    }
}

void dispatch_controller_action(t_input_event& event)
{
    t_chosen_handler chosen{};
    {
        std::lock_guard guard(input.lock);
        for (t_key_handler* binding = input.bindings[event.key_slot]; binding != nullptr;
             binding = binding->next) {
            if (binding->player != event.player) {
                continue;
            }
            binding->last_state = event.state;
            if (binding->handler != nullptr && state_matches(*binding, event.state) &&
                modifier_passes(*binding)) {
                chosen = {binding->handler, binding->modifier, binding->player, binding->tag};
                break;
            }
        }
    }
    call_chosen(chosen, event, false);
}

// Axis events keep their reading, modifier and state; only the tag comes from the binding.
void dispatch_axis_event(t_input_event& event)
{
    t_key_handler_function handler = nullptr;
    {
        std::lock_guard guard(input.lock);
        for (t_key_handler* binding = input.bindings[event.key_slot]; binding != nullptr;
             binding = binding->next) {
            if (binding->handler != nullptr && binding->wanted_state == event.state &&
                binding->player == event.player) {
                handler = binding->handler;
                event.tag = binding->tag;
                break;
            }
        }
    }
    if (handler != nullptr) {
        handler(event);
    }
}

void free_all_bindings_locked()
{
    for (t_key_handler*& head : input.bindings) {
        while (head != nullptr) {
            t_key_handler* next = head->next;
            free_memory(head);
            head = next;
        }
    }
}

}  // namespace

uint8_t get_key_character(int32_t key_code)
{
    return UNSHIFTED_CHARACTERS[static_cast<uint8_t>(key_code)];
}

uint8_t get_shifted_key_character(int32_t key_code)
{
    return SHIFTED_CHARACTERS[static_cast<uint8_t>(key_code)];
}

int32_t find_key_for_character(uint8_t character)
{
    for (int32_t key = 0; key < KEYBOARD_KEY_COUNT; ++key) {
        if (UNSHIFTED_CHARACTERS[static_cast<std::size_t>(key)] == character) {
            return key;
        }
    }
    return 0;
}

int32_t init_input_events()
{
    {
        std::lock_guard guard(input.lock);
        input.ring = {};
        free_all_bindings_locked();
        input.ready = true;
    }
    modifier_mask = 0;
    last_keyboard_input_time = 0;
    last_mouse_input_time = 0;
    init_event_stack();
    return 1;
}

void clear_key_handlers()
{
    std::lock_guard guard(input.lock);
    free_all_bindings_locked();
}

void clear_input_events()
{
    std::lock_guard guard(input.lock);
    input.ring.count = 0;
    input.ring.write_index = 0;
    input.ring.read_index = 0;
}

void queue_key_event(int32_t key_code, int32_t state)
{
    if (key_code < 0 || key_code >= KEYBOARD_KEY_COUNT) {
        return;
    }
    std::lock_guard guard(input.lock);
    const t_key_handler* head = input.bindings[key_code];
    if (head != nullptr && head->last_state != STATE_UP && state == STATE_DOWN) {
        return;
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_KEYBOARD;
    event.key_slot = static_cast<uint16_t>(key_code);
    event.state = static_cast<uint8_t>(state);
    push_event_locked(event);
}

void queue_mouse_button_event(int32_t key_slot, int32_t state)
{
    if (key_slot != KEY_SLOT_MOUSE_LEFT && key_slot != KEY_SLOT_MOUSE_RIGHT) {
        return;
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_MOUSE_BUTTON;
    event.key_slot = static_cast<uint16_t>(key_slot);
    event.state = static_cast<uint8_t>(state);
    std::lock_guard guard(input.lock);
    push_event_locked(event);
}

void queue_action_event(int32_t player, int32_t action_number, int32_t state)
{
    const int32_t key_slot = KEY_SLOT_FIRST_ACTION + action_number;
    if (!valid_slot(key_slot)) {
        return;
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_CONTROLLER_ACTION;
    event.player = static_cast<uint8_t>(player);
    event.key_slot = static_cast<uint16_t>(key_slot);
    event.state = static_cast<uint8_t>(state);
    std::lock_guard guard(input.lock);
    push_event_locked(event);
}

int32_t pop_input_event(t_input_event& event)
{
    std::lock_guard guard(input.lock);
    t_input_ring& ring = input.ring;
    if (ring.count == 0) {
        return 0;
    }
    event = ring.events[ring.read_index];
    ring.read_index = (ring.read_index + 1) % INPUT_RING_CAPACITY;
    --ring.count;
    return 1;
}

void register_key_handler(int32_t player, int32_t tag, int32_t key_slot, int32_t state,
                          t_key_handler_function handler)
{
    register_key_handler_with_modifiers(player, tag, key_slot, MODIFIER_NONE, state, handler);
}

void register_key_handler_with_modifiers(int32_t player, int32_t tag, int32_t key_slot, int32_t modifier,
                                         int32_t state, t_key_handler_function handler)
{
    if (!valid_slot(key_slot) || modifier < MODIFIER_NONE || modifier >= NUM_MODIFIER_TYPES) {
        return;
    }
    std::lock_guard guard(input.lock);
    if (!input.ready) {
        return;
    }
    t_key_handler*& head = input.bindings[key_slot];
    for (t_key_handler* binding = head; binding != nullptr; binding = binding->next) {
        if (binding->modifier == modifier && binding->wanted_state == state && binding->player == player) {
            binding->last_state = STATE_UP;
            binding->tag = static_cast<uint8_t>(tag);
            binding->handler = handler;
            return;
        }
    }
    auto* binding = static_cast<t_key_handler*>(allocate_memory(sizeof(t_key_handler)));
    *binding = {STATE_UP,
                static_cast<uint8_t>(modifier),
                static_cast<uint8_t>(state),
                static_cast<uint8_t>(player),
                static_cast<uint8_t>(tag),
                handler,
                head};
    head = binding;
}

void set_key_stand_in(int32_t key_slot, int32_t stand_in_slot)
{
    if (valid_slot(key_slot)) {
        std::lock_guard guard(input.lock);
        input.stand_in_for[static_cast<std::size_t>(key_slot)] =
            valid_slot(stand_in_slot) ? stand_in_slot : -1;
    }
}

t_key_handler_function find_key_handler(int32_t player, int32_t key_slot, int32_t modifier, int32_t state)
{
    if (!valid_slot(key_slot)) {
        return nullptr;
    }
    std::lock_guard guard(input.lock);
    for (const t_key_handler* binding = input.bindings[key_slot]; binding != nullptr;
         binding = binding->next) {
        if (binding->modifier == modifier && binding->wanted_state == state && binding->player == player) {
            return binding->handler;
        }
    }
    return nullptr;
}

void set_input_poll_function(t_input_poll_function function)
{
    input.poll = function;
}

int32_t process_input_events()
{
    if (close_requested != 0) {
        exit_game_thread();
    }
    if (!input.ready) {
        return 0;
    }
    if (input.poll != nullptr) {
        input.poll();
    } else {
        poll_keyboard();
    }
    t_input_event event{};
    while (pop_input_event(event) != 0) {
        switch (event.source) {
        case INPUT_SOURCE_KEYBOARD:
            last_keyboard_input_time = read_timer();
            dispatch_key_event(event);
            break;
        case INPUT_SOURCE_MOUSE_BUTTON:
        case INPUT_SOURCE_MOUSE:
            if (is_mouse_enabled() != 0) {
                last_mouse_input_time = read_timer();
                dispatch_mouse_event(event);
            }
            break;
        case INPUT_SOURCE_CONTROLLER_ACTION:
            dispatch_action_event(event);
            break;
        default:
            break;
        }
    }
    return 1;
}

int32_t dispatch_action_event(t_input_event& event)
{
    if (!valid_slot(event.key_slot)) {
        return 0;
    }
    if (event.source == INPUT_SOURCE_CONTROLLER_ACTION) {
        dispatch_controller_action(event);
    } else if (event.source >= INPUT_SOURCE_FIRST_AXIS && event.source <= INPUT_SOURCE_LAST_AXIS) {
        dispatch_axis_event(event);
    }
    return 0;
}
