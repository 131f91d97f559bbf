// The game's one window and its message loop, on the process's main thread.
#pragma once

#include <cstdint>
#include <string>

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

// Video, events, timers and controllers, started on the process's main thread, which becomes
// the window thread. Controller events arrive even while another program has the focus.
enum t_host_video_status : int32_t {
    HOST_VIDEO_READY = 0,
    HOST_VIDEO_NO_DISPLAY,  // no display could be opened
    HOST_VIDEO_NO_OPENGL,   // the display cannot give an OpenGL 3.3 core context
};
t_host_video_status host_start_video(std::string& reason);
void host_stop_video();

// The video system's last error text, for messages.
const char* host_last_video_error();

// The game's window, shown at once with the program's own icon. The graphics device sets its
// real size later.
bool host_create_main_window(const char* title, int32_t width, int32_t height);
void host_destroy_main_window();

struct t_host_rectangle {
    int32_t x;  // screen pixels of the client area's top-left corner
    int32_t y;
    int32_t width;
    int32_t height;
};
bool host_get_client_rectangle(t_host_rectangle& rectangle);

void host_hide_cursor();

// Called on the window thread for every message; returns the message's result.
using t_host_window_procedure = int32_t (*)(const t_host_message& message);

struct t_host_loop_result {
    bool failed;        // waiting for events failed: `reason` says why
    int32_t exit_code;  // as posted by host_post_quit
    std::string reason;
};

// Waits for events and hands each one, as messages, to the procedure until host_post_quit.
t_host_loop_result host_run_message_loop(t_host_window_procedure procedure);

// Ends the message loop after the current message; called on the window thread.
void host_post_quit(int32_t exit_code);

// From another thread: hands a HOST_MESSAGE_USER to the window thread's procedure and waits
// for its result. This blocking hand-over is the only synchronisation between the threads.
int32_t host_send_user_message(int32_t user_id, intptr_t argument);

enum t_host_box_icon : int32_t {
    HOST_BOX_INFORMATION = 0,
    HOST_BOX_WARNING,
    HOST_BOX_ERROR,
};

// A message box that waits for OK. Without a display the text goes to standard error.
void host_show_message_box(const char* caption, const char* text, t_host_box_icon icon);

// A yes/no question; true for yes. Without a display the text goes to standard error and the
// answer is no.
bool host_ask_yes_no(const char* caption, const char* text, t_host_box_icon icon);

// The single-instance lock, a lock file under $XDG_RUNTIME_DIR (or the temporary folder) held
// until the process ends. False when another running program holds it.
bool host_acquire_instance_lock(const char* name);

// Starts a program that outlives this one, in the given folder; false when it cannot start. A
// relative program path is taken from the current folder.
bool host_start_detached_program(const std::string& program, const std::string& folder);

// Ends the process at once with the exit code, after standard output and error are flushed;
// for a program that cannot return to its message loop.
[[noreturn]] void host_end_process(int32_t exit_code);
