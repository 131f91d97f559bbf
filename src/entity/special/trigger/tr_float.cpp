#include "entity/special/trigger/tr_record.h"
#include "entity/system/en_attrib.h"

namespace {

float* trigger_float(t_entity* entity, t_float_type id)
{
    t_trigger_record& record = trigger_record(entity);
    switch (id) {
    case FLOAT_TYPE_TRIGGER_ICON_TIMER:
        return &record.icon_timer;
    case FLOAT_TYPE_TRIGGER_INTERPOLANT:
        return &record.interpolant;
    default:
        invalid_float_type(entity, id);
    }
}

float get_trigger_float(t_entity* entity, t_float_type id)
{
    return *trigger_float(entity, id);
}

void set_trigger_float(t_entity* entity, t_float_type id, float value)
{
    *trigger_float(entity, id) = value;
}

}  // namespace

void install_trigger_float_accessors()
{
    for (const t_float_type id : {FLOAT_TYPE_TRIGGER_ICON_TIMER, FLOAT_TYPE_TRIGGER_INTERPOLANT}) {
        install_float_accessors(ENTITY_TYPE_TRIGGER, id,
                                {set_trigger_float, get_trigger_float, set_trigger_float});
    }
}
