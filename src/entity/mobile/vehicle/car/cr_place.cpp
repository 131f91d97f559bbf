// Preparing each car for its session and putting it where the session wants it: on the grid, in
// its garage or spread along the track; and putting a running car back.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_data.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/special/checkpt/cp_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "platform/log.h"
#include "platform/maths/maths_angle.h"

namespace {

constexpr float RACE_START_INPUT = 0.25f;      // accelerator input of cars that start moving
constexpr float FUEL_RESERVE = 1.2f;           // laps of fuel carried per lap to run
constexpr float PIT_LANE_START_SPEED = 15.0f;  // metres per second
constexpr float SLOW_START_SPEED = 30.0f;      // metres per second
// Each column of the grid stands this share of half the road's width from the centre line.
constexpr float GRID_COLUMN_SHARE = 0.4f;

const t_track_data& session_track()
{
    const t_track_data* track = get_session_track_data();
    if (track == nullptr) {
        fatal_error("CR_CREAT: no track data");
    }
    return *track;
}

bool is_human_car(t_entity* car)
{
    return car_record(car).player_type != 0;
}

int32_t human_player_id(t_entity* car)
{
    return car_record(car).player_type - 1;
}

// A per-node value at a lap fraction, linear between the nodes on either side.
float node_value_at(const t_track_data& track, const float* values, float fraction, int32_t node)
{
    const int32_t n = track.node_count;
    const int32_t next = (node + 1) % n;
    const float t = std::clamp((fraction - track.node_fractions[node]) * track.spacing_factor, 0.0f, 1.0f);
    return values[node] + (values[next] - values[node]) * t;
}

// The racing line's own offset at a lap fraction.
float racing_line_offset_at(const t_track_data& track, float fraction, int32_t node)
{
    return node_value_at(track, track.ideal_line_offsets, fraction, node);
}

// The offset from the racing line of the grid place of a race position. The places stand two
// abreast and alternate sides: the pole's column lies left when the track's side parity is 1.
float grid_place_offset(const t_track_data& track, int32_t race_position, float fraction, int32_t node)
{
    const int32_t place = std::max(race_position, 0);
    const float side = (place + track.side_parity) % 2 != 0 ? 1.0f : -1.0f;
    const float half_width = 0.5f * node_value_at(track, track.node_widths, fraction, node);
    return side * GRID_COLUMN_SHARE * half_width - racing_line_offset_at(track, fraction, node);
}

// The road's height under a point; the point keeps its own where there is no road.
float ground_height(const t_vector3& point)
{
    t_elevation_cache* cache = create_elevation_cache();
    float height = point.y;
    t_vector4 normal{};
    get_track_elevation(point.x, point.z, height, normal, cache);
    destroy_elevation_cache(cache);
    return height;
}

bool is_pit_state(int32_t state)
{
    return state == CAR_RACE_STATE_PIT_SERVICE ||
           (state >= CAR_RACE_STATE_PIT_ENTRY && state <= CAR_RACE_STATE_GARAGE);
}

void set_car_pose(t_entity* car, const t_vector3& position, const t_vector3& direction)
{
    t_matrix& attitude = car_record(car).vehicle.mobile.attitude;
    matrix_from_direction_and_roll(attitude, direction, 0.0f);
    set_matrix_row(attitude, ATTITUDE_ROW_POSITION, position);
}

int32_t car_count_in_race()
{
    int32_t count = 0;
    if (t_entity* race = get_race_entity()) {
        for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
             car = get_entity_successor(car, LIST_TYPE_CAR)) {
            ++count;
        }
    }
    return count;
}

float corner_speed_limit(t_entity* car, const t_track_data& track)
{
    const t_car_links_table& links = get_car_links();
    if (links.speed_limit == nullptr || track.node_count <= 0) {
        return FLT_MAX;
    }
    const int32_t vertex = car_record(car).vehicle.vehicle.current_vertex;
    float tightest = FLT_MAX;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t node = ((vertex + i) % track.node_count + track.node_count) % track.node_count;
        tightest = std::min(tightest, std::fabs(track.corner_radii[node]));
    }
    return links.speed_limit(car, tightest);
}

// Into the list of the first checkpoint ahead of the car's place in the lap.
void link_car_to_next_checkpoint(t_entity* car)
{
    entity_list_remove(car, LIST_TYPE_CHECKPOINT);
    if (t_entity* checkpoint = find_next_checkpoint(get_entity_float(car, FLOAT_TYPE_INTERPOLANT))) {
        entity_list_insert(car, LIST_TYPE_CHECKPOINT, checkpoint, nullptr);
    }
}

void clear_lap_row(t_entity* car)
{
    t_car_record& r = car_record(car);
    r.lap_times[static_cast<std::size_t>(car_lap_row(r.lap_number))].fill(0.0f);
}

void start_pit_exit_delay(t_entity* car)
{
    const t_car_links_table& links = get_car_links();
    if (in_game_events_active() != 0 && is_human_car(car) && links.set_pit_exit_delay != nullptr) {
        links.set_pit_exit_delay(human_player_id(car));
    }
}

// Back on the track or in the garage with the car's laps kept.
void restart_car(t_entity* car, int32_t race_state, float interpolant, bool in_garage)
{
    t_car_record& r = car_record(car);
    const float distance = r.vehicle.vehicle.interpolant;
    const int32_t lap_number = r.lap_number;
    reset_car_motion(car);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, race_state);
    if (in_garage) {
        place_car_in_garage(car);
    } else {
        place_car_on_track(car, interpolant, false);
    }
    set_starting_speed(car);
    start_car_dynamics(car, in_garage ? 0.0f : RACE_START_INPUT);
    const float laps = distance - float_fraction(distance + 1.0f);
    create_set_entity_float(car, FLOAT_TYPE_INTERPOLANT, r.vehicle.vehicle.interpolant + laps);
    r.vehicle.vehicle.free_interpolant = r.vehicle.vehicle.interpolant;
    r.lap_number = lap_number;
    r.last_lap_flag = LAST_LAP_FLAG_RUNNING;
    link_car_to_next_checkpoint(car);
    clear_lap_row(car);
}

}  // namespace

void prepare_car_for_session(t_entity* car, int32_t race_position, int32_t category_position,
                             float interpolant)
{
    t_car_record& r = car_record(car);
    r.setup = get_team_car_setup_by_id(r.team_index);
    clear_car_race_data(car);
    set_entity_int(car, INT_TYPE_RACE_POSITION, race_position);
    set_entity_int(car, INT_TYPE_CATEGORY_RACE_POSITION, category_position);
    set_entity_int(car, INT_TYPE_ID, race_position);
    if (r.links.first_driver != nullptr) {
        init_driver_from_database(r.links.first_driver);
    }
    set_starting_fuel(car);
    set_starting_race_state(car);
    float input = RACE_START_INPUT;
    const int32_t game_type = get_game_type();
    if (game_type == GAME_TYPE_SINGLE_RACE || game_type == GAME_TYPE_CHAMPIONSHIP ||
        game_type == GAME_TYPE_CHALLENGE) {
        switch (get_session_type()) {
        case SESSION_TYPE_PRACTICE:
            place_car_for_practice(car, interpolant);
            input = 0.0f;
            break;
        case SESSION_TYPE_QUALIFYING:
            place_car_for_qualifying(car, interpolant);
            input = 0.0f;
            break;
        case SESSION_TYPE_RACE:
            place_car_on_track(car, interpolant, true);
            break;
        default:
            fatal_error("CR_CREAT: %d illegal session type", get_session_type());
        }
    } else {
        place_car_on_track(car, interpolant, false);
    }
    set_starting_speed(car);
    start_car_dynamics(car, input);
    relink_car_checkpoint(car);
    const int32_t session = get_session_type();
    if (session == SESSION_TYPE_PRACTICE || session == SESSION_TYPE_QUALIFYING) {
        start_pit_exit_delay(car);
    }
}

void clear_car_race_data(t_entity* car)
{
    t_car_record& r = car_record(car);
    r.best_lap.fill(0.0f);
    r.time_at_checkpoint.fill(0.0f);
    for (auto& row : r.lap_times) {
        row.fill(0.0f);
    }
    r.mandatory_pitstops_completed = 0;
    r.fuel_mass = 0.0f;
    r.pit_refuel_time = 0.0f;
    r.pit_repair_time = 0.0f;
    r.pit_reshod_time = 0.0f;
    r.critical_wear_brakes = 0;
    r.critical_wear_clutch = 0;
    r.critical_wear_engine = 0;
    r.critical_wear_gearbox = 0;
    r.critical_wear_tyres = 0;
    reset_car_motion(car);
}

void reset_car_motion(t_entity* car)
{
    t_car_record& r = car_record(car);
    t_mobile_record& mobile = r.vehicle.mobile;
    set_identity_matrix(mobile.attitude);
    mobile.velocity = {};
    mobile.last_position = {};
    t_vehicle_fields& v = r.vehicle.vehicle;
    v.speed = 0.0f;
    v.max_acc = 0.0f;
    v.max_dcc = 0.0f;
    v.max_tyre_acc = 0.0f;
    v.interpolant = 0.0f;
    v.free_interpolant = 0.0f;
    v.prev_interpolant = 0.0f;
    v.pit_interpolant = 0.0f;
    v.garage_interpolant = 0.0f;
    v.pit_vertex = 0;
    v.current_vertex = 0;
    r.last_lap_flag = LAST_LAP_FLAG_RUNNING;
    r.wheel_heading = {};
    r.wheel_position = {};
    r.wheel_camber = {};
    r.wheel_rpm = {};
    r.tyre_force = {};
    r.brake_heat = {};
    r.tyre_sound_state = {};
    reset_car_track_objects(car);
}

void relink_car_checkpoint(t_entity* car)
{
    t_car_record& r = car_record(car);
    r.lap_number = -1;
    r.last_lap_flag = LAST_LAP_FLAG_RUNNING;
    link_car_to_next_checkpoint(car);
}

void set_starting_fuel(t_entity* car)
{
    t_car_record& r = car_record(car);
    const float tank = r.setup != nullptr ? r.setup->max_fuel_mass : 0.0f;
    float fuel = tank;
    if (get_mandatory_pit_stops() != 0) {
        const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
        const float per_lap =
            engine->average_kpl > 0.0f ? session_track().lap_length * 0.001f / engine->average_kpl : 0.0f;
        const int32_t laps = get_race_laps();
        int32_t stint = laps;
        if (!is_human_car(car)) {
            // Computer cars stop after different numbers of laps, by their grid slot.
            const int32_t id = std::max(r.id, 0);
            stint = laps > 2 ? 2 + id % (laps - 2) : (laps > 0 ? id % laps : 0);
        }
        fuel = static_cast<float>(stint) * FUEL_RESERVE * per_lap;
    }
    r.fuel_mass = std::clamp(fuel, 0.0f, std::max(tank, 0.0f));
}

void set_starting_race_state(t_entity* car)
{
    const int32_t game_type = get_game_type();
    int32_t state = CAR_RACE_STATE_OUT_LAP;
    if (game_type == GAME_TYPE_SINGLE_RACE || game_type == GAME_TYPE_CHAMPIONSHIP ||
        game_type == GAME_TYPE_CHALLENGE) {
        switch (get_session_type()) {
        case SESSION_TYPE_PRACTICE:
            if (!is_human_car(car)) {
                const float x = static_cast<float>(car_record(car).components.car_type) / 17.0f;
                state = x < 0.1f    ? CAR_RACE_STATE_OUT_LAP
                        : x < 0.3f  ? CAR_RACE_STATE_FLYING_LAP
                        : x >= 0.4f ? CAR_RACE_STATE_GARAGE
                                    : CAR_RACE_STATE_IN_LAP;
            }
            break;
        case SESSION_TYPE_QUALIFYING:
            state = is_human_car(car) ? CAR_RACE_STATE_OUT_LAP : CAR_RACE_STATE_GARAGE;
            break;
        case SESSION_TYPE_RACE:
            state = CAR_RACE_STATE_POSITION_BATTLE;
            break;
        default:
            fatal_error("CR_CREAT: %d illegal session type", get_session_type());
        }
    }
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, state);
}

void set_starting_speed(t_entity* car)
{
    t_car_record& r = car_record(car);
    float speed = 0.0f;
    switch (r.race_state) {
    case CAR_RACE_STATE_WAITING:
    case CAR_RACE_STATE_PIT_SERVICE:
    case CAR_RACE_STATE_GARAGE:
    case CAR_RACE_STATE_OUT_OF_RACE:
        break;
    case CAR_RACE_STATE_PIT_ENTRY:
    case CAR_RACE_STATE_PIT_LANE_TO_GARAGE:
    case CAR_RACE_STATE_GARAGE_EXIT:
        speed = PIT_LANE_START_SPEED;
        break;
    case CAR_RACE_STATE_POSITION_BATTLE:
    case CAR_RACE_STATE_OUT_LAP:
        speed = std::min(SLOW_START_SPEED, 0.5f * corner_speed_limit(car, session_track()));
        break;
    case CAR_RACE_STATE_PIT_EXIT:
    case CAR_RACE_STATE_IN_LAP:
    case CAR_RACE_STATE_FLYING_LAP:
    case CAR_RACE_STATE_RACING:
        speed = std::min(corner_speed_limit(car, session_track()), 0.5f * r.vehicle.vehicle.max_speed);
        break;
    default:
        fatal_error("CR_UPDT: Unknown car race state %d", r.race_state);
    }
    r.vehicle.vehicle.speed = speed;
}

void start_car_dynamics(t_entity* car, float accelerator_input)
{
    t_car_record& r = car_record(car);
    t_vehicle_fields& v = r.vehicle.vehicle;
    const t_vector3 forward = get_matrix_row(r.vehicle.mobile.attitude, ATTITUDE_ROW_FORWARD);
    r.vehicle.mobile.velocity = {forward.x * v.speed, forward.y * v.speed, forward.z * v.speed, 0.0f};
    t_car_start_limits limits = {v.speed, 0.0f, 0.0f, 0.0f};
    if (get_car_links().start_limits != nullptr) {
        limits = get_car_links().start_limits(car, accelerator_input);
    }
    r.indicated_speed = limits.indicated_speed;
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    r.suspension_natural_length = data->suspension_natural_length;
    r.weight_transfer_damped_input = 0.0f;
    if (accelerator_input > 0.0f) {
        r.driver_accel_input = accelerator_input;
        r.floating_accel_limit = accelerator_input;
        r.driver_brake_input = 0.0f;
        r.floating_brake_limit = 0.0f;
    } else {
        r.floating_brake_limit = accelerator_input;
        r.driver_brake_input = accelerator_input;
        r.driver_accel_input = 0.0f;
        r.floating_accel_limit = 0.0f;
    }
    const float inverse_mass = v.mass > 0.0f ? 1.0f / v.mass : 0.0f;
    v.max_acc = limits.acceleration * inverse_mass;
    v.max_dcc = limits.deceleration * inverse_mass;
    v.max_tyre_acc = limits.tyre * inverse_mass;
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        const t_tyre_data* tyre = get_wheel_tyre_data(car, w);
        r.wheel_position[static_cast<std::size_t>(w)] = tyre->radius;
    }
    for (t_mass_particle* particle : {&r.particles.front, &r.particles.back}) {
        for (t_elevation_cache* cache : {particle->left_cache, particle->right_cache}) {
            if (cache != nullptr) {
                reset_elevation_cache(cache);
            }
        }
    }
    const t_track_data& track = session_track();
    update_car_line_offsets(track, car);
    if (is_pit_state(r.race_state)) {
        update_car_pit_line_position(track, car);
    }
}

void place_car_for_practice(t_entity* car, float interpolant)
{
    if (is_human_car(car)) {
        place_car_for_qualifying(car, interpolant);
        return;
    }
    t_car_record& r = car_record(car);
    switch (r.race_state) {
    case CAR_RACE_STATE_GARAGE:
        place_car_in_garage(car);
        break;
    case CAR_RACE_STATE_IN_LAP:
    case CAR_RACE_STATE_OUT_LAP:
    case CAR_RACE_STATE_FLYING_LAP: {
        // Spread along the lap, one slot per car and two to spare.
        const t_track_data& track = session_track();
        const int32_t k = (track.node_count - 1) / (car_count_in_race() + 2);
        const int32_t vertex = std::clamp(k * std::max(r.id, 0) + 1, 0, track.node_count - 1);
        place_car_on_track(car, track.node_fractions[vertex], false);
        break;
    }
    default:
        fatal_error("CR_CREAT: %d illegal car_race_state", r.race_state);
    }
}

void place_car_for_qualifying(t_entity* car, float interpolant)
{
    switch (car_record(car).race_state) {
    case CAR_RACE_STATE_GARAGE:
        place_car_in_garage(car);
        break;
    case CAR_RACE_STATE_OUT_LAP:
        place_car_on_track(car, interpolant, false);
        break;
    default:
        fatal_error("CR_CREAT: %d illegal car_race_state", car_record(car).race_state);
    }
}

void place_car_on_track(t_entity* car, float interpolant, bool grid)
{
    const t_track_data& track = session_track();
    t_car_record& r = car_record(car);
    t_vehicle_fields& v = r.vehicle.vehicle;
    v.interpolant = interpolant;
    v.prev_interpolant = interpolant;
    v.free_interpolant = interpolant;
    const float fraction = wrap_vehicle_interpolant(interpolant);
    v.current_vertex = find_float_table_interval(track, fraction);
    r.racing_line_offset = racing_line_offset_at(track, fraction, v.current_vertex);
    // A grid car stands on its painted place; the computer driver's offset beside the car
    // ahead is its own to steer for once the race is under way.
    const float offset = grid ? grid_place_offset(track, r.race_position, fraction, v.current_vertex) : 0.0f;
    t_vector3 point{};
    get_track_offset_point(track, fraction, v.current_vertex, offset, 0, point);
    point.y = ground_height(point);
    r.additional_offset = offset;
    t_vector3 direction{};
    get_track_direction_at_distance(track, fraction, v.current_vertex, direction);
    set_car_pose(car, point, direction);
}

void place_car_in_garage(t_entity* car)
{
    const t_track_data& track = session_track();
    t_car_record& r = car_record(car);
    t_vehicle_fields& v = r.vehicle.vehicle;
    // The middle of the car's own garage along the pit line, by its grid slot.
    const int32_t slot = std::clamp(r.id, 0, MAX_RACE_CARS - 1);
    const float pit_length = track.pit_line_length > 0.0f ? track.pit_line_length : 1.0f;
    const float garage =
        track.garage_area_start +
        (static_cast<float>(slot) * track.garage_spacing + 0.5f * track.garage_length) / pit_length;
    const int32_t pit_vertex = find_wrapped_table_interval(track, garage, 0);
    t_vector3 pit_point{};
    t_vector3 normal{};
    t_vector3 garage_point{};
    get_secondary_line_point_at_distance(track, garage, pit_point);
    get_secondary_line_normal_at_distance(track, garage, normal);
    get_tertiary_line_point_at_distance(track, garage, garage_point);
    if (track.garage_line_count <= 0) {
        garage_point = pit_point;
    }
    garage_point.y = ground_height(garage_point);
    // Nose out of the garage toward the pit line.
    t_vector3 direction = {pit_point.x - garage_point.x, 0.0f, pit_point.z - garage_point.z};
    if (direction.x * direction.x + direction.z * direction.z < 1.0e-6f) {
        direction = {-normal.x, 0.0f, -normal.z};
    }
    set_car_pose(car, garage_point, direction);
    const float fraction = get_track_position_of_point(track, garage_point, 0, track.node_count - 1);
    v.interpolant = fraction;
    v.prev_interpolant = fraction;
    v.free_interpolant = fraction;
    v.pit_interpolant = garage;
    v.garage_interpolant = garage;
    v.current_vertex = find_float_table_interval(track, fraction);
    v.pit_vertex = pit_vertex;
}

void reset_car_to_track_position(t_entity* car, int32_t race_state, float interpolant)
{
    restart_car(car, race_state, interpolant, false);
    start_pit_exit_delay(car);
}

void return_car_to_garage(t_entity* car)
{
    const bool human = is_human_car(car);
    if (human && get_car_links().deactivate_physics != nullptr) {
        get_car_links().deactivate_physics(car);
    }
    restart_car(car, CAR_RACE_STATE_GARAGE, 0.0f, true);
    if (!human) {
        return;
    }
    const int32_t player_id = human_player_id(car);
    if (t_entity* player = get_player_entity_by_id(player_id)) {
        if (t_entity* camera = get_player_camera_entity(player)) {
            switch_camera_sub_type(camera, get_player_camera_view(player_id));
            apply_camera_fov_angle(camera);
        }
    }
    if (get_car_links().clear_pit_exit_delay != nullptr) {
        get_car_links().clear_pit_exit_delay(player_id);
    }
}
