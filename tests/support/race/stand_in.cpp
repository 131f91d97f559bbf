#include "support/race/stand_in.h"

#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"

namespace {

std::size_t slot(int32_t id)
{
    return static_cast<std::size_t>(id);
}

t_entity* get_first(t_entity* e, t_list_type t)
{
    return stand_in(e).first[slot(t)];
}
void set_first(t_entity* e, t_list_type t, t_entity* link)
{
    stand_in(e).first[slot(t)] = link;
}
template <t_entity* t_entity_links::*field> t_entity* get_link(t_entity* e, t_list_type t)
{
    return stand_in(e).links[slot(t)].*field;
}
template <t_entity* t_entity_links::*field> void set_link(t_entity* e, t_list_type t, t_entity* link)
{
    stand_in(e).links[slot(t)].*field = link;
}
int32_t get_int(t_entity* e, t_int_type id)
{
    return stand_in(e).ints[slot(id)];
}
void set_int(t_entity* e, t_int_type id, int32_t value)
{
    stand_in(e).ints[slot(id)] = value;
}
float get_float(t_entity* e, t_float_type id)
{
    return stand_in(e).floats[slot(id)];
}
void set_float(t_entity* e, t_float_type id, float value)
{
    stand_in(e).floats[slot(id)] = value;
}

constexpr t_list_accessors stand_in_list_accessors = {
    get_first,
    set_first,
    get_link<&t_entity_links::parent>,
    set_link<&t_entity_links::parent>,
    get_link<&t_entity_links::successor>,
    set_link<&t_entity_links::successor>,
    get_link<&t_entity_links::predecessor>,
    set_link<&t_entity_links::predecessor>,
};

}  // namespace

t_stand_in_record& stand_in(t_entity* entity)
{
    return *get_entity_record<t_stand_in_record>(entity);
}

t_entity* create_stand_in(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        apply_entity_attributes(entity, attributes);
    }
    return entity;
}

void destroy_stand_in(t_entity* entity)
{
    for (int32_t list_type = LIST_TYPE_CAMERA; list_type < NUM_LIST_TYPES; ++list_type) {
        const auto type = static_cast<t_list_type>(list_type);
        if (stand_in(entity).first[slot(list_type)] != nullptr) {
            clear_entity_list(entity, type);
        }
        entity_list_remove(entity, type);
    }
    if (get_race_entity() == entity) {
        set_race_entity(nullptr);
    }
    free_entity(entity);
}

void register_stand_in_class(t_entity_type type, t_entity_create_op create)
{
    set_entity_class_record_size(type, sizeof(t_stand_in_record));
    t_entity_class_ops& ops = get_entity_class_ops(type);
    ops.create = create;
    ops.destroy = destroy_stand_in;
    ops.kill = destroy_stand_in;
    ops.destroy_family = destroy_stand_in;
    for (int32_t id = 1; id < NUM_INT_TYPES; ++id) {
        install_int_accessors(type, static_cast<t_int_type>(id), {set_int, set_int, get_int});
    }
    for (int32_t id = 1; id < NUM_FLOAT_TYPES; ++id) {
        install_float_accessors(type, static_cast<t_float_type>(id), {set_float, get_float, set_float});
    }
    for (int32_t list_type = LIST_TYPE_CAMERA; list_type < NUM_LIST_TYPES; ++list_type) {
        install_list_accessors(type, static_cast<t_list_type>(list_type), stand_in_list_accessors);
    }
}

t_entity* create_linked_stand_in(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = create_stand_in(type, attributes);
    if (entity == nullptr) {
        return nullptr;
    }
    for (int32_t list_type = LIST_TYPE_CAMERA; list_type < NUM_LIST_TYPES; ++list_type) {
        link_entity_to_stored_parent(entity, static_cast<t_list_type>(list_type));
    }
    return entity;
}
