#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "car_fixture.h"
#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_data.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_model.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "game/g_timeaccl.h"
#include "physics/ph_tyre_tables.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr float STEP = 0.01f;  // seconds

t_entity* create_running_car()
{
    t_entity* car = create_car_with_driver(1, 0, find_test_driver(), get_test_checkpoint(0));
    prepare_car_for_session(car, 0, 0, 0.1f);
    // Rolling: the particles take the car's velocity, the wheels its speed.
    reset_dual_mass_particles(car, 0);
    t_car_record& r = car_record(car);
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const auto* tyre = static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
    r.wheel_rpm.fill(speed * 60.0f / (2.0f * std::numbers::pi_v<float> * tyre->radius));
    return car;
}

t_vector3 to3(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

t_vector3 particle_midpoint(const t_car_record& r)
{
    return {0.5f * (r.particles.front.position.x + r.particles.back.position.x),
            0.5f * (r.particles.front.position.y + r.particles.back.position.y),
            0.5f * (r.particles.front.position.z + r.particles.back.position.z)};
}

float particle_distance(const t_car_record& r)
{
    return vector_distance(to3(r.particles.front.position), to3(r.particles.back.position));
}

// The car's forward axis turned to the side by an angle (radians, to the car's right when positive).
t_vector4 turned_axis(t_entity* car, float angle)
{
    const t_vector3 f = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    const t_vector3 s = get_mobile_axis(car, ATTITUDE_ROW_SIDE);
    return {f.x * std::cos(angle) + s.x * std::sin(angle), 0.0f,
            f.z * std::cos(angle) + s.z * std::sin(angle), 0.0f};
}

struct t_run_result {
    t_vector3 position;
    float speed;
    float heading_change;
};

t_run_result run_car(float accelerate, float steer_angle, int32_t steps)
{
    t_entity* car = create_running_car();
    const t_vector3 start_forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    for (int32_t i = 0; i < steps; ++i) {
        move_computer_car(car, accelerate, 0.0f, turned_axis(car, steer_angle));
    }
    const t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    t_run_result result{get_mobile_position(car), get_entity_float(car, FLOAT_TYPE_SPEED),
                        std::atan2(start_forward.x * forward.z - start_forward.z * forward.x,
                                   start_forward.x * forward.x + start_forward.z * forward.z)};
    destroy_entity_family(car);
    return result;
}

}  // namespace

class car_motion_test : public car_test {
protected:
    void SetUp() override
    {
        car_test::SetUp();
        set_frame_dt(STEP);
    }
};

TEST_F(car_motion_test, a_car_accelerates_with_demand_and_keeps_its_spring_length)
{
    t_entity* car = create_running_car();
    const float start_speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const t_car_record& r = car_record(car);
    for (int32_t i = 0; i < 200; ++i) {
        move_computer_car(car, 6.0f, 0.0f, turned_axis(car, 0.0f));
        ASSERT_TRUE(std::isfinite(get_entity_float(car, FLOAT_TYPE_SPEED))) << "step " << i;
        // The spring never lets the particles drift beyond a fifth of its rest length.
        ASSERT_NEAR(particle_distance(r), r.particles.rest_length, 0.2f * r.particles.rest_length + 1e-3f);
        for (float rpm : r.wheel_rpm) {
            ASSERT_GE(rpm, -600.0f);
            ASSERT_LE(rpm, 5000.0f);
        }
    }
    EXPECT_GT(get_entity_float(car, FLOAT_TYPE_SPEED), start_speed + 2.0f);
    // The body sits the suspension length above the particles.
    const t_vector3 position = get_mobile_position(car);
    const float ground = 0.5f * (r.particles.front.position.y + r.particles.back.position.y);
    EXPECT_NEAR(position.y - ground, r.suspension_natural_length, 1e-4f);
    destroy_entity_family(car);
}

TEST_F(car_motion_test, braking_slows_the_car_and_stops_it_dead_at_walking_pace)
{
    t_entity* car = create_running_car();
    const t_car_record& r = car_record(car);
    float previous = get_entity_float(car, FLOAT_TYPE_SPEED);
    for (int32_t i = 0; i < 2000 && get_entity_float(car, FLOAT_TYPE_SPEED) > 0.0f; ++i) {
        move_computer_car(car, 0.0f, -8.0f, turned_axis(car, 0.0f));
        const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
        ASSERT_LE(speed, previous + 1e-3f) << "step " << i;
        previous = speed;
    }
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_SPEED), 0.0f);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_ENGINE_RPM), 0.0f);
    for (float rpm : r.wheel_rpm) {
        EXPECT_EQ(rpm, 0.0f);
    }
    destroy_entity_family(car);
}

TEST_F(car_motion_test, the_car_turns_towards_its_steering_target_on_either_side)
{
    const t_run_result left = run_car(2.0f, -0.3f, 150);
    const t_run_result straight = run_car(2.0f, 0.0f, 150);
    const t_run_result right = run_car(2.0f, 0.3f, 150);
    EXPECT_NEAR(straight.heading_change, 0.0f, 0.02f);
    EXPECT_GT(std::fabs(left.heading_change), 0.1f);
    EXPECT_GT(std::fabs(right.heading_change), 0.1f);
    EXPECT_LT(left.heading_change * right.heading_change, 0.0f);
}

TEST_F(car_motion_test, the_same_run_twice_gives_the_same_bits)
{
    const t_run_result a = run_car(4.0f, 0.2f, 300);
    const t_run_result b = run_car(4.0f, 0.2f, 300);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST_F(car_motion_test, a_zero_time_step_moves_nothing)
{
    t_entity* car = create_running_car();
    t_car_record& r = car_record(car);
    move_computer_car(car, 4.0f, 0.0f, turned_axis(car, 0.0f));
    const t_vector4 front = r.particles.front.position;
    const t_vector4 back = r.particles.back.position;
    set_frame_dt(0.0f);
    t_vector3 axis{};
    update_car_model(car, 4.0f, 0.0f, turned_axis(car, 0.0f), axis);
    EXPECT_EQ(std::memcmp(&front, &r.particles.front.position, sizeof front), 0);
    EXPECT_EQ(std::memcmp(&back, &r.particles.back.position, sizeof back), 0);
    EXPECT_FLOAT_EQ(r.particles.extension, particle_distance(r) - r.particles.rest_length);
    destroy_entity_family(car);
}

// Off the road surface the height stays as it was and the ground normal keeps its last value, or
// stands upright when there never was one; a car body without hub parts takes its hubs from its size.
TEST_F(car_motion_test, off_the_surface_the_particles_keep_height_and_an_upright_normal)
{
    t_entity* car = create_running_car();
    t_car_record& r = car_record(car);
    r.particles.front.ground_normal = {};
    r.particles.back.ground_normal = {0.6f, 0.8f, 0.0f, 0.0f};
    const float front_height = r.particles.front.left_wheel_point.y;
    settle_particles_on_track(car);
    EXPECT_FLOAT_EQ(r.particles.front.ground_normal.y, 1.0f);
    EXPECT_FLOAT_EQ(r.particles.back.ground_normal.x, 0.6f);
    EXPECT_FLOAT_EQ(r.particles.back.ground_normal.y, 0.8f);
    EXPECT_FLOAT_EQ(r.particles.front.left_wheel_point.y, front_height);
    // The wheel points lie either side of the particle along the car's side axis.
    EXPECT_GT(
        vector_distance(to3(r.particles.front.left_wheel_point), to3(r.particles.front.right_wheel_point)),
        0.5f);
    destroy_entity_family(car);
}

// Rows by slip angle (degrees in the key column), columns by slip in steps of 10 percent; both
// ends hold.
TEST_F(car_motion_test, tyre_tables_interpolate_between_rows_and_columns_and_hold_at_the_ends)
{
    const float* table = get_tyre_lateral_table(0);
    ASSERT_NE(table, nullptr);
    constexpr float RADIANS_PER_DEGREE = std::numbers::pi_v<float> / 180.0f;
    const float* row1 = table + TYRE_TABLE_COLUMNS;
    const float* row2 = row1 + TYRE_TABLE_COLUMNS;
    const float* last = table + (TYRE_LATERAL_ROWS - 1) * TYRE_TABLE_COLUMNS;
    EXPECT_NEAR(interpolate_tyre_table_2(0.0f, row1[0] * RADIANS_PER_DEGREE, 0), row1[1], 1e-4f);
    EXPECT_NEAR(interpolate_tyre_table_2(15.0f, row1[0] * RADIANS_PER_DEGREE, 0), 0.5f * (row1[2] + row1[3]),
                1e-4f);
    const float mid_angle = 0.5f * (row1[0] + row2[0]) * RADIANS_PER_DEGREE;
    EXPECT_NEAR(interpolate_tyre_table_2(0.0f, -mid_angle, 0), 0.5f * (row1[1] + row2[1]), 1e-4f);
    EXPECT_NEAR(interpolate_tyre_table_2(500.0f, 3.0f, 0), last[10], 1e-4f);
    EXPECT_NEAR(interpolate_tyre_table_2(-40.0f, 0.0f, 0), table[1], 1e-4f);
    EXPECT_TRUE(std::isfinite(interpolate_tyre_table_1(std::numeric_limits<float>::quiet_NaN(), 0.1f, 0)));
}

TEST_F(car_motion_test, the_drive_step_moves_a_computer_car_along_the_lap)
{
    t_car_frame_steps steps{};
    // A racing step that follows the ring's tangent at the car's place and asks for 10 m/s^2.
    steps.racing_step = [](t_entity* car, t_car_drive_target& target, float, float) {
        const float angle = 2.0f * std::numbers::pi_v<float> * get_car_lap_fraction(car);
        target.steering = {-std::sin(angle), 0.0f, std::cos(angle), 0.0f};
        target.demand = {target.steering.x * 10.0f, 0.0f, target.steering.z * 10.0f, 0.0f};
    };
    set_car_frame_steps(steps);
    t_entity* car = create_car_with_driver(1, 0, find_test_driver(), get_test_checkpoint(0));
    prepare_car_for_session(car, 0, 0, 0.49f);
    reset_dual_mass_particles(car, 0);
    const float start = get_car_track_distance(car);
    const float start_speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    for (int32_t frame = 0; frame < 50; ++frame) {
        run_update_phase(2);
    }
    // 0.5 s along the lap, faster than it began, and still on its line.
    const float metres = (get_car_track_distance(car) - start) * get_session_track_data()->lap_length;
    EXPECT_GT(metres, 0.4f * start_speed);
    EXPECT_GT(get_entity_float(car, FLOAT_TYPE_SPEED), start_speed);
    EXPECT_LT(std::fabs(get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET)), 1.5f);
    set_car_frame_steps({});
    destroy_entity_family(car);
}

namespace {

// What the driving layer asks of a car: a demand within the acceleration and braking limits.
float limited_demand(t_entity* car, float wanted)
{
    return std::clamp(wanted, -get_entity_float(car, FLOAT_TYPE_MAX_DCC),
                      get_entity_float(car, FLOAT_TYPE_MAX_ACC));
}

void drive_to_speed(t_entity* car, float target_speed, float steer_angle)
{
    const float demand = limited_demand(car, 2.0f * (target_speed - get_entity_float(car, FLOAT_TYPE_SPEED)));
    move_computer_car(car, demand >= 0.0f ? demand : 0.0f, demand < 0.0f ? demand : 0.0f,
                      turned_axis(car, steer_angle));
}

bool car_values_are_finite(t_entity* car)
{
    const t_car_record& r = car_record(car);
    const t_vector3 position = get_mobile_position(car);
    bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    for (t_float_type id :
         {FLOAT_TYPE_SPEED, FLOAT_TYPE_MAX_ACC, FLOAT_TYPE_MAX_DCC, FLOAT_TYPE_MAX_TYRE_ACC,
          FLOAT_TYPE_ENGINE_RPM, FLOAT_TYPE_DRIVER_ACCEL_INPUT, FLOAT_TYPE_WEIGHT_TRANSFER_DAMPED_INPUT}) {
        finite = finite && std::isfinite(get_entity_float(car, id));
    }
    for (const t_mass_particle* p : {&r.particles.front, &r.particles.back}) {
        finite = finite && std::isfinite(p->position.x) && std::isfinite(p->position.y) &&
                 std::isfinite(p->velocity.x) && std::isfinite(p->velocity.z) && std::isfinite(p->slip) &&
                 std::isfinite(p->slip_angle);
    }
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        finite = finite && std::isfinite(r.wheel_rpm[w]) && std::isfinite(r.tyre_force[w]) &&
                 std::isfinite(r.wheel_position[w]) && std::isfinite(r.brake_heat[w]);
    }
    return finite && std::isfinite(r.ai_drag_value);
}

}  // namespace

TEST_F(car_motion_test, under_full_demand_a_car_runs_up_its_gears_to_a_top_speed_it_holds)
{
    t_entity* car = create_running_car();
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const auto* gearbox = static_cast<const t_gearbox_data*>(get_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA));
    int32_t gear = get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR);
    float speed_5_s_before_end = 0.0f;
    constexpr int32_t STEPS = 6000;  // a minute
    for (int32_t i = 0; i < STEPS; ++i) {
        move_computer_car(car, limited_demand(car, 30.0f), 0.0f, turned_axis(car, 0.0f));
        ASSERT_TRUE(car_values_are_finite(car)) << "step " << i;
        const int32_t now = get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR);
        ASSERT_GE(now, gear) << "step " << i;  // up only, one gear at a time
        ASSERT_LE(now, gear + 1) << "step " << i;
        gear = now;
        ASSERT_LE(get_entity_float(car, FLOAT_TYPE_ENGINE_RPM), engine->max_rpm + 1000.0f);
        if (i == STEPS - 500) {
            speed_5_s_before_end = get_entity_float(car, FLOAT_TYPE_SPEED);
        }
    }
    const float top = get_entity_float(car, FLOAT_TYPE_SPEED);
    EXPECT_EQ(gear, static_cast<int32_t>(gearbox->max_gear) - 2);
    // The engine's limit in top gear sets it: about the car's geared top speed, no more than a
    // prototype's 420 km/h, and no longer rising.
    const float geared = get_entity_float(car, FLOAT_TYPE_MAX_SPEED);
    EXPECT_GT(top, 0.85f * geared);
    EXPECT_LT(top, 1.1f * geared);
    EXPECT_LT(top, 117.0f);
    EXPECT_NEAR(top, speed_5_s_before_end, 0.5f);
    destroy_entity_family(car);
}

// The tyres pass on what the engine gives and no more: a car accelerates at its demand, and
// never beyond its drive limit however hard the driver asks, from the standing start on.
TEST_F(car_motion_test, the_car_accelerates_at_its_demand_within_the_engine_drive)
{
    struct t_case {
        float start_speed;  // metres per second
        float demand;       // metres per second squared, 0 for far beyond the drive limit
    };
    constexpr t_case cases[] = {{30.0f, 1.0f}, {30.0f, 0.0f}, {60.0f, 0.0f}, {0.0f, 0.0f}};
    constexpr int32_t STEPS = 100;  // a second
    for (const t_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start_speed << " m/s at " << c.demand);
        t_entity* car = create_running_car();
        for (int32_t i = 0; i < 500 && get_entity_float(car, FLOAT_TYPE_SPEED) < c.start_speed; ++i) {
            move_computer_car(car, limited_demand(car, 30.0f), 0.0f, turned_axis(car, 0.0f));
        }
        if (c.start_speed == 0.0f) {
            for (int32_t i = 0; i < 2000 && get_entity_float(car, FLOAT_TYPE_SPEED) > 0.0f; ++i) {
                move_computer_car(car, 0.0f, -20.0f, turned_axis(car, 0.0f));
            }
        }
        // Half a second at the demand first, for the wheels to take up the change of demand.
        const float accelerate = c.demand > 0.0f ? c.demand : 100.0f;
        for (int32_t i = 0; i < STEPS / 2 && c.demand > 0.0f; ++i) {
            move_computer_car(car, accelerate, 0.0f, turned_axis(car, 0.0f));
        }
        const float start = get_entity_float(car, FLOAT_TYPE_SPEED);
        float most_drive = 0.0f;
        for (int32_t i = 0; i < STEPS; ++i) {
            move_computer_car(car, accelerate, 0.0f, turned_axis(car, 0.0f));
            most_drive = std::max(most_drive, get_entity_float(car, FLOAT_TYPE_MAX_ACC));
        }
        const float gained = get_entity_float(car, FLOAT_TYPE_SPEED) - start;
        const float seconds = static_cast<float>(STEPS) * STEP;
        if (c.demand > 0.0f) {
            // Less the air's drag and the turning of the free wheels.
            EXPECT_GT(gained / seconds, 0.3f * c.demand);
            EXPECT_LT(gained / seconds, 1.05f * c.demand);
        } else {
            EXPECT_GT(gained, 0.5f);
            EXPECT_LT(gained / seconds, 1.05f * most_drive);
            // A racing car's engine, not its tyres' grip, sets its pace once rolling.
            EXPECT_LT(gained / seconds, 0.5f * get_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC));
        }
        destroy_entity_family(car);
    }
}

TEST_F(car_motion_test, braking_from_speed_stays_within_the_braking_limit)
{
    t_entity* car = create_running_car();
    for (int32_t i = 0; i < 1500; ++i) {
        move_computer_car(car, limited_demand(car, 30.0f), 0.0f, turned_axis(car, 0.0f));
    }
    ASSERT_GT(get_entity_float(car, FLOAT_TYPE_SPEED), 50.0f);
    const t_vector3 start_forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    int32_t steps = 0;
    float previous = get_entity_float(car, FLOAT_TYPE_SPEED);
    float hardest = 0.0f;
    while (get_entity_float(car, FLOAT_TYPE_SPEED) > 0.0f && steps < 2000) {
        const float limit = get_entity_float(car, FLOAT_TYPE_MAX_DCC);
        move_computer_car(car, 0.0f, -100.0f, turned_axis(car, 0.0f));
        const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
        const float deceleration = (previous - speed) / STEP;
        // Each axle's tyres carry at most the car's braking limit for the car's whole load, so
        // the car stops at no more than twice it; the air's drag adds a little on top.
        if (speed > 1.0f) {
            ASSERT_LT(deceleration, 2.0f * limit + 2.0f) << "step " << steps;
            hardest = std::max(hardest, deceleration);
        }
        previous = speed;
        ++steps;
    }
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_SPEED), 0.0f);
    // Straight on: the car stops facing the way it went.
    const t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    EXPECT_GT(forward.x * start_forward.x + forward.z * start_forward.z, 0.99f);
    // A racing car stops from 50 m/s and more within a few seconds, at more than 1 g.
    EXPECT_LT(steps, 600);
    EXPECT_GT(hardest, 9.81f);
    destroy_entity_family(car);
}

// At a steady 30 m/s with the wheels turned by an angle, the car's sideways acceleration (speed
// times the rate of turn) grows with the angle but never passes the tyres' grip, which each axle
// takes for the car's whole load.
TEST_F(car_motion_test, cornering_stays_within_the_tyre_limit)
{
    struct t_case {
        float steer_angle;    // radians
        float least_lateral;  // metres per second squared
    };
    constexpr t_case cases[] = {{0.02f, 1.0f}, {0.06f, 4.0f}, {0.3f, 4.0f}, {1.0f, 4.0f}};
    for (const t_case& c : cases) {
        t_entity* car = create_running_car();
        float most_lateral = 0.0f;
        t_vector4 velocity;
        get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
        for (int32_t i = 0; i < 500; ++i) {
            drive_to_speed(car, 30.0f, c.steer_angle);
            t_vector4 now;
            get_entity_vector(car, VECTOR_TYPE_VELOCITY, now);
            // The change of velocity across the path.
            const float speed = std::hypot(now.x, now.z);
            const float lateral =
                speed > 1.0f
                    ? std::fabs(((now.x - velocity.x) * now.z - (now.z - velocity.z) * now.x) / speed) / STEP
                    : 0.0f;
            velocity = now;
            if (i > 100) {
                ASSERT_LT(lateral, 2.1f * get_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC))
                    << "angle " << c.steer_angle << " step " << i;
                most_lateral = std::max(most_lateral, lateral);
            }
        }
        EXPECT_GT(most_lateral, c.least_lateral) << "angle " << c.steer_angle;
        destroy_entity_family(car);
    }
}

TEST_F(car_motion_test, the_car_settles_on_its_springs_without_jitter)
{
    t_entity* car = create_running_car();
    t_car_record& r = car_record(car);
    // The front particle pulled 15 cm ahead of its rest place.
    const t_vector3 axis = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    r.particles.front.position.x += 0.15f * axis.x;
    r.particles.front.position.z += 0.15f * axis.z;
    float latest_swing = 0.0f;
    float height = 0.0f;
    for (int32_t i = 0; i < 300; ++i) {
        move_computer_car(car, 0.0f, 0.0f, turned_axis(car, 0.0f));
        if (i == 200) {
            height = get_mobile_position(car).y;
        }
        if (i >= 200) {
            latest_swing = std::max(latest_swing, std::fabs(r.particles.extension));
            EXPECT_EQ(get_mobile_position(car).y, height) << "step " << i;
        }
    }
    EXPECT_LT(latest_swing, 1.0e-3f);

    // A car at rest with no demand stands still, bit for bit.
    set_entity_float(car, FLOAT_TYPE_SPEED, 0.0f);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {});
    reset_dual_mass_particles(car, 0);
    move_computer_car(car, 0.0f, 0.0f, turned_axis(car, 0.0f));
    const t_vector3 rest = get_mobile_position(car);
    for (int32_t i = 0; i < 100; ++i) {
        move_computer_car(car, 0.0f, 0.0f, turned_axis(car, 0.0f));
    }
    const t_vector3 after = get_mobile_position(car);
    EXPECT_EQ(std::memcmp(&rest, &after, sizeof rest), 0);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_SPEED), 0.0f);
    destroy_entity_family(car);
}

// Data with zeros where divisors come from: the step stays finite, and a car without mass keeps
// its body where it is.
TEST_F(car_motion_test, zero_mass_speed_radius_and_ratio_data_give_no_nan)
{
    enum t_zero { ZERO_MASS, ZERO_SPEEDS, ZERO_TYRE_RADIUS, ZERO_GEAR_RATIOS, ZERO_LENGTH };
    for (t_zero zero : {ZERO_MASS, ZERO_SPEEDS, ZERO_TYRE_RADIUS, ZERO_GEAR_RATIOS, ZERO_LENGTH}) {
        t_entity* car = create_running_car();
        t_car_record& r = car_record(car);
        auto* tyre = static_cast<t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
        auto* data = static_cast<t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
        const float radius = tyre->radius;
        const float length = data->dimensions[2];
        const t_car_setup setup = *r.setup;
        switch (zero) {
        case ZERO_MASS:
            set_entity_float(car, FLOAT_TYPE_MASS, 0.0f);
            r.particles.front.mass = 0.0f;
            r.particles.back.mass = 0.0f;
            break;
        case ZERO_SPEEDS:
            set_entity_float(car, FLOAT_TYPE_SPEED, 0.0f);
            set_entity_float(car, FLOAT_TYPE_MAX_SPEED, 0.0f);
            set_entity_vector(car, VECTOR_TYPE_VELOCITY, {});
            r.wheel_rpm.fill(0.0f);
            reset_dual_mass_particles(car, 0);
            break;
        case ZERO_TYRE_RADIUS:
            tyre->radius = 0.0f;
            break;
        case ZERO_GEAR_RATIOS:
            std::fill(std::begin(r.setup->gear_ratios), std::end(r.setup->gear_ratios), 0.0f);
            break;
        case ZERO_LENGTH:
            data->dimensions[2] = 0.0f;
            reset_dual_mass_particles(car, 0);
            break;
        }
        const t_vector3 start = get_mobile_position(car);
        for (int32_t i = 0; i < 200; ++i) {
            move_computer_car(car, i < 100 ? 8.0f : 0.0f, i < 100 ? 0.0f : -8.0f, turned_axis(car, 0.2f));
            ASSERT_TRUE(car_values_are_finite(car)) << "case " << zero << " step " << i;
        }
        if (zero == ZERO_MASS) {
            const t_vector3 now = get_mobile_position(car);
            EXPECT_EQ(std::memcmp(&start, &now, sizeof start), 0);
        }
        tyre->radius = radius;
        data->dimensions[2] = length;
        *r.setup = setup;
        destroy_entity_family(car);
    }
}

// In the pit states a car is stopped dead by its forward speeds alone, keeping its engine running;
// out on the track a car sliding sideways at the same forward speeds keeps sliding.
TEST_F(car_motion_test, a_pit_state_stops_a_slow_sideways_slide_dead_and_keeps_the_engine)
{
    for (int32_t state : {CAR_RACE_STATE_GARAGE, CAR_RACE_STATE_RACING}) {
        t_entity* car = create_running_car();
        t_car_record& r = car_record(car);
        r.race_state = state;
        const t_vector3 side = get_mobile_axis(car, ATTITUDE_ROW_SIDE);
        const t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
        const t_vector4 sliding = {side.x * 3.0f + forward.x * 0.5f, 0.0f, side.z * 3.0f + forward.z * 0.5f,
                                   0.0f};
        set_entity_vector(car, VECTOR_TYPE_VELOCITY, sliding);
        reset_dual_mass_particles(car, 0);
        set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, 3000.0f);
        t_vector3 axis{};
        update_car_model(car, 0.0f, 0.0f, turned_axis(car, 0.0f), axis);
        const float front_speed = vector_length(to3(r.particles.front.velocity));
        if (state == CAR_RACE_STATE_GARAGE) {
            EXPECT_EQ(front_speed, 0.0f);
            EXPECT_EQ(vector_length(to3(r.particles.back.velocity)), 0.0f);
            EXPECT_EQ(r.wheel_rpm[0], 0.0f);
            EXPECT_GT(get_entity_float(car, FLOAT_TYPE_ENGINE_RPM), 0.0f);
        } else {
            EXPECT_GT(front_speed, 1.0f);
        }
        destroy_entity_family(car);
    }
}

// A spring stretched past a fifth of its rest length is cut back about its midpoint, and the
// front particle then moves with the back one along the axis.
TEST_F(car_motion_test, an_overstretched_spring_is_cut_back_and_the_front_follows_the_back)
{
    t_entity* car = create_running_car();
    t_car_record& r = car_record(car);
    const t_vector3 axis_before = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    r.particles.front.position.x += 0.4f * r.particles.rest_length * axis_before.x;
    r.particles.front.position.z += 0.4f * r.particles.rest_length * axis_before.z;
    const t_vector3 stretched_mid = particle_midpoint(r);
    r.particles.front.velocity.x += 2.0f * axis_before.x;
    r.particles.front.velocity.z += 2.0f * axis_before.z;
    t_vector3 axis{};
    update_car_model(car, 0.0f, 0.0f, turned_axis(car, 0.0f), axis);
    EXPECT_NEAR(r.particles.extension, 0.2f * r.particles.rest_length, 1e-4f);
    const t_vector3 dv = {r.particles.front.velocity.x - r.particles.back.velocity.x, 0.0f,
                          r.particles.front.velocity.z - r.particles.back.velocity.z};
    EXPECT_NEAR(dot_product(dv, axis), 0.0f, 1e-3f);
    // Both particles moved on by the same step: the cut kept the midpoint.
    const t_vector3 now_mid = particle_midpoint(r);
    EXPECT_NEAR(vector_distance(now_mid, stretched_mid), vector_length(to3(r.particles.back.velocity)) * STEP,
                1e-3f);
    destroy_entity_family(car);
}

// The driven wheels take the drive: the front pair, the back pair or all four; braking slows all
// four whatever the drive.
TEST_F(car_motion_test, each_drive_type_spins_its_own_wheels_and_brakes_all_four)
{
    struct t_case {
        uint8_t drive;
        bool front_driven;
        bool back_driven;
    };
    constexpr t_case cases[] = {
        {DRIVE_FRONT_WHEELS, true, false}, {DRIVE_REAR_WHEELS, false, true}, {DRIVE_ALL_WHEELS, true, true}};
    for (const t_case& c : cases) {
        t_entity* car = create_running_car();
        t_car_record& r = car_record(car);
        auto* gearbox = static_cast<t_gearbox_data*>(get_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA));
        const uint8_t drive = gearbox->drive;
        gearbox->drive = c.drive;
        const t_wheel_floats rolling = r.wheel_rpm;
        t_vector3 axis{};
        update_car_model(car, 8.0f, 0.0f, turned_axis(car, 0.0f), axis);
        EXPECT_EQ(r.wheel_rpm[0] > rolling[0], c.front_driven) << int{c.drive};
        EXPECT_EQ(r.wheel_rpm[2] > rolling[2], c.back_driven) << int{c.drive};
        const t_wheel_floats driven = r.wheel_rpm;
        update_car_model(car, 0.0f, -8.0f, turned_axis(car, 0.0f), axis);
        for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
            EXPECT_LT(r.wheel_rpm[w], driven[w]) << int{c.drive} << " wheel " << w;
            EXPECT_GE(r.wheel_rpm[w], 0.0f);
        }
        // Above walking pace a wheel's surface turns no faster than 1.2 times the car's speed.
        const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
        const auto* tyre = static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_FRONT_TYRE_DATA));
        for (float rpm : r.wheel_rpm) {
            EXPECT_LE(rpm * 2.0f * std::numbers::pi_v<float> * tyre->radius / 60.0f, 1.2f * speed + 1e-3f);
        }
        gearbox->drive = drive;
        destroy_entity_family(car);
    }
}

// At walking pace the slip reads 20 percent and the tyres make no sound.
TEST_F(car_motion_test, at_walking_pace_the_slip_is_twenty_percent_and_the_tyres_are_silent)
{
    t_entity* car = create_running_car();
    t_car_record& r = car_record(car);
    const t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    set_entity_float(car, FLOAT_TYPE_SPEED, 2.0f);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {forward.x * 2.0f, 0.0f, forward.z * 2.0f, 0.0f});
    reset_dual_mass_particles(car, 0);
    r.wheel_rpm.fill(3000.0f);
    t_vector3 axis{};
    update_car_model(car, 8.0f, 0.0f, turned_axis(car, 0.5f), axis);
    EXPECT_EQ(r.particles.back.slip, 20.0f);
    EXPECT_EQ(r.particles.front.slip, 20.0f);
    for (int32_t state : r.tyre_sound_state) {
        EXPECT_EQ(state, 0);
    }
    destroy_entity_family(car);
}
