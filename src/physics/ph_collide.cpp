#include "physics/ph_collide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "databases/track/track_data.h"
#include "databases/track/track_walls.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/obstacle/ob_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_timeaccl.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/sub_objects.h"
#include "physics/car_life.h"
#include "physics/ph_body.h"
#include "physics/ph_contact.h"
#include "physics/ph_world.h"
#include "platform/maths/maths_curve.h"

t_collision_tuning collision_tuning = {1.0f, 10.0f, 0.1f, 0.2f, 3.0f, 20.0f, 0.5f};

namespace {

// Each corner's two box edges, and the box's four edges.
constexpr int32_t corner_edges[PROXY_CORNER_COUNT][2] = {{2, 1}, {0, 3}, {3, 0}, {1, 2}};
constexpr int32_t box_edges[PROXY_CORNER_COUNT][2] = {{0, 1}, {1, 3}, {2, 0}, {3, 2}};

// A proxy's box when its entity's 3D object has no collision geometry.
constexpr t_3d_bounding_box DEFAULT_PROXY_BOX = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
constexpr float PROXY_ROTATION_SCALE = 0.1f;  // of the contact offset x the proxy's turning
constexpr float CAR_SEPARATION_SHARE = 0.5005f;
constexpr float WALL_PUSH_MARGIN = 1.001f;
constexpr float NEAR_WALL_DISTANCE = 0.05f;  // metres
constexpr float CROSSING_UNSET = -999.0f;
constexpr float HUMAN_CAR_STEP_SCALE = 5.0f;  // track steps per player number for a car found inside another
// The forces and force feedback that a human car's body takes from the responses.
constexpr float CAR_FEEDBACK_FORCE_SCALE = 5.0f;
constexpr float CAR_FEEDBACK_STRENGTH = 50.0f;
constexpr float WALL_FORCE_SCALE = 6.0f;
constexpr float WALL_FORCE_PER_SPEED = 7.5f;
constexpr float WALL_FORCE_LIMIT = 30.0f;
constexpr float WALL_FEEDBACK_STRENGTH = 100.0f;
constexpr int32_t FORCE_FEEDBACK_COLLISION = 1;
constexpr float OBSTACLE_PUSH = 2.0f;  // times the obstacle's depth in the car
constexpr int32_t OBSTACLE_REST_CONTACTS = 2;

struct t_collision_state {
    t_collision_hooks hooks;
    uint32_t sound_seed = 1;
    // The wall bytes of each car by pool index: a wall within NEAR_WALL_DISTANCE this pass.
    std::array<uint8_t, ENTITY_POOL_CAPACITY> near_wall{};
};

t_collision_state state;

t_vector3 add(const t_vector3& a, const t_vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
t_vector3 sub(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
t_vector3 scale(const t_vector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}
t_vector3 flat(const t_vector3& v)
{
    return {v.x, 0.0f, v.z};
}
t_vector3 xyz(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}
void add_to(t_vector4& v, const t_vector3& d)
{
    v.x += d.x;
    v.y += d.y;
    v.z += d.z;
}
void set_xyz(t_vector4& v, const t_vector3& d)
{
    v.x = d.x;
    v.y = d.y;
    v.z = d.z;
}
t_vector3 unit(t_vector3 v)
{
    normalise_vector_safe(v);
    return v;
}
t_vector3 cross(const t_vector3& a, const t_vector3& b)
{
    t_vector3 out;
    cross_product(out, a, b);
    return out;
}

t_vector3 to_world(const t_matrix& attitude, const t_vector3& v)
{
    t_vector3 out;
    rotate_vector(out, attitude, v);
    return out;
}
t_vector3 to_local(const t_matrix& attitude, const t_vector3& v)
{
    t_vector3 out;
    inverse_rotate_vector(out, attitude, v);
    return out;
}

t_vector3 local_corner(const t_3d_bounding_box& box, int32_t i)
{
    return {(i & 1) != 0 ? box.max_x : box.min_x, 0.0f, (i & 2) != 0 ? box.min_z : box.max_z};
}

bool strictly_inside_xz(const t_3d_bounding_box& box, const t_vector3& p)
{
    return p.x > box.min_x && p.x < box.max_x && p.z > box.min_z && p.z < box.max_z;
}

t_dual_mass_particle* get_particles(t_entity* car)
{
    return car != nullptr && car->type == ENTITY_TYPE_CAR
               ? static_cast<t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE))
               : nullptr;
}

bool is_human_car(t_entity* car)
{
    return car != nullptr && get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) > 0;
}

t_entity* get_car_player(t_entity* car)
{
    return get_entity_parent(car, LIST_TYPE_PLAYER_CAR);
}

// What the passes read of an entity's 3D object, kept by the entity's pool index for as long as
// the entity keeps the object.
struct t_shape_extent {
    const t_3d_object_record* object;  // null until first read
    int32_t shape;
    float radius;  // metres, of the object
    float reach;   // metres: the farthest corner of the collision box from the origin, on the ground
    t_3d_bounding_box box;
};

std::array<t_shape_extent, ENTITY_POOL_CAPACITY> shape_extents;
// The default box's corners lie at (+-1, +-1).
constexpr t_shape_extent NO_SHAPE_EXTENT = {nullptr, static_cast<int32_t>(NO_3D_OBJECT), 0.0f, 1.41421356f,
                                            DEFAULT_PROXY_BOX};

const t_shape_extent& get_shape_extent(t_entity* entity)
{
    const int32_t shape = get_entity_int(entity, INT_TYPE_OBJECT_3D_SHAPE);
    const int32_t index = get_entity_index(entity);
    if (shape == static_cast<int32_t>(NO_3D_OBJECT) || index < 0 || index >= ENTITY_POOL_CAPACITY) {
        return NO_SHAPE_EXTENT;
    }
    const auto id = static_cast<t_3d_object_id>(shape);
    const t_3d_object_record* object = get_3d_object_record(id);
    t_shape_extent& extent = shape_extents[static_cast<std::size_t>(index)];
    if (extent.object != object || extent.shape != shape) {
        extent.object = object;
        extent.shape = shape;
        extent.radius = get_3d_object_radius(id);
        const t_3d_bounding_box* box = get_3d_object_collision_geometry(id);
        extent.box = box != nullptr ? *box : DEFAULT_PROXY_BOX;
        const float x = std::max(std::fabs(extent.box.min_x), std::fabs(extent.box.max_x));
        const float z = std::max(std::fabs(extent.box.min_z), std::fabs(extent.box.max_z));
        extent.reach = std::sqrt(x * x + z * z);
    }
    return extent;
}

float get_entity_radius(t_entity* entity)
{
    return get_shape_extent(entity).radius;
}

float get_box_reach(t_entity* entity)
{
    return get_shape_extent(entity).reach;
}

// The race's cars' radii and box reaches, gathered at the start of the frame's collision passes, so
// a pass reads them for each pair without looking up the car's shape again. The table holds only
// during those passes, and an entry only for the entity it was gathered from; anything else falls
// back to the shape lookup.
struct t_gathered_extent {
    t_entity* entity;
    float radius;
    float reach;
};

struct t_gathered_extents {
    std::array<t_gathered_extent, ENTITY_POOL_CAPACITY> cars;  // by entity index
    std::array<int32_t, ENTITY_POOL_CAPACITY> filled;          // the indices set, to clear them after
    int32_t filled_count = 0;
    // The race's cars in list order, when every car of the list was gathered: a pass walks this
    // instead of the list. Collisions move cars but never change the list.
    std::array<t_gathered_extent, ENTITY_POOL_CAPACITY> in_order;
    int32_t in_order_count = 0;
    bool whole_list = false;
    bool active = false;
};

t_gathered_extents gathered_extents = {};

void gather_car_extents(t_entity* race)
{
    gathered_extents.whole_list = true;
    gathered_extents.in_order_count = 0;
    t_entity* car = get_entity_first(race, LIST_TYPE_CAR);
    for (; car != nullptr && gathered_extents.filled_count < ENTITY_POOL_CAPACITY;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        const int32_t index = get_entity_index(car);
        if (index >= 0 && index < ENTITY_POOL_CAPACITY) {
            const t_shape_extent& extent = get_shape_extent(car);
            const t_gathered_extent gathered{car, extent.radius, extent.reach};
            gathered_extents.cars[static_cast<std::size_t>(index)] = gathered;
            gathered_extents.filled[static_cast<std::size_t>(gathered_extents.filled_count++)] = index;
            gathered_extents.in_order[static_cast<std::size_t>(gathered_extents.in_order_count++)] = gathered;
        } else {
            gathered_extents.whole_list = false;
        }
    }
    if (car != nullptr) {
        gathered_extents.whole_list = false;
    }
    gathered_extents.active = true;
}

void release_car_extents()
{
    for (int32_t i = 0; i < gathered_extents.filled_count; ++i) {
        gathered_extents.cars[static_cast<std::size_t>(gathered_extents.filled[static_cast<std::size_t>(i)])]
            .entity = nullptr;
    }
    gathered_extents.filled_count = 0;
    gathered_extents.in_order_count = 0;
    gathered_extents.whole_list = false;
    gathered_extents.active = false;
}

// The car's radius and box reach: the gathered ones when this frame has them.
void get_car_extent(t_entity* car, float& radius, float& reach)
{
    const int32_t index = get_entity_index(car);
    if (gathered_extents.active && index >= 0 && index < ENTITY_POOL_CAPACITY) {
        const t_gathered_extent& gathered = gathered_extents.cars[static_cast<std::size_t>(index)];
        if (gathered.entity == car) {
            radius = gathered.radius;
            reach = gathered.reach;
            return;
        }
    }
    const t_shape_extent& extent = get_shape_extent(car);
    radius = extent.radius;
    reach = extent.reach;
}

float distance_to_wall_xz(const t_vector3& p, const t_track_wall& wall)
{
    const float dx = wall.end.x - wall.start.x;
    const float dz = wall.end.z - wall.start.z;
    const float length_squared = dx * dx + dz * dz;
    const float t =
        length_squared > 0.0f
            ? std::clamp(((p.x - wall.start.x) * dx + (p.z - wall.start.z) * dz) / length_squared, 0.0f, 1.0f)
            : 0.0f;
    const float ex = p.x - (wall.start.x + dx * t);
    const float ez = p.z - (wall.start.z + dz * t);
    return std::sqrt(ex * ex + ez * ez);
}

// The near particle of a car at a contact, by the contact's place along the car.
t_mass_particle& near_particle(t_dual_mass_particle& particles, float t)
{
    return t > 0.0f ? particles.front : particles.back;
}
t_mass_particle& far_particle(t_dual_mass_particle& particles, float t)
{
    return t > 0.0f ? particles.back : particles.front;
}

// The proxy's position follows its particles once a response has moved them.
void follow_proxy_particles(t_collision_proxy& proxy)
{
    if (const t_dual_mass_particle* particles = get_particles(proxy.entity)) {
        const t_vector3 middle =
            scale(add(xyz(particles->front.position), xyz(particles->back.position)), 0.5f);
        proxy.position.x = middle.x;
        proxy.position.z = middle.z;
    }
    build_collision_proxy_corners(proxy);
}

int32_t get_listener_camera_mode(t_entity* entity)
{
    t_entity* player =
        entity != nullptr && entity->type == ENTITY_TYPE_CAR ? get_car_player(entity) : nullptr;
    if (player == nullptr) {
        return -1;
    }
    t_entity* camera = get_entity_first(player, LIST_TYPE_PLAYER_CAMERA);
    return camera != nullptr ? get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE) : -1;
}

// A human's car inside another: moved on along the track by its player number, then reset there.
void move_human_car_along(t_entity* car)
{
    const t_track_data* track = get_session_track_data();
    t_entity* player = get_car_player(car);
    if (track == nullptr || player == nullptr) {
        return;
    }
    const float step = track->node_spacing * track->inverse_lap_length;
    // By player number, 1 or 2: the first player, id 0, must move too.
    const float number = static_cast<float>(get_entity_int(player, INT_TYPE_PLAYER_ID) + 1);
    // From the whole track distance: the attribute reads back only the fraction of the lap, and the
    // laps must stay.
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT,
                     get_car_track_distance(car) + number * HUMAN_CAR_STEP_SCALE * step);
    request_car_model_reset(car);
}

bool near_is_front(const t_dual_mass_particle& particles, const t_mass_particle& near)
{
    return &near == &particles.front;
}

// The active body of a human's car, or null.
t_rigid_body* get_active_car_body(t_entity* car)
{
    if (!is_human_car(car)) {
        return nullptr;
    }
    t_rigid_body* body = find_rigid_body(car);
    return body != nullptr && body->active != 0 ? body : nullptr;
}

void play_feedback(t_entity* car, float strength)
{
    if (state.hooks.play_force_feedback_effect != nullptr) {
        state.hooks.play_force_feedback_effect(car, strength, strength, FORCE_FEEDBACK_COLLISION);
    }
}

// Every stage of the body takes the particles' mid-point and mean velocity.
void move_body_to_particles(t_rigid_body& body, const t_dual_mass_particle& particles)
{
    const t_vector3 middle = scale(add(xyz(particles.front.position), xyz(particles.back.position)), 0.5f);
    const t_vector3 velocity = scale(add(xyz(particles.front.velocity), xyz(particles.back.velocity)), 0.5f);
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        body.position[stage] = middle;
        body.velocity[stage] = velocity;
    }
}

// A human car after a car-car response: its body follows the particles and takes their impulses
// as two forces, at the particles' places at the height of its centre of gravity.
void follow_car_particles(t_entity* car, const t_vector3& front_impulse, const t_vector3& back_impulse,
                          float force_scale, float feedback)
{
    t_rigid_body* body = get_active_car_body(car);
    const t_dual_mass_particle* particles = get_particles(car);
    if (body == nullptr || particles == nullptr) {
        return;
    }
    move_body_to_particles(*body, *particles);
    const t_vector3 middle = body->position[0];
    const float magnitude = force_scale * physics_dt_reciprocal * get_frame_dt() * body->mass;
    t_vector3 front_point = sub(xyz(particles->front.position), middle);
    t_vector3 back_point = sub(xyz(particles->back.position), middle);
    front_point.y = body->cog_offset.y;
    back_point.y = body->cog_offset.y;
    apply_rigid_body_force(front_point, front_impulse, magnitude, FORCE_KIND_CONTACT, *body);
    apply_rigid_body_force(back_point, back_impulse, magnitude, FORCE_KIND_CONTACT, *body);
    play_feedback(car, feedback);
}

// A human car after a wall response: its body follows the particles and takes the front
// particle's impulse as a force.
void follow_wall_particles(t_entity* car, const t_collision_proxy& proxy, const t_vector3& n_w,
                           const t_vector3& front_impulse, float strength)
{
    t_rigid_body* body = get_active_car_body(car);
    const t_dual_mass_particle* particles = get_particles(car);
    if (body == nullptr || particles == nullptr) {
        return;
    }
    move_body_to_particles(*body, *particles);
    const t_vector3 side = get_matrix_row(proxy.attitude, MATRIX_ROW_SIDE);
    const t_vector3 arm = sub(xyz(particles->front.position), body->position[0]);
    const t_vector3 point = scale(sub(arm, scale(side, dot_product(n_w, side))), 0.25f);
    const float magnitude = strength * WALL_FORCE_SCALE * physics_dt_reciprocal * get_frame_dt() * body->mass;
    apply_rigid_body_force(point, front_impulse, magnitude, FORCE_KIND_CONTACT, *body);
    t_matrix attitude;
    get_rigid_body_rotation_matrix(*body, attitude);
    play_feedback(car, std::fabs(dot_product(front_impulse, get_matrix_row(attitude, MATRIX_ROW_SIDE))) *
                           WALL_FEEDBACK_STRENGTH);
}

// A proxy as build_collision_proxy makes it, but for its corners, which the car test does not read.
void build_proxy_without_corners(t_collision_proxy& proxy, t_entity* entity)
{
    proxy.entity = entity;
    proxy.box = get_shape_extent(entity).box;
    t_vector4 v;
    get_entity_vector(entity, VECTOR_TYPE_LAST_POSITION, v);
    proxy.last_position = xyz(v);
    get_entity_attitude(entity, proxy.attitude);
    get_entity_vector(entity, VECTOR_TYPE_POSITION, v);
    proxy.position = xyz(v);
    get_entity_vector(entity, VECTOR_TYPE_VELOCITY, v);
    proxy.velocity = xyz(v);
    proxy.rotation = {0.0f, 0.0f, 0.0f};
    if (const t_dual_mass_particle* particles = get_particles(entity)) {
        const t_vector3 forward = get_matrix_row(proxy.attitude, MATRIX_ROW_FORWARD);
        t_vector3 turning = sub(xyz(particles->front.velocity), xyz(particles->back.velocity));
        turning = sub(turning, scale(forward, dot_product(turning, forward)));
        proxy.rotation = cross(turning, sub(xyz(particles->front.position), proxy.position));
    }
}

}  // namespace

t_collision_hooks& get_collision_hooks()
{
    return state.hooks;
}

void build_collision_proxy_corners(t_collision_proxy& proxy)
{
    for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
        proxy.corners[i] = add(proxy.position, to_world(proxy.attitude, local_corner(proxy.box, i)));
    }
}

void build_collision_proxy(t_collision_proxy& proxy, t_entity* entity)
{
    build_proxy_without_corners(proxy, entity);
    build_collision_proxy_corners(proxy);
}

int32_t test_proxy_contact(const t_collision_proxy& a, const t_collision_proxy& b, t_proxy_contact& contact,
                           t_proxy_test_mode mode)
{
    if (mode == PROXY_TEST_CENTRE_FIRST &&
        strictly_inside_xz(a.box, to_local(a.attitude, sub(b.position, a.position)))) {
        return PROXY_CONTACT_INSIDE;
    }
    std::array<t_vector3, PROXY_CORNER_COUNT> b_local;
    std::array<t_vector3, PROXY_CORNER_COUNT> a_corners;
    int32_t mask = 0;
    for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
        const t_vector3 world = add(b.position, to_world(b.attitude, local_corner(b.box, i)));
        b_local[i] = flat(to_local(a.attitude, sub(world, a.position)));
        a_corners[i] = local_corner(a.box, i);
        if (strictly_inside_xz(a.box, b_local[i])) {
            mask |= 1 << i;
            contact.p[i] = b_local[i];
        }
    }
    for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
        if ((mask & (1 << i)) == 0) {
            continue;
        }
        float nearest = std::numeric_limits<float>::max();
        bool crossed = false;
        for (int32_t neighbour : corner_edges[i]) {
            for (const auto& edge : box_edges) {
                const t_vector3& start = a_corners[edge[0]];
                const t_vector3& end = a_corners[edge[1]];
                t_vector3 point{0.0f, 0.0f, 0.0f};
                float tb = 0.0f;
                float ta = 0.0f;
                if (intersect_lines_xz(b_local[i], b_local[neighbour], start, end, point, tb, ta) == 0 ||
                    !(ta > 0.0f && ta < 1.0f && tb > 0.0f && tb < 1.0f)) {
                    continue;
                }
                point.y = 0.0f;
                const float distance = vector_distance_xz_squared(point, contact.p[i]);
                if (distance < nearest) {
                    nearest = distance;
                    crossed = true;
                    contact.q[i] = point;
                    contact.d[i] = unit({start.z - end.z, 0.0f, end.x - start.x});
                }
            }
        }
        if (!crossed) {
            mask &= ~(1 << i);
        }
    }
    return mask;
}

int32_t find_deepest_proxy_corner(int32_t mask, const t_proxy_contact& contact)
{
    int32_t deepest = -1;
    float largest = -1.0f;
    for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
        if (mask <= 0 || (mask & (1 << i)) == 0) {
            continue;
        }
        const float depth = dot_product(flat(sub(contact.p[i], contact.q[i])), contact.d[i]);
        if (depth * depth > largest) {
            largest = depth * depth;
            deepest = i;
        }
    }
    return deepest;
}

void resolve_car_collision(t_collision_proxy& a, t_collision_proxy* b, t_entity* car_a, t_entity* car_b,
                           int32_t code, const t_proxy_contact& contact, t_entity* responding_car)
{
    // Inside code: the passes handle it; with two computer cars it gets no response at all.
    if (code <= 0 || b == nullptr) {
        return;
    }
    t_dual_mass_particle* pa = get_particles(car_a);
    t_dual_mass_particle* pb = get_particles(car_b);
    if (pa == nullptr || pb == nullptr) {
        return;
    }
    const int32_t deepest = find_deepest_proxy_corner(code, contact);
    const t_vector3 point = add(a.position, to_world(a.attitude, contact.p[deepest]));
    // Outward from a's box, so toward b.
    const t_vector3 n = to_world(a.attitude, contact.d[deepest]);
    const float t_a =
        dot_product(unit(sub(point, a.position)), get_matrix_row(a.attitude, MATRIX_ROW_FORWARD));
    const float t_b =
        dot_product(unit(sub(point, b->position)), get_matrix_row(b->attitude, MATRIX_ROW_FORWARD));

    const t_vector3 va =
        add(a.velocity, scale(cross(sub(point, a.position), a.rotation), PROXY_ROTATION_SCALE));
    const t_vector3 vb =
        add(b->velocity, scale(cross(sub(point, b->position), b->rotation), PROXY_ROTATION_SCALE));
    const t_vector3 u = sub(va, vb);
    if (state.hooks.spawn_surface_particles != nullptr) {
        const t_vector3 raised = add(point, {0.0f, 0.5f * (a.box.max_y - a.box.min_y), 0.0f});
        const bool a_slower = vector_length_squared(flat(va)) <= vector_length_squared(flat(vb));
        state.hooks.spawn_surface_particles(raised, a_slower ? va : vb, u);
    }

    const float approach = std::fabs(dot_product(u, n));
    const t_vector3 impulse =
        scale(n, collision_tuning.car_impulse * std::clamp(approach, collision_tuning.car_approach_min,
                                                           collision_tuning.car_approach_max));
    const float mass_a = pa->front.mass + pa->back.mass;
    const float mass_b = pb->front.mass + pb->back.mass;
    const float mass = mass_a + mass_b;
    const t_vector3 mean = mass > 0.0f ? scale(add(scale(va, mass_a), scale(vb, mass_b)), 1.0f / mass)
                                       : scale(add(va, vb), 0.5f);
    const float k = std::fabs(dot_product(get_matrix_row(a.attitude, MATRIX_ROW_FORWARD),
                                          get_matrix_row(b->attitude, MATRIX_ROW_FORWARD)));

    // Each car is pushed away from the other: a against n, b along it.
    std::array<t_vector3, 4> impulses;  // a front, a back, b front, b back
    auto respond = [&](t_dual_mass_particle& particles, float t, const t_vector3& j, t_vector3& front_out,
                       t_vector3& back_out) {
        t_mass_particle& near = near_particle(particles, t);
        t_mass_particle& far = far_particle(particles, t);
        const t_vector3 near_impulse = scale(j, std::fabs(t));
        const t_vector3 far_impulse = scale(j, 1.0f - std::fabs(t));
        for (t_mass_particle* particle : {&near, &far}) {
            const t_vector3 v = xyz(particle->velocity);
            add_to(particle->velocity, scale(sub(mean, v), k));
        }
        add_to(near.velocity, near_impulse);
        add_to(far.velocity, far_impulse);
        front_out = t > 0.0f ? near_impulse : far_impulse;
        back_out = t > 0.0f ? far_impulse : near_impulse;
    };
    respond(*pa, t_a, scale(impulse, -1.0f), impulses[0], impulses[1]);
    respond(*pb, t_b, impulse, impulses[2], impulses[3]);

    // Apart by the deepest highest-numbered corner's depth, shared between the two.
    int32_t last = deepest;
    for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
        if ((code & (1 << i)) != 0) {
            last = i;
        }
    }
    const t_vector3 w_local =
        scale(contact.d[last], dot_product(flat(sub(contact.p[last], contact.q[last])), contact.d[last]));
    const t_vector3 w = flat(scale(to_world(a.attitude, w_local), CAR_SEPARATION_SHARE));
    for (t_mass_particle* particle : {&pa->front, &pa->back}) {
        add_to(particle->position, w);
    }
    for (t_mass_particle* particle : {&pb->front, &pb->back}) {
        add_to(particle->position, scale(w, -1.0f));
    }

    send_entity_message(ENTITY_MESSAGE_COLLISION, car_a, car_b,
                        {static_cast<double>(t_a), static_cast<double>(t_b), static_cast<double>(approach)});
    follow_proxy_particles(a);
    follow_proxy_particles(*b);

    if (responding_car != nullptr) {
        const bool is_a = responding_car == car_a;
        const t_vector3 near_a = t_a > 0.0f ? impulses[0] : impulses[1];
        follow_car_particles(responding_car, impulses[is_a ? 0 : 2], impulses[is_a ? 1 : 3],
                             CAR_FEEDBACK_FORCE_SCALE, CAR_FEEDBACK_STRENGTH * vector_length(near_a));
    }
}

void make_collision_wall(t_collision_wall& wall, const t_track_wall& segment)
{
    t_vector3 direction = flat(sub(segment.end, segment.start));
    wall.length = normalise_vector_safe(direction);
    wall.middle = add(segment.start, scale(sub(segment.end, segment.start), 0.5f));
    wall.middle.y = 0.0f;
    set_identity_matrix(wall.frame);
    set_matrix_row(wall.frame, MATRIX_ROW_SIDE, {-direction.z, 0.0f, direction.x});
    set_matrix_row(wall.frame, MATRIX_ROW_UP, {0.0f, 1.0f, 0.0f});
    set_matrix_row(wall.frame, MATRIX_ROW_FORWARD, direction);
    set_matrix_row(wall.frame, MATRIX_ROW_POSITION, wall.middle);
}

int32_t test_corners_against_wall(const t_collision_wall& wall, const t_collision_proxy& proxy,
                                  t_wall_corner_contact& contact)
{
    std::array<t_vector3, PROXY_CORNER_COUNT> local;
    for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
        local[i] = flat(to_local(wall.frame, sub(proxy.corners[i], wall.middle)));
        contact.b[i] = local[i];
        contact.q[i] = {CROSSING_UNSET, CROSSING_UNSET, CROSSING_UNSET};
        contact.n[i] = {CROSSING_UNSET, CROSSING_UNSET, CROSSING_UNSET};
        contact.f[i] = CROSSING_UNSET;
    }
    if (!(wall.length > 0.0f)) {
        return 0;
    }
    const t_vector3 wall_start{0.0f, 0.0f, 0.5f * wall.length};
    const t_vector3 wall_end{0.0f, 0.0f, -0.5f * wall.length};
    int32_t mask = 0;
    for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
        if (!(local[i].x > 0.0f)) {
            continue;
        }
        for (int32_t neighbour : corner_edges[i]) {
            t_vector3 point{0.0f, 0.0f, 0.0f};
            float t_wall = 0.0f;
            float t_edge = 0.0f;
            if (intersect_lines_xz(local[i], local[neighbour], wall_start, wall_end, point, t_wall, t_edge) ==
                    0 ||
                !(t_wall > 0.0f && t_wall < 1.0f && t_edge > 0.0f && t_edge < 1.0f)) {
                continue;
            }
            contact.q[i] = {point.x, 0.0f, point.z};
            contact.f[i] = t_wall;
            contact.n[i] = {1.0f, 0.0f, 0.0f};
            mask |= 1 << i;
        }
    }
    return mask;
}

void resolve_wall_collision(const t_collision_wall& wall, t_collision_proxy& proxy, t_entity* car,
                            const t_vector3& b, const t_vector3& q, const t_vector3& n, float f)
{
    t_dual_mass_particle* particles = get_particles(car);
    if (particles == nullptr) {
        return;
    }
    const t_vector3 n_w = to_world(wall.frame, n);
    const float depth = dot_product(sub(b, q), n);
    // Out of the wall by the depth, less near the wall's ends where the corner meets it at a slant.
    const t_vector3 edge = unit(flat(sub(q, b)));
    const float slant = std::acos(
        std::clamp(std::fabs(dot_product(unit(scale(n_w, depth)), to_world(wall.frame, edge))), 0.0f, 1.0f));
    const float reach =
        std::fabs(std::tan(0.5f * std::numbers::pi_v<float> - slant) * std::min(f, 1.0f - f) * wall.length);
    const float push =
        std::min(std::isfinite(reach) ? reach : std::fabs(depth), std::fabs(depth)) * WALL_PUSH_MARGIN;
    const t_vector3 p = flat(scale(n_w, -push));

    const t_vector3 corner_world = add(wall.middle, to_world(wall.frame, b));
    const t_vector3 offset = unit(flat(sub(corner_world, proxy.position)));
    const float t1 = dot_product(offset, get_matrix_row(proxy.attitude, MATRIX_ROW_FORWARD));
    const float t2 = dot_product(offset, n_w);
    const float share = (1.0f + t2) * 0.5f;
    t_mass_particle& near = near_particle(*particles, t1);
    t_mass_particle& far = far_particle(*particles, t1);
    if (state.hooks.spawn_surface_particles != nullptr) {
        state.hooks.spawn_surface_particles(corner_world, xyz(near.velocity), xyz(near.velocity));
    }
    add_to(near.position, p);
    add_to(far.position, p);

    const float slowing = 1.0f - collision_tuning.wall_slowing * std::fabs(t2);
    const float vn = std::fabs(dot_product(n_w, xyz(near.velocity)));
    if (vn > 0.0f) {
        set_xyz(near.velocity, scale(sub(xyz(near.velocity), scale(n_w, vn)), slowing));
    }
    send_entity_message(ENTITY_MESSAGE_COLLISION, car, nullptr,
                        {static_cast<double>(share), 0.0, static_cast<double>(vn)});
    const float approach =
        std::clamp(vn, collision_tuning.wall_approach_min, collision_tuning.wall_approach_max);
    const t_vector3 impulse = scale(n_w, -collision_tuning.wall_impulse * approach);
    add_to(near.velocity, scale(impulse, share));
    const float vf = std::fabs(dot_product(n_w, xyz(far.velocity)));
    if (vf > 0.0f) {
        set_xyz(far.velocity, scale(sub(xyz(far.velocity), scale(n_w, 0.5f * vf)), slowing));
    }
    follow_proxy_particles(proxy);

    follow_wall_particles(car, proxy, n_w,
                          near_is_front(*particles, near) ? impulse : t_vector3{0.0f, 0.0f, 0.0f},
                          std::clamp(WALL_FORCE_PER_SPEED * vn / approach, 0.0f, WALL_FORCE_LIMIT));
}

namespace {

// One car's pass against the others: the car's place and extents, and its proxy once a pair
// comes close enough to need it.
struct t_car_pass {
    t_entity* car;
    t_vector3 position;
    float radius;
    float corner_reach;
    t_collision_proxy proxy;
    bool proxy_built;
};

void meet_other_car(t_car_pass& pass, t_entity* other, float other_radius, float other_reach)
{
    t_entity* car = pass.car;
    const t_vector3 other_position = get_mobile_position(other);
    const float reach = pass.radius + other_radius;
    if (!(reach * reach > vector_distance_squared(pass.position, other_position))) {
        return;
    }
    // Boxes whose corners cannot meet give no contact: the test is spared.
    const float boxes = pass.corner_reach + other_reach;
    if (!(boxes * boxes > vector_distance_xz_squared(pass.position, other_position))) {
        return;
    }
    t_collision_proxy& a = pass.proxy;
    if (!pass.proxy_built) {
        build_proxy_without_corners(a, car);
        pass.proxy_built = true;
    }
    t_collision_proxy b;
    build_proxy_without_corners(b, other);
    t_proxy_contact contact;
    const int32_t code = test_proxy_contact(a, b, contact, PROXY_TEST_CENTRE_FIRST);
    if (code == 0) {
        return;
    }
    t_entity* responding = is_human_car(car) ? car : is_human_car(other) ? other : nullptr;
    if (code == PROXY_CONTACT_INSIDE) {
        // Between two computer cars there is nothing to do: no contact data and no human car.
        if (responding != nullptr) {
            move_human_car_along(responding);
        }
        return;
    }
    resolve_car_collision(a, &b, car, other, code, contact, responding);
    play_collision_sound(car, COLLISION_SOUND_CAR, pass.position, vector_length(sub(a.velocity, b.velocity)));
    // The next test starts from the car as it stands, like this one.
    build_proxy_without_corners(a, car);
}

}  // namespace

void car_collision_pass(t_entity* car)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    t_car_pass pass{car, get_mobile_position(car), 0.0f, 0.0f, {}, false};
    get_car_extent(car, pass.radius, pass.corner_reach);
    if (gathered_extents.active && gathered_extents.whole_list) {
        for (int32_t i = 0; i < gathered_extents.in_order_count; ++i) {
            const t_gathered_extent& other = gathered_extents.in_order[static_cast<std::size_t>(i)];
            if (other.entity != car) {
                meet_other_car(pass, other.entity, other.radius, other.reach);
            }
        }
        return;
    }
    for (t_entity* other = get_entity_first(race, LIST_TYPE_CAR); other != nullptr;
         other = get_entity_successor(other, LIST_TYPE_CAR)) {
        if (other != car) {
            float other_radius = 0.0f;
            float other_reach = 0.0f;
            get_car_extent(other, other_radius, other_reach);
            meet_other_car(pass, other, other_radius, other_reach);
        }
    }
}

void wall_collision_pass(t_entity* car)
{
    const int32_t index = get_entity_index(car);
    if (index < 0 || index >= ENTITY_POOL_CAPACITY || get_particles(car) == nullptr) {
        return;
    }
    state.near_wall[static_cast<std::size_t>(index)] = 0;
    // The walls are looked up from the car's place before its proxy is made: most cars in most
    // frames have no wall within reach of their box, and need no proxy.
    t_vector4 place;
    get_entity_vector(car, VECTOR_TYPE_POSITION, place);
    int32_t count = 0;
    const t_track_wall* walls = get_track_walls_near_point(place.x, place.z, count);
    const float reach = get_box_reach(car) + NEAR_WALL_DISTANCE;
    int32_t first = 0;
    while (first < count && distance_to_wall_xz(xyz(place), walls[first]) > reach) {
        ++first;
    }
    if (first == count) {
        set_entity_int(car, INT_TYPE_WALL_COLLISION_LATCH, 0);
        return;
    }
    t_collision_proxy proxy;
    build_collision_proxy(proxy, car);
    for (int32_t w = first; w < count; ++w) {
        // A wall farther from the car than its box reaches can neither be crossed nor near.
        if (distance_to_wall_xz(proxy.position, walls[w]) > reach) {
            continue;
        }
        t_collision_wall wall;
        make_collision_wall(wall, walls[w]);
        t_wall_corner_contact contact;
        const int32_t mask = test_corners_against_wall(wall, proxy, contact);
        // Near: some corner of the box within the distance of the wall's line, or beyond it.
        for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
            if (contact.b[i].x > -NEAR_WALL_DISTANCE && std::fabs(contact.b[i].z) <= 0.5f * wall.length) {
                state.near_wall[static_cast<std::size_t>(index)] = 1;
            }
        }
        if (mask == 0) {
            continue;
        }
        int32_t deepest = -1;
        float largest = -1.0f;
        for (int32_t i = 0; i < PROXY_CORNER_COUNT; ++i) {
            if ((mask & (1 << i)) != 0) {
                const float d = vector_distance_xz_squared(contact.b[i], contact.q[i]);
                if (d > largest) {
                    largest = d;
                    deepest = i;
                }
            }
        }
        resolve_wall_collision(wall, proxy, car, contact.b[deepest], contact.q[deepest], contact.n[deepest],
                               contact.f[deepest]);
        if (get_entity_int(car, INT_TYPE_WALL_COLLISION_LATCH) == 0) {
            set_entity_int(car, INT_TYPE_WALL_COLLISION_LATCH, 1);
            play_collision_sound(car, COLLISION_SOUND_WALL,
                                 add(wall.middle, to_world(wall.frame, contact.b[deepest])),
                                 vector_length(proxy.velocity));
        }
    }
    if (state.near_wall[static_cast<std::size_t>(index)] == 0) {
        set_entity_int(car, INT_TYPE_WALL_COLLISION_LATCH, 0);
    }
}

void physics_frame_collisions(float /*dt*/)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    update_car_collision_proxies();
    gather_car_extents(race);
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (physics_switches.do_collisions != 0) {
            car_collision_pass(car);
        }
        if (physics_switches.do_wall_collisions != 0 && get_car_player(car) == nullptr &&
            get_entity_int(car, INT_TYPE_CAR_RACE_STATE) != CAR_RACE_STATE_PIT_EXIT) {
            wall_collision_pass(car);
        }
        if (physics_switches.do_obstacle_collisions != 0 && is_human_car(car)) {
            obstacle_collision_pass(car);
        }
    }
    release_car_extents();
}

void play_collision_sound(t_entity* entity, int32_t sound, const t_vector3& point, float speed)
{
    state.sound_seed = state.sound_seed * 1103515245u + 12345u;
    const auto draw = static_cast<int32_t>((state.sound_seed >> 16) & 0x7FFFu);
    const float r = static_cast<float>(draw - 16384) * (1.0f / 16384.0f);
    if (r > 0.3f) {
        sound += 2;
    }
    if (state.hooks.play_environment_sound != nullptr) {
        state.hooks.play_environment_sound(get_listener_camera_mode(entity), sound, point,
                                           std::isfinite(speed) ? std::clamp(speed, 0.0f, 1.0f) : 0.0f);
    }
}

void update_car_collision_proxies()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        t_entity* car = get_entity_first(player, LIST_TYPE_PLAYER_CAR);
        t_rigid_body* body = car != nullptr && is_human_car(car) ? find_rigid_body(car) : nullptr;
        t_dual_mass_particle* particles = body != nullptr ? get_particles(car) : nullptr;
        const auto* data =
            car != nullptr ? static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA)) : nullptr;
        if (particles == nullptr || data == nullptr) {
            continue;
        }
        t_matrix attitude;
        get_rigid_body_rotation_matrix(*body, attitude);
        const t_vector3 reach =
            scale(get_matrix_row(attitude, MATRIX_ROW_FORWARD), 0.5f * data->dimensions[2]);
        set_xyz(particles->front.position, add(body->position[0], reach));
        set_xyz(particles->back.position, sub(body->position[0], reach));
        set_xyz(particles->front.velocity, body->velocity[0]);
        set_xyz(particles->back.velocity, body->velocity[0]);
        const t_vector3 middle =
            scale(add(xyz(particles->front.position), xyz(particles->back.position)), 0.5f);
        set_entity_vector(car, VECTOR_TYPE_POSITION, {middle.x, middle.y, middle.z, 1.0f});
        set_entity_vector(car, VECTOR_TYPE_VELOCITY,
                          {body->velocity[0].x, body->velocity[0].y, body->velocity[0].z, 0.0f});
    }
}

void apply_obstacle_impulse(t_rigid_body& a, t_rigid_body& b, int32_t stage, const t_vector3& n,
                            const t_vector3& r_a)
{
    const t_vector3 point = add(a.position[0], r_a);
    const t_vector3 r_b = sub(point, b.position[0]);
    // Both point velocities with the angular velocities in world axes, as every contact takes them.
    const t_vector3 u =
        sub(get_rigid_body_point_velocity(a, stage, r_a), get_rigid_body_point_velocity(b, stage, r_b));
    const float un = dot_product(u, n);
    if ((u.x == 0.0f && u.y == 0.0f && u.z == 0.0f) || !(un < 0.0f)) {
        return;
    }
    const auto turning = [&](const t_rigid_body& body, const t_vector3& r) {
        t_vector3 spun;
        rotate_vector(spun, body.world_inverse_inertia[static_cast<std::size_t>(stage)], cross(r, n));
        return dot_product(n, cross(spun, r));
    };
    const float denominator = a.inverse_mass + b.inverse_mass + turning(a, r_a) + turning(b, r_b);
    if (!(denominator > 0.0f) || !std::isfinite(denominator)) {
        return;
    }
    const t_vector3 impulse_a = scale(n, -(1.0f + a.restitution) * un / denominator);
    const t_vector3 impulse_b = scale(n, (1.0f + b.restitution) * un / denominator);
    apply_rigid_body_impulse(a, impulse_a, r_a);
    apply_rigid_body_impulse(b, impulse_b, r_b);
    if (a.owner != nullptr) {
        t_matrix attitude;
        get_rigid_body_rotation_matrix(a, attitude);
        play_feedback(a.owner, std::fabs(dot_product(impulse_a, get_matrix_row(attitude, MATRIX_ROW_SIDE))));
    }
}

void resolve_obstacle_collision(const t_collision_proxy& car_proxy,
                                const t_collision_proxy& /*obstacle_proxy*/, t_entity* car,
                                t_entity* obstacle, int32_t code, const t_proxy_contact& contact)
{
    auto* car_body = static_cast<t_rigid_body*>(get_entity_ptr(car, PTR_TYPE_PHYSICS_OBJECT));
    auto* body = static_cast<t_rigid_body*>(get_entity_ptr(obstacle, PTR_TYPE_PHYSICS_OBJECT));
    if (code <= 0 || car_body == nullptr || body == nullptr) {
        return;
    }
    const int32_t deepest = find_deepest_proxy_corner(code, contact);
    const t_vector3 p = to_world(car_proxy.attitude, contact.p[deepest]);
    const t_vector3 q = to_world(car_proxy.attitude, contact.q[deepest]);
    const t_vector3 d = to_world(car_proxy.attitude, contact.d[deepest]);
    const t_vector3 w = scale(d, dot_product(sub(p, q), d));
    body->position[0] = add(body->position[0], scale(w, -OBSTACLE_PUSH));
    const t_vector3 n = unit(sub(car_body->position[0], body->position[0]));
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) {
        return;
    }
    apply_obstacle_impulse(*car_body, *body, 0, n, q);
}

void obstacle_collision_pass(t_entity* car)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    const float car_radius = get_entity_radius(car);
    const t_vector3 car_position = get_mobile_position(car);
    for (t_entity* obstacle = get_entity_first(race, LIST_TYPE_OBSTACLE); obstacle != nullptr;
         obstacle = get_entity_successor(obstacle, LIST_TYPE_OBSTACLE)) {
        if (get_entity_int(obstacle, INT_TYPE_ALIVE) == 0) {
            continue;
        }
        auto* body = static_cast<t_rigid_body*>(get_entity_ptr(obstacle, PTR_TYPE_PHYSICS_OBJECT));
        const float reach = car_radius + get_entity_radius(obstacle);
        if (!(reach * reach > vector_distance_xz_squared(car_position, get_mobile_position(obstacle)))) {
            // Lying still out of reach: it gives its body back and stays where the body left it.
            if (body != nullptr && compute_rigid_body_rest_measure(*body) < OBSTACLE_REST_MEASURE &&
                body->ground_contact_count > OBSTACLE_REST_CONTACTS) {
                follow_obstacle_body(obstacle);
                release_obstacle_body(body);
                set_entity_ptr(obstacle, PTR_TYPE_PHYSICS_OBJECT, nullptr);
            }
            continue;
        }
        if (body == nullptr) {
            body = take_obstacle_body();
            if (body == nullptr) {
                continue;  // no pool to borrow from
            }
            const int32_t distribution =
                get_entity_int(obstacle, INT_TYPE_ENTITY_SUB_TYPE) == OBSTACLE_SUB_TYPE_CONE
                    ? MASS_DISTRIBUTION_BOTTOM_HEAVY
                    : MASS_DISTRIBUTION_EVEN;
            init_rigid_body(*body, obstacle,
                            static_cast<t_3d_object_id>(get_entity_int(obstacle, INT_TYPE_OBJECT_3D_SHAPE)),
                            distribution);
        }
        t_collision_proxy car_proxy;
        t_collision_proxy obstacle_proxy;
        build_collision_proxy(car_proxy, car);
        build_collision_proxy(obstacle_proxy, obstacle);
        t_proxy_contact contact;
        const int32_t code = test_proxy_contact(car_proxy, obstacle_proxy, contact, PROXY_TEST_CORNERS);
        if (code == 0) {
            continue;
        }
        set_entity_int(obstacle, INT_TYPE_COLLIDED, 1);
        resolve_obstacle_collision(car_proxy, obstacle_proxy, car, obstacle, code, contact);
        for (t_entity* trigger = get_entity_first(race, LIST_TYPE_TRIGGER_DYNAMIC); trigger != nullptr;
             trigger = get_entity_successor(trigger, LIST_TYPE_TRIGGER_DYNAMIC)) {
            send_entity_message(ENTITY_MESSAGE_OBSTACLE_TOUCHED, trigger, obstacle);
        }
        play_collision_sound(car, COLLISION_SOUND_OBSTACLE, get_mobile_position(obstacle),
                             vector_length(sub(car_proxy.velocity, obstacle_proxy.velocity)));
    }
}

void install_collision_passes()
{
    t_physics_hooks& hooks = get_physics_hooks();
    hooks.update_car_collision_proxies = update_car_collision_proxies;
    hooks.obstacle_collision_pass = obstacle_collision_pass;
    hooks.wall_collision_pass = wall_collision_pass;
    hooks.car_collision_pass = car_collision_pass;
    hooks.play_collision_sound = play_collision_sound;
}
