// The real game's start-up: without settings it asks to run the configuration program; the
// command-line switches change the display and the run.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "scenario/program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int START_TIMEOUT = 60000;  // milliseconds
constexpr int QUIT_TIMEOUT = 30000;
const std::string game_program = KVR_DIST_DIR "/kvr";

bool exited_with(int status, int code)
{
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// In place of the configuration program: notes the folder it was started in.
void write_configuration_stand_in(const std::string& folder)
{
    const fs::path program = fs::path(folder) / "config" / "setbench";
    std::ofstream(program) << "#!/bin/sh\npwd > started.txt\n";
    fs::permissions(program, fs::perms::owner_all);
}

}  // namespace

TEST(start_up_scenario, without_settings_the_game_asks_and_on_yes_starts_the_configuration_program)
{
    const struct {
        const char* key;  // on the question box
        bool started;
    } cases[] = {{"Return", true}, {"Escape", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string folder = make_game_folder("start-up-question", game_program);
        fs::remove(fs::path(folder) / "config" / "setbench.ini");
        write_configuration_stand_in(folder);
        t_program_run run = start_program(folder, "kvr", {}, true);
        t_program_guard guard{run};
        const unsigned long box = find_dialog_window(START_TIMEOUT);
        ASSERT_NE(box, 0u) << read_text_file(run.stderr_path);
        press_key(box, c.key);
        EXPECT_TRUE(exited_with(wait_for_program(run, QUIT_TIMEOUT), 0)) << read_text_file(run.stderr_path);
        const std::string started = folder + "/config/started.txt";
        if (c.started) {
            ASSERT_TRUE(wait_for_text(started, "/config", QUIT_TIMEOUT));
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            EXPECT_FALSE(fs::exists(started));
        }
        // Nothing else started: no display mode was set.
        EXPECT_EQ(read_text_file(folder + "/debug.log").find("D3D:"), std::string::npos);
    }
}

TEST(start_up_scenario, every_switch_reaches_the_display_and_the_run)
{
    const struct {
        std::vector<std::string> words;
        std::vector<const char*> lines;  // each in the debug log
    } cases[] = {
        {{"fs:0", "1024", "xcars"}, {"GAME: Started 1024x768 window", "Loaded 3ddata\\cars.xb:"}},
        {{"Fs", "640x480", "nomusic"},
         {"GAME: Started 640x480 full screen", "GAME: Music 0, streaming 1, force feedback x1.00",
          "Loaded 3ddata\\cars:"}},
        {{"pal", "nostream"}, {"GAME: Started 640x512 window", "GAME: Music 0, streaming 0"}},
        {{"ntsc", "XTRACKS", "xcocks", "xui", "ff_scale", "0.5"},
         {"GAME: Started 640x448 window", "GAME: Music 1, streaming 1, force feedback x0.50, packed cars 0, "
                                          "tracks 1, cockpits 1, front end 1"}},
        {{"320"}, {"GAME: Started 320x240 window"}},
        {{"800"}, {"GAME: Started 800x600 window"}},
        {{"1280"}, {"GAME: Started 1280x1024 window"}},
        {{"1600x1200"}, {"GAME: Started 1600x1200 window"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        const std::string folder = make_game_folder("start-up-switches", game_program);
        t_program_run run = start_program(folder, "kvr", c.words, true);
        t_program_guard guard{run};
        const std::string log = folder + "/debug.log";
        ASSERT_TRUE(wait_for_text(log, "GAME: Started", START_TIMEOUT)) << read_text_file(run.stderr_path);
        const std::string text = read_text_file(log);
        for (const char* line : c.lines) {
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
        const unsigned long window = find_window("KVR", START_TIMEOUT);
        ASSERT_NE(window, 0u);
        request_window_close(window);
        EXPECT_TRUE(exited_with(wait_for_program(run, QUIT_TIMEOUT), 0)) << read_text_file(run.stderr_path);
    }
}
