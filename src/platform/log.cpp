#include "platform/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/host_crash.h"
#include "host/host_files.h"
#include "platform/shell.h"
#include "platform/timers.h"

namespace {

constexpr std::size_t LOG_NAME_SIZE = 100;
constexpr std::size_t LOG_LINE_SIZE = 4096;
constexpr std::size_t FATAL_MESSAGE_SIZE = 1000;
constexpr std::size_t LOG_HEADER_SIZE = 128;
constexpr const char* CRASH_LOG_NAME = "crash.log";

struct t_debug_log {
    char name[LOG_NAME_SIZE];
    char second_name[LOG_NAME_SIZE];
    int32_t enabled;
    int32_t time_suppressed;
    char line[LOG_LINE_SIZE];
};

t_debug_log debug_log;

std::FILE* open_for_append(const char* name)
{
    return std::fopen(host_resolve_path(name).c_str(), "a");
}

}  // namespace

void init_debug_log(int32_t enabled)
{
    std::snprintf(debug_log.name, sizeof debug_log.name, "%s", "DEBUG.LOG");
    std::snprintf(debug_log.second_name, sizeof debug_log.second_name, "%s", "DEBUG.FIL");
    host_delete_file(debug_log.second_name);
    debug_log.enabled = enabled;
}

void debug_log_printf(const char* format, ...)
{
    if (debug_log.name[0] == '\0') {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(debug_log.line, sizeof debug_log.line, format, arguments);
    va_end(arguments);
    // A line longer than the buffer is cut, never overrun.
    std::size_t used =
        length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), LOG_LINE_SIZE - 1);
    if (debug_log.time_suppressed == 0) {
        std::snprintf(debug_log.line + used, sizeof debug_log.line - used, " @ %.2f",
                      static_cast<double>(get_timer_tick_count()) * 0.01);
    }
    std::FILE* file = open_for_append(debug_log.name);
    if (file == nullptr) {
        return;
    }
    std::fputs(debug_log.line, file);
    std::fputs("\n", file);
    std::fclose(file);
}

void set_debug_log_time_suppressed(int32_t suppressed)
{
    debug_log.time_suppressed = suppressed;
}

void fatal_error(const char* format, ...)
{
    char message[FATAL_MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (debug_log.enabled != 0) {
        if (std::FILE* file = open_for_append(debug_log.name)) {
            std::fputs("************************************ FATAL ***********************************\n",
                       file);
            std::fputs(message, file);
            std::fputs("\n", file);
            std::fclose(file);
        }
    }
    error_pending = 1;
    std::snprintf(pending_error_text, sizeof pending_error_text, "%s", message);
    exit_game_thread();
}

void assert_failed(const char* expression, const char* file, int32_t line)
{
    fatal_error("ASSERT %s (%s:%d)", expression, file, line);
}

void create_log_file(const char* name)
{
    std::FILE* file = std::fopen(host_resolve_path(name).c_str(), "w");
    if (file == nullptr) {
        return;
    }
    char header[LOG_HEADER_SIZE];
    std::snprintf(header, sizeof header, "// ************* Logfile %s Created *************", name);
    std::fputs(header, file);
    std::fputs("\n", file);
    std::fclose(file);
}

void install_crash_handler()
{
    // The report goes beside the program whatever the current folder is when it crashes.
    host_install_crash_handler((host_program_folder() + CRASH_LOG_NAME).c_str());
}

void debug_printf(const char*, ...) {}
