#include "databases/track/track_load.h"

#include "databases/track/track_data.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "databases/db_surface.h"
#include "databases/track/track_config.h"
#include "databases/track/track_data.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_sectors.h"
#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_detail.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "graphics/objects/object_texture_lists.h"
#include "graphics/objects/sub_objects.h"
#include "platform/console.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/maths/maths_matrix.h"
#include "platform/memory.h"
#include "platform/shell.h"

t_track_load_state track_load_state;

namespace {

constexpr const char* TRACK_FOLDER_FORMAT = "3ddata\\tracks\\%s";
constexpr const char* PACKED_TRACK_FOLDER_FORMAT = "3ddata\\tracks.xb\\%s";
constexpr int32_t TRACK_NAME_SIZE = 256;
constexpr std::size_t BLOCK_ALIGNMENT = 16;
constexpr float NEAR_OBJECT_DISTANCE = 768.0f;  // metres: nearer objects are bucketed by cell
// A grid side beyond this is a broken export, not a track.
constexpr int32_t LARGEST_GRID_SIDE = 4096;
constexpr int32_t ANIMATED_NAME_SIZE = 32;

constexpr uint32_t DEFAULT_AMBIENT_COLOUR = 0x80800080u;  // a purple that shows a missing SUNLIGHT
constexpr uint32_t DEFAULT_SUN_LIGHT_COLOUR = 0x00800080u;
constexpr t_vector4 DEFAULT_SUN_DIRECTION = {0.0f, -1.0f, 0.0f, 0.0f};

constexpr const char* EFFECT_TEXTURE_NAMES[TRACK_EFFECT_TEXTURE_COUNT] = {
    "CAMERA_FLARE",    "GRASS", "HEADLIGHT_FLARE", "REARLIGHT_FLARE",  "SMOKEANDDUST",   "SPARK",
    "SPECULAR_SPRITE", "SPRAY", "SUN_FLARE",       "TRACK_REFLECTION", "TRACK_SPECULAR",
};

enum t_glow_slot : int32_t { GLOW_SUN, GLOW_CAMERA, GLOW_HEADLIGHT, GLOW_REARLIGHT, GLOW_CAMERA_2 };
enum t_effect_object_slot : int32_t { EFFECT_SMOKE, EFFECT_GRASS, EFFECT_SPARK, EFFECT_SPRAY };

struct t_track_console_switches {
    int32_t separate_camera;
    int32_t draw_debug;
    int32_t draw_object_3d_bounds;
    int32_t use_object_3d_bounds;
    int32_t render_building_box;
    int32_t remove_nonvis_cars;
};

struct t_track_module {
    int32_t packed_folders;
    int32_t initialised;
    t_track_console_switches switches;
};

t_track_module module;

std::size_t round_up(std::size_t size)
{
    return (size + BLOCK_ALIGNMENT - 1) & ~(BLOCK_ALIGNMENT - 1);
}

// Hands out consecutive 16-byte aligned pieces of one block.
struct t_block_cursor {
    uint8_t* next;
    uint8_t* end;
};

void* take_from_block(t_block_cursor& cursor, std::size_t size)
{
    uint8_t* piece = cursor.next;
    cursor.next += round_up(size);
    KVR_ASSERT(cursor.next <= cursor.end);
    return piece;
}

std::size_t get_instance_size(t_3d_object_id object)
{
    std::size_t size = 0;
    construct_3d_object(object, nullptr, size);
    return round_up(size);
}

t_3d_object* construct_in_block(t_block_cursor& cursor, t_3d_object_id object)
{
    std::size_t size = 0;
    construct_3d_object(object, nullptr, size);
    return construct_3d_object(object, take_from_block(cursor, size), size);
}

float word_as_float(int32_t word)
{
    return std::bit_cast<float>(word);
}

// The group's sub-objects, by their kind of instance in the track.
std::size_t sum_instance_sizes(const t_3d_object_record* group)
{
    std::size_t size = 0;
    for (int32_t i = 0; group != nullptr && i < get_track_group_count(*group); ++i) {
        size += get_instance_size(group->links[i].object_id);
    }
    return size;
}

// ---- Texture lists ----

void clear_texture_list(t_track_texture_list& list)
{
    list.count = 0;
}

void add_object_textures(t_track_texture_list& opaque_list, t_track_texture_list* translucent_list,
                         t_3d_object_id object)
{
    int32_t count = 0;
    t_screen* const* opaque = get_3d_object_opaque_textures(object, count);
    add_unique_track_textures(opaque_list, opaque, count);
    t_screen* const* translucent = get_3d_object_translucent_textures(object, count);
    if (translucent_list != nullptr) {
        add_unique_track_textures(*translucent_list, translucent, count);
    }
}

t_track_texture_list& texture_list(t_track_texture_list_kind kind)
{
    return track_load_state.texture_lists[kind];
}

// ---- Steps of load_track ----

void find_track_groups(const char* track_name)
{
    t_track_load_state& s = track_load_state;
    char name[TRACK_NAME_SIZE];
    s.sky_dome = find_3d_object_by_name(s.database, "SKYDOME");
    s.mini_sky_dome = find_3d_object_by_name(s.database, "MINI_SKYDOME");
    std::snprintf(name, sizeof name, "%s_CUT_UP", track_name);
    s.road_group = find_3d_object_by_name(s.database, name);
    if (s.road_group == NO_3D_OBJECT) {
        fatal_error("TRACKINI: Track %s does not have the correct track name in the export", track_name);
    }
    s.road = get_3d_object_record(s.road_group);
    std::snprintf(name, sizeof name, "%s_SCENARY", track_name);
    s.scenery_group = find_3d_object_by_name(s.database, name);
    s.scenery = s.scenery_group != NO_3D_OBJECT ? get_3d_object_record(s.scenery_group) : nullptr;
    std::snprintf(name, sizeof name, "%s_REFLECTION", track_name);
    s.reflection_group = find_3d_object_by_name(s.database, name);
    s.reflection = s.reflection_group != NO_3D_OBJECT ? get_3d_object_record(s.reflection_group) : nullptr;
    std::snprintf(name, sizeof name, "%s_OBJECTS", track_name);
    s.placed_objects = find_3d_object_by_name(s.database, name);
    s.objects = s.placed_objects != NO_3D_OBJECT ? get_3d_object_record(s.placed_objects) : nullptr;
}

struct t_extent {
    float min_x;
    float max_x;
    float min_z;
    float max_z;
};

void widen_extent(t_extent& extent, const t_3d_object_record* group)
{
    for (int32_t i = 0; group != nullptr && i < get_track_group_count(*group); ++i) {
        const t_vector3 p = get_track_placement(*group, i).position;
        extent.min_x = std::min(extent.min_x, p.x);
        extent.max_x = std::max(extent.max_x, p.x);
        extent.min_z = std::min(extent.min_z, p.z);
        extent.max_z = std::max(extent.max_z, p.z);
    }
}

// The cell size is the width of the road pieces that are symmetric about their own x = 0; every
// export has at least one.
void size_grid(const char* track_name)
{
    const t_3d_object_record& road = *track_load_state.road;
    const int32_t count = get_track_group_count(road);
    if (count == 0) {
        fatal_error("TRACKINI: Track %s has no road pieces", track_name);
    }
    const t_vector3 first = get_track_placement(road, 0).position;
    t_extent extent{first.x, first.x, first.z, first.z};
    widen_extent(extent, &road);
    float cell_size = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const t_3d_bounding_box* box = get_3d_object_main_geometry(road.links[i].object_id);
        if (box != nullptr && box->min_x == -box->max_x && box->max_x > 0.0f) {
            cell_size = box->max_x - box->min_x;
        }
    }
    if (!(cell_size > 0.0f)) {
        fatal_error("TRACKINI: Track %s has no road piece symmetric in x to give the sector size",
                    track_name);
    }
    widen_extent(extent, track_load_state.scenery);
    widen_extent(extent, track_load_state.reflection);
    const float columns = (extent.max_x - extent.min_x) / cell_size;
    const float rows = (extent.max_z - extent.min_z) / cell_size;
    if (!(columns < LARGEST_GRID_SIDE) || !(rows < LARGEST_GRID_SIDE)) {
        fatal_error("TRACKINI: Track %s needs more than %d sectors a side", track_name, LARGEST_GRID_SIDE);
    }
    t_track_grid& grid = track_sectors.grid;
    grid.cell_size = cell_size;
    grid.columns = static_cast<int32_t>(columns) + 1;
    grid.rows = static_cast<int32_t>(rows) + 1;
    grid.origin_x = extent.min_x - cell_size * 0.5f;
    grid.origin_z = extent.min_z - cell_size * 0.5f;
    grid.cell_count = grid.rows * grid.columns;
}

void place_piece(t_block_cursor& cursor, const t_3d_object_record& group, int32_t index,
                 t_3d_object* t_track_sector::*slot, bool receives_shadows)
{
    const t_track_placement placement = get_track_placement(group, index);
    t_track_sector* sector = find_track_sector_at(placement.position.x, placement.position.z);
    if (sector == nullptr) {
        return;  // beyond the grid's last cell
    }
    t_3d_object* instance = construct_in_block(cursor, placement.object);
    matrix_from_angles_and_position(instance->matrix, placement.angles.x, 0.0f, 0.0f, placement.position.x,
                                    placement.position.y, placement.position.z);
    if (receives_shadows) {
        instance->attachment = sector->road_attachment;
    }
    sector->*slot = instance;
}

void place_pieces(t_block_cursor& cursor, const t_3d_object_record* group, t_3d_object* t_track_sector::*slot,
                  bool receives_shadows)
{
    for (int32_t i = 0; group != nullptr && i < get_track_group_count(*group); ++i) {
        place_piece(cursor, *group, i, slot, receives_shadows);
    }
}

void build_grid()
{
    t_track_load_state& s = track_load_state;
    t_track_grid& grid = track_sectors.grid;
    const auto rows = static_cast<std::size_t>(grid.rows);
    const auto cells = static_cast<std::size_t>(grid.cell_count);
    // Row table, cell pointers, cells, the road pieces' attachments, then the instances.
    const std::size_t cells_at = rows * sizeof(t_track_sector**) + cells * sizeof(t_track_sector*);
    const std::size_t attachments_at = round_up(cells_at + cells * sizeof(t_track_sector));
    const std::size_t tables = round_up(attachments_at + cells * sizeof(t_3d_instance_attachment));
    const std::size_t size = tables + sum_instance_sizes(s.road) + sum_instance_sizes(s.scenery) +
                             sum_instance_sizes(s.reflection);
    auto* block = static_cast<uint8_t*>(allocate_memory(size));
    s.grid_block = block;
    grid.row_table = reinterpret_cast<t_track_sector***>(block);
    auto* cell_pointers = reinterpret_cast<t_track_sector**>(block + rows * sizeof(t_track_sector**));
    grid.cells = reinterpret_cast<t_track_sector*>(block + cells_at);
    auto* attachments = reinterpret_cast<t_3d_instance_attachment*>(block + attachments_at);
    for (std::size_t c = 0; c < cells; ++c) {
        new (&grid.cells[c]) t_track_sector{};
        cell_pointers[c] = &grid.cells[c];
        grid.cells[c].road_attachment = new (&attachments[c]) t_3d_instance_attachment{};
    }
    for (std::size_t r = 0; r < rows; ++r) {
        grid.row_table[r] = cell_pointers + r * static_cast<std::size_t>(grid.columns);
    }
    t_block_cursor cursor{block + tables, block + size};
    // The pieces are drawn through their matrices; they are not baked into the database's buffers,
    // which hold one copy of a geometry that several cells may share.
    place_pieces(cursor, s.road, &t_track_sector::road_piece, true);
    place_pieces(cursor, s.scenery, &t_track_sector::scenery_piece, false);
    place_pieces(cursor, s.reflection, &t_track_sector::reflection_piece, false);
}

enum t_placed_kind : int32_t { PLACED_NEAR, PLACED_FAR, PLACED_MOVABLE };

t_placed_kind classify_placed_object(const t_track_placement& placement)
{
    if (placement.template_index != TRACK_NOT_MOVABLE) {
        return PLACED_MOVABLE;
    }
    // Compared as the float's bits: a negative distance counts as near.
    const auto bits = std::bit_cast<int32_t>(get_3d_object_draw_distance(placement.object));
    return bits != 0 && bits <= std::bit_cast<int32_t>(NEAR_OBJECT_DISTANCE) ? PLACED_NEAR : PLACED_FAR;
}

void set_placed_matrix(t_3d_object& instance, const t_track_placement& placement)
{
    matrix_from_angles_and_position(instance.matrix, -placement.angles.x, -placement.angles.y,
                                    placement.angles.z, placement.position.x, placement.position.y,
                                    placement.position.z);
}

// The corners of a box, through a matrix whose position is taken relative to `centre`.
void widen_by_box(t_3d_bounding_box& cell_box, const t_3d_bounding_box& box, const t_matrix& matrix,
                  const t_vector3& centre)
{
    for (float x : {box.min_x, box.max_x}) {
        for (float y : {box.min_y, box.max_y}) {
            for (float z : {box.min_z, box.max_z}) {
                t_vector3 turned;
                rotate_vector(turned, matrix, {x, y, z});
                const t_vector3 p{turned.x + matrix_element(matrix, 3, 0) - centre.x,
                                  turned.y + matrix_element(matrix, 3, 1) - centre.y,
                                  turned.z + matrix_element(matrix, 3, 2) - centre.z};
                cell_box.min_x = std::min(cell_box.min_x, p.x);
                cell_box.max_x = std::max(cell_box.max_x, p.x);
                cell_box.min_y = std::min(cell_box.min_y, p.y);
                cell_box.max_y = std::max(cell_box.max_y, p.y);
                cell_box.min_z = std::min(cell_box.min_z, p.z);
                cell_box.max_z = std::max(cell_box.max_z, p.z);
            }
        }
    }
}

void widen_by_piece(t_3d_bounding_box& cell_box, const t_3d_object* piece)
{
    if (piece == nullptr) {
        return;
    }
    const t_3d_bounding_box* box = get_3d_object_main_geometry(piece->object_id);
    if (box == nullptr) {
        return;
    }
    cell_box.min_x = std::min(cell_box.min_x, box->min_x);
    cell_box.max_x = std::max(cell_box.max_x, box->max_x);
    cell_box.min_y = std::min(cell_box.min_y, box->min_y);
    cell_box.max_y = std::max(cell_box.max_y, box->max_y);
    cell_box.min_z = std::min(cell_box.min_z, box->min_z);
    cell_box.max_z = std::max(cell_box.max_z, box->max_z);
}

float get_box_radius(const t_3d_bounding_box& box)
{
    float largest = 0.0f;
    for (float x : {box.min_x, box.max_x}) {
        for (float y : {box.min_y, box.max_y}) {
            for (float z : {box.min_z, box.max_z}) {
                largest = std::max(largest, x * x + y * y + z * z);
            }
        }
    }
    return std::sqrt(largest);
}

struct t_placed_counts {
    int32_t near_objects;
    int32_t far_objects;
    int32_t movable;
    std::size_t near_size;
    std::size_t far_size;
    std::size_t movable_size;
};

t_placed_counts count_placed_objects(const t_3d_object_record& group)
{
    t_placed_counts counts{};
    for (int32_t i = 0; i < get_track_group_count(group); ++i) {
        const t_track_placement placement = get_track_placement(group, i);
        switch (classify_placed_object(placement)) {
        case PLACED_NEAR: {
            t_track_sector* sector = find_track_sector_at(placement.position.x, placement.position.z);
            if (sector != nullptr) {
                ++sector->near_object_count;
                ++counts.near_objects;
                counts.near_size += get_instance_size(placement.object);
            }
            break;
        }
        case PLACED_FAR:
            ++counts.far_objects;
            counts.far_size += get_instance_size(placement.object);
            break;
        case PLACED_MOVABLE:
            ++counts.movable;
            counts.movable_size += get_instance_size(placement.object);
            break;
        }
    }
    return counts;
}

void build_far_and_movable_objects(const t_3d_object_record& group, const t_placed_counts& counts)
{
    t_track_load_state& s = track_load_state;
    const std::size_t far_size =
        round_up(static_cast<std::size_t>(counts.far_objects) * sizeof(t_3d_object*)) + counts.far_size;
    const std::size_t movable_size =
        round_up(static_cast<std::size_t>(counts.movable) * sizeof(t_track_object_instance)) +
        counts.movable_size;
    s.far_block = allocate_memory(far_size);
    s.object_block = allocate_memory(movable_size);
    track_sectors.far_objects = static_cast<t_3d_object**>(s.far_block);
    track_sectors.track_objects = static_cast<t_track_object_instance*>(s.object_block);
    t_block_cursor far_cursor{
        static_cast<uint8_t*>(s.far_block) +
            round_up(static_cast<std::size_t>(counts.far_objects) * sizeof(t_3d_object*)),
        static_cast<uint8_t*>(s.far_block) + far_size};
    t_block_cursor movable_cursor{
        static_cast<uint8_t*>(s.object_block) +
            round_up(static_cast<std::size_t>(counts.movable) * sizeof(t_track_object_instance)),
        static_cast<uint8_t*>(s.object_block) + movable_size};
    for (int32_t i = 0; i < get_track_group_count(group); ++i) {
        const t_track_placement placement = get_track_placement(group, i);
        const t_placed_kind kind = classify_placed_object(placement);
        if (kind == PLACED_FAR) {
            t_3d_object* instance = construct_in_block(far_cursor, placement.object);
            set_placed_matrix(*instance, placement);
            track_sectors.far_objects[track_sectors.far_object_count++] = instance;
        } else if (kind == PLACED_MOVABLE) {
            t_3d_object* instance = construct_in_block(movable_cursor, placement.object);
            set_placed_matrix(*instance, placement);
            t_track_object_instance& entry = track_sectors.track_objects[track_sectors.track_object_count++];
            entry = {instance, i,       make_3d_id(s.database, placement.template_index),
                     nullptr,  nullptr, nullptr};
        }
    }
}

void build_near_objects(const t_3d_object_record* group, const t_placed_counts& counts)
{
    t_track_load_state& s = track_load_state;
    t_track_grid& grid = track_sectors.grid;
    const std::size_t pointers =
        round_up(static_cast<std::size_t>(counts.near_objects) * sizeof(t_3d_object*));
    const std::size_t size = pointers + counts.near_size;
    s.near_block = allocate_memory(size > 0 ? size : BLOCK_ALIGNMENT);
    auto* next_pointer = static_cast<t_3d_object**>(s.near_block);
    t_block_cursor cursor{static_cast<uint8_t*>(s.near_block) + pointers,
                          static_cast<uint8_t*>(s.near_block) + size};
    for (int32_t c = 0; c < grid.cell_count; ++c) {
        t_track_sector& sector = grid.cells[c];
        sector.near_objects = sector.near_object_count > 0 ? next_pointer : nullptr;
        next_pointer += sector.near_object_count;
        sector.near_object_count = 0;  // counts again as the objects are built
    }
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t column = 0; column < grid.columns; ++column) {
            t_track_sector& sector = *grid.row_table[row][column];
            const t_vector3 centre = get_track_sector_centre(column, row);
            t_3d_bounding_box cell_box{FLT_MAX, FLT_MIN, FLT_MAX, FLT_MIN, FLT_MAX, FLT_MIN};
            widen_by_piece(cell_box, sector.road_piece);
            widen_by_piece(cell_box, sector.scenery_piece);
            for (int32_t i = 0; group != nullptr && i < get_track_group_count(*group); ++i) {
                const t_track_placement placement = get_track_placement(*group, i);
                if (classify_placed_object(placement) != PLACED_NEAR ||
                    find_track_sector_at(placement.position.x, placement.position.z) != &sector) {
                    continue;
                }
                t_3d_object* instance = construct_in_block(cursor, placement.object);
                set_placed_matrix(*instance, placement);
                sector.near_objects[sector.near_object_count++] = instance;
                const t_3d_bounding_box* box = get_3d_object_main_geometry(placement.object);
                if (box == nullptr) {
                    fatal_error("TRACKINI: Unable to get bounding box for %s",
                                get_3d_object_name(placement.object));
                }
                widen_by_box(cell_box, *box, instance->matrix, centre);
            }
            if (cell_box.min_x > cell_box.max_x) {
                // Nothing fixed in the cell: its sphere covers the cell's own square, so that
                // what moves into it is still seen.
                const float half = grid.cell_size * 0.5f;
                cell_box = {-half, half, 0.0f, 0.0f, -half, half};
            }
            sector.radius = get_box_radius(cell_box);
        }
    }
}

void build_placed_objects()
{
    const t_3d_object_record* group = track_load_state.objects;
    t_placed_counts counts{};
    if (group != nullptr) {
        counts = count_placed_objects(*group);
        build_far_and_movable_objects(*group, counts);
    }
    build_near_objects(group, counts);
}

// ---- Effect textures, animations and lights ----

void create_track_effect_objects()
{
    t_track_load_state& s = track_load_state;
    for (t_track_texture_list& list : s.texture_lists) {
        clear_texture_list(list);
    }
    const t_track_grid& grid = track_sectors.grid;
    for (int32_t c = 0; c < grid.cell_count; ++c) {
        const t_track_sector& sector = grid.cells[c];
        for (const t_3d_object* piece : {sector.road_piece, sector.scenery_piece}) {
            if (piece != nullptr) {
                add_object_textures(texture_list(TRACK_TEXTURES_ROAD_AND_SCENERY),
                                    &texture_list(TRACK_TEXTURES_ROAD_AND_SCENERY), piece->object_id);
            }
        }
        if (sector.reflection_piece != nullptr) {
            // Reflections are drawn in one opaque pass.
            const t_3d_object_record& reflection = *get_3d_object_record(sector.reflection_piece->object_id);
            const t_3d_geometry_record* geometry = get_3d_geometry_record(reflection.main_geometry);
            if (geometry != nullptr && geometry->translucent.batch_count > 0) {
                fatal_error("Unable to have translucent textures on a track sector reflection object");
            }
            add_object_textures(texture_list(TRACK_TEXTURES_REFLECTION), nullptr,
                                sector.reflection_piece->object_id);
        }
        for (int32_t n = 0; n < sector.near_object_count; ++n) {
            add_object_textures(texture_list(TRACK_TEXTURES_OPAQUE_OBJECTS),
                                &texture_list(TRACK_TEXTURES_TRANSLUCENT_OBJECTS),
                                sector.near_objects[n]->object_id);
        }
    }
    for (int32_t i = 0; i < track_sectors.far_object_count; ++i) {
        add_object_textures(texture_list(TRACK_TEXTURES_OPAQUE_OBJECTS),
                            &texture_list(TRACK_TEXTURES_TRANSLUCENT_OBJECTS),
                            track_sectors.far_objects[i]->object_id);
    }
    for (int32_t i = 0; i < track_sectors.track_object_count; ++i) {
        add_object_textures(texture_list(TRACK_TEXTURES_OPAQUE_OBJECTS),
                            &texture_list(TRACK_TEXTURES_TRANSLUCENT_OBJECTS),
                            track_sectors.track_objects[i].instance->object_id);
    }
    for (t_3d_object_id sky : {s.mini_sky_dome, s.sky_dome}) {
        if (sky != NO_3D_OBJECT) {
            add_object_textures(texture_list(TRACK_TEXTURES_SKY), nullptr, sky);
        }
    }
    for (int32_t e = 0; e < TRACK_EFFECT_TEXTURE_COUNT; ++e) {
        s.effect_textures[e] = get_3d_texture(find_3d_texture_by_name(s.database, EFFECT_TEXTURE_NAMES[e]));
    }
    const t_track_scene_hooks& hooks = track_scene_hooks;
    t_screen* const* fx = s.effect_textures;
    if (fx[TRACK_EFFECT_TRACK_SPECULAR] != nullptr) {
        set_track_specular_object(fx[TRACK_EFFECT_TRACK_SPECULAR]);
    }
    set_track_specular_material(fx[TRACK_EFFECT_TRACK_REFLECTION]);
    if (hooks.clear_glow_sprite_slots) {
        hooks.clear_glow_sprite_slots();
    }
    if (hooks.set_glow_sprite_slot) {
        hooks.set_glow_sprite_slot(GLOW_SUN, fx[TRACK_EFFECT_SUN_FLARE], fx[TRACK_EFFECT_SPECULAR_SPRITE]);
        hooks.set_glow_sprite_slot(GLOW_CAMERA, fx[TRACK_EFFECT_CAMERA_FLARE], nullptr);
        hooks.set_glow_sprite_slot(GLOW_HEADLIGHT, fx[TRACK_EFFECT_HEADLIGHT_FLARE], nullptr);
        hooks.set_glow_sprite_slot(GLOW_REARLIGHT, fx[TRACK_EFFECT_REARLIGHT_FLARE], nullptr);
        hooks.set_glow_sprite_slot(GLOW_CAMERA_2, fx[TRACK_EFFECT_CAMERA_FLARE], nullptr);
    }
    if (hooks.set_effect_object) {
        hooks.set_effect_object(EFFECT_SMOKE, fx[TRACK_EFFECT_SMOKEANDDUST]);
        hooks.set_effect_object(EFFECT_GRASS, fx[TRACK_EFFECT_GRASS]);
        hooks.set_effect_object(EFFECT_SPARK, fx[TRACK_EFFECT_SPARK]);
        hooks.set_effect_object(EFFECT_SPRAY, fx[TRACK_EFFECT_SPRAY]);
    }
}

void create_track_animated_objects()
{
    t_track_load_state& s = track_load_state;
    t_3d_object_database* database = get_3d_object_database(s.database);
    for (int32_t n = 1; n <= TRACK_ANIMATED_OBJECT_COUNT; ++n) {
        t_track_animated_object& animated = track_sectors.animated[n - 1];
        char name[ANIMATED_NAME_SIZE];
        std::snprintf(name, sizeof name, "ANIMATED%d", n);
        const t_3d_object_id object = find_3d_object_by_name(s.database, name);
        animated = {};
        animated.object_index = object != NO_3D_OBJECT ? get_3d_id_index(object) : -1;
        animated.database = database;
        for (int32_t k = 1; k <= TRACK_ANIMATION_FRAME_COUNT; ++k) {
            std::snprintf(name, sizeof name, "ANIMATED%d_%d", n, k);
            const t_3d_object_id frame = find_3d_object_by_name(s.database, name);
            animated.frame_objects[k - 1] = frame != NO_3D_OBJECT ? get_3d_id_index(frame) : -1;
            if (frame != NO_3D_OBJECT) {
                animated.frame_count = k;
                add_object_textures(texture_list(TRACK_TEXTURES_OPAQUE_OBJECTS), nullptr, frame);
            }
        }
    }
}

uint32_t colour_byte(float value)
{
    const float scaled = std::clamp(value * 255.0f, 0.0f, 255.0f);
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

uint32_t pack_light_colour(const std::array<float, 4>& rgba)
{
    return colour_byte(rgba[3]) << 24 | colour_byte(rgba[0]) << 16 | colour_byte(rgba[1]) << 8 |
           colour_byte(rgba[2]);
}

void create_track_lights()
{
    t_track_load_state& s = track_load_state;
    if (s.placed_objects == NO_3D_OBJECT) {
        return;
    }
    t_track_lighting& lighting = s.lighting;
    std::fill(std::begin(lighting.cockpit_light_colour), std::end(lighting.cockpit_light_colour), 0.0f);
    lighting.sun_direction = DEFAULT_SUN_DIRECTION;
    lighting.ambient_colour = DEFAULT_AMBIENT_COLOUR;
    lighting.sun_light_colour = DEFAULT_SUN_LIGHT_COLOUR;
    lighting.sun_flare_direction = lighting.sun_direction;
    const t_3d_object_id sunlight = find_3d_light_by_name(s.database, "SUNLIGHT");
    if (sunlight == NO_3D_OBJECT) {
        return;
    }
    if (const t_3d_scene_light* light = get_3d_scene_light(s.placed_objects, sunlight, 0)) {
        lighting.sun_direction = {light->vector_a.x, light->vector_a.y, light->vector_a.z, 0.0f};
        lighting.ambient_colour = pack_light_colour(light->colour_2);
        lighting.sun_light_colour = pack_light_colour(light->colour_1);
    }
    lighting.sun_flare_direction = lighting.sun_direction;
    if (s.sky_dome != NO_3D_OBJECT) {
        if (const t_3d_scene_light* sun = get_3d_scene_light(s.sky_dome, sunlight, 0)) {
            t_vector3 towards{-sun->vector_b.x, -sun->vector_b.y, -sun->vector_b.z};
            if (normalise_vector_safe(towards) > 0.0f) {
                lighting.sun_flare_direction = {towards.x, towards.y, towards.z, 0.0f};
            }
        }
    }
    const t_3d_object_id cockpit = find_3d_light_by_name(s.database, "COCKPIT");
    if (cockpit == NO_3D_OBJECT || get_3d_scene_light(s.placed_objects, cockpit, 0) == nullptr ||
        s.sky_dome == NO_3D_OBJECT) {
        return;
    }
    if (const t_3d_scene_light* light = get_3d_scene_light(s.sky_dome, cockpit, 0)) {
        std::copy(light->colour_2.begin(), light->colour_2.end(), lighting.cockpit_light_colour);
    }
}

// The surface of each road texture, and the physics' values of every surface.
void load_surface_textures()
{
    const t_3d_texture_table& textures = get_3d_object_database(track_load_state.database)->textures;
    load_track_surface_textures(textures.names, textures.count);
    load_surface_database();
}

void clear_track_ids()
{
    t_track_load_state& s = track_load_state;
    s.database = NO_3D_OBJECT;
    s.sky_dome = NO_3D_OBJECT;
    s.mini_sky_dome = NO_3D_OBJECT;
    s.road_group = NO_3D_OBJECT;
    s.scenery_group = NO_3D_OBJECT;
    s.reflection_group = NO_3D_OBJECT;
    s.placed_objects = NO_3D_OBJECT;
    s.road = nullptr;
    s.objects = nullptr;
    s.scenery = nullptr;
    s.reflection = nullptr;
    std::fill(std::begin(s.effect_textures), std::end(s.effect_textures), nullptr);
}

void free_block(void*& block)
{
    if (block != nullptr) {
        free_memory(block);
        block = nullptr;
    }
}

void run_track_command(const char* arguments)
{
    load_track(arguments);
}

void shutdown_track_module()
{
    unload_track();
    for (t_track_texture_list& list : track_load_state.texture_lists) {
        free_block(reinterpret_cast<void*&>(list.textures));
        list = {};
    }
    module.initialised = 0;
}

void allocate_texture_list(t_track_texture_list& list, int32_t capacity)
{
    list.count = 0;
    list.capacity = capacity;
    list.textures =
        static_cast<t_screen**>(allocate_memory(static_cast<std::size_t>(capacity) * sizeof(t_screen*)));
}

}  // namespace

void add_unique_track_textures(t_track_texture_list& list, t_screen* const* textures, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        t_screen* texture = textures[i];
        if (std::find(list.textures, list.textures + list.count, texture) != list.textures + list.count) {
            continue;
        }
        if (list.count >= list.capacity) {
            debug_printf("TRACKINI: texture list full (%d)", list.capacity);
            return;
        }
        list.textures[list.count++] = texture;
    }
}

int32_t get_track_group_count(const t_3d_object_record& group)
{
    return group.links != nullptr ? group.link_count : 0;
}

t_track_placement get_track_placement(const t_3d_object_record& group, int32_t index)
{
    const t_3d_object_link& link = group.links[index];
    return {link.object_id,
            static_cast<int16_t>(link.value_a),
            {word_as_float(link.words[0]), word_as_float(link.words[1]), word_as_float(link.words[2])},
            {word_as_float(link.words[3]), word_as_float(link.words[4]), word_as_float(link.words[5])}};
}

namespace {

// The track data's points are dropped onto the loaded road.
bool road_height(float x, float z, float& height)
{
    t_vector4 normal{};
    return get_track_elevation(x, z, height, normal, nullptr) != 0;
}

}  // namespace

void init_track_module()
{
    track_sectors = {};
    clear_track_ids();
    if (module.initialised != 0) {
        return;
    }
    module.initialised = 1;
    set_track_height_query(road_height);
    t_track_console_switches& v = module.switches;
    register_console_int("track_separate_camera", &v.separate_camera, 0, 1, nullptr);
    register_console_int("track_draw_debug", &v.draw_debug, 0, 1, nullptr);
    register_console_int("track_draw_object_3d_bounds", &v.draw_object_3d_bounds, 0, 1, nullptr);
    register_console_int("track_use_object_3d_bounds", &v.use_object_3d_bounds, 0, 1, nullptr);
    register_console_int("track_render_building_box", &v.render_building_box, 0, 1, nullptr);
    register_console_int("track_remove_nonvis_cars", &v.remove_nonvis_cars, 0, 1, nullptr);
    register_console_command("track", run_track_command);
    for (int32_t kind = 0; kind < TRACK_TEXTURE_LIST_COUNT; ++kind) {
        allocate_texture_list(track_load_state.texture_lists[kind], kind == TRACK_TEXTURES_SKY
                                                                        ? TRACK_SKY_TEXTURE_CAPACITY
                                                                        : TRACK_SCENERY_TEXTURE_CAPACITY);
    }
    register_shutdown_function(shutdown_track_module);
}

void set_packed_track_folders(int32_t packed)
{
    module.packed_folders = packed;
}

void load_track(const char* track_name)
{
    t_track_load_state& s = track_load_state;
    s.id_stamp = s.id_stamp + 1 > TRACK_ID_STAMP_LIMIT ? 1 : s.id_stamp + 1;
    reset_elevation_cache(nullptr);
    unload_track();
    if (track_name == nullptr) {
        fatal_error("TRACKINI: Load Track called with NULL Track Parameter");
    }
    if (is_movie_stream_playing()) {
        fatal_error("TRACKINI: Unable to load track 3d objects while a movie is being streamed");
    }
    char folder[TRACK_NAME_SIZE];
    std::snprintf(folder, sizeof folder,
                  module.packed_folders != 0 ? PACKED_TRACK_FOLDER_FORMAT : TRACK_FOLDER_FORMAT, track_name);
    s.database = load_3d_object_database(folder);
    find_track_groups(track_name);
    size_grid(track_name);
    build_grid();
    build_placed_objects();
    reset_track_objects();
    create_camera_flashes(*s.road);
    create_track_effect_objects();
    create_track_animated_objects();
    load_surface_textures();
    create_track_lights();
    read_track_config(track_name);
}

void unload_track()
{
    t_track_load_state& s = track_load_state;
    free_block(s.near_block);
    free_block(s.grid_block);
    free_block(s.object_block);
    free_block(s.far_block);
    if (s.database != NO_3D_OBJECT) {
        free_3d_object_database(s.database);
    }
    clear_track_ids();
    for (t_track_texture_list& list : s.texture_lists) {
        clear_texture_list(list);
    }
    if (track_sectors.camera_flash_blocks != nullptr) {
        free_memory(track_sectors.camera_flash_blocks);
    }
    if (track_sectors.camera_flash_entries != nullptr) {
        free_memory(track_sectors.camera_flash_entries);
    }
    free_track_surface_textures();
    track_sectors = {};
}

const t_track_texture_list& get_track_translucent_texture_list()
{
    return track_load_state.texture_lists[TRACK_TEXTURES_TRANSLUCENT_OBJECTS];
}
