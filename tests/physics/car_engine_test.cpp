#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "car_model_fixture.h"
#include "databases/db_engine.h"
#include "entity/system/en_attrib.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "physics/car_engine.h"
#include "support/child_case.h"

namespace {

// Torque 100, 200, 300 ... N m per 1000 rpm.
t_engine_data rising_engine(float max_rpm)
{
    t_engine_data engine{};
    for (std::size_t i = 0; i < engine.torque_curve.size(); ++i) {
        engine.torque_curve[i] = 100.0f * static_cast<float>(i + 1);
    }
    engine.torque_modifier = 1.0f;
    engine.max_rpm = max_rpm;
    engine.max_rpm_reciprocal = 1.0f / max_rpm;
    return engine;
}

struct t_torque_case {
    float max_rpm;
    float rpm;
    float torque;  // newton metres
};

TEST(engine_torque,
     the_curve_holds_each_entry_then_moves_half_way_to_the_next_and_turns_negative_past_the_limit)
{
    constexpr t_torque_case cases[] = {
        {8000.0f, 300.0f, 130.0f},
        {8000.0f, 1700.0f, 300.0f},
        {8000.0f, 2200.0f, 320.0f},
        {8000.0f, 2600.0f, 400.0f},
        {2000.0f, 2200.0f, 240.0f},
        {2000.0f, 2600.0f, -300.0f},
        {2000.0f, 3200.0f, -440.0f},
        // Below the table's first entry the torque holds it, however far below.
        {8000.0f, -1000.0f, 100.0f},
        {8000.0f, -1500.0f, 100.0f},
        {8000.0f, -20000.0f, 100.0f},
        // A limit beyond the table's last entry (19000 rpm) holds that entry.
        {25000.0f, 19000.0f, 2000.0f},
        {25000.0f, 19700.0f, 2000.0f},
        {25000.0f, 20000.0f, 2000.0f},
    };
    for (const t_torque_case& c : cases) {
        EXPECT_NEAR(lookup_engine_torque(rising_engine(c.max_rpm), c.rpm), c.torque, 0.01f)
            << "max " << c.max_rpm << " rpm " << c.rpm;
    }
}

// The first engine of the built data: a 2 litre turbocharged four. Each row: rpm, torque off boost
// (N m) and the power (hp) it gives at full boost, as the data file states them.
struct t_engine_row {
    float rpm;
    float torque;
    float horsepower;
};

constexpr t_engine_row FIRST_ENGINE_ROWS[] = {
    {1000.0f, 207.9f, 40.9f},  {2000.0f, 243.1f, 95.6f},  {3000.0f, 288.8f, 170.3f},
    {4000.0f, 342.9f, 269.6f}, {5000.0f, 342.9f, 337.0f}, {6000.0f, 322.2f, 380.0f},
    {7000.0f, 280.2f, 385.6f},
};

TEST_F(car_model_test, a_real_engine_gives_its_data_torque_and_power_at_full_boost)
{
    const t_engine_data& engine = *get_engine_data(0);
    ASSERT_EQ(engine.aspiration, ASPIRATION_TURBO);
    constexpr float watts_per_horsepower = 745.7f;
    const float boost = 1.0f + engine.max_turbo_pressure * 0.1f;
    for (const t_engine_row& row : FIRST_ENGINE_ROWS) {
        const float torque = get_engine_torque_at_rpm(0, row.rpm);
        EXPECT_NEAR(torque, row.torque, 0.05f) << row.rpm;
        const float power =
            torque * boost * row.rpm * 2.0f * std::numbers::pi_v<float> / 60.0f / watts_per_horsepower;
        EXPECT_NEAR(power, row.horsepower, row.horsepower * 0.005f) << row.rpm;
        // Just above an entry the curve starts toward the next one.
        const float next = get_engine_torque_at_rpm(0, row.rpm + 1000.0f);
        EXPECT_NEAR(get_engine_torque_at_rpm(0, row.rpm + 250.0f), row.torque + (next - row.torque) * 0.25f,
                    0.05f);
    }
    // Peak power lies between 6000 and 8000 rpm, and past the limit the engine brakes.
    EXPECT_GT(get_engine_torque_at_rpm(0, 7000.0f) * 7000.0f, get_engine_torque_at_rpm(0, 5000.0f) * 5000.0f);
    EXPECT_LT(get_engine_torque_at_rpm(0, engine.max_rpm + 600.0f), 0.0f);
}

struct t_stall_case {
    float rpm;
    float fuel;  // kilograms
    float rpm_after;
    uint8_t running_after;
};

TEST(engine_stall, a_slow_engine_stalls_and_restarts_at_once_while_fuel_is_left)
{
    constexpr t_stall_case cases[] = {
        {450.0f, 10.0f, ENGINE_RESTART_RPM, 1},
        {500.0f, 10.0f, ENGINE_RESTART_RPM, 1},
        {-200.0f, 10.0f, ENGINE_RESTART_RPM, 1},
        {450.0f, 0.0f, 0.0f, 0},
        {501.0f, 0.0f, 501.0f, 1},
        {3000.0f, 10.0f, 3000.0f, 1},
    };
    for (const t_stall_case& c : cases) {
        float rpm = c.rpm;
        uint8_t running = 1;
        check_engine_stall(c.fuel, rpm, running);
        EXPECT_EQ(rpm, c.rpm_after) << c.rpm << " rpm, fuel " << c.fuel;
        EXPECT_EQ(running, c.running_after) << c.rpm << " rpm, fuel " << c.fuel;
    }
}

TEST_F(car_model_test, a_full_turbo_blows_off_every_tick_and_a_twin_turbo_twice)
{
    const int32_t team = find_team_with_engine(0);
    ASSERT_GE(team, 0);
    t_car_model& model = *add_player_car(0, team);
    t_engine_data engine = *get_engine_data(0);
    float flow = 0.0f;
    float spool = TURBO_SPOOL_FULL;
    float boost = 0.0f;
    for (int32_t tick = 0; tick < 3; ++tick) {
        apply_engine_aspiration(model.car, engine, 6000.0f, flow, spool, boost, 1.0f);
    }
    EXPECT_EQ(played_car_sounds, (std::vector<int32_t>{6, 6, 6}));
    EXPECT_FLOAT_EQ(flow, 6000.0f / 60.0f * engine.capacity * 0.001f);

    played_car_sounds.clear();
    engine.number_of_turbos = 2;
    engine.max_airflow = 5.0f;
    apply_engine_aspiration(model.car, engine, 6000.0f, flow, spool, boost, 1.0f);
    EXPECT_EQ(played_car_sounds, (std::vector<int32_t>{8, 9}));

    // Spooling up from rest is silent and the boost follows.
    played_car_sounds.clear();
    spool = 0.0f;
    for (int32_t tick = 0; tick < 100; ++tick) {
        apply_engine_aspiration(model.car, engine, 6000.0f, flow, spool, boost, 1.0f);
    }
    EXPECT_TRUE(played_car_sounds.empty());
    EXPECT_GT(spool, 0.9f * TURBO_SPOOL_FULL);
    EXPECT_GT(boost, 0.0f);
    EXPECT_LE(boost, engine.max_turbo_pressure);
}

TEST_F(car_model_test, an_unknown_aspiration_type_is_fatal)
{
    const std::string result = run_case_in_child(
        20,
        [] {
            t_engine_data engine{};
            engine.aspiration = 7;
            float flow = 0.0f, spool = 0.0f, boost = 0.0f;
            apply_engine_aspiration(nullptr, engine, 3000.0f, flow, spool, boost, 0.0f);
        },
        [](int code, const std::string& output) {
            return code != 0 && output.find("MODEL: unknown aspiration type 7") != std::string::npos;
        });
    EXPECT_EQ(result, "");
}

TEST_F(car_model_test, the_fuel_flow_is_cut_near_the_limit_and_combustion_follows_the_flow)
{
    const int32_t team = find_team_with_engine(0);
    ASSERT_GE(team, 0);
    t_car_model& model = *add_player_car(0, team);
    const t_engine_data& engine = *get_engine_data(0);
    float fuel = 50.0f;
    float fuel_flow = 0.0f;
    float combustion = 0.0f;
    const float rpm = 5000.0f;
    const float flow = rpm / 60.0f * engine.capacity * 0.001f;
    for (int32_t tick = 0; tick < 300; ++tick) {
        update_engine_combustion(model.car, engine, 1.0f, rpm, flow, 3, 1.0f, fuel, fuel_flow, combustion, {},
                                 {});
    }
    EXPECT_NEAR(fuel_flow, flow * FUEL_FLOW_PER_ENGINE_FLOW, 1e-5f)
        << "full throttle reaches the engine's flow";
    EXPECT_GT(combustion, 0.9f);
    EXPECT_EQ(fuel, 50.0f) << "without fuel simulation nothing is burnt";

    // Above 99 % of the limit the flow is cut every tick, and the rev cut draws from the sequence.
    const uint32_t seed = get_simulation_random_state();
    const float over = 0.995f * engine.max_rpm;
    for (int32_t tick = 0; tick < 5; ++tick) {
        update_engine_combustion(model.car, engine, 1.0f, over, flow, 3, 1.0f, fuel, fuel_flow, combustion,
                                 {}, {});
        EXPECT_EQ(fuel_flow, 0.0f);
    }
    EXPECT_NE(get_simulation_random_state(), seed);
    EXPECT_LT(combustion, 0.9f);
}
}  // namespace

namespace {

TEST_F(car_model_test, on_the_last_drop_of_fuel_the_flow_stops_and_combustion_dies_away)
{
    set_skill_level(SKILL_LEVEL_EXTREME);
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    set_entity_float(model.car, FLOAT_TYPE_FUEL_MASS, 2.0f);
    model.analogue_accelerator = 1.0f;
    for (int32_t tick = 0; tick < 1000 && get_entity_float(model.car, FLOAT_TYPE_FUEL_MASS) > 0.0f; ++tick) {
        car_model_step();
    }
    ASSERT_EQ(get_entity_float(model.car, FLOAT_TYPE_FUEL_MASS), 0.0f);
    ASSERT_GT(model.combustion, 0.2f) << "the engine ran on the fuel it had";
    float combustion = model.combustion;
    for (int32_t tick = 0; tick < 100; ++tick) {
        car_model_step();
        EXPECT_EQ(model.fuel_flow, 0.0f);
        EXPECT_EQ(get_entity_float(model.car, FLOAT_TYPE_FUEL_MASS), 0.0f);
        EXPECT_LE(model.combustion, combustion);
        combustion = model.combustion;
    }
    EXPECT_LT(combustion, 0.05f);
    // A stalled engine stays stopped without fuel.
    model.engine_rpm = 400.0f;
    car_model_step();
    EXPECT_EQ(model.engine_running, 0);
}

TEST_F(car_model_test, the_fuel_economy_is_the_engines_nominal_one_until_enough_samples_are_taken)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    const t_engine_data& engine = *get_car_model_engine(model);
    model.speed = 50.0f;
    model.engine_rpm = 4000.0f;
    model.engine_flow = model.engine_rpm / 60.0f * engine.capacity * 0.001f;
    EXPECT_EQ(get_fuel_distance_per_unit(model), 0.0f) << "no flow, no reading";
    model.fuel_flow = 0.5f * model.engine_flow * FUEL_FLOW_PER_ENGINE_FLOW;
    const float now = get_fuel_distance_per_unit(model);
    EXPECT_GT(now, 0.0f);
    for (int32_t sample = 0; sample < 1000; ++sample) {
        EXPECT_EQ(get_average_fuel_economy(model), engine.average_kpl);
    }
    EXPECT_NEAR(get_average_fuel_economy(model), now, now * 1e-4f);
    set_entity_float(model.car, FLOAT_TYPE_FUEL_MASS, 20.0f);
    EXPECT_NEAR(get_fuel_range(model), 20.0f * now, now * 1e-2f);
}
}  // namespace
