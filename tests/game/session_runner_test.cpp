// The session runners inside the front end's loop: a session run from a button handler leaves
// the front end, races, comes back and shows the next screen of the path before the handler
// returns into the loop; a race is booked once, at its exit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_end.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_runners.h"
#include "game/g_session.h"
#include "screens/fe_start.h"
#include "screens/screens.h"
#include "support/session/game_harness.h"
#include "ui/a_screen.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

// The game runs from the first harness test to the end of the program.
class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

std::vector<std::string> events;

struct t_named_screen {
    t_ui_object** record;
    const char* name;
};
const t_named_screen FIXTURE_SCREENS[] = {
    {&s_ropt, "ropt"}, {&s_race, "race"}, {&s_lap_times, "laps"}, {&s_result, "result"}, {&s_champ, "champ"},
};

// Every screen tells when it is entered and left, and whether a session still ran then.
void fixture_build_callback(t_ui_object* screen, int32_t /*creation_count*/)
{
    for (const t_named_screen& named : FIXTURE_SCREENS) {
        if (*named.record == screen) {
            std::string event = std::string(named.name) + (ui_common(screen).visible != 0 ? "+" : "-");
            if (is_game_running() != 0 || session_state.running != 0) {
                event += " during the session";
            }
            events.push_back(event);
        }
    }
}

class session_runner_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display";
        }
        events.clear();
        for (const t_named_screen& named : FIXTURE_SCREENS) {
            *named.record = create_screen(0, fixture_build_callback);
        }
        fill_screen_paths();
        set_game_type(GAME_TYPE_SINGLE_RACE);
        set_selected_track(get_track(0));
        set_weather_setting(0);
        set_human_player_count(1);
        set_race_option_flag(FIELD_SIZE_PLAYER_CATEGORY);
        set_number_of_laps(1);
        const t_driver_record* driver = get_team_driver(get_team(0, 0), 0);
        set_player_driver(0, get_driver_index(driver));
        set_player_team(0, 0);
        clear_race_weekend();
        setup_race_grid();
        show_ui_screen(s_race);
        events.clear();
        set_race_loop_drawing(0);
    }
    void TearDown() override
    {
        watch_harness_races(nullptr);
        set_race_loop_drawing(1);
        set_ui_loop_callback(nullptr);
        end_ui_loop(0);
        while (get_active_ui_screen() != nullptr) {
            pop_ui_screen(1);
        }
        for (const t_named_screen& named : FIXTURE_SCREENS) {
            if (*named.record != nullptr) {
                destroy_ui_object(*named.record);
                *named.record = nullptr;
            }
        }
        fill_screen_paths();
    }
};

t_harness_session watched;
int32_t handler_calls = 0;

// A button of the race menu: it runs practice, then the loop goes on once more and ends.
void practice_button()
{
    if (is_game_running() != 0) {
        return;  // the race's drawn frames end with the UI frame and its callback
    }
    ++handler_calls;
    if (handler_calls == 1) {
        events.emplace_back("handler");
        watch_harness_races(&watched);
        run_practice_session(0);
        events.emplace_back("handler returned");
        return;
    }
    events.emplace_back("loop pass");
    end_ui_loop(1);
}

}  // namespace

TEST_F(session_runner_test, a_session_run_from_a_button_returns_into_the_loop_on_the_next_screen)
{
    watched = {};
    watched.frames = 12;
    watched.on_frame = [](int32_t frame) {
        if (frame == 0) {
            events.emplace_back("race");
        }
    };
    handler_calls = 0;
    set_ui_loop_callback(practice_button);
    run_ui_loop();

    // The HUD screen covers the race menu while the session runs (its callback is told it was
    // hidden); at the end the HUD is taken off and the menu below is entered again, so that it
    // learns its session has ended, before it is left for the lap times.
    const std::vector<std::string> expected = {
        "handler", "race- during the session", "race",     "race+ during the session", "race-",
        "laps+",   "handler returned",         "loop pass"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(get_active_ui_screen(), s_lap_times);
    EXPECT_EQ(is_game_running(), 0);
    EXPECT_EQ(get_session_type(), SESSION_TYPE_PRACTICE);
}

TEST_F(session_runner_test, a_race_without_qualifying_starts_from_estimates_and_is_booked_once)
{
    for (int32_t driver = 0; driver < DRIVER_COUNT; ++driver) {
        get_driver(driver)->score = 0;
    }
    ASSERT_EQ(results_valid(SESSION_TYPE_QUALIFYING), 0);
    watched = {};
    watched.frames = 20;
    // The in-game menu's "end the race" at frame 8: the race is completed and booked there; the
    // loop then runs on until the results screen would leave it.
    watched.on_frame = [](int32_t frame) {
        if (frame == 8) {
            exit_session(0);
        }
    };
    watch_harness_races(&watched);
    run_race(0);

    // The computer drivers qualified by their estimates; the player, who set no time, starts last.
    const int32_t category = get_player_category(0);
    const int32_t count = race_weekend.category_counts[category];
    ASSERT_GT(count, 2);
    const t_result_row* player = find_player_result(SESSION_TYPE_QUALIFYING, 0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->class_position, count - 1);
    for (int32_t row = 0; row + 1 < count; ++row) {
        EXPECT_GT(get_result_best_lap_time(*get_session_result(SESSION_TYPE_QUALIFYING, category, row)),
                  0.0f);
    }
    EXPECT_EQ(results_valid(SESSION_TYPE_QUALIFYING), 1);

    // Each car's points match its result, counted once.
    int32_t scored = 0;
    for (int32_t row = 0; row < count; ++row) {
        const t_result_row* result = get_session_result(SESSION_TYPE_RACE, category, row);
        const int32_t points = result->not_classified != 0 ? 0 : get_position_points(result->class_position);
        EXPECT_EQ(get_driver(result->driver_index)->score, points) << "row " << row;
        scored += points;
    }
    EXPECT_GT(scored, 0);
    EXPECT_EQ(get_active_ui_screen(), s_lap_times);
}

// The front end without its menus: one quick race on the options as they stand, with the player's
// own driver put into the first team, and everything the weekend changed undone afterwards. The
// front end's frame callback, which the race's drawn frames also call, starts nothing inside it.
TEST_F(session_runner_test, a_quick_weekend_races_from_the_start_and_is_undone_after)
{
    set_player_driver(0, 0);
    set_player_team(0, 0);
    set_race_option_flag(FIELD_SIZE_ALL_CATEGORIES);
    clear_race_weekend();
    t_harness_options options;
    options.frame_step_ns = 20000000;  // 20 ms a frame: the start lights go out within the frames
    start_harness_game(options);
    static int32_t race_frames = 0;
    race_frames = 0;
    watched = {};
    watched.frames = 400;
    watched.on_frame = [](int32_t frame) {
        ++race_frames;
        if (frame == 200) {
            front_end_ui_callback();
        }
    };
    watch_harness_races(&watched);
    run_quick_weekend(0);
    start_harness_game({});

    EXPECT_EQ(race_frames, 401);
    EXPECT_EQ(get_ui_loop_end(), 0);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_WEEKEND_BEGUN), 0);
    EXPECT_EQ(get_player_team_id(0), -1);
    EXPECT_EQ(get_game_type(), GAME_TYPE_SINGLE_RACE);
    for (int32_t driver = 0; driver < DRIVER_COUNT; ++driver) {
        EXPECT_EQ(get_driver(driver)->score, 0);
    }
}
