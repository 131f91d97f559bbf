// The game-rule steps between the screens of a path: weekends begun and ended, results passed
// over, the season's end and the transfers, a challenge event's end; on the built databases with
// fixture screen records.

#include <gtest/gtest.h>

#include "databases/db_load.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_entry.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "screens/screens.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"
#include "ui/a_screen.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace {

t_ui_object** const PATH_SCREENS[] = {
    &s_gtype,  &s_num_pl,    &s_skill,   &s_team,       &s_track,         &s_ropt,
    &s_race,   &s_lap_times, &s_result,  &s_champ,      &s_race_over,     &s_main_menu,
    &s_pl_nam, &s_manage,    &s_victory, &s_career_hub, &s_track_preview, &s_chall,
};

// The built databases, player 0 driving for the first team, and a plain screen for every place
// of the paths.
class game_actions_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("game_actions");
        copy_built_folders({"data", "language"});
        set_language(0);
        set_championship_loader(load_championship_database);
        load_built_databases();
        const t_driver_record* first = get_team_driver(get_team(0, 0), 0);
        ASSERT_NE(first, nullptr);
        player_driver = get_driver_index(first);
        put_player_in_first_team();
        set_race_option_flag(FIELD_SIZE_PLAYER_CATEGORY);
        clear_game_flow_flags();
        display_width = 640;
        display_height = 480;
        ui_sys_init(64);
        for (t_ui_object** record : PATH_SCREENS) {
            *record = create_screen(0, nullptr);
        }
        fill_screen_paths();
    }
    void TearDown() override
    {
        while (get_active_ui_screen() != nullptr) {
            pop_ui_screen(1);
        }
        ui_sys_shutdown();
        for (t_ui_object** record : PATH_SCREENS) {
            *record = nullptr;
        }
        fill_screen_paths();
        set_game_type(GAME_TYPE_SINGLE_RACE);
        free_built_databases();
        free_language_texts();
        set_championship_loader(nullptr);
        remove_test_folder(folder);
    }
    // The drivers of the grid as the car class reads them.
    static void enter_grid()
    {
        clear_race_entry();
        for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
            for (int32_t row = 0; row < race_weekend.category_counts[category]; ++row) {
                add_race_entry(category, race_weekend.entries[category][row]);
            }
        }
    }
    // The end of a weekend takes the players out of their teams again.
    void put_player_in_first_team() const
    {
        set_player_driver(0, player_driver);
        set_player_team(0, 0);
    }
    t_test_folder folder;
    int32_t player_driver = -1;
};

}  // namespace

TEST_F(game_actions_test, the_race_menu_begins_the_weekend_and_sets_up_the_grid)
{
    set_game_type(GAME_TYPE_SINGLE_RACE);
    game_action_next_screen(s_ropt, 1);
    EXPECT_EQ(get_active_ui_screen(), s_race);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_WEEKEND_BEGUN), 1);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_GRID_SET_UP), 1);
    EXPECT_GT(race_weekend.car_count, 1);
}

TEST_F(game_actions_test, a_race_without_a_lap_by_a_human_passes_the_results_by)
{
    set_game_type(GAME_TYPE_SINGLE_RACE);
    game_action_next_screen(s_ropt, 0);
    set_session_type(SESSION_TYPE_RACE);
    game_action_next_screen(s_lap_times, 0);
    EXPECT_EQ(get_active_ui_screen(), s_champ);

    const t_driver_record* driver = get_driver(get_player_driver(0));
    set_result_row(SESSION_TYPE_RACE, driver, 3, 3, 100.0f, nullptr, nullptr, 1, 0);
    game_action_next_screen(s_lap_times, 0);
    EXPECT_EQ(get_active_ui_screen(), s_result);
}

TEST_F(game_actions_test, leaving_the_weekend_ends_it_unless_it_is_raced_again)
{
    for (const int32_t game_type : {GAME_TYPE_SINGLE_RACE, GAME_TYPE_TIME_TRIAL}) {
        SCOPED_TRACE(game_type);
        put_player_in_first_team();
        set_game_type(game_type);
        // The screen before the race menu: race options, or in time trial the track.
        game_action_next_screen(game_type == GAME_TYPE_TIME_TRIAL ? s_track : s_ropt, 0);
        ASSERT_EQ(get_active_ui_screen(), s_race);
        set_weekend_repeat_flag(1);
        game_action_next_screen(s_race_over, 0);
        EXPECT_EQ(get_game_flow_flag(GAME_FLOW_GRID_SET_UP), 0);
        EXPECT_EQ(get_game_flow_flag(GAME_FLOW_WEEKEND_BEGUN), 1);
        EXPECT_EQ(get_game_type(), game_type);

        game_action_restart_weekend();
        EXPECT_EQ(get_active_ui_screen(), s_race);
        EXPECT_EQ(get_game_flow_flag(GAME_FLOW_GRID_SET_UP), 1);
        game_action_next_screen(s_race_over, 0);
        EXPECT_EQ(get_game_flow_flag(GAME_FLOW_WEEKEND_BEGUN), 0);
        EXPECT_EQ(get_game_type(), game_type);
    }
    set_game_type(GAME_TYPE_SINGLE_RACE);
    game_action_next_screen(s_race_over, 0);
    EXPECT_EQ(get_active_ui_screen(), s_main_menu);
}

TEST_F(game_actions_test, the_last_race_of_a_season_ends_it_and_opens_the_transfers)
{
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    schedule_championship_season();
    set_transfers_done(1);
    championship_record& record = get_championship_record();
    ASSERT_GT(record.race_count, 0);
    // Races still to run lead to the team screen or, at a track not raced yet, the preview.
    set_player_track_flag(0, get_schedule_track(record.current_race)->track_id, 1);
    game_action_next_screen(s_career_hub, 0);
    EXPECT_EQ(get_active_ui_screen(), s_team);
    set_player_track_flag(0, get_schedule_track(record.current_race)->track_id, 0);
    game_action_next_screen(s_career_hub, 0);
    EXPECT_EQ(get_active_ui_screen(), s_track_preview);
    EXPECT_EQ(get_manager_screen_mode(), 1);
    game_action_next_screen(s_track_preview, 0);
    EXPECT_EQ(get_active_ui_screen(), s_team);
    game_action_next_screen(s_team, 0);
    EXPECT_EQ(get_active_ui_screen(), s_race);
    EXPECT_EQ(get_manager_screen_mode(), 0);

    const int32_t seasons = record.seasons;
    record.current_race = record.race_count;
    game_action_next_screen(s_career_hub, 0);
    EXPECT_EQ(get_active_ui_screen(), s_manage);
    EXPECT_EQ(get_championship_seasons(), seasons + 1);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_OFFERS_MADE), 1);

    // Leaving the team manager with the window open closes it and sets up the new season.
    game_action_next_screen(s_manage, 0);
    EXPECT_EQ(get_active_ui_screen(), s_manage);
    EXPECT_EQ(get_transfers_done(), 1);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_OFFERS_MADE), 0);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_NEW_SEASON_SET_UP), 1);
    // Then, the season not over, the victory picture is passed by for the season hub.
    game_action_next_screen(s_manage, 0);
    EXPECT_EQ(get_active_ui_screen(), s_career_hub);
}

TEST_F(game_actions_test, a_finished_challenge_shows_the_victory_only_for_a_podium_place)
{
    set_game_type(GAME_TYPE_CHALLENGE);
    struct t_case {
        int32_t drivers_ahead;  // of player 0 by score
        t_ui_object* const* expected;
        int32_t victory_position;
    };
    const t_case cases[] = {{0, &s_victory, 0}, {2, &s_victory, 2}, {3, &s_chall, -1}};
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.drivers_ahead);
        put_player_in_first_team();
        set_challenge_index(0);
        set_victory_position(-1);
        setup_race_grid();
        enter_grid();
        const int32_t player_driver = get_player_driver(0);
        int32_t ahead = 0;
        for (int32_t row = 0; row < race_weekend.category_counts[0]; ++row) {
            t_driver_record* driver = get_driver(race_weekend.entries[0][row]);
            const bool is_player = race_weekend.entries[0][row] == player_driver;
            driver->score = static_cast<int16_t>(is_player ? 50 : ahead++ < c.drivers_ahead ? 60 : 10);
        }
        game_action_next_screen(s_race_over, 0);
        EXPECT_EQ(get_active_ui_screen(), *c.expected);
        EXPECT_EQ(get_victory_position(), c.victory_position);
        EXPECT_EQ(get_game_type(), GAME_TYPE_CHALLENGE);
    }
}

TEST_F(game_actions_test, a_game_type_without_a_path_is_fatal)
{
    set_game_type(3);
    EXPECT_DEATH(game_action_next_screen(s_race, 0), "g_action.c: unknown game type");
}
