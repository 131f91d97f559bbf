// The running car's frame: lap and split timing into the lap table, the race-state dispatch,
// the drive steps and the per-frame chores.
#include <cmath>

#include "car_running_fixture.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/mobile/vehicle/car/cr_updt.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_timeaccl.h"

namespace {

const t_lap_time_table& lap_table_of(t_entity* car)
{
    return *static_cast<const t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
}

const t_checkpoint_times& best_lap_of(t_entity* car)
{
    return *static_cast<const t_checkpoint_times*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
}

// The car's place moves by one frame's step; the progress step then times it.
void drive_progress(t_entity* car, float to)
{
    set_entity_float(car, FLOAT_TYPE_PREV_INTERPOLANT, get_car_track_distance(car));
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, to);
    update_car_progress(car);
}

int32_t checkpoint_index_of(t_entity* car)
{
    return get_entity_int(get_entity_parent(car, LIST_TYPE_CHECKPOINT), INT_TYPE_CHECKPOINT_INDEX);
}

}  // namespace

TEST_F(car_running_test, laps_and_splits_go_into_the_lap_table)
{
    set_entity_float(race, FLOAT_TYPE_RACE_TIME, 12.5f);
    t_entity* car = add_car(0.98f);
    ASSERT_EQ(checkpoint_index_of(car), 0);
    ASSERT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), -1);
    // Crossing the line before the first lap starts it; it is not timed yet.
    drive_progress(car, 1.005f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), 0);
    EXPECT_EQ(checkpoint_index_of(car), 1);
    EXPECT_EQ(lap_table_of(car)[0][8], 0.0f);
    ASSERT_EQ(messages_of(ENTITY_MESSAGE_CHECKPOINT_PASSED).size(), 1u);
    EXPECT_EQ(messages_of(ENTITY_MESSAGE_CHECKPOINT_PASSED)[0].first_entity, car);
    EXPECT_EQ(messages_of(ENTITY_MESSAGE_CHECKPOINT_PASSED)[0].further[0].entity, checkpoint(0));

    // Two laps at 0.01 of a lap per 0.05 s frame: 100 frames a lap, 11 or 12 frames a sector.
    float distance = 1.005f;
    for (int32_t frame = 0; frame < 205; ++frame) {
        distance += 0.01f;
        drive_progress(car, distance);
    }
    EXPECT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), 2);
    float lap0 = 0.0f;
    for (float split : lap_table_of(car)[0]) {
        EXPECT_GT(split, 0.5f);
        EXPECT_LT(split, 0.65f);
        lap0 += split;
    }
    EXPECT_NEAR(lap0, 5.0f, 0.06f);
    // The best lap is the faster of the two complete laps.
    const auto sum = [](const t_checkpoint_times& row) {
        float total = 0.0f;
        for (float split : row) {
            total += split;
        }
        return total;
    };
    const t_checkpoint_times& best =
        sum(lap_table_of(car)[1]) < sum(lap_table_of(car)[0]) ? lap_table_of(car)[1] : lap_table_of(car)[0];
    EXPECT_EQ(best_lap_of(car), best);
    EXPECT_EQ(messages_of(ENTITY_MESSAGE_CHECKPOINT_PASSED).size(), 1u + 18u);
    const auto& clock =
        *static_cast<const t_checkpoint_times*>(get_entity_ptr(car, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY));
    EXPECT_EQ(clock[8], 12.5f);
}

TEST_F(car_running_test, a_checkpoint_is_passed_only_between_the_two_places)
{
    t_entity* to_line = add_car(0.98f);
    EXPECT_EQ(has_passed_checkpoint(to_line, 0.02f, 0.98f, 0.0f), 1);
    EXPECT_EQ(has_passed_checkpoint(to_line, 0.97f, 0.98f, 0.0f), 0);
    t_entity* to_third = add_car(0.25f);
    ASSERT_EQ(checkpoint_index_of(to_third), 3);
    EXPECT_EQ(has_passed_checkpoint(to_third, 0.02f, 0.98f, 3.0f / 9.0f), 0);
    EXPECT_EQ(has_passed_checkpoint(to_third, 0.34f, 0.33f, 3.0f / 9.0f), 1);
    EXPECT_EQ(has_passed_checkpoint(to_third, 0.50f, 0.30f, 3.0f / 9.0f), 0);  // too far in one step
}

TEST_F(car_running_test, practice_times_the_lap_before_the_first_in_row_zero)
{
    set_session_type(SESSION_TYPE_PRACTICE);
    t_entity* car = add_car(0.05f);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_FLYING_LAP);
    ASSERT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), -1);
    ASSERT_EQ(is_car_timed(car), 1);
    drive_progress(car, 0.06f);
    EXPECT_FLOAT_EQ(lap_table_of(car)[0][0], 0.05f);
    // The record's bytes before the table are untouched.
    t_car_record& record = *get_entity_record<t_car_record>(car);
    EXPECT_EQ(record.time_at_checkpoint[8], 0.0f);

    // Out-laps and the pits are not timed in free practice.
    for (int32_t state : {CAR_RACE_STATE_OUT_LAP, CAR_RACE_STATE_PIT_ENTRY, CAR_RACE_STATE_GARAGE}) {
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, state);
        EXPECT_EQ(is_car_timed(car), 0) << state;
    }
    set_session_type(SESSION_TYPE_QUALIFYING);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_OUT_LAP);
    EXPECT_EQ(is_car_timed(car), 0);
    set_entity_int(car, INT_TYPE_LAP_NUMBER, 0);
    EXPECT_EQ(is_car_timed(car), 1);
}

TEST_F(car_running_test, the_time_before_the_first_crossing_is_not_part_of_lap_0)
{
    set_session_type(SESSION_TYPE_PRACTICE);
    t_entity* car = add_car(0.905f);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_FLYING_LAP);
    ASSERT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), -1);
    // 10 timed frames to the line, then a lap of 100 frames of 0.05 s.
    float distance = 0.905f;
    for (int32_t frame = 0; frame < 110; ++frame) {
        distance += 0.01f;
        drive_progress(car, distance);
    }
    ASSERT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), 1);
    float lap0 = 0.0f;
    for (float split : lap_table_of(car)[0]) {
        lap0 += split;
    }
    EXPECT_NEAR(lap0, 5.0f, 0.06f);
    EXPECT_EQ(best_lap_of(car), lap_table_of(car)[0]);
}

TEST_F(car_running_test, lap_numbers_past_the_table_keep_row_99_and_scroll)
{
    t_entity* car = add_car(0.98f);
    set_entity_int(car, INT_TYPE_LAP_NUMBER, 150);
    auto& table = *static_cast<t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
    table[98][0] = 7.0f;
    table[99][0] = 9.0f;
    drive_progress(car, 0.99f);
    EXPECT_FLOAT_EQ(table[99][8], 0.05f);
    drive_progress(car, 1.001f);  // the line
    EXPECT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), 151);
    EXPECT_FLOAT_EQ(table[98][0], 9.0f);
    EXPECT_FLOAT_EQ(table[98][8], 0.10f);
    EXPECT_FLOAT_EQ(table[97][0], 7.0f);
    for (float split : table[99]) {
        EXPECT_EQ(split, 0.0f);
    }
}

TEST_F(car_running_test, a_players_out_lap_becomes_racing_at_the_line)
{
    t_entity* car = add_car(0.98f);
    add_player(0, car);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_OUT_LAP);
    set_session_type(SESSION_TYPE_PRACTICE);
    drive_progress(car, 1.01f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_RACING);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), 0);
}

TEST_F(car_running_test, a_car_waiting_for_the_start_is_not_timed)
{
    t_entity* car = add_car(0.98f);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_WAITING);
    drive_progress(car, 1.01f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), -1);
    EXPECT_TRUE(messages_of(ENTITY_MESSAGE_CHECKPOINT_PASSED).empty());
}

TEST_F(car_running_test, the_car_update_runs_its_timers_and_leaves_dead_cars_alone)
{
    t_entity* car = add_car(0.3f);
    set_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE, 0.12f);
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS, 1.0f);
    // 8 frames of 0.25 s: message 96 at exactly 2.0 s, the timer back at 0.
    set_frame_dt(0.25f);
    for (int32_t frame = 0; frame < 8; ++frame) {
        update_car(car);
    }
    EXPECT_EQ(messages_of(ENTITY_MESSAGE_DRIVER_ABILITY_STEP).size(), 1u);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_UPDATE_TIMER), 0.0f);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE), 0.0f);

    get_entity_record<t_car_record>(car)->vehicle.mobile.flags = 0;
    set_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE, 0.5f);
    update_car(car);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_UPDATE_TIMER), 0.0f);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE), 0.5f);
}

TEST_F(car_running_test, fuel_burns_with_distance_and_stops_at_empty)
{
    t_entity* car = add_car(0.3f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 40.0f);
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS, 1.0f);
    burn_car_fuel(car);  // 40 m/s for 0.05 s at 2 km per unit: 0.001
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_FUEL_MASS), 0.999f);
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS, 0.0005f);
    burn_car_fuel(car);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_FUEL_MASS), 0.0f);
    engine_data.average_kpl = 0.0f;  // no economy figure: nothing to divide by
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS, 1.0f);
    burn_car_fuel(car);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_FUEL_MASS), 1.0f);
}

TEST_F(car_running_test, the_drive_step_moves_a_computer_car_along_the_lap)
{
    t_car_frame_steps steps{};
    // A racing step that follows the ring's tangent at the car's place and asks for 10 m/s^2.
    steps.racing_step = [](t_entity* car, t_car_drive_target& target, float, float) {
        const float angle = 2.0f * 3.14159265f * get_car_lap_fraction(car);
        target.steering = {-std::sin(angle), 0.0f, std::cos(angle), 0.0f};
        target.demand = {target.steering.x * 10.0f, 0.0f, target.steering.z * 10.0f, 0.0f};
    };
    steps.query_go_to_pits = [](t_entity* car, int32_t) {
        set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE) + 1);
        return 0;
    };
    set_car_frame_steps(steps);
    t_entity* car = add_car(0.49f);
    // A tonne of car; its particles come from its body on its first step. This race has no tyre
    // tables, so the tyres take no force and the car rolls on at its speed.
    set_entity_float(car, FLOAT_TYPE_MASS, 1000.0f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 30.0f);
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {forward.x * 30.0f, 0.0f, forward.z * 30.0f, 0.0f});
    const float start = get_car_track_distance(car);
    for (int32_t frame = 0; frame < 10; ++frame) {
        run_update_phase(2);
    }
    // 0.5 s at 30 m/s: 15 m, a little less along the ring than along the chord it rolls.
    const float metres = (get_car_track_distance(car) - start) * track.lap_length;
    EXPECT_GT(metres, 14.0f);
    EXPECT_LT(metres, 15.5f);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_SPEED), 30.0f, 0.01f);
    EXPECT_NEAR(std::fabs(get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET)), 0.0f, 1.5f);
    // It passed the pit-decision point at 0.5 once.
    EXPECT_EQ(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE), 1);
}

namespace {
// What the racing step was last given.
float racing_speed_cap = 0.0f;
float racing_extra_offset = 0.0f;
}  // namespace

TEST_F(car_running_test, the_racing_step_keeps_to_what_the_obstacle_and_battle_steps_left)
{
    t_car_frame_steps steps{};
    steps.racing_step = [](t_entity*, t_car_drive_target&, float speed_cap, float extra_offset) {
        racing_speed_cap = speed_cap;
        racing_extra_offset = extra_offset;
    };
    steps.avoid_obstacles_step = [](t_entity*, t_car_layer_target& target) {
        target.speed_cap = 12.0f;
        target.extra_offset = 1.5f;
        return int32_t{1};
    };
    steps.position_battle_step = [](t_entity*, t_car_layer_target& target) {
        target.speed_cap = 8.0f;
        target.extra_offset = -1.0f;
    };
    set_car_frame_steps(steps);
    t_entity* car = add_car(0.3f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 20.0f);
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {forward.x * 20.0f, 0.0f, forward.z * 20.0f, 0.0f});

    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
    t_car_layer_target target = start_car_layer_target(car);
    ai_car_layer(car, target);
    EXPECT_FLOAT_EQ(racing_speed_cap, 12.0f);
    EXPECT_FLOAT_EQ(racing_extra_offset, 1.5f);

    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_POSITION_BATTLE);
    target = start_car_layer_target(car);
    ai_car_layer(car, target);
    EXPECT_FLOAT_EQ(racing_speed_cap, 8.0f);
    EXPECT_FLOAT_EQ(racing_extra_offset, -1.0f);
}

TEST_F(car_running_test, line_offsets_are_signed_along_the_side)
{
    t_entity* car = add_car(0.25f);
    place_on_ring(car, 0.25f, 2.0f);
    EXPECT_NEAR(update_car_line_offsets(track, car), 2.0f, 0.01f);
    place_on_ring(car, 0.25f, -3.0f);
    EXPECT_NEAR(update_car_line_offsets(track, car), -3.0f, 0.01f);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET), 0.0f);
}

TEST_F(car_running_test, the_pit_decision_point_is_crossed_once_a_lap)
{
    const struct {
        float before, now, point;
        int32_t crossed;
    } cases[] = {
        {0.49f, 0.51f, 0.5f, 1}, {0.5f, 0.51f, 0.5f, 0},    {0.45f, 0.5f, 0.5f, 1},
        {0.99f, 0.01f, 0.0f, 1}, {0.99f, 0.01f, 0.995f, 1}, {0.2f, 0.3f, 0.5f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(has_crossed_lap_point(c.before, c.now, c.point), c.crossed) << c.before << " " << c.now;
    }
}

TEST_F(car_running_test, head_steps_are_cut_to_120_a_second)
{
    EXPECT_EQ(count_head_movement_steps(0.03f), 4);
    EXPECT_EQ(count_head_movement_steps(1.0f / 120.0f), 1);
    EXPECT_EQ(count_head_movement_steps(0.0f), 1);
    // A steady push leaves the head inside its box.
    t_entity* car = add_car(0.3f);
    for (int32_t i = 0; i < 200; ++i) {
        update_head_movement(car, {50.0f, 0.0f, 50.0f}, 0.01f, 1);
    }
    const t_vector3 head = get_entity_record<t_car_record>(car)->head_point;
    EXPECT_LE(std::sqrt(head.x * head.x + head.z * head.z), 0.05f + 1.0e-6f);
    EXPECT_GE(head.y, -0.1f);
    float yaw = 0.0f;
    float pitch = 0.0f;
    get_car_head_angles(car, yaw, pitch);
    EXPECT_LT(std::fabs(yaw), 2.0f);
    EXPECT_LT(std::fabs(pitch), 2.0f);
}

TEST_F(car_running_test, an_illegal_race_state_stops_the_dispatch)
{
    t_entity* car = add_car(0.3f);
    get_entity_record<t_car_record>(car)->race_state = 13;
    EXPECT_DEATH(scalectrix(car), "CR_FUNCS: scalectrix \\(\\) Illegal car_race_state");
}

TEST_F(car_running_test, pedal_limits_float_by_the_drivers_caution_and_commitment)
{
    t_car_frame_steps steps{};
    steps.caution_factor = [](t_entity*) { return 0.5f; };
    steps.commit_factor = [](t_entity*) { return 0.25f; };
    set_car_frame_steps(steps);
    t_entity* car = add_car(0.3f);
    set_entity_float(car, FLOAT_TYPE_DRIVER_ACCEL_INPUT, 0.7f);
    update_floating_limits(car);  // accelerator: +0.05 / 0.25; brake: -5 x 0.05 / 0.5, held at 0.01
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_FLOATING_ACCEL_LIMIT), 0.2f);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_FLOATING_BRAKE_LIMIT), 0.01f);
    for (int32_t frame = 0; frame < 10; ++frame) {
        update_floating_limits(car);
    }
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_FLOATING_ACCEL_LIMIT), 1.0f);
    set_entity_float(car, FLOAT_TYPE_DRIVER_ACCEL_INPUT, 0.0f);
    update_floating_limits(car);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_FLOATING_ACCEL_LIMIT), 0.01f);  // -5 x 0.05 / 0.25
}

TEST_F(car_running_test, the_weave_grows_as_judgement_falls_and_needs_no_current_track)
{
    t_track_record* selected = get_current_track();
    set_selected_track(nullptr);
    ASSERT_EQ(get_current_track_index(), -1);
    t_entity* careful = add_car(0.37f, 20);
    t_entity* wild = add_car(0.37f, 21);
    set_entity_int(careful, INT_TYPE_ID, 3);
    set_entity_int(wild, INT_TYPE_ID, 3);
    set_entity_float(get_entity_first(careful, LIST_TYPE_DRIVER), FLOAT_TYPE_DRIVER_RACE_ABILITY_JUDGEMENT,
                     1.0f);
    set_entity_float(get_entity_first(wild, LIST_TYPE_DRIVER), FLOAT_TYPE_DRIVER_RACE_ABILITY_JUDGEMENT,
                     0.0f);
    update_line_perturbation(careful);
    update_line_perturbation(wild);
    const float a = get_entity_float(careful, FLOAT_TYPE_LINE_PERTURBATION);
    const float b = get_entity_float(wild, FLOAT_TYPE_LINE_PERTURBATION);
    EXPECT_LE(std::fabs(a), 0.1f);
    EXPECT_NEAR(b, 10.0f * a, 1.0e-5f);  // the same phase, ten times the amplitude
    EXPECT_NE(b, 0.0f);
    set_selected_track(selected);
}
