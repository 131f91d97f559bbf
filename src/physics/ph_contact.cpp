#include "physics/ph_contact.h"

#include <algorithm>
#include <array>
#include <limits>

#include "databases/db_tyre.h"
#include "databases/track/track_elevation.h"
#include "physics/ph_body.h"
#include "physics/ph_terrain.h"
#include "physics/ph_world.h"
#include "platform/log.h"

namespace {

// The upper corners are tested only once the body leans this far from the ground's normal
// (about 37 degrees).
constexpr float UPRIGHT_COSINE = 0.8f;
// A corner striking the ground faster than this (metres per second) is heard.
constexpr float STRIKE_SPEED = -0.75f;
// The suspension takes up at most this much penetration beyond its compression in one tick.
constexpr float SUSPENSION_TAKE_UP = 10.0f;
constexpr float CORNER_FRICTION_SCALE = 1.0f;

struct t_contact_pass {
    std::array<uint8_t, CAR_CONTACT_COUNT> below;
    float deepest;  // metres, the most negative depth
    int32_t deepest_point;
};

t_vector3 point_in_world(const t_rigid_body& body, const t_contact_point& point)
{
    return add_vectors(body.position[0], point.world_offset);
}

// Fetches the ground under the point; where the track has no surface the last ground stays.
void sample_ground(t_contact_point& point, const t_vector3& world)
{
    float height = point.ground_point.y;
    t_vector4 normal = {point.ground_normal.x, point.ground_normal.y, point.ground_normal.z, 0.0f};
    if (get_track_elevation(world.x, world.z, height, normal, point.elevation_cache) != 0) {
        point.ground_point = {world.x, height, world.z};
        point.ground_normal = {normal.x, normal.y, normal.z};
    }
}

void test_corner(t_rigid_body& body, int32_t i, t_contact_pass& pass)
{
    t_contact_point& point = body.contact_points[i];
    const t_vector3 world = point_in_world(body, point);
    sample_ground(point, world);
    const float depth = world.y - point.ground_point.y;
    if (depth < 0.0f) {
        pass.below[static_cast<std::size_t>(i)] = 1;
        ++body.ground_contact_count;
        if (depth < pass.deepest) {
            pass.deepest = depth;
            pass.deepest_point = i;
        }
    }
}

void test_corners(t_rigid_body& body, t_contact_pass& pass)
{
    const bool car = body.physics_type == PHYSICS_TYPE_CAR;
    const int32_t lower = car ? CAR_LOWER_CORNER_FIRST : 0;
    const int32_t upper = car ? CAR_UPPER_CORNER_FIRST : BOX_UPPER_CORNER_FIRST;
    for (int32_t i = lower; i < lower + BODY_CORNERS_PER_LAYER && i < body.contact_count; ++i) {
        test_corner(body, i, pass);
    }
    if (body.contact_count < upper + BODY_CORNERS_PER_LAYER) {
        return;
    }
    const t_vector3 up = get_matrix_row(body.attitude[0], MATRIX_ROW_UP);
    if (dot_product(up, body.contact_points[3].ground_normal) >= UPRIGHT_COSINE) {
        return;
    }
    for (int32_t i = upper; i < upper + BODY_CORNERS_PER_LAYER; ++i) {
        test_corner(body, i, pass);
    }
}

void test_wheels(t_rigid_body& body, t_contact_pass& pass)
{
    for (int32_t i = 0; i < CAR_WHEEL_POINTS && i < body.contact_count; ++i) {
        t_contact_point& point = body.contact_points[i];
        if (point.kind != CONTACT_KIND_WHEEL || point.wheel == nullptr) {
            continue;
        }
        point.wheel->contact_force = {0.0f, 0.0f, 0.0f};
        smooth_wheel_ground(body, point, point_in_world(body, point));
        const float h = body.position[0].y + point.world_offset.y - point.ground_point.y;
        const t_tyre_data* tyre = get_tyre_data_record(point.wheel->tyre_type);
        if (h <= tyre->grip_depth) {
            pass.below[static_cast<std::size_t>(i)] = 1;
            ++body.ground_contact_count;
        }
    }
}

void resolve_corner(t_rigid_body& body, t_contact_point& point, bool below)
{
    if (!below) {
        return;
    }
    const t_vector3 approach = body.velocity[0];
    apply_contact_impulse(body, 0, point, point.world_offset);
    const t_vector3& n = point.ground_normal;
    const t_vector3 v = body.velocity[0];
    const t_vector3 sliding = subtract_vectors(v, scale_vector(n, dot_product(v, n)));
    apply_rigid_body_force(point.world_offset, scale_vector(sliding, -point.contact_factor),
                           body.mass * CORNER_FRICTION_SCALE, FORCE_KIND_CONTACT, body);
    const t_physics_hooks& hooks = get_physics_hooks();
    if (body.physics_type == PHYSICS_TYPE_CAR && dot_product(approach, n) < STRIKE_SPEED &&
        hooks.play_collision_sound != nullptr && body.owner != nullptr) {
        hooks.play_collision_sound(body.owner, GROUND_STRIKE_SOUND, point_in_world(body, point),
                                   vector_length(approach));
    }
}

void take_up_penetration(t_rigid_body& body, int32_t i)
{
    t_contact_point& point = body.contact_points[i];
    t_physics_wheel& wheel = *point.wheel;
    const float p = point.ground_point.y - point_in_world(body, point).y;
    if (!(p > 0.0f)) {
        return;
    }
    const float compression = wheel.compression[0];
    const float s = std::clamp(p, compression - SUSPENSION_TAKE_UP, compression + SUSPENSION_TAKE_UP);
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        point.local_position[stage].y += s;
        wheel.suspension_velocity[stage] = 0.0f;
        wheel.suspension_acceleration[stage] = 0.0f;
    }
    point.world_offset = to_world_axes(body.attitude[0], point.local_position[0]);
    const float left = p - s;
    if (!(left > 0.0f)) {
        return;
    }
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        body.position[stage].y += left;
    }
    const float k =
        -dot_product(get_rigid_body_point_velocity(body, 0, point.world_offset), wheel.world_axis);
    if (k > 0.0f) {
        apply_rigid_body_force(point.world_offset, wheel.world_axis, body.mass * k, FORCE_KIND_WHEEL_PUSH,
                               body);
        const int32_t corner = i + CAR_LOWER_CORNER_FIRST;
        if (corner < body.contact_count) {
            body.contact_points[corner].in_contact = 1;
        }
    }
}

void resolve_wheel(t_rigid_body& body, int32_t i, bool below)
{
    t_contact_point& point = body.contact_points[i];
    const t_physics_hooks& hooks = get_physics_hooks();
    if (!below) {
        if (hooks.reset_tyre_state != nullptr) {
            hooks.reset_tyre_state(point);
        }
        return;
    }
    if (point.wheel != nullptr) {
        take_up_penetration(body, i);
    }
    if (hooks.compute_wheel_contact_forces != nullptr) {
        hooks.compute_wheel_contact_forces(body, point, point.world_offset);
    }
    point.in_contact = 1;
}

}  // namespace

t_vector3 get_rigid_body_point_velocity(const t_rigid_body& body, int32_t stage, const t_vector3& r)
{
    // The body turns about its centre of gravity.
    const t_vector3 lever = subtract_vectors(r, body.cog_offset);
    const t_vector3 w = to_world_axes(body.attitude[stage], body.angular_velocity[stage]);
    return add_vectors(body.velocity[stage], cross_vectors(lever, w));
}

void resolve_collision(t_rigid_body& body, float /*dt*/)
{
    t_contact_pass pass = {};
    pass.deepest = std::numeric_limits<float>::max();
    pass.deepest_point = -1;
    body.ground_contact_count = 0;
    test_corners(body, pass);
    if (pass.deepest_point >= 0) {
        const t_vector3& n = body.contact_points[pass.deepest_point].ground_normal;
        body.position[0] = add_vectors(body.position[0], scale_vector(n, -pass.deepest));
    }
    if (body.physics_type == PHYSICS_TYPE_CAR) {
        test_wheels(body, pass);
    }
    for (int32_t i = 0; i < body.contact_count; ++i) {
        body.contact_points[i].in_contact = 0;
    }
    for (int32_t i = 0; i < body.contact_count; ++i) {
        t_contact_point& point = body.contact_points[i];
        const bool below = pass.below[static_cast<std::size_t>(i)] != 0;
        switch (point.kind) {
        case CONTACT_KIND_CORNER:
            resolve_corner(body, point, below);
            // A wheel's push may have marked the corner already.
            point.in_contact = point.in_contact != 0 || below ? 1 : 0;
            break;
        case CONTACT_KIND_WHEEL:
            resolve_wheel(body, i, below);
            break;
        default:
            fatal_error("PHY_COLL: unknown collision type %d", point.kind);
        }
    }
}

void apply_contact_impulse(t_rigid_body& body, int32_t stage, const t_contact_point& point,
                           const t_vector3& r)
{
    const t_vector3 u = get_rigid_body_point_velocity(body, stage, r);
    if (u.x == 0.0f && u.y == 0.0f && u.z == 0.0f) {
        return;
    }
    const t_vector3& n = point.ground_normal;
    const float vn = dot_product(u, n);
    if (vn > 0.0f) {
        return;
    }
    const t_vector3 lever = subtract_vectors(r, body.cog_offset);
    t_vector3 turn;
    rotate_vector(turn, body.world_inverse_inertia[stage], cross_vectors(lever, n));
    const float denominator = body.inverse_mass + dot_product(n, cross_vectors(turn, lever));
    // A body without mass or inertia takes no impulse.
    if (!(denominator > 0.0f)) {
        return;
    }
    const float j = -(1.0f + body.restitution) * vn / denominator;
    apply_rigid_body_impulse(body, scale_vector(n, j), r);
}

void apply_rigid_body_impulse(t_rigid_body& body, const t_vector3& impulse, const t_vector3& p)
{
    const t_vector3 r = subtract_vectors(p, body.cog_offset);
    body.velocity[0] = add_vectors(body.velocity[0], scale_vector(impulse, body.inverse_mass));
    const t_vector3 turn = to_body_axes(body.attitude[0], cross_vectors(impulse, r));
    body.angular_momentum[0] = add_vectors(body.angular_momentum[0], turn);
    update_stage_inertia(body, 0);
    for (int32_t stage = 1; stage < BODY_EVALUATION_COUNT; ++stage) {
        body.angular_velocity[stage] = body.angular_velocity[0];
    }
}
