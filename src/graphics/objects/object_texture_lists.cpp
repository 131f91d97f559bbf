#include "graphics/objects/object_texture_lists.h"

#include <algorithm>
#include <cstring>

#include "graphics/objects/object_database.h"
#include "platform/memory.h"

namespace {

enum t_texture_side : int32_t { SIDE_OPAQUE, SIDE_TRANSLUCENT };

struct t_scratch_texture_list {
    std::array<t_screen*, SCRATCH_TEXTURE_LIST_CAPACITY> textures;
    int32_t count;
};

t_scratch_texture_list scratch_list;

t_screen* get_database_texture(const t_3d_object_database& database, int32_t index)
{
    return index < database.textures.count ? database.textures.handles[index] : nullptr;
}

void add_texture(t_screen* texture)
{
    if (texture == nullptr || scratch_list.count == SCRATCH_TEXTURE_LIST_CAPACITY) {
        return;
    }
    const auto end = scratch_list.textures.begin() + scratch_list.count;
    if (std::find(scratch_list.textures.begin(), end, texture) == end) {
        scratch_list.textures[scratch_list.count++] = texture;
    }
}

void collect_geometry(const t_3d_object_database& database, t_3d_object_id geometry_id, t_texture_side side)
{
    const t_3d_geometry_record* geometry = get_3d_geometry_record(geometry_id);
    if (geometry == nullptr) {
        return;
    }
    const t_3d_geometry_part& part = side == SIDE_OPAQUE ? geometry->opaque : geometry->translucent;
    for (int32_t b = 0; b < part.batch_count; ++b) {
        const t_3d_primitive_batch& batch = part.batches[b];
        if (batch.texture_index != BATCH_UNTEXTURED) {
            add_texture(get_database_texture(database, batch.texture_index));
        }
        if ((batch.flags & BATCH_FLAG_SECOND_TEXTURE) != 0) {
            add_texture(get_database_texture(database, batch.second_texture_index));
        }
    }
}

void collect_subtree(const t_3d_object_database& database, const t_3d_sub_object_node& node,
                     t_texture_side side)
{
    collect_geometry(database, node.geometry_id, side);
    for (int32_t i = 0; i < node.child_count; ++i) {
        collect_subtree(database, node.children[i], side);
    }
}

bool is_compound(const t_3d_object_record& object)
{
    return (object.flags & OBJECT_FLAG_COMPOUND) != 0;
}

void collect_level(const t_3d_object_database& database, const t_3d_object_record& object, int32_t level,
                   t_texture_side side)
{
    if (level >= object.detail_level_count) {
        return;
    }
    if (is_compound(object)) {
        collect_geometry(database, object.level_geometries[level], side);
    } else {
        collect_subtree(database, object.top_level_nodes[level], side);
    }
}

void collect_whole_object(t_3d_object_id id, t_texture_side side)
{
    const t_3d_object_database& database = *get_3d_object_database(id);
    const t_3d_object_record& object = *get_3d_object_record(id);
    scratch_list.count = 0;
    if (!is_compound(object)) {
        collect_geometry(database, object.main_geometry, side);
    }
    for (int32_t level = 0; level < object.detail_level_count; ++level) {
        collect_level(database, object, level, side);
    }
}

t_3d_texture_list copy_scratch_list()
{
    t_3d_texture_list list{scratch_list.count, nullptr};
    if (list.count > 0) {
        list.textures = static_cast<t_screen**>(allocate_memory(sizeof(t_screen*) * list.count));
        std::memcpy(list.textures, scratch_list.textures.data(), sizeof(t_screen*) * list.count);
    }
    return list;
}

// Null for a translucent array that would hold no texture at all.
t_3d_texture_list* build_side(t_3d_object& instance, t_texture_side side)
{
    const t_3d_object_database& database = *get_3d_object_database(instance.object_id);
    const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
    const int32_t header_count = std::max<int32_t>(object.detail_distance_count, 1);
    auto* headers =
        static_cast<t_3d_texture_list*>(allocate_memory(sizeof(t_3d_texture_list) * header_count));
    bool any_texture = false;
    if (object.detail_distance_count == 0) {
        collect_whole_object(instance.object_id, side);
        headers[0] = copy_scratch_list();
        any_texture = headers[0].count > 0;
    } else {
        for (int32_t i = 0; i < header_count; ++i) {
            scratch_list.count = 0;
            collect_level(database, object, i, side);
            headers[i] = copy_scratch_list();
            any_texture = any_texture || headers[i].count > 0;
        }
    }
    if (side == SIDE_TRANSLUCENT && !any_texture) {
        free_memory(headers);
        return nullptr;
    }
    return headers;
}

void free_side(t_3d_texture_list*& headers, int32_t header_count)
{
    if (headers == nullptr) {
        return;
    }
    for (int32_t i = 0; i < header_count; ++i) {
        if (headers[i].textures != nullptr) {
            free_memory(headers[i].textures);
        }
    }
    free_memory(headers);
    headers = nullptr;
}

}  // namespace

void build_3d_object_texture_lists(t_3d_object& instance)
{
    free_3d_object_texture_lists(instance);
    instance.opaque_textures = build_side(instance, SIDE_OPAQUE);
    instance.translucent_textures = build_side(instance, SIDE_TRANSLUCENT);
}

void free_3d_object_texture_lists(t_3d_object& instance)
{
    if (instance.opaque_textures == nullptr && instance.translucent_textures == nullptr) {
        return;
    }
    const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
    const int32_t header_count = std::max<int32_t>(object.detail_distance_count, 1);
    free_side(instance.opaque_textures, header_count);
    free_side(instance.translucent_textures, header_count);
}

t_screen* const* get_3d_object_opaque_textures(t_3d_object_id id, int32_t& count)
{
    collect_whole_object(id, SIDE_OPAQUE);
    count = scratch_list.count;
    return scratch_list.textures.data();
}

t_screen* const* get_3d_object_translucent_textures(t_3d_object_id id, int32_t& count)
{
    collect_whole_object(id, SIDE_TRANSLUCENT);
    count = scratch_list.count;
    return scratch_list.textures.data();
}

void apply_3d_texture_set(const t_3d_object& instance)
{
    t_3d_object_database& database = *get_3d_object_database(instance.object_id);
    const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
    t_3d_texture_table& textures = database.textures;
    const uint32_t set_index = static_cast<uint32_t>(get_3d_id_index(instance.texture_set_id));
    for (int32_t w = 0; w < object.object_word_count; ++w) {
        const int32_t base = object.object_words[w];
        if (base >= textures.count || (textures.entries[base].flags & TEXTURE_ENTRY_FLAG_VARIANTS) == 0) {
            continue;
        }
        const int32_t variants = static_cast<int32_t>(
            (textures.entries[base].flags >> TEXTURE_ENTRY_VARIANT_COUNT_SHIFT) & TEXTURE_ENTRY_BYTE_MASK);
        // A group that runs past the table is cut at its end.
        const int32_t last = std::min(base + variants, textures.count - 1);
        for (int32_t e = base; e <= last && variants > 0; ++e) {
            if (((textures.entries[e].flags >> TEXTURE_ENTRY_SET_ID_SHIFT) & TEXTURE_ENTRY_BYTE_MASK) ==
                set_index) {
                textures.handles[base] = textures.entries[e].texture;
                break;
            }
        }
    }
}
