// The obstacle's pointer attributes: the instance that draws it and the track's movable object.
#include "entity/mobile/obstacle/ob_record.h"
#include "entity/system/en_attrib.h"

namespace {

void* get_obstacle_ptr(t_entity* obstacle, t_ptr_type id)
{
    const t_obstacle& record = obstacle_record(obstacle);
    switch (id) {
    case PTR_TYPE_OBJECT_3D_INSTANCE:
        return record.instance;
    case PTR_TYPE_TRACK_MOVEABLE_OBJECT:
        return record.track_object;
    default:
        invalid_ptr_type(obstacle, id);
    }
}

void set_obstacle_ptr(t_entity* obstacle, t_ptr_type id, void* pointer)
{
    t_obstacle& record = obstacle_record(obstacle);
    switch (id) {
    case PTR_TYPE_OBJECT_3D_INSTANCE:
        record.instance = static_cast<t_3d_object*>(pointer);
        break;
    case PTR_TYPE_TRACK_MOVEABLE_OBJECT:
        record.track_object = static_cast<t_track_object_instance*>(pointer);
        break;
    default:
        invalid_ptr_type(obstacle, id);
    }
}

}  // namespace

void register_obstacle_ptr_accessors()
{
    for (t_ptr_type id : {PTR_TYPE_OBJECT_3D_INSTANCE, PTR_TYPE_TRACK_MOVEABLE_OBJECT}) {
        install_ptr_accessors(ENTITY_TYPE_OBSTACLE, id, {get_obstacle_ptr, set_obstacle_ptr});
    }
}
