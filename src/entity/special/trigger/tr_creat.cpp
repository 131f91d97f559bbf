#include "entity/special/race/rc_funcs.h"
#include "entity/special/trigger/tr_funcs.h"
#include "entity/special/trigger/tr_record.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "platform/memory.h"

namespace {

constexpr int32_t GAME_TRIGGER_FILE = 4;
constexpr float CREATED_ICON_TIMER = 10.0f;  // seconds

t_entity_links& trigger_links(t_entity* entity, t_list_type list_type)
{
    t_trigger_record& record = trigger_record(entity);
    switch (list_type) {
    case LIST_TYPE_UPDATE:
        return record.update;
    case LIST_TYPE_TRIGGER_DYNAMIC:
        return record.dynamic;
    case LIST_TYPE_TRIGGER_STATIC:
        return record.fixed;
    case LIST_TYPE_TRIGGER_SAVE:
        return record.save;
    default:
        invalid_list_type(entity, list_type);
    }
}

t_entity* get_trigger_parent(t_entity* entity, t_list_type list_type)
{
    return trigger_links(entity, list_type).parent;
}
void set_trigger_parent(t_entity* entity, t_list_type list_type, t_entity* link)
{
    trigger_links(entity, list_type).parent = link;
}
t_entity* get_trigger_successor(t_entity* entity, t_list_type list_type)
{
    return trigger_links(entity, list_type).successor;
}
void set_trigger_successor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    trigger_links(entity, list_type).successor = link;
}
t_entity* get_trigger_predecessor(t_entity* entity, t_list_type list_type)
{
    return trigger_links(entity, list_type).predecessor;
}
void set_trigger_predecessor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    trigger_links(entity, list_type).predecessor = link;
}

// A trigger of another track is made but joins no list, so nothing ever steps or finds it.
t_entity* create_trigger(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity == nullptr) {
        return nullptr;
    }
    apply_entity_attributes(entity, attributes);
    t_entity* race = get_race_entity();
    if (trigger_record(entity).track == get_current_track_index() && race != nullptr) {
        entity_list_insert(entity, LIST_TYPE_TRIGGER_STATIC, race, nullptr);
        entity_list_insert(entity, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    }
    return entity;
}

void destroy_trigger(t_entity* entity)
{
    entity_list_remove(entity, LIST_TYPE_TRIGGER_SAVE);
    entity_list_remove(entity, LIST_TYPE_TRIGGER_STATIC);
    entity_list_remove(entity, LIST_TYPE_TRIGGER_DYNAMIC);
    entity_list_remove(entity, LIST_TYPE_UPDATE);
    free_entity(entity);
}

}  // namespace

void register_trigger_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_TRIGGER, sizeof(t_trigger_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_TRIGGER);
    ops.create = create_trigger;
    ops.destroy = destroy_trigger;
    ops.destroy_family = destroy_trigger;
    ops.kill = empty_entity_operation;
    ops.update = update_trigger;
    install_trigger_float_accessors();
    install_trigger_int_accessors();
    for (const t_list_type list_type :
         {LIST_TYPE_TRIGGER_DYNAMIC, LIST_TYPE_TRIGGER_SAVE, LIST_TYPE_TRIGGER_STATIC, LIST_TYPE_UPDATE}) {
        install_list_accessors(ENTITY_TYPE_TRIGGER, list_type,
                               {nullptr, nullptr, get_trigger_parent, set_trigger_parent,
                                get_trigger_successor, set_trigger_successor, get_trigger_predecessor,
                                set_trigger_predecessor});
    }
}

t_entity* create_trigger_entity(const t_trigger& trigger)
{
    return create_entity(ENTITY_TYPE_TRIGGER,
                         {
                             entity_attr_int(INT_TYPE_TRIGGER_SUGGESTED_GEAR, trigger.suggested_gear),
                             entity_attr_int(INT_TYPE_TRIGGER_ICON_PRESET, trigger.icon_preset),
                             entity_attr_float(FLOAT_TYPE_TRIGGER_ICON_TIMER, CREATED_ICON_TIMER),
                             entity_attr_int(INT_TYPE_TRIGGER_TRACK, trigger.track),
                             entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, trigger.sub_type),
                             entity_attr_float(FLOAT_TYPE_TRIGGER_INTERPOLANT, trigger.interpolant),
                         });
}

void load_triggers()
{
    t_memory_file* file = open_memory_file(get_trigger_file_name(GAME_TRIGGER_FILE));
    if (file == nullptr) {
        return;
    }
    std::vector<t_trigger> triggers;
    read_trigger_file(file, get_current_track_index(), triggers);
    close_memory_file(file);
    for (const t_trigger& trigger : triggers) {
        create_trigger_entity(trigger);
    }
}

// The triggers go with the session's other entities.
void free_triggers() {}
