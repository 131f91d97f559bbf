#include "databases/track/track_sectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "databases/track/track_load.h"
#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/sub_objects.h"
#include "platform/log.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/random.h"
#include "platform/memory.h"

t_track_sector_state track_sectors;
t_track_scene_hooks track_scene_hooks;

namespace {

constexpr float RANDOM_SCALE = 1.0f / 32767.0f;
constexpr float FLASH_FIRST_SPREAD = 3.1f;   // seconds before a flash first fires, at most
constexpr float FLASH_REARM_SPREAD = 2.0f;   // seconds added to FLASH_REARM_MINIMUM, at most
constexpr float FLASH_REARM_MINIMUM = 1.1f;  // seconds between flashes, at least
constexpr float FLASH_VISIBLE_TIME = 0.1f;   // seconds: the flash brightens over its last tenth
constexpr float FLASH_SPRITE_SIZE = 2.0f;
constexpr float SUN_FLARE_DISTANCE = 3000.0f;  // metres from the camera
constexpr float SUN_FLARE_SIZE = 0.25f;
constexpr float SHADOW_BOX_SCALE = 2.0f;            // the shadow covers twice the box's bounds
constexpr float SHADOW_PROJECTOR_HEIGHT = 1000.0f;  // metres above the caster
constexpr float HALF_PI = 1.57079632679f;
constexpr int32_t SHADOW_TARGET_COUNT = 4;  // casters with their own render target
constexpr float SHADOW_TARGET_SCALE_U = 469.9921875f;
constexpr float SHADOW_TARGET_SCALE_V = 310.00003f;
constexpr int32_t NEAR_RING_SQUARED = 4;  // tyre marks of hidden cells this close are still drawn
// Cell coordinates beyond this are off any grid and never converted to an integer.
constexpr float LARGEST_CELL_COORDINATE = 1073741824.0f;

// Truncation toward zero; false when the value cannot name a cell.
bool get_cell_coordinate(float offset, float inverse_size, int32_t& cell)
{
    const float scaled = offset * inverse_size;
    if (!(scaled > -LARGEST_CELL_COORDINATE && scaled < LARGEST_CELL_COORDINATE)) {
        cell = -1;
        return false;
    }
    cell = static_cast<int32_t>(scaled);
    return true;
}

bool get_cell(float x, float z, int32_t& column, int32_t& row)
{
    const t_track_grid& grid = track_sectors.grid;
    column = -1;
    row = -1;
    if (grid.cell_count <= 0 || !(grid.cell_size > 0.0f)) {
        return false;
    }
    const float inverse = 1.0f / grid.cell_size;
    const bool column_found = get_cell_coordinate(x - grid.origin_x, inverse, column);
    const bool row_found = get_cell_coordinate(z - grid.origin_z, inverse, row);
    return column_found && row_found;
}

void unlink_from_sector(t_track_object_instance& entry)
{
    if (entry.next != nullptr) {
        entry.next->previous = entry.previous;
    }
    if (entry.previous != nullptr) {
        entry.previous->next = entry.next;
    } else if (entry.sector != nullptr) {
        entry.sector->dynamic_head = entry.next;
    }
}

float next_random_fraction()
{
    return static_cast<float>(random_value()) * RANDOM_SCALE;
}

uint32_t flash_grey(float timer)
{
    const uint32_t level =
        static_cast<uint32_t>(static_cast<int32_t>((FLASH_VISIBLE_TIME - timer) * 10.0f * 255.0f)) & 0xFFu;
    return level * 0x01010101u;
}

void visit_sector(int32_t column, int32_t row, int32_t ring, t_track_sector** visible, int32_t capacity,
                  int32_t& count)
{
    t_track_sector* sector = get_track_sector(column, row);
    if (sector == nullptr) {
        return;
    }
    const t_vector3 centre = get_track_sector_centre(column, row);
    t_vector4 camera_centre;
    transform_point_to_camera_space(centre, camera_centre);
    if (is_sphere_in_view(camera_centre, sector->radius) == 0 || count >= capacity) {
        if (ring * ring < NEAR_RING_SQUARED && sector->tyre_marks != nullptr &&
            track_scene_hooks.queue_tyre_marks) {
            track_scene_hooks.queue_tyre_marks(sector->tyre_marks);
        }
        return;
    }
    visible[count++] = sector;
    if (sector->road_piece != nullptr) {
        t_3d_object& road = *sector->road_piece;
        const int32_t added = add_3d_object_to_render_list(road);
        if (added != 0 && sector->tyre_marks != nullptr && track_scene_hooks.queue_tyre_marks) {
            track_scene_hooks.queue_tyre_marks(sector->tyre_marks);
        }
        // The car shadows of this frame are projected afresh.
        if (sector->road_attachment != nullptr) {
            sector->road_attachment->projections = nullptr;
        }
        road.draw_flags = static_cast<uint8_t>(road.draw_flags & ~OBJECT_DRAW_FLAG_RECEIVES_PROJECTIONS);
    }
    if (sector->scenery_piece != nullptr) {
        add_3d_object_to_render_list(*sector->scenery_piece);
    }
    if (sector->camera_flashes != nullptr && track_scene_hooks.queue_deferred_draw) {
        const t_camera_flash_block& block = *sector->camera_flashes;
        for (int32_t i = 0; i < block.count; ++i) {
            const t_camera_flash& flash = block.flashes[i];
            if (flash.timer <= FLASH_VISIBLE_TIME) {
                track_scene_hooks.queue_deferred_draw(DEFERRED_DRAW_CAMERA_FLASH, flash_grey(flash.timer),
                                                      flash.position, FLASH_SPRITE_SIZE);
            }
        }
    }
}

void add_if_set(t_3d_object* instance)
{
    if (instance != nullptr) {
        add_3d_object_to_render_list(*instance);
    }
}

// An animated object's record is replaced by its frame's only when instances of the one can show
// the other: the same node and level layout.
bool frames_share_layout(const t_3d_object_record& a, const t_3d_object_record& b)
{
    return a.node_count == b.node_count && a.detail_level_count == b.detail_level_count &&
           a.pair_slot_count == b.pair_slot_count && ((a.flags ^ b.flags) & OBJECT_FLAG_COMPOUND) == 0;
}

void step_animated_object(t_track_animated_object& animated, float delta_time)
{
    animated.timer += delta_time;
    if (animated.timer < TRACK_ANIMATION_FRAME_TIME) {
        return;
    }
    while (animated.timer >= TRACK_ANIMATION_FRAME_TIME) {
        animated.timer -= TRACK_ANIMATION_FRAME_TIME;
    }
    animated.frame = animated.frame + 1 >= animated.frame_count ? 0 : animated.frame + 1;
    const int32_t frame_object = animated.frame_objects[animated.frame];
    if (frame_object < 0 || animated.database == nullptr) {
        return;
    }
    t_3d_object_record& shown = animated.database->objects[animated.object_index];
    const t_3d_object_record& frame = animated.database->objects[frame_object];
    if (frames_share_layout(shown, frame)) {
        shown = frame;
    }
}

}  // namespace

int32_t get_track_sector_cell(float x, float z, int32_t& column, int32_t& row)
{
    if (!get_cell(x, z, column, row)) {
        return 0;
    }
    const t_track_grid& grid = track_sectors.grid;
    return column >= 0 && column < grid.columns && row >= 0 && row < grid.rows ? 1 : 0;
}

t_track_sector* find_track_sector_at(float x, float z, int32_t& column, int32_t& row)
{
    if (get_track_sector_cell(x, z, column, row) == 0) {
        return nullptr;
    }
    return track_sectors.grid.row_table[row][column];
}

t_track_sector* find_track_sector_at(float x, float z)
{
    int32_t column = 0;
    int32_t row = 0;
    return find_track_sector_at(x, z, column, row);
}

t_track_sector* get_track_sector(int32_t column, int32_t row)
{
    const t_track_grid& grid = track_sectors.grid;
    if (grid.row_table == nullptr || column < 0 || column >= grid.columns || row < 0 || row >= grid.rows) {
        return nullptr;
    }
    return grid.row_table[row][column];
}

t_vector3 get_track_sector_centre(int32_t column, int32_t row)
{
    const t_track_grid& grid = track_sectors.grid;
    return {static_cast<float>(column) * grid.cell_size + grid.origin_x + grid.cell_size * 0.5f, 0.0f,
            static_cast<float>(row) * grid.cell_size + grid.origin_z + grid.cell_size * 0.5f};
}

void relink_track_object_sector(t_track_object_instance& entry)
{
    const t_matrix& matrix = entry.instance->matrix;
    t_track_sector* sector = find_track_sector_at(matrix_element(matrix, 3, 0), matrix_element(matrix, 3, 2));
    if (sector == entry.sector) {
        return;
    }
    unlink_from_sector(entry);
    if (sector != nullptr) {
        entry.previous = nullptr;
        entry.next = sector->dynamic_head;
        if (sector->dynamic_head != nullptr) {
            sector->dynamic_head->previous = &entry;
        }
        sector->dynamic_head = &entry;
    } else {
        entry.next = nullptr;
        entry.previous = nullptr;
    }
    entry.sector = sector;
}

void reset_track_object(t_track_object_instance& entry)
{
    const t_track_placement placement =
        get_track_placement(*track_load_state.objects, entry.sub_object_index);
    matrix_from_angles_and_position(entry.instance->matrix, -placement.angles.x, -placement.angles.y,
                                    placement.angles.z, placement.position.x, placement.position.y,
                                    placement.position.z);
    relink_track_object_sector(entry);
}

void reset_track_objects()
{
    for (int32_t i = 0; i < track_sectors.track_object_count; ++i) {
        reset_track_object(track_sectors.track_objects[i]);
    }
}

int32_t get_track_object_count()
{
    return track_sectors.track_object_count;
}

t_track_object_instance* get_track_objects()
{
    return track_sectors.track_objects;
}

const t_3d_object_extra_record* get_track_surface_values(float x, float z, int32_t& count)
{
    const t_track_sector* sector = find_track_sector_at(x, z);
    if (sector == nullptr || sector->road_piece == nullptr) {
        count = 0;
        return nullptr;
    }
    count = get_3d_object_extra_value_a(sector->road_piece->object_id);
    return get_3d_object_extra_value_b(sector->road_piece->object_id);
}

void create_camera_flashes(const t_3d_object_record& road_group)
{
    if (road_group.point_list == nullptr || road_group.point_list->count == 0) {
        return;
    }
    const t_3d_point_list& points = *road_group.point_list;
    t_track_grid& grid = track_sectors.grid;
    auto* counts =
        static_cast<int32_t*>(allocate_memory(static_cast<std::size_t>(grid.cell_count) * sizeof(int32_t)));
    std::memset(counts, 0, static_cast<std::size_t>(grid.cell_count) * sizeof(int32_t));
    int32_t cells_with_flashes = 0;
    for (int32_t i = 0; i < points.count; ++i) {
        const t_track_sector* sector = find_track_sector_at(points.points[i].x, points.points[i].z);
        if (sector == nullptr) {
            fatal_error("Unable to find a track sector to put camera flashes");
        }
        cells_with_flashes += counts[sector - grid.cells]++ == 0 ? 1 : 0;
    }
    auto* blocks = static_cast<t_camera_flash_block*>(
        allocate_memory(static_cast<std::size_t>(cells_with_flashes) * sizeof(t_camera_flash_block)));
    auto* entries = static_cast<t_camera_flash*>(
        allocate_memory(static_cast<std::size_t>(points.count) * sizeof(t_camera_flash)));
    int32_t next_block = 0;
    int32_t next_entry = 0;
    for (int32_t c = 0; c < grid.cell_count; ++c) {
        if (counts[c] == 0) {
            continue;
        }
        t_camera_flash_block& block = blocks[next_block++];
        block = {0, entries + next_entry};
        next_entry += counts[c];
        grid.cells[c].camera_flashes = &block;
    }
    free_memory(counts);
    for (int32_t i = 0; i < points.count; ++i) {
        t_camera_flash_block& block =
            *find_track_sector_at(points.points[i].x, points.points[i].z)->camera_flashes;
        block.flashes[block.count++] = {points.points[i], next_random_fraction() * FLASH_FIRST_SPREAD};
    }
    track_sectors.camera_flash_blocks = blocks;
    track_sectors.camera_flash_entries = entries;
    track_sectors.camera_flash_count = points.count;
}

void update_track_animations(float delta_time)
{
    for (t_track_animated_object& animated : track_sectors.animated) {
        if (animated.object_index >= 0 && animated.frame_count > 0) {
            step_animated_object(animated, delta_time);
        }
    }
    for (int32_t i = 0; i < track_sectors.camera_flash_count; ++i) {
        t_camera_flash& flash = track_sectors.camera_flash_entries[i];
        flash.timer -= delta_time;
        if (flash.timer < 0.0f) {
            flash.timer = next_random_fraction() * FLASH_REARM_SPREAD + FLASH_REARM_MINIMUM;
        }
    }
}

void set_track_scene_hooks(const t_track_scene_hooks& hooks)
{
    track_scene_hooks = hooks;
}

int32_t gather_visible_track_sectors(int32_t ring_radius, const t_vector3& camera_position,
                                     t_track_sector** visible, int32_t capacity)
{
    int32_t cx = 0;
    int32_t cz = 0;
    if (!get_cell(camera_position.x, camera_position.z, cx, cz)) {
        return 0;
    }
    const float reach = static_cast<float>(ring_radius) + 0.5f;
    const int32_t limit = static_cast<int32_t>(reach * reach);
    int32_t count = 0;
    visit_sector(cx, cz, 0, visible, capacity, count);
    for (int32_t d = 1; d <= ring_radius; ++d) {
        const int32_t d2 = d * d;
        for (int32_t side : {-d, d}) {
            for (int32_t offset = -d; offset <= d; ++offset) {
                if (d2 + offset * offset <= limit) {
                    visit_sector(cx + side, cz + offset, d, visible, capacity, count);
                }
            }
        }
        for (int32_t side : {-d, d}) {
            for (int32_t offset = -d + 1; offset <= d - 1; ++offset) {
                if (d2 + offset * offset <= limit) {
                    visit_sector(cx + offset, cz + side, d, visible, capacity, count);
                }
            }
        }
    }
    return count;
}

void add_track_sectors_to_render_list(t_track_sector* const* visible, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const t_track_sector& sector = *visible[i];
        for (int32_t n = 0; n < sector.near_object_count; ++n) {
            add_if_set(sector.near_objects[n]);
        }
        for (const t_track_object_instance* entry = sector.dynamic_head; entry != nullptr;
             entry = entry->next) {
            add_if_set(entry->instance);
        }
    }
    for (int32_t i = 0; i < track_sectors.far_object_count; ++i) {
        add_if_set(track_sectors.far_objects[i]);
    }
}

void make_shadow_projection(t_texture_projection& projection, const t_matrix& projector, float scale_u,
                            float scale_v)
{
    // World to the projector's frame: the frame's rotation transposed, then its position.
    t_matrix& to_projector = projection.world_to_projector;
    set_identity_matrix(to_projector);
    const t_vector3 position = get_matrix_row(projector, 3);
    for (int32_t axis = 0; axis < 3; ++axis) {
        const t_vector3 row = get_matrix_row(projector, axis);
        matrix_element(to_projector, 0, axis) = row.x;
        matrix_element(to_projector, 1, axis) = row.y;
        matrix_element(to_projector, 2, axis) = row.z;
        matrix_element(to_projector, 3, axis) = -dot_product(position, row);
    }
    // A perspective along the projector's forward axis: (u w, v w, w), w the distance.
    t_matrix& to_texture = projection.projector_to_texture;
    to_texture.element.fill(0.0f);
    matrix_element(to_texture, 0, 0) = scale_u;
    matrix_element(to_texture, 1, 1) = -scale_v;
    matrix_element(to_texture, 2, 0) = 0.5f;
    matrix_element(to_texture, 2, 1) = 0.5f;
    matrix_element(to_texture, 2, 2) = 1.0f;
    matrix_element(to_texture, 3, 3) = 1.0f;
}

void project_car_shadow_on_track(const t_track_shadow_caster& caster, int32_t projection_index)
{
    if (caster.car == nullptr) {
        return;
    }
    const t_3d_bounding_box* box = get_3d_object_secondary_geometry(caster.car->object_id);
    if (box == nullptr) {
        return;
    }
    const t_matrix& car = caster.car->matrix;
    const float heading = std::atan2(matrix_element(car, 2, 0), matrix_element(car, 2, 2));
    const float s = std::sin(heading);
    const float c = std::cos(heading);
    const float car_x = matrix_element(car, 3, 0);
    const float car_z = matrix_element(car, 3, 2);
    int32_t first_column = 0, last_column = -1, first_row = 0, last_row = -1;
    bool first = true;
    for (float bx : {box->min_x * SHADOW_BOX_SCALE, box->max_x * SHADOW_BOX_SCALE}) {
        for (float bz : {box->min_z * SHADOW_BOX_SCALE, box->max_z * SHADOW_BOX_SCALE}) {
            int32_t column = 0;
            int32_t row = 0;
            if (!get_cell(car_x + bx * c + bz * s, car_z - bx * s + bz * c, column, row)) {
                return;
            }
            first_column = first ? column : std::min(first_column, column);
            last_column = first ? column : std::max(last_column, column);
            first_row = first ? row : std::min(first_row, row);
            last_row = first ? row : std::max(last_row, row);
            first = false;
        }
    }
    t_matrix projector{};
    matrix_from_angles_and_position(projector, heading, -HALF_PI, 0.0f, caster.position.x,
                                    caster.position.y + SHADOW_PROJECTOR_HEIGHT, caster.position.z);
    t_screen* texture =
        projection_index < SHADOW_TARGET_COUNT ? get_effect_target_d(projection_index) : nullptr;
    float scale_u = SHADOW_TARGET_SCALE_U;
    float scale_v = SHADOW_TARGET_SCALE_V;
    if (texture == nullptr) {
        const float width = (box->max_x - box->min_x) * SHADOW_BOX_SCALE;
        const float length = (box->max_z - box->min_z) * SHADOW_BOX_SCALE;
        if (!(width > 0.0f) || !(length > 0.0f) || track_scene_hooks.shadow_texture == nullptr) {
            return;
        }
        texture = track_scene_hooks.shadow_texture;
        scale_u = SHADOW_PROJECTOR_HEIGHT / width;
        scale_v = SHADOW_PROJECTOR_HEIGHT / length;
    }
    // Black, as dark as the car asks or as the sun's alpha makes it.
    const uint32_t shadow_alpha =
        caster.use_own_alpha != 0
            ? static_cast<uint32_t>(std::clamp(static_cast<int32_t>(caster.shadow_alpha * 255.0f), 0, 255))
            : track_load_state.lighting.sun_light_colour >> 24;
    for (int32_t row = first_row; row <= last_row; ++row) {
        for (int32_t column = first_column; column <= last_column; ++column) {
            t_track_sector* sector = get_track_sector(column, row);
            if (sector == nullptr || sector->road_piece == nullptr || sector->road_attachment == nullptr) {
                continue;
            }
            t_texture_projection* projection = allocate_texture_projection();
            if (projection == nullptr) {
                return;
            }
            make_shadow_projection(*projection, projector, scale_u, scale_v);
            projection->texture = texture;
            projection->additive = 0;
            projection->colour = shadow_alpha << 24;
            projection->next = sector->road_attachment->projections;
            sector->road_attachment->projections = projection;
            sector->road_piece->draw_flags |= OBJECT_DRAW_FLAG_RECEIVES_PROJECTIONS;
        }
    }
}

void queue_sun_flare()
{
    const t_matrix* camera = get_current_camera();
    if (camera == nullptr || track_scene_hooks.queue_deferred_draw == nullptr) {
        return;
    }
    const t_vector4& direction = track_load_state.lighting.sun_flare_direction;
    const t_vector3 position{matrix_element(*camera, 3, 0) - SUN_FLARE_DISTANCE * direction.x,
                             matrix_element(*camera, 3, 1) - SUN_FLARE_DISTANCE * direction.y,
                             matrix_element(*camera, 3, 2) - SUN_FLARE_DISTANCE * direction.z};
    track_scene_hooks.queue_deferred_draw(DEFERRED_DRAW_SUN_FLARE, track_load_state.lighting.sun_light_colour,
                                          position, SUN_FLARE_SIZE);
}

void apply_track_lighting()
{
    t_3d_view* view = get_current_3d_view();
    if (view == nullptr) {
        return;
    }
    const t_track_lighting& lighting = track_load_state.lighting;
    set_3d_view_ambient_light(view, lighting.ambient_colour, 1.0f);
    set_3d_view_light_vector(view, lighting.sun_light_colour, 1.0f,
                             {lighting.sun_direction.x, lighting.sun_direction.y, lighting.sun_direction.z});
    set_current_3d_view(view);
}

void clear_track_draw_queue()
{
    track_sectors.draw_queue_count = 0;
}

void add_to_track_draw_queue(t_3d_object* item)
{
    if (track_sectors.draw_queue_count < TRACK_DRAW_QUEUE_CAPACITY) {
        track_sectors.draw_queue[track_sectors.draw_queue_count++] = item;
    }
}
