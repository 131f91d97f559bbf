// The real program's start, quit, refusal of a second instance, fatal errors, crash report and
// key presses reaching the key handlers of an input layer.
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "scenario/program_run.h"

namespace {

constexpr int START_TIMEOUT = 60000;  // milliseconds; the sanitizers and a loaded machine make start-up slow
constexpr int QUIT_TIMEOUT = 30000;
const std::string game_program = KVR_DIST_DIR "/kvr";
const std::string probe_program = KVR_SHELL_PROBE;
const char* const FATAL_BANNER = "************************************ FATAL";

constexpr int KEY_WAIT = 3000;  // milliseconds for one send to show in the log
constexpr int KEY_ATTEMPTS = 5;

bool exited_with(int status, int code)
{
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// The ERROR box shows only once the shutdown list has run; closing it ends the program with 1.
void expect_error_box_after_shutdown(t_program_run& run, const char* shutdown_line, const char* message)
{
    const unsigned long box = find_window("ERROR", START_TIMEOUT);
    ASSERT_NE(box, 0u) << read_text_file(run.stderr_path);
    const std::string log = read_text_file(run.folder + "/debug.log");
    EXPECT_NE(log.find(FATAL_BANNER), std::string::npos) << log;
    if (message != nullptr) {
        EXPECT_NE(log.find(message), std::string::npos) << log;
    }
    EXPECT_NE(log.find(shutdown_line), std::string::npos) << log;
    press_key(box, "Return");
    EXPECT_TRUE(exited_with(wait_for_program(run, QUIT_TIMEOUT), 1));
}

// One key of the keyboard, down or up, sent to the window as the display's own tool sends it.
bool send_key(const char* action, unsigned long window, const char* key_name)
{
    const std::string command =
        std::string("xdotool ") + action + " --window " + std::to_string(window) + " " + key_name;
    return std::system(command.c_str()) == 0;
}

// A send can be lost while the program is busy; sending again is harmless, since a second key-down
// of a key already down is a repeat, which the keyboard drops, and a second key-up changes nothing.
bool send_key_until_logged(const char* action, unsigned long window, const char* key_name,
                           const std::string& log_path, const std::string& line)
{
    for (int attempt = 0; attempt < KEY_ATTEMPTS; ++attempt) {
        if (send_key(action, window, key_name) && wait_for_text(log_path, line, KEY_WAIT)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(shell_scenario, the_window_opens_and_closing_it_quits_in_order)
{
    const std::string folder = make_game_folder("shell-close", game_program);
    t_program_run run = start_program(folder, "kvr", {}, true);
    t_program_guard run_guard{run};
    const unsigned long window = find_window("KVR", START_TIMEOUT);
    ASSERT_NE(window, 0u) << read_text_file(run.stderr_path);
    ASSERT_TRUE(wait_for_text(folder + "/debug.log", "GAME: Started", START_TIMEOUT));
    // The device gives the window the settings' size (the default, with no size in the file).
    ASSERT_TRUE(wait_for_text(folder + "/debug.log", "D3D: 640x480", START_TIMEOUT));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(window_size(window, width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    request_window_close(window);
    EXPECT_TRUE(exited_with(wait_for_program(run, QUIT_TIMEOUT), 0)) << read_text_file(run.stderr_path);
    EXPECT_NE(read_text_file(folder + "/debug.log").find("GAME: Shut down"), std::string::npos);
}

TEST(shell_scenario, a_second_instance_is_refused_with_its_message)
{
    const std::string folder = make_game_folder("shell-second", game_program);
    t_program_run first = start_program(folder, "kvr", {}, true);
    t_program_guard first_guard{first};
    ASSERT_NE(find_window("KVR", START_TIMEOUT), 0u);

    // Without a display its message goes to standard error.
    t_program_run second = start_program(folder, "kvr", {}, false, "second.txt");
    t_program_guard second_guard{second};
    EXPECT_TRUE(exited_with(wait_for_program(second, QUIT_TIMEOUT), 0));
    const std::string message = read_text_file(second.stderr_path);
    EXPECT_NE(message.find("KVR is already running."), std::string::npos) << message;

    ::kill(first.pid, SIGTERM);  // a polite request: the program quits in order
    EXPECT_TRUE(exited_with(wait_for_program(first, QUIT_TIMEOUT), 0));
}

TEST(shell_scenario, a_missing_start_up_sound_is_fatal_on_the_game_thread)
{
    const std::string folder = make_game_folder("shell-game-fatal", game_program);
    std::remove((folder + "/sounds").c_str());
    t_program_run run = start_program(folder, "kvr", {}, true);
    t_program_guard run_guard{run};
    expect_error_box_after_shutdown(run, "GAME: Shut down", "SOUNDMAN: uiaccept.wav not found");
}

TEST(shell_scenario, fatal_errors_on_either_thread_run_the_shutdown_list_then_show_their_text)
{
    const struct {
        const char* place;
        const char* message;
        bool closed_by_user;  // the failure comes with the quit
    } cases[] = {
        {"game", "PROBE: Failed on the game thread", false},
        {"window", "PROBE: Failed on the window thread", false},
        {"shutdown", "PROBE: Failed while shutting down", true},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.place);
        const std::string folder = make_game_folder("shell-probe", probe_program);
        t_program_run run = start_program(folder, "kvr_shell_probe", {test_case.place}, true);
        t_program_guard run_guard{run};
        if (test_case.closed_by_user) {
            // Once the game main runs, the window is whole and hears the close.
            ASSERT_TRUE(wait_for_text(folder + "/debug.log", "PROBE: Started", START_TIMEOUT));
            const unsigned long window = find_window("KVR", START_TIMEOUT);
            ASSERT_NE(window, 0u);
            request_window_close(window);
        }
        expect_error_box_after_shutdown(run, "PROBE: Shut down", test_case.message);
        // The failing shutdown function is not run a second time.
        const std::string log = read_text_file(folder + "/debug.log");
        EXPECT_EQ(log.find("PROBE: Shut down"), log.rfind("PROBE: Shut down")) << log;
    }
}

TEST(shell_scenario, a_crash_writes_crash_log)
{
    const std::string folder = make_game_folder("shell-crash", game_program);
    t_program_run run = start_program(folder, "kvr", {}, true);
    t_program_guard run_guard{run};
    ASSERT_TRUE(wait_for_text(folder + "/debug.log", "GAME: Started", START_TIMEOUT));
    ::kill(run.pid, SIGSEGV);
    const int status = wait_for_program(run, QUIT_TIMEOUT);
    EXPECT_TRUE(status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
    const std::string report = read_text_file(folder + "/crash.log");
    for (const char* section :
         {"Executable build date: ", "Crash details:", "Location: ", "Reason: Access violation",
          "Register dump:", "RIP: 0x", "RSP: 0x", "Floating point details:", "Control word: 0x", "MXCSR: 0x",
          "ST(7): ", "Stack dump:"}) {
        EXPECT_NE(report.find(section), std::string::npos) << section << "\n" << report;
    }
    // A sent signal has no faulting address.
    EXPECT_EQ(report.find("memory location"), std::string::npos);
}

TEST(shell_scenario, key_presses_reach_the_handlers_of_the_top_input_layer)
{
    const std::string folder = make_game_folder("shell-keys", probe_program);
    const std::string log_path = folder + "/debug.log";
    t_program_run run = start_program(folder, "kvr_shell_probe", {"keys"}, true);
    t_program_guard run_guard{run};
    ASSERT_TRUE(wait_for_text(log_path, "PROBE: Listening", START_TIMEOUT))
        << read_text_file(run.stderr_path);
    const unsigned long window = find_window("KVR", START_TIMEOUT);
    ASSERT_NE(window, 0u);

    const struct {
        const char* key_name;  // the display's name of the key
        const char* code;      // the game's key code, as the probe logs it
    } keys[] = {
        {"Return", "0x1C"},
        {"Left", "0xCB"},
        {"KP_Enter", "0x9C"},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.key_name);
        const std::string prefix = std::string("PROBE: Key ") + key.code + " ";
        const std::string down = prefix + "STATE_DOWN\n";
        const std::string held = prefix + "STATE_HELD_DOWN\n";
        const std::string up = prefix + "STATE_UP\n";
        ASSERT_TRUE(send_key_until_logged("keydown", window, key.key_name, log_path, down));
        // Every frame in which the key stays down hears it held.
        ASSERT_TRUE(wait_for_text(log_path, held, START_TIMEOUT));
        ASSERT_TRUE(send_key_until_logged("keyup", window, key.key_name, log_path, up));
        const std::string log = read_text_file(log_path);
        EXPECT_LT(log.find(down), log.find(held)) << log;
        EXPECT_LT(log.rfind(held), log.find(up)) << log;
    }

    request_window_close(window);
    EXPECT_TRUE(exited_with(wait_for_program(run, QUIT_TIMEOUT), 0)) << read_text_file(run.stderr_path);
    EXPECT_NE(read_text_file(log_path).find("PROBE: Shut down"), std::string::npos);
}
