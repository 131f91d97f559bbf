// The obstacle's int attributes.
#include "entity/mobile/obstacle/ob_record.h"
#include "entity/system/en_attrib.h"

namespace {

int32_t get_obstacle_int(t_entity* obstacle, t_int_type id)
{
    const t_obstacle& record = obstacle_record(obstacle);
    switch (id) {
    case INT_TYPE_COLLIDED:
        return record.collided;
    case INT_TYPE_INITIAL_LINE:
        return record.initial_line;
    case INT_TYPE_OBJECT_3D_SHAPE:
        return record.shape;
    case INT_TYPE_VISIBLE:
        return record.visible;
    default:
        invalid_int_type(obstacle, id);
    }
}

void set_obstacle_int(t_entity* obstacle, t_int_type id, int32_t value)
{
    t_obstacle& record = obstacle_record(obstacle);
    switch (id) {
    case INT_TYPE_COLLIDED:
        record.collided = static_cast<uint8_t>(value);
        break;
    case INT_TYPE_INITIAL_LINE:
        record.initial_line = value;
        break;
    case INT_TYPE_OBJECT_3D_SHAPE:
        record.shape = value;
        break;
    case INT_TYPE_VISIBLE:
        record.visible = static_cast<uint8_t>(value);
        break;
    default:
        invalid_int_type(obstacle, id);
    }
}

}  // namespace

void register_obstacle_int_accessors()
{
    for (t_int_type id :
         {INT_TYPE_COLLIDED, INT_TYPE_INITIAL_LINE, INT_TYPE_OBJECT_3D_SHAPE, INT_TYPE_VISIBLE}) {
        install_int_accessors(ENTITY_TYPE_OBSTACLE, id,
                              {set_obstacle_int, set_obstacle_int, get_obstacle_int});
    }
}
