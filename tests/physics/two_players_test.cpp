// Two players in one race: their split views, the catch-up between their cars and the pit-exit
// delay of each.
#include <cmath>

#include <gtest/gtest.h>

#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/view/g_view3d.h"
#include "graphics/objects/object_instance.h"
#include "physics/car_model_fixture.h"

namespace {

class two_players_test : public car_model_test {
protected:
    void SetUp() override
    {
        car_model_test::SetUp();
        set_human_player_count(2);
        cars[0] = add_player_car(0, 0)->car;
        cars[1] = add_player_car(1, 1)->car;
        players[0] = get_player_entity_by_id(0);
        players[1] = get_player_entity_by_id(1);
    }

    static void set_track_distance(t_entity* car, float laps)
    {
        get_entity_record<t_vehicle_record>(car)->vehicle.interpolant = laps;
    }

    t_entity* cars[2] = {};
    t_entity* players[2] = {};
};

TEST_F(two_players_test, each_player_gets_half_the_screen_unless_the_split_is_off)
{
    struct t_case {
        const char* what;
        int32_t widescreen;
        int32_t split_off;
        int32_t player;
        t_player_viewport view;
    };
    const t_case cases[] = {
        {"top half", 0, 0, 0, {0.0f, 0.0f, 1.0f, 0.495f, 1.0f, 0.495f}},
        {"bottom half after a gap", 0, 0, 1, {0.0f, 0.505f, 1.0f, 0.495f, 1.0f, 0.495f}},
        {"left on a wide display", 1, 0, 0, {0.0f, 0.166666f, 0.495f, 0.666666f, 1.0f, 1.2f}},
        {"right on a wide display", 1, 0, 1, {0.505f, 0.166666f, 0.495f, 0.666666f, 1.0f, 1.2f}},
        {"menus over the race", 0, 1, 1, {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    };
    ASSERT_NE(players[1], nullptr);
    for (const t_case& c : cases) {
        set_widescreen(c.widescreen);
        const t_player_viewport v = compute_player_viewport(players[c.player], c.split_off);
        EXPECT_FLOAT_EQ(v.x_start, c.view.x_start) << c.what;
        EXPECT_FLOAT_EQ(v.y_start, c.view.y_start) << c.what;
        EXPECT_FLOAT_EQ(v.x_size, c.view.x_size) << c.what;
        EXPECT_FLOAT_EQ(v.y_size, c.view.y_size) << c.what;
        EXPECT_FLOAT_EQ(v.x_view_percentage, c.view.x_view_percentage) << c.what;
        EXPECT_FLOAT_EQ(v.y_view_percentage, c.view.y_view_percentage) << c.what;
    }
    set_widescreen(0);
    // A player whose id is outside the split is refused, not drawn over the other.
    set_entity_int(players[1], INT_TYPE_PLAYER_ID, -1);
    EXPECT_DEATH(compute_player_viewport(players[1], 0), "PLAYER: Invalid player ID -1");
}

TEST_F(two_players_test, the_car_ahead_is_held_back_and_the_one_behind_helped_by_the_gap)
{
    struct t_case {
        const char* what;
        float first;  // laps
        float second;
        int32_t skill;
        float lap_length;  // metres
        float first_value;
        float second_value;
    };
    const t_case cases[] = {
        {"0.3 laps of 3500 m, medium", 3.5f, 3.2f, 1, 3500.0f, -0.4f, 0.2f},
        {"100 m apart, easy", 1.0f, 1.1f, 0, 1000.0f, 100.0f / 700.0f * 0.5f, -100.0f / 700.0f},
        {"level: the second player leads", 2.0f, 2.0f, 3, 1000.0f, 0.0f, 0.0f},
        {"laps apart count as one", 1.0f, 4.0f, 2, 3500.0f, 0.05f, -0.1f},
    };
    for (const t_case& c : cases) {
        set_track_distance(cars[0], c.first);
        set_track_distance(cars[1], c.second);
        update_player_catchup(2, c.skill, c.lap_length);
        EXPECT_NEAR(get_entity_float(cars[0], FLOAT_TYPE_CATCHUP_VALUE), c.first_value, 1e-5f) << c.what;
        EXPECT_NEAR(get_entity_float(cars[1], FLOAT_TYPE_CATCHUP_VALUE), c.second_value, 1e-5f) << c.what;
    }
    update_player_catchup(1, 0, 1000.0f);
    EXPECT_EQ(get_entity_float(cars[0], FLOAT_TYPE_CATCHUP_VALUE), 0.0f);
}

int32_t pit_exits = 0;
void count_pit_exit(t_entity*)
{
    ++pit_exits;
}

TEST_F(two_players_test, a_pit_exit_delay_runs_out_once_for_its_own_player)
{
    pit_exits = 0;
    set_player_pit_exit_delay(1);
    EXPECT_FLOAT_EQ(get_player_pit_exit_delay(1), 3.0f);
    EXPECT_FLOAT_EQ(get_player_pit_exit_delay(0), 0.0f);
    int32_t frames = 0;
    while (pit_exits == 0 && frames < 1000) {
        update_player_pit_exit_delay(cars[0], 1.0f / 60.0f, count_pit_exit);
        update_player_pit_exit_delay(cars[1], 1.0f / 60.0f, count_pit_exit);
        ++frames;
    }
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_EQ(get_player_pit_exit_delay(1), 0.0f);
    update_player_pit_exit_delay(cars[1], 1.0f / 60.0f, count_pit_exit);
    EXPECT_EQ(pit_exits, 1);
    EXPECT_DEATH(set_player_pit_exit_delay(2), "PLAYER: Invalid player ID 2");
}

TEST_F(two_players_test, a_car_a_lap_down_just_in_front_of_the_leader_is_about_to_be_lapped)
{
    struct t_case {
        const char* what;
        float leader;  // laps
        float car;     // laps run; its free distance follows it
        int32_t session;
        int32_t game;
        int32_t car_last_lap_flag;
        int32_t lapped;
    };
    const t_case cases[] = {
        {"about to be lapped the first time", 5.30f, 4.35f, SESSION_TYPE_RACE, GAME_TYPE_SINGLE_RACE, 2, 1},
        {"a lap down, ahead across the line", 5.95f, 4.05f, SESSION_TYPE_RACE, GAME_TYPE_SINGLE_RACE, 2, 1},
        {"lapped, behind", 5.40f, 4.35f, SESSION_TYPE_RACE, GAME_TYPE_SINGLE_RACE, 2, 0},
        {"on the lead lap", 5.30f, 5.25f, SESSION_TYPE_RACE, GAME_TYPE_SINGLE_RACE, 2, 0},
        {"finished", 5.30f, 4.35f, SESSION_TYPE_RACE, GAME_TYPE_SINGLE_RACE, 0, 0},
        {"practice", 5.30f, 4.35f, SESSION_TYPE_PRACTICE, GAME_TYPE_SINGLE_RACE, 2, 0},
        {"a time trial's practice", 5.30f, 4.35f, SESSION_TYPE_PRACTICE, GAME_TYPE_TIME_TRIAL, 2, 1},
    };
    game_run_state.running = 1;
    for (const t_case& c : cases) {
        set_session_type(c.session);
        set_game_type(c.game);
        set_entity_int(cars[0], INT_TYPE_RACE_POSITION, 0);
        set_entity_int(cars[1], INT_TYPE_RACE_POSITION, 1);
        set_entity_int(cars[0], INT_TYPE_LAST_LAP_FLAG, 2);
        set_entity_int(cars[1], INT_TYPE_LAST_LAP_FLAG, c.car_last_lap_flag);
        set_track_distance(cars[0], c.leader);
        set_track_distance(cars[1], c.car);
        set_entity_float(cars[1], FLOAT_TYPE_FREE_INTERPOLANT, c.car);
        EXPECT_EQ(is_car_about_to_be_lapped(cars[1]), c.lapped) << c.what;
        EXPECT_EQ(is_car_about_to_be_lapped(cars[0]), 0) << c.what << ": the leader itself";
    }
    game_run_state.running = 0;
    set_session_type(SESSION_TYPE_RACE);
    set_game_type(GAME_TYPE_SINGLE_RACE);
}

TEST_F(two_players_test, the_mood_over_the_other_car_follows_its_drivers_feelings_for_the_player)
{
    // The other car needs a row of the draw table to carry its indicator.
    // The draw table outlives the test: the row's object must too.
    static t_3d_object body{};
    body.object_id = database;
    ASSERT_TRUE(add_car_draw_entry(cars[1], &body, nullptr));
    t_car_draw_row* row = find_car_draw_row(cars[1]);
    ASSERT_NE(row, nullptr);
    t_entity* driver = get_entity_first(cars[1], LIST_TYPE_DRIVER);
    ASSERT_NE(driver, nullptr);
    const int32_t player_driver = get_entity_int(cars[0], INT_TYPE_DRIVER_INDEX);
    for (int32_t i = 0; i < 4; ++i) {
        adjust_driver_relationship(driver, player_driver, RELATIONSHIP_RIVALRY, 1.0f);
    }
    const float rivalry = get_driver_relationship(driver, player_driver, RELATIONSHIP_RIVALRY);
    ASSERT_GT(rivalry * rivalry, 0.2f);
    const float strength = std::min(rivalry * rivalry, 1.0f);

    struct t_case {
        const char* what;
        float aggression;
        float confidence;
        float forgive;
        uint32_t colour;  // alpha, red, green, blue
    };
    const t_case cases[] = {
        // Confidence must beat aggression by more than 0.1 to show.
        {"aggression leads", 0.6f, 0.65f, 0.0f, 0xFFC86E6EU},
        {"confidence takes over", 0.2f, 0.5f, 0.0f, 0xFF7D7DC8U},
        {"a grudge takes over", 0.3f, 0.0f, -1.0f, 0xFF32C832U},
    };
    set_entity_int(players[0], INT_TYPE_DISPLAY_EMOTIONS, 1);
    for (const t_case& c : cases) {
        set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION, c.aggression);
        set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE, c.confidence);
        set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_FORGIVE, c.forgive);
        update_emotion_indicators(players[0]);
        EXPECT_EQ(row->emotion_colour, c.colour) << c.what;
        EXPECT_EQ(row->emotion_icon_shown, static_cast<int32_t>(std::ceil(1.25f * strength))) << c.what;
        EXPECT_FLOAT_EQ(row->grudge_icon_size, std::min(1.25f * strength, 1.5f)) << c.what;
    }
    // The display switched off clears the indicator; a player's own car never gets one.
    set_entity_int(players[0], INT_TYPE_DISPLAY_EMOTIONS, 0);
    update_emotion_indicators(players[0]);
    EXPECT_EQ(row->emotion_icon_shown, 0);
    EXPECT_EQ(row->grudge_icon_shown, 0);
    EXPECT_FLOAT_EQ(row->grudge_icon_size, 0.0f);
    set_entity_int(players[1], INT_TYPE_DISPLAY_EMOTIONS, 1);
    row->emotion_icon_shown = 7;
    update_emotion_indicators(players[1]);
    EXPECT_EQ(row->emotion_icon_shown, 7);
    row->car = nullptr;
}

}  // namespace
