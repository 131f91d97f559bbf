// Typed lists between entities. An owner keeps the first member of each list type it owns; a
// member keeps its parent, successor and predecessor in each list type it joins; a class decides
// where, through its eight accessors per list type. Lists are the only links between entities.
// An accessor reached with a list type that the class does not support is always fatal.
#pragma once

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

t_entity* get_entity_first(t_entity* entity, t_list_type list_type);
void set_entity_first(t_entity* entity, t_list_type list_type, t_entity* first);
t_entity* get_entity_parent(t_entity* entity, t_list_type list_type);
void set_entity_parent(t_entity* entity, t_list_type list_type, t_entity* parent);
t_entity* get_entity_successor(t_entity* entity, t_list_type list_type);
void set_entity_successor(t_entity* entity, t_list_type list_type, t_entity* successor);
t_entity* get_entity_predecessor(t_entity* entity, t_list_type list_type);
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
