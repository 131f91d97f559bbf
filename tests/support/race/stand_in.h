// A stand-in for an entity class that a test does not bring: its record keeps the links of every
// list type and every int and float attribute given it, and it lets go of every list when it goes.
#pragma once

#include <array>
#include <cstdint>

#include "entity/mobile/mb_funcs.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"

struct t_stand_in_record {
    std::array<t_entity*, NUM_LIST_TYPES> first;
    std::array<t_entity_links, NUM_LIST_TYPES> links;
    std::array<int32_t, NUM_INT_TYPES> ints;
    std::array<float, NUM_FLOAT_TYPES> floats;
};

t_stand_in_record& stand_in(t_entity* entity);

// Allocates the entity and applies the attributes, nothing more.
t_entity* create_stand_in(t_entity_type type, t_entity_attributes attributes);
// create_stand_in, and the entity joins each list whose parent its attributes name.
t_entity* create_linked_stand_in(t_entity_type type, t_entity_attributes attributes);
// Clears the lists it owns, leaves the lists it is in, and stops being the race entity.
void destroy_stand_in(t_entity* entity);

// The record, every int, float and list accessor, and the operations; `create` lets a test put
// the new entity where its classes would.
void register_stand_in_class(t_entity_type type, t_entity_create_op create = create_stand_in);
