// A computer car's drive, grip and drag limits, its engine revolutions and gear changes.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "behaviour/ai_accel.h"
#include "car_fixture.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_surface.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_config.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// The n-th driver of the database with a team.
int32_t find_team_driver(int32_t n)
{
    for (int32_t i = 0; i < DRIVER_COUNT; ++i) {
        if (get_driver_team_id(get_driver(i)) >= 0 && n-- == 0) {
            return i;
        }
    }
    return -1;
}

t_entity* create_placed_car(int32_t n, float interpolant)
{
    t_entity* car = create_car_with_driver(1, 0, find_team_driver(n), get_test_checkpoint(0));
    prepare_car_for_session(car, n, n, interpolant);
    set_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET, 0.0f);
    set_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET, 0.0f);
    car_record(car).average_surface_type = SURFACE_TARMAC;
    return car;
}

const t_engine_data& engine_of(t_entity* car)
{
    return *static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
}
const t_gearbox_data& gearbox_of(t_entity* car)
{
    return *static_cast<const t_gearbox_data*>(get_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA));
}
const t_car_setup& setup_of(t_entity* car)
{
    return *static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
}
float overall_ratio(t_entity* car, int32_t gear)
{
    return setup_of(car).gear_ratios[gear + 1] * setup_of(car).gear_ratios[1];
}
int32_t top_gear(t_entity* car)
{
    return static_cast<int32_t>(gearbox_of(car).max_gear) - 2;
}

// Puts the back wheels where the engine turns at rpm in the car's gear.
void set_engine_speed_by_wheels(t_entity* car, float rpm)
{
    const float wheels = rpm / overall_ratio(car, get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR));
    set_entity_float(car, FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM, wheels);
    set_entity_float(car, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM, wheels);
}

}  // namespace

class car_ai_limits_test : public car_test {
protected:
    void SetUp() override
    {
        car_test::SetUp();
        set_frame_dt(0.01f);
        wetness = track_config.track_wetness;
        track_config.track_wetness = 0.0f;
    }
    void TearDown() override
    {
        track_config.track_wetness = wetness;
        car_test::TearDown();
    }
    float wetness = 0.0f;
};

// The drive is the torque table's value at the engine's revolutions, less the drivetrain's share,
// through the gears and over the driven wheels' radius, at any throttle; the grip is the car's load with its
// aerodynamic part on tarmac. Past the limit the engine holds the car back.
TEST_F(car_ai_limits_test, drive_and_grip_come_from_the_engine_gearing_and_load)
{
    t_entity* car = create_placed_car(0, 0.1f);
    const t_engine_data& engine = engine_of(car);
    set_entity_float(car, FLOAT_TYPE_CATCHUP_VALUE, 0.0f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 40.0f);
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, 2);
    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, 3000.0f);
    const float mass = get_entity_float(car, FLOAT_TYPE_MASS);
    const float kept = 1.0f - get_entity_float(car, FLOAT_TYPE_AI_MECH_DRAG_FACTOR);
    const auto* tyre = static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
    const float expected_drive =
        engine.torque_curve[3] * engine.torque_modifier * kept * overall_ratio(car, 2) / tyre->radius;
    const t_ai_car_limits full = compute_ai_acceleration_limits(car, 1.0f);
    EXPECT_NEAR(full.forces.drive, expected_drive, 1e-3f * expected_drive);
    // The limits are the car's most, whatever the pedal: a lifting driver can always accelerate again.
    EXPECT_NEAR(compute_ai_acceleration_limits(car, 0.0f).forces.drive, expected_drive,
                1e-3f * expected_drive);

    const float friction = get_surface_data(SURFACE_TARMAC)->friction;
    const float aero = compute_ai_aero_drag(car, 40.0f, mass);
    const float expected_grip = (mass + aero) * 0.25f * (5.4f * friction + 0.8f) *
                                get_entity_float(car, FLOAT_TYPE_AI_MAGIC_GRIP_MODIFIER);
    EXPECT_GT(aero, 0.0f);
    EXPECT_NEAR(full.forces.tyre_grip, expected_grip, 1e-3f * expected_grip);
    EXPECT_EQ(full.forces.braking_grip, full.forces.tyre_grip);
    // A computer racing car corners at 1 to 3 g.
    EXPECT_GT(full.forces.tyre_grip / mass, 9.81f);
    EXPECT_LT(full.forces.tyre_grip / mass, 3.0f * 9.81f);

    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, engine.max_rpm + 600.0f);
    EXPECT_LT(compute_ai_acceleration_limits(car, 1.0f).forces.drive, 0.0f);
    destroy_entity_family(car);
}

TEST_F(car_ai_limits_test, engine_revolutions_follow_the_back_wheels_within_idle_and_the_limit)
{
    t_entity* car = create_placed_car(0, 0.1f);
    const t_engine_data& engine = engine_of(car);
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, 3);
    for (float rpm : {0.0f, 0.5f * engine.max_rpm, 2.0f * engine.max_rpm}) {
        set_engine_speed_by_wheels(car, rpm);
        const float expected = std::min(std::max(rpm, engine.tickover_rpm), engine.max_rpm + 1000.0f);
        EXPECT_NEAR(compute_ai_acceleration_limits(car, 1.0f).engine_rpm, expected, 1e-3f * expected) << rpm;
    }
    destroy_entity_family(car);
}

// Against the same car without catch-up: a car behind gains drive (a quarter of it in the wet); a
// car ahead loses drive above 20 m/s and grip at any speed, in the wet by twice its value up to
// the whole share.
TEST_F(car_ai_limits_test, catch_up_moves_drive_and_grip)
{
    struct t_case {
        float catchup;
        float speed;  // metres per second
        float wetness;
        float drive_ratio;
        float grip_ratio;
    };
    constexpr t_case cases[] = {
        {0.5f, 30.0f, 0.0f, 1.9f, 1.0f},    {0.5f, 30.0f, 0.5f, 1.225f, 1.0f},
        {-0.5f, 10.0f, 0.0f, 1.0f, 0.95f},  {-0.5f, 30.0f, 0.0f, 0.6f, 0.95f},
        {-0.25f, 30.0f, 0.5f, 0.6f, 0.95f}, {-0.75f, 30.0f, 0.5f, 0.2f, 0.9f},
    };
    t_entity* car = create_placed_car(0, 0.1f);
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, 2);
    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, 6000.0f);
    for (const t_case& c : cases) {
        track_config.track_wetness = c.wetness;
        set_entity_float(car, FLOAT_TYPE_SPEED, c.speed);
        set_entity_float(car, FLOAT_TYPE_CATCHUP_VALUE, 0.0f);
        const t_ai_car_forces alone = compute_ai_acceleration_limits(car, 1.0f).forces;
        set_entity_float(car, FLOAT_TYPE_CATCHUP_VALUE, c.catchup);
        const t_ai_car_forces caught = compute_ai_acceleration_limits(car, 1.0f).forces;
        ASSERT_GT(alone.drive, 0.0f);
        EXPECT_NEAR(caught.drive / alone.drive, c.drive_ratio, 1e-4f) << c.catchup << " " << c.wetness;
        EXPECT_NEAR(caught.tyre_grip / alone.tyre_grip, c.grip_ratio, 1e-4f) << c.catchup << " " << c.wetness;
    }
    destroy_entity_family(car);
}

// The car behind in the race's list gets the slipstream of the car ahead: full right behind on
// the same line, less with its time to the car ahead and the sideways gap, none from a standing
// car. The AI drag value falls by 0.4 of the slipstream factor.
TEST_F(car_ai_limits_test, the_slipstream_of_the_car_ahead_cuts_the_drag)
{
    const float lap = get_session_track_data()->lap_length;
    t_entity* ahead = create_placed_car(0, 0.2f);
    t_entity* behind = create_placed_car(1, 0.2f);
    ASSERT_EQ(get_entity_predecessor(behind, LIST_TYPE_CAR), ahead);
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(behind, PTR_TYPE_CAR_DATA));
    const float half_width = 0.5f * data->dimensions[0];
    struct t_case {
        float gap;     // metres along the lap
        float across;  // metres between the two lines
        float ahead_speed;
        float factor;
    };
    const t_case cases[] = {
        {5.0f, 0.0f, 50.0f, 0.9f},
        {5.0f, half_width, 50.0f, 0.225f},
        {5.0f, 2.01f * half_width, 50.0f, 0.0f},
        {60.0f, 0.0f, 50.0f, 0.0f},
        {5.0f, 0.0f, 0.0f, 0.0f},
    };
    set_entity_float(behind, FLOAT_TYPE_SPEED, 50.0f);
    set_entity_float(ahead, FLOAT_TYPE_SPEED, 0.0f);
    compute_ai_acceleration_limits(behind, 1.0f);
    const float alone = car_record(behind).ai_drag_value;
    ASSERT_GT(alone, 0.0f);
    for (const t_case& c : cases) {
        set_entity_float(ahead, FLOAT_TYPE_INTERPOLANT, 0.2f + c.gap / lap);
        set_entity_float(ahead, FLOAT_TYPE_ADDITIONAL_OFFSET, c.across);
        set_entity_float(ahead, FLOAT_TYPE_SPEED, c.ahead_speed);
        compute_ai_acceleration_limits(behind, 1.0f);
        EXPECT_NEAR(car_record(behind).ai_drag_value / alone, 1.0f - 0.4f * c.factor, 2e-3f)
            << c.gap << " " << c.across << " " << c.ahead_speed;
    }
    // Standing behind a moving car: no drag and no gap in time to divide by.
    set_entity_float(behind, FLOAT_TYPE_SPEED, 0.0f);
    compute_ai_acceleration_limits(behind, 1.0f);
    EXPECT_EQ(car_record(behind).ai_drag_value, 0.0f);
    destroy_entity_family(behind);
    destroy_entity_family(ahead);
}

TEST_F(car_ai_limits_test, after_a_gear_change_the_next_waits_a_second)
{
    t_entity* car = create_placed_car(0, 0.1f);
    const t_engine_data& engine = engine_of(car);
    car_record(car).gear_change_timer = 0.0f;
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, 1);
    set_engine_speed_by_wheels(car, 0.95f * engine.max_rpm);
    update_ai_engine_and_gear(car, 1.0f);
    ASSERT_EQ(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR), 2);
    // Still over the shift point in the new gear: it waits.
    set_engine_speed_by_wheels(car, 0.95f * engine.max_rpm);
    for (int32_t i = 0; i < 98; ++i) {
        update_ai_engine_and_gear(car, 1.0f);
    }
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR), 2);
    for (int32_t i = 0; i < 4; ++i) {
        update_ai_engine_and_gear(car, 1.0f);
    }
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR), 3);
    // The same wheel speed turns the engine slower in the higher gear.
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_ENGINE_RPM),
                0.95f * engine.max_rpm * overall_ratio(car, 3) / overall_ratio(car, 2), 1.0f);

    // Slow in a high gear: down; top gear never goes higher; neutral goes into first.
    car_record(car).gear_change_timer = 0.0f;
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, 4);
    set_engine_speed_by_wheels(car, 0.3f * engine.max_rpm);
    update_ai_engine_and_gear(car, 1.0f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR), 3);
    car_record(car).gear_change_timer = 0.0f;
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, top_gear(car));
    set_engine_speed_by_wheels(car, 0.99f * engine.max_rpm);
    update_ai_engine_and_gear(car, 1.0f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR), top_gear(car));
    car_record(car).gear_change_timer = 0.0f;
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, 0);
    update_ai_engine_and_gear(car, 1.0f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR), 1);
    destroy_entity_family(car);
}

// The starting gear is the lowest that keeps the engine within three quarters of its limit, or
// top gear; the wheels turn at the car's speed.
TEST_F(car_ai_limits_test, a_placed_car_starts_in_a_gear_and_with_wheels_for_its_speed)
{
    t_entity* car = create_placed_car(0, 0.1f);
    const float limit = 0.75f * engine_of(car).max_rpm;
    const float back_radius =
        static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA))->radius;
    for (float speed : {0.0f, 15.0f, 30.0f, 50.0f, 70.0f, 300.0f}) {
        const t_starting_gear start = choose_starting_gear(car, speed);
        const float wheels = speed * 60.0f / (TWO_PI * back_radius);
        ASSERT_GE(start.gear, 1) << speed;
        EXPECT_NEAR(start.engine_rpm, overall_ratio(car, start.gear) * wheels, 1e-2f) << speed;
        EXPECT_TRUE(start.engine_rpm <= limit || start.gear == top_gear(car)) << speed;
        if (start.gear > 1) {
            EXPECT_GT(overall_ratio(car, start.gear - 1) * wheels, limit) << speed;
        }
    }
    EXPECT_EQ(choose_starting_gear(car, 300.0f).gear, top_gear(car));

    set_entity_float(car, FLOAT_TYPE_SPEED, 30.0f);
    set_wheel_revolutions_from_speed(car);
    for (auto [wheel, tyre] : {std::pair{FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM, PTR_TYPE_CAR_FRONT_TYRE_DATA},
                               std::pair{FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM, PTR_TYPE_CAR_FRONT_TYRE_DATA},
                               std::pair{FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM, PTR_TYPE_CAR_BACK_TYRE_DATA},
                               std::pair{FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM, PTR_TYPE_CAR_BACK_TYRE_DATA}}) {
        const float radius = static_cast<const t_tyre_data*>(get_entity_ptr(car, tyre))->radius;
        EXPECT_NEAR(get_entity_float(car, wheel) * TWO_PI * radius / 60.0f, 30.0f, 1e-3f);
    }
    destroy_entity_family(car);
}
