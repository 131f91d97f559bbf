// The race entity: a session's start with a small grid, the start lights, the line crossings
// that start and end a race, the garage arrivals of practice and the queries over the car list.
#include <algorithm>
#include <string>
#include <vector>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/checkpt/cp_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_creat.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_timeaccl.h"
#include "screens/i_hud.h"
#include "session_fixture.h"

namespace {

using race_entity_test = session_test;

t_entity* race()
{
    return get_race_entity();
}

int32_t race_state()
{
    return get_entity_int(race(), INT_TYPE_RACE_STATE);
}

void give_qualifying_place(int32_t driver_index, int32_t overall, int32_t class_position)
{
    const int32_t category = driver_index % 3;
    for (t_result_row& row : race_weekend.qualifying_rows[category]) {
        if (row.driver_index == EMPTY_RESULT_DRIVER) {
            row.driver_index = static_cast<uint8_t>(driver_index);
            row.overall_position = static_cast<int8_t>(overall);
            row.class_position = static_cast<int8_t>(class_position);
            return;
        }
    }
}

// Cars in race order, each its race position.
std::vector<t_entity*> make_grid(std::initializer_list<int32_t> drivers)
{
    std::vector<t_entity*> cars;
    int32_t position = 0;
    for (int32_t driver : drivers) {
        t_entity* car = create_session_car(driver, 0.95f);
        set_entity_int(car, INT_TYPE_RACE_POSITION, position++);
        cars.push_back(car);
    }
    return cars;
}

void put_leader_before_line(t_entity* leader, float metres, float grid_length)
{
    set_entity_float(leader, FLOAT_TYPE_INTERPOLANT, 1.0f - metres / grid_length);
}

// The calls the race made to the modules around it, by name and car.
struct t_service_call {
    std::string name;
    t_entity* car;
    bool operator==(const t_service_call&) const = default;
};
std::vector<t_service_call> service_calls;
float finish_panel_best_lap = 0.0f;
int32_t finish_panel_position = -1;

t_race_services recording_services()
{
    t_race_services services{};
    services.player_has_car_model = [](t_entity*) { return int32_t{1}; };
    services.update_car_mass = [](t_entity* car) { service_calls.push_back({"mass", car}); };
    services.refresh_player_car = [](t_entity* car) { service_calls.push_back({"refresh", car}); };
    services.deactivate_car_physics = [](t_entity* car) { service_calls.push_back({"deactivate", car}); };
    services.reset_car_physics = [](t_entity* car) { service_calls.push_back({"reset", car}); };
    services.check_computer_line_crossing = [](t_entity* car) {
        service_calls.push_back({"computer line", car});
    };
    services.check_player_line_crossing = [](t_entity* car) {
        service_calls.push_back({"player line", car});
    };
    services.show_finish_panel = [](int32_t player, int32_t position, float best_lap) {
        service_calls.push_back({"finish panel " + std::to_string(player), nullptr});
        finish_panel_position = position;
        finish_panel_best_lap = best_lap;
    };
    return services;
}

}  // namespace

TEST_F(race_entity_test, a_new_race_entity_has_its_defaults_and_is_stepped_in_the_race_phase)
{
    EXPECT_EQ(race_state(), RACE_STATE_BEFORE_START);
    EXPECT_EQ(get_entity_float(race(), FLOAT_TYPE_CAMERA_TIMER), -1.0f);
    EXPECT_EQ(get_entity_int(race(), INT_TYPE_TRIGGER_FLAG_NAME), 1);
    EXPECT_EQ(get_entity_int(race(), INT_TYPE_TRIGGER_FLAG_EDIT), 0);
    EXPECT_EQ(get_entity_int(race(), INT_TYPE_TRIGGER_SETUP_MODE), 100);
    EXPECT_EQ(get_entity_int(race(), INT_TYPE_RACE_TIME_REMAINING), 100);
    EXPECT_EQ(get_entity_int(race(), INT_TYPE_RACE_LAPS_REMAINING), 3);
    EXPECT_EQ(get_category_fastest_lap_holder(0), -1);
    EXPECT_EQ(get_entity_parent(race(), LIST_TYPE_UPDATE), get_update_phase_list(UPDATE_PHASE_RACE));
    // What the race does not keep reads neutral and ignores writes.
    set_entity_int(race(), INT_TYPE_LAP_NUMBER, 7);
    EXPECT_EQ(get_entity_int(race(), INT_TYPE_LAP_NUMBER), 0);
    // In the running states the race and camera clocks run with the frame.
    set_entity_int(race(), INT_TYPE_RACE_STATE, RACE_STATE_RUNNING);
    run_update_phase(UPDATE_PHASE_RACE);
    EXPECT_FLOAT_EQ(get_entity_float(race(), FLOAT_TYPE_RACE_TIME), get_frame_dt());
    EXPECT_FLOAT_EQ(get_entity_float(race(), FLOAT_TYPE_CAMERA_TIMER), -1.0f + get_frame_dt());
}

TEST_F(race_entity_test, a_race_session_starts_with_its_grid_placed_from_qualifying)
{
    clear_race_weekend();
    set_session_type(SESSION_TYPE_RACE);
    give_qualifying_place(7, 0, 0);
    give_qualifying_place(3, 1, 0);
    give_qualifying_place(5, 2, 0);
    give_qualifying_place(12, 3, 1);
    for (int32_t driver : {12, 3, 7, 5}) {
        create_session_car(driver, 0.0f);
    }
    set_entity_float(race(), FLOAT_TYPE_RACE_TIME, 42.0f);
    set_entity_vector(race(), VECTOR_TYPE_WIND_VECTOR, {1.0f, 2.0f, 3.0f, 4.0f});
    init_race_for_session();

    EXPECT_EQ(race_state(), RACE_STATE_BEFORE_START);
    EXPECT_EQ(get_entity_float(race(), FLOAT_TYPE_AIR_TEMPERATURE), 23.0f);
    EXPECT_EQ(get_entity_float(race(), FLOAT_TYPE_RACE_TIME), 0.0f);
    t_vector4 wind{};
    get_entity_vector(race(), VECTOR_TYPE_WIND_VECTOR, wind);
    EXPECT_EQ(wind.x, 0.0f);
    EXPECT_EQ(wind.w, 0.0f);
    EXPECT_EQ(get_entity_int(race(), INT_TYPE_TRIGGER_SETUP_MODE), 0);
    // Placed by driver index, each on its qualifying place.
    struct t_expected {
        int32_t driver;
        int32_t grid;
        int32_t class_position;
    };
    const t_expected expected[] = {{3, 1, 0}, {5, 2, 0}, {7, 0, 0}, {12, 3, 1}};
    ASSERT_EQ(placed_cars.size(), 4u);
    for (std::size_t i = 0; i < placed_cars.size(); ++i) {
        const t_placed_car& placed = placed_cars[i];
        EXPECT_EQ(get_entity_int(placed.car, INT_TYPE_DRIVER_INDEX), expected[i].driver);
        EXPECT_EQ(placed.grid_position, expected[i].grid);
        EXPECT_EQ(placed.class_position, expected[i].class_position);
        const float len = track.grid_length;
        EXPECT_FLOAT_EQ(placed.start_interpolant,
                        1.0f - static_cast<float>(expected[i].grid) * 25.0f / len - 200.0f / len);
    }
}

TEST_F(race_entity_test, practice_runs_from_the_start_and_spaces_the_players_cars_in_the_pit_lane)
{
    set_session_type(SESSION_TYPE_PRACTICE);
    set_human_player_count(2);
    for (int32_t driver : {9, 1, 4, 0}) {
        create_session_car(driver, 0.0f);
    }
    init_race_for_session();
    EXPECT_EQ(race_state(), RACE_STATE_RUNNING);
    ASSERT_EQ(placed_cars.size(), 4u);
    const float spacing = 15.0f * 30.0f * track.practice_spacing_scale;
    const float starts[] = {track.start_fraction, track.start_fraction + spacing, track.start_fraction,
                            track.start_fraction};
    const int32_t drivers[] = {0, 1, 4, 9};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(get_entity_int(placed_cars[i].car, INT_TYPE_DRIVER_INDEX), drivers[i]);
        EXPECT_EQ(placed_cars[i].grid_position, static_cast<int32_t>(i));
        EXPECT_FLOAT_EQ(placed_cars[i].start_interpolant, starts[i]);
    }
}

TEST_F(race_entity_test, an_unknown_session_type_is_fatal)
{
    set_session_type(SESSION_TYPE_NONE);
    EXPECT_DEATH(init_race_for_session(), "RC_CREAT: Unknown session type");
}

// Distances of the leader from the line (m) and the lights they give; -1 leaves them as they
// were. At 120 m the players' TV views go back to their own cameras.
TEST_F(race_entity_test, the_start_lights_follow_the_leaders_distance_to_the_line)
{
    std::vector<t_entity*> cars = make_grid({2, 4, 6});
    t_entity* player = create_session_player(0, cars[1]);
    t_entity* camera = get_player_camera_entity(player);
    set_camera_sub_type(camera, CAMERA_SUB_TYPE_TV);
    struct t_step {
        float metres;
        int32_t lights;
    };
    set_hud_race_state(HUD_RACE_STATE_GO);
    const t_step steps[] = {{400.0f, HUD_RACE_STATE_GO},         {160.0f, HUD_RACE_STATE_GO},
                            {140.0f, HUD_RACE_STATE_LIGHTS_OFF}, {110.0f, HUD_RACE_STATE_LIGHTS_OFF},
                            {80.0f, HUD_RACE_STATE_FIRST_LIGHT}, {50.0f, HUD_RACE_STATE_SECOND_LIGHT},
                            {20.0f, HUD_RACE_STATE_THIRD_LIGHT}};
    for (const t_step& step : steps) {
        put_leader_before_line(cars[0], step.metres, track.grid_length);
        run_update_phase(UPDATE_PHASE_RACE);
        EXPECT_EQ(get_hud_race_state(), step.lights) << step.metres << " m";
        EXPECT_EQ(get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE),
                  step.metres < 120.0f ? CAMERA_SUB_TYPE_CHASE : CAMERA_SUB_TYPE_TV)
            << step.metres << " m";
    }
    EXPECT_EQ(race_state(), RACE_STATE_BEFORE_START);
    EXPECT_EQ(get_entity_float(race(), FLOAT_TYPE_RACE_TIME), 0.0f);  // no race time before the start
}

TEST_F(race_entity_test, the_leader_at_the_line_starts_the_race_and_a_one_lap_race_ends_in_order)
{
    set_number_of_laps(1);
    std::vector<t_entity*> cars = make_grid({2, 4, 6});
    create_session_player(0, cars[2]);
    init_race_for_session();
    ASSERT_EQ(get_entity_int(race(), INT_TYPE_RACE_LAPS_REMAINING), 1);
    // A car that is not leading changes nothing at the line.
    cross_line(cars[1]);
    EXPECT_EQ(race_state(), RACE_STATE_BEFORE_START);
    cross_line(cars[0]);
    EXPECT_EQ(race_state(), RACE_STATE_RUNNING);
    EXPECT_TRUE(is_hud_start_go());
    for (t_entity* car : cars) {
        EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), RACE_CAR_STATE_RACING);
        set_entity_int(car, INT_TYPE_LAP_NUMBER, 0);
    }
    // The leader's next crossing ends its race; the others are on their last lap.
    set_entity_int(cars[0], INT_TYPE_LAP_NUMBER, 1);
    cross_line(cars[0]);
    EXPECT_EQ(race_state(), RACE_STATE_LEADER_FINISHED);
    EXPECT_EQ(get_entity_int(race(), INT_TYPE_RACE_LAPS_REMAINING), 0);
    EXPECT_EQ(get_entity_int(cars[0], INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_FINISHED);
    EXPECT_EQ(get_entity_int(cars[1], INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_LAST_LAP);
    // The player's car finishes: every human player is done.
    set_entity_int(cars[2], INT_TYPE_LAP_NUMBER, 1);
    cross_line(cars[2]);
    EXPECT_EQ(get_entity_int(cars[2], INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_FINISHED);
    EXPECT_EQ(get_entity_int(cars[2], INT_TYPE_CAR_RACE_STATE), RACE_CAR_STATE_FINISHED);
    EXPECT_EQ(race_state(), RACE_STATE_PLAYERS_FINISHED);
    EXPECT_EQ(get_race_finish_countdown(), FINISH_COUNTDOWN);
    // The last car home: every car has finished.
    set_entity_int(cars[1], INT_TYPE_LAP_NUMBER, 1);
    cross_line(cars[1]);
    EXPECT_EQ(race_state(), RACE_STATE_ALL_FINISHED);

    // The countdown runs only while the race is being played, and then leaves the session.
    run_update_phase(UPDATE_PHASE_RACE);
    EXPECT_EQ(get_race_finish_countdown(), FINISH_COUNTDOWN);
    game_run_state.in_game_events_popped = 0;
    for (int32_t frame = 0; frame < 119; ++frame) {
        run_update_phase(UPDATE_PHASE_RACE);
    }
    EXPECT_EQ(game_run_state.quit, 0);
    run_update_phase(UPDATE_PHASE_RACE);
    run_update_phase(UPDATE_PHASE_RACE);
    EXPECT_EQ(game_run_state.quit, 1);
}

TEST_F(race_entity_test, a_car_that_had_not_started_when_the_leader_finished_gets_its_last_lap)
{
    std::vector<t_entity*> cars = make_grid({2, 4});
    create_session_player(0, cars[0]);
    set_entity_int(race(), INT_TYPE_RACE_STATE, RACE_STATE_LEADER_FINISHED);
    set_entity_int(cars[1], INT_TYPE_LAP_NUMBER, -1);
    cross_line(cars[1]);
    EXPECT_EQ(get_entity_int(cars[1], INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_LAST_LAP);
    cross_line(cars[1]);
    EXPECT_EQ(get_entity_int(cars[1], INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_FINISHED);
}

TEST_F(race_entity_test, the_fastest_lap_of_each_category_is_kept_with_its_holder)
{
    std::vector<t_entity*> cars = make_grid({3, 6, 4});  // categories 0, 0, 1
    set_entity_int(race(), INT_TYPE_RACE_STATE, RACE_STATE_RUNNING);
    auto set_lap = [](t_entity* car, int32_t lap_number, float split) {
        auto* laps = static_cast<t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
        (*laps)[static_cast<std::size_t>(std::min(lap_number - 1, LAP_TABLE_ROWS - 1))].fill(split);
        set_entity_int(car, INT_TYPE_LAP_NUMBER, lap_number);
    };
    set_lap(cars[0], 1, 10.0f);
    cross_line(cars[0]);
    set_lap(cars[1], 1, 9.0f);
    cross_line(cars[1]);
    set_lap(cars[2], 1, 20.0f);
    cross_line(cars[2]);
    set_lap(cars[0], 2, 9.5f);  // slower than the holder's
    cross_line(cars[0]);
    EXPECT_FLOAT_EQ(get_category_fastest_lap(0), 81.0f);
    EXPECT_EQ(get_category_fastest_lap_holder(0), 6);
    EXPECT_FLOAT_EQ(get_category_fastest_lap(1), 180.0f);
    EXPECT_EQ(get_category_fastest_lap_holder(1), 4);
    EXPECT_EQ(get_category_fastest_lap_holder(2), -1);
    // Past lap 99 the car has scrolled its table before it reports the line: the lap just
    // completed is in row 98 and row 99 is empty, which is no lap of no time.
    auto* laps = static_cast<t_lap_time_table*>(get_entity_ptr(cars[2], PTR_TYPE_LAP_TIME_ARRAY));
    (*laps)[LAP_TABLE_ROWS - 2].fill(1.0f);
    (*laps)[LAP_TABLE_ROWS - 1].fill(0.0f);
    set_entity_int(cars[2], INT_TYPE_LAP_NUMBER, 150);
    cross_line(cars[2]);
    EXPECT_FLOAT_EQ(get_category_fastest_lap(1), 9.0f);
    (*laps)[LAP_TABLE_ROWS - 2].fill(0.0f);
    cross_line(cars[2]);
    EXPECT_FLOAT_EQ(get_category_fastest_lap(1), 9.0f);
    EXPECT_EQ(get_category_fastest_lap_holder(1), 4);
}

TEST_F(race_entity_test, in_practice_a_car_back_in_its_garage_sends_out_a_waiting_one)
{
    set_session_type(SESSION_TYPE_PRACTICE);
    std::vector<t_entity*> cars = make_grid({10, 20, 30});
    send_entity_message(ENTITY_MESSAGE_CAR_AT_GARAGE, race(), cars[0]);
    EXPECT_EQ(get_entity_int(cars[0], INT_TYPE_CAR_RACE_STATE), RACE_CAR_STATE_IN_GARAGE);
    // Waiting: cars 0 and 2; the first waiting driver (10) picks index 10 mod 2 = 0.
    set_entity_int(cars[2], INT_TYPE_CAR_RACE_STATE, RACE_CAR_STATE_IN_GARAGE);
    send_entity_message(ENTITY_MESSAGE_CAR_AT_GARAGE, race(), cars[1]);
    EXPECT_EQ(get_entity_int(cars[0], INT_TYPE_CAR_RACE_STATE), RACE_CAR_STATE_LEAVING_GARAGE);
    EXPECT_EQ(get_entity_float(cars[0], FLOAT_TYPE_PIT_RESHOD_TIME), 1.0f);
    EXPECT_EQ(get_entity_int(cars[1], INT_TYPE_CAR_RACE_STATE), RACE_CAR_STATE_IN_GARAGE);
    EXPECT_EQ(get_entity_int(cars[2], INT_TYPE_CAR_RACE_STATE), RACE_CAR_STATE_IN_GARAGE);
    // In a race with mandatory stops the arrival counts one.
    set_session_type(SESSION_TYPE_RACE);
    set_mandatory_pit_stops(1);
    send_entity_message(ENTITY_MESSAGE_CAR_AT_GARAGE, race(), cars[1]);
    EXPECT_EQ(get_entity_int(cars[1], INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED), 1);
    set_mandatory_pit_stops(0);
}

TEST_F(race_entity_test, the_car_list_queries_wrap_and_bound)
{
    std::vector<t_entity*> cars = make_grid({3, 4, 6});
    EXPECT_EQ(get_car_at_race_position(1), cars[1]);
    EXPECT_EQ(get_car_at_race_position(-1), nullptr);
    EXPECT_EQ(get_car_at_race_position(3), nullptr);
    set_entity_int(cars[2], INT_TYPE_CATEGORY_RACE_POSITION, 1);  // driver 6: category 0
    EXPECT_EQ(get_car_at_category_race_position(1, 0), cars[2]);
    EXPECT_EQ(get_car_at_category_race_position(1, 1), nullptr);
    EXPECT_EQ(get_next_car_wrapped(cars[2]), cars[0]);
    EXPECT_EQ(get_prev_car_wrapped(cars[0]), cars[2]);
    EXPECT_EQ(get_next_car_wrapped(cars[0]), cars[1]);

    set_entity_float(cars[0], FLOAT_TYPE_INTERPOLANT, 2.95f);
    set_entity_float(cars[1], FLOAT_TYPE_INTERPOLANT, 1.05f);
    EXPECT_NEAR(get_lap_fraction_gap(cars[0], cars[1]), 0.1f, 1e-5f);
    // Laps behind: the difference of the free interpolants, truncated and held within the race.
    set_number_of_laps(3);
    set_entity_float(cars[0], FLOAT_TYPE_FREE_INTERPOLANT, 2.9f);
    set_entity_float(cars[1], FLOAT_TYPE_FREE_INTERPOLANT, 1.2f);
    set_entity_float(cars[2], FLOAT_TYPE_FREE_INTERPOLANT, -5.0f);
    EXPECT_EQ(get_laps_behind(cars[0], cars[0]), 0);
    EXPECT_EQ(get_laps_behind(cars[0], cars[1]), 1);
    EXPECT_EQ(get_laps_behind(cars[0], cars[2]), 2);
    EXPECT_EQ(get_laps_behind(cars[1], cars[0]), 0);

    // Laps still to run in a race, by last-lap flag.
    set_entity_int(cars[1], INT_TYPE_LAP_NUMBER, 1);
    EXPECT_EQ(get_car_laps_remaining(cars[1]), 1);  // 3 - 1 - 1 lap behind
    set_entity_int(cars[0], INT_TYPE_LAP_NUMBER, 0);
    EXPECT_EQ(get_car_laps_remaining(cars[0]), 3);
    set_entity_int(cars[0], INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_LAST_LAP);
    EXPECT_EQ(get_car_laps_remaining(cars[0]), 1);
    set_entity_int(cars[0], INT_TYPE_LAST_LAP_FLAG, 7);
    EXPECT_DEATH(get_car_laps_remaining(cars[0]), "RC_FUNCS: Illegal last_lap_flag value 7!");
}

TEST_F(race_entity_test, destroying_the_race_lets_its_members_go_and_clears_the_global)
{
    std::vector<t_entity*> cars = make_grid({3});
    EXPECT_EQ(get_entity_parent(cars[0], LIST_TYPE_CAR), race());
    destroy_entity(race());
    EXPECT_EQ(get_race_entity(), nullptr);
    EXPECT_EQ(get_entity_parent(cars[0], LIST_TYPE_CAR), nullptr);
    EXPECT_EQ(find_first_checkpoint(), nullptr);
    EXPECT_EQ(find_next_checkpoint(0.5f), nullptr);
    EXPECT_EQ(get_car_at_race_position(0), nullptr);
}

TEST_F(race_entity_test, checkpoints_and_the_line_reach_the_physics_the_engineer_and_the_time_trial_refresh)
{
    set_race_services(recording_services());
    service_calls.clear();
    set_game_type(GAME_TYPE_TIME_TRIAL);
    set_session_type(SESSION_TYPE_PRACTICE);
    std::vector<t_entity*> cars = make_grid({0, 4});
    create_session_player(0, cars[0]);
    send_entity_message(ENTITY_MESSAGE_CHECKPOINT_PASSED, race(), cars[0],
                        {find_next_checkpoint(0.3f)});  // not the line: the mass only
    cross_line(cars[0]);
    cross_line(cars[1]);
    const std::vector<t_service_call> expected = {{"mass", cars[0]},
                                                  {"mass", cars[0]},
                                                  {"refresh", cars[0]},
                                                  {"player line", cars[0]},
                                                  {"computer line", cars[1]}};
    EXPECT_EQ(service_calls, expected);
    set_game_type(GAME_TYPE_SINGLE_RACE);
}

TEST_F(race_entity_test, a_player_done_with_qualifying_is_finished_and_shown_the_panel)
{
    set_race_services(recording_services());
    service_calls.clear();
    set_session_type(SESSION_TYPE_QUALIFYING);  // one lap
    std::vector<t_entity*> cars = make_grid({0, 4});
    t_entity* player = create_session_player(0, cars[0]);
    init_race_for_session();
    ASSERT_EQ(race_state(), RACE_STATE_RUNNING);
    set_entity_int(cars[0], INT_TYPE_RACE_POSITION, 1);
    auto* best = static_cast<float*>(get_entity_ptr(cars[0], PTR_TYPE_BEST_LAP_ARRAY));
    std::fill(best, best + 9, 7.0f);
    set_entity_int(cars[0], INT_TYPE_LAP_NUMBER, 1);
    set_entity_int(cars[0], INT_TYPE_CAR_RACE_STATE, RACE_CAR_STATE_RACING);
    service_calls.clear();
    cross_line(cars[0]);
    EXPECT_EQ(get_entity_int(cars[0], INT_TYPE_LAST_LAP_FLAG), LAST_LAP_FLAG_FINISHED);
    EXPECT_EQ(get_entity_int(cars[0], INT_TYPE_CAR_RACE_STATE), RACE_CAR_STATE_FINISHED);
    EXPECT_EQ(race_state(), RACE_STATE_PLAYERS_FINISHED);
    EXPECT_EQ(get_race_finish_countdown(), FINISH_COUNTDOWN);
    EXPECT_EQ(get_entity_int(get_player_camera_entity(player), INT_TYPE_ENTITY_SUB_TYPE), CAMERA_SUB_TYPE_TV);
    EXPECT_EQ(finish_panel_position, 1);
    EXPECT_FLOAT_EQ(finish_panel_best_lap, 63.0f);
    const std::vector<t_service_call> finish = {
        {"deactivate", cars[0]}, {"reset", cars[0]}, {"finish panel 0", nullptr}};
    ASSERT_GE(service_calls.size(), 4u);
    EXPECT_EQ(std::vector<t_service_call>(service_calls.begin() + 1, service_calls.begin() + 4), finish);
}
