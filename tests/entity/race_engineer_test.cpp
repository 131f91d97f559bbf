// The race engineer: which radio message it says at which moment of a session, one at a time,
// and what its review of a practice lap changes in the player's set-up.
#include <algorithm>
#include <array>
#include <vector>

#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_radio.h"
#include "databases/g_csetup.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/raceeng/re_checks.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/special/raceeng/re_laps.h"
#include "entity/special/raceeng/re_setup.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/c_career.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_replay.h"
#include "physics/car_model.h"
#include "physics/ph_body.h"
#include "screens/i_hud.h"
#include "session_fixture.h"

namespace {

constexpr float REPEAT_TIME = 30.0f;  // seconds
constexpr float QUIET_TIME = 2.0f;    // seconds

std::array<std::array<int32_t, 3>, RADIO_MESSAGE_COUNT> samples{};

class race_engineer_test : public session_test {
protected:
    void SetUp() override
    {
        session_test::SetUp();
        for (int32_t kind = 0; kind < RADIO_MESSAGE_COUNT; ++kind) {
            t_radio_message& m = *get_radio_message(kind);
            auto& s = samples[static_cast<std::size_t>(kind)];
            s = {100 + kind, 200 + kind, 300 + kind};
            m = {kind, 1, s.data(), -1, 0.5f, 10.0f, 0.0f, REPEAT_TIME, QUIET_TIME, 0.0f};
        }
        t_race_services services = get_race_services();
        services.check_player_line_crossing = check_player_line_crossing;
        services.check_computer_line_crossing = check_computer_line_crossing;
        services.review_practice_lap = [](t_entity* car) {
            review_practice_lap(get_entity_parent(car, LIST_TYPE_PLAYER_CAR));
        };
        set_race_services(services);
        engineer = create_race_engineer(get_race_entity());
        clear_race_engineer_start_announcement();
        reset_race_engineer();
        set_career_test_session(0);
    }
    void TearDown() override
    {
        for (int32_t kind = 0; kind < RADIO_MESSAGE_COUNT; ++kind) {
            *get_radio_message(kind) = {};
        }
        set_player_practice_flag(0, 0);
        set_career_test_session(0);
        set_test_target_lap_time(0.0f);
        session_test::TearDown();
    }

    // One frame of the race's phase: the engineer's clocks and per-frame checks.
    void frame(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i) {
            run_update_phase(UPDATE_PHASE_RACE);
        }
    }

    // Past the quiet time that follows creation or any speech.
    void settle() { frame(static_cast<int32_t>(QUIET_TIME / 0.05f) + 2); }

    // The messages played since the clocks last moved on.
    static std::vector<int32_t> spoken()
    {
        std::vector<int32_t> out;
        for (int32_t m = ENTITY_MESSAGE_RADIO_FIRST; m <= ENTITY_MESSAGE_RADIO_LAST; ++m) {
            const int32_t kind = entity_message_radio_type(m);
            if (kind >= 0 && get_radio_message(kind)->engineer_time == 0.0f) {
                out.push_back(m);
            }
        }
        return out;
    }

    // The player's car at x with lap times: every completed lap takes `lap_time` seconds, the best
    // lap `best`.
    t_entity* player_car(int32_t driver, float x, int32_t lap, float lap_time, float best)
    {
        t_entity* car = create_session_car(driver, x);
        player = create_session_player(0, car);
        set_laps(car, lap, lap_time, best);
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
        return car;
    }

    static void set_laps(t_entity* car, int32_t lap, float lap_time, float best)
    {
        set_entity_int(car, INT_TYPE_LAP_NUMBER, lap);
        auto* table = static_cast<t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
        for (auto& row : *table) {
            row.fill(lap_time / CHECKPOINTS_PER_LAP);
        }
        auto* best_lap = static_cast<float*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
        std::fill(best_lap, best_lap + CHECKPOINTS_PER_LAP, best / CHECKPOINTS_PER_LAP);
    }

    t_entity* engineer = nullptr;
    t_entity* player = nullptr;
};

TEST_F(race_engineer_test, a_kind_plays_a_new_variant_only_when_its_clocks_allow)
{
    player_car(0, 0.5f, 1, 60.0f, 60.0f);
    frame();
    race_engineer_dispatch(entity_message_radio_type(63));
    EXPECT_TRUE(spoken().empty()) << "quiet at first";
    settle();
    t_radio_message& kind = *get_radio_message(entity_message_radio_type(63));
    kind.sample_count = 3;
    send_race_engineer_message(get_race_entity(), 63);  // the race is no car: nothing is asked of it
    race_engineer_dispatch(entity_message_radio_type(63));
    ASSERT_EQ(spoken(), std::vector<int32_t>{63});
    const int32_t first = kind.engineer_value;
    EXPECT_EQ(get_race_engineer_quiet_clock(), 0.0f);

    // Quiet time, then repeat time hold it back; after both it plays another variant.
    kind.repeat_time = 0.0f;
    frame();
    race_engineer_dispatch(entity_message_radio_type(63));
    EXPECT_NE(kind.engineer_time, 0.0f) << "within the quiet time";
    settle();
    race_engineer_dispatch(entity_message_radio_type(63));
    EXPECT_EQ(kind.engineer_time, 0.0f);
    EXPECT_NE(kind.engineer_value, first) << "never the same variant twice running";

    // A single variant wraps to itself; a kind without recordings says nothing.
    t_radio_message& single = *get_radio_message(0);
    single.engineer_value = 0;
    settle();
    race_engineer_dispatch(0);
    EXPECT_EQ(single.engineer_value, 0);
    EXPECT_EQ(single.engineer_time, 0.0f);
    t_radio_message& empty = *get_radio_message(1);
    empty.sample_count = 0;
    settle();
    race_engineer_dispatch(1);
    EXPECT_NE(empty.engineer_time, 0.0f);
}

TEST_F(race_engineer_test, two_players_and_replays_hear_nothing)
{
    t_entity* car = player_car(0, 0.5f, 1, 60.0f, 60.0f);
    settle();
    set_human_player_count(2);
    create_session_player(1, create_session_car(1, 0.4f));
    race_engineer_dispatch(5);
    EXPECT_TRUE(spoken().empty());
    set_human_player_count(1);
    set_replay_mode(REPLAY_MODE_PLAYING);
    send_race_engineer_message(car, 63);
    EXPECT_TRUE(spoken().empty());
    set_replay_mode(REPLAY_MODE_IDLE);
}

TEST_F(race_engineer_test, near_the_line_a_running_car_hears_line_messages_and_a_finished_car_its_result)
{
    t_entity* car = player_car(0, 0.5f, 1, 60.0f, 60.0f);
    struct t_case {
        float x;
        int32_t last_lap_flag;
        int32_t message;
        bool allowed;
    } const cases[] = {
        {0.5f, LAST_LAP_FLAG_RUNNING, 66, true},    {0.1f, LAST_LAP_FLAG_RUNNING, 66, true},
        {0.05f, LAST_LAP_FLAG_RUNNING, 66, false},  {0.95f, LAST_LAP_FLAG_RUNNING, 77, true},
        {0.95f, LAST_LAP_FLAG_RUNNING, 70, false},  {0.02f, LAST_LAP_FLAG_FINISHED, 73, true},
        {0.02f, LAST_LAP_FLAG_FINISHED, 77, false}, {0.02f, LAST_LAP_FLAG_FINISHED, 65, false},
        {0.5f, LAST_LAP_FLAG_FINISHED, 63, true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(&c - cases);
        set_entity_float(car, FLOAT_TYPE_INTERPOLANT, c.x);
        set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, c.last_lap_flag);
        EXPECT_EQ(race_event_gate(car, c.message), c.allowed);
    }
}

TEST_F(race_engineer_test, a_race_hears_the_start_the_last_lap_and_the_result_one_call_at_a_time)
{
    set_session_type(SESSION_TYPE_RACE);
    t_entity* car = player_car(0, 0.95f, -1, 60.0f, 60.0f);
    t_entity* rival = create_session_car(3, 0.96f);  // same class as driver 0
    set_entity_int(rival, INT_TYPE_RACE_POSITION, 0);
    set_entity_int(car, INT_TYPE_RACE_POSITION, 1);

    settle();
    EXPECT_TRUE(spoken().empty()) << "the lights are still on";
    set_hud_race_state(HUD_RACE_STATE_GO);
    frame();
    EXPECT_EQ(spoken(), std::vector<int32_t>{76});
    settle();
    EXPECT_TRUE(spoken().empty()) << "said once a race";

    // The last lap begins at the line.
    set_entity_int(car, INT_TYPE_LAP_NUMBER, 2);
    set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_LAST_LAP);
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 0.0f);
    check_player_line_crossing(car);
    EXPECT_EQ(spoken(), std::vector<int32_t>{77});
    // Entering the pits right after: held back by the quiet time, then said.
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 0.5f);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
    frame();
    EXPECT_TRUE(spoken().empty());
    EXPECT_EQ(get_race_engineer_lap_flag(), 1) << "a lap through the pits has no sector reports";
    bool said = false;
    for (int32_t i = 0; i < 60 && !said; ++i) {
        frame();
        said = spoken() == std::vector<int32_t>{64};
    }
    EXPECT_TRUE(said);

    // The flag: second in the class.
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
    set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 0.01f);
    settle();
    check_player_line_crossing(car);
    EXPECT_EQ(spoken(), std::vector<int32_t>{72});
    EXPECT_EQ(get_race_engineer_lap_flag(), 0);
}

TEST_F(race_engineer_test, a_rival_lap_faster_than_the_class_best_is_reported)
{
    set_session_type(SESSION_TYPE_RACE);
    t_entity* car = player_car(0, 0.5f, 2, 62.0f, 61.0f);
    t_entity* rival = create_session_car(3, 0.02f);
    t_entity* other_class = create_session_car(1, 0.03f);
    set_laps(rival, 2, 60.0f, 60.0f);
    set_laps(other_class, 2, 50.0f, 50.0f);
    settle();
    check_computer_line_crossing(other_class);
    EXPECT_TRUE(spoken().empty()) << "another class";
    check_computer_line_crossing(rival);
    EXPECT_EQ(spoken(), std::vector<int32_t>{74});
    (void)car;
}

TEST_F(race_engineer_test, passing_the_class_leader_is_praised_and_losing_a_place_never_is)
{
    set_session_type(SESSION_TYPE_RACE);
    t_entity* car = player_car(0, 0.5f, 2, 60.0f, 60.0f);
    t_entity* leader = create_session_car(3, 0.49f);  // just passed: now behind in the list
    t_entity* slower = create_session_car(1, 0.2f);   // another class
    set_entity_int(car, INT_TYPE_RACE_POSITION, 0);
    set_entity_int(leader, INT_TYPE_RACE_POSITION, 1);
    set_entity_int(slower, INT_TYPE_RACE_POSITION, 2);
    settle();
    race_engineer_message(0);
    EXPECT_TRUE(spoken().empty());
    EXPECT_EQ(get_last_overtaken_car(), nullptr);
    race_engineer_message(1);
    EXPECT_EQ(spoken(), std::vector<int32_t>{70});
    EXPECT_EQ(get_last_overtaken_car(), leader);
    // A new session forgets the car.
    reset_race_engineer();
    EXPECT_EQ(get_last_overtaken_car(), nullptr);
}

TEST_F(race_engineer_test, a_contract_test_hears_how_each_lap_went_against_the_target)
{
    set_game_type(GAME_TYPE_TIME_TRIAL);
    set_session_type(SESSION_TYPE_PRACTICE);
    set_career_test_session(1);
    set_test_target_lap_time(60.0f);
    t_entity* car = player_car(0, 0.5f, 1, 59.0f, 59.0f);
    frame();
    // The test runs a fixed number of laps: the laps left give the lap number.
    const int32_t test_laps = get_race_laps();
    struct t_case {
        int32_t laps_left;
        float earlier;  // every earlier lap, seconds (0: not timed)
        float last;     // the lap just completed
        float best;
        std::vector<int32_t> said;
    } const cases[] = {
        {3, 0.0f, 59.0f, 59.0f, {21}},   // the first timed lap beats the target
        {2, 59.0f, 58.0f, 58.0f, {20}},  // again, and it is the best lap
        {2, 59.0f, 61.0f, 58.0f, {}},    // a miss after a success
        {1, 62.0f, 61.0f, 60.0f, {24}},  // the last lap starts, never met
        {0, 62.0f, 61.0f, 60.0f, {26}},  // the end, never met
        {0, 59.0f, 61.0f, 59.0f, {25}},  // the end, met once
        {2, 62.0f, 61.0f, 61.0f, {23}},  // missed, but the best lap so far
        {2, 62.0f, 63.0f, 61.0f, {22}},  // missed, never met
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(&c - cases);
        const int32_t lap = test_laps - c.laps_left;
        set_laps(car, lap, c.earlier, c.best);
        auto* table = static_cast<t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
        (*table)[static_cast<std::size_t>(lap - 1)].fill(c.last / CHECKPOINTS_PER_LAP);
        ASSERT_EQ(get_car_laps_remaining(car), c.laps_left);
        reset_race_engineer();
        settle();
        report_contract_test_lap(car, engineer);
        EXPECT_EQ(spoken(), c.said);
    }
}

// The set-up review: a practice lap's telemetry from a scripted car model.
class setup_review_test : public race_engineer_test {
protected:
    void SetUp() override
    {
        race_engineer_test::SetUp();
        set_session_type(SESSION_TYPE_PRACTICE);
        set_player_practice_flag(0, 1);
        // The player's choice outlives a session, so a test that switched a group off would
        // leave it off for the next.
        for (int32_t group = SETUP_GROUP_BRAKES; group <= SETUP_GROUP_WINGS; ++group) {
            set_race_engineer_group(0, group, 1);
        }
        setup.brake_distribution = 0.6f;
        setup.gear_ratios[1] = 3.5f;  // final drive
        setup.aerofoil_angles[0] = 0.0f;
        setup.aerofoil_angles[1] = 0.0f;
        setup.anti_roll_bar_stiffness[0] = setup.anti_roll_bar_stiffness[1] = 500.0f;
        setup.suspension_moment[0] = setup.suspension_moment[1] = 35000.0f;
        setup.natural_length[0] = setup.natural_length[1] = 0.6f;
        engine.max_rpm = 8000.0f;
        gearbox.max_gear = 8.0f;  // six forward gears: top gear 6
        car = player_car(0, 0.0f, 2, 60.0f, 60.0f);
        set_entity_ptr(car, PTR_TYPE_DRIVER, &setup);
        set_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA, &engine);
        set_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA, &gearbox);
        for (int32_t k = 0; k < 8; ++k) {
            points[static_cast<std::size_t>(k)].wheel =
                k < 4 ? &wheels[static_cast<std::size_t>(k)] : nullptr;
        }
        body.contact_points = points.data();
        model.rigid_body = &body;
        model.car = car;
        set_entity_ptr(player, PTR_TYPE_CAR_MODEL, &model);
        frame();
        init_setup_review();
        clear_setup_telemetry();
    }

    // A straight-line tick: springs loaded a little unevenly, the car well clear of its stops.
    void tick(float brake, float front_slip, float back_slip, int32_t gear, float rpm)
    {
        model.brake = brake;
        model.gear = static_cast<int8_t>(gear);
        model.clutch = 1.0f;
        model.engine_rpm = rpm;
        model.steering = 0.0f;
        for (std::size_t k = 0; k < 4; ++k) {
            wheels[k].slip = k < 2 ? front_slip : back_slip;
            wheels[k].slip_angle = 0.0f;
            wheels[k].compression[0] = -0.1f;
            wheels[k].spring_force[0] = k % 2 == 0 ? 1000.0f : 300.0f;
        }
        update_setup_telemetry(model, 0);
    }

    void review()
    {
        settle();
        review_practice_lap(player);
    }

    t_car_setup setup{};
    t_engine_data engine{};
    t_gearbox_data gearbox{};
    std::array<t_physics_wheel, 4> wheels{};
    std::array<t_contact_point, 8> points{};
    t_rigid_body body{};
    t_car_model model{};
    t_entity* car = nullptr;
};

TEST_F(setup_review_test, locking_rear_brakes_move_the_balance_forward_and_the_engineer_says_so)
{
    // Three stops that lock the rear wheels, each held for a while; top gear near the limit.
    for (int32_t stop = 0; stop < 3; ++stop) {
        for (int32_t i = 0; i < 20; ++i) {
            tick(1.0f, 10.0f, 80.0f, 6, 7200.0f);
        }
        tick(0.0f, 0.0f, 0.0f, 6, 7200.0f);
        tick(1.0f, 0.0f, 0.0f, 6, 7200.0f);
    }
    EXPECT_EQ(get_setup_review(0).lock_ups[1], 3) << "a held lock-up counts once";
    EXPECT_EQ(get_setup_review(0).lock_ups[0], 0);
    review();
    EXPECT_FLOAT_EQ(setup.brake_distribution, 0.61f);
    EXPECT_FLOAT_EQ(setup.gear_ratios[1], 3.5f);
    EXPECT_EQ(setup.aerofoil_angles[0], 0.0f);
    EXPECT_EQ(spoken(), std::vector<int32_t>{51}) << "brakes, on a lap as good as the best";
    EXPECT_EQ(get_setup_review(0).telemetry_seen, 0);
}

TEST_F(setup_review_test, gearing_too_long_for_the_track_is_shortened)
{
    struct t_case {
        bool gears_enabled;
        float final_drive;
        std::vector<int32_t> said;
    } const cases[] = {{true, 3.55f, {52}}, {false, 3.5f, {40}}};
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.gears_enabled);
        setup.gear_ratios[1] = 3.5f;
        set_race_engineer_group(0, SETUP_GROUP_GEARS, c.gears_enabled ? 1 : 0);
        for (int32_t i = 0; i < 100; ++i) {
            tick(0.0f, 0.0f, 0.0f, 6, 5600.0f);  // 70 percent of the limit in top gear
        }
        review();
        EXPECT_FLOAT_EQ(setup.gear_ratios[1], c.final_drive);
        EXPECT_EQ(spoken(), c.said);
        reset_race_engineer();
    }
}

TEST_F(setup_review_test, the_groups_chosen_before_the_session_hold_in_it)
{
    set_race_engineer_group(0, SETUP_GROUP_GEARS, 0);
    init_setup_review();
    EXPECT_EQ(is_race_engineer_group_enabled(0, SETUP_GROUP_GEARS), 0);
    EXPECT_EQ(is_race_engineer_group_enabled(0, SETUP_GROUP_WINGS), 1);
    setup.gear_ratios[1] = 3.5f;
    for (int32_t i = 0; i < 100; ++i) {
        tick(0.0f, 0.0f, 0.0f, 6, 5600.0f);  // gearing too long: the final drive would shorten
    }
    review();
    EXPECT_FLOAT_EQ(setup.gear_ratios[1], 3.5f) << "the gears stay the player's";
}

TEST_F(setup_review_test, a_spin_gets_the_errors_message_and_no_change)
{
    tick(1.0f, 0.0f, 80.0f, 6, 5600.0f);
    wheels[2].slip_angle = 1.4f;
    update_setup_telemetry(model, 0);
    review();
    EXPECT_FLOAT_EQ(setup.brake_distribution, 0.6f);
    EXPECT_FLOAT_EQ(setup.gear_ratios[1], 3.5f);
    EXPECT_EQ(spoken(), std::vector<int32_t>{44});
}

TEST_F(setup_review_test, a_lap_without_telemetry_changes_nothing_and_a_slow_lap_keeps_its_telemetry)
{
    review();
    EXPECT_FLOAT_EQ(setup.gear_ratios[1], 3.5f);
    EXPECT_TRUE(spoken().empty());

    tick(0.0f, 0.0f, 0.0f, 6, 5600.0f);
    set_laps(car, 3, 70.0f, 60.0f);
    review();
    EXPECT_EQ(spoken(), std::vector<int32_t>{46});
    EXPECT_FLOAT_EQ(setup.gear_ratios[1], 3.5f);
    EXPECT_EQ(get_setup_review(0).telemetry_seen, 1);
    // The other player's review state is its own.
    clear_player_setup_telemetry(1);
    EXPECT_EQ(get_setup_review(0).telemetry_seen, 1);
}

}  // namespace
