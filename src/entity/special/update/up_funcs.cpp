#include "entity/special/update/up_funcs.h"

#include "entity/mobile/mb_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "platform/log.h"

namespace {

struct t_update_record {
    int32_t phase;  // INT_TYPE_ENTITY_SUB_TYPE
    t_entity* first_member;
    t_entity_links world;  // in the world's update list
};

struct t_world_record {
    t_entity* first_update;
    t_entity* first_camera;
};

struct t_update_state {
    t_entity* world;
    t_entity* walk_cursor;  // the member that the running walk steps next
};

t_update_state update_state;

t_update_record& update_record(t_entity* entity)
{
    return *get_entity_record<t_update_record>(entity);
}

t_world_record& world_record(t_entity* entity)
{
    return *get_entity_record<t_world_record>(entity);
}

bool is_drawn_phase(int32_t phase)
{
    return phase == UPDATE_PHASE_CARS || phase == UPDATE_PHASE_OBSTACLES;
}

void check_phase(int32_t phase)
{
    if (phase < UPDATE_PHASE_CAMERAS || phase > UPDATE_PHASE_SOUND_EFFECTS) {
        fatal_error("UP_FUNCS: update phase %d out of range", phase);
    }
}

// Update class.
int32_t get_update_int(t_entity* entity, t_int_type id)
{
    switch (id) {
    case INT_TYPE_ENTITY_SUB_TYPE:
        return update_record(entity).phase;
    case INT_TYPE_DRAWABLE:
        return is_drawn_phase(update_record(entity).phase) ? 1 : 0;
    default:
        invalid_int_type(entity, id);
    }
}

void set_update_int(t_entity* entity, t_int_type id, int32_t value)
{
    if (id != INT_TYPE_ENTITY_SUB_TYPE) {
        invalid_int_type(entity, id);
    }
    update_record(entity).phase = value;
}

t_entity* get_update_first(t_entity* entity, t_list_type list_type)
{
    if (list_type != LIST_TYPE_UPDATE) {
        invalid_list_type(entity, list_type);
    }
    return update_record(entity).first_member;
}

void set_update_first(t_entity* entity, t_list_type list_type, t_entity* first)
{
    if (list_type != LIST_TYPE_UPDATE) {
        invalid_list_type(entity, list_type);
    }
    update_record(entity).first_member = first;
}

t_entity_links& update_links(t_entity* entity, t_list_type list_type)
{
    if (list_type != LIST_TYPE_UPDATE) {
        invalid_list_type(entity, list_type);
    }
    return update_record(entity).world;
}

t_entity* get_update_parent(t_entity* entity, t_list_type list_type)
{
    return update_links(entity, list_type).parent;
}
void set_update_parent(t_entity* entity, t_list_type list_type, t_entity* link)
{
    update_links(entity, list_type).parent = link;
}
t_entity* get_update_successor(t_entity* entity, t_list_type list_type)
{
    return update_links(entity, list_type).successor;
}
void set_update_successor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    update_links(entity, list_type).successor = link;
}
t_entity* get_update_predecessor(t_entity* entity, t_list_type list_type)
{
    return update_links(entity, list_type).predecessor;
}
void set_update_predecessor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    update_links(entity, list_type).predecessor = link;
}

t_entity* create_update_entity(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity == nullptr) {
        return nullptr;
    }
    apply_entity_attributes(entity, attributes);
    if (update_state.world == nullptr) {
        fatal_error("UP_FUNCS: update entity created without a world");
    }
    entity_list_insert(entity, LIST_TYPE_UPDATE, update_state.world, nullptr);
    return entity;
}

void destroy_update_entity(t_entity* entity)
{
    clear_entity_list(entity, LIST_TYPE_UPDATE);
    entity_list_remove(entity, LIST_TYPE_UPDATE);
    int32_t phase = update_record(entity).phase;
    if (phase >= UPDATE_PHASE_CAMERAS && phase <= UPDATE_PHASE_SOUND_EFFECTS &&
        get_update_phase_list(phase) == entity) {
        set_update_phase_list(phase, nullptr);
    }
    update_state.walk_cursor = nullptr;
    free_entity(entity);
}

void destroy_update_family(t_entity* entity)
{
    destroy_entity_list_members(entity, LIST_TYPE_UPDATE);
    destroy_entity(entity);
}

// Keeps a running walk valid when the member it would step next leaves the list.
int32_t update_member_leaving(t_entity_message message, t_entity*, const t_message_value& first,
                              t_message_arguments& further)
{
    t_entity* member = message_entity(message, first);
    if (next_message_int(further) == LIST_TYPE_UPDATE && member == update_state.walk_cursor) {
        update_state.walk_cursor = get_entity_successor(member, LIST_TYPE_UPDATE);
    }
    return 1;
}

// World class.
t_entity** world_first(t_entity* entity, t_list_type list_type)
{
    switch (list_type) {
    case LIST_TYPE_UPDATE:
        return &world_record(entity).first_update;
    case LIST_TYPE_CAMERA:
        return &world_record(entity).first_camera;
    default:
        invalid_list_type(entity, list_type);
    }
}

t_entity* get_world_first(t_entity* entity, t_list_type list_type)
{
    return *world_first(entity, list_type);
}

void set_world_first(t_entity* entity, t_list_type list_type, t_entity* first)
{
    *world_first(entity, list_type) = first;
}

t_entity* create_world(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        apply_entity_attributes(entity, attributes);
    }
    return entity;
}

void destroy_world(t_entity* entity)
{
    clear_entity_list(entity, LIST_TYPE_UPDATE);
    clear_entity_list(entity, LIST_TYPE_CAMERA);
    if (update_state.world == entity) {
        update_state.world = nullptr;
    }
    free_entity(entity);
}

void destroy_world_entity_family(t_entity* entity)
{
    destroy_entity_list_members(entity, LIST_TYPE_UPDATE);
    destroy_entity_list_members(entity, LIST_TYPE_CAMERA);
    destroy_entity(entity);
}

}  // namespace

void register_update_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_UPDATE, sizeof(t_update_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_UPDATE);
    ops.create = create_update_entity;
    ops.destroy = destroy_update_entity;
    ops.kill = destroy_update_entity;
    ops.destroy_family = destroy_update_family;
    install_int_accessors(ENTITY_TYPE_UPDATE, INT_TYPE_ENTITY_SUB_TYPE,
                          {set_update_int, set_update_int, get_update_int});
    install_int_accessors(ENTITY_TYPE_UPDATE, INT_TYPE_DRAWABLE, {nullptr, nullptr, get_update_int});
    install_list_accessors(ENTITY_TYPE_UPDATE, LIST_TYPE_UPDATE,
                           {get_update_first, set_update_first, get_update_parent, set_update_parent,
                            get_update_successor, set_update_successor, get_update_predecessor,
                            set_update_predecessor});
}

void register_update_entity_messages()
{
    empty_entity_callback();
    register_entity_message_handler(ENTITY_TYPE_UPDATE, ENTITY_MESSAGE_LIST_CHILD_LEAVING,
                                    update_member_leaving);
}

void register_world_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_WORLD, sizeof(t_world_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_WORLD);
    ops.create = create_world;
    ops.destroy = destroy_world;
    ops.kill = destroy_world;
    ops.destroy_family = destroy_world_entity_family;
    for (t_list_type list_type : {LIST_TYPE_UPDATE, LIST_TYPE_CAMERA}) {
        install_list_accessors(
            ENTITY_TYPE_WORLD, list_type,
            {get_world_first, set_world_first, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    }
}

t_entity* create_world_entity()
{
    update_state.world = create_entity(ENTITY_TYPE_WORLD);
    return update_state.world;
}

void create_update_entities()
{
    set_update_phase_list(0, nullptr);
    for (int32_t phase = UPDATE_PHASE_CAMERAS; phase <= UPDATE_PHASE_SOUND_EFFECTS; ++phase) {
        set_update_phase_list(
            phase, create_entity(ENTITY_TYPE_UPDATE, {entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, phase)}));
    }
    update_state.walk_cursor = nullptr;
}

t_entity* get_world_entity()
{
    return update_state.world;
}

void run_update_phase(int32_t phase)
{
    check_phase(phase);
    t_entity* owner = get_update_phase_list(phase);
    if (owner == nullptr) {
        fatal_error("UP_FUNCS: update phase %d has no update entity", phase);
    }
    t_entity* entity = get_entity_first(owner, LIST_TYPE_UPDATE);
    while (entity != nullptr) {
        update_state.walk_cursor = get_entity_successor(entity, LIST_TYPE_UPDATE);
        update_entity(entity);
        entity = update_state.walk_cursor;
    }
    update_state.walk_cursor = nullptr;
}

void destroy_world_family()
{
    if (update_state.world != nullptr) {
        destroy_entity_family(update_state.world);
    }
}
