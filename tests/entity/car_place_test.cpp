#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "car_fixture.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_engine.h"
#include "databases/g_csetup.h"
#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_entry.h"
#include "game/g_skill.h"

namespace {

t_entity* create_test_car()
{
    return create_car_with_driver(1, 0, find_test_driver(), get_test_checkpoint(0));
}

}  // namespace

TEST_F(car_test, difficulty_scales_computer_cars_by_skill_and_leaves_human_cars)
{
    struct t_case {
        int32_t skill;
        int32_t humans;
        int32_t player_type;
        float cd;
        float grip;
        float prediction;
    };
    const t_case cases[] = {
        {SKILL_LEVEL_EASY, 1, 0, 1.5f, 0.75f, 0.33f},
        {SKILL_LEVEL_NORMAL, 1, 0, 1.15f, 0.85f, 0.75f},
        {SKILL_LEVEL_EXTREME, 1, 0, 1.0f, 1.0f, 1.0f},
        {SKILL_LEVEL_EASY, 0, 0, 1.0f, 1.0f, 1.0f},  // no human races: every factor stays
    };
    for (const t_case& c : cases) {
        set_skill_level(c.skill);
        set_human_player_count(c.humans);
        t_entity* car = create_test_car();
        t_car_ai_factors& ai = car_record(car).ai;
        ai = {1.0f, 1.0f, 1.0f, 1.0f};
        apply_difficulty_to_car(car);
        EXPECT_FLOAT_EQ(ai.cd_factor, c.cd) << "skill " << c.skill;
        EXPECT_FLOAT_EQ(ai.mech_drag_factor, c.humans > 0 ? 1.5f : 1.0f);
        EXPECT_FLOAT_EQ(ai.magic_grip_modifier, c.grip);
        EXPECT_FLOAT_EQ(ai.speed_prediction_factor, c.prediction);
        destroy_entity_family(car);
    }
}

TEST_F(car_test, a_race_car_stands_in_its_grid_column_at_its_grid_place)
{
    t_entity* car = create_test_car();
    const float x = 0.9f;
    prepare_car_for_session(car, 3, 1, x);
    const t_car_record& r = car_record(car);
    EXPECT_EQ(r.race_position, 3);
    EXPECT_EQ(r.category_race_position, 1);
    EXPECT_EQ(r.id, 3);
    EXPECT_EQ(r.race_state, CAR_RACE_STATE_POSITION_BATTLE);
    EXPECT_EQ(last_car_state_message, CAR_RACE_STATE_POSITION_BATTLE);
    EXPECT_EQ(r.lap_number, -1);
    EXPECT_EQ(r.last_lap_flag, LAST_LAP_FLAG_RUNNING);
    // Without mandatory stops the car carries its set-up's fuel.
    EXPECT_FLOAT_EQ(r.fuel_mass, r.setup->max_fuel_mass);

    const int32_t node = find_float_table_interval(*track, x);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CURRENT_VERTEX), node);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_INTERPOLANT), x);
    // Place 3 stands in the column the side parity gives it, 0.4 of half the road's width
    // from the centre line: off the ideal line, which lies 2 m inside the ring's centre line.
    const float side = (3 + track->side_parity) % 2 != 0 ? 1.0f : -1.0f;
    const float column = side * 0.4f * 0.5f * track->node_widths[node];
    t_vector3 expected{};
    get_track_offset_point(*track, x, node, column - track->ideal_line_offsets[node], 0, expected);
    const t_vector3 position = get_mobile_position(car);
    EXPECT_NEAR(position.x, expected.x, 0.05f);
    EXPECT_NEAR(position.z, expected.z, 0.05f);
    EXPECT_NEAR(std::fabs(std::hypot(position.x, position.z) - TEST_RING_RADIUS), std::fabs(column), 0.05f);
    EXPECT_GT(std::fabs(column), 1.0f);
    t_vector3 direction{};
    get_track_direction_at_distance(*track, x, node, direction);
    const t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    EXPECT_NEAR(forward.x * direction.x + forward.z * direction.z, 1.0f, 1e-4f);
    // It starts rolling at 30 m/s along its nose, the accelerator at a quarter.
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_SPEED), 30.0f);
    t_vector4 velocity{};
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    EXPECT_NEAR(velocity.x, forward.x * 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(r.driver_accel_input, 0.25f);
    EXPECT_FLOAT_EQ(r.driver_brake_input, 0.0f);
    // In the last ninth of the lap the car heads for the line.
    EXPECT_EQ(get_entity_parent(car, LIST_TYPE_CHECKPOINT), get_test_checkpoint(0));
}

TEST_F(car_test, practice_starts_cars_by_type_spread_along_the_lap_or_in_their_garage)
{
    set_session_type(SESSION_TYPE_PRACTICE);
    struct t_case {
        int32_t car_type;
        int32_t state;
    };
    // x = car type / 17: below 0.1 out-lap, below 0.3 flying lap, from 0.4 the garage, else in-lap.
    const t_case cases[] = {{0, CAR_RACE_STATE_OUT_LAP},    {1, CAR_RACE_STATE_OUT_LAP},
                            {3, CAR_RACE_STATE_FLYING_LAP}, {5, CAR_RACE_STATE_FLYING_LAP},
                            {6, CAR_RACE_STATE_IN_LAP},     {7, CAR_RACE_STATE_GARAGE}};
    for (const t_case& c : cases) {
        t_entity* car = create_test_car();
        set_entity_int(car, INT_TYPE_CAR_TYPE, c.car_type);
        set_starting_race_state(car);
        EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), c.state) << "car type " << c.car_type;
        destroy_entity_family(car);
    }
    // Two cars in the race: k = (360 - 1) / 4 = 89 nodes between slots; slot 2 at node 179.
    t_entity* first = create_test_car();
    t_entity* second = create_test_car();
    set_entity_int(second, INT_TYPE_CAR_TYPE, 3);
    set_entity_int(second, INT_TYPE_ID, 2);
    set_starting_race_state(second);
    place_car_for_practice(second, 0.0f);
    EXPECT_FLOAT_EQ(get_entity_float(second, FLOAT_TYPE_INTERPOLANT), track->node_fractions[179]);
    set_entity_int(first, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_WAITING);
    EXPECT_DEATH(place_car_for_practice(first, 0.0f), "CR_CREAT: 0 illegal car_race_state");
}

TEST_F(car_test, a_car_in_its_garage_faces_the_pit_line_at_its_own_garage)
{
    set_session_type(SESSION_TYPE_QUALIFYING);
    t_entity* car = create_test_car();
    prepare_car_for_session(car, 4, 0, 0.0f);
    const t_car_record& r = car_record(car);
    ASSERT_EQ(r.race_state, CAR_RACE_STATE_GARAGE);
    const float garage =
        track->garage_area_start +
        (4.0f * track->garage_spacing + 0.5f * track->garage_length) / track->pit_line_length;
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT), garage);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_GARAGE_INTERPOLANT), garage);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_PIT_VERTEX), find_wrapped_table_interval(*track, garage, 0));
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_SPEED), 0.0f);
    t_vector3 garage_point{};
    t_vector3 pit_point{};
    get_tertiary_line_point_at_distance(*track, garage, garage_point);
    get_secondary_line_point_at_distance(*track, garage, pit_point);
    const t_vector3 position = get_mobile_position(car);
    EXPECT_NEAR(position.x, garage_point.x, 1e-3f);
    EXPECT_NEAR(position.z, garage_point.z, 1e-3f);
    const t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    const float dx = pit_point.x - garage_point.x;
    const float dz = pit_point.z - garage_point.z;
    EXPECT_NEAR((forward.x * dx + forward.z * dz) / std::hypot(dx, dz), 1.0f, 1e-4f);
    // Its brake is held: the garage start uses no accelerator.
    EXPECT_FLOAT_EQ(r.driver_accel_input, 0.0f);
}

TEST_F(car_test, starting_fuel_with_mandatory_stops_follows_the_grid_slot)
{
    set_mandatory_pit_stops(1);
    set_number_of_laps(10);
    set_skill_level(SKILL_LEVEL_NORMAL);
    t_entity* car = create_test_car();
    t_car_record& r = car_record(car);
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const float per_lap = track->lap_length * 0.001f / engine->average_kpl;
    r.setup->max_fuel_mass = 1000.0f;
    r.id = 13;
    set_starting_fuel(car);
    // 2 + 13 mod 8 = 7 laps, with a fifth to spare.
    EXPECT_NEAR(r.fuel_mass, 7.0f * 1.2f * per_lap, 1e-3f);
    r.setup->max_fuel_mass = 2.0f * per_lap;
    set_starting_fuel(car);
    EXPECT_FLOAT_EQ(r.fuel_mass, 2.0f * per_lap);
    // A human player's car carries the whole race.
    r.setup->max_fuel_mass = 1000.0f;
    r.player_type = 1;
    set_starting_fuel(car);
    EXPECT_NEAR(r.fuel_mass, 10.0f * 1.2f * per_lap, 1e-3f);
}

TEST_F(car_test, starting_fuel_of_short_races_takes_the_slot_modulo_the_laps)
{
    set_mandatory_pit_stops(1);
    set_skill_level(SKILL_LEVEL_NORMAL);
    t_entity* car = create_test_car();
    t_car_record& r = car_record(car);
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const float per_lap = track->lap_length * 0.001f / engine->average_kpl;
    r.setup->max_fuel_mass = 1000.0f;
    r.id = 13;
    // Up to two laps a computer car carries its slot modulo the laps.
    const struct {
        int32_t laps;
        float stint;
    } cases[] = {{2, 1.0f}, {1, 0.0f}};
    for (const auto& c : cases) {
        set_number_of_laps(c.laps);
        ASSERT_EQ(get_race_laps(), c.laps);
        set_starting_fuel(car);
        EXPECT_NEAR(r.fuel_mass, c.stint * 1.2f * per_lap, 1e-4f) << c.laps << " laps";
    }
}

TEST_F(car_test, a_car_put_back_on_the_track_keeps_its_laps_and_clears_that_lap)
{
    t_entity* car = create_test_car();
    prepare_car_for_session(car, 0, 0, 0.2f);
    t_car_record& r = car_record(car);
    for (const int32_t lap : {3, 150}) {
        r.vehicle.vehicle.interpolant = 2.7f;
        r.lap_number = lap;
        const std::size_t row = static_cast<std::size_t>(car_lap_row(lap));
        r.lap_times[row].fill(9.0f);
        r.lap_times[0][0] = 5.0f;
        reset_car_to_track_position(car, CAR_RACE_STATE_RACING, 0.5f);
        EXPECT_EQ(r.race_state, CAR_RACE_STATE_RACING);
        EXPECT_EQ(r.lap_number, lap);
        EXPECT_NEAR(r.vehicle.vehicle.interpolant, 2.5f, 1e-5f);
        EXPECT_FLOAT_EQ(r.vehicle.vehicle.free_interpolant, r.vehicle.vehicle.interpolant);
        EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_INTERPOLANT), 0.5f);
        EXPECT_FLOAT_EQ(r.lap_times[row][8], 0.0f) << "lap " << lap;
        EXPECT_FLOAT_EQ(r.lap_times[0][0], 5.0f);
        EXPECT_EQ(get_entity_parent(car, LIST_TYPE_CHECKPOINT), get_test_checkpoint(5));
    }
    return_car_to_garage(car);
    EXPECT_EQ(r.race_state, CAR_RACE_STATE_GARAGE);
    EXPECT_EQ(r.lap_number, 150);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_SPEED), 0.0f);
}

TEST_F(car_test, the_grid_is_created_top_category_first_and_updated_in_driver_order)
{
    clear_race_weekend();
    clear_race_entry();
    std::vector<int32_t> expected_creation;
    for (int32_t category = 2; category >= 0; --category) {
        int32_t taken = 0;
        for (int32_t driver = DRIVER_COUNT - 1; driver >= 2 && taken < 2; --driver) {
            if (get_driver_team_id(get_driver(driver)) >= 0 &&
                get_driver_category(get_driver(driver)) == category) {
                add_driver_to_grid(get_driver(driver));
                add_race_entry(category, driver);
                expected_creation.push_back(driver);
                ++taken;
            }
        }
    }
    ASSERT_GE(expected_creation.size(), 3U);
    create_grid_cars(get_test_checkpoint(0));
    std::vector<int32_t> created;
    for (t_entity* car = get_entity_first(get_race_entity(), LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        created.push_back(get_entity_int(car, INT_TYPE_DRIVER_INDEX));
        EXPECT_EQ(get_entity_parent(car, LIST_TYPE_CHECKPOINT), get_test_checkpoint(0));
    }
    EXPECT_EQ(created, expected_creation);
    std::vector<int32_t> updated;
    for (t_entity* car = get_entity_first(get_update_phase_list(UPDATE_PHASE_CARS), LIST_TYPE_UPDATE);
         car != nullptr; car = get_entity_successor(car, LIST_TYPE_UPDATE)) {
        updated.push_back(get_entity_int(car, INT_TYPE_DRIVER_INDEX));
    }
    std::vector<int32_t> sorted = expected_creation;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(updated, sorted);
    clear_race_entry();
    clear_race_weekend();
}
