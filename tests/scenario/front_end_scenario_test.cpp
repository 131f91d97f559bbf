// The real game from its start to a race and out, on key presses alone: the keyboard cuts the
// boot picture's hold and the intro movies short, walks the single-race screens (game, game type,
// players, skill, team, track, race options, the race weekend), races and drives, pauses the
// race, retires from it through the in-game menu's question and is back on the race weekend.
// Closing the window then ends the game in order.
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
constexpr int SCREEN_CHANGE_MILLISECONDS = 2500;  // a screen's fade out and in, with room to spare
const std::string game_program = KVR_DIST_DIR "/kvr";

// The seconds stamp that the debug log gives the first line holding the text; -1 without one.
double log_stamp(const std::string& log, const std::string& text)
{
    const std::size_t line = log.find(text);
    const std::size_t at = line == std::string::npos ? line : log.find(" @ ", line);
    return at == std::string::npos ? -1.0 : std::atof(log.c_str() + at + 3);
}

void pause_for(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The game's windows are looked up for every key: the display makes its window anew with the
// chosen mode, and the key goes to each window of the name.
void press(const char* key, int settle_milliseconds = SCREEN_CHANGE_MILLISECONDS)
{
    for (const unsigned long window : find_windows("KVR")) {
        press_key(window, key);
    }
    pause_for(settle_milliseconds);
}

void hold(const char* key, bool down)
{
    for (const unsigned long window : find_windows("KVR")) {
        hold_key(window, key, down);
    }
}

}  // namespace

TEST(front_end_scenario, keys_walk_the_menus_into_a_race_drive_pause_and_retire)
{
    const std::string folder = make_game_folder("front-end", game_program);
    t_program_run run = start_program(folder, "kvr", {}, true);
    t_program_guard guard{run};
    const std::string log = folder + "/debug.log";
    ASSERT_NE(find_window("KVR", START_TIMEOUT), 0u) << read_text_file(run.stderr_path);
    // Held through the boot picture, its hold and both movies, each of which gives way. Escape
    // skips them too, and one that comes late does nothing on the main menu.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (read_text_file(log).find("GAME: Started") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        press("Escape", 300);
    }
    ASSERT_TRUE(wait_for_text(log, "GAME: Started", START_TIMEOUT)) << read_text_file(run.stderr_path);
    const double started = log_stamp(read_text_file(log), "GAME: Started");
    EXPECT_GE(started, 0.0);
    pause_for(3000);  // the main menu slides in

    // Start game, single race, one player, easy, the first team and its gears as they stand, the
    // first track.
    for (int step = 0; step < 7; ++step) {
        press("Return");
    }
    // The race options: up wraps round to Continue; the race weekend runs its session behind it.
    press("Up", 500);
    press("Return");
    ASSERT_TRUE(wait_for_text(log, "Loaded 3ddata\\tracks", RACE_TIMEOUT)) << read_text_file(log);
    pause_for(4000);
    // From qualifying, highlighted first, down to the race.
    press("Down", 500);
    press("Return", 8000);

    // Drive: the accelerator held for a few seconds.
    hold("Up", true);
    pause_for(4000);
    hold("Up", false);

    // Pause, down to leaving the session, and yes (left of the highlighted no) to its question.
    press("Escape", 1500);
    EXPECT_NE(read_text_file(log).find("paused"), std::string::npos) << "the in-game menu holds the race";
    press("Down", 500);
    press("Down", 500);
    press("Return", 1500);
    press("Left", 500);
    press("Return", 4000);

    for (const unsigned long window : find_windows("KVR")) {
        request_window_close(window);
    }
    const int status = wait_for_program(run, QUIT_TIMEOUT);
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << read_text_file(run.stderr_path);
    const std::string final_log = read_text_file(log);
    EXPECT_EQ(final_log.find("FATAL"), std::string::npos) << final_log;
    EXPECT_NE(final_log.find("GAME: Shut down"), std::string::npos) << final_log;
}
