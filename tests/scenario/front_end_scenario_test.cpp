// The real game from its start to a race and out, on key presses alone: the keyboard cuts the
// boot picture's hold and the intro movies short, walks the single-race screens (game, game type,
// players, skill, team, track, race options, the race weekend), races and drives, pauses the
// race and retires from it through the in-game menu's question. The race weekend then goes on to
// the standings and the race-over menu, whose exit ends the weekend on the main menu, and the
// main menu's own exit ends the game in order. No window is closed on the way.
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
constexpr int QUIT_TIMEOUT = 60000;
constexpr int SCREEN_TIMEOUT = 60000;             // a front-end screen change, a fade out and in
constexpr int SCREEN_CHANGE_MILLISECONDS = 2500;  // a screen's fade out and in, with room to spare
const std::string game_program = KVR_DIST_DIR "/kvr";

// The seconds stamp that the debug log gives the first line holding the text; -1 without one.
double log_stamp(const std::string& log, const std::string& text)
{
    const std::size_t line = log.find(text);
    const std::size_t at = line == std::string::npos ? line : log.find(" @ ", line);
    return at == std::string::npos ? -1.0 : std::atof(log.c_str() + at + 3);
}

// Waits for the text in what the log gains after its first `from` bytes.
bool wait_for_log_after(const std::string& log, std::size_t from, const std::string& text,
                        int timeout_milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_milliseconds);
    do {
        const std::string now = read_text_file(log);
        if (now.size() > from && now.find(text, from) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

std::size_t log_size(const std::string& log)
{
    return read_text_file(log).size();
}

// The front end names each screen it changes to; a key pressed before the change has shown
// its screen would be swallowed by the fade.
std::string screen_line(int number)
{
    return "UI: screen " + std::to_string(number);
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

// Presses the key and waits for the front end to show the screen of that number.
bool press_for_screen(const std::string& log, const char* key, int screen_number,
                      int timeout_milliseconds = SCREEN_TIMEOUT)
{
    const std::size_t from = log_size(log);
    press(key, 0);
    return wait_for_log_after(log, from, screen_line(screen_number), timeout_milliseconds);
}

void hold(const char* key, bool down)
{
    for (const unsigned long window : find_windows("KVR")) {
        hold_key(window, key, down);
    }
}

}  // namespace

TEST(front_end_scenario, keys_walk_a_single_race_from_start_to_quitting_from_the_main_menu)
{
    // Front-end screen numbers, as the log names them.
    constexpr int GAME_TYPE = 16;
    constexpr int PLAYERS = 24;
    constexpr int SKILL = 35;
    constexpr int TEAM = 38;
    constexpr int TRACK = 40;
    constexpr int RACE_OPTIONS = 32;
    constexpr int STANDINGS = 11;
    constexpr int RACE_OVER = 28;
    constexpr int MAIN_MENU = 20;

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
    for (const int screen : {GAME_TYPE, PLAYERS, SKILL, TEAM, TRACK, RACE_OPTIONS}) {
        if (screen == TRACK) {
            press("Return", 1500);  // the team opens its gears panel, whose answer goes on
        }
        ASSERT_TRUE(press_for_screen(log, "Return", screen)) << "screen " << screen << "\n"
                                                             << read_text_file(log);
    }
    // The race options: up wraps round to Continue; the race weekend runs its session behind it,
    // held still while the menu is up.
    press("Up", 500);
    std::size_t from = log_size(log);
    press("Return", 0);
    ASSERT_TRUE(wait_for_log_after(log, from, "Loaded 3ddata\\tracks", RACE_TIMEOUT)) << read_text_file(log);
    from = log_size(log);
    ASSERT_TRUE(wait_for_log_after(log, from, "paused", RACE_TIMEOUT)) << read_text_file(log);
    pause_for(1000);
    // From qualifying, highlighted first, down to the race.
    press("Down", 500);
    press("Return", 8000);

    // Drive: the accelerator held for a few seconds.
    hold("Up", true);
    pause_for(4000);
    hold("Up", false);

    // Pause, down to leaving the session, and yes (left of the highlighted no) to its question.
    from = log_size(log);
    press("Escape", 0);
    EXPECT_TRUE(wait_for_log_after(log, from, "paused", SCREEN_TIMEOUT)) << "the in-game menu holds the race";
    press("Down", 500);
    press("Down", 500);
    press("Return", 1500);
    press("Left", 500);
    // Retired without a lap: no lap times or results of the player to show, so the weekend goes
    // on to the standings.
    ASSERT_TRUE(press_for_screen(log, "Return", STANDINGS, RACE_TIMEOUT)) << read_text_file(log);
    pause_for(500);
    ASSERT_TRUE(press_for_screen(log, "Return", RACE_OVER)) << read_text_file(log);
    pause_for(500);
    // The race-over menu opens on the replay that the race recorded; its exit is the fourth
    // button, and leaving it ends the session and the weekend.
    press("Down", 500);
    press("Down", 500);
    press("Down", 500);
    ASSERT_TRUE(press_for_screen(log, "Return", MAIN_MENU, RACE_TIMEOUT)) << read_text_file(log);
    pause_for(3000);  // the main menu slides in

    // Down from Start game to the main menu's exit, which quits.
    for (int step = 0; step < 5; ++step) {
        press("Down", 500);
    }
    press("Return", 0);
    const int status = wait_for_program(run, QUIT_TIMEOUT);
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << read_text_file(run.stderr_path);
    const std::string final_log = read_text_file(log);
    EXPECT_EQ(final_log.find("FATAL"), std::string::npos) << final_log;
    EXPECT_NE(final_log.find("GAME: Shut down"), std::string::npos) << final_log;
}
