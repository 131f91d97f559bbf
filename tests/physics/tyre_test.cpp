#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "car_fixture.h"
#include "databases/db_surface.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "physics/ph_body.h"
#include "physics/ph_tyre.h"
#include "physics/ph_tyre_tables.h"
#include "physics/ph_world.h"

namespace {

constexpr float WHEEL_LOAD = 3000.0f;  // newtons on the spring
constexpr uint8_t ROAD_SURFACE = 1;    // the surface a point reports off the surface table

class tyre_test : public car_test {
protected:
    void SetUp() override
    {
        car_test::SetUp();
        ASSERT_EQ(load_surface_database(), 1);
        physics_set_step(0.01f);
        car = create_car_with_driver(1, 1, find_test_driver(), get_test_checkpoint(0));
        prepare_car_for_session(car, 0, 0, 0.1f);
        t_matrix level;
        set_identity_matrix(level);
        set_entity_attitude(car, level);
        set_entity_vector(car, VECTOR_TYPE_POSITION, {0.0f, 0.0f, 0.0f, 1.0f});
        body =
            build_rigid_body("CAR", car, PHYSICS_TYPE_CAR,
                             static_cast<t_3d_object_id>(get_entity_int(car, INT_TYPE_OBJECT_3D_SHAPE)), 0);
        ASSERT_EQ(body->contact_points[0].kind, CONTACT_KIND_WHEEL);
    }
    void TearDown() override
    {
        destroy_all_rigid_bodies();
        car_test::TearDown();
    }

    // The front left wheel on level ground under the load, the body moving at v (world) and the
    // wheel turning at rpm; returns the force recorded, in world axes.
    t_vector3 push_wheel(const t_vector3& v, float rpm, float spring = WHEEL_LOAD, int32_t ticks = 1)
    {
        t_contact_point& point = body->contact_points[0];
        t_physics_wheel& wheel = *point.wheel;
        body->force_count = 0;
        body->velocity[0] = v;
        body->angular_velocity[0] = {0.0f, 0.0f, 0.0f};
        wheel.spring_force[0] = spring;
        wheel.rotation_speed = rpm;
        wheel.rotation_in_tick = rpm / 60.0f * 2.0f * std::numbers::pi_v<float> * 0.01f;
        wheel.tyre_temperature = 60.0f;
        wheel.tyre_force_state = {0.0f, 0.0f, 0.0f};
        point.ground_normal = {0.0f, 1.0f, 0.0f};
        point.surface_property = ROAD_SURFACE;
        for (int32_t tick = 0; tick < ticks; ++tick) {
            body->force_count = 0;
            compute_wheel_contact_forces(*body, point, point.world_offset);
        }
        if (body->force_count == 0) {
            return {0.0f, 0.0f, 0.0f};
        }
        const t_applied_force& f = body->forces[body->force_count - 1];
        EXPECT_EQ(f.kind_and_flags & FORCE_KIND_MASK, point.wheel_number);
        return scale_vector(f.direction, f.magnitude);
    }

    // The wheel's rpm when its surface moves at a speed (m/s).
    float rolling_rpm(float speed) const
    {
        const t_tyre_data* tyre = get_tyre_data_record(body->contact_points[0].wheel->tyre_type);
        return speed * 60.0f / (2.0f * std::numbers::pi_v<float> * tyre->radius);
    }

    t_entity* car = nullptr;
    t_rigid_body* body = nullptr;
};

}  // namespace

// The car faces +z. Forces are what the ground gives the car.
TEST_F(tyre_test, the_tyre_force_follows_the_slip)
{
    struct t_case {
        const char* name;
        t_vector3 velocity;   // m/s
        float surface_speed;  // of the tyre, m/s
        float slip;           // percent, stored
        int32_t along;        // sign of the force along the car: -1 back, +1 forward, 0 none
        int32_t across;       // sign across it (x)
    };
    const t_case cases[] = {
        {"standing still", {0.0f, 0.0f, 0.0f}, 0.0f, 20.0f, 0, 0},
        {"locked, sliding forward", {0.0f, 0.0f, 10.0f}, 0.0f, 100.0f, -1, 0},
        {"spinning at twice the ground speed", {0.0f, 0.0f, 10.0f}, 20.0f, 100.0f, +1, 0},
        {"braking at half the ground speed", {0.0f, 0.0f, 10.0f}, 5.0f, 50.0f, -1, 0},
        {"turning against the motion", {0.0f, 0.0f, 10.0f}, -3.0f, 20.0f, -1, 0},
        {"rolling, sliding to the right", {3.0f, 0.0f, 10.0f}, 10.0f, 0.0f, 0, -1},
        {"rolling, sliding to the left", {-3.0f, 0.0f, 10.0f}, 10.0f, 0.0f, 0, +1},
    };
    for (const t_case& c : cases) {
        // Long enough for the lateral force to build over the wheel's rolling.
        const t_vector3 force = push_wheel(c.velocity, rolling_rpm(c.surface_speed), WHEEL_LOAD, 300);
        const t_physics_wheel& wheel = *body->contact_points[0].wheel;
        EXPECT_NEAR(wheel.slip, c.slip, 1.0f) << c.name;
        EXPECT_GE(wheel.grip_limit, 0.0f) << c.name;
        ASSERT_TRUE(std::isfinite(force.x) && std::isfinite(force.z)) << c.name;
        const float tolerance = 0.02f * wheel.grip_limit + 1e-3f;
        if (c.along == 0) {
            if (c.across == 0) {
                EXPECT_NEAR(force.z, 0.0f, 1e-6f) << c.name;
            }
        } else {
            EXPECT_GT(force.z * static_cast<float>(c.along), tolerance) << c.name;
        }
        if (c.across == 0) {
            EXPECT_NEAR(force.x, 0.0f, tolerance) << c.name;
        } else {
            EXPECT_GT(force.x * static_cast<float>(c.across), tolerance) << c.name;
        }
        // Never more than the friction circle allows.
        EXPECT_LE(std::hypot(force.x, force.z), 1.5f * wheel.grip_limit + 1e-3f) << c.name;
    }
}

// A wheel standing still has slip 20 % and no slip angle, and every limit that stops a slide is 0.
TEST_F(tyre_test, a_standing_wheel_takes_no_force_and_an_unloaded_one_none_at_all)
{
    const t_vector3 standing = push_wheel({0.0f, 0.0f, 0.0f}, 0.0f);
    const t_physics_wheel& wheel = *body->contact_points[0].wheel;
    EXPECT_EQ(wheel.slip_angle, 0.0f);
    EXPECT_FLOAT_EQ(wheel.slip, 20.0f);
    EXPECT_EQ(vector_length(standing), 0.0f);
    EXPECT_EQ(body->force_count, 1);

    // A spring that pulls more than the wheel weighs leaves the wheel without load.
    push_wheel({0.0f, 0.0f, 10.0f}, 0.0f, -1.0e5f);
    EXPECT_EQ(body->force_count, 0);
    EXPECT_EQ(wheel.grip_limit, 0.0f);
    EXPECT_EQ(wheel.slip_angle, 1.0f);
    EXPECT_EQ(wheel.longitudinal_coefficient, 1.0f);
}

// The lateral force builds over the wheel's rolling; without a relaxation length it follows the
// tables at once.
TEST_F(tyre_test, the_lateral_force_builds_with_rolling_unless_there_is_no_relaxation_length)
{
    const t_vector3 slide{3.0f, 0.0f, 10.0f};
    const float first = push_wheel(slide, rolling_rpm(10.0f)).x;
    const float settled = push_wheel(slide, rolling_rpm(10.0f), WHEEL_LOAD, 300).x;
    EXPECT_LT(std::fabs(first), 0.1f * std::fabs(settled));
    auto* setup = static_cast<t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
    const float relaxation = setup->relaxation_length;
    setup->relaxation_length = 0.0f;
    EXPECT_NEAR(push_wheel(slide, rolling_rpm(10.0f)).x, settled, 0.03f * std::fabs(settled));
    setup->relaxation_length = relaxation;
}

// A stopped car's top speed of 0 leaves the blend at rest; a car at its top speed blends in the
// body's heading.
TEST_F(tyre_test, the_top_speed_of_a_stopped_car_does_not_spoil_the_force)
{
    set_entity_float(car, FLOAT_TYPE_MAX_SPEED, 0.0f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 0.0f);
    const t_vector3 force = push_wheel({3.0f, 0.0f, 10.0f}, rolling_rpm(10.0f));
    EXPECT_TRUE(std::isfinite(force.x));
    EXPECT_LT(force.x, 0.0f);
}

// The grip rises with the load along the load curve and keeps rising past its last point.
TEST_F(tyre_test, the_friction_circle_grows_with_load_beyond_the_curve)
{
    t_contact_point& point = body->contact_points[0];
    point.ground_normal = {0.0f, 1.0f, 0.0f};
    point.surface_property = ROAD_SURFACE;
    point.wheel->tyre_temperature = 60.0f;
    float previous = 0.0f;
    for (float load : {100.0f, 400.0f, 850.0f, 1000.0f}) {
        const float grip = compute_friction_circle_limit(*body, point, load);
        EXPECT_GT(grip, previous) << load;
        previous = grip;
    }
    // On a slope the grip falls with the ground normal's upright part.
    const float level = compute_friction_circle_limit(*body, point, 400.0f);
    point.ground_normal = {0.6f, 0.8f, 0.0f};
    EXPECT_NEAR(compute_friction_circle_limit(*body, point, 400.0f), 0.8f * level, 1e-3f * level);
}

// A tyre table whose rows share a key gives the lower row's values there, not a division by zero.
TEST_F(tyre_test, rows_with_equal_keys_give_finite_coefficients)
{
    t_tyre_data* tyre = get_tyre_data_record(0);
    ASSERT_NE(tyre->lateral_values, nullptr);
    float* row1 = tyre->lateral_values + TYRE_TABLE_COLUMNS;
    float* row2 = row1 + TYRE_TABLE_COLUMNS;
    const float key = row2[0];
    row2[0] = row1[0];
    const float angle = row1[0] * std::numbers::pi_v<float> / 180.0f;
    const float coefficient = interpolate_tyre_table_2(0.0f, angle, 0);
    // And the whole contact force stays finite on it.
    const float force = vector_length(push_wheel({3.0f, 0.0f, 10.0f}, rolling_rpm(10.0f)));
    row2[0] = key;
    EXPECT_TRUE(std::isfinite(coefficient));
    EXPECT_NEAR(coefficient, row1[1], 1e-5f);
    EXPECT_TRUE(std::isfinite(force));
}
