// The computer driver's reactions to other cars, reversing out of trouble and position battles,
// on a few cars of the ring track.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "behaviour/bh_near.h"
#include "behaviour/bh_obstacles.h"
#include "behaviour/bh_racecraft.h"
#include "databases/track/track_data.h"
#include "driving_fixture.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"

namespace {

constexpr float LARGEST = std::numeric_limits<float>::max();

using racecraft = driving_test;

float metres(const t_track_data& track, float m)
{
    return m * track.inverse_lap_length;
}

t_car_layer_target fresh_target(t_entity* car)
{
    return start_car_layer_target(car);
}

TEST_F(racecraft, a_stuck_car_starts_to_reverse_for_longer_the_further_it_is_off_the_road)
{
    set_frame_dt(0.125f);
    struct t_case {
        float off_road;  // metres beyond the road's edge
        float timer;     // seconds of reversing
    };
    constexpr t_case cases[] = {{-3.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, 2.0f}, {1000.0f, 10.0f}};
    for (const t_case& c : cases) {
        // The racing line lies 2 m left of the middle, the road's edge 6 m.
        t_entity* car = add_car(0.3f, 4.0f + c.off_road, 0.0f);
        set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, BEHAVIOUR_TYPE_FOLLOW);
        // 3 s of timer a second stuck: 1.5 after the fourth step, past it after the fifth; the
        // car starts on the step that finds the timer past 1.5.
        for (int32_t i = 0; i < 5; ++i) {
            update_reverse_timer(car, 1);
        }
        EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_FOLLOW) << c.off_road;
        update_reverse_timer(car, 1);
        EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_REVERSING) << c.off_road;
        EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_REVERSE_TIMER), c.timer, 1e-3f) << c.off_road;
        destroy_entity_family(car);
    }
    // Not stuck: the timer is cleared.
    t_entity* car = add_car(0.3f);
    update_reverse_timer(car, 1);
    update_reverse_timer(car, 0);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_REVERSE_TIMER), 0.0f);
    // A human's car never reverses by itself, nor one being driven back from off the line.
    for (int32_t behaviour : {BEHAVIOUR_TYPE_RECOVER, BEHAVIOUR_TYPE_RETURN_TO_TRACK}) {
        set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, behaviour);
        for (int32_t i = 0; i < 10; ++i) {
            update_reverse_timer(car, 1);
        }
        EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), behaviour);
    }
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, BEHAVIOUR_TYPE_NONE);
    for (int32_t player : {1, 2}) {
        set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, player);
        for (int32_t i = 0; i < 10; ++i) {
            update_reverse_timer(car, 1);
        }
        EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_NONE) << "player " << player;
    }
}

TEST_F(racecraft, a_reversing_car_backs_away_then_stops_and_drives_on)
{
    set_frame_dt(0.125f);
    t_entity* car = add_car(0.3f, 0.0f, 0.0f);
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, BEHAVIOUR_TYPE_REVERSING);
    set_entity_float(car, FLOAT_TYPE_REVERSE_TIMER, 0.25f);
    t_car_drive_target target{};
    ai_update_reversing(car, target);
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    EXPECT_LT(target.demand.x * forward.x + target.demand.z * forward.z, -14.0f);
    ai_update_reversing(car, target);
    ai_update_reversing(car, target);
    // Time up and standing: the reaction is over.
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_NONE);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_REVERSE_TIMER), 0.0f);

    // Traffic close ahead on the road: it does not back into it.
    t_entity* traffic = add_car(0.3f + metres(*track, 10.0f), 0.0f, 30.0f);
    (void)traffic;
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, BEHAVIOUR_TYPE_REVERSING);
    set_entity_float(car, FLOAT_TYPE_REVERSE_TIMER, 2.0f);
    ai_update_reversing(car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_NONE);
}

TEST_F(racecraft, a_position_battle_keeps_the_safe_gap_behind_the_car_ahead)
{
    t_entity* car = add_car(0.3f, 0.0f, 30.0f);
    t_entity* ahead = add_car(0.3f, 0.0f, 20.0f);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_POSITION_BATTLE);
    set_entity_int(car, INT_TYPE_RACE_POSITION, 1);
    const float lengths = get_car_track_extent(car).along;
    struct t_case {
        float gap;  // metres between the cars
        float low;  // the speed asked for lies within
        float high;
    };
    // The safe gap is 25 m without rivalry; up to 25 + 10 + 1 m the car closes gently.
    constexpr t_case cases[] = {
        {10.0f, 20.0f, 20.0f},
        {25.0f, 20.0f, 20.0f},
        {30.0f, 24.0f, 26.0f},
        {80.0f, 30.0f, 30.0f},
    };
    for (const t_case& c : cases) {
        place(ahead, 0.3f + metres(*track, c.gap + lengths), 0.0f, 20.0f);
        t_car_layer_target target = fresh_target(car);
        ai_position_battle_step(car, target);
        EXPECT_GE(target.speed_cap, c.low - 0.1f) << c.gap;
        EXPECT_LE(target.speed_cap, c.high + 0.1f) << c.gap;
        // Side by side rather than in line: from the racing line, within a metre in open bends.
        EXPECT_LE(std::fabs(target.extra_offset), 1.0f + 1e-4f);
        EXPECT_GT(std::fabs(target.extra_offset), 0.5f);
    }
}

TEST_F(racecraft, the_alongside_offset_keeps_to_the_line_in_tight_corners_and_to_the_side_in_open_ones)
{
    t_entity* car = add_car(0.3f);
    t_entity* other = add_car(0.3f + metres(*track, 20.0f));
    struct t_case {
        float radius;  // of every corner of the ring
        float offset;  // the step asked for
    };
    // 2.5 m beside the line, blended with the line by the radius and taken at most 2 m, less in
    // the open, a step.
    constexpr t_case cases[] = {{20.0f, 0.0f}, {30.0f, 0.0f}, {90.0f, 1.25f}, {150.0f, 1.0f}, {400.0f, 1.0f}};
    for (const t_case& c : cases) {
        for (int32_t i = 0; i < track->node_count; ++i) {
            track->corner_radii[i] = -c.radius;
        }
        EXPECT_NEAR(std::fabs(compute_alongside_offset(*track, car, other)), c.offset, 0.01f) << c.radius;
    }
}

TEST_F(racecraft, a_follow_never_asks_for_less_than_18_and_brakes_nearer_than_the_safe_gap)
{
    t_entity* car = add_car(0.3f, 0.0f, 25.0f);
    t_entity* slow = add_car(0.3f + metres(*track, 10.0f), 0.0f, 2.0f);
    t_car_layer_target target = fresh_target(car);
    ASSERT_EQ(follow_car(car, slow, 5.0f, 25.0f, target), 1);
    EXPECT_EQ(target.speed_cap, 18.0f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_FOLLOW);

    place(slow, 0.3f + metres(*track, 10.0f), 0.0f, 24.0f);
    target = fresh_target(car);
    follow_car(car, slow, 5.0f, 25.0f, target);
    EXPECT_EQ(target.speed_cap, 19.0f);
    // Between the safe gap and a speed difference beyond it: from the car's own speed down.
    target = fresh_target(car);
    follow_car(car, slow, 25.5f, 25.0f, target);
    EXPECT_NEAR(target.speed_cap, 24.0f + 0.5f / 2.0f, 1e-3f);
}

TEST_F(racecraft, an_overtaking_move_that_would_leave_too_little_speed_is_not_made)
{
    t_entity* car = add_car(0.3f, 0.0f, 40.0f);
    t_entity* other = add_car(0.3f + metres(*track, 20.0f), 0.0f, 30.0f);
    set_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC, 20.0f);
    // 4 m across in 2 s: made, at full speed, with a step toward the lane.
    t_car_layer_target target = fresh_target(car);
    ASSERT_EQ(decide_overtaking(car, other, -4.0f, 2.0f, 15.0f, target), 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_OVERTAKE_DECISION);
    EXPECT_LT(target.extra_offset, 0.0f);
    EXPECT_EQ(target.speed_cap, get_race_state_speed_value(car));
    // Already overlapping it, and too far across for the time left: slowing enough would take
    // the car under 0.95 of the other's speed.
    target = fresh_target(car);
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, BEHAVIOUR_TYPE_NONE);
    EXPECT_EQ(decide_overtaking(car, other, -0.5f, 0.05f, -2.0f, target), 0);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_NONE);
    EXPECT_EQ(target.extra_offset, 0.0f);
}

TEST_F(racecraft, an_overtaking_decision_at_its_limits_stays_finite)
{
    t_entity* other = add_car(0.3f + metres(*track, 20.0f), 0.0f, 30.0f);
    struct t_case {
        const char* what;
        float speed;         // m/s of the deciding car
        float move;          // metres across
        float closing_time;  // seconds
        float gap;           // metres
    };
    // Each would divide by zero: the move's rate exactly at the limit of 5 m/s (from right
    // behind, 0 / 0), no time to close, a car standing still.
    constexpr t_case cases[] = {
        {"rate at the limit", 40.0f, -0.5f, 0.1f, 0.0f},
        {"no closing time", 40.0f, -6.0f, 0.0f, 15.0f},
        {"standing still", 0.0f, -2.0f, 2.0f, 15.0f},
    };
    for (const t_case& c : cases) {
        t_entity* car = add_car(0.3f, 0.0f, c.speed);
        set_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC, 20.0f);
        t_car_layer_target target = fresh_target(car);
        EXPECT_EQ(decide_overtaking(car, other, c.move, c.closing_time, c.gap, target), 1) << c.what;
        EXPECT_TRUE(std::isfinite(target.extra_offset)) << c.what;
        EXPECT_LE(target.extra_offset, 0.0f) << c.what;
        EXPECT_EQ(target.speed_cap, get_race_state_speed_value(car)) << c.what;
        destroy_entity_family(car);
    }
}

TEST_F(racecraft, a_car_moves_aside_away_from_the_other_car)
{
    t_entity* car = add_car(0.3f, 0.0f, 30.0f);
    for (float side : {-1.0f, 1.0f}) {
        t_entity* other = add_car(0.3f + metres(*track, 1.0f), side * 1.5f, 30.0f);
        t_car_layer_target target = fresh_target(car);
        ASSERT_EQ(move_aside(car, other, 3.0f, target), 1);
        // 1.5 m more, to the side away from it.
        EXPECT_NEAR(target.extra_offset, -side * 1.5f, 0.05f) << side;
        // Already far enough apart: nothing to do.
        target = fresh_target(car);
        EXPECT_EQ(move_aside(car, other, 1.0f, target), 0);
        destroy_entity_family(other);
    }
}

TEST_F(racecraft, a_faster_car_closing_from_behind_on_the_line_pulls_out_to_pass)
{
    t_entity* car = add_car(0.3f, 0.0f, 50.0f);
    // A metre left of the line: the road on its right is the wide side.
    t_entity* slow = add_car(0.3f + metres(*track, 40.0f), 1.0f, 30.0f);
    set_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC, 20.0f);
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    for (t_float_type emotion :
         {FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE}) {
        set_entity_float(driver, emotion, 0.5f);
    }
    t_car_layer_target target = fresh_target(car);
    ai_avoid_obstacles_step(car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_OVERTAKE_DECISION);
    // Out to the wide lane on the right of the line, keeping its speed.
    EXPECT_LT(target.extra_offset, 0.0f);
    EXPECT_EQ(target.speed_cap, get_race_state_speed_value(car));
    EXPECT_EQ(get_entity_int(car, INT_TYPE_TARGET_ID), get_entity_int(slow, INT_TYPE_ID));
    // Alone, it weaves about its line at the state's speed.
    destroy_entity_family(slow);
    target = fresh_target(car);
    EXPECT_EQ(ai_avoid_obstacles_step(car, target), 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_LINE_PERTURBATION);
}

TEST_F(racecraft, a_car_off_the_road_drives_back_slowly_and_ends_the_reaction_at_the_edge)
{
    // 8 m off the road's edge on the outside.
    t_entity* car = add_car(0.3f, -16.0f, 15.0f);
    t_car_drive_target target{};
    high_level_drive_car(car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_BACK_TO_LINE);
    // Steered toward the road (the inside of the ring, to the left), held to a crawl.
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    EXPECT_GT(forward.x * target.steering.z - forward.z * target.steering.x, 0.5f);
    EXPECT_LT(target.demand.x * forward.x + target.demand.z * forward.z, 0.0f);

    // Just inside the edge the reaction ends.
    place(car, 0.3f, -7.8f, 15.0f);
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, BEHAVIOUR_TYPE_RECOVER);
    high_level_drive_car(car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_NONE);
}

TEST_F(racecraft, a_car_off_the_road_holds_for_a_passing_car_while_rolling_but_not_once_stopped)
{
    // Just off the road's outside edge, with a fast car 20 m ahead on the line.
    t_entity* car = add_car(0.3f, -9.0f, 15.0f);
    t_entity* ahead = add_car(0.3f + metres(*track, 20.0f), 0.0f, 40.0f);
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    t_car_drive_target target{};
    high_level_drive_car(car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_RETURN_TO_TRACK);
    EXPECT_LT(target.demand.x * forward.x + target.demand.z * forward.z, 0.0f);

    // Stopped there, it does not wait for a clear road but rolls back on.
    place(car, 0.3f, -9.0f, 0.0f);
    target = {};
    high_level_drive_car(car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), BEHAVIOUR_TYPE_RECOVER);
    EXPECT_GT(target.demand.x * forward.x + target.demand.z * forward.z, 0.0f);
    destroy_entity_family(ahead);
}

}  // namespace
