// The running car's order along the lap: gaps, passes, the race's car list and the positions.
#include <vector>

#include "car_running_fixture.h"
#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"

namespace {

std::vector<t_entity*> car_list(t_entity* race)
{
    std::vector<t_entity*> cars;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        cars.push_back(car);
    }
    return cars;
}

// Drivers 10 to 15 in teams of categories 0, 1 and 2 (two each).
class driver_teams {
public:
    driver_teams()
    {
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t category = i / 2;
            t_driver_record* driver = get_driver(10 + i);
            saved_team_ids.push_back(driver->team_id);
            driver->team_id = static_cast<int16_t>(category * TEAMS_PER_CATEGORY);
            get_team(category, 0)->category = static_cast<uint8_t>(category);
        }
    }
    ~driver_teams()
    {
        for (int32_t i = 0; i < 6; ++i) {
            get_driver(10 + i)->team_id = saved_team_ids[static_cast<std::size_t>(i)];
        }
        for (int32_t category = 0; category < 3; ++category) {
            get_team(category, 0)->category = 0;
        }
    }

private:
    std::vector<int16_t> saved_team_ids;
};

}  // namespace

TEST_F(car_running_test, positions_follow_distance_and_finished_cars_keep_theirs)
{
    driver_teams teams;
    // Distances in laps; drivers 10/11 category 0, 12/13 category 1, 14/15 category 2.
    t_entity* a = add_car(2.30f, 10);
    t_entity* b = add_car(2.80f, 12);
    t_entity* c = add_car(1.95f, 11);
    t_entity* d = add_car(2.10f, 14);
    t_entity* e = add_car(3.05f, 13);
    // e has finished third overall and second in its class.
    set_entity_int(e, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
    set_entity_int(e, INT_TYPE_RACE_POSITION, 2);
    set_entity_int(e, INT_TYPE_CATEGORY_RACE_POSITION, 1);
    update_race_positions();

    EXPECT_EQ(get_entity_int(e, INT_TYPE_RACE_POSITION), 2);
    EXPECT_EQ(get_entity_int(b, INT_TYPE_RACE_POSITION), 0);
    EXPECT_EQ(get_entity_int(a, INT_TYPE_RACE_POSITION), 1);
    EXPECT_EQ(get_entity_int(d, INT_TYPE_RACE_POSITION), 3);
    EXPECT_EQ(get_entity_int(c, INT_TYPE_RACE_POSITION), 4);
    EXPECT_EQ(get_entity_int(a, INT_TYPE_CATEGORY_RACE_POSITION), 0);
    EXPECT_EQ(get_entity_int(c, INT_TYPE_CATEGORY_RACE_POSITION), 1);
    EXPECT_EQ(get_entity_int(b, INT_TYPE_CATEGORY_RACE_POSITION), 0);  // e holds class place 1
    EXPECT_EQ(get_entity_int(e, INT_TYPE_CATEGORY_RACE_POSITION), 1);
    EXPECT_EQ(get_entity_int(d, INT_TYPE_CATEGORY_RACE_POSITION), 0);
}

TEST_F(car_running_test, finished_places_outside_the_table_reserve_nothing)
{
    t_entity* a = add_car(1.5f);
    t_entity* b = add_car(1.2f);
    for (int32_t stored : {-3, 50, 1000}) {
        set_entity_int(b, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
        set_entity_int(b, INT_TYPE_RACE_POSITION, stored);
        update_race_positions();
        EXPECT_EQ(get_entity_int(a, INT_TYPE_RACE_POSITION), 0) << stored;
        EXPECT_EQ(get_entity_int(b, INT_TYPE_RACE_POSITION), stored);
    }
}

TEST_F(car_running_test, a_field_beyond_the_tables_is_positioned_up_to_their_size)
{
    std::vector<t_entity*> cars;
    for (int32_t i = 0; i < RACE_POSITION_CAPACITY + 5; ++i) {
        cars.push_back(add_car(0.001f * static_cast<float>(i)));
        set_entity_int(cars.back(), INT_TYPE_RACE_POSITION, -7);
    }
    update_race_positions();
    // The first 50 of the list are placed among themselves, the rest are left alone.
    EXPECT_EQ(get_entity_int(cars[49], INT_TYPE_RACE_POSITION), 0);
    EXPECT_EQ(get_entity_int(cars[0], INT_TYPE_RACE_POSITION), 49);
    EXPECT_EQ(get_entity_int(cars[50], INT_TYPE_RACE_POSITION), -7);
    sort_car_list();
    EXPECT_EQ(car_list(race).size(), cars.size());
}

TEST_F(car_running_test, car_list_sorts_by_place_in_the_lap_and_keeps_equals_in_order)
{
    t_entity* a = add_car(1.20f);
    t_entity* b = add_car(0.5f);
    t_entity* c = add_car(2.5f);  // the same place as b, listed after it
    t_entity* d = add_car(0.95f);
    sort_car_list();
    EXPECT_EQ(car_list(race), (std::vector<t_entity*>{d, b, c, a}));
    sort_car_list();
    EXPECT_EQ(car_list(race), (std::vector<t_entity*>{d, b, c, a}));
}

TEST_F(car_running_test, the_track_step_keeps_the_list_in_lap_order)
{
    t_entity* slow = add_car(0.500f);
    t_entity* fast = add_car(0.499f);
    sort_car_list();
    ASSERT_EQ(car_list(race), (std::vector<t_entity*>{slow, fast}));
    // The second car is driven 0.002 of a lap on, past the first.
    const t_vector3 to = ring_point(0.501f);
    set_entity_vector(fast, VECTOR_TYPE_POSITION, {to.x, to.y, to.z, 1.0f});
    update_car_track_position(track, fast);
    EXPECT_NEAR(get_car_track_distance(fast), 0.501f, 1.0e-4f);
    EXPECT_FLOAT_EQ(get_entity_float(fast, FLOAT_TYPE_PREV_INTERPOLANT), 0.499f);
    EXPECT_EQ(car_list(race), (std::vector<t_entity*>{fast, slow}));
    EXPECT_EQ(get_entity_int(fast, INT_TYPE_CURRENT_VERTEX), 50);
}

TEST_F(car_running_test, the_track_step_carries_the_laps_over_the_line_and_drops_jumps)
{
    t_entity* car = add_car(2.995f);
    const t_vector3 past_line = ring_point(0.004f);
    set_entity_vector(car, VECTOR_TYPE_POSITION, {past_line.x, past_line.y, past_line.z, 1.0f});
    update_car_track_position(track, car);
    EXPECT_NEAR(get_car_track_distance(car), 3.004f, 1.0e-4f);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_FREE_INTERPOLANT), 0.009f, 1.0e-4f);

    // A computer car that lands a quarter lap away has jumped, not driven.
    const t_vector3 far = ring_point(0.25f);
    set_entity_vector(car, VECTOR_TYPE_POSITION, {far.x, far.y, far.z, 1.0f});
    update_car_track_position(track, car);
    EXPECT_NEAR(get_car_track_distance(car), 3.004f, 1.0e-4f);

    // Paused, nothing moves.
    const t_vector3 on = ring_point(0.006f);
    set_entity_vector(car, VECTOR_TYPE_POSITION, {on.x, on.y, on.z, 1.0f});
    set_frame_dt(0.0f);
    update_car_track_position(track, car);
    EXPECT_NEAR(get_car_track_distance(car), 3.004f, 1.0e-4f);
}

TEST_F(car_running_test, gaps_wrap_at_the_line_less_half_of_both_cars)
{
    t_entity* a = add_car(3.95f);
    t_entity* b = add_car(4.05f);
    EXPECT_NEAR(get_track_gap_between_cars(a, b), 0.10f * track.lap_length - TEST_CAR_LENGTH, 1.0e-3f);
    EXPECT_NEAR(get_track_gap_between_cars(b, a), 0.90f * track.lap_length - TEST_CAR_LENGTH, 1.0e-2f);

    // Near only when the second car has a player.
    t_entity* c = add_car(4.06f);
    EXPECT_EQ(is_car_within_gap(b, c, 1), 0);
    add_player(0, c);
    EXPECT_EQ(is_car_within_gap(b, c, 1), 1);
    EXPECT_EQ(is_car_within_gap(a, c, 1), 0);  // 0.11 of a lap, far beyond 25 m
}

TEST_F(car_running_test, a_pass_is_reported_once_also_on_the_line)
{
    struct t_step {
        float a_before, a_now, b_before, b_now;
        int32_t passed;
    };
    const t_step steps[] = {
        {0.40f, 0.40f, 0.38f, 0.42f, 1},      // b passes a standing car
        {0.40f, 0.40f, 0.41f, 0.45f, 0},      // b was already ahead
        {0.40f, 0.45f, 0.41f, 0.47f, 0},      // ahead and pulling away: no new pass
        {0.995f, 0.997f, 0.99f, 1.002f, 1},   // b passes while crossing the line
        {0.997f, 0.999f, 1.002f, 1.01f, 0},   // and is not reported again
        {0.998f, 1.001f, 0.99f, 0.999f, 0},   // a crosses the line ahead of b
        {0.999f, 1.003f, 0.995f, 1.004f, 1},  // both cross, b ends ahead
    };
    t_entity* a = add_car(0.0f);
    t_entity* b = add_car(0.0f);
    for (const t_step& step : steps) {
        set_entity_float(a, FLOAT_TYPE_INTERPOLANT, step.a_before);
        move_car(a, step.a_now);
        set_entity_float(b, FLOAT_TYPE_INTERPOLANT, step.b_before);
        move_car(b, step.b_now);
        EXPECT_EQ(has_car_passed(a, b), step.passed)
            << step.a_now << " " << step.b_before << " " << step.b_now;
    }
}

TEST_F(car_running_test, small_queries_of_the_running_car)
{
    t_entity* car = add_car(0.5f);
    set_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET, 1.5f);
    set_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET, -0.25f);
    EXPECT_FLOAT_EQ(get_car_total_line_offset(car), 1.25f);

    set_entity_float(car, FLOAT_TYPE_SPEED, 0.5f);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {0.0f, 0.0f, 0.5f, 0.0f});
    t_vector4 forward;
    t_vector4 behind;
    get_car_motion_vectors(car, forward, behind);
    EXPECT_EQ(behind.x, 0.0f);
    EXPECT_EQ(behind.z, 0.0f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 20.0f);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {0.0f, 0.0f, 20.0f, 0.0f});
    get_car_motion_vectors(car, forward, behind);
    EXPECT_FLOAT_EQ(behind.z, -100.0f);

    const struct {
        float speed;
        int32_t band;
    } bands[] = {{0.0f, 1},  {6.0f, 1},  {6.01f, 2}, {12.0f, 2},
                 {20.0f, 3}, {40.0f, 4}, {70.0f, 5}, {70.5f, 6}};
    for (const auto& c : bands) {
        EXPECT_EQ(get_speed_band(c.speed), c.band) << c.speed;
    }

    t_entity* other = add_car(0.2f);
    set_entity_int(other, INT_TYPE_LAP_NUMBER, -1);
    set_entity_int(car, INT_TYPE_LAP_NUMBER, 3);
    set_cars_last_lap_flag(LAST_LAP_FLAG_LAST_LAP);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_LAST_LAP);
    EXPECT_EQ(get_entity_int(other, INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_RUNNING);
    set_cars_last_lap_flag(LAST_LAP_FLAG_RUNNING);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_RUNNING);
}

TEST_F(car_running_test, race_states_give_speed_caps_and_pit_states)
{
    const struct {
        int32_t state;
        float cap;
        int32_t in_pits;
    } states[] = {
        {0, 37.0f, 0},        {1, 0.0f, 1},         {2, 30.0f, 0},         {3, NO_SPEED_CAP, 1},
        {4, NO_SPEED_CAP, 1}, {5, NO_SPEED_CAP, 1}, {6, 25.0f, 1},         {7, 0.0f, 1},
        {8, NO_SPEED_CAP, 0}, {9, NO_SPEED_CAP, 0}, {10, NO_SPEED_CAP, 0}, {11, NO_SPEED_CAP, 0},
        {12, 0.0f, 0},
    };
    t_entity* car = add_car(0.5f);
    for (const auto& c : states) {
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, c.state);
        EXPECT_EQ(get_race_state_speed_value(car), c.cap) << c.state;
        EXPECT_EQ(is_car_in_pit_state(car), c.in_pits) << c.state;
    }
    EXPECT_DEATH(get_race_state_speed_cap(13), "CR_UPDT: Unknown car race state 13");
    EXPECT_DEATH(get_race_state_speed_cap(-1), "CR_UPDT: Unknown car race state -1");
}
