// The obstacle class: its record's defaults, creation, destruction and drawing.
#include "entity/mobile/obstacle/ob_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "graphics/objects/object_instance.h"
#include "platform/log.h"

namespace {

constexpr t_vector3 DEFAULT_OBSTACLE_POSITION = {1000.0f, 0.0f, 1000.0f};
constexpr int32_t OBSTACLE_NO_SUB_TYPE = -1;

// After the last member whose interpolant is not greater, so equal ones keep their creation order.
void insert_in_track_order(t_entity* obstacle, t_entity* race)
{
    const float interpolant = obstacle_record(obstacle).interpolant;
    t_entity* predecessor = nullptr;
    for (t_entity* member = get_entity_first(race, LIST_TYPE_OBSTACLE);
         member != nullptr && !(get_entity_float(member, FLOAT_TYPE_INTERPOLANT) > interpolant);
         member = get_entity_successor(member, LIST_TYPE_OBSTACLE)) {
        predecessor = member;
    }
    entity_list_insert(obstacle, LIST_TYPE_OBSTACLE, race, predecessor);
}

t_entity* create_obstacle(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* obstacle = alloc_entity(type);
    if (obstacle == nullptr) {
        return nullptr;
    }
    debug_printf("OB_CREAT: creating obstacle %d", get_entity_index(obstacle));
    t_obstacle& record = obstacle_record(obstacle);
    record.mobile.sub_type = OBSTACLE_NO_SUB_TYPE;
    set_identity_matrix(record.mobile.attitude);
    set_matrix_row(record.mobile.attitude, ATTITUDE_ROW_POSITION, DEFAULT_OBSTACLE_POSITION);
    record.mobile.velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    record.mobile.flags |= MOBILE_FLAG_ALIVE;
    apply_entity_attributes(obstacle, attributes);
    if (t_entity* race = get_race_entity()) {
        insert_in_track_order(obstacle, race);
    }
    if (t_entity* owner = get_update_phase_list(UPDATE_PHASE_OBSTACLES)) {
        entity_list_insert(obstacle, LIST_TYPE_UPDATE, owner, nullptr);
    }
    return obstacle;
}

void kill_obstacle(t_entity* obstacle)
{
    obstacle_record(obstacle).mobile.flags &= ~MOBILE_FLAG_ALIVE;
}

void destroy_obstacle(t_entity* obstacle)
{
    debug_printf("OB_DSTRY: destroying obstacle %d", get_entity_index(obstacle));
    t_obstacle& record = obstacle_record(obstacle);
    record.mobile.flags &= ~MOBILE_FLAG_ALIVE;
    // A borrowed body must not go on driving a freed record.
    if (auto* body = static_cast<t_rigid_body*>(record.mobile.physics_object)) {
        release_obstacle_body(body);
        record.mobile.physics_object = nullptr;
    }
    entity_list_remove(obstacle, LIST_TYPE_OBSTACLE);
    entity_list_remove(obstacle, LIST_TYPE_UPDATE);
    free_entity(obstacle);
}

void destroy_obstacle_family(t_entity* obstacle)
{
    destroy_entity(obstacle);
}

void place_obstacle(t_entity* obstacle)
{
    t_obstacle& record = obstacle_record(obstacle);
    if (record.instance != nullptr) {
        get_entity_attitude(obstacle, record.instance->matrix);
    }
}

}  // namespace

t_obstacle& obstacle_record(t_entity* obstacle)
{
    return *get_entity_record<t_obstacle>(obstacle);
}

void register_obstacle_entity_class()
{
    register_mobile_entity_class(ENTITY_TYPE_OBSTACLE);
    set_entity_class_record_size(ENTITY_TYPE_OBSTACLE, sizeof(t_obstacle));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_OBSTACLE);
    ops.create = create_obstacle;
    ops.kill = kill_obstacle;
    ops.destroy = destroy_obstacle;
    ops.destroy_family = destroy_obstacle_family;
    ops.place = place_obstacle;
    register_obstacle_float_accessors();
    register_obstacle_int_accessors();
    register_obstacle_list_accessors();
    register_obstacle_ptr_accessors();
    ops.update = update_obstacle;
}

void register_obstacle_entity_messages()
{
    empty_entity_callback();
}
