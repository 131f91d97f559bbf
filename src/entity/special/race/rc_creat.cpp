#include "entity/special/race/rc_creat.h"

#include <algorithm>
#include <array>

#include "databases/track/track_data.h"
#include "entity/mobile/camera/ca_chase.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_results.h"
#include "entity/special/race/rc_services.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "platform/log.h"

namespace {

constexpr float SESSION_AIR_TEMPERATURE = 23.0f;         // degrees
constexpr float PRACTICE_START_SPACING = 15.0f * 30.0f;  // in units of the track's practice spacing scale
constexpr float GRID_PLACE_SPACING = 25.0f;              // track units between grid places
constexpr float GRID_POLE_DISTANCE = 200.0f;             // track units from the pole place to the line
constexpr int32_t CHASE_SET_FOR_SESSION = 1;

[[noreturn]] void unknown_session_type()
{
    fatal_error("RC_CREAT: Unknown session type");
}

void call(void (*step)())
{
    if (step != nullptr) {
        step();
    }
}

int32_t driver_index_of(t_entity* car)
{
    return get_entity_int(car, INT_TYPE_DRIVER_INDEX);
}

// The race's cars (at most RACE_CAR_LIMIT) by driver index.
int32_t collect_cars_by_driver(t_entity* race, std::array<t_entity*, RACE_CAR_LIMIT>& cars)
{
    int32_t count = 0;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr && count < RACE_CAR_LIMIT;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        cars[static_cast<std::size_t>(count++)] = car;
    }
    std::stable_sort(cars.begin(), cars.begin() + count,
                     [](t_entity* a, t_entity* b) { return driver_index_of(a) < driver_index_of(b); });
    return count;
}

// Drivers in a race car slot start 15 m apart from the pit start, the others at it.
float practice_start_interpolant(const t_track_data& track, const t_driver_record* driver, int32_t& slot_cars)
{
    float start = track.start_fraction;
    const int32_t index = get_driver_index(driver);
    if (index >= 0 && is_driver_in_race(index) != 0) {
        start += static_cast<float>(slot_cars) * PRACTICE_START_SPACING * track.practice_spacing_scale;
        ++slot_cars;
    }
    return start;
}

}  // namespace

t_entity* create_race_entities()
{
    t_entity* race = create_entity(ENTITY_TYPE_RACE);
    set_race_entity(race);
    if (race != nullptr && get_race_services().create_race_sound_effect != nullptr) {
        get_race_services().create_race_sound_effect(race);
    }
    return race;
}

void init_race_for_session()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        fatal_error("RC_CREAT: no race entity to set up");
    }
    const t_race_services& s = get_race_services();
    begin_session_results();
    call(s.clear_game_run_float);
    set_entity_float(race, FLOAT_TYPE_AIR_TEMPERATURE, SESSION_AIR_TEMPERATURE);
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        if (t_entity* camera = get_player_camera_entity(player); camera != nullptr) {
            select_chase_camera_setup(camera, CHASE_SET_FOR_SESSION);
        }
    }
    set_entity_vector(race, VECTOR_TYPE_WIND_VECTOR, {0.0f, 0.0f, 0.0f, 0.0f});
    set_entity_float(race, FLOAT_TYPE_RACE_TIME, 0.0f);
    set_entity_int(race, INT_TYPE_RACE_LAPS_REMAINING, get_race_laps());
    reset_race_fastest_laps(race);
    switch (get_session_type()) {
    case SESSION_TYPE_PRACTICE:
    case SESSION_TYPE_QUALIFYING:
        set_entity_int(race, INT_TYPE_RACE_STATE, RACE_STATE_RUNNING);
        break;
    case SESSION_TYPE_RACE:
        set_entity_int(race, INT_TYPE_RACE_STATE, RACE_STATE_BEFORE_START);
        break;
    default:
        unknown_session_type();
    }
    for (int32_t id = 0; id < HUMAN_PLAYER_LIMIT; ++id) {
        t_entity* player = get_player_entity_by_id(id);
        if (player != nullptr && get_player_car_entity(player) != nullptr &&
            s.clear_player_pit_exit_delay != nullptr) {
            s.clear_player_pit_exit_delay(player);
        }
    }
    set_entity_int(race, INT_TYPE_TRIGGER_SETUP_MODE, 0);
    if (get_entity_first(race, LIST_TYPE_RACE_ENGINEER) == nullptr && s.create_race_engineer != nullptr) {
        s.create_race_engineer(race);
    }
    place_cars_for_session(get_session_type());
    call(s.clear_race_engineer_start_announcement);
    if (s.set_up_player_views != nullptr) {
        s.set_up_player_views(get_human_player_count());
    }
    if (in_game_events_active() == 0 &&
        (get_game_type() == GAME_TYPE_TIME_TRIAL || get_session_type() == SESSION_TYPE_QUALIFYING)) {
        for (int32_t id = 0; id < HUMAN_PLAYER_LIMIT && s.close_player_pit_panel != nullptr; ++id) {
            s.close_player_pit_panel(id);
        }
        set_game_flow_flag(GAME_FLOW_RACE_INITIALISED, 1);
    }
    call(s.reset_race_engineer);
    call(s.reset_particle_emitters);
    call(s.restore_obstacles);
    if (t_entity* player = get_player_entity_by_id(0); player != nullptr) {
        if (t_entity* camera = get_player_camera_entity(player); camera != nullptr) {
            activate_camera(camera);
        }
    }
}

void place_cars_for_session(int32_t session_type)
{
    if (session_type < SESSION_TYPE_PRACTICE || session_type > SESSION_TYPE_RACE) {
        unknown_session_type();
    }
    t_entity* race = get_race_entity();
    const t_race_services& s = get_race_services();
    std::array<t_entity*, RACE_CAR_LIMIT> cars{};
    const int32_t count = race != nullptr ? collect_cars_by_driver(race, cars) : 0;
    for (int32_t i = 0; i < count; ++i) {
        t_entity* car = cars[static_cast<std::size_t>(i)];
        if (s.deactivate_car_physics != nullptr) {
            s.deactivate_car_physics(car);
        }
    }
    call(s.reset_session_car_physics);
    const t_track_data* track = get_session_track_data();
    if (track == nullptr || s.place_car == nullptr) {
        return;
    }
    const float grid_length = track->grid_length > 0.0f ? track->grid_length : track->lap_length;
    int32_t slot_cars = 0;
    for (int32_t i = 0; i < count; ++i) {
        t_entity* car = cars[static_cast<std::size_t>(i)];
        t_driver_record* driver = find_driver_record(driver_index_of(car));
        if (driver == nullptr) {
            continue;
        }
        int32_t grid_position = i;
        int32_t class_position = 0;
        float start = 0.0f;
        // The grid position argument is the car's number by driver index outside the race.
        if (session_type == SESSION_TYPE_RACE) {
            const t_result_row* row = find_driver_result(SESSION_TYPE_QUALIFYING, driver);
            grid_position = row != nullptr ? std::max<int32_t>(row->overall_position, 0) : i;
            class_position = row != nullptr ? std::max<int32_t>(row->class_position, 0) : 0;
            start = 1.0f - static_cast<float>(grid_position) * GRID_PLACE_SPACING / grid_length -
                    GRID_POLE_DISTANCE / grid_length;
        } else {
            start = practice_start_interpolant(*track, driver, slot_cars);
        }
        s.place_car(car, grid_position, class_position, start);
    }
    call(s.sort_cars);
    call(s.set_draw_distance_for_views);
}
