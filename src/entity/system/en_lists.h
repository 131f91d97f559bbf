// Typed lists between entities. An owner keeps the first member of each list type it owns; a
// member keeps its parent, successor and predecessor in each list type it joins; a class decides
// where, through its eight accessors per list type. Lists are the only links between entities.
// An accessor reached with a list type that the class does not support is always fatal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "entity/system/en_types.h"

using t_list_getter = t_entity* (*)(t_entity* entity, t_list_type list_type);
using t_list_setter = void (*)(t_entity* entity, t_list_type list_type, t_entity* link);

// What a class installs for one list type; a null member keeps what is there. A class that only
// owns the type fills the first-member pair, one that only joins fills the other six.
struct t_list_accessors {
    t_list_getter get_first;
    t_list_setter set_first;
    t_list_getter get_parent;
    t_list_setter set_parent;
    t_list_getter get_successor;
    t_list_setter set_successor;
    t_list_getter get_predecessor;
    t_list_setter set_predecessor;
};

void install_list_accessors(t_entity_type type, t_list_type list_type, const t_list_accessors& accessors);
// Puts the failing defaults in every table of every type.
void install_default_entity_list_accessors();

// A link that is a plain field of the class's record, read as it stands, may name the field's
// place in the record (bytes from its start): the getter below then reads the field without
// calling the accessor. Installing a getter for the link afterwards drops the shortcut. The
// setters always call.
enum t_list_link : uint8_t {
    LIST_LINK_FIRST,
    LIST_LINK_PARENT,
    LIST_LINK_SUCCESSOR,
    LIST_LINK_PREDECESSOR,
    NUM_LIST_LINKS,
};
void install_list_link_field(t_entity_type type, t_list_type list_type, t_list_link link,
                             std::ptrdiff_t offset);

// The accessor calls behind the getters below.
t_entity* call_entity_list_getter(t_entity* entity, t_list_type list_type, t_list_link link);

// The link places that install_list_link_field has named, each stored plus 1: 0, as before any
// class registers, has the accessor called. Read in line by the getters; only en_lists writes
// them.
using t_entity_link_places = int32_t[NUM_ENTITY_TYPES][NUM_LIST_TYPES][NUM_LIST_LINKS];
extern t_entity_link_places entity_link_places;

inline t_entity* get_entity_link(t_entity* entity, t_list_type list_type, t_list_link link)
{
    if (entity != nullptr && static_cast<uint32_t>(entity->type) < NUM_ENTITY_TYPES &&
        static_cast<uint32_t>(list_type) < NUM_LIST_TYPES) [[likely]] {
        if (const int32_t place = entity_link_places[entity->type][list_type][link] - 1; place >= 0) {
            return *reinterpret_cast<t_entity**>(static_cast<char*>(entity->data) + place);
        }
    }
    return call_entity_list_getter(entity, list_type, link);
}

inline t_entity* get_entity_first(t_entity* entity, t_list_type list_type)
{
    return get_entity_link(entity, list_type, LIST_LINK_FIRST);
}
inline t_entity* get_entity_parent(t_entity* entity, t_list_type list_type)
{
    return get_entity_link(entity, list_type, LIST_LINK_PARENT);
}
inline t_entity* get_entity_successor(t_entity* entity, t_list_type list_type)
{
    return get_entity_link(entity, list_type, LIST_LINK_SUCCESSOR);
}
inline t_entity* get_entity_predecessor(t_entity* entity, t_list_type list_type)
{
    return get_entity_link(entity, list_type, LIST_LINK_PREDECESSOR);
}
void set_entity_first(t_entity* entity, t_list_type list_type, t_entity* first);
void set_entity_parent(t_entity* entity, t_list_type list_type, t_entity* parent);
void set_entity_successor(t_entity* entity, t_list_type list_type, t_entity* successor);
void set_entity_predecessor(t_entity* entity, t_list_type list_type, t_entity* predecessor);

// Links the entity into the parent's list right after the predecessor, or at the front when
// there is none, then tells the parent and the entity. The entity must not already be linked
// into a list of that type.
void entity_list_insert(t_entity* entity, t_list_type list_type, t_entity* parent, t_entity* predecessor);
// Tells the parent and the entity, then unlinks it; nothing happens without a parent.
void entity_list_remove(t_entity* entity, t_list_type list_type);
// Unlinks every member, first member first; the members live on.
void clear_entity_list(t_entity* entity, t_list_type list_type);
t_entity* get_last_in_entity_list(t_entity* entity, t_list_type list_type);

// A class's accessor reached with a list type that it does not handle.
[[noreturn]] void invalid_list_type(const t_entity* entity, int32_t list_type,
                                    const char* file = __builtin_FILE(), int32_t line = __builtin_LINE());
