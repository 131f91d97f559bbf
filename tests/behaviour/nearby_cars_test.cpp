// What a computer car sees of the cars around it, on a few cars of the ring track.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "behaviour/bh_near.h"
#include "databases/db_car.h"
#include "databases/track/track_data.h"
#include "driving_fixture.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/system/en_attrib.h"

namespace {

constexpr float LARGEST = std::numeric_limits<float>::max();

using nearby_cars = driving_test;

float metres(const t_track_data& track, float m)
{
    return m * track.inverse_lap_length;
}

float car_length(t_entity* car)
{
    return static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA))->dimensions[2];
}

TEST_F(nearby_cars, a_lone_car_sees_no_one)
{
    t_entity* car = add_car(0.3f, 0.0f, 30.0f);
    EXPECT_EQ(find_nearest_car(car, NEAREST_CAR_AHEAD), nullptr);
    EXPECT_EQ(find_nearest_car(car, NEAREST_CAR_BEHIND), nullptr);
    const t_alongside_search alongside = find_nearest_car_alongside(car, NEAREST_CAR_AHEAD);
    EXPECT_EQ(alongside.alongside, nullptr);
    EXPECT_EQ(alongside.next, nullptr);
    const t_car_obstacle obstacle = find_car_obstacle(*track, car);
    EXPECT_EQ(obstacle.other, nullptr);
    EXPECT_EQ(obstacle.type, CAR_OBSTACLE_NONE);
}

TEST_F(nearby_cars, the_searches_walk_round_the_lap_and_skip_cars_off_the_road_and_in_the_pits)
{
    t_entity* car = add_car(0.5f, 0.0f, 30.0f);
    t_entity* ahead = add_car(0.5f + metres(*track, 30.0f), 0.0f, 30.0f);
    t_entity* off_road = add_car(0.5f + metres(*track, 15.0f), -12.0f, 30.0f);
    t_entity* behind = add_car(0.5f - metres(*track, 40.0f), 0.0f, 30.0f);
    EXPECT_EQ(find_nearest_car(car, NEAREST_CAR_AHEAD), ahead);
    EXPECT_EQ(find_nearest_car(car, NEAREST_CAR_BEHIND), behind);
    EXPECT_NEAR(get_track_distance_to_car(car, ahead), 30.0f, 0.1f);
    EXPECT_NEAR(get_track_distance_to_car(ahead, car), track->lap_length - 30.0f, 0.2f);
    EXPECT_NEAR(get_track_distance_to_car(behind, car), 40.0f, 0.1f);
    (void)off_road;

    // The alongside search gives the car beside, and the first one beyond its length.
    t_entity* beside = add_car(0.5f + metres(*track, 1.0f), 3.5f, 30.0f);
    const t_alongside_search near = find_nearest_car_alongside(car, NEAREST_CAR_AHEAD);
    EXPECT_EQ(near.alongside, beside);
    EXPECT_EQ(near.next, off_road);
    // A car in the pit lane is never beside anyone.
    set_entity_int(beside, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
    EXPECT_EQ(find_nearest_car_alongside(car, NEAREST_CAR_AHEAD).alongside, nullptr);
    EXPECT_EQ(find_car_obstacle(*track, car).type, CAR_OBSTACLE_AHEAD);
}

TEST_F(nearby_cars, closing_times_count_the_cars_lengths_and_their_directions)
{
    t_entity* car = add_car(0.3f, 0.0f, 40.0f);
    t_entity* other = add_car(0.3f, 0.0f, 30.0f);
    place(other, 0.3f + metres(*track, 50.0f + 0.5f * (car_length(car) + car_length(other))), 0.0f, 30.0f);
    float time = 0.0f;
    ASSERT_EQ(compute_closing_time(car, other, time), 1);
    // 50 m between them once the car lengths are taken off, closing at 10 m/s.
    EXPECT_NEAR(time, 5.0f, 0.1f);
    // Pointing the other way, they close at the sum of their speeds.
    turn(other, 3.14159265f);
    ASSERT_EQ(compute_closing_time(car, other, time), 1);
    EXPECT_NEAR(time, 50.0f / 70.0f, 0.02f);
    // The car ahead being faster, no closing.
    turn(other, 3.14159265f);
    set_entity_float(other, FLOAT_TYPE_SPEED, 45.0f);
    EXPECT_EQ(compute_closing_time(car, other, time), 0);
    EXPECT_EQ(time, LARGEST);
}

TEST_F(nearby_cars, the_free_lanes_lie_beside_the_cars_ahead_and_the_nearest_wide_one_is_chosen)
{
    t_entity* car = add_car(0.3f, 0.0f, 50.0f);
    // A slower car 30 m ahead, a metre left of the racing line, which lies 2 m left of the middle.
    t_entity* slow = add_car(0.3f + metres(*track, 30.0f), 1.0f, 30.0f);
    const t_free_lanes lanes = find_free_lanes(*track, car);
    EXPECT_EQ(lanes.blocking, slow);
    EXPECT_EQ(lanes.cars_near, 1);
    ASSERT_EQ(lanes.lane_count, 2);
    const float across = get_car_track_extent(slow).across;
    EXPECT_NEAR(lanes.lanes[0].low, -6.0f, 0.05f);
    EXPECT_NEAR(lanes.lanes[0].high, 3.0f - 0.5f * across, 0.05f);
    EXPECT_NEAR(lanes.lanes[1].low, 3.0f + 0.5f * across, 0.05f);
    EXPECT_NEAR(lanes.lanes[1].high, 6.0f, 0.05f);
    // Only the lane on the right is wide enough to pass in.
    const t_lane_choice choice = choose_overtaking_lane(*track, car);
    ASSERT_TRUE(choice.found);
    EXPECT_NEAR(choice.lane.low, -6.0f, 0.05f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CURRENT_GAP), 1);
    const t_car_obstacle obstacle = find_car_obstacle(*track, car);
    EXPECT_EQ(obstacle.type, CAR_OBSTACLE_BLOCKING);
    EXPECT_EQ(obstacle.other, slow);

    // Beyond 100 m a car is not looked at, nor any car beyond it.
    place(slow, 0.3f + metres(*track, 120.0f), 0.0f, 30.0f);
    add_car(0.3f + metres(*track, 125.0f), 0.0f, 30.0f);
    const t_free_lanes far = find_free_lanes(*track, car);
    EXPECT_EQ(far.blocking, nullptr);
    EXPECT_EQ(far.cars_near, 0);
    ASSERT_EQ(far.lane_count, 1);
    EXPECT_FALSE(choose_overtaking_lane(*track, car).found);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CURRENT_GAP), 0);
}

TEST_F(nearby_cars, a_car_across_the_road_close_ahead_overlaps_and_one_in_line_does_not)
{
    t_entity* car = add_car(0.3f, 0.0f, 10.0f);
    t_entity* across = add_car(0.3f + metres(*track, 3.0f), 3.0f, 0.0f);
    float overlap = 0.0f;
    EXPECT_EQ(get_lateral_overlap(car, across, overlap), 0);
    turn(across, 1.5707963f);
    ASSERT_EQ(get_lateral_overlap(car, across, overlap), 1);
    // The car's half width and the other's half length, less the 3 m between them.
    const float expected =
        0.5f * get_car_track_extent(car).across + 0.5f * get_car_track_extent(across).across - 3.0f;
    ASSERT_GT(expected, 0.0f);
    EXPECT_NEAR(overlap, expected, 0.1f);
    // Further than 5 m ahead it is not measured.
    place(across, 0.3f + metres(*track, 8.0f), 3.0f, 0.0f);
    turn(across, 1.5707963f);
    EXPECT_EQ(get_lateral_overlap(car, across, overlap), 0);
}

}  // namespace
