// Brakes, wheel speeds, driving aids and wear of a player's car. The stage tests put a small body
// of four wheels, level and in contact, under the fixture's car model; the road's pull on each
// tyre is set by the test in place of the tyre contact pass.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "car_model_fixture.h"
#include "databases/db_brake.h"
#include "databases/db_engine.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "physics/car_wear.h"
#include "physics/car_wheels.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"
#include "support/child_case.h"

namespace {

constexpr float TWO_PI = 6.2831853f;

float rpm_at(float speed, float radius)
{
    return speed / radius * 60.0f / TWO_PI;
}

class car_wheels_test : public car_model_test {
protected:
    void SetUp() override
    {
        car_model_test::SetUp();
        model = add_player_car(0, 0);
        ASSERT_NE(model, nullptr);
        body.physics_type = PHYSICS_TYPE_CAR;
        body.force_capacity = BODY_FORCE_CAPACITY;
        body.mass = 1000.0f;
        set_identity_rotation(body.attitude[0]);
        body.contact_points = points.data();
        body.wheels = wheels.data();
        body.contact_count = CAR_WHEEL_COUNT;
        for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
            t_physics_wheel& wheel = wheels[static_cast<std::size_t>(w)];
            wheel.tyre_type = static_cast<uint8_t>(get_entity_int(
                model->car, w < 2 ? INT_TYPE_CAR_FRONT_TYRE_TYPE : INT_TYPE_CAR_BACK_TYRE_TYPE));
            set_identity_rotation(wheel.frame);
            wheel.forward = {0.0f, 0.0f, 1.0f};
            wheel.driven = w >= 2 ? 1 : 0;
            t_contact_point& point = points[static_cast<std::size_t>(w)];
            point.kind = CONTACT_KIND_WHEEL;
            point.wheel = &wheel;
            point.in_contact = 1;
            point.world_offset = {w % 2 == 0 ? -0.8f : 0.8f, -0.3f, w < 2 ? 1.4f : -1.4f};
        }
        model->rigid_body = &body;
        radius = get_tyre_data_record(wheels[0].tyre_type)->radius;
    }
    void TearDown() override
    {
        model->rigid_body = nullptr;
        car_model_test::TearDown();
    }

    void drive_at(float speed)
    {
        body.velocity[0] = {0.0f, 0.0f, speed};
        for (t_physics_wheel& wheel : wheels) {
            wheel.rotation_speed = rpm_at(speed, radius);
        }
    }

    // The slip each wheel shows against the ground, as the tyre pass measures it: percent of
    // the ground speed, at most 100.
    void set_slips()
    {
        for (t_physics_wheel& wheel : wheels) {
            const float w = wheel.rotation_speed / 60.0f * TWO_PI * radius;
            const float v = body.velocity[0].z;
            wheel.slip = v != 0.0f ? std::min(std::fabs(1.0f - w / v) * 100.0f, 100.0f) : 0.0f;
        }
    }

    void run_wheel_stages()
    {
        body.force_count = 0;
        set_slips();
        apply_brakes(*model);
        update_tyres(*model);
        apply_driving_aids(*model);
    }

    t_car_model* model = nullptr;
    t_rigid_body body{};
    std::array<t_physics_wheel, CAR_WHEEL_COUNT> wheels{};
    std::array<t_contact_point, CAR_WHEEL_COUNT> points{};
    float radius = 0.0f;
};

}  // namespace

TEST(car_brakes, brake_force_by_axle_pedal_steering_and_stop_limit)
{
    struct t_case {
        const char* what;
        bool front;
        bool left;
        float brake, handbrake, steering, rpm, contact_force;
        float force;  // newtons
    };
    // Share 0.6, 5000 N axle brakes, a fast wheel: the force that would stop it is far above.
    constexpr t_case cases[] = {
        {"front, full pedal", true, true, 1.0f, 0.0f, 0.0f, 1500.0f, 0.0f, 6000.0f},
        {"back, full pedal", false, true, 1.0f, 0.0f, 0.0f, 1500.0f, 0.0f, 4000.0f},
        {"back, half pedal", false, true, 0.5f, 0.0f, 0.0f, 1500.0f, 0.0f, 2000.0f},
        {"back, handbrake alone", false, true, 0.0f, 1.0f, 0.0f, 1500.0f, 0.0f, 4000.0f},
        {"front, handbrake alone", true, false, 0.0f, 1.0f, 0.0f, 1500.0f, 0.0f, 0.0f},
        {"left wheel steering right", true, true, 1.0f, 0.0f, 1.0f, 1500.0f, 0.0f, 600.0f},
        {"right wheel steering right", true, false, 1.0f, 0.0f, 1.0f, 1500.0f, 0.0f, 11400.0f},
        {"rolling backwards", true, true, 1.0f, 0.0f, 0.0f, -1500.0f, 0.0f, -6000.0f},
        {"standing wheel", true, true, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        // Barely turning: only the force that stops the wheel within the tick (the road's 300 N).
        {"nearly stopped", true, true, 1.0f, 0.0f, 0.0f, 0.001f, 300.0f, 300.0f},
    };
    for (const t_case& c : cases) {
        const t_wheel_brake_input in = {.front = c.front,
                                        .brake = c.brake,
                                        .handbrake = c.handbrake,
                                        .front_share = 0.6f,
                                        .fade = 1.0f,
                                        .rpm = c.rpm,
                                        .radius = 0.17f,
                                        .max_force = 5000.0f,
                                        .inertia = 25.0f,
                                        .drive_torque = 0.0f,
                                        .tyre_radius = 0.33f,
                                        .contact_force = c.contact_force,
                                        .steering = c.steering,
                                        .left = c.left};
        EXPECT_NEAR(compute_wheel_brake(in, 100.0f).force, c.force, 0.5f) << c.what;
    }
}

TEST(car_brakes, fade_follows_the_table_and_holds_at_its_ends)
{
    t_brake_data brake{};
    for (int32_t i = 0; i < BRAKE_HEAT_EFFICIENCY_COUNT; ++i) {
        brake.heat_efficiency_a[i] = 1.0f - 0.05f * static_cast<float>(i);
    }
    struct t_case {
        float temperature;
        float fade;
    };
    constexpr t_case cases[] = {{-50.0f, 1.0f},  {0.0f, 1.0f},    {99.0f, 1.0f},    {100.0f, 0.95f},
                                {500.0f, 0.75f}, {999.0f, 0.55f}, {1000.0f, 0.55f}, {5000.0f, 0.55f}};
    for (const t_case& c : cases) {
        EXPECT_FLOAT_EQ(get_brake_fade(brake, c.temperature), c.fade) << c.temperature;
    }
}

TEST(car_driving_aids, spin_and_lock_by_case)
{
    const float r = 0.33f;
    struct t_case {
        const char* what;
        float wheel_speed;   // metres per second at the tread
        float ground_speed;  // metres per second
        float slip;
        bool driven;
        bool aids;
        uint8_t state;
        float kept_speed;  // metres per second at the tread afterwards
    };
    // Threshold 20 % (a car at 20 m/s).
    constexpr t_case cases[] = {
        {"spinning, traction control holds it", 20.0f, 10.0f, 50.0f, true, true, 1, 12.0f},
        {"spinning without traction control", 20.0f, 10.0f, 50.0f, true, false, 1, 20.0f},
        {"spinning below the threshold", 11.5f, 10.0f, 13.0f, true, true, 0, 11.5f},
        {"a free wheel does not spin", 20.0f, 10.0f, 50.0f, false, true, 0, 20.0f},
        {"locking, anti-lock lets it turn", 2.0f, 20.0f, 90.0f, false, true, 2, 15.0f},
        {"locking without anti-lock", 2.0f, 20.0f, 90.0f, false, false, 2, 2.0f},
        {"locking too slowly to count", 0.2f, 0.9f, 78.0f, false, true, 0, 0.2f},
        {"spinning backwards", -20.0f, -10.0f, 50.0f, true, true, 1, -12.0f},
        {"locking backwards", -2.0f, -20.0f, 90.0f, false, true, 2, -15.0f},
        {"locking backwards below 5 m/s", -1.0f, -4.0f, 75.0f, false, true, 0, -1.0f},
    };
    for (const t_case& c : cases) {
        const t_wheel_aid_input in = {.rpm = rpm_at(c.wheel_speed, r),
                                      .ground_speed = c.ground_speed,
                                      .radius = r,
                                      .slip = c.slip,
                                      .driven = c.driven,
                                      .traction_control = c.aids,
                                      .anti_lock = c.aids};
        const t_wheel_aid aid = apply_wheel_aids(in, 20.0f);
        EXPECT_EQ(aid.spin_or_lock, c.state) << c.what;
        EXPECT_NEAR(aid.rpm, rpm_at(c.kept_speed, r), 0.5f) << c.what;
        const bool acted = c.aids && c.state != 0;
        EXPECT_EQ(aid.activity != 0, acted) << c.what;
    }
    struct t_threshold {
        float speed;
        float threshold;
    };
    constexpr t_threshold thresholds[] = {
        {0.0f, 25.0f}, {-50.0f, 12.5f}, {84.0f, 4.0f}, {100.0f, 4.0f}, {300.0f, 4.0f}};
    for (const t_threshold& t : thresholds) {
        EXPECT_FLOAT_EQ(traction_control_threshold(t.speed), t.threshold) << t.speed;
    }
}

TEST_F(car_wheels_test, anti_lock_brakes_keep_a_hard_braked_wheel_turning)
{
    for (const bool anti_lock : {false, true}) {
        set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, anti_lock ? 0 : 1);
        drive_at(30.0f);
        model->brake = 1.0f;
        model->gear = GEAR_NEUTRAL;
        float slowest_share = 1.0f;  // of the ground speed at the tread, once the brakes have bitten
        int32_t locked_ticks = 0;
        for (int32_t tick = 0; tick < 100; ++tick) {
            // The road pulls the braked tyre forward far less than the brake holds it.
            for (t_physics_wheel& wheel : wheels) {
                wheel.tyre_force_state.z = 500.0f;
            }
            run_wheel_stages();
            if (tick >= 20) {
                for (const t_physics_wheel& wheel : wheels) {
                    slowest_share = std::min(slowest_share, wheel.rotation_speed / rpm_at(30.0f, radius));
                }
            }
            locked_ticks += points[0].spin_or_lock == 2 ? 1 : 0;
        }
        EXPECT_GT(locked_ticks, 0) << anti_lock;
        if (anti_lock) {
            // The aid sees the slip of the tick before, so a wheel dips one tick's braking below the
            // three quarters of the road speed it is lifted back to.
            EXPECT_GT(slowest_share, 0.5f) << "the wheel keeps turning";
            EXPECT_NEAR(wheels[0].rotation_speed, 0.75f * rpm_at(30.0f, radius),
                        0.75f * rpm_at(30.0f, radius) * 0.2f);
            EXPECT_NE(anti_lock_acting(*model), 0);
        } else {
            EXPECT_LT(slowest_share, 0.05f) << "without the aid the brake stops the wheel";
            EXPECT_EQ(anti_lock_acting(*model), 0);
        }
        // The brakes are not heated at this skill level: they sit at 500 degrees, fade row 5.
        EXPECT_FLOAT_EQ(model->brake_base_temperature, 500.0f);
        EXPECT_FLOAT_EQ(model->brake_temperature[3], 500.0f);
    }
}

TEST_F(car_wheels_test, traction_control_limits_wheel_spin)
{
    for (const bool traction_control : {false, true}) {
        set_player_assist(0, DRIVER_ASSIST_TRACTION_CONTROL, traction_control ? 0 : 1);
        drive_at(10.0f);
        model->brake = 0.0f;
        model->gear = GEAR_FIRST;
        model->overall_ratio = 10.0f;
        model->driven_wheel_torques = {0.0f, 0.0f, 2000.0f, 2000.0f};
        float fastest = 0.0f;  // rpm of a driven wheel once the spin has built up
        int32_t acting_ticks = 0;
        for (int32_t tick = 0; tick < 100; ++tick) {
            run_wheel_stages();
            if (tick >= 50) {
                fastest = std::max(fastest, wheels[2].rotation_speed);
                acting_ticks += traction_control_acting(*model) != 0 ? 1 : 0;
            }
        }
        if (traction_control) {
            // The aid sees the slip of the tick before, so a wheel may spin up for one tick past
            // the road speed plus the threshold before it is pulled back.
            EXPECT_LT(fastest, rpm_at(15.0f, radius));
            EXPECT_GT(acting_ticks, 10);
        } else {
            EXPECT_GT(fastest, 2.0f * rpm_at(10.0f, radius)) << "the wheels spin up freely";
            EXPECT_EQ(points[2].spin_or_lock, 1);
            EXPECT_EQ(acting_ticks, 0);
        }
        EXPECT_NEAR(wheels[0].rotation_speed, rpm_at(10.0f, radius), 0.03f * rpm_at(10.0f, radius))
            << "a free wheel rolls on";
    }
}

TEST_F(car_wheels_test, a_driven_wheel_in_reverse_keeps_the_engine_limit)
{
    const t_engine_data* engine = get_car_model_engine(*model);
    ASSERT_NE(engine, nullptr);
    drive_at(-5.0f);
    model->gear = GEAR_REVERSE;
    struct t_case {
        float ratio;
        float start_rpm;
    };
    for (const t_case c : {t_case{-12.0f, -300.0f}, t_case{12.0f, -300.0f}, t_case{-12.0f, -5000.0f}}) {
        model->overall_ratio = c.ratio;
        model->driven_wheel_torques = {};
        for (t_physics_wheel& wheel : wheels) {
            wheel.rotation_speed = c.start_rpm;
        }
        update_tyres(*model);
        const float limit = engine->max_rpm / 12.0f;
        EXPECT_GE(wheels[2].rotation_speed, -limit) << c.ratio << " " << c.start_rpm;
        EXPECT_LE(wheels[2].rotation_speed, limit);
        if (std::fabs(c.start_rpm) < limit) {
            EXPECT_NEAR(wheels[2].rotation_speed, c.start_rpm, 5.0f)
                << "a wheel within the limit keeps its speed";
        }
    }
}

TEST_F(car_wheels_test, a_free_wheel_off_the_ground_slows_by_the_step)
{
    drive_at(20.0f);
    points[0].in_contact = 0;
    const float before = wheels[0].rotation_speed;
    update_tyres(*model);
    EXPECT_NEAR(wheels[0].rotation_speed, before * (1.0f - physics_dt), 0.01f);
}

TEST(car_tyre_wear, wear_grows_with_slip_and_temperature)
{
    struct t_case {
        float temperature, slip, lateral, rpm;
    };
    // Each row wears more than the row before it.
    constexpr t_case rising[] = {
        {50.0f, 0.0f, 0.0f, 1000.0f},  {50.0f, 30.0f, 0.0f, 1000.0f},  {50.0f, 60.0f, 0.0f, 1000.0f},
        {80.0f, 60.0f, 0.0f, 1000.0f}, {80.0f, 60.0f, 0.1f, 1000.0f},  {80.0f, 60.0f, 0.2f, 1000.0f},
        {80.0f, 60.0f, 0.2f, 2000.0f}, {100.0f, 60.0f, 0.2f, 2000.0f},
    };
    float previous = -1.0f;
    for (const t_case& c : rising) {
        const float wear = tyre_wear_amount(c.temperature, 0.8f, c.slip, c.lateral, c.rpm, 0.01f);
        EXPECT_GT(wear, previous) << c.temperature << " " << c.slip << " " << c.lateral << " " << c.rpm;
        previous = wear;
    }
    EXPECT_FLOAT_EQ(tyre_wear_amount(50.0f, 0.8f, 25.0f, 0.0f, 1000.0f, 0.01f), 0.0f) << "gripping tyres";
    EXPECT_FLOAT_EQ(tyre_wear_amount(0.0f, 0.8f, 90.0f, 0.3f, 2000.0f, 0.01f), 0.0f) << "a frozen tyre";
    // 15 g^2 p ((1 - 0.25) / 0.75) h at full slip, 100 degrees, compound 0.6.
    EXPECT_NEAR(tyre_wear_amount(100.0f, 0.6f, 100.0f, 0.0f, 0.0f, 0.01f), 15.0f * 0.5f * 0.01f, 1e-6f);
}

TEST(car_wear, damage_factor_by_type_and_value)
{
    struct t_case {
        int32_t type;
        float value;
        float factor;
    };
    constexpr t_case cases[] = {
        {WEAR_TYPE_BRAKE, 100.0f, 1.0f},
        {WEAR_TYPE_BRAKE, 20.0f, 1.0f},
        {WEAR_TYPE_BRAKE, 10.0f, 0.5f},
        {WEAR_TYPE_BRAKE, 5.0f, 0.25f},
        {WEAR_TYPE_CLUTCH, 0.0f, 0.25f},
        {WEAR_TYPE_CLUTCH, 21.0f, 1.0f},
        {WEAR_TYPE_ENGINE, 16.0f, 1.0f},
        {WEAR_TYPE_ENGINE, 0.0f, 0.5f},
        {WEAR_TYPE_TYRE, 0.0f, 0.5f},
        {WEAR_TYPE_TYRE, 100.0f, 1.0f},
        {3, 100.0f, 0.0f},
        {7, 100.0f, 0.0f},
    };
    for (const t_case& c : cases) {
        EXPECT_NEAR(wear_damage_factor(c.value, c.type), c.factor, 1e-5f) << c.type << " at " << c.value;
    }
}

TEST_F(car_wheels_test, wear_is_restored_and_only_falls_while_its_option_is_on)
{
    // No part's wear option is on at this skill level: items keep their value and every part
    // keeps its full effect.
    accumulate_wear(*model, WEAR_TYPE_TYRE, 1, 40.0f);
    accumulate_wear(*model, WEAR_TYPE_ENGINE, 0, 40.0f);
    EXPECT_FLOAT_EQ(model->wear.tyre[1].value, 100.0f);
    EXPECT_FLOAT_EQ(model->wear.engine.value, 100.0f);
    EXPECT_FLOAT_EQ(get_damage_factor(*model, WEAR_TYPE_GEARBOX, 0), 1.0f);
    model->wear.brake[2] = {0.0f, 1};
    restore_wear_item(*model, WEAR_TYPE_BRAKE, 2);
    EXPECT_FLOAT_EQ(model->wear.brake[2].value, 100.0f);
    EXPECT_EQ(model->wear.brake[2].worn_out, 0);
}

TEST(car_wear, an_unknown_wear_type_or_wheel_is_fatal)
{
    struct t_bad {
        int32_t type;
        int32_t wheel;
        const char* message;
    };
    constexpr t_bad cases[] = {
        {3, 0, "MODEL: unknown wear type 3"},
        {9, 0, "MODEL: unknown wear type 9"},
        {WEAR_TYPE_TYRE, 4, "MODEL: unknown wear type 8"},
    };
    for (const t_bad& c : cases) {
        const std::string result = run_case_in_child(
            20,
            [&c] {
                t_car_model model{};
                restore_wear_item(model, c.type, c.wheel);
            },
            [&c](int code, const std::string& output) {
                return code != 0 && output.find(c.message) != std::string::npos;
            });
        EXPECT_EQ(result, "") << c.message;
    }
}

TEST_F(car_wheels_test, an_unknown_wheel_is_fatal)
{
    t_entity* car = model->car;
    const std::string result = run_case_in_child(
        20, [car] { set_car_tyre_sound_state(car, 4, 2); },
        [](int code, const std::string& output) {
            return code != 0 && output.find("CAR: unknown wheel 4") != std::string::npos;
        });
    EXPECT_EQ(result, "");
}

TEST_F(car_wheels_test, anti_roll_bars_knocks_and_camber_records)
{
    const auto* setup = static_cast<const t_car_setup*>(get_entity_ptr(model->car, PTR_TYPE_DRIVER));
    ASSERT_NE(setup, nullptr);
    constexpr std::array<float, CAR_WHEEL_COUNT> springs = {3000.0f, 1000.0f, 2000.0f, 2000.0f};
    // Suspension speeds of -3 (hard knock), -2.4 (a soft one), -2.1 and 0 (none).
    constexpr std::array<float, CAR_WHEEL_COUNT> closing = {-3.0f, -2.4f, -2.1f, 0.0f};
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        t_physics_wheel& wheel = wheels[static_cast<std::size_t>(w)];
        wheel.spring_force[0] = springs[static_cast<std::size_t>(w)];
        wheel.suspension_velocity[0] = closing[static_cast<std::size_t>(w)];
        wheel.world_axis = {0.0f, 1.0f, 0.0f};
        wheel.rest_position = {w % 2 == 0 ? -0.8f : 0.8f, 0.3f, w < 2 ? 1.4f : -1.4f};
        wheel.rotation_speed = 600.0f;
        points[static_cast<std::size_t>(w)].local_position[0] = {wheel.rest_position.x, -0.3f,
                                                                 wheel.rest_position.z};
        points[static_cast<std::size_t>(w)].ground_normal = {0.0f, 1.0f, 0.0f};
    }
    played_car_sounds.clear();
    body.force_count = 0;
    update_wheel_forces(*model);
    const float f = (3000.0f - 1000.0f) * 0.5f * setup->anti_roll_bar_stiffness[0] * 0.001f;
    const std::array<float, CAR_WHEEL_COUNT> expected = {f, -f, 0.0f, 0.0f};
    ASSERT_EQ(body.force_count, CAR_WHEEL_COUNT);
    for (int32_t i = 0; i < CAR_WHEEL_COUNT; ++i) {
        const t_applied_force& force = body.forces[static_cast<std::size_t>(i)];
        EXPECT_EQ(force.kind_and_flags, 13) << i;
        EXPECT_FLOAT_EQ(force.magnitude * force.direction.y, expected[static_cast<std::size_t>(i)]) << i;
    }
    ASSERT_EQ(played_car_sounds.size(), 2u);
    EXPECT_EQ(played_car_sounds[0], 10);
    EXPECT_GE(played_car_sounds[1], 11);
    EXPECT_LE(played_car_sounds[1], 14);
    for (const t_vector3& camber : model->camber_forces) {
        EXPECT_TRUE(std::isfinite(camber.x) && std::isfinite(camber.y) && std::isfinite(camber.z));
    }

    // Camber thrust is listed for the wheels on the ground, never summed into the motion.
    points[3].in_contact = 0;
    body.force_count = 0;
    record_model_forces(*model);
    ASSERT_EQ(body.force_count, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(body.forces[static_cast<std::size_t>(i)].kind_and_flags, 11 | FORCE_RECORDED_ONLY);
    }
}

TEST_F(car_wheels_test, slipstream_behind_the_car_ahead)
{
    t_car_model* leader_model = add_player_car(1, 1);
    ASSERT_NE(leader_model, nullptr);
    t_entity* leader = leader_model->car;
    t_entity* race = get_race_entity();
    // The leader goes to the front of the field, this car right behind it.
    entity_list_remove(leader, LIST_TYPE_CAR);
    entity_list_insert(leader, LIST_TYPE_CAR, race, nullptr);
    ASSERT_EQ(get_entity_predecessor(model->car, LIST_TYPE_CAR), leader);
    const float lap = get_session_track_data()->lap_length;
    const float width = get_car_model_car_data(*model)->dimensions[0];
    struct t_case {
        const char* what;
        float gap;      // metres along the lap
        float lateral;  // metres
        float speed;    // of the leader, metres per second
        float factor;
    };
    const t_case cases[] = {
        {"right behind at half a second", 20.0f, 0.0f, 40.0f, 0.5f},
        {"half a car width aside", 20.0f, 0.5f * width, 40.0f, 0.375f},
        {"a car width aside", 20.0f, width, 40.0f, 0.0f},
        {"more than a second behind", 50.0f, 0.0f, 40.0f, 0.0f},
        {"beside a car that stands", 0.0f, 0.0f, 0.0f, 0.0f},
        {"ahead of the other car", -10.0f, 0.0f, 40.0f, 0.0f},
    };
    set_entity_float(model->car, FLOAT_TYPE_INTERPOLANT, 0.1f);
    body.position[0] = {0.0f, 0.0f, 0.0f};
    for (const t_case& c : cases) {
        set_entity_float(leader, FLOAT_TYPE_INTERPOLANT, 0.1f + c.gap / lap);
        set_entity_vector(leader, VECTOR_TYPE_POSITION, {c.lateral, 0.0f, c.gap, 1.0f});
        set_entity_vector(leader, VECTOR_TYPE_VELOCITY, {0.0f, 0.0f, c.speed, 0.0f});
        set_entity_float(leader, FLOAT_TYPE_SPEED, c.speed);
        body.force_count = 0;
        update_body_forces(*model);
        EXPECT_NEAR(model->slipstream_factor, c.factor, 0.01f) << c.what;
    }
    // Alone on the track; the car at rest in still air feels no air at all.
    entity_list_remove(leader, LIST_TYPE_CAR);
    drive_at(0.0f);
    body.force_count = 0;
    update_body_forces(*model);
    EXPECT_FLOAT_EQ(model->slipstream_factor, 0.0f);
    EXPECT_EQ(body.force_count, 0);
    // At speed the aerofoils press the car down.
    drive_at(50.0f);
    body.force_count = 0;
    update_body_forces(*model);
    float down = 0.0f;
    for (int32_t i = 0; i < body.force_count; ++i) {
        const t_applied_force& force = body.forces[static_cast<std::size_t>(i)];
        EXPECT_EQ(force.kind_and_flags, 12);
        down += force.direction.y * force.magnitude;
    }
    EXPECT_GT(body.force_count, 0);
    EXPECT_LT(down, 0.0f);
    entity_list_insert(leader, LIST_TYPE_CAR, race, nullptr);
}

TEST_F(car_wheels_test, camber_thrust_follows_the_tyre_curve)
{
    const int32_t type = wheels[0].tyre_type;
    const float* c = get_tyre_camber_thrust_table(type);
    ASSERT_NE(c, nullptr);
    struct t_case {
        float angle;  // degrees
        float thrust;
    };
    const t_case cases[] = {
        {0.0f, c[0]},
        {2.5f, c[2] + 0.5f * (c[3] - c[2])},
        {-2.5f, c[2] + 0.5f * (c[3] - c[2])},
        {8.75f, c[8] + 0.75f * (c[9] - c[8])},
        {9.0f, c[9]},
        {40.0f, c[9]},
    };
    for (const t_case& k : cases) {
        EXPECT_NEAR(get_camber_thrust(type, k.angle), k.thrust, 1e-6f) << k.angle;
    }
}
