#include "graphics/objects/sub_objects.h"

#include <algorithm>
#include <cmath>

#include "graphics/objects/object_database.h"
#include "platform/log.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr float MINIMUM_VISIBLE_DISTANCE = 0.01f;
constexpr float DEFAULT_VISIBLE_DISTANCE = 1000.0f;
constexpr int32_t GROUP_COUNTER_COUNT = 256;
constexpr int32_t BOX_CORNER_COUNT = 8;

void check_scene_id(t_3d_object_id scene_id, const char* operation)
{
    if (scene_id == NO_3D_OBJECT) {
        fatal_error("3DSUBOBJ: Invalid scene id passed to %s", operation);
    }
}

bool is_compound(const t_3d_object_record& object)
{
    return (object.flags & OBJECT_FLAG_COMPOUND) != 0;
}

// ---- Visible flags ----

bool mark_visible_nodes(t_3d_sub_object_node* nodes, int32_t count)
{
    bool any_visible = false;
    for (int32_t i = 0; i < count; ++i) {
        t_3d_sub_object_node& node = nodes[i];
        const bool children_visible = mark_visible_nodes(node.children, node.child_count);
        const bool visible = get_3d_id_index(node.geometry_id) != NO_GEOMETRY_INDEX || children_visible;
        node.flags =
            static_cast<uint8_t>(visible ? node.flags | NODE_FLAG_VISIBLE : node.flags & ~NODE_FLAG_VISIBLE);
        any_visible = any_visible || visible;
    }
    return any_visible;
}

// ---- Bounding radius ----

void merge_point(t_3d_bounding_box& box, const t_vector3& p)
{
    box.min_x = std::min(box.min_x, p.x);
    box.max_x = std::max(box.max_x, p.x);
    box.min_y = std::min(box.min_y, p.y);
    box.max_y = std::max(box.max_y, p.y);
    box.min_z = std::min(box.min_z, p.z);
    box.max_z = std::max(box.max_z, p.z);
}

std::array<t_vector3, BOX_CORNER_COUNT> get_box_corners(const t_3d_bounding_box& box)
{
    std::array<t_vector3, BOX_CORNER_COUNT> corners;
    for (int32_t i = 0; i < BOX_CORNER_COUNT; ++i) {
        corners[i] = {(i & 1) != 0 ? box.max_x : box.min_x, (i & 2) != 0 ? box.max_y : box.min_y,
                      (i & 4) != 0 ? box.max_z : box.min_z};
    }
    return corners;
}

void merge_box(t_3d_bounding_box& box, const t_3d_bounding_box& other)
{
    for (const t_vector3& corner : get_box_corners(other)) {
        merge_point(box, corner);
    }
}

void merge_node_boxes(t_3d_bounding_box& box, const t_3d_sub_object_node* nodes, int32_t count,
                      const t_vector3& parent_position, const t_matrix& parent_orientation)
{
    for (int32_t i = 0; i < count; ++i) {
        const t_3d_sub_object_node& node = nodes[i];
        t_vector3 offset;
        rotate_vector(offset, parent_orientation, node.offset);
        const t_vector3 position = {parent_position.x + offset.x, parent_position.y + offset.y,
                                    parent_position.z + offset.z};
        t_matrix rotation;
        matrix_from_angles(rotation, node.angles.x, -node.angles.y, -node.angles.z);
        t_matrix orientation;
        multiply_rotation_matrices(orientation, rotation, parent_orientation);
        if (const t_3d_geometry_record* geometry = get_3d_geometry_record(node.geometry_id)) {
            for (const t_vector3& corner : get_box_corners(geometry->box)) {
                t_vector3 turned;
                rotate_vector(turned, orientation, corner);
                merge_point(box, {turned.x + position.x, turned.y + position.y, turned.z + position.z});
            }
        }
        merge_node_boxes(box, node.children, node.child_count, position, orientation);
    }
}

float get_box_radius(const t_3d_bounding_box& box)
{
    float largest = 0.0f;
    for (const t_vector3& corner : get_box_corners(box)) {
        largest = std::max(largest, vector_length_squared(corner));
    }
    return std::sqrt(largest);
}

// ---- Quick sub-object search ----

struct t_group_counters {
    std::array<int32_t, GROUP_COUNTER_COUNT> counts;
};

void count_pairs(t_group_counters& counters, const t_3d_sub_object_pair* pairs, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        ++counters.counts[pairs[i].group_index];
    }
}

void set_movable_marks(t_3d_sub_object_node* nodes, int32_t count, int32_t movable_count)
{
    for (int32_t i = 0; i < count; ++i) {
        nodes[i].mark = static_cast<uint8_t>(i < movable_count ? nodes[i].mark | NODE_MARK_MOVABLE
                                                               : nodes[i].mark & ~NODE_MARK_MOVABLE);
    }
}

void mark_and_count_children(t_group_counters& counters, t_3d_sub_object_node* nodes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        t_3d_sub_object_node& node = nodes[i];
        const int32_t pair_count = node.flags & NODE_PAIR_COUNT_MASK;
        set_movable_marks(node.children, node.child_count, pair_count);
        count_pairs(counters, node.pairs, pair_count);
        mark_and_count_children(counters, node.children, node.child_count);
    }
}

t_3d_quick_search_entry* find_entry(const t_3d_object_record& object, int32_t group_index)
{
    for (int32_t i = 0; i < object.quick_search_group_count; ++i) {
        if (object.quick_search[i].group_index == group_index) {
            return &object.quick_search[i];
        }
    }
    return nullptr;
}

void append_node(const t_3d_object_record& object, int32_t group_index, t_3d_sub_object_node* node)
{
    t_3d_quick_search_entry* entry = find_entry(object, group_index);
    if (entry == nullptr) {
        fatal_error("3DSUBOBJ: Unable to find sub object index in table");
    }
    entry->nodes[entry->node_count++] = node;
}

void append_child_nodes(const t_3d_object_record& object, t_3d_sub_object_node* nodes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        t_3d_sub_object_node& node = nodes[i];
        const int32_t pair_count = node.flags & NODE_PAIR_COUNT_MASK;
        for (int32_t p = 0; p < pair_count; ++p) {
            append_node(object, node.pairs[p].group_index, &node.children[node.pairs[p].node_index]);
        }
        append_child_nodes(object, node.children, node.child_count);
    }
}

bool lies_below(const t_3d_sub_object_node* node, const t_3d_sub_object_node* ancestor)
{
    for (const t_3d_sub_object_node* up = node->parent; up != nullptr; up = up->parent) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

t_3d_sub_object_result report_found(t_3d_sub_object_query& query, t_3d_sub_object_node* node)
{
    if (node == nullptr) {
        query.state = nullptr;
        query.node = nullptr;
        return SUB_OBJECT_NOT_FOUND;
    }
    query.state = get_3d_node_state(*query.instance, *node);
    query.node = node;
    query.angles = node->angles;
    return SUB_OBJECT_FOUND;
}

const t_3d_quick_search_entry* find_query_entry(const t_3d_sub_object_query& query)
{
    const t_3d_object_record& object = *get_3d_object_record(query.instance->object_id);
    return find_entry(object, get_3d_id_index(query.group_id));
}

const t_3d_bounding_box* get_geometry_box(t_3d_object_id geometry_id)
{
    const t_3d_geometry_record* geometry = get_3d_geometry_record(geometry_id);
    return geometry != nullptr ? &geometry->box : nullptr;
}

}  // namespace

void initialise_scene_visible_sub_objects(t_3d_object_id scene_id)
{
    check_scene_id(scene_id, "initialise_scene_visible_sub_objects");
    t_3d_object_record& object = *get_3d_object_record(scene_id);
    float largest = 0.0f;
    for (int32_t i = 0; i < object.detail_distance_count; ++i) {
        largest = std::max(largest, object.detail_distances[i]);
    }
    object.visible_distance = largest > MINIMUM_VISIBLE_DISTANCE ? largest : DEFAULT_VISIBLE_DISTANCE;
    if (!is_compound(object)) {
        mark_visible_nodes(object.top_level_nodes, object.detail_level_count);
    }
}

void initialise_scene_bounding_sub_objects(t_3d_object_id scene_id)
{
    check_scene_id(scene_id, "initialise_scene_bounding_sub_objects");
    t_3d_object_record& object = *get_3d_object_record(scene_id);
    t_3d_bounding_box box{};
    if (const t_3d_bounding_box* main = get_geometry_box(object.main_geometry)) {
        box = *main;
    }
    if (is_compound(object)) {
        for (int32_t i = 0; i < object.detail_level_count; ++i) {
            if (const t_3d_bounding_box* level = get_geometry_box(object.level_geometries[i])) {
                merge_box(box, *level);
            }
        }
    } else {
        t_matrix identity;
        set_identity_matrix(identity);
        merge_node_boxes(box, object.top_level_nodes, object.detail_level_count, {0.0f, 0.0f, 0.0f},
                         identity);
    }
    object.size = get_box_radius(box);
}

t_3d_quick_search_sizes initialise_scene_quick_sub_object_search(t_3d_object_id scene_id,
                                                                 t_3d_quick_search_block* block)
{
    check_scene_id(scene_id, "initialise_scene_quick_sub_object_search");
    t_3d_object_record& object = *get_3d_object_record(scene_id);
    if (is_compound(object)) {
        return {};
    }
    t_group_counters counters{};
    count_pairs(counters, object.named_pairs, object.named_sub_object_count);
    set_movable_marks(object.top_level_nodes, object.detail_level_count, object.named_sub_object_count);
    mark_and_count_children(counters, object.top_level_nodes, object.detail_level_count);

    t_3d_quick_search_sizes sizes{};
    for (int32_t count : counters.counts) {
        if (count > 0) {
            ++sizes.entries;
            sizes.nodes += count;
        }
    }
    if (block == nullptr) {
        return sizes;
    }
    object.quick_search_group_count = static_cast<uint8_t>(sizes.entries);
    object.quick_search = sizes.entries > 0 ? block->entries : nullptr;
    for (int32_t group = 0; group < GROUP_COUNTER_COUNT; ++group) {
        if (counters.counts[group] > 0) {
            *block->entries++ = {group, 0, block->nodes};
            block->nodes += counters.counts[group];
        }
    }
    for (int32_t i = 0; i < object.named_sub_object_count; ++i) {
        const t_3d_sub_object_pair& pair = object.named_pairs[i];
        append_node(object, pair.group_index, &object.top_level_nodes[pair.node_index]);
    }
    append_child_nodes(object, object.top_level_nodes, object.detail_level_count);
    return sizes;
}

t_3d_sub_object_result find_3d_sub_object(t_3d_sub_object_query& query)
{
    const t_3d_quick_search_entry* entry = find_query_entry(query);
    const bool present = entry != nullptr && query.occurrence >= 0 && query.occurrence < entry->node_count;
    return report_found(query, present ? entry->nodes[query.occurrence] : nullptr);
}

t_3d_sub_object_result find_3d_child_sub_object(const t_3d_sub_object_query& found,
                                                t_3d_sub_object_query& query)
{
    const t_3d_quick_search_entry* entry = find_query_entry(query);
    t_3d_sub_object_node* match = nullptr;
    if (entry != nullptr && found.node != nullptr) {
        int32_t seen = 0;
        for (int32_t i = 0; i < entry->node_count && match == nullptr; ++i) {
            if (lies_below(entry->nodes[i], found.node) && seen++ == query.occurrence) {
                match = entry->nodes[i];
            }
        }
    }
    return report_found(query, match);
}

t_3d_node_state* get_3d_node_state(t_3d_object& instance, const t_3d_sub_object_node& node)
{
    if (instance.node_states == nullptr) {
        return nullptr;
    }
    const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
    // The path from the top-level node down, at most one entry per level of nesting.
    std::array<const t_3d_sub_object_node*, MAXIMUM_SUB_OBJECT_DEPTH + 1> path;
    int32_t depth = 0;
    for (const t_3d_sub_object_node* at = &node; at != nullptr && depth < static_cast<int32_t>(path.size());
         at = at->parent) {
        path[depth++] = at;
    }
    const t_3d_sub_object_node* top = path[depth - 1];
    if (top->parent != nullptr) {
        return nullptr;
    }
    t_3d_node_state* state = &instance.node_states[top - object.top_level_nodes];
    for (int32_t level = depth - 2; level >= 0; --level) {
        const t_3d_sub_object_node* child = path[level];
        state = &state->children[child - child->parent->children];
    }
    return state;
}

const t_3d_bounding_box* get_3d_object_main_geometry(t_3d_object_id id)
{
    const t_3d_object_record& object = *get_3d_object_record(id);
    if (get_3d_id_index(object.main_geometry) != NO_GEOMETRY_INDEX) {
        return get_geometry_box(object.main_geometry);
    }
    if (object.detail_level_count == 0) {
        return nullptr;
    }
    if (is_compound(object)) {
        const t_3d_bounding_box* first = get_geometry_box(object.level_geometries[0]);
        return first != nullptr ? first
                                : get_geometry_box(object.level_geometries[object.detail_level_count - 1]);
    }
    return get_geometry_box(object.top_level_nodes[0].geometry_id);
}

const t_3d_bounding_box* get_3d_object_secondary_geometry(t_3d_object_id id)
{
    const t_3d_object_record& object = *get_3d_object_record(id);
    return get_geometry_box(make_3d_id(id, object.second_geometry));
}

const t_3d_bounding_box* get_3d_object_collision_geometry(t_3d_object_id id)
{
    const t_3d_object_record& object = *get_3d_object_record(id);
    if (object.third_geometry != NO_GEOMETRY_INDEX) {
        return get_geometry_box(make_3d_id(id, object.third_geometry));
    }
    if (object.second_geometry != NO_GEOMETRY_INDEX) {
        return get_geometry_box(make_3d_id(id, object.second_geometry));
    }
    return get_3d_object_main_geometry(id);
}

float get_3d_object_radius(t_3d_object_id id)
{
    return get_3d_object_record(id)->size;
}

int32_t get_3d_object_extra_value_a(t_3d_object_id id)
{
    const t_3d_object_record& object = *get_3d_object_record(id);
    return object.extra_records != nullptr ? object.extra_records->count : 0;
}

const t_3d_object_extra_record* get_3d_object_extra_value_b(t_3d_object_id id)
{
    const t_3d_object_record& object = *get_3d_object_record(id);
    return object.extra_records != nullptr ? object.extra_records->records : nullptr;
}
