// What the options, assists and set-up screens change survives a restart: one game process
// changes it through the screens' keys and saves the options and the set-ups, a new process loads
// them and finds the same values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "databases/g_csetup.h"
#include "front_end_frames.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_save.h"
#include "screens/s_csetup.h"
#include "screens/screens.h"
#include "support/child_case.h"

namespace fs = std::filesystem;

namespace {

constexpr int NO_DISPLAY_EXIT = 77;
constexpr int32_t SETTLE_FRAMES = 20;
constexpr int32_t TEAM = 2;
constexpr int32_t FINAL_DRIVE = 5;

[[noreturn]] void fail_child(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    ::_exit(1);
}

void start_or_leave()
{
    if (!start_front_end_game(640, 480)) {
        ::_exit(NO_DISPLAY_EXIT);
    }
}

std::string exchange_folder()
{
    const char* temp = std::getenv("KVR_TEST_TEMP");
    return std::string(temp != nullptr ? temp : "/tmp") + "/option-saves-" + std::to_string(getpid());
}

struct t_changed {
    int32_t mph;
    int32_t track_map;
    int32_t anti_lock;
    float final_drive;
};

// The values a fresh game does not have, set through the screens.
t_changed change_through_the_screens()
{
    set_human_player_count(1);
    set_player_team(0, TEAM);
    show_only_screen(s_vopt);
    run_front_end_frames(SETTLE_FRAMES);
    t_front_end_keys keys;
    add_tap(keys, 0, PAD_KEY_RIGHT);  // the speed unit
    add_tap(keys, 3, PAD_KEY_DOWN);
    add_tap(keys, 6, PAD_KEY_RIGHT);  // the track map
    run_front_end_frames(9, keys);

    show_only_screen(s_assist);
    run_front_end_frames(SETTLE_FRAMES);
    keys.clear();
    add_tap(keys, 0, PAD_KEY_DOWN);
    add_tap(keys, 3, PAD_KEY_RIGHT);  // the first player's anti-lock brakes
    run_front_end_frames(6, keys);

    show_only_screen(s_main_menu);
    show_car_setup_screen(0, CAR_SETUP_PAGE_GEARS, 0);
    run_front_end_frames(SETTLE_FRAMES);
    keys.clear();
    add_hold(keys, 0, PAD_KEY_LEFT, 45);  // the final drive, longer
    run_front_end_frames(47, keys);
    show_only_screen(s_main_menu);
    return {get_player_speed_in_mph(0), get_game_display_option_b(),
            get_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES),
            get_car_setup_value(FINAL_DRIVE, get_team_car_setup(TEAM, 0, 0))};
}

t_changed read_values()
{
    return {get_player_speed_in_mph(0), get_game_display_option_b(),
            get_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES),
            get_car_setup_value(FINAL_DRIVE, get_team_car_setup(TEAM, 0, 0))};
}

std::string describe(const t_changed& c)
{
    char text[160];
    std::snprintf(text, sizeof text, "mph %d, track map %d, anti-lock %d, final drive %.2f", c.mph,
                  c.track_map, c.anti_lock, static_cast<double>(c.final_drive));
    return text;
}

void save_changes(const std::string& folder)
{
    start_or_leave();
    const t_changed fresh = read_values();
    const t_changed changed = change_through_the_screens();
    if (changed.mph == fresh.mph || changed.track_map == fresh.track_map ||
        changed.anti_lock == fresh.anti_lock || changed.final_drive == fresh.final_drive) {
        fail_child("the screens did not change everything: " + describe(fresh) + " -> " + describe(changed));
    }
    // As the automatic save and the save screen write them.
    if (write_save(0, 0, SAVE_TYPE_AUTOSAVE, 0) != 1) {
        fail_child("the options were not saved");
    }
    if (write_save(0, 0, SAVE_TYPE_SETUP, 0) != 1) {
        fail_child("the set-ups were not saved");
    }
    std::FILE* file = std::fopen((folder + "/expected").c_str(), "w");
    std::fprintf(file, "%s", describe(changed).c_str());
    std::fclose(file);
    fs::copy("savedata", folder + "/savedata",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    stop_harness_game();
}

void load_changes(const std::string& folder)
{
    start_or_leave();
    fs::copy(folder + "/savedata", "savedata",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    char expected[160] = {};
    std::FILE* file = std::fopen((folder + "/expected").c_str(), "r");
    std::fgets(expected, sizeof expected, file);
    std::fclose(file);
    if (describe(read_values()) == expected) {
        fail_child("a fresh game already holds the changed values");
    }
    if (load_save(0, 0, SAVE_TYPE_AUTOSAVE, 0) != 1 || load_save(0, 0, SAVE_TYPE_SETUP, 0) != 1) {
        fail_child("a save was refused");
    }
    if (describe(read_values()) != expected) {
        fail_child("loaded " + describe(read_values()) + ", saved " + expected);
    }
    stop_harness_game();
}

bool exited_cleanly(int code, const std::string&)
{
    return code == 0;
}

}  // namespace

TEST(option_saves, the_changed_options_assists_and_set_up_load_in_a_new_process_as_they_were_saved)
{
    const std::string folder = exchange_folder();
    fs::create_directories(folder);
    const std::string saved = run_case_in_child(
        300, [&] { save_changes(folder); }, exited_cleanly);
    if (saved.starts_with("exit " + std::to_string(NO_DISPLAY_EXIT))) {
        fs::remove_all(folder);
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    EXPECT_EQ(saved, "");
    EXPECT_EQ(run_case_in_child(
                  300, [&] { load_changes(folder); }, exited_cleanly),
              "");
    fs::remove_all(folder);
}
