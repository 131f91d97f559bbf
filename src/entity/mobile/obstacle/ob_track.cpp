// The obstacles of the loaded track: made from its movable objects, stood upright and put back.
#include <array>

#include "databases/track/track_data.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_lines.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/obstacle/ob_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"

namespace {

struct t_obstacle_group {
    const char* name;
    t_obstacle_sub_type sub_type;
};

constexpr std::array<t_obstacle_group, 3> obstacle_groups = {{
    {"CONES", OBSTACLE_SUB_TYPE_CONE},
    {"MARKER_BOARDS", OBSTACLE_SUB_TYPE_MARKER_BOARD},
    {"POLE", OBSTACLE_SUB_TYPE_POLE},
}};

}  // namespace

t_entity* create_track_obstacle(int32_t sub_type, float interpolant, const t_vector3& position,
                                t_3d_object* instance)
{
    t_entity* obstacle = create_entity(
        ENTITY_TYPE_OBSTACLE,
        {entity_attr_parent(LIST_TYPE_OBSTACLE, get_race_entity()),
         entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, sub_type), entity_attr_int(INT_TYPE_VISIBLE, 1),
         entity_attr_int(INT_TYPE_OBJECT_3D_SHAPE, static_cast<int32_t>(instance->object_id)),
         entity_attr_ptr(PTR_TYPE_OBJECT_3D_INSTANCE, instance),
         entity_attr_float(FLOAT_TYPE_INTERPOLANT, interpolant),
         entity_attr_float(FLOAT_TYPE_INITIAL_INTERPOLANT, interpolant),
         entity_attr_vector(VECTOR_TYPE_POSITION, position.x, 0.0, position.z, 1.0)});
    if (obstacle == nullptr) {
        return nullptr;
    }
    obstacle_record(obstacle).initial_position = {position.x, 0.0f, position.z};
    set_entity_attitude(obstacle, instance->matrix);
    return obstacle;
}

void create_track_obstacles()
{
    const t_track_data* track = get_session_track_data();
    if (track_load_state.database == NO_3D_OBJECT) {
        return;
    }
    std::array<t_3d_object_id, obstacle_groups.size()> group_ids;
    for (std::size_t g = 0; g < obstacle_groups.size(); ++g) {
        group_ids[g] = find_3d_group_by_name(track_load_state.database, obstacle_groups[g].name);
    }
    t_track_object_instance* objects = get_track_objects();
    for (int32_t i = 0; i < get_track_object_count(); ++i) {
        t_track_object_instance& entry = objects[i];
        for (std::size_t g = 0; g < obstacle_groups.size(); ++g) {
            if (group_ids[g] == NO_3D_OBJECT || entry.instance == nullptr ||
                entry.instance->object_id != group_ids[g]) {
                continue;
            }
            const t_vector3 position = get_matrix_row(entry.instance->matrix, MATRIX_ROW_POSITION);
            const float interpolant =
                track != nullptr && track->node_count > 0
                    ? get_track_position_of_point(*track, position, 0, track->node_count - 1)
                    : 0.0f;
            if (t_entity* obstacle = create_track_obstacle(obstacle_groups[g].sub_type, interpolant, position,
                                                           entry.instance)) {
                set_entity_ptr(obstacle, PTR_TYPE_TRACK_MOVEABLE_OBJECT, &entry);
            }
        }
    }
}

void set_obstacle_upright(t_entity* obstacle)
{
    t_matrix upright;
    get_entity_attitude(obstacle, upright);
    matrix_from_up_and_heading(upright, {0.0f, 1.0f, 0.0f}, 0.0f);
    t_vector3 position = get_matrix_row(upright, MATRIX_ROW_POSITION);
    float height = position.y;
    t_vector4 normal{0.0f, 1.0f, 0.0f, 0.0f};
    if (get_track_elevation(position.x, position.z, height, normal, nullptr) != 0) {
        position.y = height;
    }
    set_matrix_row(upright, MATRIX_ROW_POSITION, position);
    set_entity_attitude(obstacle, upright);
}

void reset_obstacles()
{
    reset_track_objects();
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (t_entity* obstacle = get_entity_first(race, LIST_TYPE_OBSTACLE); obstacle != nullptr;
         obstacle = get_entity_successor(obstacle, LIST_TYPE_OBSTACLE)) {
        t_obstacle& record = obstacle_record(obstacle);
        if (auto* body = static_cast<t_rigid_body*>(record.mobile.physics_object)) {
            release_obstacle_body(body);
            record.mobile.physics_object = nullptr;
        }
        if (record.track_object != nullptr) {
            set_entity_attitude(obstacle, record.track_object->instance->matrix);
        }
        record.collided = 0;
    }
}
