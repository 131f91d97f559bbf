// Whole games played at the real front end with keys alone, in the game harness: a single race
// weekend with practice, qualifying and the race, a time trial, a race for two players, and the
// main menu's idle demo. Every session runs in the game's own race loop from the screens' own
// buttons. Practice, qualifying and the time trial are left as a player leaves them, through the
// in-game menu and its question; the races are driven by the players' own keys to their end, over
// one lap set on the race options. The results must hold the whole field in order, and each walk
// must come back where its game type ends.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_team.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_runners.h"
#include "game/g_session.h"
#include "host/host_gpu.h"
#include "host/host_keys.h"
#include "platform/console.h"
#include "platform/input/input.h"
#include "scenario/menu_walk.h"
#include "screens/front_end_frames.h"
#include "screens/i_main.h"
#include "screens/s_race_plan.h"
#include "screens/screens.h"
#include "support/session/lap_driver.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t SESSION_FRAMES = 150;  // driven (or stood) before the session is left
constexpr int32_t WALK_FRAMES = 30000;   // a walk that takes longer is stuck

const t_walk_key RETURN{KEY_RETURN};
const t_walk_key ESCAPE{KEY_ESCAPE};
const t_walk_key UP{KEY_UP};
const t_walk_key DOWN{KEY_DOWN};
const t_walk_key LEFT{KEY_LEFT};
const t_walk_key RIGHT{KEY_RIGHT};

bool highlighted_race_button(int32_t number)
{
    const t_ui_object* button = get_highlight(0);
    return get_active_ui_screen() == s_race && button != nullptr && ui_common(button).number == number;
}

// The player moves the race menu's highlight onto the button and presses it.
std::vector<t_walk_step> press_race_button(const std::string& name, int32_t number)
{
    // Down to the last button, then up to the first, until the highlight stands on it.
    std::vector<t_walk_key> keys(RACE_BUTTON_COUNT, DOWN);
    keys.insert(keys.end(), RACE_BUTTON_COUNT, UP);
    t_walk_step move = on_screen(name, &s_race, keys);
    move.repeat_until = [number] { return highlighted_race_button(number); };
    t_walk_step press = on_screen(name + ": press", &s_race, {RETURN});
    press.settle_frames = 4;
    return {move, press};
}

t_walk_step press_return_on(const std::string& name, t_ui_object* const* screen,
                            std::function<void()> on_ready = {})
{
    return on_screen(name, screen, {RETURN}, std::move(on_ready));
}

// A session under way for a while, then the in-game menu opened with Escape.
t_walk_step run_session_then_pause(const std::string& name, int32_t frames)
{
    t_walk_step step;
    step.name = name;
    step.ready = [] {
        return is_game_running() != 0 && game_run_state.in_game_menu_open == 0 &&
               in_game_events_active() != 0;
    };
    step.settle_frames = frames;
    step.keys = {ESCAPE};
    return step;
}

// The team screen: the first team, then the gears it asks for.
t_walk_step team_and_gears(std::vector<t_walk_key> keys = {RETURN, RETURN})
{
    t_walk_step team = on_screen("team", &s_team, std::move(keys));
    team.key_gap_frames = 30;
    return team;
}

// Escape from the screen, over and over, until the main menu shows.
std::vector<t_walk_step> back_to_main_menu_from(t_ui_object* const* screen)
{
    t_walk_step back = on_screen("back from " + screen_name(*screen), screen, {ESCAPE});
    back.repeat_until = [] { return get_active_ui_screen() == s_main_menu && is_game_running() == 0; };
    back.key_gap_frames = WALK_SETTLE_FRAMES;
    return {back};
}

t_walk_step answer_question(const std::string& name, std::vector<t_walk_key> keys)
{
    t_walk_step question;
    question.name = name;
    question.ready = [] { return popup_box_is_open() != 0; };
    question.settle_frames = 10;
    question.keys = std::move(keys);
    return question;
}

// From the in-game menu: down to its exit, and yes (left of the highlighted no) to its question.
std::vector<t_walk_step> leave_session(const std::string& name)
{
    t_walk_step menu;
    menu.name = name + ": in-game menu";
    menu.ready = [] { return game_run_state.in_game_menu_open != 0 && popup_box_is_open() == 0; };
    menu.settle_frames = 10;
    menu.keys = {DOWN};
    menu.repeat_until = [] { return get_ingame_menu().highlighted[0] == INGAME_MENU_EXIT; };
    t_walk_step press = menu;
    press.name = name + ": exit";
    press.settle_frames = 4;
    press.keys = {RETURN};
    press.repeat_until = {};
    return {menu, press, answer_question(name + ": leave the session?", {LEFT, RETURN})};
}

t_lap_driver drivers[2];

// The human players drive the race to its end: every one of them finishes its laps, and the
// race leaves for the front end on its own. The step is done once `done` holds.
t_walk_step drive_race_until(const std::string& name, std::function<bool()> done)
{
    for (int32_t player = 0; player < 2; ++player) {
        drivers[player] = {};
        drivers[player].player = player;
    }
    t_walk_step step;
    step.name = name;
    step.ready = std::move(done);
    step.settle_frames = 10;
    // Every human player's row of the race holds the laps that player drove.
    step.on_ready = [] {
        for (int32_t player = 0; player < get_human_player_count() && player < 2; ++player) {
            const t_result_row* row = find_player_result(SESSION_TYPE_RACE, player);
            ASSERT_NE(row, nullptr) << "player " << player << " (driver " << get_player_driver(player)
                                    << ") has no row in the race";
            EXPECT_GE(row->laps_completed, get_number_of_laps())
                << "player " << player << ": driven " << drivers[player].laps.size()
                << " laps, row of driver " << static_cast<int32_t>(row->driver_index) << " at "
                << static_cast<int32_t>(row->class_position) << ", results valid "
                << results_valid(SESSION_TYPE_RACE);
        }
    };
    step.while_waiting = [] {
        const bool racing = is_game_running() != 0 && get_session_type() == SESSION_TYPE_RACE &&
                            in_game_events_active() != 0 && game_run_state.in_game_menu_open == 0;
        for (int32_t player = 0; player < get_human_player_count() && player < 2; ++player) {
            if (racing) {
                drive(drivers[player]);
            } else {
                release_drive_keys(drivers[player]);
            }
        }
    };
    return step;
}

void add(std::vector<t_walk_step>& steps, t_walk_step step)
{
    steps.push_back(std::move(step));
}

void add(std::vector<t_walk_step>& steps, std::vector<t_walk_step> more)
{
    steps.insert(steps.end(), more.begin(), more.end());
}

// A walk from its parts, single steps and runs of them.
template <typename... T> std::vector<t_walk_step> walk_of(T... parts)
{
    std::vector<t_walk_step> steps;
    (add(steps, std::move(parts)), ...);
    return steps;
}

// The race's classification as the results screen reads it: every car of each category once, in
// class order, the overall places shared out once each, a time for every classified car and the
// times in order among the cars that ran the same laps.
void expect_complete_race_order()
{
    ASSERT_NE(results_valid(SESSION_TYPE_RACE), 0);
    std::set<int32_t> drivers;
    std::set<int32_t> overall;
    int32_t cars = 0;
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        const t_result_row* previous = nullptr;
        for (int32_t row = 0; row < race_weekend.category_counts[category]; ++row) {
            SCOPED_TRACE("category " + std::to_string(category) + " row " + std::to_string(row));
            const t_result_row* result = get_session_result(SESSION_TYPE_RACE, category, row);
            ASSERT_NE(result, nullptr);
            ASSERT_NE(result->driver_index, EMPTY_RESULT_DRIVER);
            EXPECT_TRUE(drivers.insert(result->driver_index).second) << "a driver twice";
            EXPECT_TRUE(overall.insert(result->overall_position).second) << "an overall place twice";
            EXPECT_EQ(result->class_position, row);
            if (result->not_classified == 0) {
                EXPECT_GT(result->race_time, 0.0f);
                if (previous != nullptr && previous->not_classified == 0 &&
                    previous->laps_completed == result->laps_completed) {
                    EXPECT_GE(result->race_time, previous->race_time);
                }
            }
            previous = result;
            ++cars;
        }
    }
    EXPECT_GT(cars, 1);
    ASSERT_FALSE(overall.empty());
    EXPECT_EQ(*overall.begin(), 0);
    EXPECT_EQ(*overall.rbegin(), cars - 1);
}

bool race_lap_times_shown()
{
    return get_active_ui_screen() == s_lap_times && get_session_type() == SESSION_TYPE_RACE &&
           is_game_running() == 0;
}

void save_picture(const std::string& name)
{
    t_harness_frame frame;
    host_gpu_read_frame(frame.pixels, frame.width, frame.height);
    save_screen_picture(frame, name);
}

// Start game, the game type's button (`down` steps from the first), and on.
std::vector<t_walk_step> choose_game_type(int32_t down)
{
    std::vector<t_walk_key> keys(static_cast<std::size_t>(down), DOWN);
    keys.push_back(RETURN);
    return {press_return_on("main menu", &s_main_menu), on_screen("game type", &s_gtype, keys)};
}

// The race options: Left held on the laps until they stand at one, then up round to Continue.
std::vector<t_walk_step> one_lap_race_options()
{
    // The laps step while the key is held, not on its press.
    t_walk_step laps = on_screen("race options", &s_ropt, {{KEY_LEFT, -1, 2}});
    laps.repeat_until = [] { return get_number_of_laps() == 1; };
    laps.key_gap_frames = 4;
    t_walk_step go_on = on_screen("race options: continue", &s_ropt, {UP, RETURN});
    go_on.settle_frames = 4;
    return {laps, go_on};
}

t_walk_step back_on_main_menu()
{
    t_walk_step home;
    home.name = "main menu again";
    home.ready = [] { return get_active_ui_screen() == s_main_menu && is_game_running() == 0; };
    return home;
}

class menu_walk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_walk_game()) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        // A small field, as a player sets it at the console.
        set_console_line("set max_ai_cars 5");
        run_console_line();
    }
};

}  // namespace

TEST_F(menu_walk, a_single_race_weekend_runs_practice_qualifying_and_the_race_and_ends_on_the_main_menu)
{
    const std::vector<t_walk_step> steps =
        walk_of(choose_game_type(0), press_return_on("players", &s_num_pl),
                press_return_on("skill", &s_skill), team_and_gears(), press_return_on("track", &s_track),
                one_lap_race_options(), press_race_button("practice", RACE_BUTTON_PRACTICE),
                run_session_then_pause("practice", SESSION_FRAMES), leave_session("practice"),
                press_race_button("qualifying", RACE_BUTTON_QUALIFY),
                run_session_then_pause("qualifying", SESSION_FRAMES), leave_session("qualifying"),
                // Back on the race weekend its qualifying button shows the qualifying results, whose
                // Continue returns; then the race, driven to its end.
                press_race_button("qualifying results", RACE_BUTTON_QUALIFY),
                press_return_on("qualifying results", &s_result), press_race_button("race", RACE_BUTTON_RACE),
                drive_race_until("race", race_lap_times_shown), press_return_on("lap times", &s_lap_times),
                press_return_on("race results", &s_result,
                                [] {
                                    expect_complete_race_order();
                                    save_picture("walk_single_race_results");
                                }),
                press_return_on("standings", &s_champ),
                // After the standings: exit, the last button.
                on_screen("race over", &s_race_over, {UP, RETURN}), back_on_main_menu());

    const t_walk_result result = run_walk(steps, WALK_FRAMES);
    EXPECT_TRUE(result.finished) << describe_walk(result);
    EXPECT_EQ(is_game_running(), 0);
    EXPECT_EQ(get_game_type(), GAME_TYPE_SINGLE_RACE);
}

TEST_F(menu_walk, a_time_trial_runs_from_the_race_menu_and_is_left_from_it)
{
    // Time trial, the third game type. Set-up is allowed at its skill: the race engineer is
    // offered before the session. The time trial goes round between the race menu and the lap
    // times; it is left by changing the team and going back from the team screen.
    const std::vector<t_walk_step> steps = walk_of(
        choose_game_type(2), team_and_gears(), press_return_on("track", &s_track),
        press_race_button("time trial", RACE_BUTTON_PRACTICE), answer_question("race engineer?", {RETURN}),
        run_session_then_pause("time trial", SESSION_FRAMES), leave_session("time trial"),
        press_race_button("change team", RACE_BUTTON_CHANGE_TEAM), back_to_main_menu_from(&s_team));

    const t_walk_result result = run_walk(steps, WALK_FRAMES);
    EXPECT_TRUE(result.finished) << describe_walk(result);
    EXPECT_EQ(is_game_running(), 0);
}

TEST_F(menu_walk, right_from_the_first_team_picks_a_drivable_team_for_the_time_trial)
{
    // A fresh save. Right from the first team steps back round the ring, past the locked ones, to
    // the last team of the last category: an open team without drivers of its own, whose free
    // seat the player takes to drive its car in the time trial.
    t_walk_step team = on_screen("team", &s_team, {RIGHT, RETURN, RETURN});
    team.key_gap_frames = 30;
    const std::vector<t_walk_step> steps = walk_of(
        choose_game_type(2), team,
        press_return_on("track", &s_track,
                        [] {
                            const t_team_record* picked = get_team_by_id(get_player_team_id(0));
                            ASSERT_NE(picked, nullptr);
                            EXPECT_NE(picked->name, nullptr);
                            EXPECT_EQ(is_team_unlocked(picked), 1);
                        }),
        press_race_button("time trial", RACE_BUTTON_PRACTICE), answer_question("race engineer?", {RETURN}),
        run_session_then_pause("time trial", SESSION_FRAMES), leave_session("time trial"),
        press_race_button("change team", RACE_BUTTON_CHANGE_TEAM), back_to_main_menu_from(&s_team));

    const t_walk_result result = run_walk(steps, WALK_FRAMES);
    EXPECT_TRUE(result.finished) << describe_walk(result);
    EXPECT_EQ(is_game_running(), 0);
}

TEST_F(menu_walk, a_race_for_two_players_goes_from_the_grid_to_the_results_and_the_main_menu)
{
    const std::vector<t_walk_step> steps =
        walk_of(choose_game_type(0), on_screen("players", &s_num_pl, {DOWN, RETURN}),
                press_return_on("skill", &s_skill),
                // Each player takes a team: the keyboard the first, the second controller's Cross
                // the second.
                team_and_gears({RETURN, RETURN, {PAD_KEY_CROSS, 1}, {PAD_KEY_CROSS, 1}}),
                press_return_on("track", &s_track), one_lap_race_options(),
                press_race_button("race", RACE_BUTTON_RACE), drive_race_until("race", race_lap_times_shown),
                press_return_on("lap times", &s_lap_times),
                press_return_on("race results", &s_result,
                                [] {
                                    EXPECT_EQ(get_human_player_count(), 2);
                                    expect_complete_race_order();
                                    save_picture("walk_two_player_results");
                                }),
                press_return_on("standings", &s_champ), on_screen("race over", &s_race_over, {UP, RETURN}),
                back_on_main_menu());

    const t_walk_result result = run_walk(steps, WALK_FRAMES);
    EXPECT_TRUE(result.finished) << describe_walk(result);
}

TEST_F(menu_walk, the_main_menu_left_alone_starts_the_demo_and_a_key_ends_it)
{
    const int32_t track = get_selected_track_index();
    int32_t idle_frames = 0;
    t_walk_step menu;
    menu.name = "main menu";
    menu.ready = [] { return get_active_ui_screen() == s_main_menu && is_game_running() == 0; };
    menu.settle_frames = 5;
    menu.on_ready = [&idle_frames] { idle_frames = walk_frame(); };
    t_walk_step demo;
    demo.name = "the demo race";
    demo.ready = [] { return is_demo_race() != 0 && in_game_events_active() != 0; };
    demo.settle_frames = 120;
    demo.on_ready = [&idle_frames] {
        idle_frames = walk_frame() - idle_frames;
        EXPECT_EQ(get_human_player_count(), 0);
        save_picture("walk_demo_race");
    };
    // Any of the first controller's buttons ends the demo.
    demo.keys = {{PAD_KEY_CROSS, 0}};
    t_walk_step home;
    home.name = "main menu again";
    home.ready = [] { return get_active_ui_screen() == s_main_menu && is_game_running() == 0; };
    home.settle_frames = 5;
    home.on_ready = [] { EXPECT_LT(get_input_idle_time(), 5.0f); };

    const t_walk_result result = run_walk({menu, demo, home}, WALK_FRAMES);
    EXPECT_TRUE(result.finished) << describe_walk(result);
    EXPECT_EQ(is_demo_race(), 0);
    EXPECT_EQ(get_selected_track_index(), track);
    // The idle time is counted in seconds of the front end's own frames: 30 s at 30 a second,
    // then the race's settling frames.
    EXPECT_GE(idle_frames, 30 * 30);
}
