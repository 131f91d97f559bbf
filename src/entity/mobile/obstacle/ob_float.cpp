// The obstacle's float attributes.
#include "entity/mobile/obstacle/ob_record.h"
#include "entity/system/en_attrib.h"

namespace {

float* obstacle_float_field(t_entity* obstacle, t_float_type id)
{
    t_obstacle& record = obstacle_record(obstacle);
    switch (id) {
    case FLOAT_TYPE_UPDATE_TIMER:
        return &record.update_timer;
    case FLOAT_TYPE_INITIAL_INTERPOLANT:
        return &record.initial_interpolant;
    case FLOAT_TYPE_INTERPOLANT:
        return &record.interpolant;
    default:
        invalid_float_type(obstacle, id);
    }
}

float get_obstacle_float(t_entity* obstacle, t_float_type id)
{
    return *obstacle_float_field(obstacle, id);
}

void set_obstacle_float(t_entity* obstacle, t_float_type id, float value)
{
    *obstacle_float_field(obstacle, id) = value;
}

}  // namespace

void register_obstacle_float_accessors()
{
    for (t_float_type id :
         {FLOAT_TYPE_UPDATE_TIMER, FLOAT_TYPE_INITIAL_INTERPOLANT, FLOAT_TYPE_INTERPOLANT}) {
        install_float_accessors(ENTITY_TYPE_OBSTACLE, id,
                                {set_obstacle_float, get_obstacle_float, set_obstacle_float});
    }
}
