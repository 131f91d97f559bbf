#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "car_fixture.h"
#include "databases/db_tyre.h"
#include "databases/track/track_data.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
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
