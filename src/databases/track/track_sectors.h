// The loaded track's square grid of sectors: each cell holds its road, scenery and reflection
// pieces, its near objects, camera flashes, the movable track objects now in it and its tyre
// marks. Also the lookups, the movable objects, the per-frame animations and flashes, the
// gathering of visible cells around the camera and the car shadows cast on the road pieces.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_instance.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_screen;
struct t_texture_projection;
struct t_tyre_mark_strip;  // a list head of the track effects
struct t_3d_object_database;
struct t_3d_object_record;
struct t_3d_object_extra_record;
struct t_track_object_instance;
struct t_3d_instance_attachment;

struct t_camera_flash {
    t_vector3 position;
    float timer;  // seconds; counts down, the flash shows during its last FLASH_VISIBLE_TIME
};

struct t_camera_flash_block {
    int32_t count;
    t_camera_flash* flashes;
};

struct t_track_sector {
    int32_t near_object_count;
    t_3d_object* road_piece;  // null when the cell has none
    t_3d_object* scenery_piece;
    t_3d_object* reflection_piece;
    t_3d_object** near_objects;  // near_object_count instances
    float radius;                // of the cell's bounding sphere about its centre at height 0
    t_camera_flash_block* camera_flashes;
    t_track_object_instance* dynamic_head;  // the movable objects now in the cell
    t_tyre_mark_strip* tyre_marks;
    // The road piece's attachment: the car shadows projected onto it this frame.
    t_3d_instance_attachment* road_attachment;
};

// A movable placed object (cone, board): reset to its placed pose at every race start.
struct t_track_object_instance {
    t_3d_object* instance;
    int32_t sub_object_index;  // within the placed-object group
    t_3d_object_id object_id;  // the track database's slot, the template's object index
    t_track_sector* sector;    // null off the grid and before the first reset
    t_track_object_instance* next;
    t_track_object_instance* previous;
};

struct t_track_grid {
    float cell_size;  // metres
    int32_t columns;
    int32_t rows;
    int32_t cell_count;
    float origin_x;  // the corner of cell (0, 0), metres
    float origin_z;
    t_track_sector*** row_table;  // rows rows of columns cell pointers
    t_track_sector* cells;
};

inline constexpr int32_t TRACK_ANIMATED_OBJECT_COUNT = 16;
inline constexpr int32_t TRACK_ANIMATION_FRAME_COUNT = 8;
inline constexpr float TRACK_ANIMATION_FRAME_TIME = 0.25f;  // seconds per frame

struct t_track_animated_object {
    int32_t object_index;  // of "ANIMATEDn" in the track database, -1 when absent
    t_3d_object_database* database;
    int32_t frame_count;  // 1 + the number of the last frame found
    float timer;          // seconds
    int32_t frame;
    int32_t frame_objects[TRACK_ANIMATION_FRAME_COUNT];  // "ANIMATEDn_k", -1 when missing
};

inline constexpr int32_t TRACK_DRAW_QUEUE_CAPACITY = 32;

// Everything the grid, its objects and flashes hold; zero when no track is loaded.
struct t_track_sector_state {
    t_track_grid grid;
    int32_t track_object_count;
    t_track_object_instance* track_objects;
    int32_t far_object_count;
    t_3d_object** far_objects;
    int32_t camera_flash_count;
    t_camera_flash_block* camera_flash_blocks;
    t_camera_flash* camera_flash_entries;
    t_track_animated_object animated[TRACK_ANIMATED_OBJECT_COUNT];
    int32_t draw_queue_count;
    t_3d_object* draw_queue[TRACK_DRAW_QUEUE_CAPACITY];
};

extern t_track_sector_state track_sectors;

// The cell's column and row (truncated toward zero); 1 when it lies on the grid, else 0.
int32_t get_track_sector_cell(float x, float z, int32_t& column, int32_t& row);
t_track_sector* find_track_sector_at(float x, float z);
t_track_sector* find_track_sector_at(float x, float z, int32_t& column, int32_t& row);
t_track_sector* get_track_sector(int32_t column, int32_t row);
// The centre of a cell at height 0.
t_vector3 get_track_sector_centre(int32_t column, int32_t row);

void relink_track_object_sector(t_track_object_instance& entry);
void reset_track_objects();
void reset_track_object(t_track_object_instance& entry);
int32_t get_track_object_count();
t_track_object_instance* get_track_objects();

// The road piece's surface words under the point: the extra record count into `count` and the
// records returned; 0 and null off the road.
const t_3d_object_extra_record* get_track_surface_values(float x, float z, int32_t& count);

// From the road group's point list; a flash off the grid is fatal. Called by the track loader.
void create_camera_flashes(const t_3d_object_record& road_group);
void update_track_animations(float delta_time);

// ---- Drawing ----

// What the track effects and the race view's deferred drawing offer the track; registered by the
// game's scene code. Any hook may be null, and its step is then skipped.
struct t_track_scene_hooks {
    // A sprite drawn after the scene (t_deferred_draw_kind).
    void (*queue_deferred_draw)(int32_t kind, uint32_t colour, const t_vector3& position, float size);
    void (*queue_tyre_marks)(t_tyre_mark_strip* strips);
    // The track's glow sprites and effect objects.
    void (*clear_glow_sprite_slots)();
    void (*set_glow_sprite_slot)(int32_t slot, t_screen* texture, t_screen* second_texture);
    void (*set_effect_object)(int32_t slot, t_screen* texture);
    t_screen* shadow_texture;  // the engine's own car shadow
};
extern t_track_scene_hooks track_scene_hooks;
void set_track_scene_hooks(const t_track_scene_hooks& hooks);

enum t_deferred_draw_kind : int32_t {
    DEFERRED_DRAW_SUN_FLARE = 0,
    DEFERRED_DRAW_CAMERA_FLASH = 4,
};

// The projector of a car shadow: a perspective from SHADOW_PROJECTOR_HEIGHT above the caster;
// the texture covers the ground extent that scale_u and scale_v give (height / extent).
void make_shadow_projection(t_texture_projection& projection, const t_matrix& projector, float scale_u,
                            float scale_v);

// Writes at most `capacity` cells, nearest rings first; returns how many.
int32_t gather_visible_track_sectors(int32_t ring_radius, const t_vector3& camera_position,
                                     t_track_sector** visible, int32_t capacity);
void add_track_sectors_to_render_list(t_track_sector* const* visible, int32_t count);

// A car as the scene drawing keeps it for each shadow caster.
struct t_track_shadow_caster {
    const t_3d_object* car;  // its shadow box is its object's secondary geometry
    t_vector3 position;      // where the shadow is cast from
    float shadow_alpha;      // 0..1, used when use_own_alpha is set
    int32_t use_own_alpha;   // else the sun light's alpha
};
void project_car_shadow_on_track(const t_track_shadow_caster& caster, int32_t projection_index);
void queue_sun_flare();
void apply_track_lighting();

void clear_track_draw_queue();
// Nothing is added once the queue holds TRACK_DRAW_QUEUE_CAPACITY items.
void add_to_track_draw_queue(t_3d_object* item);
