#include "behaviour/bh_racecraft.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "behaviour/bh_lowl.h"
#include "behaviour/bh_near.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_timeaccl.h"

namespace {

constexpr float LARGEST_FLOAT = std::numeric_limits<float>::max();

// Running alongside.
constexpr float ALONGSIDE_SPACING = 2.5f;          // metres from the line
constexpr float ALONGSIDE_RIVALRY_SPACING = 0.5f;  // metres per unit of rivalry
constexpr int32_t ALONGSIDE_CORNER_VERTICES = 8;
constexpr float ALONGSIDE_TIGHT_RADIUS = 30.0f;  // metres: the racing line alone
constexpr float ALONGSIDE_OPEN_RADIUS = 150.0f;  // metres: the full side offset
constexpr float ALONGSIDE_STEP_LIMIT = 2.0f;     // metres in a tight corner, one less in the open

// Reversing.
constexpr float REVERSE_START = 1.5f;       // seconds of being stuck
constexpr float REVERSE_GROWTH = 3.0f;      // timer seconds per second stuck
constexpr float REVERSE_BASE_TIME = 1.0f;   // seconds
constexpr float REVERSE_OFF_ROAD = 0.025f;  // seconds per metre off the road
constexpr float REVERSE_MAX_TIME = 10.0f;
constexpr float REVERSE_SPEED = 15.0f;          // m/s
constexpr float REVERSE_BLOCKING_SPEED = 5.0f;  // m/s: a car ahead faster than this blocks
constexpr float REVERSE_BLOCKING_GAP = 20.0f;   // metres
constexpr float STANDING_SPEED = 0.5f;          // m/s

// Driving back from off the line.
constexpr float OFF_LINE_EDGE_REACH = 5.0f;     // metres from the edge that shorten the look
constexpr float OFF_LINE_LOOK = 10.0f;          // metres
constexpr float OFF_LINE_TURN_BACK = 0.5f;      // cosine below which the car turns to the edge
constexpr float OFF_LINE_CREEP_SPEED = 10.0f;   // m/s
constexpr float OFF_LINE_SPEED_REACH = 10.0f;   // metres from the edge that slow the car
constexpr float OFF_LINE_HOLD_REACH = 10.0f;    // metres from the edge within which traffic counts
constexpr float OFF_LINE_TRAFFIC_SPEED = 5.0f;  // m/s
constexpr float OFF_LINE_TRAFFIC_GAP = 75.0f;   // metres
constexpr float OFF_LINE_BACK = 0.5f;           // metres from the edge: back on the road

// Position battle and following.
constexpr float SAFE_GAP = 25.0f;           // metres
constexpr float SAFE_GAP_RIVALRY = 2.0f;    // metres less per unit of rivalry
constexpr float BATTLE_LEAST_SPEED = 1.0f;  // m/s
constexpr float BATTLE_CLOSING_SPEED = 10.0f;
constexpr float FOLLOW_LEAST_SPEED = 18.0f;  // m/s
constexpr float FOLLOW_DROP_SPEED = 5.0f;    // m/s under the car ahead when too close
constexpr float FOLLOW_EDGE_MARGINS = 1.5f;  // of the track's edge margin
constexpr float BRAKE_BEHIND_TIME = 6.0f;    // seconds

// Line perturbation.
constexpr float PERTURB_LEAST_LOOK = 20.0f;  // metres
constexpr float PERTURB_EDGE = 1.0f;         // metres inside the edge
constexpr float PERTURB_RATE_SCALE = 0.02f;  // metres per m/s
constexpr float PERTURB_RATE_MAX = 25.0f;
constexpr float PERTURB_RATE_MIN = 0.5f;
constexpr float PERTURB_BEND_SCALE = 1.5f;

// Overtaking.
constexpr float ATTACK_RADIUS_ONE = 40.0f;  // metres a corner must exceed with two cars near
constexpr float ATTACK_RADIUS_TWO = 75.0f;  // with three
constexpr float SLOW_CAR_SPEED = 5.0f;      // m/s
constexpr float SLOW_CLEARANCE_SHARE = 1.5f;
constexpr float DECISION_RATE_SHARE = 0.5f;  // of the tyre's acceleration
constexpr float DECISION_SMALL_MOVE = 0.5f;  // metres
constexpr float DECISION_LEAST_GAP = 0.5f;   // metres
constexpr float DECISION_RATE_LIMIT = 5.0f;  // m/s across
constexpr float DECISION_SPEED_SHARE = 0.95f;
constexpr float PULL_ALONGSIDE_RADIUS = 500.0f;  // metres
constexpr float PULL_ALONGSIDE_RATE = 0.02f;     // metres per m/s
constexpr float PULL_ALONGSIDE_LEAST_SPEED = 5.0f;
constexpr float MANOEUVRE_SLOW = 10.0f;  // m/s
constexpr float MANOEUVRE_FAST = 35.0f;
constexpr float MANOEUVRE_STEP = 0.5f;  // metres at speed; one more at a crawl
constexpr float MANOEUVRE_TIMID_YIELD = 0.4f;
constexpr float MANOEUVRE_LEAST_SPEED = 10.0f;
constexpr float DECIDE_SPACING_SCALE = 2.0f;
constexpr float IN_LINE_ROOM = 0.3f;          // metres between two cars side by side
constexpr float IN_LINE_REACH = 12.0f;        // metres behind another car within which it holds
constexpr float IN_LINE_LEAST_SHARE = 0.85f;  // of the other car's speed, right behind it

// Letting a faster car by.
constexpr float LET_BY_LEAST_SPEED = 20.0f;  // m/s
constexpr float LET_BY_CLOSING_TIME = 2.0f;  // seconds of the speed difference
constexpr float LET_BY_REACH = 80.0f;        // metres
constexpr float LET_BY_URGENCY_SCALE = 40.0f;
constexpr float LET_BY_URGENCY_MAX = 0.9f;
constexpr float LET_BY_FIRM_YIELD = 0.7f;
constexpr float LET_BY_CROSS = 1.1f;
constexpr float LET_BY_CORNER = 500.0f;   // metres
constexpr float LET_BY_LOOK_TIME = 2.0f;  // seconds
constexpr float LET_BY_OPEN_CORNER = 750.0f;
constexpr float LET_BY_EDGE = 1.0f;  // metres inside the limit

t_vector3 xyz(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

float sign_of(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

const t_track_data* session_line()
{
    const t_track_data* line = get_session_track_data();
    return line != nullptr && line->node_count > 0 ? line : nullptr;
}

int32_t car_vertex(const t_track_data& line, t_entity* car)
{
    const int32_t n = line.node_count;
    const int32_t r = get_entity_int(car, INT_TYPE_CURRENT_VERTEX) % n;
    return r < 0 ? r + n : r;
}

float road_width_at(const t_track_data& line, t_entity* car)
{
    return line.node_widths[car_vertex(line, car)];
}

float corner_radius_at(const t_track_data& line, t_entity* car)
{
    return line.corner_radii[car_vertex(line, car)];
}

float speed_of(t_entity* car)
{
    return get_entity_float(car, FLOAT_TYPE_SPEED);
}

const t_car_data* car_data_of(t_entity* car)
{
    return static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
}

float car_length(t_entity* car)
{
    const t_car_data* data = car_data_of(car);
    return data != nullptr ? data->dimensions[2] : 0.0f;
}

float car_width(t_entity* car)
{
    const t_car_data* data = car_data_of(car);
    return data != nullptr ? data->dimensions[0] : 0.0f;
}

t_vector3 forward_of(t_entity* car)
{
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    return xyz(forward);
}

t_vector4 scaled(const t_vector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s, 0.0f};
}

// The first relationship value of the car's driver toward the other car's driver.
float rivalry_toward(t_entity* car, t_entity* other)
{
    t_entity* driver = get_car_driver(car);
    if (driver == nullptr || other == nullptr) {
        return 0.0f;
    }
    return get_driver_relationship(driver, get_entity_int(other, INT_TYPE_DRIVER_INDEX),
                                   RELATIONSHIP_RIVALRY);
}

float safe_gap(t_entity* car, t_entity* other)
{
    return SAFE_GAP - SAFE_GAP_RIVALRY * rivalry_toward(car, other);
}

void apply_plan(t_car_layer_target& target, const t_reaction_plan& plan)
{
    target.extra_offset = plan.lateral_step;
    target.speed_cap = std::min(target.speed_cap, plan.speed_target);
}

// Reactions within the near-car gap are heard by the race engineer.
void tell_race_engineer(t_entity* car, t_entity* other, t_entity_message message)
{
    const float gap = std::min(get_track_distance_to_car(car, other), get_track_distance_to_car(other, car));
    t_entity* race = get_race_entity();
    t_entity* engineer = race != nullptr ? get_entity_first(race, LIST_TYPE_RACE_ENGINEER) : nullptr;
    if (engineer != nullptr && gap <= NEAR_CAR_GAP) {
        send_entity_message(message, engineer, car, {other});
    }
}

void tell_own_driver(t_entity* car, t_entity_message message, t_entity* other,
                     std::initializer_list<t_message_value> further = {})
{
    if (t_entity* driver = get_car_driver(car)) {
        send_entity_message(message, driver, other, further);
    }
}

bool is_car_standing(t_entity* car)
{
    return std::fabs(speed_of(car)) < STANDING_SPEED;
}

void hold_present_motion(t_entity* car, t_car_drive_target& target)
{
    get_car_motion_vectors(car, target.steering, target.demand);
}

// The weave's plan: back toward the racing line and the driver's own weave about it, a little
// further each frame, more freely where the line swings across the road.
t_reaction_plan line_perturbation_plan(t_entity* car, t_car_layer_target& target)
{
    const t_track_data* line = session_line();
    if (line == nullptr) {
        return {0.0f, target.speed_cap};
    }
    const float speed = speed_of(car);
    const float look = std::max(speed, PERTURB_LEAST_LOOK);
    float there = get_car_lap_fraction(car) + look * line->inverse_lap_length;
    there -= std::floor(there);
    const int32_t ahead = find_float_table_interval_near(*line, there, car_vertex(*line, car));
    const float hw = line->node_widths[ahead] * 0.5f - PERTURB_EDGE;
    const float state_speed = get_race_state_speed_value(car);
    if (!(hw > 0.0f)) {
        return {-get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET), state_speed};
    }
    const float bend = std::clamp(std::fabs(get_racing_line_offset_ahead(*line, car, look) -
                                            get_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET)) /
                                      hw,
                                  0.0f, 1.0f);
    const float rate =
        std::max(std::clamp(speed * PERTURB_RATE_SCALE, 0.0f, PERTURB_RATE_MAX), PERTURB_RATE_MIN);
    const float o = std::clamp(std::fabs(get_car_total_line_offset(car)) / hw, 0.0f, 1.0f);
    const float limit = bend * o * PERTURB_BEND_SCALE + rate;
    const float step =
        get_entity_float(car, FLOAT_TYPE_LINE_PERTURBATION) * hw * line->line_perturbation_scale -
        get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET);
    return {std::clamp(step, -limit, limit), state_speed};
}

// 1 when the two cars' lateral places overlap, with room, so that one running into the back
// of the other would touch.
bool is_in_line_with(t_entity* car, t_entity* other)
{
    const float room =
        (get_car_track_extent(car).across + get_car_track_extent(other).across) * 0.5f + IN_LINE_ROOM;
    return std::fabs(get_car_total_line_offset(car) - get_car_total_line_offset(other)) < room;
}

// A car that has not yet moved out from behind another does not run into it: within the
// closing reach it comes no faster than the car ahead.
void hold_behind_until_clear(t_entity* car, t_entity* other, float gap, t_car_layer_target& target)
{
    if (gap < IN_LINE_REACH && is_in_line_with(car, other)) {
        const float other_speed = speed_of(other);
        const float share = std::clamp(gap / IN_LINE_REACH, 0.0f, 1.0f);
        target.speed_cap = std::min(
            target.speed_cap, other_speed * (IN_LINE_LEAST_SHARE + (1.0f - IN_LINE_LEAST_SHARE) * share));
    }
}

}  // namespace

float compute_alongside_offset(const t_track_data& line, t_entity* car, t_entity* other)
{
    if (line.node_count <= 0) {
        return 0.0f;
    }
    const int32_t position = get_entity_int(car, INT_TYPE_RACE_POSITION) + line.side_parity;
    const float side = (position & 1) != 0 ? 1.0f : -1.0f;
    const float spacing = other != nullptr
                              ? rivalry_toward(car, other) * ALONGSIDE_RIVALRY_SPACING + ALONGSIDE_SPACING
                              : ALONGSIDE_SPACING;
    const int32_t n = line.node_count;
    const int32_t vertex = car_vertex(line, car);
    float radius = std::fabs(line.corner_radii[vertex]);
    for (int32_t k = 1; k <= ALONGSIDE_CORNER_VERTICES; ++k) {
        radius = std::min(radius, std::fabs(line.corner_radii[(vertex + k) % n]));
    }
    radius = std::clamp(radius, ALONGSIDE_TIGHT_RADIUS, ALONGSIDE_OPEN_RADIUS);
    const float b = (radius - ALONGSIDE_TIGHT_RADIUS) / (ALONGSIDE_OPEN_RADIUS - ALONGSIDE_TIGHT_RADIUS);
    const float wanted = side * spacing * b;  // from the racing line, which has the rest of the weight
    const float limit = ALONGSIDE_STEP_LIMIT - b;
    return std::clamp(wanted - get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET), -limit, limit);
}

void set_car_behaviour_type(t_entity* car, int32_t type)
{
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, type);
}

void end_car_reaction(t_entity* car)
{
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_NONE);
    set_entity_int(car, INT_TYPE_TARGET_ID, 0);
    set_entity_int(car, INT_TYPE_CURRENT_GAP, 0);
}

void update_reverse_timer(t_entity* car, int32_t stuck)
{
    const int32_t behaviour = get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE);
    // Either human player's car is driven by its player, never backed out by the computer.
    if (get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) != 0 || behaviour == BEHAVIOUR_TYPE_RECOVER ||
        behaviour == BEHAVIOUR_TYPE_RETURN_TO_TRACK) {
        return;
    }
    if (stuck == 0) {
        set_entity_float(car, FLOAT_TYPE_REVERSE_TIMER, 0.0f);
        return;
    }
    float timer = get_entity_float(car, FLOAT_TYPE_REVERSE_TIMER);
    if (timer <= REVERSE_START) {
        timer += REVERSE_GROWTH * get_frame_dt();
    } else {
        end_car_reaction(car);
        set_car_behaviour_type(car, BEHAVIOUR_TYPE_REVERSING);
        float off_road = 0.0f;
        if (const t_track_data* line = session_line()) {
            off_road =
                std::max(std::fabs(get_car_total_line_offset(car)) - road_width_at(*line, car) * 0.5f, 0.0f);
        }
        timer =
            std::clamp(REVERSE_BASE_TIME + off_road * REVERSE_OFF_ROAD, REVERSE_BASE_TIME, REVERSE_MAX_TIME);
    }
    set_entity_float(car, FLOAT_TYPE_REVERSE_TIMER, timer);
}

void high_level_drive_car(t_entity* car, t_car_drive_target& target)
{
    const t_track_data* line = session_line();
    if (line == nullptr) {
        hold_present_motion(car, target);
        return;
    }
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_RECOVER);
    const float offset = get_car_total_line_offset(car);
    const float width = road_width_at(*line, car);
    const float d = std::fabs(offset - sign_of(offset) * width * 0.5f);
    const float look = (1.0f - std::clamp(d, 0.0f, OFF_LINE_EDGE_REACH) * 0.2f) * OFF_LINE_LOOK;
    const float fraction = get_car_lap_fraction(car);
    const int32_t vertex = car_vertex(*line, car);
    float there = fraction + look * line->inverse_lap_length;
    there -= std::floor(there);
    t_vector3 aim{};
    get_track_centre_point_at_distance(*line, there, find_float_table_interval(*line, there), aim);
    const t_vector3 position = get_mobile_position(car);
    t_vector3 to_aim = {aim.x - position.x, 0.0f, aim.z - position.z};
    normalise_vector_safe(to_aim);
    const t_vector3 forward = forward_of(car);
    const float speed = speed_of(car);

    if (dot_product(forward, to_aim) < OFF_LINE_TURN_BACK) {
        // Facing away from the road: turn to the nearest point of its edge and creep.
        set_car_behaviour_type(car, BEHAVIOUR_TYPE_BACK_TO_LINE);
        t_vector3 centre{};
        t_vector3 side{};
        get_track_centre_point_at_distance(*line, fraction, vertex, centre);
        get_track_side_at_distance(*line, fraction, vertex, side);
        const float edge = sign_of(offset) * width * 0.5f;
        t_vector3 to_edge = {centre.x + side.x * edge - position.x, 0.0f,
                             centre.z + side.z * edge - position.z};
        normalise_vector_safe(to_edge);
        target.steering = {to_edge.x, 0.0f, to_edge.z, 0.0f};
        target.demand = scaled(forward, OFF_LINE_CREEP_SPEED - speed);
    } else {
        // At the road's middle ahead: the line's own steering point keeps the car's present offset,
        // which out here would hold it off the road.
        target.steering = {to_aim.x, 0.0f, to_aim.z, 0.0f};
        const float target_speed =
            (1.0f - std::clamp(d, 0.0f, OFF_LINE_SPEED_REACH) * 0.1f) * OFF_LINE_CREEP_SPEED +
            OFF_LINE_CREEP_SPEED;
        target.demand = scaled(forward, target_speed - speed);
        t_entity* ahead = find_nearest_car(car, NEAREST_CAR_AHEAD);
        if (ahead != nullptr && d < OFF_LINE_HOLD_REACH && speed_of(ahead) > OFF_LINE_TRAFFIC_SPEED) {
            const float gap = get_track_distance_to_car(car, ahead);
            const float half_length = car_length(car) * 0.5f;
            // A rolling car waits for the car that has just passed to draw clear. One that has
            // already stopped off the road rolls on: with the field streaming by there is nearly
            // always a car within reach ahead, and waiting for a clear road would strand it.
            const bool traffic = gap < OFF_LINE_TRAFFIC_GAP && speed >= OFF_LINE_TRAFFIC_SPEED &&
                                 std::fabs(speed - speed_of(ahead)) > OFF_LINE_TRAFFIC_SPEED;
            if (gap < half_length || traffic) {
                hold_present_motion(car, target);
                set_car_behaviour_type(car, BEHAVIOUR_TYPE_RETURN_TO_TRACK);
            }
        }
    }
    if (d < OFF_LINE_BACK) {
        end_car_reaction(car);
        if (t_entity* driver = get_car_driver(car)) {
            send_entity_message(ENTITY_MESSAGE_DRIVER_NEAR_TRACK_EDGE, driver, car);
        }
    }
}

void ai_update_reversing(t_entity* car, t_car_drive_target& target)
{
    t_entity* ahead = find_nearest_car(car, NEAREST_CAR_AHEAD);
    if (ahead != nullptr && speed_of(ahead) > REVERSE_BLOCKING_SPEED &&
        get_track_distance_to_car(car, ahead) < REVERSE_BLOCKING_GAP) {
        // Traffic on the road ahead: wait rather than back into its way.
        if (is_car_standing(car)) {
            end_car_reaction(car);
            set_entity_float(car, FLOAT_TYPE_REVERSE_TIMER, 0.0f);
        }
        hold_present_motion(car, target);
        return;
    }
    t_vector3 forward = forward_of(car);
    target.steering = {forward.x, forward.y, forward.z, 0.0f};
    normalise_vector_safe(forward);
    const float speed = speed_of(car);
    const float push = speed > REVERSE_SPEED ? speed - REVERSE_SPEED : -REVERSE_SPEED;
    target.demand = scaled(forward, push);

    const float timer = get_entity_float(car, FLOAT_TYPE_REVERSE_TIMER) - get_frame_dt();
    set_entity_float(car, FLOAT_TYPE_REVERSE_TIMER, timer);
    if (timer <= 0.0f) {
        if (is_car_standing(car)) {
            end_car_reaction(car);
            set_entity_float(car, FLOAT_TYPE_REVERSE_TIMER, 0.0f);
        }
        hold_present_motion(car, target);
    }
}

void ai_position_battle_step(t_entity* car, t_car_layer_target& target)
{
    const t_track_data* line = session_line();
    if (line == nullptr) {
        return;
    }
    const int32_t game_type = get_game_type();
    const bool race = get_session_type() == SESSION_TYPE_RACE &&
                      (game_type == GAME_TYPE_SINGLE_RACE || game_type == GAME_TYPE_CHAMPIONSHIP ||
                       game_type == GAME_TYPE_CHALLENGE);
    const float cap = race ? get_race_state_speed_value(car) : LARGEST_FLOAT;
    t_entity* ahead = find_nearest_car(car, NEAREST_CAR_AHEAD);
    target.extra_offset = compute_alongside_offset(*line, car, ahead);
    if (ahead == nullptr) {
        target.speed_cap = cap;
        return;
    }
    const float g = get_track_distance_to_car(car, ahead) - (car_length(car) + car_length(ahead)) * 0.5f;
    const float own = speed_of(car);
    const float other = speed_of(ahead);
    const float d = std::max(own - other, 0.0f);
    const float s = safe_gap(car, ahead);
    if (g < s) {
        target.speed_cap = std::min(std::max(other, BATTLE_LEAST_SPEED), cap);
    } else if (g < s + d + 1.0f) {
        target.speed_cap =
            std::min(std::max(other + (g - s) / (d + 1.0f) * (own - other), BATTLE_CLOSING_SPEED), cap);
    } else if (get_entity_int(car, INT_TYPE_RACE_POSITION) != 0) {
        target.speed_cap = std::min(other + g, cap);
    } else {
        target.speed_cap = cap;
    }
}

int32_t perturb_racing_line(t_entity* car, t_car_layer_target& target)
{
    apply_plan(target, line_perturbation_plan(car, target));
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_LINE_PERTURBATION);
    return 1;
}

int32_t react_to_car_ahead(t_entity* car, t_entity* other, float gap, float, float,
                           const t_car_obstacle& obstacle, t_car_layer_target& target)
{
    const t_track_data* line = session_line();
    if (line == nullptr) {
        return 0;
    }
    float spacing = 0.0f;
    const float attack = compute_driver_attack_value(car, other, spacing);
    const float radius = std::fabs(corner_radius_at(*line, car));
    const int32_t level = obstacle.lane.lanes.cars_near;
    float closing_time = LARGEST_FLOAT;
    compute_closing_time(car, other, closing_time);
    if (attack > 0.0f && (radius > ATTACK_RADIUS_ONE || level < 2) &&
        (radius > ATTACK_RADIUS_TWO || level < 3)) {
        // The room across the road that the two cars take side by side: their widths, as the
        // lane choice counts them.
        const float margin = (car_width(car) + car_width(other)) * 0.5f + spacing;
        float move = 0.0f;
        const bool found =
            obstacle.lane.found && get_lane_clearance(car, other, obstacle.lane.lane, margin, move) != 0;
        if (found || (speed_of(car) < SLOW_CAR_SPEED && std::fabs(move) < SLOW_CLEARANCE_SHARE * spacing)) {
            // A car that does not close in moves over at once.
            const float time = closing_time < LARGEST_FLOAT ? closing_time : 0.0f;
            if (const int32_t taken = decide_overtaking(car, other, move, time, gap, target)) {
                hold_behind_until_clear(car, other, gap, target);
                return taken;
            }
        }
    }
    if (gap > 0.0f) {
        const float s = safe_gap(car, other);
        if (gap < s && closing_time < BRAKE_BEHIND_TIME) {
            return brake_behind_car(car, other, gap, target);
        }
        return follow_car(car, other, gap, s, target);
    }
    return pull_alongside(car, other, speed_of(other), target);
}

int32_t react_to_car_alongside_ahead(t_entity* car, t_entity* other, float, float, float,
                                     const t_car_obstacle&, t_car_layer_target& target)
{
    float spacing = 0.0f;
    compute_driver_attack_value(car, other, spacing);
    return yield_or_pass(car, other, spacing, target);
}

int32_t react_to_car_alongside_behind(t_entity* car, t_entity* other, float, float, float,
                                      const t_car_obstacle&, t_car_layer_target& target)
{
    float spacing = 0.0f;
    compute_driver_attack_value(car, other, spacing);
    return overtake_car(car, other, spacing, target);
}

int32_t react_to_car_behind(t_entity* car, t_entity* other, float gap, float, float, const t_car_obstacle&,
                            t_car_layer_target& target)
{
    return let_car_by(car, other, gap, target);
}

int32_t brake_behind_car(t_entity* car, t_entity* other, float, t_car_layer_target& target)
{
    float t = LARGEST_FLOAT;
    compute_closing_time(car, other, t);
    if (!(t < BRAKE_BEHIND_TIME)) {
        end_car_reaction(car);
        return 0;
    }
    t = std::max(t, 0.0f);
    const float other_speed = speed_of(other);
    const t_reaction_plan weave = line_perturbation_plan(car, target);
    apply_plan(target, {weave.lateral_step, other_speed * 0.5f * t / BRAKE_BEHIND_TIME + other_speed * 0.5f});
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_BRAKE_BEHIND);
    tell_race_engineer(car, other, ENTITY_MESSAGE_AI_FOLLOWING);
    return 1;
}

int32_t decide_overtaking(t_entity* car, t_entity* other, float lateral_move, float closing_time, float gap,
                          t_car_layer_target& target)
{
    if (!(std::fabs(lateral_move) <= DECISION_SMALL_MOVE || gap >= DECISION_LEAST_GAP)) {
        return 0;
    }
    const float own = speed_of(car);
    const float other_speed = speed_of(other);
    float rate = closing_time > 0.0f ? lateral_move / closing_time : lateral_move;
    const float rate_limit = get_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC) * DECISION_RATE_SHARE;
    if (std::fabs(rate) > rate_limit) {
        rate = sign_of(rate) * rate_limit;
    }
    float speed_target = LARGEST_FLOAT;
    if (std::fabs(rate) >= DECISION_RATE_LIMIT) {
        // Too far across for the time left: slow so that the move fits.
        const float excess = std::fabs(rate) - DECISION_RATE_LIMIT;
        if (excess > 0.0f && closing_time > 0.0f) {
            speed_target = gap / (closing_time * excess) - (own - other_speed) + own;
        }
        rate = sign_of(rate) * DECISION_RATE_LIMIT;
        if (!(speed_target > DECISION_SPEED_SHARE * other_speed)) {
            return 0;
        }
    }
    const float time = own > 0.0f ? compute_ai_look_ahead(car) / own : 0.0f;
    apply_plan(target, {rate * time, speed_target});
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_OVERTAKE_DECISION);
    set_entity_int(car, INT_TYPE_TARGET_ID, get_entity_int(other, INT_TYPE_ID));
    tell_race_engineer(car, other, ENTITY_MESSAGE_AI_OVERTAKING);
    return 1;
}

int32_t follow_car(t_entity* car, t_entity* other, float gap, float safe_distance, t_car_layer_target& target)
{
    const t_track_data* line = session_line();
    if (line == nullptr) {
        return 0;
    }
    const float own = speed_of(car);
    const float other_speed = speed_of(other);
    const float d = std::max(own - other_speed, 0.0f);
    const float s = std::max(safe_distance, d);
    if (gap >= s + d + 1.0f) {
        end_car_reaction(car);
        return pull_alongside(car, other, other_speed, target);
    }
    float step = line_perturbation_plan(car, target).lateral_step;
    const float offset = get_car_total_line_offset(car);
    const float inside = road_width_at(*line, car) * 0.5f - FOLLOW_EDGE_MARGINS * line->edge_margin;
    if (std::fabs(offset) > inside) {
        step = sign_of(offset) * inside - offset;
    }
    const float speed_target = gap >= s ? other_speed + (gap - s) / (d + 1.0f) * (own - other_speed)
                                        : other_speed - FOLLOW_DROP_SPEED;
    apply_plan(target, {step, std::max(speed_target, FOLLOW_LEAST_SPEED)});
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_FOLLOW);
    set_entity_int(car, INT_TYPE_TARGET_ID, get_entity_int(other, INT_TYPE_ID));
    tell_race_engineer(car, other, ENTITY_MESSAGE_AI_FOLLOWING);
    return 1;
}

int32_t move_aside(t_entity* car, t_entity* other, float distance, t_car_layer_target& target)
{
    const float e = get_car_total_line_offset(other) - get_car_total_line_offset(car);
    if (!(std::fabs(e) < distance)) {
        return 0;
    }
    // Away from the other car until the distance lies between them.
    apply_plan(target, {e - sign_of(e) * distance, LARGEST_FLOAT});
    tell_race_engineer(car, other, ENTITY_MESSAGE_AI_MOVING_ASIDE);
    return 1;
}

int32_t pull_alongside(t_entity* car, t_entity* other, float other_speed, t_car_layer_target& target)
{
    const t_track_data* line = session_line();
    const float own = speed_of(car);
    if (line == nullptr || get_car_category(other) > get_car_category(car) || !(other_speed < own) ||
        !(other_speed > PULL_ALONGSIDE_LEAST_SPEED) ||
        !(std::fabs(corner_radius_at(*line, car)) > PULL_ALONGSIDE_RADIUS)) {
        return 0;
    }
    const float limit = own * PULL_ALONGSIDE_RATE;
    const float move = get_car_total_line_offset(other) - get_car_total_line_offset(car);
    apply_plan(target, {std::clamp(move, -limit, limit), LARGEST_FLOAT});
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_PULL_ALONGSIDE);
    set_entity_int(car, INT_TYPE_TARGET_ID, get_entity_int(other, INT_TYPE_ID));
    return 1;
}

int32_t let_car_by(t_entity* car, t_entity* other, float gap, t_car_layer_target& target)
{
    const t_track_data* line = session_line();
    const float own = speed_of(car);
    const float other_speed = speed_of(other);
    if (line == nullptr || get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED ||
        !(own > LET_BY_LEAST_SPEED) || !(other_speed > own)) {
        return 0;
    }
    const float closing = (other_speed - own) * LET_BY_CLOSING_TIME;
    if (gap - closing > LET_BY_REACH) {
        return 0;
    }
    const float y = compute_driver_yield_value(car, other);
    if (!(y > 0.0f)) {
        return 0;
    }
    const float urgency = std::clamp((gap + closing) / (y * LET_BY_URGENCY_SCALE + LET_BY_URGENCY_SCALE),
                                     0.0f, LET_BY_URGENCY_MAX);
    const float limit = road_width_at(*line, car) * 0.5f - car_width(car) * 0.5f;
    const float offset = get_car_total_line_offset(car);
    const float other_offset = get_car_total_line_offset(other);
    if (std::fabs(other_offset) > limit) {
        return 0;
    }
    float move = 0.0f;
    if (y >= LET_BY_FIRM_YIELD) {
        const float radius = corner_radius_at(*line, car);
        const float direction = sign_of(other_offset - offset);
        // The inside of a bend lies against the sign of its radius.
        const float k = std::fabs(radius) < LET_BY_CORNER && -sign_of(radius) == direction
                            ? std::fabs(radius) * 0.002f * 0.5f + 0.5f
                            : LET_BY_CROSS;
        move = k * (other_offset - offset);
    } else {
        const int32_t n = line->node_count;
        const float reach = own * LET_BY_LOOK_TIME + line->node_spacing;
        float corner = 0.0f;
        int32_t i = car_vertex(*line, car);
        for (float walked = 0.0f; walked < reach && line->node_spacing > 0.0f; walked += line->node_spacing) {
            i = i + 1 < n ? i + 1 : 0;
            if (std::fabs(line->corner_radii[i]) < LET_BY_OPEN_CORNER) {
                corner = line->corner_radii[i];
                break;
            }
        }
        if (corner == 0.0f || sign_of(other_offset - offset) != -sign_of(corner)) {
            return 0;
        }
        // The other car has the inside: give it room and take the outside.
        move = sign_of(corner) * (limit - LET_BY_EDGE) - offset;
    }
    apply_plan(target, {move * (1.0f - urgency), LARGEST_FLOAT});
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_LET_BY);
    set_entity_int(car, INT_TYPE_TARGET_ID, get_entity_int(other, INT_TYPE_ID));
    tell_own_driver(car, ENTITY_MESSAGE_DRIVER_LET_BY, other, {static_cast<double>(y)});
    return 1;
}

int32_t yield_or_pass(t_entity* car, t_entity* other, float offset, t_car_layer_target& target)
{
    const float v = get_driver_decide_value(car, other);
    if (v != 0.0f) {
        return move_aside(car, other, v * DECIDE_SPACING_SCALE + offset, target);
    }
    return overtake_car(car, other, offset, target);
}

int32_t overtake_car(t_entity* car, t_entity* other, float spacing, t_car_layer_target& target)
{
    const t_track_data* line = session_line();
    if (line == nullptr) {
        return 0;
    }
    const float half_road = road_width_at(*line, car) * 0.5f;
    const float own = speed_of(car);
    const float other_speed = speed_of(other);
    const float needed =
        (get_car_track_extent(car).across + get_car_track_extent(other).across) * 0.5f + spacing;
    const auto predicted = [&](t_entity* c) {
        return std::clamp(get_racing_line_offset_ahead(*line, c, speed_of(c) * 0.5f) +
                              get_entity_float(c, FLOAT_TYPE_ADDITIONAL_OFFSET),
                          -half_road, half_road);
    };
    const float d = predicted(car) - predicted(other);
    const float offset = get_car_total_line_offset(car);
    float step = 0.0f;
    if (std::fabs(d) < needed) {
        const float side = d != 0.0f ? sign_of(d) : sign_of(offset - get_car_total_line_offset(other));
        const float limit = (1.0f - (std::clamp(own, MANOEUVRE_SLOW, MANOEUVRE_FAST) - MANOEUVRE_SLOW) /
                                        (MANOEUVRE_FAST - MANOEUVRE_SLOW)) +
                            MANOEUVRE_STEP;
        step = std::clamp((needed - std::fabs(d)) * side, -limit, limit);
    }
    const bool off_road = std::fabs(offset) > half_road;
    float speed_target = LARGEST_FLOAT;
    const float ahead = get_track_distance_to_car(car, other);
    if (ahead < get_track_distance_to_car(other, car)) {
        hold_behind_until_clear(car, other, ahead - (car_length(car) + car_length(other)) * 0.5f, target);
    }
    if (off_road && compute_driver_yield_value(car, other) < MANOEUVRE_TIMID_YIELD) {
        speed_target = std::max(other_speed * 0.5f, MANOEUVRE_LEAST_SPEED);
    }
    apply_plan(target, {step, speed_target});
    set_car_behaviour_type(car, BEHAVIOUR_TYPE_OVERTAKING);
    set_entity_int(car, INT_TYPE_TARGET_ID, get_entity_int(other, INT_TYPE_ID));
    const int32_t other_driver = get_entity_int(other, INT_TYPE_DRIVER_INDEX);
    if (off_road && other_driver >= 0 && other_driver < DRIVER_COUNT &&
        is_driver_in_race(other_driver) != 0) {
        tell_own_driver(car, ENTITY_MESSAGE_DRIVER_OVERTAKE_PROVOKED, other);
    }
    return 1;
}

void install_racecraft()
{
    t_car_frame_steps steps{};
    steps.high_level_drive = high_level_drive_car;
    steps.update_reversing = ai_update_reversing;
    steps.position_battle_step = ai_position_battle_step;
    add_car_frame_steps(steps);
    get_car_links().update_reverse_timer = update_reverse_timer;
    get_car_links().alongside_offset = [](t_entity* car, t_entity* other) {
        const t_track_data* line = session_line();
        return line != nullptr ? compute_alongside_offset(*line, car, other) : 0.0f;
    };
}
