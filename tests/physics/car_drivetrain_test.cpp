#include <array>

#include <gtest/gtest.h>

#include "car_model_fixture.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/g_csetup.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "physics/car_controls.h"
#include "physics/car_drivetrain.h"
#include "physics/ph_world.h"
#include "support/child_case.h"

namespace {

using t_wheels = std::array<float, CAR_WHEEL_COUNT>;

t_input_event full_key()
{
    t_input_event event{};
    event.value = FULL_KEY_VALUE;
    return event;
}

struct t_split_case {
    const char* name;
    uint8_t drive;
    uint8_t differential;
    float front_split;
    float drive_torque;
    t_wheels wheel_rpm;
    t_wheels torques;
};

TEST(differentials, the_drive_is_shared_by_drive_type_differential_and_wheel_speeds)
{
    constexpr t_split_case cases[] = {
        {"open rear",
         DRIVE_REAR_WHEELS,
         DIFFERENTIAL_LOCKED,
         0.0f,
         1000.0f,
         {0, 0, 500, 300},
         {0, 0, 500, 500}},
        {"open front", DRIVE_FRONT_WHEELS, DIFFERENTIAL_LOCKED, 0.0f, 800.0f, {0, 0, 0, 0}, {400, 400, 0, 0}},
        // 0.4 of the drive to the front axle, shared evenly on each.
        {"open four",
         DRIVE_ALL_WHEELS,
         DIFFERENTIAL_LOCKED,
         0.4f,
         1000.0f,
         {0, 0, 0, 0},
         {200, 200, 300, 300}},
        // A wheel 100 rpm faster than its partner gives half a share to it.
        {"limited rear",
         DRIVE_REAR_WHEELS,
         DIFFERENTIAL_TORSON,
         0.0f,
         1000.0f,
         {0, 0, 600, 500},
         {0, 0, 250, 750}},
        // Under engine braking the faster wheel takes more of the braking.
        {"limited braking",
         DRIVE_REAR_WHEELS,
         DIFFERENTIAL_TORSON,
         0.0f,
         -1000.0f,
         {0, 0, 600, 500},
         {0, 0, -750, -250}},
        // The difference's effect is at most the whole share.
        {"limited spinning",
         DRIVE_REAR_WHEELS,
         DIFFERENTIAL_TORSON,
         0.0f,
         1000.0f,
         {0, 0, 2000, 0},
         {0, 0, 0, 1000}},
    };
    for (const t_split_case& c : cases) {
        t_gearbox_data gearbox{};
        gearbox.drive = c.drive;
        gearbox.differential = c.differential;
        gearbox.drive_split = c.front_split;
        t_car_model model{};
        model.drive_torque = c.drive_torque;
        update_differentials(model, gearbox, c.wheel_rpm);
        for (std::size_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
            EXPECT_NEAR(model.driven_wheel_torques[wheel], c.torques[wheel], 0.01f)
                << c.name << " wheel " << wheel;
        }
    }
}

TEST(differentials, an_unknown_differential_or_drive_type_is_fatal)
{
    struct t_bad {
        uint8_t drive;
        uint8_t differential;
        const char* message;
    };
    constexpr t_bad cases[] = {
        {DRIVE_REAR_WHEELS, DIFFERENTIAL_NONE, "MODEL: unknown diff type 0"},
        {DRIVE_NONE, DIFFERENTIAL_LOCKED, "MODEL: invalid drive type"},
    };
    for (const t_bad& c : cases) {
        const std::string result = run_case_in_child(
            20,
            [&c] {
                t_gearbox_data gearbox{};
                gearbox.drive = c.drive;
                gearbox.differential = c.differential;
                t_car_model model{};
                model.drive_torque = 100.0f;
                get_driven_wheels(gearbox.drive);
                update_differentials(model, gearbox, {});
            },
            [&c](int code, const std::string& output) {
                return code != 0 && output.find(c.message) != std::string::npos;
            });
        EXPECT_EQ(result, "") << c.message;
    }
    EXPECT_EQ(get_driven_wheels(DRIVE_FRONT_WHEELS), (std::array<uint8_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(get_driven_wheels(DRIVE_REAR_WHEELS), (std::array<uint8_t, 4>{0, 0, 1, 1}));
    EXPECT_EQ(get_driven_wheels(DRIVE_ALL_WHEELS), (std::array<uint8_t, 4>{1, 1, 1, 1}));
}

struct t_decision_case {
    const char* name;
    int32_t gear;
    float car_rpm_fraction;  // of the maximum, the car's own rpm
    float wheel_rpm;         // the wheel-side engine speed handed in
    int32_t decision;
};

TEST_F(car_model_test, the_automatic_gear_decision_shifts_up_near_the_limit_and_down_when_slow)
{
    const int32_t team = find_team_with_engine(0);
    ASSERT_GE(team, 0);
    t_car_model& model = *add_player_car(0, team);
    const int32_t engine_type = get_entity_int(model.car, INT_TYPE_CAR_ENGINE_TYPE);
    const int32_t gearbox_type = get_entity_int(model.car, INT_TYPE_CAR_GEARBOX_TYPE);
    const t_engine_data& engine = *get_engine_data(engine_type);
    const int32_t top = static_cast<int32_t>(get_gearbox_data(gearbox_type)->max_gear) - 2;
    const t_decision_case cases[] = {
        {"neutral", GEAR_NEUTRAL, 0.0f, 0.0f, GEAR_DECISION_UP},
        {"first near the limit", GEAR_FIRST, 0.95f, 7000.0f, GEAR_DECISION_UP},
        {"top near the limit", top, 0.95f, 7000.0f, GEAR_DECISION_HOLD},
        {"first when slow", GEAR_FIRST, 0.1f, 100.0f, GEAR_DECISION_HOLD},
        {"third when slow", 3, 0.1f, 100.0f, GEAR_DECISION_DOWN},
        {"third at speed", 3, 0.7f, engine.peak_power_rpm * 1.5f, GEAR_DECISION_HOLD},
        // Reverse reads no ratio below it and holds.
        {"reverse", GEAR_REVERSE, 0.95f, 100.0f, GEAR_DECISION_HOLD},
    };
    for (const t_decision_case& c : cases) {
        set_entity_float(model.car, FLOAT_TYPE_ENGINE_RPM, c.car_rpm_fraction * engine.max_rpm);
        EXPECT_EQ(auto_gear_shift_decision(model.car, engine_type, gearbox_type, c.wheel_rpm, c.gear, team),
                  c.decision)
            << c.name;
    }
}

// Sets the car rolling as the wheels would: the driveline speed for an engine speed in the gear.
void roll_at(t_car_model& model, float engine_rpm)
{
    const auto* setup = static_cast<const t_car_setup*>(get_entity_ptr(model.car, PTR_TYPE_DRIVER));
    model.overall_ratio = get_gear_ratio(*setup, model.gear) * get_final_drive_ratio(*setup);
    model.driveline_rpm = engine_rpm / model.overall_ratio;
}

// One tick of the controls and the drivetrain, the stages in the model's order.
void drive_tick(t_car_model& model)
{
    const t_engine_data& engine = *get_car_model_engine(model);
    const t_gearbox_data& gearbox = *get_car_model_gearbox(model);
    const int32_t automatic = player_assist_on(0, DRIVER_ASSIST_GEAR) ? 1 : 0;
    replay_controls_in(model, 0);
    apply_driver_inputs(model, 0, get_player_replay_controls(0));
    replay_controls_out(model, 0);
    update_clutch(model, engine, gearbox, automatic);
    update_gearbox(model, engine, gearbox, automatic);
}

TEST_F(car_model_test, a_manual_gear_change_drops_the_clutch_for_one_change_and_lets_it_back_in)
{
    const int32_t team = find_team_with_engine(0);
    ASSERT_GE(team, 0);
    t_car_model& model = *add_player_car(0, team);
    const t_gearbox_data& gearbox = *get_car_model_gearbox(model);
    model.engine_rpm = 5000.0f;
    model.gear = 2;
    model.clutch = 1.0f;
    roll_at(model, 5000.0f);
    drive_tick(model);
    ASSERT_EQ(model.gear, 2);
    ASSERT_EQ(model.clutch, 1.0f);

    model.engine_torque = 300.0f;
    gear_up_pressed(&model);
    EXPECT_EQ(played_car_sounds, (std::vector<int32_t>{3}));
    for (int32_t tick = 0; tick < 5; ++tick) {
        drive_tick(model);
        EXPECT_EQ(model.gear, 3) << "one change however long the key is held, tick " << tick;
        EXPECT_EQ(model.clutch, 0.0f) << "the clutch stays out while the key is held";
        EXPECT_EQ(model.control_flags & CONTROL_FLAG_GEAR_UP, 0u) << "the request is acted on once";
    }
    gear_up_released(&model);
    EXPECT_EQ(played_car_sounds.back(), 4);
    // The clutch comes back in over the gearbox's clutch time.
    const int32_t ticks = static_cast<int32_t>(gearbox.clutch_speed / physics_dt + 0.5f);
    roll_at(model, 4000.0f);
    drive_tick(model);
    EXPECT_GT(model.clutch, 0.0f);
    EXPECT_LT(model.clutch, 1.0f);
    for (int32_t tick = 0; tick < ticks; ++tick) {
        drive_tick(model);
    }
    EXPECT_EQ(model.clutch, 1.0f);
    EXPECT_EQ(model.gear, 3);
    EXPECT_GT(model.drive_torque, 0.0f) << "in gear with the clutch in, the engine drives the wheels";

    // Gear down twice, then past reverse the gear holds at -1.
    for (int32_t change = 0; change < 5; ++change) {
        gear_down_pressed(&model);
        drive_tick(model);
        gear_down_released(&model);
        drive_tick(model);
    }
    EXPECT_EQ(model.gear, GEAR_REVERSE);
}

TEST_F(car_model_test, an_automatic_gearbox_at_rest_takes_reverse_on_the_brake_and_first_on_the_throttle)
{
    const int32_t team = find_team_with_engine(0);
    ASSERT_GE(team, 0);
    t_car_model& model = *add_player_car(0, team);
    set_player_assist(0, DRIVER_ASSIST_GEAR, 0);
    model.clutch = 1.0f;
    model.time_since_gear_change = 10.0f;
    // The engine is held at a fast idle, clear of the anti-stall, while the car stands still.
    const auto tick_at_rest = [&model] {
        model.engine_rpm = 3000.0f;
        drive_tick(model);
    };
    for (int32_t tick = 0; tick < 100 && model.gear != GEAR_FIRST; ++tick) {
        tick_at_rest();
    }
    ASSERT_EQ(model.gear, GEAR_FIRST) << "neutral goes up to first by itself";

    brake_pressed(&model, full_key());
    for (int32_t tick = 0; tick < 200 && model.gear == GEAR_FIRST; ++tick) {
        tick_at_rest();
    }
    EXPECT_EQ(model.gear, GEAR_REVERSE) << "the held brake at rest skips neutral into reverse";
    for (int32_t tick = 0; tick < 20; ++tick) {
        tick_at_rest();
    }
    EXPECT_GT(model.throttle, 0.5f) << "in reverse the brake pedal drives";
    EXPECT_EQ(model.gear, GEAR_REVERSE);

    gear_up_pressed(&model);
    EXPECT_EQ(model.control_flags & CONTROL_FLAG_GEAR_UP, 0u) << "the gear keys do nothing";

    // In reverse the accelerator is the brake: held at rest it takes the car up to first.
    brake_released(&model);
    accelerate_pressed(&model, full_key());
    for (int32_t tick = 0; tick < 200 && model.gear == GEAR_REVERSE; ++tick) {
        tick_at_rest();
    }
    EXPECT_EQ(model.gear, GEAR_FIRST);
}

TEST_F(car_model_test, the_automatic_gearbox_holds_its_gear_while_a_driven_wheel_spins)
{
    const int32_t team = find_team_with_engine(0);
    ASSERT_GE(team, 0);
    t_car_model& model = *add_player_car(0, team);
    set_player_assist(0, DRIVER_ASSIST_GEAR, 0);
    const t_engine_data& engine = *get_car_model_engine(model);
    model.gear = 2;
    model.clutch = 1.0f;
    model.time_since_gear_change = 10.0f;
    model.engine_rpm = 0.95f * engine.max_rpm;
    set_entity_float(model.car, FLOAT_TYPE_ENGINE_RPM, model.engine_rpm);
    const bool front = get_car_model_gearbox(model)->drive == DRIVE_FRONT_WHEELS;
    set_car_axle_wheel_state(model.car, front ? 0 : 1, 1);
    for (int32_t tick = 0; tick < 50; ++tick) {
        roll_at(model, model.engine_rpm);
        drive_tick(model);
        set_entity_float(model.car, FLOAT_TYPE_ENGINE_RPM, model.engine_rpm);
    }
    EXPECT_EQ(model.gear, 2);
    set_car_axle_wheel_state(model.car, front ? 0 : 1, 0);
    for (int32_t tick = 0; tick < 50 && model.gear == 2; ++tick) {
        roll_at(model, model.engine_rpm);
        drive_tick(model);
        set_entity_float(model.car, FLOAT_TYPE_ENGINE_RPM, model.engine_rpm);
    }
    EXPECT_EQ(model.gear, 3) << "once the wheels grip the gearbox shifts up";
}
}  // namespace

namespace {

struct t_clutch_case {
    const char* name;
    int32_t automatic;
    int32_t gear;
    float engine_rpm;
    float wheel_side_rpm;  // driveline speed times the overall ratio
    float throttle;
    float combustion;  // the free engine's speed is this share of the maximum, at least idle
    float clutch;
    float clutch_after;
};

TEST_F(car_model_test, the_clutch_slips_to_launch_and_drops_to_save_a_stalling_engine)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    const t_engine_data& engine = *get_car_model_engine(model);
    const t_gearbox_data& gearbox = *get_car_model_gearbox(model);
    const float idle = engine.tickover_rpm;
    const t_clutch_case cases[] = {
        {"manual, in gear and turning", 0, 3, 5000.0f, 5000.0f, 1.0f, 0.6f, 1.0f, 1.0f},
        {"manual, wheels still, little gap", 0, 1, 0.9f * idle + 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {"manual launch on the throttle", 0, 1, 2000.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.5f},
        {"manual, bogged below 0.9 idle", 0, 2, 0.85f * idle, 0.85f * idle, 0.0f, 0.0f, 1.0f, 0.0f},
        {"manual, stalling with the wheels still", 0, 2, 0.7f * idle, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f},
        {"manual neutral never drops it", 0, 0, 0.5f * idle, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {"automatic below 1.1 idle", 1, 1, 1.05f * idle, 1.05f * idle, 0.0f, 0.0f, 1.0f, 0.0f},
        {"automatic above 1.1 idle", 1, 2, 1.2f * idle, 1.2f * idle, 0.0f, 0.0f, 1.0f, 1.0f},
        {"full throttle in first slips", 0, 1, 0.95f * idle, 2.5f * idle, 1.0f, 0.0f, 1.0f, 0.5f},
        {"an engagement above 1 is held at 1", 0, 3, 5000.0f, 5000.0f, 0.0f, 0.0f, 1.5f, 1.0f},
    };
    for (const t_clutch_case& c : cases) {
        model.gear = static_cast<int8_t>(c.gear);
        model.engine_rpm = c.engine_rpm;
        model.overall_ratio = 4.0f;
        model.driveline_rpm = c.wheel_side_rpm / model.overall_ratio;
        model.throttle = c.throttle;
        model.clutch = c.clutch;
        model.combustion = c.combustion;
        model.engine_running = 1;
        update_clutch(model, engine, gearbox, c.automatic);
        EXPECT_EQ(model.clutch, c.clutch_after) << c.name;
    }
    // With the engine stopped the anti-stall lets the clutch be.
    model.gear = 2;
    model.engine_rpm = 0.0f;
    model.driveline_rpm = 0.0f;
    model.clutch = 1.0f;
    model.engine_running = 0;
    model.throttle = 0.0f;
    model.combustion = 0.0f;
    update_clutch(model, engine, gearbox, 0);
    EXPECT_EQ(model.clutch, 0.5f) << "only the launch rule: the gap to idle is more than the engine";
}
}  // namespace
