#include "behaviour/bh_near.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "databases/db_car.h"
#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "platform/log.h"

namespace {

constexpr float LARGEST_FLOAT = std::numeric_limits<float>::max();

constexpr float ALONGSIDE_LATERAL_MARGIN = 1.0f;  // metres beyond half the road
constexpr int32_t LANE_SEARCH_CARS = 3;
constexpr float LANE_SEARCH_REACH = 100.0f;     // metres
constexpr float LANE_OBSTACLE_GAP = 6.0f;       // metres; nearer is always in the way
constexpr float LANE_OBSTACLE_TIME = 10.0f;     // seconds; reached sooner is in the way
constexpr float LANE_ROOM = 0.8f;               // metres beside the two cars
constexpr float LANE_CHOICE_REACH = 1000.0f;    // metres the car may cover before the pass
constexpr float OVERLAP_REACH = 5.0f;           // metres
constexpr float OVERLAP_ANGLE_COSINE = 0.707f;  // 45 degrees
constexpr float LANE_CLEARANCE_ROOM = 0.5f;     // metres

t_vector3 xyz(const t_vector4& v)
{
    return {v.x, v.y, v.z};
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

float half_road_at(const t_track_data& line, t_entity* car)
{
    return line.node_widths[car_vertex(line, car)] * 0.5f;
}

struct t_car_size {
    float length;
    float width;
};

t_car_size car_size(t_entity* car)
{
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    return data != nullptr ? t_car_size{data->dimensions[2], data->dimensions[0]} : t_car_size{0.0f, 0.0f};
}

t_vector3 track_direction_at_car(const t_track_data& line, t_entity* car)
{
    t_vector3 direction{};
    get_track_direction_at_distance(line, get_car_lap_fraction(car), car_vertex(line, car), direction);
    return direction;
}

t_vector3 car_forward(t_entity* car)
{
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    return xyz(forward);
}

t_car_extent extent_by(t_entity* car, const t_vector3& direction)
{
    const t_car_size size = car_size(car);
    const float c = std::min(std::fabs(dot_product(car_forward(car), direction)), 1.0f);
    return {c * size.length + (1.0f - c) * size.width, c * size.width + (1.0f - c) * size.length};
}

bool is_on_track(const t_track_data& line, t_entity* car)
{
    return std::fabs(get_car_total_line_offset(car)) <= half_road_at(line, car);
}

bool is_in_lane_search_pit_state(t_entity* car)
{
    switch (get_entity_int(car, INT_TYPE_CAR_RACE_STATE)) {
    case CAR_RACE_STATE_PIT_SERVICE:
    case CAR_RACE_STATE_PIT_ENTRY:
    case CAR_RACE_STATE_GARAGE_EXIT:
    case CAR_RACE_STATE_GARAGE:
        return true;
    default:
        return false;
    }
}

t_entity* step_car(t_entity* car, int32_t search_type)
{
    return search_type == NEAREST_CAR_AHEAD ? get_prev_car_wrapped(car) : get_next_car_wrapped(car);
}

// The half width of the road at a lap fraction, between the two vertices around it; the search
// for them starts from the car's vertex.
float half_road_at_fraction(const t_track_data& line, float fraction, t_entity* car)
{
    const int32_t n = line.node_count;
    const int32_t i = find_float_table_interval_near(line, fraction, car_vertex(line, car));
    const int32_t next = i + 1 < n ? i + 1 : 0;
    const float u = std::clamp((fraction - line.node_fractions[i]) * line.spacing_factor, 0.0f, 1.0f);
    return (line.node_widths[i] + (line.node_widths[next] - line.node_widths[i]) * u) * 0.5f;
}

// Low edges ascending; there are only a few.
void sort_intervals(t_lane* intervals, int32_t count)
{
    for (int32_t i = 1; i < count; ++i) {
        const t_lane lane = intervals[i];
        int32_t j = i;
        for (; j > 0 && intervals[j - 1].low > lane.low; --j) {
            intervals[j] = intervals[j - 1];
        }
        intervals[j] = lane;
    }
}

}  // namespace

t_car_extent get_car_track_extent(t_entity* car)
{
    const t_track_data* line = session_line();
    if (line == nullptr) {
        const t_car_size size = car_size(car);
        return {size.length, size.width};
    }
    return extent_by(car, track_direction_at_car(*line, car));
}

t_entity* find_nearest_car(t_entity* car, int32_t search_type)
{
    if (search_type != NEAREST_CAR_AHEAD && search_type != NEAREST_CAR_BEHIND) {
        fatal_error("BH_LOWL: Nearest car search type %d is illegal", search_type);
    }
    const t_track_data* line = session_line();
    if (line == nullptr) {
        return nullptr;
    }
    for (t_entity* other = step_car(car, search_type); other != nullptr && other != car;
         other = step_car(other, search_type)) {
        if (is_on_track(*line, other)) {
            return other;
        }
    }
    return nullptr;
}

namespace {

// The alongside search for a car whose length along the track is known.
t_alongside_search find_alongside_by_extent(t_entity* car, int32_t search_type, const t_track_data& track,
                                            float along)
{
    if (search_type != NEAREST_CAR_AHEAD && search_type != NEAREST_CAR_BEHIND) {
        fatal_error("BH_LOWL: Nearest car alongside search type %d is illegal", search_type);
    }
    t_alongside_search found{nullptr, LARGEST_FLOAT, nullptr, LARGEST_FLOAT};
    const t_track_data* line = &track;
    const float lateral_reach = half_road_at(*line, car) + ALONGSIDE_LATERAL_MARGIN;
    const float offset = get_car_total_line_offset(car);
    const t_vector3 position = get_mobile_position(car);
    for (t_entity* other = step_car(car, search_type); other != nullptr && other != car;
         other = step_car(other, search_type)) {
        if (is_in_lane_search_pit_state(other)) {
            continue;
        }
        const float gap = search_type == NEAREST_CAR_AHEAD ? get_track_distance_to_car(car, other)
                                                           : get_track_distance_to_car(other, car);
        if (gap > along) {
            found.next = other;
            found.next_gap = gap;
            return found;
        }
        if (std::fabs(get_car_total_line_offset(other) - offset) < lateral_reach) {
            const float distance = vector_distance_xz_squared(position, get_mobile_position(other));
            if (distance < found.alongside_distance) {
                found.alongside = other;
                found.alongside_distance = distance;
            }
        }
    }
    return found;
}

}  // namespace

t_alongside_search find_nearest_car_alongside(t_entity* car, int32_t search_type)
{
    if (search_type != NEAREST_CAR_AHEAD && search_type != NEAREST_CAR_BEHIND) {
        fatal_error("BH_LOWL: Nearest car alongside search type %d is illegal", search_type);
    }
    const t_track_data* line = session_line();
    if (line == nullptr) {
        return {nullptr, LARGEST_FLOAT, nullptr, LARGEST_FLOAT};
    }
    return find_alongside_by_extent(car, search_type, *line, get_car_track_extent(car).along);
}

float get_track_distance_to_car(t_entity* a, t_entity* b)
{
    const t_track_data* line = session_line();
    if (line == nullptr) {
        return 0.0f;
    }
    float difference = get_car_lap_fraction(b) - get_car_lap_fraction(a);
    if (difference < 0.0f) {
        difference += 1.0f;
    }
    return difference * line->lap_length;
}

int32_t compute_closing_time(t_entity* a, t_entity* b, float& time_out)
{
    time_out = LARGEST_FLOAT;
    const float gap = get_track_distance_to_car(a, b) - (car_size(a).length + car_size(b).length) * 0.5f;
    const float sa = get_entity_float(a, FLOAT_TYPE_SPEED);
    const float sb = get_entity_float(b, FLOAT_TYPE_SPEED);
    const float closing = dot_product(car_forward(a), car_forward(b)) > 0.0f ? sa - sb : sa + sb;
    if (!(closing > 0.0f)) {
        return 0;
    }
    time_out = gap / closing;
    return 1;
}

t_free_lanes find_free_lanes(const t_track_data& line, t_entity* car)
{
    t_free_lanes result{};
    result.closing_time = LARGEST_FLOAT;
    t_entity* race = get_entity_parent(car, LIST_TYPE_CAR);
    // The cars counted only as far as the search looks.
    int32_t cars = 0;
    for (t_entity* c = race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr;
         c != nullptr && cars <= LANE_SEARCH_CARS; c = get_entity_successor(c, LIST_TYPE_CAR)) {
        ++cars;
    }
    const int32_t look = std::min(cars - 1, LANE_SEARCH_CARS);
    const t_car_size own = car_size(car);

    std::array<t_lane, LANE_SEARCH_CARS> occupied{};
    int32_t occupied_count = 0;
    float nearest = LANE_OBSTACLE_GAP;
    float soonest = LARGEST_FLOAT;
    t_entity* other = car;
    for (int32_t k = 0; k < look; ++k) {
        other = get_prev_car_wrapped(other);
        if (other == nullptr || other == car) {
            break;
        }
        const float gap = get_track_distance_to_car(car, other);
        if (is_pit_race_state(get_entity_int(other, INT_TYPE_CAR_RACE_STATE)) != 0 ||
            gap > LANE_SEARCH_REACH || !is_on_track(line, other)) {
            break;
        }
        ++result.cars_near;
        float time = LARGEST_FLOAT;
        compute_closing_time(car, other, time);
        time = std::max(time, 0.0f);
        if (!(gap < LANE_OBSTACLE_GAP || time < LANE_OBSTACLE_TIME)) {
            continue;
        }
        const bool alongside = gap < (own.length + car_size(other).length) * 0.5f;
        if (!alongside && (gap < nearest || time < soonest)) {
            result.blocking = other;
            result.closing_time = time;
            nearest = std::min(nearest, gap);
            soonest = std::min(soonest, time);
        }
        const float offset = get_car_total_line_offset(other);
        const float half = get_car_track_extent(other).across * 0.5f;
        occupied[static_cast<std::size_t>(occupied_count++)] = {offset - half, offset + half};
    }

    sort_intervals(occupied.data(), occupied_count);
    // The road's edges at the car.
    const float half_road = half_road_at_fraction(line, get_car_lap_fraction(car), car);
    float low = -half_road;
    const float road_high = half_road;
    for (int32_t i = 0; i <= occupied_count && result.lane_count < FREE_LANE_CAPACITY; ++i) {
        const float high =
            i < occupied_count ? std::min(occupied[static_cast<std::size_t>(i)].low, road_high) : road_high;
        if (high > low) {
            result.lanes[static_cast<std::size_t>(result.lane_count++)] = {low, high};
        }
        if (i < occupied_count) {
            low = std::max(low, occupied[static_cast<std::size_t>(i)].high);
        }
    }
    return result;
}

t_lane_choice choose_overtaking_lane(const t_track_data& line, t_entity* car)
{
    t_lane_choice choice{find_free_lanes(line, car), {0.0f, 0.0f}, false};
    set_entity_int(car, INT_TYPE_CURRENT_GAP, 0);
    const t_free_lanes& lanes = choice.lanes;
    if (lanes.blocking == nullptr) {
        return choice;
    }
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const float covered = speed * lanes.closing_time;
    if (!(covered < LANE_CHOICE_REACH)) {
        return choice;
    }
    const float there = get_car_lap_fraction(car) + covered * line.inverse_lap_length;
    if (!(half_road_at_fraction(line, there - std::floor(there), car) > 0.0f)) {
        return choice;
    }
    const float needed = (car_size(car).width + car_size(lanes.blocking).width) * 0.5f + LANE_ROOM;
    const float offset = get_car_total_line_offset(car);
    float best = LARGEST_FLOAT;
    for (int32_t i = 0; i < lanes.lane_count; ++i) {
        const t_lane& lane = lanes.lanes[static_cast<std::size_t>(i)];
        const float width = lane.high - lane.low;
        if (width < needed) {
            continue;
        }
        const float distance = std::fabs((lane.low + lane.high) * 0.5f - offset) - (width - needed) * 0.5f;
        if (distance < best) {
            best = distance;
            choice.lane = lane;
            choice.found = true;
            set_entity_int(car, INT_TYPE_CURRENT_GAP, i + 1);
        }
    }
    return choice;
}

t_car_obstacle find_car_obstacle(const t_track_data& line, t_entity* car)
{
    t_car_obstacle obstacle{nullptr, CAR_OBSTACLE_NONE, {}, LARGEST_FLOAT, LARGEST_FLOAT, false, {}};
    t_alongside_search ahead{nullptr, LARGEST_FLOAT, nullptr, LARGEST_FLOAT};
    t_alongside_search behind = ahead;
    if (const t_track_data* session = session_line()) {
        // Both searches, and the reaction after them, size the car the same way: once is enough.
        obstacle.own_extent = get_car_track_extent(car);
        obstacle.own_extent_known = true;
        const float along = obstacle.own_extent.along;
        ahead = find_alongside_by_extent(car, NEAREST_CAR_AHEAD, *session, along);
        behind = find_alongside_by_extent(car, NEAREST_CAR_BEHIND, *session, along);
    }
    obstacle.ahead_gap = ahead.next_gap;
    obstacle.behind_gap = behind.next_gap;
    if (ahead.alongside != nullptr || behind.alongside != nullptr) {
        if (ahead.alongside != nullptr && ahead.alongside_distance < behind.alongside_distance) {
            obstacle.other = ahead.alongside;
            obstacle.type = CAR_OBSTACLE_ALONGSIDE_AHEAD;
        } else {
            obstacle.other = behind.alongside;
            obstacle.type = CAR_OBSTACLE_ALONGSIDE_BEHIND;
        }
        return obstacle;
    }
    obstacle.lane = choose_overtaking_lane(line, car);
    if (obstacle.lane.lanes.blocking != nullptr) {
        obstacle.other = obstacle.lane.lanes.blocking;
        obstacle.type = CAR_OBSTACLE_BLOCKING;
        return obstacle;
    }
    if (ahead.next != nullptr && ahead.next_gap < behind.next_gap) {
        obstacle.other = ahead.next;
        obstacle.type = CAR_OBSTACLE_AHEAD;
    } else if (behind.next != nullptr) {
        obstacle.other = behind.next;
        obstacle.type = CAR_OBSTACLE_BEHIND;
    }
    return obstacle;
}

int32_t get_lateral_overlap(t_entity* a, t_entity* b, float& out)
{
    out = 0.0f;
    const t_track_data* line = session_line();
    if (line == nullptr || !(get_track_distance_to_car(a, b) < OVERLAP_REACH)) {
        return 0;
    }
    const t_vector3 direction_a = track_direction_at_car(*line, a);
    if (!(dot_product(car_forward(b), direction_a) < OVERLAP_ANGLE_COSINE)) {
        return 0;
    }
    const float half_a = extent_by(a, direction_a).across * 0.5f;
    const float half_b = extent_by(b, track_direction_at_car(*line, b)).across * 0.5f;
    const float oa = get_car_total_line_offset(a);
    const float ob = get_car_total_line_offset(b);
    const float overlap = std::min(oa + half_a, ob + half_b) - std::max(oa - half_a, ob - half_b);
    if (!(overlap > 0.0f)) {
        return 0;
    }
    out = overlap;
    return 1;
}

int32_t get_lane_clearance(t_entity* car, t_entity* other, const t_lane& lane, float margin, float& out)
{
    out = 0.0f;
    if (!(lane.high - lane.low > margin)) {
        return get_lateral_overlap(car, other, out);
    }
    const float offset = get_car_total_line_offset(car);
    const float half = (margin + LANE_CLEARANCE_ROOM) * 0.5f;
    // The lane's edge nearer to the car, with the car's half width inside it.
    const bool low_nearer = std::fabs(offset - lane.low) < std::fabs(offset - lane.high);
    const float target = low_nearer ? std::min(lane.low + half, (lane.low + lane.high) * 0.5f)
                                    : std::max(lane.high - half, (lane.low + lane.high) * 0.5f);
    if (offset >= lane.low + half && offset <= lane.high - half) {
        out = 0.0f;  // already inside with room
    } else {
        out = target - offset;
    }
    return 1;
}
