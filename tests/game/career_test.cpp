// The career: seasons, the transfer window with its offers and test sessions, and the moves
// between teams, played through the game-side rules.
#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "behaviour/ai_driver_rating.h"
#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"

namespace {

constexpr int32_t PLAYER = 0;
constexpr float TEST_LAP = 80.0f;  // seconds: quicker than any team's target

// The lap the test session's run leaves as the player's best; 0 for no lap.
float test_lap_time = TEST_LAP;

// What the front end does between the two halves of a test session: the time trial is run and
// the player's best lap is booked.
void run_test_session()
{
    setup_race_grid();
    set_session_type(SESSION_TYPE_PRACTICE);
    float splits[RESULT_SPLIT_COUNT] = {};
    splits[0] = test_lap_time;
    set_result_row(SESSION_TYPE_PRACTICE, get_driver(get_player_driver(PLAYER)), 0, 0, test_lap_time, splits,
                   nullptr, test_lap_time > 0.0f ? 1 : 0, 0);
}

class career_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("career");
        copy_built_folders({"data"});
        set_championship_loader(load_championship_database);
        load_built_databases();
        get_game_random_state() = 12345;
        set_game_type(GAME_TYPE_CHAMPIONSHIP);
        set_skill_level(SKILL_LEVEL_NORMAL);
        set_race_option_flag(FIELD_SIZE_ALL_CATEGORIES);
        set_human_player_count(1);
        set_player_driver(PLAYER, 0);
        set_player_team(PLAYER, -1);
        set_career_test_session_runner(run_test_session);
        test_lap_time = TEST_LAP;
    }
    void TearDown() override
    {
        set_career_test_session_runner(nullptr);
        end_career();
        free_built_databases();
        set_championship_loader(nullptr);
        remove_test_folder(folder);
    }

    t_driver_record& player() { return *get_driver(get_player_driver(PLAYER)); }
    int32_t player_category() { return get_driver_category(&player()); }

    // One race of the season: in each category the drivers on the grid finish in a rotating
    // order of the standings (the player first when it should win), the winner with the fastest
    // lap. Returns what the race handed out in each category.
    std::array<int32_t, CHAMPIONSHIP_CATEGORY_COUNT> run_race(int32_t race, bool player_wins)
    {
        clear_race_weekend();
        setup_race_grid();
        std::array<int32_t, CHAMPIONSHIP_CATEGORY_COUNT> handed_out{};
        for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
            std::vector<int32_t> order;
            const int32_t count = get_standings_count(category);
            for (int32_t row = 0; row < count; ++row) {
                order.push_back(get_standings_driver(category, (row + race) % count));
            }
            const auto own = std::find(order.begin(), order.end(), get_player_driver(PLAYER));
            if (own != order.end() && player_wins) {
                std::rotate(order.begin(), own, own + 1);
            }
            int32_t place = 0;
            for (const int32_t driver : order) {
                float splits[RESULT_SPLIT_COUNT] = {};
                splits[0] = place == 0 ? 90.0f : 100.0f;
                if (set_result_row(SESSION_TYPE_RACE, get_driver(driver), place, place,
                                   1000.0f + static_cast<float>(place), splits, nullptr, 5, 0) != nullptr) {
                    handed_out[category] += get_position_points(place);
                    ++place;
                }
            }
            handed_out[category] += place > 0 ? 1 : 0;  // the fastest lap
        }
        classify_session(SESSION_TYPE_RACE);
        set_results_valid(SESSION_TYPE_RACE, 1);
        return handed_out;
    }

    // A whole season; the standings of each category must hold exactly the points handed out.
    void run_season(bool player_wins)
    {
        ASSERT_EQ(get_game_flow_flag(GAME_FLOW_NEW_SEASON_SET_UP), 1);
        std::array<int32_t, CHAMPIONSHIP_CATEGORY_COUNT> handed_out{};
        const int32_t races = get_championship_race_count();
        ASSERT_GE(races, 6);
        for (int32_t race = 0; race < races; ++race) {
            EXPECT_EQ(get_championship_race_index(), race);
            EXPECT_EQ(get_current_track(), get_schedule_track(race));
            const auto points = run_race(race, player_wins);
            for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
                handed_out[category] += points[category];
            }
            EXPECT_EQ(score_championship_race(), race + 1 < races ? 1 : 0);
            end_race_weekend();
        }
        for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
            int32_t in_standings = 0;
            int32_t previous = 1 << 30;
            for (int32_t row = 0; row < get_standings_count(category); ++row) {
                const int32_t points = get_driver(get_standings_driver(category, row))->season_points;
                EXPECT_LE(points, previous) << "the standings are in points order";
                previous = points;
                in_standings += points;
            }
            EXPECT_EQ(in_standings, handed_out[category]) << category;
        }
        if (player_wins) {
            EXPECT_EQ(player().season_points, 11 * races);
            EXPECT_EQ(player().last_final_position, 0);
        }
        end_season();
    }

    // Every driver's team holds it in one of its seats, and no seat names a driver of another team.
    void expect_consistent_seats()
    {
        std::set<int32_t> seated;
        for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
            for (int32_t index = 0; index < get_team_count(category); ++index) {
                const t_team_record* team = get_team(category, index);
                for (int32_t seat = 0; seat < TEAM_DRIVER_SEATS; ++seat) {
                    if (const t_driver_record* driver = get_team_driver(team, seat)) {
                        EXPECT_EQ(get_driver_team(driver), team) << get_driver_index(driver);
                        EXPECT_TRUE(seated.insert(get_driver_index(driver)).second) << "seated twice";
                    }
                }
            }
        }
        for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
            const t_driver_record* driver = get_driver(index);
            EXPECT_EQ(driver->team_id >= 0, seated.count(index) == 1) << index;
        }
    }

    int32_t find_offer_in(int32_t category)
    {
        for (int32_t slot = 0; slot < count_player_offers(PLAYER); ++slot) {
            if (get_team_category(get_offer_team(PLAYER, slot)) == category) {
                return slot;
            }
        }
        return -1;
    }

    t_test_folder folder;
};

}  // namespace

TEST_F(career_test, three_seasons_with_offers_a_test_session_and_a_move_up_a_category)
{
    start_career();
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_CAREER_RUNNING), 1);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_CHAMPIONSHIP_SET_UP), 1);

    // A new driver without a team is offered the two weakest seats of category C, no test asked.
    make_transfer_offers();
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_OFFERS_MADE), 1);
    ASSERT_EQ(build_player_offers(PLAYER), 2);
    EXPECT_EQ(get_offer_team(PLAYER, 0), get_team(2, get_team_count(2) - 2));
    EXPECT_EQ(get_offer_team(PLAYER, 1), get_team(2, get_team_count(2) - 1));
    EXPECT_EQ(get_offer_state(PLAYER, 0), OFFER_STATE_PLACE);
    EXPECT_EQ(get_offer_state(PLAYER, 1), OFFER_STATE_PLACE);
    EXPECT_EQ(get_offer_team(PLAYER, 2), nullptr);
    accept_offer(PLAYER, 0);
    end_transfers();
    EXPECT_EQ(get_driver_team(&player()), get_team(2, get_team_count(2) - 2));
    EXPECT_EQ(get_transfers_done(), 1);
    expect_consistent_seats();

    // Season 1 in category C: the player wins every race.
    new_season();
    EXPECT_EQ(player_category(), 2);
    run_season(true);
    EXPECT_EQ(get_championship_seasons(), 1);

    // The champion is offered seats by the category above; one of them is taken after a test.
    make_transfer_offers();
    const int32_t offers = build_player_offers(PLAYER);
    ASSERT_GT(offers, 0);
    EXPECT_LE(offers, OFFER_LIMIT);
    const int32_t upward = find_offer_in(1);
    ASSERT_GE(upward, 0) << "a category winner gets an offer from the category above";
    EXPECT_EQ(do_career_test_session(PLAYER, upward), 1);
    EXPECT_EQ(get_offer_passed_test_session(PLAYER, upward), 1);
    EXPECT_EQ(get_offer_state(PLAYER, upward), OFFER_STATE_PLACE);
    EXPECT_EQ(is_career_test_session(), 0);
    EXPECT_EQ(get_game_type(), GAME_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(player_category(), 2) << "the test over, the player sits in its own team again";
    expect_consistent_seats();
    t_team_record* chosen = get_offer_team(PLAYER, upward);
    accept_offer(PLAYER, upward);
    end_transfers();
    EXPECT_EQ(get_driver_team(&player()), chosen);
    EXPECT_GE(count_transfers(), 2);
    for (int32_t i = 0; i < count_transfers(); ++i) {
        for (int32_t j = i + 1; j < count_transfers(); ++j) {
            EXPECT_NE(get_transfer_driver(i), get_transfer_driver(j)) << "each mover is logged once";
        }
    }
    expect_consistent_seats();

    // Season 2 in category B, and a third after another window.
    new_season();
    EXPECT_EQ(player_category(), 1);
    EXPECT_EQ(get_championship_record().tier, 1);
    run_season(false);
    make_transfer_offers();
    EXPECT_GT(build_player_offers(PLAYER), 0);
    end_transfers();
    expect_consistent_seats();
    new_season();
    run_season(false);
    EXPECT_EQ(get_championship_seasons(), 3);
    // Three seasons in two categories: the player's statistics count every race it drove.
    int32_t races = 0;
    for (const t_category_statistics& block : player().category_statistics) {
        races += block[2];
    }
    EXPECT_GE(races, 18);

    end_career();
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_CAREER_RUNNING), 0);
    EXPECT_FALSE(championship_record_exists());
}

TEST_F(career_test, a_test_without_a_lap_or_too_slow_fails_and_the_offer_says_so)
{
    start_career();
    make_transfer_offers();
    build_player_offers(PLAYER);
    const t_team_record* own = get_offer_team(PLAYER, 0);
    accept_offer(PLAYER, 0);
    end_transfers();
    new_season();
    make_transfer_offers();
    ASSERT_GT(build_player_offers(PLAYER), 0);
    for (const float lap : {0.0f, 10000.0f}) {
        test_lap_time = lap;
        EXPECT_EQ(do_career_test_session(PLAYER, 0), 0) << lap;
        EXPECT_EQ(get_offer_failed_test_session(PLAYER, 0), 1) << lap;
        EXPECT_EQ(get_offer_passed_test_session(PLAYER, 0), 0) << lap;
        EXPECT_EQ(get_offer_slot(PLAYER, 0)->unused, -1);
        EXPECT_EQ(get_driver_team(&player()), own);
        EXPECT_EQ(get_human_player_count(), 1);
    }
}

TEST_F(career_test, offers_follow_the_season_and_never_fill_the_last_slot)
{
    start_career();
    make_transfer_offers();
    build_player_offers(PLAYER);
    accept_offer(PLAYER, 1);
    end_transfers();
    new_season();
    // Make every team keen: any try gives an offer, and the player's standing is champion.
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            get_team(category, index)->offer_preset = 3;
        }
    }
    player().last_final_position = 0;
    for (int32_t round = 0; round < 5; ++round) {
        const int32_t offers = build_player_offers(PLAYER);
        EXPECT_LE(offers, OFFER_LIMIT);
        EXPECT_EQ(get_offer_team(PLAYER, OFFER_SLOT_COUNT - 1), nullptr);
        EXPECT_GE(find_offer_in(1), 0);
        for (int32_t slot = 0; slot < offers; ++slot) {
            if (get_offer_team(PLAYER, slot) == get_driver_team(&player())) {
                EXPECT_EQ(get_offer_state(PLAYER, slot), OFFER_STATE_PLACE) << "the own team asks no test";
            }
        }
    }
}

TEST_F(career_test, the_level_pickers_find_the_weakest_and_strongest_seated_drivers)
{
    for (int32_t level = 0; level < get_division_count(); ++level) {
        float lowest = 1e9f;
        float highest = -1e9f;
        for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
            for (int32_t index = 0; index < get_team_count(category); ++index) {
                const t_team_record* team = get_team(category, index);
                for (int32_t seat = 0; seat < TEAM_DRIVER_SEATS && team->division == level; ++seat) {
                    if (const t_driver_record* driver = get_team_driver(team, seat)) {
                        lowest = std::min(lowest, get_driver_average_rating(driver));
                        highest = std::max(highest, get_driver_average_rating(driver));
                    }
                }
            }
        }
        const t_driver_record* weakest = pick_level_weakest_driver(level, 1, 0);
        const t_driver_record* strongest = pick_level_strongest_driver(level, 1, 0);
        ASSERT_NE(weakest, nullptr) << level;
        ASSERT_NE(strongest, nullptr) << level;
        EXPECT_FLOAT_EQ(get_driver_average_rating(weakest), lowest) << level;
        EXPECT_FLOAT_EQ(get_driver_average_rating(strongest), highest) << level;
        EXPECT_EQ(get_driver_team(weakest)->division, level);
        // Randomised picks still come from the level.
        EXPECT_EQ(get_driver_team(pick_level_weakest_driver(level, 1, 1))->division, level);
    }
    EXPECT_EQ(pick_level_weakest_driver(get_division_count(), 1, 0), nullptr);
}
