// The end of a session: the unfinished cars of a race raced to the flag by simulation, the full
// finishing order written into the cars, and the result rows of each session type.
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/race/rc_dnf.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_results.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_bitpack.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_replay.h"
#include "platform/maths/random.h"
#include "session_fixture.h"
#include "support/test_folder.h"

namespace {

constexpr float RACE_TIME = 150.0f;  // seconds when the race is left
constexpr int32_t LAPS = 3;          // the fixture's race

class race_results_test : public session_test {
protected:
    void SetUp() override
    {
        session_test::SetUp();
        clear_race_weekend();  // also forgets the session type
        set_session_type(SESSION_TYPE_RACE);
        set_entity_int(get_race_entity(), INT_TYPE_RACE_STATE, RACE_STATE_RUNNING);
        set_entity_float(get_race_entity(), FLOAT_TYPE_RACE_TIME, RACE_TIME);
        ASSERT_EQ(get_race_laps(), LAPS);
    }

    void TearDown() override
    {
        set_replay_mode(REPLAY_MODE_IDLE);
        session_test::TearDown();
    }
};

float* checkpoint_times(t_entity* car)
{
    return static_cast<float*>(get_entity_ptr(car, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY));
}

float line_time(t_entity* car)
{
    return checkpoint_times(car)[CHECKPOINTS_PER_LAP - 1];
}

// A car of the driver on a lap, part way round it, that crossed the line last at `crossed`, with
// a best lap of nine equal splits once it has run a whole lap. Its driver has a result row.
t_entity* add_car(int32_t driver, int32_t laps, float fraction, float crossed)
{
    t_entity* car = create_session_car(driver, static_cast<float>(std::max(laps, 0)) + fraction);
    set_entity_int(car, INT_TYPE_LAP_NUMBER, laps);
    checkpoint_times(car)[CHECKPOINTS_PER_LAP - 1] = crossed;
    if (laps > 0) {
        std::fill_n(static_cast<float*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY)), CHECKPOINTS_PER_LAP,
                    7.0f);
    }
    add_driver_to_grid(get_driver(driver));
    return car;
}

void finish_car(t_entity* car, float crossed)
{
    set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
    checkpoint_times(car)[CHECKPOINTS_PER_LAP - 1] = crossed;
}

std::vector<t_entity*> cars_in_finishing_order(const std::vector<t_entity*>& cars)
{
    std::vector<t_entity*> order(cars.size(), nullptr);
    for (t_entity* car : cars) {
        const int32_t position = get_entity_int(car, INT_TYPE_RACE_POSITION);
        EXPECT_GE(position, 0);
        EXPECT_LT(position, static_cast<int32_t>(cars.size()));
        if (position >= 0 && position < static_cast<int32_t>(cars.size())) {
            EXPECT_EQ(order[static_cast<std::size_t>(position)], nullptr) << "two cars at " << position;
            order[static_cast<std::size_t>(position)] = car;
        }
    }
    return order;
}

// Each place is held by one car, more laps or the same laps sooner ahead, the class places
// counted within each class.
void expect_complete_order(const std::vector<t_entity*>& cars)
{
    const std::vector<t_entity*> order = cars_in_finishing_order(cars);
    std::array<int32_t, RACE_CATEGORY_COUNT + 1> class_places{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_NE(order[i], nullptr) << "no car at " << i;
        const int32_t category = std::clamp(get_car_category(order[i]), -1, RACE_CATEGORY_COUNT - 1);
        int32_t& place =
            class_places[static_cast<std::size_t>(category < 0 ? RACE_CATEGORY_COUNT : category)];
        EXPECT_EQ(get_entity_int(order[i], INT_TYPE_CATEGORY_RACE_POSITION), place++) << "car at " << i;
        if (i == 0) {
            continue;
        }
        const int32_t laps = get_entity_int(order[i], INT_TYPE_LAP_NUMBER);
        const int32_t ahead_laps = get_entity_int(order[i - 1], INT_TYPE_LAP_NUMBER);
        EXPECT_LE(laps, ahead_laps) << "car at " << i;
        if (laps == ahead_laps) {
            EXPECT_GE(line_time(order[i]), line_time(order[i - 1])) << "car at " << i;
        }
    }
}

TEST_F(race_results_test, a_race_left_with_every_car_running_is_raced_to_a_full_order)
{
    // Leader on its last lap, cars a lap down, one still on its first lap, one not yet at the line.
    std::vector<t_entity*> cars = {add_car(0, 2, 0.6f, 130.0f), add_car(1, 2, 0.4f, 128.0f),
                                   add_car(2, 1, 0.9f, 90.0f),  add_car(3, 1, 0.2f, 95.0f),
                                   add_car(4, 0, 0.7f, 40.0f),  add_car(5, -1, 0.95f, 0.0f)};
    set_game_flow_flag(GAME_FLOW_RACE_INITIALISED, 1);
    record_session_results();

    EXPECT_EQ(get_entity_int(get_race_entity(), INT_TYPE_RACE_STATE), RACE_STATE_ALL_FINISHED);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_RACE_INITIALISED), 0);
    expect_complete_order(cars);
    const std::vector<t_entity*> order = cars_in_finishing_order(cars);
    ASSERT_NE(order[0], nullptr);
    EXPECT_EQ(get_entity_int(order[0], INT_TYPE_LAP_NUMBER), LAPS);
    const float winner_time = line_time(order[0]);
    for (t_entity* car : cars) {
        // Every car ran on from where it was, at least to the winner's time or the flag.
        const int32_t laps = get_entity_int(car, INT_TYPE_LAP_NUMBER);
        EXPECT_LE(laps, LAPS);
        EXPECT_GT(line_time(car), RACE_TIME);
        EXPECT_TRUE(laps == LAPS || line_time(car) >= winner_time)
            << get_entity_int(car, INT_TYPE_DRIVER_INDEX);
        // Its best lap: the real one or a simulated whole lap, in the last split.
        const auto* best = static_cast<const float*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
        EXPECT_EQ(best[0], 0.0f);
        EXPECT_GT(best[CHECKPOINTS_PER_LAP - 1], 0.0f);
        EXPECT_LT(best[CHECKPOINTS_PER_LAP - 1], 200.0f);
    }
    // The rows follow the cars, ranked within each class.
    EXPECT_EQ(results_valid(SESSION_TYPE_RACE), 1);
    for (t_entity* car : cars) {
        const t_result_row* row =
            find_driver_result(SESSION_TYPE_RACE, get_driver(get_entity_int(car, INT_TYPE_DRIVER_INDEX)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->overall_position, get_entity_int(car, INT_TYPE_RACE_POSITION));
        EXPECT_EQ(row->class_position, get_entity_int(car, INT_TYPE_CATEGORY_RACE_POSITION));
        EXPECT_EQ(row->laps_completed, get_entity_int(car, INT_TYPE_LAP_NUMBER));
        EXPECT_FLOAT_EQ(row->race_time, line_time(car));
        EXPECT_EQ(row->not_classified, 0);
    }
}

TEST_F(race_results_test, the_same_random_sequence_gives_the_same_order_and_times)
{
    std::vector<std::vector<float>> runs;
    for (int32_t run = 0; run < 2; ++run) {
        std::vector<t_entity*> cars = {add_car(0, 2, 0.5f, 120.0f), add_car(1, 1, 0.5f, 80.0f),
                                       add_car(2, 1, 0.1f, 85.0f)};
        set_entity_int(get_race_entity(), INT_TYPE_RACE_STATE, RACE_STATE_RUNNING);
        set_random_seed(11);
        complete_unfinished_race();
        std::vector<float> result;
        for (t_entity* car : cars) {
            result.push_back(static_cast<float>(get_entity_int(car, INT_TYPE_RACE_POSITION)));
            result.push_back(line_time(car));
            destroy_entity_family(car);
        }
        runs.push_back(result);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// Once the winner has the flag, a car still running only completes the lap it is on, even a lap
// down.
TEST_F(race_results_test, behind_a_real_winner_each_car_completes_the_lap_it_is_on)
{
    t_entity* winner = add_car(0, LAPS, 0.0f, 0.0f);
    finish_car(winner, 140.0f);
    t_entity* running = add_car(1, LAPS - 1, 0.5f, 120.0f);
    t_entity* lapped = add_car(2, LAPS - 2, 0.5f, 110.0f);
    set_entity_int(get_race_entity(), INT_TYPE_RACE_STATE, RACE_STATE_PLAYERS_FINISHED);
    record_session_results();

    expect_complete_order({winner, running, lapped});
    EXPECT_EQ(get_entity_int(winner, INT_TYPE_RACE_POSITION), 0);
    EXPECT_FLOAT_EQ(line_time(winner), 140.0f);
    EXPECT_EQ(get_entity_int(running, INT_TYPE_LAP_NUMBER), LAPS);
    EXPECT_EQ(get_entity_int(lapped, INT_TYPE_LAP_NUMBER), LAPS - 1);
    EXPECT_EQ(get_entity_int(lapped, INT_TYPE_RACE_POSITION), 2);
}

TEST_F(race_results_test, a_players_unfinished_car_keeps_its_real_race_and_is_stored_retired)
{
    t_entity* player_car = add_car(0, 1, 0.5f, 100.0f);
    create_session_player(0, player_car);
    std::vector<t_entity*> cars = {player_car, add_car(1, 1, 0.3f, 102.0f), add_car(2, 2, 0.1f, 140.0f)};
    record_session_results();

    EXPECT_EQ(get_entity_int(player_car, INT_TYPE_CAR_RACE_STATE), RACE_CAR_STATE_RETIRED);
    EXPECT_EQ(get_entity_int(player_car, INT_TYPE_LAP_NUMBER), 1);
    EXPECT_FLOAT_EQ(line_time(player_car), RACE_TIME);
    // Its own best lap stays as it drove it.
    EXPECT_EQ(static_cast<const float*>(get_entity_ptr(player_car, PTR_TYPE_BEST_LAP_ARRAY))[0], 7.0f);
    expect_complete_order(cars);
    EXPECT_EQ(get_entity_int(player_car, INT_TYPE_RACE_POSITION), 2);
    EXPECT_EQ(find_driver_result(SESSION_TYPE_RACE, get_driver(0))->not_classified, 4);
    EXPECT_EQ(find_driver_result(SESSION_TYPE_RACE, get_driver(1))->not_classified, 0);
}

TEST_F(race_results_test, a_race_whose_cars_have_all_finished_is_stored_without_simulation)
{
    t_entity* first = add_car(0, LAPS, 0.0f, 0.0f);
    t_entity* second = add_car(1, LAPS, 0.0f, 0.0f);
    finish_car(first, 120.0f);
    finish_car(second, 121.5f);
    set_entity_int(first, INT_TYPE_RACE_POSITION, 0);
    set_entity_int(second, INT_TYPE_RACE_POSITION, 1);
    set_entity_int(get_race_entity(), INT_TYPE_RACE_STATE, RACE_STATE_ALL_FINISHED);
    set_random_seed(5);
    const int32_t first_draw = [] {
        uint32_t state = 5;
        return next_random_value(state);
    }();
    record_session_results();

    EXPECT_EQ(random_value(), first_draw);  // no lap was drawn
    EXPECT_FLOAT_EQ(line_time(second), 121.5f);
    EXPECT_EQ(find_driver_result(SESSION_TYPE_RACE, get_driver(1))->overall_position, 1);
    EXPECT_FLOAT_EQ(find_driver_result(SESSION_TYPE_RACE, get_driver(1))->race_time, 121.5f);
}

// In a career the race's drivers develop after each race, and take the season's step after its
// last.
TEST_F(race_results_test, a_career_race_develops_its_drivers_or_ends_their_season)
{
    struct t_case {
        int32_t race_index;
        bool season_step;
    };
    constexpr int32_t SEASON_RACES = 3;
    constexpr t_case cases[] = {{0, false}, {SEASON_RACES - 1, true}};
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    championship_record& season = get_championship_record();
    season.race_count = SEASON_RACES;
    for (const t_case& c : cases) {
        season.current_race = c.race_index;
        t_entity* car = add_car(0, LAPS, 0.0f, 0.0f);
        finish_car(car, 120.0f);
        set_entity_int(get_race_entity(), INT_TYPE_RACE_STATE, RACE_STATE_ALL_FINISHED);
        t_driver_record& driver = *get_driver(0);
        driver.abilities[ABILITY_POTENTIAL] = 1.0f;
        const t_driver_record before = driver;
        store_session_results();

        EXPECT_EQ(driver.age, before.age + (c.season_step ? 1 : 0)) << c.race_index;
        if (!c.season_step) {
            EXPECT_GT(driver.abilities[ABILITY_CAR_KNOWLEDGE], before.abilities[ABILITY_CAR_KNOWLEDGE]);
        }
        destroy_entity_family(car);
    }
    forget_championship_record();
}

TEST_F(race_results_test, leaving_while_a_replay_plays_stores_nothing_but_still_clears_the_race_flag)
{
    add_car(0, 1, 0.5f, 100.0f);
    set_replay_mode(REPLAY_MODE_PLAYING);
    set_game_flow_flag(GAME_FLOW_RACE_INITIALISED, 1);
    record_session_results();

    EXPECT_EQ(get_entity_int(get_race_entity(), INT_TYPE_RACE_STATE), RACE_STATE_RUNNING);
    EXPECT_EQ(results_valid(SESSION_TYPE_RACE), 0);
    EXPECT_EQ(get_game_flow_flag(GAME_FLOW_RACE_INITIALISED), 0);
}

TEST_F(race_results_test, practice_and_qualifying_store_the_players_cars_only)
{
    t_entity* player_car = add_car(0, 4, 0.2f, 200.0f);
    create_session_player(0, player_car);
    add_car(1, 5, 0.2f, 210.0f);
    std::fill_n(static_cast<float*>(get_entity_ptr(player_car, PTR_TYPE_BEST_LAP_ARRAY)), CHECKPOINTS_PER_LAP,
                6.0f);
    for (const int32_t session : {SESSION_TYPE_PRACTICE, SESSION_TYPE_QUALIFYING}) {
        clear_race_weekend();
        add_driver_to_grid(get_driver(0));
        add_driver_to_grid(get_driver(1));
        race_weekend.practice_rows[0].driver_index = 0;
        set_session_type(session);
        store_session_results();

        const t_result_row* row = find_driver_result(session, get_driver(0));
        ASSERT_NE(row, nullptr) << session;
        EXPECT_FLOAT_EQ(get_result_best_lap_time(*row), 54.0f) << session;
        EXPECT_EQ(row->laps_completed, 4) << session;
        EXPECT_FLOAT_EQ(row->race_time, 200.0f) << session;
        if (session == SESSION_TYPE_QUALIFYING) {
            EXPECT_EQ(find_driver_result(session, get_driver(1))->laps_completed, 0);
        }
        EXPECT_EQ(get_entity_int(get_race_entity(), INT_TYPE_RACE_STATE), RACE_STATE_RUNNING) << session;
    }
}

// Left before its car reached the line, a practice is stored with no laps, and the weekend it
// is stored in can still be saved and loaded (a negative count is refused by the load).
TEST_F(race_results_test, a_player_who_never_reached_the_line_has_completed_no_laps)
{
    t_entity* player_car = add_car(0, -1, 0.9f, 0.0f);
    create_session_player(0, player_car);
    clear_race_weekend();
    add_driver_to_grid(get_driver(0));
    race_weekend.car_count = 1;  // as the grid's set-up counts it
    race_weekend.practice_rows[0].driver_index = 0;
    set_session_type(SESSION_TYPE_PRACTICE);
    store_session_results();

    const t_result_row* row = find_driver_result(SESSION_TYPE_PRACTICE, get_driver(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->laps_completed, 0);
    auto buffer = std::make_unique<t_bit_pack_buffer>();
    init_bit_pack_buffer(buffer.get());
    pack_race_weekend_data(buffer.get(), 1);
    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(unpack_race_weekend_data(buffer.get()), static_cast<int32_t>(sizeof(race_weekend_record)));
}

TEST_F(race_results_test, equal_laps_and_times_keep_the_car_list_order)
{
    // The fastest last, so that ordering it to the front must not swap the two equal cars.
    std::vector<t_entity*> cars = {add_car(0, LAPS, 0.0f, 0.0f), add_car(1, LAPS, 0.0f, 0.0f),
                                   add_car(2, LAPS, 0.0f, 0.0f)};
    finish_car(cars[0], 100.0f);
    finish_car(cars[1], 100.0f);
    finish_car(cars[2], 90.0f);
    set_entity_int(get_race_entity(), INT_TYPE_RACE_STATE, RACE_STATE_LEADER_FINISHED);
    complete_unfinished_race();

    EXPECT_EQ(get_entity_int(cars[2], INT_TYPE_RACE_POSITION), 0);
    EXPECT_EQ(get_entity_int(cars[0], INT_TYPE_RACE_POSITION), 1);
    EXPECT_EQ(get_entity_int(cars[1], INT_TYPE_RACE_POSITION), 2);
}

// The rest of the lap a car is on when the race ends: time left at its pace, the time already
// spent on the lap counted once. A car not yet at the line only reaches it.
TEST_F(race_results_test, the_lap_a_car_is_on_counts_its_elapsed_time_once)
{
    struct t_case {
        int32_t laps;
        float fraction;
        bool adds_time;
    };
    constexpr t_case cases[] = {{2, 0.25f, true}, {0, 0.5f, true}, {-1, 0.9f, false}};
    constexpr float CROSSED = 100.0f;
    for (const t_case& c : cases) {
        t_entity* car = add_car(0, c.laps, c.fraction, CROSSED);
        t_dnf_structure structure{car, RACE_TIME, std::numeric_limits<float>::max(), 0, 0, 0, c.laps, 1};
        set_random_seed(3);
        const float lap = get_driver_average_laptime(get_driver(0));
        set_random_seed(3);
        complete_dnf_lap_for_car(structure, 1, -std::numeric_limits<float>::max());

        const float expected = c.adds_time ? RACE_TIME + (1.0f - c.fraction) * lap : RACE_TIME;
        EXPECT_NEAR(structure.time, expected, 1e-3f) << c.laps;
        EXPECT_EQ(structure.laps, c.laps + 1);
        destroy_entity_family(car);
    }
}

TEST_F(race_results_test, the_team_term_ranks_the_teams_without_a_bonus_car_and_is_0_without_two)
{
    write_test_file("data/teams.dat", "CATEGORY 0\nNAME \"A\"\n"
                                      "CATEGORY 1\nNAME \"B\"\nTEAM_BONUS_CAR 1\nNAME \"C\"\nNAME \"D\"\n"
                                      "CATEGORY 2\nNAME \"E\"\nTEAM_BONUS_CAR 1\nNAME \"F\"\nEND\n");
    load_team_database(1);
    struct t_case {
        int16_t team_id;
        int32_t category;
        float expected;
    };
    // One team, and one team beside a bonus-car team: nothing to compare them with.
    constexpr t_case cases[] = {{0, 0, 0.0f}, {10, 1, 0.5f}, {11, 1, -0.5f}, {19, 2, 0.0f}};
    for (const t_case& c : cases) {
        t_driver_record driver{};
        driver.team_id = c.team_id;
        EXPECT_FLOAT_EQ(get_team_strength_factor(&driver, c.category), c.expected) << c.team_id;
    }
    free_team_database();
    write_test_file("data/teams.dat", "END\n");
    load_team_database(1);  // no teams again for the other tests
    free_team_database();
}

TEST_F(race_results_test, cars_past_the_fiftieth_and_cars_without_a_database_driver_still_get_places)
{
    std::vector<t_entity*> cars;
    for (int32_t i = 0; i < RACE_CAR_LIMIT + 2; ++i) {
        const int32_t driver = i == 3 ? 60 : i == 7 ? -1 : i % DRIVER_COUNT;
        t_entity* car = create_session_car(driver, 1.0f + 0.01f * static_cast<float>(i % 40));
        set_entity_int(car, INT_TYPE_LAP_NUMBER, 1);
        checkpoint_times(car)[CHECKPOINTS_PER_LAP - 1] = 80.0f;
        cars.push_back(car);
    }
    complete_unfinished_race();

    cars_in_finishing_order(cars);
    // The cars without a driver of the database were not raced on: their laps and time stay.
    for (t_entity* car : {cars[3], cars[7]}) {
        EXPECT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), 1);
        EXPECT_FLOAT_EQ(line_time(car), RACE_TIME);
    }
    EXPECT_EQ(get_entity_int(cars[RACE_CAR_LIMIT], INT_TYPE_RACE_POSITION), RACE_CAR_LIMIT);
    EXPECT_EQ(get_entity_int(cars[RACE_CAR_LIMIT + 1], INT_TYPE_RACE_POSITION), RACE_CAR_LIMIT + 1);
}

}  // namespace
