// The race's pool of ten box bodies that obstacles borrow while they are knocked about.
#include <array>
#include <cmath>

#include "entity/mobile/obstacle/ob_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "game/view/g_view3d.h"
#include "graphics/objects/object_names.h"
#include "physics/ph_body.h"
#include "platform/log.h"

namespace {

struct t_obstacle_bodies {
    std::array<t_rigid_body*, OBSTACLE_BODY_COUNT> slots;
};

t_obstacle_bodies pool = {};

}  // namespace

void create_obstacle_bodies()
{
    for (t_rigid_body*& slot : pool.slots) {
        const t_3d_object_id arrow = race_view.car_database != NO_3D_OBJECT
                                         ? find_3d_object_by_name(race_view.car_database, "ARROW")
                                         : NO_3D_OBJECT;
        if (arrow == NO_3D_OBJECT) {
            fatal_error("OBSTACLE: Unable to find ARROW object from car 3d database");
        }
        slot = build_rigid_body("MARKER_BOARDS", nullptr, PHYSICS_TYPE_BOX, arrow, MASS_DISTRIBUTION_EVEN);
    }
}

void destroy_obstacle_bodies()
{
    for (t_rigid_body*& slot : pool.slots) {
        if (slot != nullptr) {
            destroy_rigid_body(slot);
            slot = nullptr;
        }
    }
}

t_rigid_body* get_obstacle_body(int32_t slot)
{
    return slot >= 0 && slot < OBSTACLE_BODY_COUNT ? pool.slots[static_cast<std::size_t>(slot)] : nullptr;
}

float compute_rigid_body_rest_measure(const t_rigid_body& body)
{
    const t_vector3 momentum =
        add_vectors(scale_vector(body.velocity[0], body.mass), body.angular_momentum[0]);
    const float height =
        body.contact_count > 0 ? body.position[0].y - body.contact_points[0].ground_point.y : 0.0f;
    return vector_length(momentum) + body.mass * height;
}

t_rigid_body* take_obstacle_body()
{
    for (t_rigid_body* body : pool.slots) {
        if (body != nullptr && body->owner == nullptr) {
            return body;
        }
    }
    t_rigid_body* quietest = nullptr;
    float smallest = 0.0f;
    for (t_rigid_body* body : pool.slots) {
        if (body == nullptr) {
            continue;
        }
        const float measure = compute_rigid_body_rest_measure(*body);
        if (measure < OBSTACLE_REST_MEASURE) {
            quietest = body;
            break;
        }
        if (quietest == nullptr || measure < smallest) {
            quietest = body;
            smallest = measure;
        }
    }
    if (quietest == nullptr) {
        return nullptr;
    }
    if (t_entity* previous = quietest->owner) {
        set_obstacle_upright(previous);
        set_entity_ptr(previous, PTR_TYPE_PHYSICS_OBJECT, nullptr);
    }
    quietest->owner = nullptr;
    return quietest;
}

void release_obstacle_body(t_rigid_body* body)
{
    for (t_rigid_body* slot : pool.slots) {
        if (slot != nullptr && slot == body) {
            body->owner = nullptr;
        }
    }
}

void follow_obstacle_body(t_entity* obstacle)
{
    const auto* body = static_cast<const t_rigid_body*>(get_entity_ptr(obstacle, PTR_TYPE_PHYSICS_OBJECT));
    if (body == nullptr) {
        return;
    }
    t_matrix attitude;
    get_rigid_body_rotation_matrix(*body, attitude);
    t_vector3 position;
    copy_rigid_body_point(*body, position);
    set_matrix_row(attitude, MATRIX_ROW_POSITION, position);
    matrix_element(attitude, MATRIX_ROW_POSITION, 3) = 1.0f;
    set_entity_attitude(obstacle, attitude);
    set_entity_vector(obstacle, VECTOR_TYPE_POSITION, {position.x, position.y, position.z, 1.0f});
    set_entity_vector(obstacle, VECTOR_TYPE_VELOCITY,
                      {body->velocity[0].x, body->velocity[0].y, body->velocity[0].z, 0.0f});
}
