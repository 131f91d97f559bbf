// The program's entry, its window thread and game thread, and the tables through which the
// other modules hook into the window thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/host_window.h"

inline constexpr int32_t SHELL_TABLE_CAPACITY = 256;  // handlers, callbacks and shutdown entries
inline constexpr std::size_t PENDING_ERROR_TEXT_SIZE = 2048;
inline constexpr int32_t GAME_ARGUMENT_CAPACITY = 32;
inline constexpr int32_t GAME_ARGUMENT_LENGTH = 64;  // bytes, with the terminating zero

using t_window_message_function = int32_t (*)(const t_host_message& message);
using t_user_message_function = int32_t (*)(intptr_t argument);
using t_activate_function = void (*)(int32_t active);
using t_shutdown_function = void (*)();
using t_main_thread_function = int32_t (*)(intptr_t argument);

struct t_message_handler {
    int32_t message_id;  // a t_host_message_kind
    t_window_message_function handler;
};

struct t_user_message_handler {
    int32_t user_message_id;
    t_user_message_function handler;
};

struct t_shutdown_entry {
    int32_t ran;
    t_shutdown_function function;
};

// Written by the window thread, read by the game thread.
extern std::atomic<int32_t> application_active;   // 1 while the game window is active
extern std::atomic<int32_t> application_closing;  // 1 once the shutdown list runs
extern std::atomic<int32_t> close_requested;      // 1 once the user asked to close the window
extern int32_t error_pending;
extern char pending_error_text[PENDING_ERROR_TEXT_SIZE];

// The game main that the game thread runs with the argument list; it ends the program through
// exit_game_thread and does not return.
using t_game_main_function = void (*)(int32_t argument_count, char** arguments);

// The program entry, called by main with the command line after the program's name; returns
// the exit code: 0 after an orderly quit, 1 when a fatal error ended the program or it could
// not start.
int win_main(const char* command_line, t_game_main_function game_main);

// The game thread's function: builds the argument list and calls the game main.
void game_thread_main();

// The game main's argument list: slot 0 is "APPLICATION", then one slot per word of the command
// line. Words are cut to 63 characters; words beyond the 32nd slot are dropped.
struct t_game_arguments {
    char slots[GAME_ARGUMENT_CAPACITY][GAME_ARGUMENT_LENGTH];
    char* vector[GAME_ARGUMENT_CAPACITY];
    int32_t count;
};
void build_game_arguments(const char* command_line, t_game_arguments& arguments);

// The window procedure: hands a message to its registered handler (first match), or to the
// default handling once the shutdown list runs or when no handler has it.
int32_t main_window_proc(const t_host_message& message);

int32_t register_window_message_handler(int32_t message_id, t_window_message_function handler);
int32_t register_user_message_handler(int32_t user_message_id, t_user_message_function handler);
int32_t allocate_user_message_id();
int32_t register_activate_callback(t_activate_function function);
int32_t register_activate_app_callback(t_activate_function function);
int32_t register_shutdown_function(t_shutdown_function function);
void run_shutdown_functions();

// Runs the function on the window thread and returns its result; called directly there.
int32_t run_on_main_thread(t_main_thread_function function, intptr_t argument);

// Ends the game: the window thread runs the shutdown list, shows a pending error and ends the
// program. Never returns.
[[noreturn]] void exit_game_thread();

// Message-box styles and answers, as the callers name them.
enum t_message_box_style : int32_t {
    MESSAGE_BOX_OK = 0x00,
    MESSAGE_BOX_YES_NO = 0x04,
    MESSAGE_BOX_BUTTONS_MASK = 0x0F,
    MESSAGE_BOX_ICON_STOP = 0x10,
    MESSAGE_BOX_ICON_QUESTION = 0x20,
    MESSAGE_BOX_ICON_EXCLAMATION = 0x30,
    MESSAGE_BOX_ICON_MASK = 0xF0,
};
enum t_message_box_answer : int32_t {
    MESSAGE_BOX_ANSWER_OK = 1,
    MESSAGE_BOX_ANSWER_YES = 6,
    MESSAGE_BOX_ANSWER_NO = 7,
};

// The game language index that chooses the system messages' language: 2 French, 3 German,
// 4 Italian, 5 Spanish, anything else English.
void set_system_message_language(int32_t language_index);

inline constexpr std::size_t SYSTEM_MESSAGE_SIZE = 1024;  // bytes, with the terminating zero

// The text a system message shows: each text that is a row's English text in the table of
// shell.cpp becomes that row's text in the chosen language; a second text that is no row's
// adds nothing. Cut at the buffer's end.
void compose_system_message(const char* text, const char* second_text, int32_t blank_line,
                            char (&message)[SYSTEM_MESSAGE_SIZE]);

// Shows a localised system message in a box without caption; returns the answer
// (t_message_box_answer). Without a display the text goes to standard error and a question is
// answered no.
int32_t show_system_message(const char* text, const char* second_text, int32_t style, int32_t blank_line);

// Shows the pending fatal error, if any, in an "ERROR" box.
void show_pending_error_message();

// The client area of the window in screen pixels, as last recorded when the window moved.
extern t_host_rectangle main_window_rectangle;

// True on the thread that runs win_main.
bool on_window_thread();
