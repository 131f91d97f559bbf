// Instances of 3D objects: the drawable copies that callers place and pose. An instance lives in
// memory its caller supplies (or create_3d_object allocates) and reads its database's records, so
// it must be destroyed before the database is freed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_records.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_3d_instance_attachment;  // the scene drawing's own light set or projection chain
struct t_3d_part_animation;       // the scene drawing's animated part records

enum t_3d_node_state_flag : uint8_t {
    NODE_STATE_FLAG_VISIBLE = 0x01,  // copied from the node at construction
    NODE_STATE_FLAG_OWNER = 0x10,    // the owner's; cleared at construction
};

// The pose of a movable node, which its owner may change.
struct t_3d_movable_node_state {
    uint8_t flags;     // t_3d_node_state_flag
    t_vector4 offset;  // the node's offset, w 1.0
    t_vector4 angles;  // the node's angles a, b, c, w 1.0
};

struct t_3d_node_state {
    struct t_3d_object* owner;
    t_3d_node_state* children;         // the children's states in child order, null without children
    t_3d_movable_node_state* movable;  // null for a node that is not movable
};

struct t_3d_texture_list {
    int32_t count;
    t_screen** textures;  // null when count is 0
};

enum t_3d_object_draw_flag : uint8_t {
    OBJECT_DRAW_FLAG_DEFAULT = 0x01,  // set at construction
    OBJECT_DRAW_FLAG_REVERSED_WINDING = 0x02,
    OBJECT_DRAW_FLAG_OWN_LIGHT_SET = 0x04,
    OBJECT_DRAW_FLAG_RECEIVES_PROJECTIONS = 0x08,
};

struct t_3d_object {
    int32_t owner_word;  // 0 after construction
    t_3d_object_id object_id;
    t_matrix matrix;                  // row 3 is the position
    t_vector4 camera_space_position;  // written by the view's camera-space transform
    t_vector3 scale;                  // 1.0 each after construction
    t_3d_instance_attachment* attachment;
    uint8_t draw_flags;             // t_3d_object_draw_flag
    t_3d_object_id texture_set_id;  // a texture-set name id; the database id by default
    t_3d_part_animation* part_animations;
    t_3d_node_state* node_states;  // one per top-level node; null without nodes or for a compound object
    t_3d_texture_list* opaque_textures;       // built by build_3d_object_texture_lists
    t_3d_texture_list* translucent_textures;  // null when it would hold no texture
};

// The exact size of an instance: the header, one state per node and a pose per movable node
// (the header alone for a compound object). With null memory only the size is written.
t_3d_object* construct_3d_object(t_3d_object_id id, void* memory, std::size_t& size);
t_3d_object* create_3d_object(t_3d_object_id id);
void destroy_3d_object(t_3d_object* instance);
void set_3d_object_texture_set(t_3d_object& instance, t_3d_object_id texture_set_id);
