// The computer car's speed limits, braking and corner search on the ring track.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "behaviour/bh_lowl.h"
#include "databases/track/track_data.h"
#include "driving_fixture.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"

namespace {

constexpr float LARGEST = std::numeric_limits<float>::max();
constexpr float RING_LINE_RADIUS = TEST_RING_RADIUS - 2.0f;  // the racing line, 2 m inside
constexpr float RING_HALF_WIDTH = 6.0f;

float forward_demand(t_entity* car, const t_vector4& demand)
{
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    return demand.x * forward.x + demand.y * forward.y + demand.z * forward.z;
}

using low_level_driving = driving_test;

TEST_F(low_level_driving, the_radius_of_the_line_follows_the_car_across_the_road)
{
    t_entity* car = add_car(0.3f);
    const int32_t vertex = get_entity_int(car, INT_TYPE_CURRENT_VERTEX);
    const float t = track->node_fractions[vertex];
    struct t_case {
        float offset;  // from the racing line, as a share of the road's width
        float radius;  // of the line there, negative: a left-hand bend
    };
    // The racing line lies 2 m inside the middle; the inside edge 6 m in, the outside edge 6 m out.
    constexpr t_case cases[] = {
        {0.0f, -RING_LINE_RADIUS},
        {1.0f, -(TEST_RING_RADIUS - RING_HALF_WIDTH)},
        {-1.0f, -(TEST_RING_RADIUS + RING_HALF_WIDTH)},
    };
    for (const t_case& c : cases) {
        const float width = track->node_widths[vertex];
        const float radius = compute_line_corner_radius(car, *track, t, vertex, c.offset * width, width);
        EXPECT_NEAR(radius, c.radius, 0.02f * std::fabs(c.radius)) << "offset " << c.offset;
    }
    // An upright car on a level road takes no camber bonus.
    EXPECT_EQ(apply_category_corner_factor(car, 100.0f), 0.0f);
}

TEST_F(low_level_driving, the_speed_limit_grows_with_the_corner_and_a_straight_has_none)
{
    t_entity* car = add_car(0.3f, 0.0f, 40.0f);
    float previous = 0.0f;
    for (float corner : {5.0f, 10.0f, 20.0f, 29.0f, 60.0f, 120.0f, 400.0f}) {
        const float v = compute_ai_speed_limit(car, corner);
        EXPECT_GT(v, previous) << "corner " << corner;
        previous = v;
    }
    // In tight corners the grip alone decides: v^2 / r is the grip per kilogram, so four times
    // the radius gives twice the speed give or take the aerodynamic load.
    EXPECT_NEAR(compute_ai_speed_limit(car, 20.0f) / compute_ai_speed_limit(car, 5.0f), 2.0f, 0.05f);
    // Beyond a corner value of 30 the driver's pace adds up to half again.
    const float below = compute_ai_speed_limit(car, 30.0f);
    const float above = compute_ai_speed_limit(car, 30.001f);
    EXPECT_GT(above / below, 1.4f);
    EXPECT_LE(above / below, 1.5f + 1e-4f);
    // A straight line has no limit, and no undefined one.
    EXPECT_EQ(compute_ai_speed_limit(car, std::numeric_limits<float>::infinity()), LARGEST);
    EXPECT_EQ(compute_ai_speed_limit(car, LARGEST), LARGEST);
}

TEST_F(low_level_driving, braking_needs_more_time_and_road_from_faster_and_with_more_caution)
{
    t_entity* car = add_car(0.3f);
    const float max_dcc = 20.0f;
    EXPECT_EQ(compute_ai_braking(car, 30.0f, 30.0f, max_dcc, 5.0f, 1.0f).distance, 0.0f);
    EXPECT_EQ(compute_ai_braking(car, 30.0f, 40.0f, max_dcc, 5.0f, 1.0f).time, 0.0f);
    const t_ai_braking slow = compute_ai_braking(car, 40.0f, 20.0f, max_dcc, 5.0f, 1.0f);
    const t_ai_braking fast = compute_ai_braking(car, 60.0f, 20.0f, max_dcc, 5.0f, 1.0f);
    const t_ai_braking careful = compute_ai_braking(car, 40.0f, 20.0f, max_dcc, 5.0f, 2.0f);
    const t_ai_braking braking_already = compute_ai_braking(car, 40.0f, 20.0f, max_dcc, 100.0f, 1.0f);
    EXPECT_GT(fast.distance, slow.distance);
    EXPECT_GT(careful.time, slow.time);
    // A brake already fully on needs no time to press it.
    EXPECT_LT(braking_already.time, slow.time);
    // The distance is covered at the mean of the two speeds.
    EXPECT_NEAR(slow.distance, 30.0f * slow.time, 1e-3f);
    // A small slowing takes only its share of the pedal's travel: less time than the full travel.
    const t_ai_braking small = compute_ai_braking(car, 40.0f, 39.9f, max_dcc, 5.0f, 2.0f);
    EXPECT_GT(small.time, 0.0f);
    EXPECT_LT(small.time, 2.0f * (20.0f - 5.0f) / 20.0f);
}

TEST_F(low_level_driving, a_corner_counts_once_the_car_is_within_its_braking_distance)
{
    t_entity* car = add_car(0.3f);
    int32_t vertex = -1;
    const float max_dcc = get_entity_float(car, FLOAT_TYPE_MAX_DCC);
    // Slower than the ring allows: nothing to brake for.
    set_entity_float(car, FLOAT_TYPE_SPEED, 10.0f);
    EXPECT_EQ(find_critical_corner(*track, car, vertex, 500.0f, max_dcc, 1.0f, 1.0f), LARGEST);
    EXPECT_EQ(vertex, get_entity_int(car, INT_TYPE_CURRENT_VERTEX));
    // Far too fast: the next vertex is already too near.
    set_entity_float(car, FLOAT_TYPE_SPEED, 150.0f);
    const float margin = find_critical_corner(*track, car, vertex, 500.0f, max_dcc, 1.0f, 1.0f);
    EXPECT_LT(margin, 0.0f);
    EXPECT_NE(vertex, get_entity_int(car, INT_TYPE_CURRENT_VERTEX));
    // A reach below 0 searches nothing.
    EXPECT_EQ(find_critical_corner(*track, car, vertex, -5.0f, max_dcc, 1.0f, 1.0f), LARGEST);
    // A car whose race is over takes the corners at 0.6 of the speed.
    set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
    EXPECT_LT(find_critical_corner(*track, car, vertex, 500.0f, max_dcc, 1.0f, 1.0f), margin);
}

TEST_F(low_level_driving, the_racing_step_pulls_away_keeps_to_the_caps_and_brakes_for_the_car_ahead)
{
    t_entity* car = add_car(0.3f, 0.0f, 5.0f);
    set_entity_float(car, FLOAT_TYPE_MAX_ACC, 8.0f);
    set_entity_float(car, FLOAT_TYPE_MAX_DCC, 30.0f);
    set_entity_float(car, FLOAT_TYPE_FLOATING_ACCEL_LIMIT, 1.0f);
    set_entity_float(car, FLOAT_TYPE_FLOATING_BRAKE_LIMIT, 0.2f);
    t_vector4 steering{};
    t_vector4 demand{};
    // Standing: the demand 20, held to the acceleration limit.
    ai_racing_step(car, *track, &steering, demand, LARGEST, 0.0f);
    EXPECT_NEAR(forward_demand(car, demand), 8.0f, 1e-4f);
    EXPECT_NEAR(std::hypot(steering.x, steering.z), 1.0f, 1e-4f);

    // Faster than the cap: the difference, held to the brake limit.
    place(car, 0.3f, 0.0f, 30.0f);
    ai_racing_step(car, *track, &steering, demand, 28.0f, 0.0f);
    EXPECT_NEAR(forward_demand(car, demand), -2.0f, 1e-3f);
    ai_racing_step(car, *track, &steering, demand, 5.0f, 0.0f);
    const float brake_limit = (0.2f + get_frame_dt() / compute_driver_caution_factor(car)) * 30.0f;
    EXPECT_NEAR(forward_demand(car, demand), -brake_limit, 1e-3f);
    // Braking behind a car brakes with all there is.
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, BEHAVIOUR_TYPE_BRAKE_BEHIND);
    place(car, 0.3f, 0.0f, 40.0f);
    ai_racing_step(car, *track, &steering, demand, 5.0f, 0.0f);
    EXPECT_NEAR(forward_demand(car, demand), -30.0f, 1e-3f);

    // A car whose race is over drives no faster than 37 m/s.
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, BEHAVIOUR_TYPE_NONE);
    set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
    place(car, 0.3f, 0.0f, 40.0f);
    ai_racing_step(car, *track, &steering, demand, LARGEST, 0.0f);
    EXPECT_LT(forward_demand(car, demand), 0.0f);
}

TEST_F(low_level_driving, the_steering_aims_at_the_line_ahead_and_wraps_at_the_lap_line)
{
    for (float fraction : {0.3f, 0.999f}) {
        t_entity* car = add_car(fraction, 0.0f, 40.0f);
        t_vector4 steering{};
        compute_ai_steering_target(car, *track, 0.0f, steering, 0.0f);
        t_vector4 forward;
        get_entity_vector(car, VECTOR_TYPE_ZV, forward);
        // Forward, and turned left into the bend.
        EXPECT_GT(steering.x * forward.x + steering.z * forward.z, 0.95f) << fraction;
        EXPECT_GT(forward.x * steering.z - forward.z * steering.x, 0.0f) << fraction;
        // A further offset to the right turns it right of that.
        t_vector4 right{};
        compute_ai_steering_target(car, *track, 0.0f, right, -3.0f);
        EXPECT_LT(steering.x * right.z - steering.z * right.x, 0.0f) << fraction;
    }
}

TEST_F(low_level_driving, the_drivers_caution_and_commitment_stay_in_their_ranges)
{
    t_entity* car = add_car(0.3f, 0.0f, 30.0f);
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    ASSERT_NE(driver, nullptr);
    for (float mood : {-1.0f, 0.0f, 1.0f}) {
        set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION, mood);
        set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE, -mood);
        const float caution = compute_driver_caution_factor(car);
        const float commit = compute_driver_commit_factor(car);
        EXPECT_GE(caution, 0.25f);
        EXPECT_LE(caution, 2.0f);
        EXPECT_GE(commit, 0.1f);
        EXPECT_LE(commit, 1.0f);
        float out = 1.0f;
        const float pace = compute_driver_pace_factor(car, out);
        EXPECT_GE(pace, 0.85f);
        EXPECT_LE(pace, 2.0f);
        EXPECT_EQ(out, 0.0f);
    }
    // An aggressive, confident driver is less careful than a timid one.
    set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION, 0.8f);
    set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE, 0.8f);
    const float bold = compute_driver_caution_factor(car);
    set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION, -0.8f);
    set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE, -0.8f);
    EXPECT_GT(compute_driver_caution_factor(car), bold);
    // Pulling away, a driver commits at once.
    set_entity_float(car, FLOAT_TYPE_SPEED, 5.0f);
    EXPECT_EQ(compute_driver_commit_factor(car), 0.001f);
}

TEST_F(low_level_driving, a_sliding_car_is_asked_for_less_and_its_driver_is_told)
{
    t_entity* car = add_car(0.3f, 0.0f, 30.0f);
    auto* particles = static_cast<t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE));
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    set_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION, 0.5f);
    t_vector4 velocity;
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    const t_vector4 ahead = {velocity.x, velocity.y, velocity.z, 0.0f};

    t_vector4 demand = ahead;
    compute_ai_grip_factor(car, demand);
    EXPECT_FLOAT_EQ(demand.x, ahead.x);

    // 2.5 degrees past the slide angle: half the demand.
    particles->back.slip_angle = (8.0f + 2.5f) * 3.14159265f / 180.0f;
    particles->back.sliding = 1;
    demand = ahead;
    compute_ai_grip_factor(car, demand);
    EXPECT_NEAR(demand.x, 0.5f * ahead.x, 1e-3f * std::fabs(ahead.x) + 1e-4f);
    // The driver lost some aggression over the slide.
    EXPECT_LT(get_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.5f);
    // Braking is never cut.
    demand = {-ahead.x, -ahead.y, -ahead.z, 0.0f};
    compute_ai_grip_factor(car, demand);
    EXPECT_FLOAT_EQ(demand.x, -ahead.x);
}

}  // namespace
