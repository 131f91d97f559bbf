#include "physics/ph_body.h"

#include <cmath>
#include <cstring>

#include "databases/db_car.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_elevation.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "graphics/engine3d/timed_debug.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/sub_objects.h"
#include "physics/ph_terrain.h"
#include "physics/ph_world.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr float CAR_RESTITUTION = 0.01f;
constexpr float BOX_RESTITUTION = 0.2f;
constexpr float BOTTOM_CORNER_MASS = 1.0f;  // kilograms, of a bottom-heavy box
constexpr float TOP_CORNER_MASS = 0.25f;
constexpr float EVEN_CORNER_MASS = 0.5f;
constexpr float UPPER_CORNER_CONTACT_FACTOR = 1.0f;
constexpr float LOWER_CAR_CORNER_CONTACT_FACTOR = 0.2f;
constexpr float BOX_CORNER_CONTACT_FACTOR = 1.0f;
// A wheel point starts this far below the wheel centre: about a tyre's radius.
constexpr float WHEEL_POINT_DROP = 0.3f;
constexpr float INITIAL_SHARE = 0.5f;
constexpr float WHEEL_GRAVITY_FACTOR = 1.0f;
// An inertia tensor whose determinant is below this share of its mean diagonal cubed is singular.
constexpr float SINGULAR_INERTIA_SHARE = 1.0e-6f;
constexpr int32_t FIRST_WHEEL_NUMBER = 2;
// The squared area the side and forward rows of an owner's attitude must span at least.
constexpr float MINIMUM_ATTITUDE_AREA = 0.25f;
// A force recorded for display shows as this marker object, a metre long per kilonewton, for a
// tenth of a second.
constexpr const char* DEBUG_FORCE_OBJECT = "DEBUG_VECTOR";
constexpr float DEBUG_FORCE_SCALE = 0.001f;
constexpr float DEBUG_FORCE_LIFETIME = 0.1f;
constexpr int32_t FRONT_LEFT = 0;
constexpr int32_t FRONT_RIGHT = 1;
constexpr int32_t BACK_LEFT = 2;
constexpr int32_t BACK_RIGHT = 3;

constexpr const char* WHEEL_GROUP_NAMES[CAR_WHEEL_POINTS] = {"WHEEL_FRONT_LEFT", "WHEEL_FRONT_RIGHT",
                                                             "WHEEL_BACK_LEFT", "WHEEL_BACK_RIGHT"};

// The eight corners of a box: the four at min y, then the same four at max y.
t_vector3 box_corner(const t_rigid_body& body, int32_t corner)
{
    const t_vector3& lo = body.bounds_min;
    const t_vector3& hi = body.bounds_max;
    const bool right = (corner & 1) != 0;
    const bool back = (corner & 2) != 0;
    const bool top = corner >= BODY_CORNERS_PER_LAYER;
    return {right ? hi.x : lo.x, top ? hi.y : lo.y, back ? lo.z : hi.z};
}

void read_bounds(t_rigid_body& body, t_3d_object_id object_id)
{
    body.bounds_min = {-1.0f, -1.0f, -1.0f};
    body.bounds_max = {1.0f, 1.0f, 1.0f};
    if (object_id == NO_3D_OBJECT) {
        return;
    }
    if (const t_3d_bounding_box* box = get_3d_object_collision_geometry(object_id); box != nullptr) {
        body.bounds_min = {box->min_x, box->min_y, box->min_z};
        body.bounds_max = {box->max_x, box->max_y, box->max_z};
    }
}

void set_point_position(t_contact_point& point, const t_vector3& position)
{
    for (t_vector3& stage : point.local_position) {
        stage = position;
    }
}

void add_box_mass_points(t_rigid_body& body)
{
    for (int32_t corner = 0; corner < BOX_CONTACT_COUNT; ++corner) {
        float mass = EVEN_CORNER_MASS;
        if (body.mass_distribution == MASS_DISTRIBUTION_BOTTOM_HEAVY) {
            mass = corner < BODY_CORNERS_PER_LAYER ? BOTTOM_CORNER_MASS : TOP_CORNER_MASS;
        }
        const t_vector3 p = box_corner(body, corner);
        add_mass_point(p.x, p.y, p.z, mass, body);
    }
}

t_contact_point* allocate_points(int32_t count)
{
    auto* points = static_cast<t_contact_point*>(
        allocate_memory(sizeof(t_contact_point) * static_cast<std::size_t>(count)));
    for (int32_t i = 0; i < count; ++i) {
        points[i] = t_contact_point{};
    }
    return points;
}

void make_corner(t_contact_point& point, int32_t index, const t_vector3& position, float contact_factor)
{
    point.kind = CONTACT_KIND_CORNER;
    point.index = static_cast<uint8_t>(index);
    point.contact_factor = contact_factor;
    set_point_position(point, position);
    point.elevation_cache = create_elevation_cache();
    point.owns_elevation_cache = 1;
}

void build_box_points(t_rigid_body& body)
{
    body.restitution = BOX_RESTITUTION;
    add_box_mass_points(body);
    compute_mass_properties(body, body.mass_points);
    body.contact_count = BOX_CONTACT_COUNT;
    body.contact_points = allocate_points(BOX_CONTACT_COUNT);
    for (int32_t i = 0; i < BOX_CONTACT_COUNT; ++i) {
        make_corner(body.contact_points[i], i, box_corner(body, i), BOX_CORNER_CONTACT_FACTOR);
    }
}

int32_t checked_tyre_type(int32_t tyre_type)
{
    if (tyre_type < 0 || tyre_type >= TYRE_TYPE_COUNT) {
        fatal_error("PHYSICS: tyre type %d out of range", tyre_type);
    }
    return tyre_type;
}

t_elevation_cache* car_wheel_cache(t_entity* car, int32_t wheel)
{
    if (car == nullptr) {
        return nullptr;
    }
    auto* particles = static_cast<t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE));
    if (particles == nullptr) {
        return nullptr;
    }
    const t_mass_particle& axle = wheel < BACK_LEFT ? particles->front : particles->back;
    return (wheel & 1) == 0 ? axle.left_cache : axle.right_cache;
}

// The wheel centre from the car's 3D object, or false when its group is missing.
bool find_wheel_centre(t_3d_object_id object_id, int32_t wheel, t_vector3& out)
{
    if (object_id == NO_3D_OBJECT) {
        return false;
    }
    const t_3d_object_id database = get_3d_database_id(object_id);
    const t_3d_object_id group = find_3d_sub_object_by_name(database, WHEEL_GROUP_NAMES[wheel]);
    bool found = false;
    if (group != NO_3D_OBJECT) {
        if (t_3d_object* instance = create_3d_object(object_id); instance != nullptr) {
            t_3d_sub_object_query query{};
            query.instance = instance;
            query.group_id = group;
            if (find_3d_sub_object(query) == SUB_OBJECT_FOUND && query.node != nullptr) {
                out = query.node->offset;
                found = true;
            }
            destroy_3d_object(instance);
        }
    }
    if (!found) {
        physics_log("WARNING: Cannot find sub_object %s(%d) in database %d", WHEEL_GROUP_NAMES[wheel], group,
                    database);
    }
    return found;
}

void make_wheel(t_rigid_body& body, int32_t i, t_3d_object_id object_id)
{
    t_contact_point& point = body.contact_points[i];
    t_physics_wheel& wheel = body.wheels[i];
    wheel = t_physics_wheel{};
    const t_int_type tyre_attribute =
        i < BACK_LEFT ? INT_TYPE_CAR_FRONT_TYRE_TYPE : INT_TYPE_CAR_BACK_TYRE_TYPE;
    const int32_t tyre_type = body.owner != nullptr ? get_entity_int(body.owner, tyre_attribute) : 0;
    wheel.tyre_type = static_cast<uint8_t>(checked_tyre_type(tyre_type));
    wheel.axis = {0.0f, 1.0f, 0.0f};
    wheel.forward = {0.0f, 0.0f, 1.0f};
    wheel.contact_share = INITIAL_SHARE;
    wheel.spare_share = INITIAL_SHARE;
    wheel.gravity_factor = WHEEL_GRAVITY_FACTOR;
    wheel.tyre_grip_factor = 1.0f;
    point.kind = CONTACT_KIND_CORNER;
    point.index = static_cast<uint8_t>(i);
    point.wheel = &wheel;
    point.contact_factor = 0.0f;
    point.wheel_number = static_cast<uint8_t>(FIRST_WHEEL_NUMBER + i);
    point.elevation_cache = car_wheel_cache(body.owner, i);
    if (point.elevation_cache == nullptr) {
        point.elevation_cache = create_elevation_cache();
        point.owns_elevation_cache = 1;
    }
    t_vector3 centre = {0.0f, 0.0f, 0.0f};
    if (find_wheel_centre(object_id, i, centre)) {
        point.kind = CONTACT_KIND_WHEEL;
        wheel.rest_position = centre;
        set_point_position(point, centre);
    }
}

void mirror_wheel(t_rigid_body& body, int32_t right, int32_t left)
{
    t_physics_wheel& r = body.wheels[right];
    const t_physics_wheel& l = body.wheels[left];
    r.rest_position = {-1.0f * l.rest_position.x, l.rest_position.y, l.rest_position.z};
    t_contact_point& point = body.contact_points[right];
    const t_contact_point& source = body.contact_points[left];
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        const t_vector3& p = source.local_position[stage];
        point.local_position[stage] = {-1.0f * p.x, p.y, p.z};
    }
}

void log_car_wheels(const t_rigid_body& body)
{
    const auto* data = body.owner != nullptr
                           ? static_cast<const t_car_data*>(get_entity_ptr(body.owner, PTR_TYPE_CAR_DATA))
                           : nullptr;
    physics_log("CAR: %s",
                data != nullptr && data->type < car_type_list.count ? car_type_list.names[data->type] : "");
    for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
        const t_vector3& p = body.wheels[i].rest_position;
        physics_log("    Wheel %s: position [%f, %f, %f]", WHEEL_GROUP_NAMES[i], p.x, p.y, p.z);
    }
    const t_vector3* w[CAR_WHEEL_POINTS] = {&body.wheels[0].rest_position, &body.wheels[1].rest_position,
                                            &body.wheels[2].rest_position, &body.wheels[3].rest_position};
    if ((w[FRONT_LEFT]->x == 0.0f && w[FRONT_RIGHT]->x == 0.0f) ||
        (w[BACK_LEFT]->x == 0.0f && w[BACK_RIGHT]->x == 0.0f)) {
        physics_log("WARNING: Some Car wheels have zero X-spacing");
    }
    if ((w[FRONT_LEFT]->z == 0.0f && w[BACK_LEFT]->z == 0.0f) ||
        (w[FRONT_RIGHT]->z == 0.0f && w[BACK_RIGHT]->z == 0.0f)) {
        physics_log("WARNING: Car wheels have zero Z-spacing");
    }
}

void build_car_points(t_rigid_body& body, t_3d_object_id object_id)
{
    body.contact_count = CAR_CONTACT_COUNT;
    body.contact_points = allocate_points(CAR_CONTACT_COUNT);
    for (int32_t corner = 0; corner < BOX_CONTACT_COUNT; ++corner) {
        const int32_t i = CAR_LOWER_CORNER_FIRST + corner;
        make_corner(body.contact_points[i], i, box_corner(body, corner),
                    corner < BODY_CORNERS_PER_LAYER ? LOWER_CAR_CORNER_CONTACT_FACTOR
                                                    : UPPER_CORNER_CONTACT_FACTOR);
    }
    body.wheels = static_cast<t_physics_wheel*>(allocate_memory(sizeof(t_physics_wheel) * CAR_WHEEL_POINTS));
    for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
        make_wheel(body, i, object_id);
    }
    mirror_wheel(body, FRONT_RIGHT, FRONT_LEFT);
    mirror_wheel(body, BACK_RIGHT, BACK_LEFT);
    log_car_wheels(body);
}

void read_owner_pose(t_entity* owner, t_vector3& position, t_matrix& attitude)
{
    set_identity_matrix(attitude);
    position = {0.0f, 0.0f, 0.0f};
    if (owner == nullptr) {
        return;
    }
    t_vector4 p{};
    get_entity_vector(owner, VECTOR_TYPE_POSITION, p);
    position = {p.x, p.y, p.z};
    if (const t_entity_class_ops& ops = get_entity_ops(owner); ops.get_attitude != nullptr) {
        ops.get_attitude(owner, attitude);
    }
    for (int32_t row = 0; row < 3; ++row) {
        matrix_element(attitude, row, 3) = 0.0f;
    }
    set_matrix_row(attitude, MATRIX_ROW_POSITION, {0.0f, 0.0f, 0.0f});
    matrix_element(attitude, 3, 3) = 1.0f;
    // An owner without a proper attitude (a record never placed) would turn the body into NaN.
    const t_vector3 forward = get_matrix_row(attitude, MATRIX_ROW_FORWARD);
    const t_vector3 side = get_matrix_row(attitude, MATRIX_ROW_SIDE);
    if (!(vector_length_squared(cross_vectors(forward, side)) > MINIMUM_ATTITUDE_AREA)) {
        physics_log("PHYSICS: owner without an attitude; the body starts level");
        set_identity_rotation(attitude);
    }
}

void clear_motion(t_rigid_body& body)
{
    body.ground_contact_count = 0;
    body.force_count = 0;
    body.dropped_force_count = 0;
    body.force_capacity = BODY_FORCE_CAPACITY;
    body.forces = {};
    body.displacement = {0.0f, 0.0f, 0.0f};
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        body.velocity[stage] = {0.0f, 0.0f, 0.0f};
        body.angular_momentum[stage] = {0.0f, 0.0f, 0.0f};
        body.angular_velocity[stage] = {0.0f, 0.0f, 0.0f};
    }
    for (int32_t s = 0; s < BODY_EVALUATION_COUNT; ++s) {
        body.force_sum[s] = {0.0f, 0.0f, 0.0f};
        body.torque_sum[s] = {0.0f, 0.0f, 0.0f};
        body.acceleration[s] = {0.0f, 0.0f, 0.0f};
        body.momentum_rate[s] = {0.0f, 0.0f, 0.0f};
    }
}

void init_contact_point(t_rigid_body& body, t_contact_point& point)
{
    if (point.kind == CONTACT_KIND_WHEEL && point.wheel != nullptr) {
        for (t_vector3& stage : point.local_position) {
            stage.y = point.wheel->rest_position.y - WHEEL_POINT_DROP;
        }
    }
    const t_matrix& attitude = body.attitude[0];
    point.world_offset = to_world_axes(attitude, point.local_position[0]);
    const t_vector3 world = add_vectors(body.position[0], point.world_offset);
    float height = 0.0f;
    t_vector4 normal = {0.0f, 1.0f, 0.0f, 0.0f};
    if (get_track_elevation(world.x, world.z, height, normal, point.elevation_cache) == 0) {
        // No road under the point yet: level ground at the cache's height, so that the tyres
        // are not left without a normal to carry their load.
        normal = {0.0f, 1.0f, 0.0f, 0.0f};
    }
    point.ground_point = {world.x, height, world.z};
    point.ground_normal = {normal.x, normal.y, normal.z};
    const int32_t id = get_elevation_cache_object_id(point.elevation_cache);
    point.surface_key = static_cast<uint8_t>(id & 0xff);
    point.surface_property = get_surface_property_for_key(id & 0xffff);
    point.in_contact = 0;
    point.spin_or_lock = 0;
    point.penetration = 0.0f;
    if (point.wheel != nullptr) {
        t_physics_wheel& wheel = *point.wheel;
        wheel.forward = {0.0f, 0.0f, 1.0f};
        wheel.world_axis = to_world_axes(attitude, wheel.axis);
        const float roll = std::atan2(-get_matrix_row(attitude, MATRIX_ROW_SIDE).y,
                                      get_matrix_row(attitude, MATRIX_ROW_UP).y);
        matrix_from_direction_and_roll(wheel.frame, to_world_axes(attitude, wheel.forward), roll);
        point.point_ahead = add_vectors(point.ground_point, get_matrix_row(attitude, MATRIX_ROW_FORWARD));
    }
}

float determinant_3x3(const t_matrix& m)
{
    auto e = [&m](int32_t r, int32_t c) { return matrix_element(m, r, c); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// The mass and body-frame position a point has now: a car's ballast and fuel follow its set-up
// and its tank.
void current_mass_point(const t_rigid_body& body, const t_mass_point& point, float& mass, t_vector3& position)
{
    mass = point.mass;
    position = {point.position[0], point.position[1], point.position[2]};
    if (body.physics_type != PHYSICS_TYPE_CAR || body.owner == nullptr) {
        return;
    }
    if (point.kind == MASS_POINT_BALLAST) {
        if (const auto* setup =
                static_cast<const t_car_setup*>(get_entity_ptr(body.owner, PTR_TYPE_DRIVER))) {
            mass = setup->ballast_mass;
            position = {setup->ballast_position[0], setup->ballast_position[1], setup->ballast_position[2]};
        }
    } else if (point.kind == MASS_POINT_FUEL) {
        mass = get_entity_float(body.owner, FLOAT_TYPE_FUEL_MASS);
    }
}

}  // namespace

t_rigid_body* build_rigid_body(const char* name, t_entity* owner, int32_t physics_type,
                               t_3d_object_id object_id, int32_t mass_distribution)
{
    auto* body = static_cast<t_rigid_body*>(allocate_memory(sizeof(t_rigid_body)));
    *body = t_rigid_body{};
    if (name != nullptr) {
        const std::size_t length = std::strlen(name);
        body->name = static_cast<char*>(allocate_memory(length + 1));
        std::memcpy(body->name, name, length + 1);
    }
    body->mass_distribution = static_cast<uint8_t>(mass_distribution);
    body->owner = owner;
    body->force_capacity = BODY_FORCE_CAPACITY;
    body->restitution = CAR_RESTITUTION;
    body->active = 1;
    body->physics_type = static_cast<uint8_t>(physics_type);
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        set_identity_matrix(body->attitude[stage]);
    }
    read_bounds(*body, object_id);
    switch (physics_type) {
    case PHYSICS_TYPE_BOX:
        build_box_points(*body);
        break;
    case PHYSICS_TYPE_CAR:
        build_car_points(*body, object_id);
        break;
    default:
        physics_log("WARNING: Unknown physics type %d", physics_type);
        break;
    }
    init_rigid_body(*body, owner, object_id, mass_distribution);
    link_rigid_body(*body);
    return body;
}

void init_rigid_body(t_rigid_body& body, t_entity* owner, t_3d_object_id object_id, int32_t mass_distribution)
{
    body.mass_distribution = static_cast<uint8_t>(mass_distribution);
    body.owner = owner;
    t_vector3 position;
    t_matrix attitude;
    read_owner_pose(owner, position, attitude);
    if (owner != nullptr) {
        set_entity_ptr(owner, PTR_TYPE_PHYSICS_OBJECT, &body);
    }
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        body.position[stage] = position;
        body.attitude[stage] = attitude;
    }
    body.attitude_derivative = {};
    switch (body.physics_type) {
    case PHYSICS_TYPE_BOX:
        read_bounds(body, object_id);
        for (int32_t i = 0; i < body.contact_count; ++i) {
            set_point_position(body.contact_points[i], box_corner(body, i));
        }
        free_mass_points(body);
        add_box_mass_points(body);
        compute_mass_properties(body, body.mass_points);
        break;
    case PHYSICS_TYPE_CAR:
        compute_mass_properties(body, nullptr);
        break;
    default:
        fatal_error("PHYSICS: unknown physics type %d", body.physics_type);
    }
    clear_motion(body);
    for (int32_t i = 0; i < body.contact_count; ++i) {
        init_contact_point(body, body.contact_points[i]);
    }
}

void destroy_rigid_body(t_rigid_body* body)
{
    if (body == nullptr) {
        return;
    }
    if (body->name != nullptr) {
        free_memory(body->name);
    }
    for (int32_t i = 0; i < body->contact_count; ++i) {
        t_contact_point& point = body->contact_points[i];
        if (point.owns_elevation_cache != 0 && point.elevation_cache != nullptr) {
            destroy_elevation_cache(point.elevation_cache);
        }
    }
    if (body->wheels != nullptr) {
        free_memory(body->wheels);
    }
    if (body->contact_points != nullptr) {
        free_memory(body->contact_points);
    }
    free_mass_points(*body);
    unlink_rigid_body(*body);
    free_memory(body);
}

t_rigid_body* find_rigid_body(t_entity* owner)
{
    for (t_rigid_body* body = get_first_rigid_body(); body != nullptr; body = body->next) {
        if (body->owner == owner) {
            return body;
        }
    }
    return nullptr;
}

void add_mass_point(float x, float y, float z, float mass, t_rigid_body& body)
{
    auto* point = static_cast<t_mass_point*>(allocate_memory(sizeof(t_mass_point)));
    *point = t_mass_point{
        .kind = MASS_POINT_BODYWORK, .position = {x, y, z}, .mass = mass, .next = body.mass_points};
    body.mass_points = point;
}

void free_mass_points(t_rigid_body& body)
{
    while (body.mass_points != nullptr) {
        t_mass_point* next = body.mass_points->next;
        free_memory(body.mass_points);
        body.mass_points = next;
    }
}

void compute_mass_properties(t_rigid_body& body, const t_mass_point* list)
{
    if (list == nullptr && body.owner != nullptr) {
        if (const auto* data =
                static_cast<const t_car_data*>(get_entity_ptr(body.owner, PTR_TYPE_CAR_DATA))) {
            list = data->mass_points;
        }
    }
    t_matrix& tensor = body.inertia;
    tensor = {};
    float mass = 0.0f;
    t_vector3 sum = {0.0f, 0.0f, 0.0f};
    for (const t_mass_point* p = list; p != nullptr; p = p->next) {
        float m = 0.0f;
        t_vector3 r;
        current_mass_point(body, *p, m, r);
        if (!(m >= 0.0f) || !std::isfinite(m)) {
            physics_log("PHYSICS: mass point of %f kg ignored", m);
            continue;
        }
        mass += m;
        sum = add_vectors(sum, scale_vector(r, m));
        matrix_element(tensor, 0, 0) += m * (r.y * r.y + r.z * r.z);
        matrix_element(tensor, 1, 1) += m * (r.x * r.x + r.z * r.z);
        matrix_element(tensor, 2, 2) += m * (r.x * r.x + r.y * r.y);
        matrix_element(tensor, 0, 1) -= m * r.x * r.y;
        matrix_element(tensor, 0, 2) -= m * r.x * r.z;
        matrix_element(tensor, 1, 2) -= m * r.y * r.z;
    }
    matrix_element(tensor, 1, 0) = matrix_element(tensor, 0, 1);
    matrix_element(tensor, 2, 0) = matrix_element(tensor, 0, 2);
    matrix_element(tensor, 2, 1) = matrix_element(tensor, 1, 2);
    body.mass = mass;
    if (mass > 0.0f) {
        body.inverse_mass = 1.0f / mass;
        body.cog = scale_vector(sum, body.inverse_mass);
    } else {
        physics_log("PHYSICS: %s has no mass", body.name != nullptr ? body.name : "body");
        body.inverse_mass = 0.0f;
        body.cog = {0.0f, 0.0f, 0.0f};
    }
    body.cog_offset = to_world_axes(body.attitude[0], body.cog);
    const float mean =
        (matrix_element(tensor, 0, 0) + matrix_element(tensor, 1, 1) + matrix_element(tensor, 2, 2)) / 3.0f;
    const float det = determinant_3x3(tensor);
    body.inverse_inertia = {};
    if (mean > 0.0f && std::fabs(det) > SINGULAR_INERTIA_SHARE * mean * mean * mean) {
        invert_matrix_3x3(body.inverse_inertia, tensor);
    } else {
        physics_log("PHYSICS: %s has a singular inertia; it will not turn",
                    body.name != nullptr ? body.name : "body");
    }
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        update_stage_inertia(body, stage);
    }
    physics_log("%s MASS: total %f, COG [%f, %f, %f]", body.name != nullptr ? body.name : "", body.mass,
                body.cog.x, body.cog.y, body.cog.z);
}

void add_rigid_body_force(const t_vector3& point, const t_vector3& direction, float magnitude, int32_t kind,
                          t_rigid_body& body, bool recorded_only)
{
    if (kind < 0 || kind > FORCE_KIND_LAST) {
        return;
    }
    if (body.force_count >= body.force_capacity || body.force_count >= BODY_FORCE_CAPACITY) {
        ++body.dropped_force_count;
        return;
    }
    t_applied_force& f = body.forces[body.force_count];
    f.kind_and_flags =
        static_cast<uint16_t>((kind & FORCE_KIND_MASK) | (recorded_only ? FORCE_RECORDED_ONLY : 0));
    f.point = subtract_vectors(point, body.cog_offset);
    f.direction = direction;
    f.magnitude = magnitude;
    ++body.force_count;
    if (kind == FORCE_KIND_DEBUG) {
        const t_vector3 at = add_vectors(body.position[0], point);
        add_timed_debug_vector(DEBUG_FORCE_OBJECT, {at.x, at.y, at.z, 1.0f},
                               {direction.x, direction.y, direction.z, 0.0f}, magnitude * DEBUG_FORCE_SCALE,
                               DEBUG_FORCE_LIFETIME);
    }
}

void apply_rigid_body_force(const t_vector3& point, const t_vector3& direction, float magnitude, int32_t kind,
                            t_rigid_body& body)
{
    add_rigid_body_force(point, direction, magnitude, kind, body, false);
}

void record_rigid_body_force(const t_vector3& point, const t_vector3& direction, float magnitude,
                             int32_t kind, t_rigid_body& body)
{
    add_rigid_body_force(point, direction, magnitude, kind, body, true);
}

void get_rigid_body_rotation_matrix(const t_rigid_body& body, t_matrix& out)
{
    out = {};
    for (int32_t row = 0; row < 3; ++row) {
        set_matrix_row(out, row, get_matrix_row(body.attitude[0], row));
    }
}

void copy_rigid_body_point(const t_rigid_body& body, t_vector3& out)
{
    out = body.position[0];
}

void update_stage_inertia(t_rigid_body& body, int32_t stage)
{
    const t_matrix& attitude = body.attitude[stage];
    t_matrix turned = {};
    multiply_rotation_matrices(turned, body.inverse_inertia, attitude);
    t_matrix transposed;
    transpose_matrix(transposed, attitude);
    t_matrix& world = body.world_inverse_inertia[stage];
    world = {};
    multiply_rotation_matrices(world, transposed, turned);
    rotate_vector(body.angular_velocity[stage], body.inverse_inertia, body.angular_momentum[stage]);
}
