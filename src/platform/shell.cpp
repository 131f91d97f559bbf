#include "platform/shell.h"

#include <cstdio>
#include <cstdlib>

std::atomic<int32_t> application_active{1};
std::atomic<int32_t> application_closing{0};
std::atomic<int32_t> close_requested{0};
int32_t error_pending = 0;
char pending_error_text[PENDING_ERROR_TEXT_SIZE] = {};

namespace {

// Everything the shell keeps; the tables refuse entries beyond their capacity.
struct t_shell_state {
    t_message_handler message_handlers[SHELL_TABLE_CAPACITY];
    int32_t message_handler_count;
    t_user_message_handler user_message_handlers[SHELL_TABLE_CAPACITY];
    int32_t user_message_handler_count;
    t_activate_function activate_callbacks[SHELL_TABLE_CAPACITY];
    int32_t activate_callback_count;
    t_activate_function activate_app_callbacks[SHELL_TABLE_CAPACITY];
    int32_t activate_app_callback_count;
    t_shutdown_entry shutdown_list[SHELL_TABLE_CAPACITY];
    int32_t shutdown_count;  // never reset
    int32_t last_user_message_id;
    bool window_thread_running;
};

t_shell_state shell;

int32_t add_unique_callback(t_activate_function (&list)[SHELL_TABLE_CAPACITY], int32_t& count,
                            t_activate_function function)
{
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] == function) {
            return 0;
        }
    }
    if (count >= SHELL_TABLE_CAPACITY) {
        return 0;
    }
    list[count++] = function;
    return 1;
}

}  // namespace

int32_t register_window_message_handler(int32_t message_id, t_window_message_function handler)
{
    for (int32_t i = 0; i < shell.message_handler_count; ++i) {
        if (shell.message_handlers[i].message_id == message_id) {
            return 0;
        }
    }
    if (shell.message_handler_count >= SHELL_TABLE_CAPACITY) {
        return 0;
    }
    shell.message_handlers[shell.message_handler_count++] = {message_id, handler};
    return 1;
}

int32_t register_user_message_handler(int32_t user_message_id, t_user_message_function handler)
{
    for (int32_t i = 0; i < shell.user_message_handler_count; ++i) {
        if (shell.user_message_handlers[i].user_message_id == user_message_id) {
            return 0;
        }
    }
    if (shell.user_message_handler_count >= SHELL_TABLE_CAPACITY) {
        return 0;
    }
    shell.user_message_handlers[shell.user_message_handler_count++] = {user_message_id, handler};
    return 1;
}

int32_t allocate_user_message_id()
{
    return ++shell.last_user_message_id;
}

int32_t register_activate_callback(t_activate_function function)
{
    return add_unique_callback(shell.activate_callbacks, shell.activate_callback_count, function);
}

int32_t register_activate_app_callback(t_activate_function function)
{
    return add_unique_callback(shell.activate_app_callbacks, shell.activate_app_callback_count, function);
}

int32_t register_shutdown_function(t_shutdown_function function)
{
    for (int32_t i = 0; i < shell.shutdown_count; ++i) {
        if (shell.shutdown_list[i].function == function) {
            return 0;
        }
    }
    if (shell.shutdown_count >= SHELL_TABLE_CAPACITY) {
        return 0;
    }
    shell.shutdown_list[shell.shutdown_count++] = {0, function};
    return 1;
}

void run_shutdown_functions()
{
    application_closing = 1;
    for (int32_t i = shell.shutdown_count - 1; i >= 0; --i) {
        t_shutdown_entry& entry = shell.shutdown_list[i];
        if (entry.ran == 0) {
            // Marked first, so that a fatal error inside the function does not run it again.
            entry.ran = 1;
            entry.function();
        }
    }
}

bool on_window_thread()
{
    return false;
}

void exit_game_thread()
{
    // Without a window thread (tools and tests) the quit runs here.
    run_shutdown_functions();
    if (error_pending != 0) {
        std::fprintf(stderr, "ERROR: %s\n", pending_error_text);
    }
    std::fflush(nullptr);
    std::_Exit(error_pending != 0 ? EXIT_FAILURE : EXIT_SUCCESS);
}
