#include "graphics/objects/object_instance.h"

#include <new>

#include "graphics/objects/object_database.h"
#include "graphics/objects/object_texture_lists.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

// Hands out the states and poses of an instance in the memory after its header.
struct t_instance_layout {
    t_3d_node_state* next_state;
    t_3d_movable_node_state* next_pose;
};

bool is_ordinary_with_levels(const t_3d_object_record& object)
{
    return (object.flags & OBJECT_FLAG_COMPOUND) == 0 && object.detail_level_count > 0;
}

std::size_t get_instance_size(const t_3d_object_record& object)
{
    if ((object.flags & OBJECT_FLAG_COMPOUND) != 0) {
        return sizeof(t_3d_object);
    }
    return sizeof(t_3d_object) + object.node_count * sizeof(t_3d_node_state) +
           object.pair_slot_count * sizeof(t_3d_movable_node_state);
}

void fill_state_block(t_3d_object& instance, t_instance_layout& layout, const t_3d_sub_object_node* nodes,
                      int32_t count, t_3d_node_state* block)
{
    for (int32_t i = 0; i < count; ++i) {
        const t_3d_sub_object_node& node = nodes[i];
        t_3d_node_state& state = block[i];
        state.owner = &instance;
        state.movable = nullptr;
        state.children = nullptr;
        if ((node.mark & NODE_MARK_MOVABLE) != 0) {
            t_3d_movable_node_state& pose = *layout.next_pose++;
            pose.flags = (node.flags & NODE_FLAG_VISIBLE) != 0 ? NODE_STATE_FLAG_VISIBLE : 0;
            pose.offset = {node.offset.x, node.offset.y, node.offset.z, 1.0f};
            pose.angles = {node.angles.x, node.angles.y, node.angles.z, 1.0f};
            state.movable = &pose;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (nodes[i].child_count > 0) {
            block[i].children = layout.next_state;
            layout.next_state += nodes[i].child_count;
            fill_state_block(instance, layout, nodes[i].children, nodes[i].child_count, block[i].children);
        }
    }
}

}  // namespace

t_3d_object* construct_3d_object(t_3d_object_id id, void* memory, std::size_t& size)
{
    if (id == NO_3D_OBJECT) {
        fatal_error("3DOBJDB: Invalid object id passed to construct_3d_object");
    }
    const t_3d_object_record& object = *get_3d_object_record(id);
    size = get_instance_size(object);
    if (memory == nullptr) {
        return nullptr;
    }
    auto* instance = new (memory) t_3d_object{};
    instance->owner_word = 0;
    instance->object_id = id;
    if (is_ordinary_with_levels(object)) {
        auto* states = reinterpret_cast<t_3d_node_state*>(instance + 1);
        t_instance_layout layout{states + object.detail_level_count,
                                 reinterpret_cast<t_3d_movable_node_state*>(states + object.node_count)};
        for (int32_t i = 0; i < object.node_count; ++i) {
            new (&states[i]) t_3d_node_state{};
        }
        for (int32_t i = 0; i < object.pair_slot_count; ++i) {
            new (&layout.next_pose[i]) t_3d_movable_node_state{};
        }
        instance->node_states = states;
        fill_state_block(*instance, layout, object.top_level_nodes, object.detail_level_count, states);
    }
    matrix_from_angles_and_position(instance->matrix, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    instance->scale = {1.0f, 1.0f, 1.0f};
    instance->attachment = nullptr;
    instance->part_animations = nullptr;
    instance->opaque_textures = nullptr;
    instance->translucent_textures = nullptr;
    instance->draw_flags = OBJECT_DRAW_FLAG_DEFAULT;
    instance->texture_set_id = get_3d_database_id(id);
    return instance;
}

t_3d_object* create_3d_object(t_3d_object_id id)
{
    std::size_t size = 0;
    construct_3d_object(id, nullptr, size);
    return construct_3d_object(id, allocate_memory(size), size);
}

void destroy_3d_object(t_3d_object* instance)
{
    free_3d_object_texture_lists(*instance);
    free_memory(instance);
}

void set_3d_object_texture_set(t_3d_object& instance, t_3d_object_id texture_set_id)
{
    instance.texture_set_id = texture_set_id;
}
