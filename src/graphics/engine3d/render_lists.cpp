// Render lists: the entry, list and translucent-group pools of a frame, the opaque and sorted
// translucent chains, and the per-object drawing that turns an instance into queued geometry.
#include "graphics/engine3d/render_lists.h"

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/engine3d/debug_lines.h"
#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_detail.h"
#include "graphics/objects/object_texture_lists.h"
#include "platform/log.h"

namespace {

constexpr uint32_t OBJECT_ALPHA_REFERENCE = 127;

struct t_render_list_state {
    t_render_list_entry entries[RENDER_LIST_ENTRY_CAPACITY];
    int32_t entry_count;
    t_render_list lists[RENDER_LIST_CAPACITY];
    int32_t list_count;
    t_translucent_group groups[TRANSLUCENT_GROUP_CAPACITY];
    int32_t group_count;
    t_render_list* current;
    int32_t screen_space_pass;  // 1 while draw_render_list_screen_space runs
};

t_render_list_state lists;

// Where the current drawing looks from: the camera's axes as the view rotation and its position,
// or the identity for screen space.
struct t_drawing_eye {
    t_matrix view;  // world axes to camera axes
    t_vector3 position;
};

t_drawing_eye current_eye()
{
    t_drawing_eye eye{};
    set_identity_matrix(eye.view);
    const t_matrix* camera = get_current_camera();
    if (lists.screen_space_pass != 0 || get_3d_scene_mode() == SCENE_MODE_SCREEN_SPACE || camera == nullptr) {
        return eye;
    }
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            matrix_element(eye.view, column, row) = matrix_element(*camera, row, column);
        }
    }
    eye.position = get_matrix_row(*camera, MATRIX_ROW_POSITION);
    return eye;
}

t_render_list& current_list()
{
    if (lists.current == nullptr) {
        fatal_error("3DOBJBUF: No current render list");
    }
    return *lists.current;
}

t_render_list_entry* take_entry()
{
    if (lists.entry_count >= RENDER_LIST_ENTRY_CAPACITY) {
        return nullptr;
    }
    t_render_list_entry* entry = &lists.entries[lists.entry_count++];
    *entry = {};
    return entry;
}

void push_opaque(t_render_list& list, t_render_list_entry& entry)
{
    entry.previous = nullptr;
    entry.next = list.opaque_head;
    if (list.opaque_head != nullptr) {
        list.opaque_head->previous = &entry;
    }
    list.opaque_head = &entry;
}

void insert_before(t_render_list& list, t_render_list_entry& at, t_render_list_entry& entry)
{
    entry.next = &at;
    entry.previous = at.previous;
    if (at.previous != nullptr) {
        at.previous->next = &entry;
    } else {
        list.translucent_head = &entry;
    }
    at.previous = &entry;
}

void insert_after(t_render_list_entry& at, t_render_list_entry& entry)
{
    entry.previous = &at;
    entry.next = at.next;
    if (at.next != nullptr) {
        at.next->previous = &entry;
    }
    at.next = &entry;
}

// Keeps the chain in descending key order, walking from the last insert.
void insert_translucent_sorted(t_render_list& list, t_render_list_entry& entry)
{
    if (list.translucent_head == nullptr) {
        entry.previous = nullptr;
        entry.next = nullptr;
        list.translucent_head = &entry;
        list.cursor = &entry;
        return;
    }
    t_render_list_entry* at = list.cursor != nullptr ? list.cursor : list.translucent_head;
    if (entry.key < at->key) {
        while (at->next != nullptr && entry.key < at->next->key) {
            at = at->next;
        }
        insert_after(*at, entry);
    } else {
        // Behind the nearest entry toward the head whose key is not smaller, so that an equal key
        // goes after the cursor; before the head when every key is smaller.
        t_render_list_entry* behind = at;
        while (behind != nullptr && entry.key > behind->key) {
            behind = behind->previous;
        }
        if (behind != nullptr) {
            insert_after(*behind, entry);
        } else {
            insert_before(list, *list.translucent_head, entry);
        }
    }
    list.cursor = &entry;
}

t_translucent_group* take_group()
{
    if (lists.group_count >= TRANSLUCENT_GROUP_CAPACITY) {
        return nullptr;
    }
    t_translucent_group* group = &lists.groups[lists.group_count++];
    *group = {};
    return group;
}

// The instance's world matrix with each axis row scaled.
t_matrix scaled_world(const t_3d_object& instance)
{
    t_matrix world = instance.matrix;
    const float scale[3] = {instance.scale.x, instance.scale.y, instance.scale.z};
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            matrix_element(world, row, column) *= scale[row];
        }
    }
    return world;
}

struct t_object_drawing {
    t_3d_object* instance;
    t_3d_object_database* database;
    t_drawing_eye eye;
    t_translucent_group* chain;
};

// Geometry space to camera space: the world matrix with its position taken relative to the eye,
// then the eye's rotation.
t_matrix camera_transform(const t_matrix& world, const t_drawing_eye& eye, t_vector4& relative)
{
    const t_vector3 position = get_matrix_row(world, MATRIX_ROW_POSITION);
    relative = {position.x - eye.position.x, position.y - eye.position.y, position.z - eye.position.z, 1.0f};
    t_matrix placed = world;
    set_matrix_row(placed, MATRIX_ROW_POSITION, {relative.x, relative.y, relative.z});
    t_matrix out{};
    multiply_matrices(out, placed, eye.view);
    return out;
}

void draw_geometry(t_object_drawing& drawing, t_3d_object_id geometry_id, const t_matrix& world, float fade)
{
    const t_3d_geometry_record* geometry = get_3d_geometry_record(geometry_id);
    if (geometry == nullptr || geometry->vertex_buffer == nullptr || geometry->index_buffer == nullptr) {
        return;
    }
    t_vector4 relative{};
    const t_matrix to_camera = camera_transform(world, drawing.eye, relative);
    const t_vector4 camera_position{matrix_element(to_camera, 3, 0), matrix_element(to_camera, 3, 1),
                                    matrix_element(to_camera, 3, 2), 1.0f};
    uint8_t all_codes = 0;
    if (lists.screen_space_pass == 0 && get_current_camera() != nullptr &&
        classify_3d_box_in_view(*geometry, all_codes, to_camera, camera_position) != 0) {
        return;
    }
    const bool prelit = (geometry->flags & GEOMETRY_FLAG_PRELIT) != 0;
    const int32_t needs_clipping = all_codes != 0 ? 1 : 0;
    if (geometry->opaque.batch_count > 0 || (prelit && geometry->translucent.batch_count > 0)) {
        t_draw_record* record = allocate_draw_record(*drawing.database, *geometry, needs_clipping);
        if (record != nullptr) {
            record->world = world;
            record->relative_position = relative;
            record->camera_position = camera_position;
            record->to_camera = to_camera;
            record->fade = fade;
            queue_geometry_batches(*geometry, *record);
            const t_3d_object& instance = *drawing.instance;
            if ((instance.draw_flags & OBJECT_DRAW_FLAG_RECEIVES_PROJECTIONS) != 0 &&
                instance.attachment != nullptr && instance.attachment->projections != nullptr) {
                queue_projection_receiver(*record, instance.attachment->projections);
            }
        }
    }
    if (geometry->translucent.batch_count > 0 && !prelit) {
        t_translucent_group* group = take_group();
        if (group == nullptr) {
            return;
        }
        const t_3d_object& instance = *drawing.instance;
        group->world = world;
        group->camera_centre = instance.camera_space_position;
        group->geometry_id = geometry_id;
        group->scale = {instance.scale.x, instance.scale.y, instance.scale.z, 1.0f};
        group->flags = needs_clipping != 0 ? TRANSLUCENT_GROUP_NEEDS_CLIPPING : 0;
        group->fade = fade;
        group->next = drawing.chain;
        drawing.chain = group;
    }
}

// A part's placement and fade: the database's, the owner's pose of a movable node, or the
// instance's animation record.
struct t_part_pose {
    bool visible;
    t_vector3 offset;
    t_vector3 angles;
    t_vector3 scale;
    float fade;
};

t_part_pose part_pose(const t_3d_object& instance, const t_3d_sub_object_node& node,
                      const t_3d_node_state* state)
{
    t_part_pose pose{
        (node.flags & NODE_FLAG_VISIBLE) != 0, node.offset, node.angles, {1.0f, 1.0f, 1.0f}, 1.0f};
    if (state != nullptr && state->movable != nullptr) {
        const t_3d_movable_node_state& moved = *state->movable;
        pose.visible = (moved.flags & NODE_STATE_FLAG_VISIBLE) != 0;
        pose.offset = {moved.offset.x, moved.offset.y, moved.offset.z};
        pose.angles = {moved.angles.x, moved.angles.y, moved.angles.z};
    }
    if (instance.part_animations != nullptr) {
        const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
        const std::ptrdiff_t index = &node - object.top_level_nodes;
        if (index >= 0 && index < object.node_count) {
            const t_3d_part_animation& animation = instance.part_animations[index];
            if ((animation.flags & PART_ANIMATION_ANIMATED) != 0) {
                pose = {(animation.flags & PART_ANIMATION_VISIBLE) != 0, animation.position, animation.angles,
                        animation.scale, animation.fade};
            }
        }
    }
    return pose;
}

t_matrix part_matrix(const t_part_pose& pose, const t_matrix& parent)
{
    t_matrix local{};
    matrix_from_angles_and_position(local, pose.angles.x, -pose.angles.y, -pose.angles.z, pose.offset.x,
                                    pose.offset.y, pose.offset.z);
    const float scale[3] = {pose.scale.x, pose.scale.y, pose.scale.z};
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            matrix_element(local, row, column) *= scale[row];
        }
    }
    t_matrix out{};
    multiply_matrices(out, local, parent);
    return out;
}

const t_3d_node_state* child_state(const t_3d_node_state* state, int32_t child)
{
    return state != nullptr && state->children != nullptr ? &state->children[child] : nullptr;
}

void draw_node(t_object_drawing& drawing, const t_3d_sub_object_node& node, const t_3d_node_state* state,
               const t_matrix& parent, int32_t depth)
{
    const t_part_pose pose = part_pose(*drawing.instance, node, state);
    if (!pose.visible || depth > MAXIMUM_SUB_OBJECT_DEPTH) {
        return;
    }
    const t_matrix world = part_matrix(pose, parent);
    if (get_3d_id_index(node.geometry_id) != NO_GEOMETRY_INDEX) {
        draw_geometry(drawing, node.geometry_id, world, pose.fade);
    }
    for (int32_t i = 0; i < node.child_count; ++i) {
        draw_node(drawing, node.children[i], child_state(state, i), world, depth + 1);
    }
}

void set_object_states()
{
    set_render_state_flushing(HOST_GPU_SHADE_MODE, HOST_SHADE_GOURAUD);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 1);
    set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, OBJECT_ALPHA_REFERENCE);
    set_render_state_flushing(HOST_GPU_ALPHA_FUNCTION, HOST_COMPARE_GREATER_EQUAL);
    set_render_state_flushing(HOST_GPU_DIFFUSE_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
    set_render_state_flushing(HOST_GPU_AMBIENT_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
    set_render_state_flushing(HOST_GPU_SPECULAR_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
}

int32_t add_entry(t_3d_object& instance)
{
    t_render_list_entry* entry = take_entry();
    if (entry == nullptr) {
        return 0;
    }
    entry->kind = RENDER_ENTRY_OBJECT;
    entry->key = instance.camera_space_position.z;
    entry->instance = &instance;
    push_opaque(current_list(), *entry);
    return 1;
}

void camera_space_centre(t_3d_object& instance)
{
    if (get_current_camera() != nullptr) {
        transform_3d_object_to_camera_space(instance);
    } else {
        const t_vector3 p = get_matrix_row(instance.matrix, MATRIX_ROW_POSITION);
        instance.camera_space_position = {p.x, p.y, p.z, 0.0f};
    }
}

void set_opaque_drawing_states()
{
    const t_3d_view* view = get_current_3d_view();
    set_blend_mode(0, view != nullptr && view->fog_mode != FOG_MODE_OFF ? 1 : 0, 1, 1);
}

}  // namespace

void reset_render_lists()
{
    lists.entry_count = 0;
    lists.list_count = 0;
    lists.group_count = 0;
    lists.current = nullptr;
}

t_render_list* allocate_render_list()
{
    if (lists.list_count >= RENDER_LIST_CAPACITY) {
        fatal_error("3DOBJBUF: Unable to allocate a render list");
    }
    t_render_list* list = &lists.lists[lists.list_count++];
    *list = {};
    return list;
}

void set_current_render_list(t_render_list* list)
{
    lists.current = list;
}

t_render_list* get_current_render_list()
{
    return lists.current;
}

void clear_render_list_opaque()
{
    if (lists.current != nullptr) {
        lists.current->opaque_head = nullptr;
    }
}

void clear_render_list_translucent()
{
    if (lists.current != nullptr) {
        lists.current->translucent_head = nullptr;
        lists.current->cursor = nullptr;
    }
}

int32_t add_3d_object_to_render_list(t_3d_object& instance)
{
    camera_space_centre(instance);
    const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
    const t_3d_view* view = get_current_3d_view();
    const float factor = view != nullptr ? view->detail_factor : 1.0f;
    if (instance.camera_space_position.z * factor > object.visible_distance) {
        return 0;
    }
    if (get_current_camera() != nullptr &&
        is_sphere_in_view(instance.camera_space_position, object.size) == 0) {
        return 0;
    }
    return add_entry(instance);
}

int32_t add_3d_object_to_render_list_unculled(t_3d_object& instance)
{
    camera_space_centre(instance);
    return add_entry(instance);
}

void draw_render_list(int32_t with_translucent)
{
    t_render_list& list = current_list();
    lists.screen_space_pass = 0;
    set_lines_after_triangles(0);
    if (with_translucent != 0 && list.translucent_head != nullptr) {
        fatal_error("3DOBJBUF: Unable to draw translucencies - there already are some");
    }
    if (list.opaque_head != nullptr) {
        set_opaque_drawing_states();
        draw_3d_objects(list.opaque_head);
        list.opaque_head = nullptr;
    }
    draw_debug_lines();
    if (with_translucent != 0) {
        draw_render_list_translucent();
    }
}

void draw_render_list_translucent()
{
    t_render_list& list = current_list();
    if (list.translucent_head == nullptr) {
        return;
    }
    const t_3d_view* view = get_current_3d_view();
    set_blend_mode(1, view != nullptr && view->fog_mode != FOG_MODE_OFF ? 1 : 0, 1, 0);
    draw_3d_translucent_groups(list.translucent_head);
    set_render_state_flushing(HOST_GPU_BLEND, 0);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 1);
    list.translucent_head = nullptr;
    list.cursor = nullptr;
}

void draw_render_list_screen_space(int32_t with_translucent)
{
    t_render_list& list = current_list();
    lists.screen_space_pass = 1;
    set_lines_after_triangles(0);
    set_3d_scene_transforms(SCENE_MODE_SCREEN_SPACE);
    if (with_translucent != 0 && list.translucent_head != nullptr) {
        fatal_error("3DOBJBUF: Unable to draw translucencies - there already are some");
    }
    if (list.opaque_head != nullptr) {
        set_opaque_drawing_states();
        draw_3d_objects(list.opaque_head);
        list.opaque_head = nullptr;
    }
    if (with_translucent != 0) {
        set_3d_scene_transforms(SCENE_MODE_SCREEN_SPACE);
        draw_render_list_translucent();
    }
    lists.screen_space_pass = 0;
}

void draw_3d_objects(t_render_list_entry* first_entry)
{
    reset_material_statistics();
    clear_material_queues();
    for (t_render_list_entry* entry = first_entry; entry != nullptr; entry = entry->next) {
        if (entry->kind != RENDER_ENTRY_OBJECT) {
            fatal_error("3DOBJBUF: Unknown object type in draw_3d_objects");
        }
        t_3d_object& instance = *entry->instance;
        apply_3d_texture_set(instance);
        set_render_state_flushing(HOST_GPU_CLIPPING, 1);
        const bool own_light =
            (instance.draw_flags & OBJECT_DRAW_FLAG_OWN_LIGHT_SET) != 0 && instance.attachment != nullptr;
        const bool reversed = (instance.draw_flags & OBJECT_DRAW_FLAG_REVERSED_WINDING) != 0;
        const t_3d_light_set* scene_light = get_current_3d_light();
        const t_3d_light_set saved = scene_light != nullptr ? *scene_light : t_3d_light_set{};
        if (own_light) {
            set_current_3d_light(instance.attachment->light);
        }
        if (reversed) {
            apply_3d_scene_culling(true);
        }
        draw_3d_object(instance);
        if (reversed) {
            // Its queued batches draw now, while the reversed culling holds.
            flush_material_queues();
            clear_material_queues();
        }
        apply_3d_scene_culling(false);
        if (own_light) {
            if (scene_light != nullptr) {
                set_current_3d_light(saved);
            } else {
                clear_current_3d_light();
            }
        }
    }
    flush_material_queues();
    if (graphics_state.mixed_vertex_processing != 0) {
        set_software_vertex_processing(0);
    }
}

void draw_3d_translucent_groups(t_render_list_entry* first_entry)
{
    for (t_render_list_entry* entry = first_entry; entry != nullptr; entry = entry->next) {
        if (entry->kind != RENDER_ENTRY_TRANSLUCENT) {
            fatal_error("3DOBJBUF: Unknown object type in draw_3d_objects");
        }
        apply_3d_scene_culling(entry->reversed_winding != 0);
        set_render_state_flushing(HOST_GPU_CLIPPING, 1);
        set_render_state_flushing(HOST_GPU_LIGHTING, 1);
        draw_translucent_group_chain(*entry);
        apply_3d_scene_culling(false);
    }
    if (graphics_state.mixed_vertex_processing != 0) {
        set_software_vertex_processing(0);
    }
}

void draw_3d_object(t_3d_object& instance)
{
    set_object_states();
    const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
    t_object_drawing drawing{&instance, get_3d_object_database(instance.object_id), current_eye(), nullptr};
    const t_matrix world = scaled_world(instance);
    const float depth = instance.camera_space_position.z;
    const bool levelled = (object.flags & OBJECT_FLAG_COMPOUND) != 0 && object.detail_level_count > 0;
    t_3d_object_id geometry_id = object.main_geometry;
    if (levelled) {
        int32_t level = choose_3d_object_lod(object, depth);
        if (level < 0 || level >= object.detail_level_count) {
            level = 0;
        }
        geometry_id = object.level_geometries[level];
    }
    if (get_3d_id_index(geometry_id) != NO_GEOMETRY_INDEX) {
        draw_geometry(drawing, geometry_id, world, 1.0f);
    } else if (!levelled && object.top_level_nodes != nullptr && object.detail_level_count > 0) {
        int32_t level = choose_3d_object_lod(object, depth);
        if (level < 0 || level >= object.detail_level_count) {
            level = 0;
        }
        const t_3d_node_state* state =
            instance.node_states != nullptr ? &instance.node_states[level] : nullptr;
        draw_node(drawing, object.top_level_nodes[level], state, world, 0);
    }
    if (drawing.chain == nullptr) {
        return;
    }
    t_render_list_entry* entry = take_entry();
    if (entry == nullptr) {
        return;
    }
    entry->kind = RENDER_ENTRY_TRANSLUCENT;
    // Farthest first: the key is the camera-space depth.
    entry->key = instance.camera_space_position.z;
    entry->reversed_winding = (instance.draw_flags & OBJECT_DRAW_FLAG_REVERSED_WINDING) != 0 ? 1 : 0;
    entry->groups = drawing.chain;
    entry->light =
        (instance.draw_flags & OBJECT_DRAW_FLAG_OWN_LIGHT_SET) != 0 && instance.attachment != nullptr
            ? &instance.attachment->light
            : nullptr;
    drawing.chain->light = entry->light;
    insert_translucent_sorted(current_list(), *entry);
}

t_matrix get_3d_geometry_camera_transform(const t_matrix& world, t_vector4& relative)
{
    return camera_transform(world, current_eye(), relative);
}

namespace {

void visit_node(const t_3d_object& instance, const t_3d_sub_object_node& node, const t_3d_node_state* state,
                const t_matrix& parent, int32_t depth,
                const std::function<void(t_3d_object_id, const t_matrix&)>& visit)
{
    const t_part_pose pose = part_pose(instance, node, state);
    if (!pose.visible || depth > MAXIMUM_SUB_OBJECT_DEPTH) {
        return;
    }
    const t_matrix placed = part_matrix(pose, parent);
    if (get_3d_id_index(node.geometry_id) != NO_GEOMETRY_INDEX) {
        visit(node.geometry_id, placed);
    }
    for (int32_t i = 0; i < node.child_count; ++i) {
        visit_node(instance, node.children[i], child_state(state, i), placed, depth + 1, visit);
    }
}

}  // namespace

void for_each_3d_object_geometry(const t_3d_object& instance, int32_t level,
                                 const std::function<void(t_3d_object_id, const t_matrix&)>& visit)
{
    const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
    t_matrix identity{};
    set_identity_matrix(identity);
    if (level < 0 || level >= object.detail_level_count) {
        level = 0;
    }
    if ((object.flags & OBJECT_FLAG_COMPOUND) != 0 && object.detail_level_count > 0) {
        visit(object.level_geometries[level], identity);
    } else if (get_3d_id_index(object.main_geometry) != NO_GEOMETRY_INDEX) {
        visit(object.main_geometry, identity);
    } else if (object.top_level_nodes != nullptr && object.detail_level_count > 0) {
        const t_3d_node_state* state =
            instance.node_states != nullptr ? &instance.node_states[level] : nullptr;
        visit_node(instance, object.top_level_nodes[level], state, identity, 0, visit);
    }
}

t_render_list_usage get_render_list_usage()
{
    return {lists.entry_count, lists.list_count, lists.group_count};
}
