#include "platform/input/keyboard.h"

#include <algorithm>
#include <mutex>

#include "platform/input/input_events.h"
#include "platform/shell.h"

std::atomic<float> input_idle_time{0.0f};

namespace {

// Key changes kept between two polls; further ones are lost, as from a full device buffer.
constexpr int32_t KEYBOARD_BUFFER_SIZE = 256;

// A key change as the window thread saw it, waiting for the game thread's poll.
struct t_key_record {
    uint8_t key_code;
    bool down;
};

struct t_keyboard_state {
    // Guards the tables and the records between the window thread and the poll.
    std::mutex lock;
    uint8_t key_down[KEY_CODE_COUNT];   // 1 while down, as far as the poll has read the records
    uint8_t live_down[KEY_CODE_COUNT];  // 1 while down, as the window thread last heard
    t_key_record records[KEYBOARD_BUFFER_SIZE];
    int32_t record_count;
    bool started;
};

struct t_mouse_state {
    std::atomic<int32_t> x;  // display pixels
    std::atomic<int32_t> y;
    std::atomic<int32_t> enabled;
    std::atomic<int32_t> display_width;  // 0 until the display is known
    std::atomic<int32_t> display_height;
    std::atomic<bool> started;
};

t_keyboard_state keyboard;
t_mouse_state mouse;

struct t_key_name {
    const char* name;
    int32_t key_code;
};

constexpr t_key_name KEY_NAMES[] = {
    {"ESCAPE", 1},
    {"1", 2},
    {"2", 3},
    {"3", 4},
    {"4", 5},
    {"5", 6},
    {"6", 7},
    {"7", 8},
    {"8", 9},
    {"9", 10},
    {"0", 11},
    {"-", 12},
    {"=", 13},
    {"BACK", 14},
    {"TAB", 15},
    {"Q", 16},
    {"W", 17},
    {"E", 18},
    {"R", 19},
    {"T", 20},
    {"Y", 21},
    {"U", 22},
    {"I", 23},
    {"O", 24},
    {"P", 25},
    {"[", 26},
    {"]", 27},
    {"RETURN", 28},
    {"LCONTROL", 29},
    {"A", 30},
    {"S", 31},
    {"D", 32},
    {"F", 33},
    {"G", 34},
    {"H", 35},
    {"J", 36},
    {"K", 37},
    {"L", 38},
    {";", 39},
    {"'", 40},
    {"GRAVE", 41},
    {"LSHIFT", 42},
    {"BACKSLASH", 43},
    {"Z", 44},
    {"X", 45},
    {"C", 46},
    {"V", 47},
    {"B", 48},
    {"N", 49},
    {"M", 50},
    {",", 51},
    {".", 52},
    {"/", 53},
    {"RSHIFT", 54},
    {"MULTIPLY", 55},
    {"LALT", 56},
    {"SPACE", 57},
    {"CAPITAL", 58},
    {"F1", 59},
    {"F2", 60},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", 68},
    {"NUMLOCK", 69},
    {"SCROLL", 70},
    {"KP_HOME", 71},
    {"KP_UPARROW", 72},
    {"KP_PGUP", 73},
    {"KP_MINUS", 74},
    {"KP_LEFTARROW", 75},
    {"KP_5", 76},
    {"KP_RIGHTARROW", 77},
    {"KP_ADD", 78},
    {"KP_END", 79},
    {"KP_DOWNARROW", 80},
    {"KP_PGDN", 81},
    {"KP_INS", 82},
    {"KP_DEL", 83},
    {"F11", 87},
    {"F12", 88},
    {"F13", 100},
    {"F14", 101},
    {"F15", 102},
    {"KANA", 112},
    {"CONVERT", 121},
    {"NOCONVERT", 123},
    {"YEN", 125},
    {"NUMPADEQUALS", 141},
    {"CIRCUMFLEX", 144},
    {"AT", 145},
    {"COLON", 146},
    {"UNDERLINE", 147},
    {"KANJI", 148},
    {"STOP", 149},
    {"AX", 150},
    {"UNLABELED", 151},
    {"NUMPADENTER", 156},
    {"RCONTROL", 157},
    {"NUMPADCOMMA", 179},
    {"DIVIDE", 181},
    {"SYSRQ", 183},
    {"RALT", 184},
    {"HOME", 199},
    {"UP", 200},
    {"PGUP", 201},
    {"LEFT", 203},
    {"RIGHT", 205},
    {"END", 207},
    {"DOWN", 208},
    {"PGDN", 209},
    {"INSERT", 210},
    {"DELETE", 211},
    {"LWIN", 219},
    {"RWIN", 220},
    {"APPS", 221},
};
static_assert(std::size(KEY_NAMES) == KEY_NAME_COUNT);

constexpr t_host_message_kind KEY_MESSAGES[] = {
    HOST_MESSAGE_KEY_DOWN,
    HOST_MESSAGE_KEY_UP,
    HOST_MESSAGE_SYSTEM_KEY_DOWN,
    HOST_MESSAGE_SYSTEM_KEY_UP,
};

constexpr t_host_message_kind MOUSE_MESSAGES[] = {
    HOST_MESSAGE_MOUSE_MOVE,        HOST_MESSAGE_LEFT_BUTTON_DOWN, HOST_MESSAGE_LEFT_BUTTON_UP,
    HOST_MESSAGE_RIGHT_BUTTON_DOWN, HOST_MESSAGE_RIGHT_BUTTON_UP,
};

char to_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool names_equal(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return to_upper(x) == to_upper(y); });
}

// Under the keyboard lock. A change that repeats what the key already did is no change.
void record_key_locked(int32_t key_code, bool down)
{
    if ((keyboard.live_down[key_code] != 0) == down) {
        return;
    }
    keyboard.live_down[key_code] = down ? 1 : 0;
    if (keyboard.record_count < KEYBOARD_BUFFER_SIZE) {
        keyboard.records[keyboard.record_count++] = {static_cast<uint8_t>(key_code), down};
    }
}

void clear_keyboard_locked()
{
    std::fill(std::begin(keyboard.key_down), std::end(keyboard.key_down), uint8_t{0});
    std::fill(std::begin(keyboard.live_down), std::end(keyboard.live_down), uint8_t{0});
    keyboard.record_count = 0;
}

void move_mouse_to(int32_t x, int32_t y)
{
    if (mouse.enabled == 0) {
        return;
    }
    const int32_t width = mouse.display_width;
    const int32_t height = mouse.display_height;
    if (width > 0 && height > 0) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
    }
    mouse.x = x;
    mouse.y = y;
}

}  // namespace

void init_keyboard()
{
    {
        std::lock_guard guard(keyboard.lock);
        clear_keyboard_locked();
        keyboard.started = true;
    }
    for (t_host_message_kind kind : KEY_MESSAGES) {
        register_window_message_handler(kind, handle_key_message);
    }
    register_activate_callback(handle_keyboard_activation);
}

void release_keyboard_device()
{
    std::lock_guard guard(keyboard.lock);
    keyboard.started = false;
    clear_keyboard_locked();
}

// The keys still down since the last poll are held; then the changes since then are read, so
// a key pressed since the last frame gives its STATE_DOWN this frame and STATE_HELD_DOWN from
// the next one on.
void poll_keyboard()
{
    std::lock_guard guard(keyboard.lock);
    for (int32_t key = 0; key < KEY_CODE_COUNT; ++key) {
        if (keyboard.key_down[key] != 0 && keyboard.live_down[key] != 0) {
            queue_key_event(key, STATE_HELD_DOWN);
        }
    }
    for (int32_t i = 0; i < keyboard.record_count; ++i) {
        const t_key_record& record = keyboard.records[i];
        queue_key_event(record.key_code, record.down ? STATE_DOWN : STATE_UP);
        keyboard.key_down[record.key_code] = record.down ? 1 : 0;
        input_idle_time = 0.0f;
    }
    keyboard.record_count = 0;
}

int32_t is_key_down(int32_t key_code)
{
    if (key_code < 0 || key_code >= KEY_CODE_COUNT) {
        return 0;
    }
    std::lock_guard guard(keyboard.lock);
    return keyboard.live_down[key_code];
}

int32_t handle_key_message(const t_host_message& message)
{
    const int32_t key = message.key_code;
    std::lock_guard guard(keyboard.lock);
    if (!keyboard.started || key <= 0 || key >= KEY_CODE_COUNT) {
        return 0;
    }
    switch (message.kind) {
    case HOST_MESSAGE_KEY_DOWN:
    case HOST_MESSAGE_SYSTEM_KEY_DOWN:
        record_key_locked(key, true);
        break;
    case HOST_MESSAGE_KEY_UP:
    case HOST_MESSAGE_SYSTEM_KEY_UP:
        record_key_locked(key, false);
        break;
    default:
        break;
    }
    return 0;
}

void handle_keyboard_activation(int32_t active)
{
    if (active != 0) {
        return;
    }
    std::lock_guard guard(keyboard.lock);
    for (int32_t key = 0; key < KEY_CODE_COUNT; ++key) {
        record_key_locked(key, false);
    }
}

void init_mouse()
{
    mouse.x = 0;
    mouse.y = 0;
    mouse.enabled = 0;
    mouse.started = true;
    for (t_host_message_kind kind : MOUSE_MESSAGES) {
        register_window_message_handler(kind, handle_mouse_message);
    }
}

void release_mouse_device()
{
    mouse.started = false;
}

void enable_mouse()
{
    mouse.enabled = 1;
}

void disable_mouse()
{
    mouse.enabled = 0;
}

int32_t is_mouse_enabled()
{
    return mouse.enabled;
}

int32_t get_mouse_x()
{
    return mouse.x;
}

int32_t get_mouse_y()
{
    return mouse.y;
}

void set_mouse_x(int32_t x)
{
    mouse.x = x;
}

void set_mouse_y(int32_t y)
{
    mouse.y = y;
}

void set_mouse_display_size(int32_t width, int32_t height)
{
    mouse.display_width = width;
    mouse.display_height = height;
}

int32_t handle_mouse_message(const t_host_message& message)
{
    if (!mouse.started) {
        return 0;
    }
    switch (message.kind) {
    case HOST_MESSAGE_MOUSE_MOVE:
        move_mouse_to(message.x, message.y);
        break;
    case HOST_MESSAGE_LEFT_BUTTON_DOWN:
        queue_mouse_button_event(KEY_SLOT_MOUSE_LEFT, STATE_DOWN);
        break;
    case HOST_MESSAGE_LEFT_BUTTON_UP:
        queue_mouse_button_event(KEY_SLOT_MOUSE_LEFT, STATE_UP);
        break;
    case HOST_MESSAGE_RIGHT_BUTTON_DOWN:
        queue_mouse_button_event(KEY_SLOT_MOUSE_RIGHT, STATE_DOWN);
        break;
    case HOST_MESSAGE_RIGHT_BUTTON_UP:
        queue_mouse_button_event(KEY_SLOT_MOUSE_RIGHT, STATE_UP);
        break;
    default:
        break;
    }
    return 0;
}

const char* get_console_key_name(int32_t key_code)
{
    for (const t_key_name& entry : KEY_NAMES) {
        if (entry.key_code == key_code) {
            return entry.name;
        }
    }
    return nullptr;
}

int32_t find_key_by_name(std::string_view name)
{
    for (const t_key_name& entry : KEY_NAMES) {
        if (names_equal(entry.name, name)) {
            return entry.key_code;
        }
    }
    return -1;
}
