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

// The program entry, called by main with the command line after the program's name; returns
// the exit code.
int win_main(const char* command_line);

// The game thread's function: builds the argument list and calls game_startup.
void game_thread_main();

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
    MESSAGE_BOX_ICON_EXCLAMATION = 0x30,
};
enum t_message_box_answer : int32_t {
    MESSAGE_BOX_ANSWER_OK = 1,
    MESSAGE_BOX_ANSWER_YES = 6,
    MESSAGE_BOX_ANSWER_NO = 7,
};

// Shows a localised system message (see the table in shell.cpp); returns the answer.
int32_t show_system_message(const char* text, const char* second_text, int32_t style, int32_t blank_line);
void show_pending_error_message();

// True on the thread that runs win_main.
bool on_window_thread();
