// The real shell and window with a small game main that fails where it is told to, for the
// quit paths the game itself cannot yet be made to take: "window" hands a failing call to the
// window thread, "shutdown" fails inside a shutdown function, "game" fails on the game thread.
// "keys" pushes an input layer that binds every key and logs each key event it hears.
#include <cstring>

#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"
#include "platform/log.h"
#include "platform/shell.h"
#include "platform/timers.h"

namespace {

constexpr uint32_t FRAME_SLEEP = 10;  // milliseconds
constexpr int32_t PROBE_PLAYER = 0;
constexpr int32_t PROBE_TAG = 0;

const char* failure_place = "";

void release_probe()
{
    debug_log_printf("PROBE: Shut down");
    if (std::strcmp(failure_place, "shutdown") == 0) {
        fatal_error("PROBE: Failed while shutting down");
    }
}

int32_t fail_on_window_thread(intptr_t)
{
    fatal_error("PROBE: Failed on the window thread");
}

void log_key_event(t_input_event& event)
{
    debug_log_printf("PROBE: Key 0x%02X %s", event.key_slot, KEY_STATE_NAMES[event.state]);
}

void bind_every_key()
{
    for (int32_t key = 1; key < KEY_CODE_COUNT; ++key) {
        register_key_handler(PROBE_PLAYER, PROBE_TAG, key, STATE_EITHER, log_key_event);
    }
}

[[noreturn]] void listen_to_keys()
{
    init_keyboard();
    push_event(bind_every_key, "Probe keys");
    debug_log_printf("PROBE: Listening");
    // The input pump ends the game once the window has asked to close.
    for (;;) {
        process_input_events();
        sleep_milliseconds(FRAME_SLEEP);
    }
}

void probe_main(int32_t argument_count, char** arguments)
{
    init_debug_log(1);
    set_debug_log_time_suppressed(1);
    register_shutdown_function(release_probe);
    failure_place = argument_count > 1 ? arguments[1] : "";
    debug_log_printf("PROBE: Started");
    if (std::strcmp(failure_place, "window") == 0) {
        run_on_main_thread(fail_on_window_thread, 0);
    } else if (std::strcmp(failure_place, "game") == 0) {
        fatal_error("PROBE: Failed on the game thread");
    } else if (std::strcmp(failure_place, "keys") == 0) {
        listen_to_keys();
    }
    while (close_requested == 0) {
        sleep_milliseconds(FRAME_SLEEP);
    }
    exit_game_thread();
}

}  // namespace

int main(int argc, char** argv)
{
    return win_main(argc > 1 ? argv[1] : "", probe_main);
}
