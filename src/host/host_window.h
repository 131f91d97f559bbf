// The game's one window and its message loop, on the process's main thread.
#pragma once

#include <cstdint>

// What the window thread hears. The game's window-message handlers are keyed by these kinds.
enum t_host_message_kind : int32_t {
    HOST_MESSAGE_NONE = 0,
    HOST_MESSAGE_USER,             // a call from the game thread: user_id, user_argument
    HOST_MESSAGE_SET_CURSOR,       // the pointer entered the window
    HOST_MESSAGE_PAINT,            // the window must be redrawn
    HOST_MESSAGE_MOVE,             // the window moved: x, y of the client area's corner
    HOST_MESSAGE_SYSTEM_COMMAND,   // system_command
    HOST_MESSAGE_CLOSE,            // the user asked to close the window
    HOST_MESSAGE_ACTIVATE,         // active: the window gained (1) or lost (0) the keyboard focus
    HOST_MESSAGE_ACTIVATE_APP,     // active: the program became the foreground program or not
    HOST_MESSAGE_KEY_DOWN,         // key_code, repeat
    HOST_MESSAGE_KEY_UP,           // key_code
    HOST_MESSAGE_SYSTEM_KEY_DOWN,  // key_code with Alt held
    HOST_MESSAGE_SYSTEM_KEY_UP,
    HOST_MESSAGE_MOUSE_MOVE,  // x, y in window pixels
    HOST_MESSAGE_LEFT_BUTTON_DOWN,
    HOST_MESSAGE_LEFT_BUTTON_UP,
    HOST_MESSAGE_RIGHT_BUTTON_DOWN,
    HOST_MESSAGE_RIGHT_BUTTON_UP,
    HOST_MESSAGE_TIMER,  // timer_id
    HOST_MESSAGE_KIND_COUNT
};

// System commands the game may swallow.
enum t_host_system_command : int32_t {
    HOST_SYSTEM_COMMAND_OTHER = 0,
    HOST_SYSTEM_COMMAND_SCREEN_SAVER,
    HOST_SYSTEM_COMMAND_MONITOR_POWER,
};

struct t_host_message {
    t_host_message_kind kind;
    int32_t key_code;  // key messages: the game's key code (see host_keys.h)
    int32_t repeat;    // key down: 1 when the key was already down
    int32_t x;         // mouse and move messages, pixels
    int32_t y;
    int32_t active;    // activation messages: 1 or 0
    int32_t timer_id;  // timer messages
    t_host_system_command system_command;
    int32_t user_id;         // user messages
    intptr_t user_argument;  // user messages: one pointer-sized argument
};

// A periodic HOST_MESSAGE_TIMER with this id for the window thread; false when timers cannot run.
bool host_start_window_timer(int32_t timer_id, uint32_t period_milliseconds);
void host_stop_window_timer(int32_t timer_id);
