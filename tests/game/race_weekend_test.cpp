#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "platform/console.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"

namespace {

// The built teams and drivers, with the first player in the first prototype team.
class race_weekend_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("race_weekend");
        copy_built_folders({"data"});
        load_built_databases();
        const t_driver_record* first = get_team_driver(get_team(0, 0), 0);
        ASSERT_NE(first, nullptr);
        set_player_driver(0, get_driver_index(first));
        set_player_team(0, 0);
    }
    void TearDown() override
    {
        free_built_databases();
        remove_test_folder(folder);
    }
    t_test_folder folder;
};

void give_best_lap(const t_result_row& row, float seconds)
{
    float splits[RESULT_SPLIT_COUNT] = {};
    splits[0] = seconds;
    set_result_row(SESSION_TYPE_QUALIFYING, get_driver(row.driver_index), 0, 0, 0.0f, splits, nullptr, 1, 0);
}

}  // namespace

TEST_F(race_weekend_test, the_grid_holds_the_fields_the_options_ask_for)
{
    set_race_option_flag(FIELD_SIZE_PLAYER_CATEGORY);
    setup_race_grid();
    EXPECT_GT(race_weekend.category_counts[0], 1);
    EXPECT_LE(race_weekend.category_counts[0], WEEKEND_CATEGORY_CAPACITY);
    EXPECT_EQ(race_weekend.category_counts[1], 0);
    EXPECT_EQ(race_weekend.car_count, race_weekend.category_counts[0]);
    EXPECT_NE(find_player_result(SESSION_TYPE_QUALIFYING, 0), nullptr);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_GRID_SET_UP), 1);

    // Versus: the human players' drivers alone, player 0 first.
    set_human_player_count(2);
    set_player_driver(1, get_driver_index(get_team_driver(get_team(1, 0), 0)));
    set_race_option_flag(FIELD_SIZE_VERSUS);
    setup_race_grid();
    EXPECT_EQ(race_weekend.car_count, 2);
    EXPECT_EQ(race_weekend.entries[0][0], get_player_driver(0));

    // No computer cars: only the player.
    set_human_player_count(1);
    set_race_option_flag(FIELD_SIZE_ALL_CATEGORIES);
    set_console_line("set max_ai_cars 0");
    run_console_line();
    ASSERT_EQ(get_max_ai_cars(), 0);
    setup_race_grid();
    EXPECT_EQ(race_weekend.car_count, 1);
}

TEST_F(race_weekend_test, qualifying_puts_cars_without_a_time_last)
{
    set_race_option_flag(FIELD_SIZE_PLAYER_CATEGORY);
    setup_race_grid();
    const int32_t count = race_weekend.category_counts[0];
    ASSERT_GE(count, 4);
    const uint8_t no_time_a = race_weekend.qualifying_rows[0][0].driver_index;
    const uint8_t no_time_b = race_weekend.qualifying_rows[0][1].driver_index;
    for (int32_t index = 2; index < count; ++index) {
        give_best_lap(race_weekend.qualifying_rows[0][index], 90.0f + static_cast<float>(count - index));
    }
    classify_session(SESSION_TYPE_QUALIFYING);
    const t_result_row* rows = race_weekend.qualifying_rows[0];
    EXPECT_EQ(rows[count - 2].driver_index, no_time_a);  // the two without a time keep their order
    EXPECT_EQ(rows[count - 1].driver_index, no_time_b);
    for (int32_t index = 0; index + 3 < count; ++index) {
        EXPECT_LT(get_result_best_lap_time(rows[index]), get_result_best_lap_time(rows[index + 1]));
        EXPECT_EQ(rows[index].class_position, index);
        EXPECT_EQ(rows[index].overall_position, index);
    }
}

TEST_F(race_weekend_test, lap_records_need_a_faster_lap)
{
    set_selected_track(get_track(3));
    t_lap_entry& entry = get_track(3)->record_laps[0];
    entry.time = 80.0f;
    EXPECT_EQ(check_lap_record(0, 80.0f), -1);  // equal is no record
    EXPECT_EQ(check_lap_record(0, 0.0f), -1);
    EXPECT_EQ(check_lap_record(0, 79.5f), 0);
    EXPECT_EQ(get_new_lap_record(), 0);
    set_lap_record_name(u"Rika");
    EXPECT_EQ(std::u16string(entry.driver_name), u"Rika");
    EXPECT_EQ(get_new_lap_record(), -1);
}

TEST_F(race_weekend_test, a_championship_class_win_unlocks_only_the_later_tracks)
{
    // Two prototype seasons opening at tracks 3 and 7.
    std::ofstream("data/champ.dat")
        << "CHAMPIONSHIP_SCHEDULE_CAT_A TRACK_SPRINGFIELD TRACK_MONZA x x x x x x x\n"
           "CHAMPIONSHIP_SCHEDULE_CAT_A TRACK_FUKUOKA TRACK_MONZA x x x x x x x\n"
           "CHAMPIONSHIP_SCHEDULE_CAT_B TRACK_MONZA x x x x x x x x\n"
           "CHAMPIONSHIP_SCHEDULE_CAT_B TRACK_MONZA x x x x x x x x\n"
           "CHAMPIONSHIP_SCHEDULE_CAT_C TRACK_MONZA x x x x x x x x\n"
           "CHAMPIONSHIP_SCHEDULE_CAT_C TRACK_MONZA x x x x x x x x\n";
    load_championship_database();
    const struct {
        int32_t schedule_row;
        int32_t track;
        int32_t unlocked;
    } cases[] = {{0, 3, 0}, {1, 7, 1}};
    for (const auto& test_case : cases) {
        get_track(test_case.track)->unlocked = 0;
        set_game_type(GAME_TYPE_CHAMPIONSHIP);
        championship_record& season = get_championship_record();
        season.schedule_row = test_case.schedule_row;
        season.race_count = 2;
        season.current_race = 0;
        ASSERT_EQ(get_current_track_index(), test_case.track);
        setup_race_grid();
        set_result_row(SESSION_TYPE_RACE, get_driver(get_player_driver(0)), 0, 0, 100.0f, nullptr, nullptr, 5,
                       0);
        set_results_valid(SESSION_TYPE_RACE, 1);
        end_race_weekend();
        EXPECT_EQ(is_track_unlocked(test_case.track), test_case.unlocked) << test_case.track;
        EXPECT_EQ(get_session_type(), SESSION_TYPE_NONE);
        EXPECT_EQ(results_valid(SESSION_TYPE_RACE), 0);
        EXPECT_EQ(results_valid(SESSION_TYPE_QUALIFYING), 0);
    }
    forget_championship_record();
    EXPECT_DEATH(results_valid(SESSION_TYPE_PRACTICE),
                 "g_race.c: trying to check validity of results for unknown session");
}

TEST_F(race_weekend_test, a_loaded_record_with_counts_beyond_a_category_classifies_the_rows_it_has)
{
    set_race_option_flag(FIELD_SIZE_ALL_CATEGORIES);
    setup_race_grid();
    // A save brings the record whole, its counts as they were written.
    for (uint8_t& count : race_weekend.category_counts) {
        count = 200;
    }
    classify_session(SESSION_TYPE_QUALIFYING);
    classify_session(SESSION_TYPE_RACE);
    int32_t last_place = -1;
    for (const auto& category : race_weekend.qualifying_rows) {
        for (const t_result_row& row : category) {
            last_place = std::max<int32_t>(last_place, row.overall_position);
        }
    }
    EXPECT_LT(last_place, WEEKEND_CATEGORY_COUNT * WEEKEND_CATEGORY_CAPACITY);
}

TEST_F(race_weekend_test, the_next_unlocked_track_walks_one_cycle_at_most)
{
    for (int32_t track = 0; track < 12; ++track) {
        get_track(track)->unlocked = 0;
    }
    EXPECT_EQ(next_unlocked_track(-1, +1), -1);
    EXPECT_EQ(next_unlocked_track(4, -1), -1);
    get_track(7)->unlocked = 1;
    EXPECT_EQ(next_unlocked_track(-1, +1), 7);
    EXPECT_EQ(next_unlocked_track(0, -1), 7);
    EXPECT_EQ(next_unlocked_track(7, +1), 7);  // the whole way round
}

// The player's driver sits in the chosen team: in its free seat when it has one (its car is then
// the team's), else in a computer driver's, who comes back when the player leaves.
TEST_F(race_weekend_test, the_player_takes_a_seat_in_the_chosen_team)
{
    set_player_driver(0, 0);
    const t_driver_record* own = get_driver(0);
    ASSERT_EQ(get_driver_team(own), nullptr);
    int32_t open_id = -1;
    for (int32_t id = 0; id < TEAM_SLOT_COUNT && open_id < 0; ++id) {
        const t_team_record* team = get_team_by_id(id);
        if (find_team_index_in_category(id) >= 0 && team->bonus_car == 0 &&
            count_team_drivers(team) < TEAM_DRIVER_SEATS) {
            open_id = id;
        }
    }
    ASSERT_GE(open_id, 0) << "the built data has an open team with a free seat";
    const t_team_record* open = get_team_by_id(open_id);
    const int32_t open_drivers = count_team_drivers(open);
    put_player_in_team(0, open_id);
    EXPECT_EQ(get_driver_team_id(own), open_id);
    EXPECT_EQ(count_team_drivers(open), open_drivers + 1);

    // Into a full team: the free seat is given up and the team's first driver stands aside.
    const t_team_record* full = get_team(0, 1);
    ASSERT_EQ(count_team_drivers(full), TEAM_DRIVER_SEATS);
    const t_driver_record* first = get_team_driver(full, 0);
    put_player_in_team(0, 1);
    EXPECT_EQ(get_driver_team_id(own), 1);
    EXPECT_EQ(count_team_drivers(open), open_drivers);
    EXPECT_EQ(get_driver_team(first), nullptr);
    EXPECT_EQ(count_team_drivers(full), TEAM_DRIVER_SEATS);

    // Leaving the team puts the replaced driver back.
    put_player_in_team(0, -1);
    EXPECT_EQ(get_driver_team_id(first), 1);
    EXPECT_EQ(get_driver_team(own), nullptr);
}
