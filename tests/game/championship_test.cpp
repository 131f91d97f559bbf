// The career's championship: schedules, scoring, standings order, season end and saving.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_load.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_champ.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Schedules of our own: one prototype season of nine, one GTS season of seven rounds, four GT
// seasons.
constexpr const char* TEST_SCHEDULES =
    "// a comment line\n"
    "CHAMPIONSHIP_ALTERNATE_TRACK_PROBABILITY 0.25\n"
    "CHAMPIONSHIP_SCHEDULE_CAT_A TRACK_MONZA TRACK_SEBRING TRACK_FUKUOKA TRACK_SILVERSTONE TRACK_HOCKENHEIM "
    "TRACK_SPRINGFIELD TRACK_SCHILTEHURN TRACK_ROCKINGHAM TRACK_SILVERSTONE_SHORT\n"
    "CHAMPIONSHIP_SCHEDULE_CAT_B TRACK_SEBRING TRACK_MONZA TRACK_FUKUOKA TRACK_SILVERSTONE TRACK_HOCKENHEIM "
    "TRACK_SPRINGFIELD TRACK_ROCKINGHAM none none\n"
    "CHAMPIONSHIP_SCHEDULE_CAT_C TRACK_MONZA x x x x x x x x\n"
    "CHAMPIONSHIP_SCHEDULE_CAT_C TRACK_SEBRING x x x x x x x x\n"
    "CHAMPIONSHIP_SCHEDULE_CAT_C TRACK_FUKUOKA x x x x x x x x\n"
    "CHAMPIONSHIP_SCHEDULE_CAT_C TRACK_ROCKINGHAM x x x x x x x x\n";

class championship_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("championship");
        copy_built_folders({"data"});
        std::ofstream("data/champ.dat") << TEST_SCHEDULES;
        set_championship_loader(load_championship_database);
        load_built_databases();
        set_game_type(GAME_TYPE_CHAMPIONSHIP);
        set_race_option_flag(FIELD_SIZE_ALL_CATEGORIES);
        put_player_in(0, 0);
    }
    void TearDown() override
    {
        forget_championship_record();
        free_built_databases();
        set_championship_loader(nullptr);
        remove_test_folder(folder);
    }

    void put_player_in(int32_t category, int32_t team_index)
    {
        const t_team_record* team = get_team(category, team_index);
        const t_driver_record* first = get_team_driver(team, 0);
        ASSERT_NE(first, nullptr);
        set_player_driver(0, get_driver_index(first));
        set_player_team(0, find_team_id(team));
    }

    // Every team's drivers in team order, as a new season lines them up.
    void fill_standings()
    {
        championship_record& record = get_championship_record();
        for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
            int32_t row = 0;
            for (int32_t index = 0; index < get_team_count(category); ++index) {
                const t_team_record* team = get_team(category, index);
                for (int32_t seat = 0; seat < 2 && row < STANDINGS_ROW_COUNT; ++seat) {
                    if (const t_driver_record* driver = get_team_driver(team, seat)) {
                        record.standings[category][row++].driver = get_driver_index(driver);
                    }
                }
            }
        }
    }

    // The prototype drivers of the standings' first rows finish a race in the given order, and the
    // one named sets the fastest lap; every other category's race is run in grid order.
    void run_race(const std::vector<int32_t>& finish_rows, int32_t fastest_row)
    {
        setup_race_grid();
        // The race's order comes with its rows: the named drivers first, then the rest.
        const int32_t named = static_cast<int32_t>(finish_rows.size());
        int32_t place = named;
        for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
            for (int32_t row = 0; row < get_standings_count(category); ++row) {
                float splits[RESULT_SPLIT_COUNT] = {};
                splits[0] = 100.0f;
                set_result_row(SESSION_TYPE_RACE, get_driver(get_standings_driver(category, row)), place, 0,
                               1000.0f + static_cast<float>(place), splits, nullptr, 5, 0);
                ++place;
            }
        }
        for (int32_t i = 0; i < named; ++i) {
            float splits[RESULT_SPLIT_COUNT] = {};
            splits[0] = finish_rows[static_cast<std::size_t>(i)] == fastest_row ? 90.0f : 100.0f;
            const int32_t driver =
                driver_at[static_cast<std::size_t>(finish_rows[static_cast<std::size_t>(i)])];
            const t_result_row* row = set_result_row(SESSION_TYPE_RACE, get_driver(driver), i, i,
                                                     500.0f + static_cast<float>(i), splits, nullptr, 5, 0);
            ASSERT_NE(row, nullptr) << "driver " << driver << " is not on the grid";
        }
        classify_session(SESSION_TYPE_RACE);
        set_results_valid(SESSION_TYPE_RACE, 1);
    }

    // The first prototype drivers of the standings that the grid takes into the race.
    void pick_racing_drivers(int32_t count)
    {
        setup_race_grid();
        driver_at.clear();
        for (int32_t row = 0; row < get_standings_count(0) && static_cast<int32_t>(driver_at.size()) < count;
             ++row) {
            const int32_t driver = get_standings_driver(0, row);
            if (find_driver_result(SESSION_TYPE_RACE, get_driver(driver)) != nullptr) {
                driver_at.push_back(driver);
            }
        }
        ASSERT_EQ(static_cast<int32_t>(driver_at.size()), count);
    }

    t_test_folder folder;
    std::vector<int32_t> driver_at;  // prototype drivers by their standings row at the start
};

t_driver_record& standings_driver_record(int32_t category, int32_t row)
{
    return *get_driver(get_standings_driver(category, row));
}

}  // namespace

TEST_F(championship_test, schedules_load_by_category_and_a_bad_file_is_refused)
{
    EXPECT_EQ(get_schedule_count(0), 1);
    EXPECT_EQ(get_schedule_count(1), 1);
    EXPECT_EQ(get_schedule_count(2), 4);
    EXPECT_FLOAT_EQ(get_alternate_track_probability(), 0.25f);

    const struct {
        const char* text;
        const char* message;
    } bad_files[] = {
        {"CHAMPIONSHIP_SCHEDULE_CAT_A TRACK_MONZA x x x x x x x x\n",
         "not enought schedule types in dat file"},
        {"CHAMPIONSHIP_SCHEDULE_CAT_A TRACK_MONZA x x x x x x x x\nTEAM_NAME \"x\"\n",
         "c_champ.c: unknown file tag"},
    };
    for (const auto& bad : bad_files) {
        std::ofstream("data/champ.dat") << bad.text;
        EXPECT_DEATH(load_championship_database(), bad.message);
    }
}

TEST_F(championship_test, the_shipped_schedules_hold_six_seasons_of_real_tracks)
{
    fs::copy_file(fs::path(KVR_DIST_DIR) / "data" / "champ.dat", "data/champ.dat",
                  fs::copy_options::overwrite_existing);
    load_championship_database();
    int32_t rows = 0;
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        EXPECT_GE(get_schedule_count(category), 1) << category;
        rows += get_schedule_count(category);
    }
    EXPECT_GE(rows, SEASON_SCHEDULE_LIMIT);
    championship_record& record = get_championship_record();
    for (int32_t row = 0; row < SEASON_SCHEDULE_LIMIT; ++row) {
        record.schedule_row = row;
        record.race_count = SEASON_RACE_LIMIT;
        int32_t races = 0;
        while (races < SEASON_RACE_LIMIT && get_schedule_track(races) != nullptr) {
            EXPECT_NE(get_schedule_track(races)->name, nullptr) << row << " " << races;
            ++races;
        }
        EXPECT_GE(races, 6) << row;
    }
}

TEST_F(championship_test, a_season_takes_a_row_of_the_lowest_player_category_up_to_its_first_empty_round)
{
    const struct {
        int32_t category;
        int32_t schedule_row;
        int32_t races;
        int32_t tier;
        int32_t first_track;
    } cases[] = {{1, 1, 7, 1, TRACK_SEBRING}, {0, 0, 9, 2, TRACK_MONZA}};
    for (const auto& c : cases) {
        put_player_in(c.category, 0);
        schedule_championship_season();
        const championship_record& record = get_championship_record();
        EXPECT_EQ(record.schedule_row, c.schedule_row) << c.category;
        EXPECT_EQ(get_championship_race_count(), c.races) << c.category;
        EXPECT_EQ(record.tier, c.tier) << c.category;
        EXPECT_EQ(get_current_track_index(), c.first_track);
        EXPECT_EQ(get_schedule_track(c.races), nullptr);
        // The race's laps come from the track's table by skill level and tier.
        EXPECT_EQ(get_race_laps(),
                  get_track(get_current_track_index())->race_lengths[get_skill_level()][c.tier]);
    }
    // Four GT seasons: the pick falls in the GT rows and never past the sixth row.
    put_player_in(2, 0);
    for (int32_t season = 0; season < 20; ++season) {
        schedule_championship_season();
        EXPECT_GE(get_championship_record().schedule_row, 2);
        EXPECT_LT(get_championship_record().schedule_row, SEASON_SCHEDULE_LIMIT);
    }
}

TEST_F(championship_test, scoring_adds_points_and_statistics_and_orders_equal_points_by_finishes)
{
    schedule_championship_season();
    fill_standings();
    pick_racing_drivers(8);
    t_team_record* winners_team = get_driver_team(get_driver(driver_at[0]));
    const int32_t team_points_before = winners_team->statistics[6];

    // Race 1: rows 0 to 5 finish in order (10, 6, 4, 3, 2, 1), row 2 with the fastest lap.
    run_race({0, 1, 2, 3, 4, 5}, 2);
    EXPECT_EQ(score_championship_race(), 1);
    EXPECT_EQ(get_driver(driver_at[0])->season_points, 10);
    EXPECT_EQ(get_driver(driver_at[2])->season_points, 5);
    EXPECT_EQ(get_driver(driver_at[0])->category_statistics[0][0], 1);  // wins
    EXPECT_EQ(get_driver(driver_at[2])->category_statistics[0][5], 1);  // fastest laps
    EXPECT_EQ(get_driver(driver_at[1])->category_statistics[0][3], 1);  // podiums
    int32_t team_points = 0;
    for (const int32_t driver : driver_at) {
        team_points +=
            get_driver_team(get_driver(driver)) == winners_team ? get_driver(driver)->season_points : 0;
    }
    EXPECT_EQ(winners_team->statistics[6], team_points_before + team_points);
    EXPECT_FLOAT_EQ(get_championship_record().performance[0][0], 1.0f);  // the player won

    // Race 2: row 5 wins (10), row 0 second (6), row 1 third with the fastest lap (4 + 1), then
    // rows 6 and 7. Rows 1 and 5 stand on 11 each; row 5's win puts it above row 1.
    start_championship_race(1);
    run_race({5, 0, 1, 6, 7}, 1);
    score_championship_race();
    EXPECT_FLOAT_EQ(get_championship_record().performance[0][1], 0.0f);
    EXPECT_EQ(get_standings_driver(0, 0), driver_at[0]);
    EXPECT_EQ(get_standings_driver(0, 1), driver_at[5]);
    EXPECT_EQ(get_standings_driver(0, 2), driver_at[1]);
    EXPECT_EQ(standings_driver_record(0, 1).season_points, 11);
    EXPECT_EQ(standings_driver_record(0, 2).season_points, 11);
    EXPECT_EQ(find_driver_standing(driver_at[1]), 2);
    EXPECT_EQ(get_standings_race_position(0, 1, 1), 0);
    EXPECT_EQ(get_standings_race_fastest_lap(0, 2, 1), 1);
    EXPECT_EQ(get_standings_race_position(0, 0, 9), NOT_RACED);  // beyond the season
}

TEST_F(championship_test, the_last_race_closes_the_season_and_a_category_win_unlocks_by_skill)
{
    const struct {
        int32_t skill;
        int32_t unlocked_key;
        int32_t extreme;
    } cases[] = {{SKILL_LEVEL_EASY, 3, 0}, {SKILL_LEVEL_NORMAL, 0, 1}};
    for (const auto& c : cases) {
        forget_championship_record();
        set_skill_level(c.skill);
        schedule_championship_season();
        fill_standings();
        // The player's driver heads the standings, so the first three are the player and two rivals.
        ASSERT_EQ(find_driver_standing(get_player_driver(0)), 0);
        pick_racing_drivers(3);
        find_team_by_key(c.unlocked_key)->unlocked = 0;
        championship_record& record = get_championship_record();
        record.race_count = 1;
        run_race({0, 1, 2}, 0);
        EXPECT_EQ(score_championship_race(), 0) << c.skill;
        EXPECT_EQ(find_team_by_key(c.unlocked_key)->unlocked, 1) << c.skill;
        EXPECT_EQ(is_extreme_skill_enabled(), c.extreme) << c.skill;
        const t_driver_record& champion = *get_driver(driver_at[0]);
        EXPECT_EQ(champion.ranking, 1);
        EXPECT_EQ(champion.last_final_position, 0);
        EXPECT_EQ(get_driver_team(&champion)->best_final_position, 0);
        EXPECT_GE(champion.category_statistics[0][8], 1);  // championships
        EXPECT_EQ(get_driver(driver_at[2])->ranking, 3);
        EXPECT_EQ(driver_at[0], get_player_driver(0));
        EXPECT_FLOAT_EQ(record.performance[0][0], 1.0f);
    }
    end_season();
    EXPECT_EQ(get_championship_race_index(), 0);
    EXPECT_EQ(get_championship_seasons(), 1);
    EXPECT_FLOAT_EQ(get_championship_record().performance[0][0], 0.5f);
}

TEST_F(championship_test, a_saved_record_comes_back_whole_with_its_season_points)
{
    schedule_championship_season();
    fill_standings();
    pick_racing_drivers(3);
    run_race({0, 1, 2}, 1);
    score_championship_race();
    start_championship_race(1);
    set_player_track_flag(0, 4, 1);
    const championship_record before = get_championship_record();
    const int32_t points = get_driver(driver_at[1])->season_points;
    EXPECT_EQ(points, 7);

    auto buffer = std::make_unique<t_bit_pack_buffer>();
    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(pack_championship_data(buffer.get(), 1), CHAMPIONSHIP_RECORD_SIZE);
    forget_championship_record();
    get_driver(driver_at[1])->season_points = 0;

    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(unpack_championship_data(buffer.get()), CHAMPIONSHIP_RECORD_SIZE);
    EXPECT_EQ(std::memcmp(&get_championship_record(), &before, sizeof(before)), 0);
    EXPECT_EQ(get_driver(driver_at[1])->season_points, points);
    EXPECT_EQ(get_player_track_flag(0, 4), 1);
}

TEST_F(championship_test, points_still_available_and_performance_classes)
{
    championship_record& record = get_championship_record();
    record.race_count = 9;
    EXPECT_EQ(get_points_still_available(6, 1), 3 * 1);
    EXPECT_EQ(get_points_still_available(6, 2), 3 * 5);
    EXPECT_EQ(get_points_still_available(0, 7), 9 * 11);

    // Three races: two wins and a loss, in a team of status 2 (no adjustment): 2/3 -> class 0.
    t_team_record* team = get_driver_team(get_driver(get_player_driver(0)));
    team->offer_preset = 2;
    record.current_race = 2;
    record.performance[0][0] = 1.0f;
    record.performance[0][1] = 1.0f;
    record.performance[0][2] = 0.0f;
    EXPECT_NEAR(get_player_season_performance(0), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(get_player_performance_class(0), 0);
    team->offer_preset = 0;  // a weak team's standing counts 0.1 less
    EXPECT_EQ(get_player_performance_class(0), 1);
    record.performance[0][1] = 0.0f;
    EXPECT_EQ(get_player_performance_class(0), 2);
}
