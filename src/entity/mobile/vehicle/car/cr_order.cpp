#include "entity/mobile/vehicle/car/cr_order.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"

namespace {

constexpr std::array<float, 5> speed_band_limits = {6.0f, 12.0f, 20.0f, 40.0f, 70.0f};  // m/s
constexpr float BEHIND_DEMAND = 100.0f;                                                 // m/s^2
constexpr float MOVING_SPEED = 1.0f;                                                    // m/s

using t_car_array = std::array<t_entity*, RACE_POSITION_CAPACITY>;

float get_car_length(t_entity* car)
{
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    return data != nullptr ? data->dimensions[2] : 0.0f;
}

// A difference of two lap fractions taken into [-0.5, 0.5).
float wrap_half_lap(float difference)
{
    return difference - std::floor(difference + 0.5f);
}

int32_t collect_race_cars(t_car_array& cars)
{
    t_entity* race = get_race_entity();
    int32_t count = 0;
    if (race == nullptr) {
        return count;
    }
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR);
         car != nullptr && count < RACE_POSITION_CAPACITY; car = get_entity_successor(car, LIST_TYPE_CAR)) {
        cars[static_cast<std::size_t>(count++)] = car;
    }
    return count;
}

struct t_position_table {
    std::array<bool, RACE_POSITION_CAPACITY> taken;

    void reserve(int32_t position)
    {
        // A finished car's stored place outside the table holds nothing.
        if (position >= 0 && position < RACE_POSITION_CAPACITY) {
            taken[static_cast<std::size_t>(position)] = true;
        }
    }
    int32_t take_lowest_free()
    {
        for (int32_t position = 0; position < RACE_POSITION_CAPACITY; ++position) {
            if (!taken[static_cast<std::size_t>(position)]) {
                taken[static_cast<std::size_t>(position)] = true;
                return position;
            }
        }
        return -1;
    }
};

// The slots 0..count-1 ordered by descending key, equal keys keeping their slot order. An
// insertion sort: the field is small, nearly in order from one frame to the next, and the sort
// must not take memory from the heap in a race frame.
void order_by_descending_key(std::array<int32_t, RACE_POSITION_CAPACITY>& order,
                             const std::array<float, RACE_POSITION_CAPACITY>& keys, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    for (int32_t i = 1; i < count; ++i) {
        const int32_t slot = order[static_cast<std::size_t>(i)];
        int32_t j = i;
        for (; j > 0 && keys[static_cast<std::size_t>(slot)] >
                            keys[static_cast<std::size_t>(order[static_cast<std::size_t>(j - 1)])];
             --j) {
            order[static_cast<std::size_t>(j)] = order[static_cast<std::size_t>(j - 1)];
        }
        order[static_cast<std::size_t>(j)] = slot;
    }
}

}  // namespace

float get_car_lap_fraction(t_entity* car)
{
    return wrap_vehicle_interpolant(get_car_track_distance(car));
}

float get_car_total_line_offset(t_entity* car)
{
    // Every search among the cars asks this of each car it passes: a car's record is read
    // directly, anything else through its accessors.
    if (car != nullptr && car->type == ENTITY_TYPE_CAR) {
        const t_car_record& r = car_record(car);
        return r.racing_line_offset + r.additional_offset;
    }
    return get_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET) +
           get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET);
}

float get_track_gap_between_cars(t_entity* a, t_entity* b)
{
    const float fa = get_car_lap_fraction(a);
    float fb = get_car_lap_fraction(b);
    if (fb < fa) {
        fb += 1.0f;
    }
    const t_track_data* track = get_session_track_data();
    const float lap_length = track != nullptr ? track->lap_length : 0.0f;
    return (fb - fa) * lap_length - (get_car_length(a) + get_car_length(b)) * 0.5f;
}

int32_t is_car_within_gap(t_entity* a, t_entity* b, int32_t direction)
{
    if (get_entity_parent(b, LIST_TYPE_PLAYER_CAR) == nullptr) {
        return 0;
    }
    const float gap = direction != 0 ? get_track_gap_between_cars(a, b) : get_track_gap_between_cars(b, a);
    return std::fabs(gap) <= NEAR_CAR_GAP ? 1 : 0;
}

int32_t has_car_passed(t_entity* a, t_entity* b)
{
    const float fa = get_car_lap_fraction(a);
    const float pa = get_entity_float(a, FLOAT_TYPE_PREV_INTERPOLANT);
    const float fb = get_car_lap_fraction(b);
    const float pb = get_entity_float(b, FLOAT_TYPE_PREV_INTERPOLANT);
    // b's place relative to a before and after the step, each step unwrapped at the line.
    const float before = wrap_half_lap(pb - pa);
    const float advance = wrap_half_lap(fb - pb) - wrap_half_lap(fa - pa);
    return before <= 0.0f && before + advance > 0.0f ? 1 : 0;
}

void get_car_motion_vectors(t_entity* car, t_vector4& forward, t_vector4& behind)
{
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    behind = {0.0f, 0.0f, 0.0f, 0.0f};
    if (get_entity_float(car, FLOAT_TYPE_SPEED) >= MOVING_SPEED) {
        t_vector4 velocity;
        get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
        t_vector3 direction = {-velocity.x, -velocity.y, -velocity.z};
        normalise_vector_safe(direction);
        behind = {direction.x * BEHIND_DEMAND, direction.y * BEHIND_DEMAND, direction.z * BEHIND_DEMAND,
                  0.0f};
    }
}

void set_cars_last_lap_flag(int32_t mode)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (mode == LAST_LAP_FLAG_LAST_LAP) {
            if (get_entity_int(car, INT_TYPE_LAP_NUMBER) >= 0) {
                set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_LAST_LAP);
            }
        } else {
            set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, mode);
        }
    }
}

void sort_car_list()
{
    t_entity* race = get_race_entity();
    t_car_array cars{};
    const int32_t count = collect_race_cars(cars);
    if (count == 0) {
        return;
    }
    std::array<float, RACE_POSITION_CAPACITY> fractions{};
    for (int32_t i = 0; i < count; ++i) {
        t_entity* car = cars[static_cast<std::size_t>(i)];
        fractions[static_cast<std::size_t>(i)] = get_car_lap_fraction(car);
        entity_list_remove(car, LIST_TYPE_CAR);
    }
    std::array<int32_t, RACE_POSITION_CAPACITY> order{};
    order_by_descending_key(order, fractions, count);
    // Cars past the table's size stay where they were, behind the sorted ones.
    t_entity* previous = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        t_entity* car = cars[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        entity_list_insert(car, LIST_TYPE_CAR, race, previous);
        previous = car;
    }
}

// The class of the car's driver, -1 without a driver or outside the three classes.
int32_t get_car_class(t_entity* car)
{
    const int32_t driver = get_entity_int(car, INT_TYPE_DRIVER_INDEX);
    if (driver < 0 || driver >= DRIVER_COUNT) {
        return -1;
    }
    const int32_t category = get_car_category(car);
    return category >= 0 && category < RACE_CATEGORY_COUNT ? category : -1;
}

void update_race_positions()
{
    t_position_table overall{};
    std::array<t_position_table, RACE_CATEGORY_COUNT> classes{};
    t_car_array cars{};
    std::array<float, RACE_POSITION_CAPACITY> distances{};
    std::array<int32_t, RACE_POSITION_CAPACITY> categories{};
    const int32_t count = collect_race_cars(cars);
    for (int32_t i = 0; i < count; ++i) {
        t_entity* car = cars[static_cast<std::size_t>(i)];
        distances[static_cast<std::size_t>(i)] = get_car_track_distance(car);
        const int32_t category = get_car_class(car);
        categories[static_cast<std::size_t>(i)] = category;
        if (get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED) {
            overall.reserve(get_entity_int(car, INT_TYPE_RACE_POSITION));
            if (category >= 0) {
                classes[static_cast<std::size_t>(category)].reserve(
                    get_entity_int(car, INT_TYPE_CATEGORY_RACE_POSITION));
            }
        }
    }
    std::array<int32_t, RACE_POSITION_CAPACITY> order{};
    order_by_descending_key(order, distances, count);
    for (int32_t i = 0; i < count; ++i) {
        const auto slot = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
        t_entity* car = cars[slot];
        if (get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED) {
            continue;
        }
        const int32_t position = overall.take_lowest_free();
        if (position >= 0) {
            set_entity_int(car, INT_TYPE_RACE_POSITION, position);
        }
        // A car without a class (no driver or team) gets no class position.
        if (categories[slot] >= 0) {
            const int32_t class_position =
                classes[static_cast<std::size_t>(categories[slot])].take_lowest_free();
            if (class_position >= 0) {
                set_entity_int(car, INT_TYPE_CATEGORY_RACE_POSITION, class_position);
            }
        }
    }
}

int32_t is_viewed_by_player_camera(t_entity* entity)
{
    return entity != nullptr && get_camera_player(entity) != nullptr ? 1 : 0;
}

int32_t is_car_viewed_by_player(t_entity* car)
{
    return is_viewed_by_player_camera(car);
}

int32_t get_speed_band(float speed)
{
    int32_t band = 1;
    for (float limit : speed_band_limits) {
        if (speed <= limit) {
            return band;
        }
        ++band;
    }
    return band;
}
