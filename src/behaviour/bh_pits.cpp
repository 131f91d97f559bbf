#include "behaviour/bh_pits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "behaviour/bh_lowl.h"
#include "behaviour/bh_service.h"
#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_ai_console.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "physics/car_life.h"
#include "platform/log.h"

namespace {

constexpr float LARGEST_FLOAT = std::numeric_limits<float>::max();
constexpr float HALF_PI = 0.5f * std::numbers::pi_v<float>;

constexpr float PRACTICE_REFUEL_TIME = 5.0f;      // seconds: a car called in refuels this long
constexpr float PIT_LOOK_AHEAD_PER_SPEED = 0.5f;  // seconds of travel the car aims ahead
constexpr float MAIN_LINE_AIM_FRACTION = 0.95f;   // from here on the pit line the car aims at the track
constexpr float DRIVE_THROUGH_TURN = 0.5f;        // pit-line fraction where a drive-through turns out
constexpr float TAKE_OVER_SPEED_SHARE = 0.9f;
constexpr float PULL_AWAY_DEMAND = 1.0f;  // m/s^2
// A car on its way to the pit line slows at this rate (m/s^2) to reach it at the pit-lane speed.
constexpr float PIT_APPROACH_DECELERATION = 4.0f;
// A car on its way to the pit line moves across the road by at most this share of its look-ahead.
constexpr float APPROACH_SHIFT_PER_LOOK_AHEAD = 0.05f;
constexpr float APPROACH_EDGE_MARGIN = 2.0f;  // metres inside the road's edge
// A car following another in the pit lane: the cap rises from the margin below the other's speed
// at this gap (m) over the test distance's span.
constexpr float PIT_FOLLOW_BASE_GAP = 10.0f;
constexpr float PIT_FOLLOW_GAP_SPAN = 30.0f;

// The garage: the car slows at this rate (m/s^2) to turn in at the first speed and to stand at
// the second, and aims at the garage line this far (m) past the end of its stretch. The share of
// the aim taken from the garage line grows from the first to the second value over the stretch.
constexpr float GARAGE_DECELERATION = 4.0f;
constexpr float GARAGE_TURN_IN_SPEED = 6.0f;
constexpr float GARAGE_ARRIVAL_SPEED = 2.0f;
constexpr float GARAGE_AIM_BEYOND = 2.0f;
constexpr float GARAGE_BLEND_START = 0.5f;
constexpr float GARAGE_BLEND_END = 0.8f;

struct t_pit_tables {
    const t_track_data* track = nullptr;
    std::vector<float> radii;   // metres, one per pit-line point
    float start_offset = 0.0f;  // metres left of the centre line where the pit line starts
};
t_pit_tables pit_tables;

t_vector4 xyzw(const t_vector3& v)
{
    return {v.x, v.y, v.z, 0.0f};
}

float ground_distance(const t_vector3& a, const t_vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool is_human_car(t_entity* car)
{
    return get_entity_int(car, INT_TYPE_PLAYER_CAR) != 0;
}

int32_t car_state(t_entity* car)
{
    return get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
}

float pit_line_length(const t_track_data& track)
{
    return track.pit_line_length > 0.0f ? track.pit_line_length : 1.0f;
}

float pit_fraction(t_entity* car)
{
    return get_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT);
}

void set_pit_place(const t_track_data& track, t_entity* car, float fraction)
{
    set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, fraction);
    set_entity_int(car, INT_TYPE_PIT_VERTEX, find_wrapped_table_interval(track, fraction, 0));
}

int32_t send_car_to_pits(t_entity* car)
{
    const t_track_data* track = get_session_track_data();
    if (track == nullptr || track->pit_line_count <= 0) {
        return 0;
    }
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
    set_pit_place(*track, car, track->pit_lane_start);
    return 1;
}

int32_t call_in_for_fuel(t_entity* car, int32_t flag)
{
    if (flag == 0) {
        return 0;
    }
    set_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME, PRACTICE_REFUEL_TIME);
    return send_car_to_pits(car);
}

int32_t query_practice_stop(t_entity* car, int32_t flag)
{
    switch (car_state(car)) {
    case CAR_RACE_STATE_IN_LAP:
        plan_tyre_stop(car);
        return send_car_to_pits(car);
    case CAR_RACE_STATE_OUT_LAP:
        if (!is_human_car(car)) {
            set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_FLYING_LAP);
        }
        return call_in_for_fuel(car, flag);
    case CAR_RACE_STATE_FLYING_LAP:
    case CAR_RACE_STATE_RACING:
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_IN_LAP);
        return call_in_for_fuel(car, flag);
    case CAR_RACE_STATE_WAITING:
    case CAR_RACE_STATE_PIT_SERVICE:
    case CAR_RACE_STATE_POSITION_BATTLE:
    case CAR_RACE_STATE_PIT_ENTRY:
    case CAR_RACE_STATE_PIT_EXIT:
    case CAR_RACE_STATE_PIT_LANE_TO_GARAGE:
    case CAR_RACE_STATE_GARAGE_EXIT:
    case CAR_RACE_STATE_GARAGE:
    case CAR_RACE_STATE_OUT_OF_RACE:
        return call_in_for_fuel(car, flag);
    default:
        fatal_error("BH_PITS: query_go_to_pits (), illegal car race state");
    }
}

int32_t query_race_stop(t_entity* car, int32_t flag)
{
    if (get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED) {
        plan_tyre_stop(car);
        return send_car_to_pits(car);
    }
    if (get_skill_level() == SKILL_LEVEL_EXTREME && car_state(car) != CAR_RACE_STATE_POSITION_BATTLE &&
        plan_fuel_stop(car) != 0) {
        return send_car_to_pits(car);
    }
    return call_in_for_fuel(car, flag);
}

// The aim of a car following the pit line: the pit-line point the look-ahead on, or near the pit
// exit the track that far ahead of the car at its offset.
t_vector3 pit_line_aim(const t_track_data& track, t_entity* car, float look_ahead)
{
    const float aim = pit_fraction(car) + look_ahead / pit_line_length(track);
    t_vector3 point{};
    if (aim < MAIN_LINE_AIM_FRACTION || track.node_count <= 0) {
        get_secondary_line_point_at_distance(track, aim, point);
        return point;
    }
    float fraction = get_car_lap_fraction(car) + look_ahead * track.inverse_lap_length;
    fraction -= std::floor(fraction);
    get_track_offset_point(track, fraction, find_float_table_interval(track, fraction),
                           get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET), 0, point);
    return point;
}

// Where a car going in keeps to the pit-lane speed from: the speed-limit point, or the start of
// the pit line when that comes first. The line leads along the road's edge into the lane, whose
// turn away from the road a car at racing speed cannot follow.
float pit_speed_limit_start(const t_track_data& track)
{
    return std::min(track.speed_limit_point, track.pit_lane_start);
}

// The cap of a car that comes up behind another in the pit lane.
float pit_lane_follow_cap(const t_track_data& track, t_entity* car)
{
    t_entity* ahead = find_nearest_car_in_pit_lane(car, PIT_LANE_SEARCH_AHEAD);
    if (ahead == nullptr) {
        return LARGEST_FLOAT;
    }
    const float d = ground_distance(get_mobile_position(car), get_mobile_position(ahead));
    if (!(d < get_ai_console_float("ai_console_test_distance_ahead_for_pitting_car"))) {
        return LARGEST_FLOAT;
    }
    const float cap = get_entity_float(ahead, FLOAT_TYPE_SPEED) -
                      PIT_FOLLOW_SPEED_MARGIN * (1.0f - (d - PIT_FOLLOW_BASE_GAP) / PIT_FOLLOW_GAP_SPAN);
    return std::max(cap, 0.5f * track.pit_lane_speed);
}

// The speed the car's state asks for along the pit line before the bends are counted.
float pit_state_speed(const t_track_data& track, t_entity* car)
{
    switch (car_state(car)) {
    case CAR_RACE_STATE_PIT_ENTRY: {
        float cap = pit_lane_follow_cap(track, car);
        if (pit_fraction(car) > pit_speed_limit_start(track)) {
            cap = std::min(cap, track.pit_lane_speed);
        }
        return cap;
    }
    case CAR_RACE_STATE_PIT_EXIT:
        return pit_lane_follow_cap(track, car);
    case CAR_RACE_STATE_PIT_LANE_TO_GARAGE:
    case CAR_RACE_STATE_GARAGE_EXIT:
        return track.pit_lane_speed;
    default:
        fatal_error("BH_PITS: Illegal car race state!");
    }
}

// The demand that takes the car toward the speed within its pedal limits.
t_vector4 speed_demand(t_entity* car, float speed)
{
    const float caution = compute_driver_caution_factor(car);
    const float commit = compute_driver_commit_factor(car);
    const t_floating_limits limits = compute_floating_limits(car, caution, commit);
    const float wanted = speed - get_entity_float(car, FLOAT_TYPE_SPEED);
    float margin = std::clamp(wanted, -limits.brake, limits.accelerate);
    if (wanted > 0.0f && !(limits.accelerate > 0.0f)) {
        // The drive limit follows the throttle, so a car standing without it has none: a little
        // demand opens the throttle and brings the limit up.
        margin = std::min(wanted, PULL_AWAY_DEMAND);
    }
    const t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    return {forward.x * margin, forward.y * margin, forward.z * margin, 0.0f};
}

void steer_at(t_entity* car, const t_vector3& point, t_car_drive_target& target)
{
    const t_vector3 position = get_mobile_position(car);
    target.steering = xyzw({point.x - position.x, point.y - position.y, point.z - position.z});
}

float garage_end(const t_track_data& track, t_entity* car)
{
    return get_car_garage_start(track, car) + track.garage_length / pit_line_length(track);
}

t_vector3 garage_line_point(const t_track_data& track, float fraction)
{
    t_vector3 point{};
    if (track.garage_line_count > 0) {
        get_tertiary_line_point_at_distance(track, fraction, point);
    } else {
        get_secondary_line_point_at_distance(track, fraction, point);
    }
    return point;
}

// From the pit line into the garage: the aim swings from the pit line to the garage line beyond
// the stretch's end while the car slows to stand there.
void turn_into_garage(const t_track_data& track, t_entity* car, float start, float end,
                      t_car_drive_target& target)
{
    const float length = pit_line_length(track);
    const float p = pit_fraction(car);
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const float look_ahead = std::clamp(PIT_LOOK_AHEAD_PER_SPEED * speed,
                                        get_ai_console_float("ai_console_min_pit_lookahead_distance"),
                                        get_ai_console_float("ai_console_max_pit_lookahead_distance"));
    t_vector3 pit_point{};
    get_secondary_line_point_at_distance(track, std::min(p + look_ahead / length, end), pit_point);
    const t_vector3 garage_point = garage_line_point(track, end + GARAGE_AIM_BEYOND / length);
    const float u = end > start ? std::clamp((p - start) / (end - start), 0.0f, 1.0f) : 1.0f;
    const float w = GARAGE_BLEND_START + (GARAGE_BLEND_END - GARAGE_BLEND_START) * u;
    steer_at(car,
             {pit_point.x + (garage_point.x - pit_point.x) * w,
              pit_point.y + (garage_point.y - pit_point.y) * w,
              pit_point.z + (garage_point.z - pit_point.z) * w},
             target);
    const float left = std::max(0.0f, (end - p) * length);
    const float wanted =
        std::min(track.pit_lane_speed, GARAGE_ARRIVAL_SPEED + std::sqrt(2.0f * GARAGE_DECELERATION * left));
    target.demand = speed_demand(car, wanted);
}

void arrive_at_garage(const t_track_data& track, t_entity* car, t_car_drive_target& target)
{
    const bool human = is_human_car(car);
    if (get_session_type() == SESSION_TYPE_PRACTICE) {
        if (human) {
            set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_GARAGE);
        }
    } else {
        const bool parked = get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED &&
                            get_human_player_count() > 0;
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE,
                       parked ? CAR_RACE_STATE_GARAGE : CAR_RACE_STATE_PIT_SERVICE);
    }
    set_entity_float(car, FLOAT_TYPE_GARAGE_INTERPOLANT, track.garage_length);
    get_car_motion_vectors(car, target.steering, target.demand);
    if (t_entity* race = get_race_entity()) {
        send_entity_message(ENTITY_MESSAGE_CAR_AT_GARAGE, race, car);
    }
}

bool drives_through(t_entity* car)
{
    if (!is_human_car(car) || get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED) {
        return false;
    }
    switch (get_session_type()) {
    case SESSION_TYPE_PRACTICE:
    case SESSION_TYPE_QUALIFYING:
        return true;
    case SESSION_TYPE_RACE:
        return get_skill_level() == SKILL_LEVEL_EASY || get_skill_level() == SKILL_LEVEL_NORMAL;
    default:
        return false;
    }
}

// A computer car that reaches the pit entry too far from the pit line cannot make it in.
void give_up_missed_entry(const t_track_data& track, t_entity* car)
{
    const float p = pit_fraction(car);
    const float to_entry = (track.pit_entry_point - p) * pit_line_length(track);
    if (is_human_car(car) || to_entry < 0.0f || to_entry > PIT_ENTRY_GIVE_UP_DISTANCE) {
        return;
    }
    t_vector3 point{};
    get_secondary_line_point_at_distance(track, p, point);
    if (ground_distance(get_mobile_position(car), point) > PIT_ENTRY_GIVE_UP_DISTANCE) {
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
    }
}

// Metres left of the centre line at which the pit line begins.
float pit_start_offset(const t_track_data& track)
{
    if (pit_tables.track == &track) {
        return pit_tables.start_offset;
    }
    t_vector3 start{};
    get_secondary_line_point_at_distance(track, track.pit_lane_start, start);
    const float fraction = get_track_position_of_point(track, start, 0, track.node_count - 1);
    const int32_t node = find_float_table_interval(track, fraction);
    t_vector3 centre{};
    t_vector3 side{};
    get_track_centre_point_at_distance(track, fraction, node, centre);
    get_track_side_at_distance(track, fraction, node, side);
    return (start.x - centre.x) * side.x + (start.z - centre.z) * side.z;
}

// A car sent in at the pit-decision point drives on along the track until the pit line begins.
bool is_short_of_pit_line(const t_track_data& track, t_entity* car, float look_ahead)
{
    if (car_state(car) != CAR_RACE_STATE_PIT_ENTRY || pit_fraction(car) > track.pit_lane_start ||
        track.node_count <= 0) {
        return false;
    }
    t_vector3 start{};
    get_secondary_line_point_at_distance(track, track.pit_lane_start, start);
    return ground_distance(get_mobile_position(car), start) > look_ahead;
}

// On the way there the racing step drives, at the car's true offset from its line and edging
// over to the side of the road where the pit line begins, a little at a time so that a fast car
// keeps its grip.
float approach_pit_line(const t_track_data& track, t_entity* car, float look_ahead,
                        t_car_drive_target& target)
{
    // Slowing gently to the pit-lane speed by the start of the pit line.
    t_vector3 start{};
    get_secondary_line_point_at_distance(track, track.pit_lane_start, start);
    const float to_start = ground_distance(get_mobile_position(car), start);
    const float cap =
        std::min(limit_pit_lane_speed(track, car), std::sqrt(track.pit_lane_speed * track.pit_lane_speed +
                                                             2.0f * PIT_APPROACH_DECELERATION * to_start));
    update_car_line_offsets(track, car);
    const float now = get_car_total_line_offset(car);
    const float shift = APPROACH_SHIFT_PER_LOOK_AHEAD * look_ahead;
    // The pit line may begin at the road's very edge: the car keeps its wheels on the road.
    const int32_t vertex = std::clamp(get_entity_int(car, INT_TYPE_CURRENT_VERTEX), 0, track.node_count - 1);
    const float room = std::max(0.0f, 0.5f * track.node_widths[vertex] - APPROACH_EDGE_MARGIN);
    const float wanted = std::clamp(pit_start_offset(track), -room, room);
    if (const auto racing_step = get_car_frame_steps().racing_step) {
        racing_step(car, target, cap, std::clamp(wanted - now, -shift, shift));
    }
    return cap;
}

const t_track_data* pit_track()
{
    const t_track_data* track = get_session_track_data();
    return track != nullptr && track->pit_line_count > 0 ? track : nullptr;
}

void drive_pit_lane_step(t_entity* car, t_car_drive_target& target)
{
    if (const t_track_data* track = pit_track()) {
        drive_pit_lane(*track, car, target);
    }
}

void drive_out_of_garage_step(t_entity* car, t_car_drive_target& target)
{
    if (const t_track_data* track = pit_track()) {
        drive_out_of_garage(*track, car, target);
    }
}

int32_t exit_pit_lane_step(const t_track_data& track, t_entity* car, t_car_drive_target& target)
{
    return track.pit_line_count > 0 ? exit_pit_lane(track, car, target) : 0;
}

void pit_stop_service_step(t_entity* car, t_car_drive_target&)
{
    update_pit_stop_service(car);
}

void pit_track_position_step(t_entity* car)
{
    if (const t_track_data* track = pit_track()) {
        ai_track_position_step(*track, car);
    }
}

}  // namespace

int32_t query_go_to_pits(t_entity* car, int32_t flag)
{
    switch (get_session_type()) {
    case SESSION_TYPE_PRACTICE:
        return query_practice_stop(car, flag);
    case SESSION_TYPE_QUALIFYING:
        return call_in_for_fuel(car, flag);
    case SESSION_TYPE_RACE:
        return query_race_stop(car, flag);
    default:
        fatal_error("BH_PITS: query_go_to_pits (), illegal session type");
    }
}

int32_t ai_track_position_step(const t_track_data& track, t_entity* car)
{
    t_vector3 entry{};
    get_secondary_line_point_at_distance(track, track.pit_entry_point, entry);
    if (!(ground_distance(get_mobile_position(car), entry) < track.pit_entry_radius)) {
        return 0;
    }
    take_car_into_pits(track, car);
    if (get_session_type() == SESSION_TYPE_PRACTICE && get_game_type() != GAME_TYPE_TIME_TRIAL) {
        // A lap that ends in the pits is not timed.
        if (auto* table = static_cast<t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY))) {
            const int32_t row = std::clamp(get_entity_int(car, INT_TYPE_LAP_NUMBER), 0, LAP_TABLE_ROWS - 1);
            (*table)[static_cast<std::size_t>(row)].fill(0.0f);
        }
    }
    return 1;
}

int32_t take_car_into_pits(const t_track_data& track, t_entity* car)
{
    deactivate_and_reset_car_physics(car);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
    set_pit_place(track, car, track.pit_entry_point);
    t_car_drive_target target{};
    const float wanted = follow_pit_line(track, car, target);
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const float limit = TAKE_OVER_SPEED_SHARE * (speed + wanted);
    if (speed > limit && speed > 0.0f) {
        const float scale = limit / speed;
        t_vector4 velocity;
        get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
        set_entity_vector(car, VECTOR_TYPE_VELOCITY,
                          {velocity.x * scale, velocity.y * scale, velocity.z * scale, velocity.w});
        set_entity_float(car, FLOAT_TYPE_SPEED, limit);
        if (auto* particles =
                static_cast<t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE))) {
            for (t_mass_particle* particle : {&particles->front, &particles->back}) {
                particle->velocity = {particle->velocity.x * scale, particle->velocity.y * scale,
                                      particle->velocity.z * scale, particle->velocity.w};
                particle->acceleration = {0.0f, 0.0f, 0.0f, 0.0f};
            }
        }
    }
    return 1;
}

float get_car_garage_start(const t_track_data& track, t_entity* car)
{
    const float slot = static_cast<float>(std::max(get_entity_int(car, INT_TYPE_ID), 0));
    return track.garage_area_start +
           (slot * track.garage_spacing - 0.5f * track.garage_approach_length) / pit_line_length(track);
}

void drive_pit_lane(const t_track_data& track, t_entity* car, t_car_drive_target& target)
{
    const float p = pit_fraction(car);
    if (p >= track.pit_entry_point) {
        save_camera_for_pit_lane(car);
    }
    if (drives_through(car)) {
        follow_pit_line(track, car, target);
        if (p >= DRIVE_THROUGH_TURN) {
            set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_GARAGE_EXIT);
        }
        return;
    }
    const float start = get_car_garage_start(track, car);
    const float end = garage_end(track, car);
    if (p < start) {
        const float wanted = follow_pit_line(track, car, target);
        if (car_state(car) == CAR_RACE_STATE_PIT_ENTRY && p >= track.garage_area_start) {
            set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_LANE_TO_GARAGE);
        }
        // Slow in time to turn in at the garage.
        const float to_garage = (start - p) * pit_line_length(track);
        const float turn_in = GARAGE_TURN_IN_SPEED + std::sqrt(2.0f * GARAGE_DECELERATION * to_garage);
        if (turn_in < wanted) {
            target.demand = speed_demand(car, turn_in);
        }
    } else if (p < end) {
        turn_into_garage(track, car, start, end, target);
    } else {
        arrive_at_garage(track, car, target);
    }
}

void drive_out_of_garage(const t_track_data& track, t_entity* car, t_car_drive_target& target)
{
    follow_pit_line(track, car, target);
    if (pit_fraction(car) > track.garage_area_end) {
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_EXIT);
        restore_camera_after_garage(car);
        set_entity_float(car, FLOAT_TYPE_GARAGE_INTERPOLANT, 0.0f);
        set_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET, 0.0f);
    }
}

int32_t exit_pit_lane(const t_track_data& track, t_entity* car, t_car_drive_target& target)
{
    const float p = pit_fraction(car);
    if (t_entity* player = get_car_player(car)) {
        const int32_t id = get_entity_int(player, INT_TYPE_PLAYER_ID);
        if (p >= track.hand_over_point &&
            get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) != LAST_LAP_FLAG_FINISHED &&
            !(get_player_pit_exit_delay(id) > 0.0f)) {
            set_player_pit_exit_delay(id);
        }
        follow_pit_line(track, car, target);
        return 0;
    }
    if (!(p > track.pit_lane_end)) {
        follow_pit_line(track, car, target);
        return 0;
    }
    switch (get_session_type()) {
    case SESSION_TYPE_PRACTICE:
    case SESSION_TYPE_QUALIFYING:
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_OUT_LAP);
        break;
    case SESSION_TYPE_RACE:
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
        break;
    default:
        fatal_error("BH_PITS: exit_pit_lane (), illegal session type");
    }
    if (const auto racing_step = get_car_frame_steps().racing_step) {
        racing_step(car, target, get_race_state_speed_value(car), 0.0f);
    }
    set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, 0.0f);
    set_entity_int(car, INT_TYPE_PIT_VERTEX, 0);
    return 1;
}

float follow_pit_line(const t_track_data& track, t_entity* car, t_car_drive_target& target)
{
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const float look_ahead = std::clamp(PIT_LOOK_AHEAD_PER_SPEED * speed,
                                        get_ai_console_float("ai_console_min_pit_lookahead_distance"),
                                        get_ai_console_float("ai_console_max_pit_lookahead_distance"));
    if (is_short_of_pit_line(track, car, look_ahead)) {
        return approach_pit_line(track, car, look_ahead, target);
    }
    steer_at(car, pit_line_aim(track, car, look_ahead), target);
    const float wanted = std::min(pit_state_speed(track, car), limit_pit_lane_speed(track, car));
    target.demand = speed_demand(car, wanted);
    give_up_missed_entry(track, car);
    return wanted;
}

float limit_pit_lane_speed(const t_track_data& track, t_entity* car)
{
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const float p = pit_fraction(car);
    const float length = pit_line_length(track);
    const bool going_in = car_state(car) == CAR_RACE_STATE_PIT_ENTRY;
    const float caution = compute_driver_caution_factor(car);
    const float brake = compute_floating_limits(car, caution, compute_driver_commit_factor(car)).brake;
    const float max_dcc = get_entity_float(car, FLOAT_TYPE_MAX_DCC);
    // A bend further off than a full stop takes needs no braking yet.
    const float reach = compute_ai_braking(car, speed, 0.0f, max_dcc, brake, caution).distance;
    // A car still on its way to the pit line has that far to go besides.
    float before_line = 0.0f;
    if (going_in && !(p > track.pit_lane_start)) {
        t_vector3 start{};
        get_secondary_line_point_at_distance(track, track.pit_lane_start, start);
        before_line = ground_distance(get_mobile_position(car), start);
    }
    const bool tabled = pit_tables.track == &track &&
                        pit_tables.radii.size() == static_cast<std::size_t>(track.pit_line_count);
    float cap = LARGEST_FLOAT;
    for (int32_t i = get_entity_int(car, INT_TYPE_PIT_VERTEX) + 1; i < track.pit_line_count - 3; ++i) {
        const float fraction = track.pit_line_fractions[i];
        const float distance = (fraction - p) * length + before_line;
        if (distance > reach) {
            break;
        }
        if (distance < 0.0f) {
            continue;
        }
        const float radius = tabled ? pit_tables.radii[static_cast<std::size_t>(i)]
                                    : get_pit_line_curve_radius(track, fraction);
        float attainable = std::fabs(radius) < LARGEST_FLOAT ? compute_ai_speed_limit(car, std::fabs(radius))
                                                             : LARGEST_FLOAT;
        if (going_in && fraction > pit_speed_limit_start(track)) {
            attainable = std::min(attainable, track.pit_lane_speed);
        }
        if (attainable < speed &&
            compute_ai_braking(car, speed, attainable, max_dcc, brake, caution).distance >= distance) {
            cap = std::min(cap, attainable);
        }
    }
    return cap;
}

float get_pit_line_curve_radius(const t_track_data& track, float fraction)
{
    const float chord_length = get_ai_console_float("ai_console_pit_radius_tangent_lookahead");
    float further = fraction + chord_length / pit_line_length(track);
    if (further > 1.0f) {
        further -= 1.0f;
    }
    t_vector3 a{};
    t_vector3 b{};
    t_vector3 normal{};
    get_secondary_line_point_at_distance(track, fraction, a);
    get_secondary_line_point_at_distance(track, further, b);
    get_secondary_line_normal_at_distance(track, fraction, normal);
    t_vector3 chord = {b.x - a.x, b.y - a.y, b.z - a.z};
    normalise_vector_safe(chord);
    const float g = std::clamp(chord.x * normal.x + chord.z * normal.z, -1.0f, 1.0f);
    const float t = std::acos(g) - HALF_PI;
    if (t == 0.0f) {
        return LARGEST_FLOAT;
    }
    return chord_length / (2.0f * std::sin(t));
}

void build_ai_pit_lane_tables()
{
    pit_tables.track = get_session_track_data();
    pit_tables.radii.clear();
    if (pit_tables.track == nullptr) {
        return;
    }
    const t_track_data& track = *pit_tables.track;
    pit_tables.track = nullptr;
    pit_tables.start_offset =
        track.pit_line_count > 0 && track.node_count > 0 ? pit_start_offset(track) : 0.0f;
    pit_tables.track = &track;
    pit_tables.radii.reserve(static_cast<std::size_t>(std::max(track.pit_line_count, 0)));
    for (int32_t i = 0; i < track.pit_line_count; ++i) {
        pit_tables.radii.push_back(get_pit_line_curve_radius(track, track.pit_line_fractions[i]));
    }
}

void reset_car_to_start_line(t_entity* car)
{
    const t_track_data* track = get_session_track_data();
    reset_car_to_track_position(car, CAR_RACE_STATE_OUT_LAP, track != nullptr ? track->start_fraction : 0.0f);
}

void reset_car_for_session_end(t_entity* car)
{
    return_car_to_garage(car);
}

void install_pit_steps()
{
    t_car_frame_steps steps{};
    steps.query_go_to_pits = query_go_to_pits;
    steps.drive_pit_lane = drive_pit_lane_step;
    steps.drive_out_of_garage = drive_out_of_garage_step;
    steps.exit_pit_lane = exit_pit_lane_step;
    steps.pit_stop_service = pit_stop_service_step;
    steps.update_pit_track_position = pit_track_position_step;
    add_car_frame_steps(steps);
}
