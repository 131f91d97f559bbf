// The real shell and window with a small game main that fails where it is told to, for the
// quit paths the game itself cannot yet be made to take: "window" hands a failing call to the
// window thread, "shutdown" fails inside a shutdown function, "game" fails on the game thread.
#include <cstring>

#include "platform/log.h"
#include "platform/shell.h"
#include "platform/timers.h"

namespace {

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
    }
    while (close_requested == 0) {
        sleep_milliseconds(10);
    }
    exit_game_thread();
}

}  // namespace

int main(int argc, char** argv)
{
    return win_main(argc > 1 ? argv[1] : "", probe_main);
}
