// The real game from its start to a race and out: the keyboard cuts the boot picture's hold and
// the intro movies short, and with no menu screen yet the game main races at once; leaving the
// race leaves the game.
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>

#include "scenario/program_run.h"

namespace {

constexpr int START_TIMEOUT = 60000;  // milliseconds
constexpr int RACE_TIMEOUT = 120000;
constexpr int QUIT_TIMEOUT = 30000;
const std::string game_program = KVR_DIST_DIR "/kvr";

// The seconds stamp that the debug log gives the first line holding the text; -1 without one.
double log_stamp(const std::string& log, const std::string& text)
{
    const std::size_t line = log.find(text);
    const std::size_t at = line == std::string::npos ? line : log.find(" @ ", line);
    return at == std::string::npos ? -1.0 : std::atof(log.c_str() + at + 3);
}

}  // namespace

TEST(front_end_scenario, keys_skip_the_intro_and_escape_leaves_the_race_and_the_game)
{
    const std::string folder = make_game_folder("front-end", game_program);
    t_program_run run = start_program(folder, "kvr", {}, true);
    t_program_guard guard{run};
    const std::string log = folder + "/debug.log";
    const unsigned long window = find_window("KVR", START_TIMEOUT);
    ASSERT_NE(window, 0u) << read_text_file(run.stderr_path);
    // Held through the boot picture, its hold and both movies, each of which gives way.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (read_text_file(log).find("GAME: Started") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        press_key(window, "Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(wait_for_text(log, "GAME: Started", START_TIMEOUT)) << read_text_file(run.stderr_path);
    // Without a key the hold alone is 5 s and the movies some more.
    const double started = log_stamp(read_text_file(log), "GAME: Started");
    EXPECT_GE(started, 0.0);
    EXPECT_LT(started, 5.0) << read_text_file(log);

    ASSERT_TRUE(wait_for_text(log, "Loaded 3ddata\\tracks", RACE_TIMEOUT)) << read_text_file(log);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    press_key(window, "Escape");
    const int status = wait_for_program(run, QUIT_TIMEOUT);
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << read_text_file(run.stderr_path);
    EXPECT_NE(read_text_file(log).find("GAME: Shut down"), std::string::npos) << read_text_file(log);
}
