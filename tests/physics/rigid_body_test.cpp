// Free rigid bodies: gravity and damping, momentum and energy, the impulse law, and what the body
// does with bad data.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "physics/ph_contact.h"
#include "physics/ph_integrate.h"
#include "physics_fixture.h"
#include "support/child_case.h"

namespace {

// High above the test track, out of its grid: nothing to touch.
constexpr t_vector3 SKY = {400.0f, 500.0f, 400.0f};

bool finite(const t_vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A box whose mass points make its three principal inertias differ and tilt away from its axes.
t_rigid_body* make_lopsided_body(t_rigid_body* body)
{
    free_mass_points(*body);
    add_mass_point(1.0f, 0.2f, 0.0f, 3.0f, *body);
    add_mass_point(-1.0f, -0.2f, 0.1f, 3.0f, *body);
    add_mass_point(0.0f, 0.5f, 1.5f, 1.0f, *body);
    add_mass_point(0.3f, -0.5f, -1.5f, 1.0f, *body);
    add_mass_point(0.0f, 1.0f, 0.0f, 0.5f, *body);
    compute_mass_properties(*body, body->mass_points);
    return body;
}

}  // namespace

TEST_F(physics_test, a_free_body_falls_with_gravity_less_its_linear_damping)
{
    struct t_case {
        float damping;
        float expected_speed;  // m/s after 1 s from rest: (g / c) (1 - e^-c), or g when c is 0
    };
    const t_case cases[] = {{0.01f, 9.761214f}, {0.0f, 9.81f}, {1.0f, 6.201097f}};
    for (const t_case& c : cases) {
        physics_tuning.linear_damping = c.damping;
        t_rigid_body* body = make_box(SKY, 0.0f, 0.0f, 0.0f);
        run_ticks(*body, 100);
        EXPECT_NEAR(body->velocity[0].y, -c.expected_speed, 2e-3f) << "damping " << c.damping;
        EXPECT_NEAR(body->velocity[0].x, 0.0f, 1e-6f);
        destroy_rigid_body(body);
    }
}

TEST_F(physics_test, a_spinning_body_keeps_its_world_angular_momentum_and_energy_without_torque)
{
    physics_tuning.linear_damping = 0.0f;
    physics_tuning.angular_damping[0] = physics_tuning.angular_damping[1] =
        physics_tuning.angular_damping[2] = 0.0f;
    physics_set_gravity(0.0f);
    t_rigid_body* body = make_lopsided_body(make_box(SKY, 0.3f, 0.2f, 0.1f));
    // A spin about none of its principal axes, so that it tumbles.
    apply_rigid_body_impulse(*body, {0.0f, 0.0f, 8.0f}, add_vectors(body->cog_offset, {0.7f, 0.4f, 0.0f}));
    apply_rigid_body_impulse(*body, {0.0f, -8.0f, 0.0f},
                             subtract_vectors(body->cog_offset, {0.7f, 0.4f, 0.0f}));
    const t_vector3 start = world_angular_momentum(*body);
    const double energy = body_energy(*body);
    ASSERT_GT(vector_length(start), 1.0f);
    double largest_energy = energy;
    float largest_drift = 0.0f;
    for (int32_t tick = 0; tick < 1000; ++tick) {
        integrate_rigid_body(*body);
        largest_energy = std::max(largest_energy, body_energy(*body));
        largest_drift = std::max(largest_drift, vector_distance(world_angular_momentum(*body), start));
    }
    EXPECT_LT(largest_drift, 0.01f * vector_length(start));
    EXPECT_LT(largest_energy, energy * 1.002);
    // It did tumble: the spin axis moved through the body.
    const t_vector3 end_in_body = body->angular_velocity[0];
    EXPECT_GT(vector_length(end_in_body), 0.1f);
    EXPECT_TRUE(finite(body->position[0]));
}

TEST_F(physics_test, angular_damping_takes_a_spin_away_and_energy_only_falls)
{
    t_rigid_body* body = make_lopsided_body(make_box(SKY, 0.0f, 0.0f, 0.0f));
    physics_set_gravity(0.0f);
    apply_rigid_body_impulse(*body, {0.0f, 0.0f, 5.0f}, add_vectors(body->cog_offset, {1.0f, 0.0f, 0.0f}));
    double previous = body_energy(*body);
    for (int32_t tick = 0; tick < 500; ++tick) {
        integrate_rigid_body(*body);
        const double energy = body_energy(*body);
        ASSERT_LE(energy, previous * (1.0 + 1e-6)) << "tick " << tick;
        previous = energy;
    }
    EXPECT_LT(vector_length(body->angular_velocity[0]), 0.05f);
}

TEST_F(physics_test, a_contact_impulse_returns_the_restitution_share_of_the_approach_speed)
{
    struct t_case {
        const char* what;
        t_vector3 lever;  // from the centre of gravity
        t_vector3 velocity;
        t_vector3 spin;  // impulse that sets the body turning first
        float restitution;
    };
    const t_case cases[] = {
        {"box straight down under its centre",
         {0.0f, -1.0f, 0.0f},
         {0.0f, -5.0f, 0.0f},
         {0.0f, 0.0f, 0.0f},
         0.2f},
        {"box on a corner", {-1.0f, -1.0f, 1.0f}, {0.0f, -5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.2f},
        {"sliding, turning box on a corner",
         {1.0f, -1.0f, -1.0f},
         {3.0f, -2.0f, 1.0f},
         {0.0f, 0.0f, 1.5f},
         0.2f},
        {"car-like restitution", {1.0f, -1.0f, 1.0f}, {0.0f, -5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.01f},
    };
    for (const t_case& c : cases) {
        t_rigid_body* body = make_box(SKY, 0.2f, 0.0f, 0.0f);
        body->restitution = c.restitution;
        for (t_vector3& v : body->velocity) {
            v = c.velocity;
        }
        apply_rigid_body_impulse(*body, c.spin, add_vectors(body->cog_offset, {0.0f, 1.0f, 0.0f}));
        t_contact_point point = {};
        point.ground_normal = {0.0f, 1.0f, 0.0f};
        const t_vector3 r = add_vectors(body->cog_offset, c.lever);
        const float before = get_rigid_body_point_velocity(*body, 0, r).y;
        ASSERT_LT(before, 0.0f) << c.what;
        apply_contact_impulse(*body, 0, point, r);
        const float after = get_rigid_body_point_velocity(*body, 0, r).y;
        EXPECT_NEAR(after, -c.restitution * before, 1e-3f * std::fabs(before)) << c.what;
        // The impulse pushed the body up, never down.
        EXPECT_GT(body->velocity[0].y, c.velocity.y) << c.what;
        destroy_rigid_body(body);
    }
}

TEST_F(physics_test, a_point_moving_away_from_the_ground_gets_no_impulse)
{
    t_rigid_body* body = make_box(SKY, 0.0f, 0.0f, 0.0f);
    body->velocity[0] = {1.0f, 0.5f, 0.0f};
    t_contact_point point = {};
    point.ground_normal = {0.0f, 1.0f, 0.0f};
    apply_contact_impulse(*body, 0, point, {0.0f, -1.0f, 0.0f});
    EXPECT_EQ(body->velocity[0].y, 0.5f);
    EXPECT_EQ(body->angular_momentum[0].x, 0.0f);
}

TEST_F(physics_test, box_mass_points_keep_their_stored_mass_and_place)
{
    struct t_case {
        int32_t distribution;
        float mass;
        float cog_y;
    };
    // Bottom-heavy: four corners of 1 kg at y = -1 and four of 0.25 kg at y = 1.
    const t_case cases[] = {
        {MASS_DISTRIBUTION_BOTTOM_HEAVY, 5.0f, -0.6f}, {MASS_DISTRIBUTION_EVEN, 4.0f, 0.0f}, {7, 4.0f, 0.0f}};
    for (const t_case& c : cases) {
        t_rigid_body* body = make_box(SKY, 0.0f, 0.0f, 0.0f, c.distribution);
        EXPECT_FLOAT_EQ(body->mass, c.mass);
        EXPECT_NEAR(body->cog.y, c.cog_y, 1e-6f);
        int32_t points = 0;
        for (const t_mass_point* p = body->mass_points; p != nullptr; p = p->next) {
            EXPECT_NE(p->kind, MASS_POINT_BALLAST) << "a box point must not read a car's ballast";
            ++points;
        }
        EXPECT_EQ(points, 8);
        destroy_rigid_body(body);
    }
}

TEST_F(physics_test, forces_beyond_the_eighty_records_are_dropped)
{
    physics_tuning.linear_damping = 0.0f;
    physics_set_gravity(0.0f);
    t_rigid_body* body = make_box(SKY, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 100; ++i) {
        apply_rigid_body_force(body->cog_offset, {1.0f, 0.0f, 0.0f}, 1.0f, FORCE_KIND_CONTACT, *body);
    }
    record_rigid_body_force(body->cog_offset, {1.0f, 0.0f, 0.0f}, 1.0f, FORCE_KIND_CAMBER, *body);
    apply_rigid_body_force(body->cog_offset, {1.0f, 0.0f, 0.0f}, 1.0f, FORCE_KIND_LAST + 1, *body);
    EXPECT_EQ(body->force_count, BODY_FORCE_CAPACITY);
    EXPECT_EQ(body->dropped_force_count, 21);
    integrate_rigid_body(*body);
    // 80 N on 4 kg for 0.01 s; the forces are consumed by the step.
    EXPECT_NEAR(body->velocity[0].x, 80.0f / 4.0f * 0.01f, 1e-5f);
    EXPECT_EQ(body->force_count, 0);
    integrate_rigid_body(*body);
    EXPECT_NEAR(body->velocity[0].x, 0.2f, 1e-5f);
}

TEST_F(physics_test, a_body_without_mass_or_inverse_inertia_stays_finite_and_unmoved_by_forces)
{
    struct t_case {
        const char* what;
        float masses[3];
        t_vector3 places[3];
    };
    const t_case cases[] = {
        {"no mass", {0.0f, 0.0f, 0.0f}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"all mass on one line", {2.0f, 2.0f, 2.0f}, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"negative mass refused", {-5.0f, 2.0f, 2.0f}, {{0, 3, 0}, {-1, 0, 0}, {1, 0, 0}}},
    };
    for (const t_case& c : cases) {
        // Resting on the flat road, so the ground contact runs too.
        t_rigid_body* body = make_box(add_vectors(FLAT_GROUND, {0.0f, 0.9f, 0.0f}), 0.0f, 0.1f, 0.0f);
        free_mass_points(*body);
        for (int32_t i = 0; i < 3; ++i) {
            add_mass_point(c.places[i].x, c.places[i].y, c.places[i].z, c.masses[i], *body);
        }
        compute_mass_properties(*body, body->mass_points);
        EXPECT_GE(body->mass, 0.0f) << c.what;
        const t_matrix attitude = body->attitude[0];
        for (int32_t tick = 0; tick < 50; ++tick) {
            apply_rigid_body_force({0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, FORCE_KIND_CONTACT, *body);
            integrate_rigid_body(*body);
        }
        EXPECT_TRUE(finite(body->position[0])) << c.what;
        EXPECT_TRUE(finite(body->velocity[0])) << c.what;
        EXPECT_TRUE(finite(body->angular_velocity[0])) << c.what;
        EXPECT_NEAR(get_matrix_row(body->attitude[0], MATRIX_ROW_FORWARD).y,
                    get_matrix_row(attitude, MATRIX_ROW_FORWARD).y, 1e-6f)
            << c.what << ": a body that cannot turn keeps its attitude";
        if (body->mass == 0.0f) {
            EXPECT_EQ(body->velocity[0].x, 0.0f) << c.what;
        }
        destroy_rigid_body(body);
    }
}

TEST_F(physics_test, a_zero_step_leaves_the_largest_reciprocal)
{
    physics_set_step(0.0f);
    EXPECT_EQ(physics_dt_reciprocal, std::numeric_limits<float>::max());
    physics_set_step(0.02f);
    EXPECT_FLOAT_EQ(physics_dt_reciprocal, 50.0f);
}

TEST_F(physics_test, the_tick_leaves_bodies_without_owner_alone)
{
    t_rigid_body* body = make_box(SKY, 0.0f, 0.0f, 0.0f);
    const int64_t ticks = get_physics_tick_count();
    physics_step(0.0f);
    EXPECT_EQ(get_physics_tick_count(), ticks + 1);
    EXPECT_EQ(body->position[0].y, SKY.y);
    EXPECT_EQ(body->velocity[0].y, 0.0f);
    EXPECT_EQ(find_rigid_body(nullptr), body);
}

TEST_F(physics_test, an_off_centre_force_turns_the_body_as_the_same_impulse_does)
{
    physics_tuning.linear_damping = 0.0f;
    physics_tuning.angular_damping[0] = physics_tuning.angular_damping[1] =
        physics_tuning.angular_damping[2] = 0.0f;
    physics_set_gravity(0.0f);
    struct t_case {
        t_vector3 lever;  // from the centre of gravity
        t_vector3 force;  // newtons, held for one tick
    };
    const t_case cases[] = {{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 40.0f}},
                            {{0.0f, -1.0f, 1.0f}, {30.0f, 0.0f, 0.0f}},
                            {{0.5f, 0.5f, -1.0f}, {0.0f, 50.0f, 10.0f}}};
    for (const t_case& c : cases) {
        t_rigid_body* pushed = make_lopsided_body(make_box(SKY, 0.3f, 0.0f, 0.0f));
        t_rigid_body* struck = make_lopsided_body(make_box(SKY, 0.3f, 0.0f, 0.0f));
        const t_vector3 point = add_vectors(pushed->cog_offset, c.lever);
        t_vector3 direction = c.force;
        const float magnitude = normalise_vector(direction);
        apply_rigid_body_force(point, direction, magnitude, FORCE_KIND_CONTACT, *pushed);
        integrate_rigid_body(*pushed);
        apply_rigid_body_impulse(*struck, scale_vector(c.force, physics_dt), point);
        const t_vector3 a = world_angular_momentum(*pushed);
        const t_vector3 b = world_angular_momentum(*struck);
        EXPECT_LT(vector_distance(a, b), 0.02f * vector_length(b));
        // The pushed point moves the way it was pushed, faster than the body as a whole.
        const t_vector3 r = add_vectors(struck->cog_offset, c.lever);
        EXPECT_GT(dot_product(get_rigid_body_point_velocity(*struck, 0, r), direction),
                  dot_product(struck->velocity[0], direction) + 1e-4f);
        destroy_rigid_body(pushed);
        destroy_rigid_body(struck);
    }
}

TEST_F(physics_test, an_unknown_body_or_contact_type_is_fatal)
{
    const auto fatal_with = [](const char* text) {
        return [text](int, const std::string& output) { return output.find(text) != std::string::npos; };
    };
    EXPECT_EQ(run_case_in_child(
                  20, [] { build_rigid_body("car", nullptr, 2, NO_3D_OBJECT, 0); },
                  fatal_with("PHYSICS: unknown physics type 2")),
              "");
    EXPECT_EQ(run_case_in_child(
                  20,
                  [this] {
                      t_rigid_body* body = make_box(FLAT_GROUND, 0.0f, 0.0f, 0.0f);
                      body->contact_points[5].kind = 0;
                      integrate_rigid_body(*body);
                  },
                  fatal_with("PHY_COLL: unknown collision type 0")),
              "");
}
