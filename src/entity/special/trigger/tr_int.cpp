#include "entity/special/trigger/tr_record.h"
#include "entity/system/en_attrib.h"

namespace {

uint32_t flag_bit(t_int_type id)
{
    switch (id) {
    case INT_TYPE_TRIGGER_ACTIVE:
        return TRIGGER_FLAG_ACTIVE;
    case INT_TYPE_TRIGGER_MOVING:
        return TRIGGER_FLAG_MOVING;
    case INT_TYPE_TRIGGER_SWITCH:
        return TRIGGER_FLAG_SWITCH;
    default:
        return 0;
    }
}

int32_t* trigger_int(t_entity* entity, t_int_type id)
{
    t_trigger_record& record = trigger_record(entity);
    switch (id) {
    case INT_TYPE_ENTITY_SUB_TYPE:
        return &record.sub_type;
    case INT_TYPE_TRIGGER_ICON_PRESET:
        return &record.icon_preset;
    case INT_TYPE_TRIGGER_SUGGESTED_GEAR:
        return &record.suggested_gear;
    case INT_TYPE_TRIGGER_TRACK:
        return &record.track;
    default:
        invalid_int_type(entity, id);
    }
}

int32_t get_trigger_int(t_entity* entity, t_int_type id)
{
    if (const uint32_t bit = flag_bit(id); bit != 0) {
        return (trigger_record(entity).flags & bit) != 0 ? 1 : 0;
    }
    return *trigger_int(entity, id);
}

// A flag stores bit 0 of the value.
void set_trigger_int(t_entity* entity, t_int_type id, int32_t value)
{
    if (const uint32_t bit = flag_bit(id); bit != 0) {
        uint32_t& flags = trigger_record(entity).flags;
        flags = (value & 1) != 0 ? flags | bit : flags & ~bit;
        return;
    }
    *trigger_int(entity, id) = value;
}

}  // namespace

void install_trigger_int_accessors()
{
    for (const t_int_type id :
         {INT_TYPE_ENTITY_SUB_TYPE, INT_TYPE_TRIGGER_ACTIVE, INT_TYPE_TRIGGER_ICON_PRESET,
          INT_TYPE_TRIGGER_MOVING, INT_TYPE_TRIGGER_SUGGESTED_GEAR, INT_TYPE_TRIGGER_SWITCH,
          INT_TYPE_TRIGGER_TRACK}) {
        install_int_accessors(ENTITY_TYPE_TRIGGER, id, {set_trigger_int, set_trigger_int, get_trigger_int});
    }
}
