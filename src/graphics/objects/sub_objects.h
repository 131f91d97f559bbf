// The per-object tables prepared at load (visible flags, bounding radius, quick sub-object
// search), the search for the parts of an instance, and the geometry getters.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_records.h"

// Run on each object after its definition is read.
void initialise_scene_visible_sub_objects(t_3d_object_id scene_id);
void initialise_scene_bounding_sub_objects(t_3d_object_id scene_id);

struct t_3d_quick_search_sizes {
    int32_t entries;
    int32_t nodes;
};

// Running cursors into the database's quick-search arrays.
struct t_3d_quick_search_block {
    t_3d_quick_search_entry* entries;
    t_3d_sub_object_node** nodes;
};

// Sets the object's movable marks. With no block, reports the sizes the object needs; with a
// block, fills the object's table there and moves the cursors past it.
t_3d_quick_search_sizes initialise_scene_quick_sub_object_search(t_3d_object_id scene_id,
                                                                 t_3d_quick_search_block* block);

enum t_3d_sub_object_result : int32_t {
    SUB_OBJECT_FOUND = 1,
    SUB_OBJECT_NOT_FOUND = 2,
};

struct t_3d_sub_object_query {
    t_3d_object* instance;
    t_3d_node_state* state;            // out
    int32_t occurrence;                // n, from 0
    t_3d_object_id group_id;           // its low half is the sub-object group index
    const t_3d_sub_object_node* node;  // out, null when not found
    t_vector3 angles;                  // out: the node's angles a, b, c
};

// The n-th node of the group in the instance's object.
t_3d_sub_object_result find_3d_sub_object(t_3d_sub_object_query& query);
// The n-th node of the group that lies below the node that `found` found.
t_3d_sub_object_result find_3d_child_sub_object(const t_3d_sub_object_query& found,
                                                t_3d_sub_object_query& query);
// Null when the instance has no node states.
t_3d_node_state* get_3d_node_state(t_3d_object& instance, const t_3d_sub_object_node& node);

// Pointers to a geometry's bounding box, or null.
const t_3d_bounding_box* get_3d_object_collision_geometry(t_3d_object_id id);
const t_3d_bounding_box* get_3d_object_main_geometry(t_3d_object_id id);
const t_3d_bounding_box* get_3d_object_secondary_geometry(t_3d_object_id id);
float get_3d_object_radius(t_3d_object_id id);
// The extra record count and list; 0 and null when the object has none.
int32_t get_3d_object_extra_value_a(t_3d_object_id id);
const t_3d_object_extra_record* get_3d_object_extra_value_b(t_3d_object_id id);
