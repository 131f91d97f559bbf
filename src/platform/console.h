// The console: named commands, typed variables with limits, the start-up script config.cfg,
// key bindings to command lines, and the ring of every line the console prints. Game thread
// only.
//
// Built-in commands: "set [name [value]]" sets or lists variables, "exec file" runs a script,
// "bind [[+|-]key command line]" binds a key (+ on press, - on release, neither on both) or
// lists the bindings. A line that names no command is dropped, so scripts may hold comments.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"

inline constexpr int32_t CONSOLE_LINE_SIZE = 256;  // bytes with the terminating zero
inline constexpr int32_t CONSOLE_TEXT_RING_SIZE = 2048;
inline constexpr int32_t CONSOLE_HISTORY_SIZE = 256;
inline constexpr int32_t CONSOLE_SCRIPT_LINE_SIZE = 1024;  // bytes read per script line
inline constexpr int32_t CONSOLE_EXEC_DEPTH_LIMIT = 8;     // scripts running scripts
inline constexpr int32_t CONSOLE_VIEW_STEP = 4;            // lines per page key
inline constexpr int32_t CONSOLE_TOGGLE_KEY = KEY_GRAVE;

// Receives the rest of the line after the command's name and one separating character.
using t_console_command_function = void (*)(const char* arguments);
// Called with the variable's name after every change.
using t_console_change_function = void (*)(const char* name);

void init_console();

// Newest first: a command whose name begins another's must be registered before it, so that
// the longer name is found first.
void register_console_command(const char* name, t_console_command_function handler);
void register_console_int(const char* name, int32_t* address, int32_t minimum, int32_t maximum,
                          t_console_change_function change);
void register_console_float(const char* name, float* address, float minimum, float maximum,
                            t_console_change_function change);
void register_console_double(const char* name, double* address, double minimum, double maximum,
                             t_console_change_function change);
// maximum_length is the size of the storage, terminator included.
void register_console_string(const char* name, char* address, int32_t maximum_length,
                             t_console_change_function change);

// The line being typed or run; set_console_line cuts the text to the buffer.
void set_console_line(const char* text);
const char* get_console_line();
// Runs the console line and empties it.
void run_console_line();

void add_console_text(const char* text);
// A line of the text ring counted back from the newest (0); null for an empty slot.
const char* get_console_text(int32_t lines_back);
// How far back from the newest line the view has been paged.
int32_t get_console_view_offset();

// Runs config.cfg when it exists.
void run_config_file();

// The key handler that opens and closes the console; a layer binds it to open the console,
// and the open console binds it to CONSOLE_TOGGLE_KEY.
void toggle_console(t_input_event& event);
int32_t is_console_open();

// Makes key handlers that run the bound command lines; a layer calls it from its event's
// callback to put the bindings in force.
void register_console_key_bindings();
