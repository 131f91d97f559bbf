// The trigger entity's record, shared by the trigger class's own modules.
#pragma once

#include <cstdint>

#include "entity/mobile/mb_funcs.h"

// Bits of the flag word.
enum t_trigger_flag : uint32_t {
    TRIGGER_FLAG_ACTIVE = 1u << 0,
    TRIGGER_FLAG_MOVING = 1u << 1,
    TRIGGER_FLAG_SWITCH = 1u << 3,  // a player's car is at the trigger
};

struct t_trigger_record {
    int32_t sub_type;  // t_trigger_sub_type
    t_entity_links update;
    t_entity_links dynamic;
    t_entity_links fixed;  // LIST_TYPE_TRIGGER_STATIC, under the race
    t_entity_links save;
    uint32_t flags;  // t_trigger_flag
    int32_t suggested_gear;
    int32_t icon_preset;  // race message to show, -1 none
    int32_t track;        // 0 to 11
    float icon_timer;     // seconds
    float interpolant;    // 0 to 1 along the racing line
};

inline t_trigger_record& trigger_record(t_entity* entity)
{
    return *get_entity_record<t_trigger_record>(entity);
}

void install_trigger_float_accessors();
void install_trigger_int_accessors();
