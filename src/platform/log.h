// The debug log, fatal errors, assertions and the subsystems' own log files.
#pragma once

#include <cstdint>

#define KVR_PRINTF_FORMAT(format_index, first_argument)                                                      \
    __attribute__((format(printf, format_index, first_argument)))

void init_debug_log(int32_t enabled);

// Appends one line, with " @ seconds" unless suppressed.
void debug_log_printf(const char* format, ...) KVR_PRINTF_FORMAT(1, 2);
void set_debug_log_time_suppressed(int32_t suppressed);

// Logs the message after a FATAL banner, keeps it as the pending error text and quits through
// the shell. Never returns.
[[noreturn]] void fatal_error(const char* format, ...) KVR_PRINTF_FORMAT(1, 2);
[[noreturn]] void assert_failed(const char* expression, const char* file, int32_t line);

#define KVR_ASSERT(expression) ((expression) ? (void)0 : assert_failed(#expression, __FILE__, __LINE__))

// Creates or empties a log file and writes its header line.
void create_log_file(const char* name);

// Makes a crash write crash.log in the program's folder before the system's own handling.
void install_crash_handler();

// Development prints that the game keeps at many points; they print nothing.
void debug_printf(const char* format, ...) KVR_PRINTF_FORMAT(1, 2);
