#include "game/g_tyre_marks.h"

#include <array>
#include <cmath>

#include "databases/track/track_sectors.h"
#include "graphics/engine3d/tyre_marks.h"

namespace {

constexpr int32_t MARKING_CAR_CAPACITY = 64;

// The mark each wheel of a car is laying, and where its last pair of points lies.
struct t_car_marks {
    t_entity* car;
    std::array<t_tyre_mark_strip*, 4> strip;
    std::array<t_tyre_mark_strip**, 4> owner;  // the cell list the strip was started in
    std::array<t_vector3, 4> last_point;
};

struct t_tyre_mark_state {
    std::array<t_car_marks, MARKING_CAR_CAPACITY> cars;
};

t_tyre_mark_state state{};

t_car_marks* marks_of(t_entity* car)
{
    t_car_marks* spare = nullptr;
    for (t_car_marks& m : state.cars) {
        if (m.car == car) {
            return &m;
        }
        if (m.car == nullptr && spare == nullptr) {
            spare = &m;
        }
    }
    if (spare != nullptr) {
        *spare = t_car_marks{};
        spare->car = car;
    }
    return spare;
}

float distance_xz(const t_vector3& a, const t_vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The points either side of the wheel, across its direction of travel.
void mark_edges(const t_vector3& point, const t_vector3& velocity, float speed_xz, t_vector3& left,
                t_vector3& right)
{
    const float sx = velocity.z / speed_xz * TYRE_MARK_HALF_WIDTH;
    const float sz = -velocity.x / speed_xz * TYRE_MARK_HALF_WIDTH;
    left = {point.x - sx, point.y, point.z - sz};
    right = {point.x + sx, point.y, point.z + sz};
}

// A fresh strip in the cell, opened with the wheel's pair.
t_tyre_mark_strip* open_strip(t_tyre_mark_strip*& cell_list, const t_vector3& point, const t_vector3& left,
                              const t_vector3& right)
{
    t_tyre_mark_strip* strip = start_tyre_mark_strip(cell_list, point);
    add_tyre_mark_segment(*strip, TYRE_MARK_COLOUR, left, right);
    return strip;
}

void lay_wheel_mark(t_car_marks& m, int32_t wheel, const t_wheel_effect_inputs& in, bool hard_surface)
{
    const auto w = static_cast<std::size_t>(wheel);
    const t_vector3& point = in.point[wheel];
    const t_vector3& v = in.velocity[wheel];
    const float speed_xz = std::sqrt(v.x * v.x + v.z * v.z);
    t_track_sector* sector = nullptr;
    if (hard_surface && in.sliding[wheel] != 0 && speed_xz > TYRE_MARK_MIN_SPEED && std::isfinite(point.x) &&
        std::isfinite(point.z)) {
        sector = find_track_sector_at(point.x, point.z);
    }
    if (sector == nullptr) {
        m.strip[w] = nullptr;
        return;
    }
    t_vector3 left;
    t_vector3 right;
    mark_edges(point, v, speed_xz, left, right);
    t_tyre_mark_strip* strip = m.strip[w];
    // A strip taken back by the pool, a mark that crossed into another cell or a wheel that
    // jumped: the mark starts again here.
    const bool carries_on = strip != nullptr && strip->owner == m.owner[w] &&
                            m.owner[w] == &sector->tyre_marks &&
                            distance_xz(point, m.last_point[w]) < TYRE_MARK_MAX_GAP;
    if (!carries_on) {
        m.strip[w] = open_strip(sector->tyre_marks, point, left, right);
        m.owner[w] = &sector->tyre_marks;
        m.last_point[w] = point;
        return;
    }
    if (distance_xz(point, m.last_point[w]) < TYRE_MARK_SEGMENT) {
        return;
    }
    m.last_point[w] = point;
    if (add_tyre_mark_segment(*strip, TYRE_MARK_COLOUR, left, right) == nullptr) {
        // Full: the next strip begins where this one ends, so the mark runs on unbroken.
        m.strip[w] = open_strip(sector->tyre_marks, point, left, right);
    }
}

}  // namespace

void lay_car_tyre_marks(t_entity* car, const t_wheel_effect_inputs& inputs)
{
    if (car == nullptr) {
        return;
    }
    t_car_marks* m = marks_of(car);
    if (m == nullptr) {
        return;
    }
    const bool hard_surface = tyre_mark_surface(inputs.surface_type) != 0;
    for (int32_t wheel = 0; wheel < 4; ++wheel) {
        lay_wheel_mark(*m, wheel, inputs, hard_surface);
    }
}

void reset_car_tyre_marks()
{
    state = t_tyre_mark_state{};
    reset_tyre_marks(TYRE_MARK_STRIP_COUNT);
}
