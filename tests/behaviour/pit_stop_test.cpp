#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "behaviour/bh_pits.h"
#include "behaviour/bh_service.h"
#include "car_fixture.h"
#include "databases/db_engine.h"
#include "databases/g_csetup.h"
#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_ai_console.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"

namespace {

constexpr float REFUEL_RATE = 8.0f;  // litres per second, the console's default
constexpr float TYRE_TIME = 7.0f;    // seconds, the console's default

class pit_stop_test : public car_test {
protected:
    void SetUp() override
    {
        car_test::SetUp();
        register_ai_skill_console_variables();
    }

    // A computer car racing in its lap at the fraction, the grid slot its race position.
    t_entity* add_car(int32_t position, float fraction)
    {
        t_entity* car = create_car_with_driver(1, 0, find_test_driver(), get_test_checkpoint(0));
        prepare_car_for_session(car, position, position, fraction);
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
        return car;
    }

    void TearDown() override
    {
        for (t_entity* player : players) {
            destroy_entity(player);
        }
        car_test::TearDown();
    }

    // The car becomes the human player's, who drives it.
    void hand_to_player(t_entity* car)
    {
        t_entity* player =
            create_entity(ENTITY_TYPE_PLAYER, {entity_attr_parent(LIST_TYPE_PLAYER, get_race_entity()),
                                               entity_attr_int(INT_TYPE_PLAYER_ID, 0)});
        players.push_back(player);
        entity_list_insert(car, LIST_TYPE_PLAYER_CAR, player, nullptr);
        set_entity_int(car, INT_TYPE_PLAYER_CAR, 1);
        set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
    }

    // Litres of one lap of the ring.
    float lap_fuel(t_entity* car) const
    {
        const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
        return track->lap_length * 0.001f / engine->average_kpl;
    }

    // Frames of service until the car drives out of its garage (the limit when it does not).
    int32_t serve(t_entity* car, int32_t limit = 1000)
    {
        for (int32_t frame = 1; frame <= limit; ++frame) {
            update_pit_stop_service(car);
            if (get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_GARAGE_EXIT) {
                return frame;
            }
        }
        return limit;
    }

    std::vector<t_entity*> players;  // the world's family does not hold them
};

void set_service(t_entity* car, float refuel, float tyres, float repair)
{
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_SERVICE);
    set_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME, refuel);
    set_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME, tyres);
    set_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME, repair);
}

}  // namespace

TEST_F(pit_stop_test, tyres_are_changed_after_refuelling_and_fuel_goes_in_only_while_refuelling)
{
    t_entity* car = add_car(0, 0.5f);
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS, 10.0f);
    set_service(car, 2.0f, TYRE_TIME, 0.0f);
    const float dt = get_frame_dt();
    // 2 s of fuel, then 7 s of tyres: 9 s at the garage.
    EXPECT_FLOAT_EQ(update_pit_stop_service(car), 2.0f - dt);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME), TYRE_TIME);
    const int32_t frames = 1 + serve(car);
    EXPECT_NEAR(static_cast<float>(frames) * dt, 9.0f, 1.5f * dt);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_FUEL_MASS), 10.0f + 2.0f * REFUEL_RATE, 1e-3f);
}

TEST_F(pit_stop_test, a_car_leaves_its_garage_once_done_and_the_pit_lane_behind_it_is_clear)
{
    t_entity* car = add_car(0, 0.5f);
    t_entity* behind = add_car(1, 0.4f);
    set_service(car, 0.0f, 0.0f, 0.0f);
    set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, 0.5f);
    // A car coming down the pit lane, just behind along the pit line and a few metres away.
    set_entity_int(behind, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_LANE_TO_GARAGE);
    set_entity_float(behind, FLOAT_TYPE_PIT_INTERPOLANT, 0.4f);
    t_vector3 near = get_mobile_position(car);
    near.x += 20.0f;
    set_mobile_position(behind, near);
    EXPECT_EQ(find_nearest_car_in_pit_lane(car, PIT_LANE_SEARCH_BEHIND), behind);
    EXPECT_EQ(find_nearest_car_in_pit_lane(car, PIT_LANE_SEARCH_AHEAD), nullptr);
    EXPECT_EQ(find_nearest_car_in_pit_lane(behind, PIT_LANE_SEARCH_AHEAD), nullptr)
        << "a car at its garage is not in the pit lane";
    EXPECT_EQ(update_pit_stop_service(car), 0.0f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_PIT_SERVICE);
    // Past it, the way is clear: the car goes in the first frame.
    set_entity_float(behind, FLOAT_TYPE_PIT_INTERPOLANT, 0.6f);
    EXPECT_EQ(serve(car, 1), 1);
}

TEST_F(pit_stop_test, a_car_stays_at_its_garage_while_parked_or_when_its_race_is_over)
{
    t_entity* car = add_car(0, 0.5f);
    struct t_case {
        int32_t state;
        int32_t last_lap_flag;
        int32_t session;
        bool held;
    };
    const t_case cases[] = {
        {CAR_RACE_STATE_GARAGE, LAST_LAP_FLAG_RUNNING, SESSION_TYPE_RACE, true},
        {CAR_RACE_STATE_PIT_SERVICE, LAST_LAP_FLAG_FINISHED, SESSION_TYPE_RACE, true},
        {CAR_RACE_STATE_PIT_SERVICE, LAST_LAP_FLAG_FINISHED, SESSION_TYPE_PRACTICE, false},
        {CAR_RACE_STATE_PIT_SERVICE, LAST_LAP_FLAG_RUNNING, SESSION_TYPE_RACE, false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.state * 10 + c.last_lap_flag);
        set_session_type(c.session);
        set_service(car, 1.0f, 3.0f, 0.0f);
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, c.state);
        set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, c.last_lap_flag);
        // Held, the remaining time is only reported.
        const float left = update_pit_stop_service(car);
        EXPECT_FLOAT_EQ(left, c.held ? 4.0f : 1.0f - get_frame_dt());
        EXPECT_EQ(serve(car) < 1000, !c.held);
    }
}

TEST_F(pit_stop_test, a_selection_sets_the_service_times_and_marks_its_parts)
{
    t_entity* car = add_car(0, 0.5f);
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS, 100.0f);  // plenty: no refuelling
    // The tyre entry counts only when it is exactly 1; the other parts when non-zero.
    const t_service_selection tyres = {0, 0, 0, 0, 1};
    const t_service_selection odd_tyres = {0, 2, 0, 0, 2};
    set_pit_service_times(car, tyres);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME), TYRE_TIME);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CRITICAL_WEAR_TYRES), CRITICAL_WEAR_IN_SERVICE);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CRITICAL_WEAR_CLUTCH), 0);
    EXPECT_FLOAT_EQ(get_pit_stop_time(car, tyres), TYRE_TIME);
    set_entity_int(car, INT_TYPE_CRITICAL_WEAR_TYRES, 0);
    set_pit_service_times(car, odd_tyres);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME), 0.0f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CRITICAL_WEAR_TYRES), 0);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CRITICAL_WEAR_CLUTCH), CRITICAL_WEAR_IN_SERVICE);
    // A computer car has no repairs; no stop takes time outside a race.
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME), 0.0f);
    set_session_type(SESSION_TYPE_QUALIFYING);
    EXPECT_FLOAT_EQ(get_pit_stop_time(car, tyres), 0.0f);
    set_pit_service_state(car);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_PIT_SERVICE);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME), 0.0f);
}

TEST_F(pit_stop_test, a_computer_car_refuels_for_the_laps_left_once_less_than_a_lap_is_in_its_tank)
{
    t_entity* car = add_car(0, 0.25f);
    const float lap = lap_fuel(car);
    const float laps_needed = static_cast<float>(get_car_laps_remaining(car) + 2);
    const float tank = static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER))->max_fuel_mass;
    struct t_case {
        float laps_in_tank;
        float refuel;  // seconds
    };
    const t_case cases[] = {
        {1.5f, 0.0f},
        {1.0f, std::min(lap * (laps_needed - 1.25f), tank) / REFUEL_RATE},
        {0.5f, std::min(lap * (laps_needed - 0.75f), tank) / REFUEL_RATE},
        {0.0f, std::min(lap * (laps_needed - 0.25f), tank) / REFUEL_RATE},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.laps_in_tank);
        set_entity_float(car, FLOAT_TYPE_FUEL_MASS, c.laps_in_tank * lap);
        EXPECT_NEAR(get_refuel_time(car), c.refuel, 1e-3f);
        set_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME, 3.0f);
        // Short of fuel is a stop, even one of less than a second.
        const int32_t whole = static_cast<int32_t>(c.refuel);
        EXPECT_EQ(plan_fuel_stop(car), c.refuel > 0.0f ? std::max(whole, 1) : 0);
        EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME), c.refuel, 1e-3f);
        EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME), 0.0f);
    }
    // Refuelled, the car carries what it needs.
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS, 0.0f);
    set_service(car, get_refuel_time(car), 0.0f, 0.0f);
    serve(car);
    EXPECT_GE(get_entity_float(car, FLOAT_TYPE_FUEL_MASS) / lap + 0.25f,
              std::min(laps_needed, tank / lap) - 0.01f);
}

TEST_F(pit_stop_test, a_practice_car_runs_an_out_lap_a_flying_lap_and_an_in_lap_then_changes_tyres)
{
    set_session_type(SESSION_TYPE_PRACTICE);
    t_entity* car = add_car(0, 0.5f);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_OUT_LAP);
    const int32_t expected[] = {CAR_RACE_STATE_FLYING_LAP, CAR_RACE_STATE_IN_LAP, CAR_RACE_STATE_PIT_ENTRY};
    for (int32_t state : expected) {
        EXPECT_EQ(query_go_to_pits(car, 0), state == CAR_RACE_STATE_PIT_ENTRY ? 1 : 0);
        EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), state);
    }
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME), PLANNED_TYRE_STOP_TIME);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT), track->pit_lane_start);
    // Called in, a car refuels for 5 s whatever it was doing.
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
    EXPECT_EQ(query_go_to_pits(car, 1), 1);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME), 5.0f);
    set_session_type(SESSION_TYPE_QUALIFYING);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_OUT_LAP);
    EXPECT_EQ(query_go_to_pits(car, 0), 0);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_OUT_LAP);
}

TEST_F(pit_stop_test, in_a_race_only_the_hardest_drivers_pit_for_fuel_and_every_finished_car_goes_in)
{
    struct t_case {
        int32_t skill;
        float laps_in_tank;
        int32_t last_lap_flag;
        int32_t pits;
    };
    const t_case cases[] = {
        {SKILL_LEVEL_EXTREME, 0.5f, LAST_LAP_FLAG_RUNNING, 1},
        {SKILL_LEVEL_EXTREME, 3.0f, LAST_LAP_FLAG_RUNNING, 0},
        {SKILL_LEVEL_HARD, 0.5f, LAST_LAP_FLAG_RUNNING, 0},
        {SKILL_LEVEL_EASY, 0.5f, LAST_LAP_FLAG_RUNNING, 0},
        {SKILL_LEVEL_EASY, 3.0f, LAST_LAP_FLAG_FINISHED, 1},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.skill * 10 + c.last_lap_flag);
        set_skill_level(c.skill);
        t_entity* car = add_car(0, 0.5f);
        set_entity_float(car, FLOAT_TYPE_FUEL_MASS, c.laps_in_tank * lap_fuel(car));
        set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, c.last_lap_flag);
        EXPECT_EQ(query_go_to_pits(car, 0), c.pits);
        EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE),
                  c.pits != 0 ? CAR_RACE_STATE_PIT_ENTRY : CAR_RACE_STATE_RACING);
        if (c.last_lap_flag == LAST_LAP_FLAG_FINISHED) {
            EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME), PLANNED_TYRE_STOP_TIME);
        } else if (c.pits != 0) {
            EXPECT_GT(get_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME), 1.0f);
        }
        destroy_entity_family(car);
    }
}

TEST_F(pit_stop_test, a_human_car_at_the_pit_entry_is_taken_in_and_in_practice_drives_through)
{
    set_session_type(SESSION_TYPE_PRACTICE);
    t_entity* car = add_car(0, 0.5f);
    hand_to_player(car);
    set_entity_int(car, INT_TYPE_LAP_NUMBER, 2);
    auto& table = *static_cast<t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
    table[2].fill(3.0f);
    t_vector3 entry{};
    get_secondary_line_point_at_distance(*track, track->pit_entry_point, entry);
    set_mobile_position(car, {entry.x + 3.0f, entry.y, entry.z + track->pit_entry_radius});
    EXPECT_EQ(ai_track_position_step(*track, car), 0);
    // Within the radius, whichever way it points.
    set_mobile_position(car, {entry.x + 3.0f, entry.y, entry.z + 0.8f * track->pit_entry_radius});
    EXPECT_EQ(ai_track_position_step(*track, car), 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_PIT_ENTRY);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT), track->pit_entry_point);
    EXPECT_EQ(table[2][0], 0.0f) << "the lap that ends in the pits is not timed";
    // It does not stop at its garage; half way along the pit line it turns out.
    t_car_drive_target target{};
    set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, 0.45f);
    drive_pit_lane(*track, car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_PIT_ENTRY);
    set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, 0.5f);
    drive_pit_lane(*track, car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_GARAGE_EXIT);
}

TEST_F(pit_stop_test, a_computer_car_turns_into_its_own_garage_and_is_served_there)
{
    t_entity* car = add_car(2, 0.5f);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
    const float start = get_car_garage_start(*track, car);
    const float end = start + track->garage_length / track->pit_line_length;
    struct t_case {
        float pit_fraction;
        int32_t state;
    };
    const t_case cases[] = {
        {track->garage_area_start - 0.01f, CAR_RACE_STATE_PIT_ENTRY},
        {track->garage_area_start, CAR_RACE_STATE_PIT_LANE_TO_GARAGE},
        {0.5f * (start + end), CAR_RACE_STATE_PIT_LANE_TO_GARAGE},
        {end, CAR_RACE_STATE_PIT_SERVICE},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.pit_fraction);
        set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, c.pit_fraction);
        t_car_drive_target target{};
        drive_pit_lane(*track, car, target);
        EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), c.state);
    }
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_GARAGE_INTERPOLANT), track->garage_length);
    // Out again: beyond the garage area it is on its way to the pit exit.
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_GARAGE_EXIT);
    t_car_drive_target target{};
    set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, track->garage_area_end + 0.01f);
    drive_out_of_garage(*track, car, target);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_PIT_EXIT);
    set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, track->pit_lane_end + 0.01f);
    EXPECT_EQ(exit_pit_lane(*track, car, target), 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_RACING);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT), 0.0f);
}

TEST(pit_line, a_bend_of_the_pit_line_has_its_radius_and_a_straight_none)
{
    // A pit line on a quarter circle of 50 m turning right, then straight on.
    constexpr int32_t count = 64;
    constexpr float radius = 50.0f;
    std::vector<t_vector4> points;
    std::vector<float> fractions;
    for (int32_t i = 0; i < count / 2; ++i) {
        const float a = 0.5f * 3.14159265f * static_cast<float>(i) / static_cast<float>(count / 2 - 1);
        points.push_back({radius - radius * std::cos(a), 0.0f, radius * std::sin(a), 0.0f});
    }
    for (int32_t i = 1; i <= count / 2; ++i) {
        points.push_back({radius + 5.0f * static_cast<float>(i), 0.0f, radius, 0.0f});
    }
    float length = 0.0f;
    fractions.push_back(0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].z - points[i - 1].z);
        fractions.push_back(length);
    }
    for (float& f : fractions) {
        f /= length;
    }
    t_track_data track{};
    track.pit_line_points = points.data();
    track.pit_line_fractions = fractions.data();
    track.pit_line_count = static_cast<int32_t>(points.size());
    track.pit_line_length = length;
    const float in_bend = get_pit_line_curve_radius(track, fractions[8]);
    EXPECT_NEAR(std::fabs(in_bend), radius, 0.05f * radius);
    EXPECT_GT(std::fabs(get_pit_line_curve_radius(track, fractions[count - 8])), 1.0e6f);
}

TEST_F(pit_stop_test, a_computer_car_gives_its_stop_up_only_when_it_reaches_the_pit_entry_off_the_line)
{
    // The pit line starts at the road's edge and leads 20 m to the entry of the lane proper: a
    // car still closing on the line on that stretch keeps going in.
    track->pit_lane_start = 0.0f;
    track->pit_entry_point = 0.5f;
    t_entity* car = add_car(0, 0.5f);
    struct t_case {
        float pit_fraction;
        float off_line;  // metres beside the pit line
        int32_t state;
    };
    const t_case cases[] = {
        {0.1f, 8.0f, CAR_RACE_STATE_PIT_ENTRY},
        {0.45f, 8.0f, CAR_RACE_STATE_RACING},
        {0.45f, 1.0f, CAR_RACE_STATE_PIT_ENTRY},
        {0.55f, 8.0f, CAR_RACE_STATE_PIT_ENTRY},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.pit_fraction * 100.0f + c.off_line);
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
        set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, c.pit_fraction);
        t_vector3 point{};
        get_secondary_line_point_at_distance(*track, c.pit_fraction, point);
        set_mobile_position(car, {point.x, point.y, point.z + c.off_line});
        t_car_drive_target target{};
        follow_pit_line(*track, car, target);
        EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), c.state);
    }
}
