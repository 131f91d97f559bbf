#include "physics/ph_terrain.h"

#include <algorithm>
#include <cmath>

#include "databases/db_surface.h"
#include "databases/track/track_data.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/system/en_attrib.h"
#include "physics/ph_body.h"
#include "physics/ph_contact.h"
#include "physics/ph_world.h"

namespace {

// cos 15 degrees: a wheel heading further off the track gets no smoothing.
constexpr float ALIGNED_COSINE = 0.9659258f;
// A wheel whose motion is this far from the body's forward row (cosine) slides sideways.
constexpr float SLIDING_COSINE = 0.1f;
// Seconds of travel the smoothing looks ahead.
constexpr float LOOK_AHEAD_TIME = 0.1f;
constexpr int32_t SURFACE_KEY_MASK = 0xffff;
constexpr int32_t STORED_KEY_MASK = 0xff;

struct t_ground_sample {
    t_vector3 point;
    t_vector3 normal;
};

// The ground under (x, z); where the track has no surface the fallback stays.
t_ground_sample sample_ground_at(t_contact_point& point, float x, float z, const t_ground_sample& fallback)
{
    float height = fallback.point.y;
    t_vector4 normal = {fallback.normal.x, fallback.normal.y, fallback.normal.z, 0.0f};
    if (get_track_elevation(x, z, height, normal, point.elevation_cache) == 0) {
        return {{x, fallback.point.y, z}, fallback.normal};
    }
    return {{x, height, z}, {normal.x, normal.y, normal.z}};
}

void set_segment(t_physics_wheel& wheel, const t_ground_sample& start, const t_ground_sample& end)
{
    wheel.smoothing_start = start.point;
    wheel.smoothing_start_normal = start.normal;
    wheel.smoothing_end = end.point;
    wheel.smoothing_end_normal = end.normal;
    t_vector3 direction = subtract_vectors(end.point, start.point);
    normalise_vector_safe(direction);
    wheel.smoothing_direction = direction;
}

t_vector3 lerp(const t_vector3& a, const t_vector3& b, float f)
{
    return add_vectors(a, scale_vector(subtract_vectors(b, a), f));
}

}  // namespace

float get_wheel_smoothing_weight(const t_rigid_body& body, const t_vector3& heading)
{
    const t_track_data* track = get_session_track_data();
    t_entity* car = body.owner;
    if (car == nullptr || track == nullptr || track->node_count <= 0) {
        return 0.0f;
    }
    const int32_t vertex = get_entity_int(car, INT_TYPE_CURRENT_VERTEX);
    t_vector3 direction;
    get_track_direction_at_distance(*track, get_entity_float(car, FLOAT_TYPE_INTERPOLANT), vertex, direction);
    float alignment = std::fabs(dot_product(direction, heading));
    if (alignment < ALIGNED_COSINE) {
        alignment = 0.0f;
    }
    const int32_t node = ((vertex % track->node_count) + track->node_count) % track->node_count;
    const float half_width = 0.5f * track->node_widths[node];
    if (!(half_width > 0.0f)) {
        return 0.0f;
    }
    const float edge =
        std::clamp(1.0f - (std::fabs(get_car_total_line_offset(car)) - half_width) / half_width, 0.0f, 1.0f);
    return alignment * edge;
}

void glide_wheel_ground(t_contact_point& point, const t_vector3& contact, const t_vector3& velocity,
                        float weight, float dt)
{
    t_physics_wheel& wheel = *point.wheel;
    t_vector3 heading = velocity;
    const float speed = normalise_vector_safe(heading);
    const float length = LOOK_AHEAD_TIME * speed * std::max(weight, 0.0f);
    const t_ground_sample last = {point.ground_point, point.ground_normal};
    if (wheel.smoothing_travelled >= wheel.smoothing_length) {
        const t_ground_sample start = sample_ground_at(point, contact.x, contact.z, last);
        const t_ground_sample end =
            sample_ground_at(point, contact.x + length * heading.x, contact.z + length * heading.z, start);
        wheel.smoothing_length = length;
        set_segment(wheel, start, end);
        wheel.smoothing_travelled = 0.0f;
    } else if (wheel.smoothing_travelled <= 0.0f) {
        const t_ground_sample end = sample_ground_at(point, contact.x, contact.z, last);
        const t_ground_sample start =
            sample_ground_at(point, contact.x - length * heading.x, contact.z - length * heading.z, end);
        wheel.smoothing_length = length;
        set_segment(wheel, start, end);
        wheel.smoothing_travelled = length;
    }
    const float f = wheel.smoothing_length > 0.0f ? wheel.smoothing_travelled / wheel.smoothing_length : 0.0f;
    point.ground_point = lerp(wheel.smoothing_start, wheel.smoothing_end, f);
    point.ground_normal = lerp(wheel.smoothing_start_normal, wheel.smoothing_end_normal, f);
    wheel.smoothing_travelled += dot_product(velocity, wheel.smoothing_direction) * dt;
    const float lift = update_wheel_surface(point);
    point.ground_point = add_vectors(point.ground_point, scale_vector(point.ground_normal, lift));
}

void smooth_wheel_ground(t_rigid_body& body, t_contact_point& point, const t_vector3& contact)
{
    if (point.wheel == nullptr) {
        return;
    }
    const t_vector3 heading = to_world_axes(body.attitude[0], point.wheel->forward);
    float weight = get_wheel_smoothing_weight(body, heading);
    const t_vector3 u = get_rigid_body_point_velocity(body, 0, point.world_offset);
    t_vector3 direction = u;
    normalise_vector_safe(direction);
    if (std::fabs(dot_product(direction, get_matrix_row(body.attitude[0], MATRIX_ROW_FORWARD))) <
        SLIDING_COSINE) {
        weight = 0.0f;
    }
    if (physics_switches.do_terrain_smoothing == 0) {
        weight = 0.0f;
        point.wheel->smoothing_length = 0.0f;
    }
    glide_wheel_ground(point, contact, u, weight, physics_dt);
}

float update_wheel_surface(t_contact_point& point)
{
    if (point.elevation_cache == nullptr) {
        return 0.0f;
    }
    const int32_t id = get_elevation_cache_object_id(point.elevation_cache);
    if (id != static_cast<int32_t>(point.surface_key)) {
        const uint8_t property = get_surface_property_for_key(id & SURFACE_KEY_MASK);
        if (property != point.surface_property) {
            point.surface_key = static_cast<uint8_t>(id & STORED_KEY_MASK);
            if (point.wheel != nullptr) {
                point.wheel->surface_timer = 0.0f;
                point.wheel->surface_values[0] = 0.0f;
                point.wheel->surface_values[1] = 0.0f;
            }
        }
        point.surface_property = property;
    }
    return 0.0f;
}

uint8_t get_surface_property_for_key(int32_t key)
{
    if (physics_switches.do_surfaces != 0) {
        const int32_t count = get_surface_texture_count();
        for (int32_t i = 0; i < count; ++i) {
            const t_surface_texture_pair* pair = get_surface_texture_pair(i);
            if (pair->texture_index == key) {
                return get_surface_data(pair->surface_type)->type;
            }
        }
    }
    return get_surface_data(SURFACE_TARMAC)->type;
}
