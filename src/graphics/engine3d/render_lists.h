// 3D scenes and render lists. A scene brackets every 3D drawing of a frame; inside it callers put
// object instances into render lists and draw a list: opaque objects at once (through the
// material bins of material_drawing.h), then the translucent parts, farthest first, blended.
#pragma once

#include <cstdint>
#include <functional>

#include "graphics/engine3d/scene_light.h"
#include "graphics/objects/object_id.h"
#include "graphics/objects/object_instance.h"
#include "platform/maths/maths_matrix.h"

struct t_screen;
struct t_3d_geometry_record;

enum t_scene_mode : int32_t {
    SCENE_MODE_NONE = 0,
    SCENE_MODE_SCREEN_SPACE = 1,  // the 640 x 480 layout space (front end, single objects)
    SCENE_MODE_CAMERA = 2,        // the current view's camera
};

inline constexpr int32_t TEXTURE_PROJECTION_CAPACITY = 64;
inline constexpr int32_t RENDER_LIST_ENTRY_CAPACITY = 4096;
inline constexpr int32_t RENDER_LIST_CAPACITY = 10;
inline constexpr int32_t TRANSLUCENT_GROUP_CAPACITY = 1024;

// A texture thrown onto the geometry of a receiving instance (a car's shadow on the track).
// World positions go through world_to_projector, then projector_to_texture, to (u w, v w, w).
struct t_texture_projection {
    t_matrix world_to_projector;
    t_matrix projector_to_texture;
    const t_screen* texture;
    int32_t additive;            // 1: added to the picture, else blended by its alpha
    uint32_t colour;             // 0xAARRGGBB; its alpha scales the texture's (opaque white after allocation)
    t_texture_projection* next;  // the next projection onto the same instance
};

// What an instance's attachment holds, by its draw flags: its own light set
// (OBJECT_DRAW_FLAG_OWN_LIGHT_SET) and the first projection thrown onto it
// (OBJECT_DRAW_FLAG_RECEIVES_PROJECTIONS).
struct t_3d_instance_attachment {
    t_3d_light_set light;
    t_texture_projection* projections;
};

enum t_part_animation_flag : uint8_t {
    PART_ANIMATION_ANIMATED = 0x01,  // the record replaces the part's placement and fade
    PART_ANIMATION_VISIBLE = 0x02,   // with PART_ANIMATION_ANIMATED: the part is drawn
};

// The pose of one part of an animated instance. An instance's part_animations is null, or one
// record per node of its object (all levels), in the object's node order (the levels first).
struct t_3d_part_animation {
    uint8_t flags;       // t_part_animation_flag
    t_vector3 position;  // from the parent, in the parent's axes
    t_vector3 angles;    // a, b, c as the node's
    t_vector3 scale;
    float fade;
};

enum t_render_entry_kind : int32_t {
    RENDER_ENTRY_OBJECT = 1,
    RENDER_ENTRY_TRANSLUCENT = 4,
};

enum t_translucent_group_flag : int32_t {
    TRANSLUCENT_GROUP_NEEDS_CLIPPING = 0x01,
};

// One geometry of an instance that has translucent batches.
struct t_translucent_group {
    t_matrix world;  // the geometry's world matrix, rows scaled
    t_vector4 camera_centre;
    t_3d_object_id geometry_id;
    t_vector4 scale;
    int32_t flags;  // t_translucent_group_flag
    float fade;
    const t_3d_light_set* light;  // on the first group of a chain: the instance's own light, or null
    t_translucent_group* next;
};

struct t_render_list_entry {
    t_render_list_entry* previous;  // toward the head
    t_render_list_entry* next;
    int32_t kind;                 // t_render_entry_kind
    float key;                    // camera-space depth
    int32_t reversed_winding;     // translucent entries
    t_3d_object* instance;        // RENDER_ENTRY_OBJECT
    t_translucent_group* groups;  // RENDER_ENTRY_TRANSLUCENT
    const t_3d_light_set* light;  // RENDER_ENTRY_TRANSLUCENT: the instance's own light, or null
};

struct t_render_list {
    t_render_list_entry* opaque_head;
    t_render_list_entry* translucent_head;  // descending keys: farthest first
    t_render_list_entry* cursor;            // the translucent entry inserted last
};

// ---- Scenes

// 1 when the device scene began (draw only then); 0 when the device could not begin one.
int32_t begin_3d_scene(int32_t mode);
void end_3d_scene();
int32_t get_3d_scene_mode();
// 1 while the current camera is mirrored (culling clockwise).
int32_t get_3d_scene_winding();
// Sets the device transforms of the mode (also used by the single-object drawing).
void set_3d_scene_transforms(int32_t mode);
// Culls by the scene's winding, reversed when asked.
void apply_3d_scene_culling(bool reversed);
void post_3d_scene_hook_a();
void post_3d_scene_hook_b();

// The next record of the scene's pool; null (and nothing projected) once it is used up.
t_texture_projection* allocate_texture_projection();
int32_t get_3d_scene_texture_projection_count();

// ---- Render lists

void reset_render_lists();
// Fatal "3DOBJBUF" past RENDER_LIST_CAPACITY lists since the last reset.
t_render_list* allocate_render_list();
void set_current_render_list(t_render_list* list);
t_render_list* get_current_render_list();
void clear_render_list_opaque();
void clear_render_list_translucent();

// 1 when added; 0 when culled by distance or view, or when the entry pool is full.
int32_t add_3d_object_to_render_list(t_3d_object& instance);
// Without the distance and view tests; 0 only when the pool is full.
int32_t add_3d_object_to_render_list_unculled(t_3d_object& instance);

void draw_render_list(int32_t with_translucent);
void draw_render_list_translucent();
void draw_render_list_screen_space(int32_t with_translucent);
void draw_3d_objects(t_render_list_entry* first_entry);
void draw_3d_translucent_groups(t_render_list_entry* first_entry);
// Queues one instance's visible geometry into the material bins and its translucent groups into
// the current list.
void draw_3d_object(t_3d_object& instance);

// Geometry space to camera space for a world matrix (rows scaled, row 3 the world position) seen
// from the current camera (or the identity in screen space); `relative` gets the position minus
// the camera's, w 1.
t_matrix get_3d_geometry_camera_transform(const t_matrix& world, t_vector4& relative);
// Every geometry of the instance's detail level with its object-space placement, parts included.
void for_each_3d_object_geometry(const t_3d_object& instance, int32_t level,
                                 const std::function<void(t_3d_object_id, const t_matrix&)>& visit);

// For the checks of the scene's drawing: the pools' use since the last reset.
struct t_render_list_usage {
    int32_t entries;
    int32_t lists;
    int32_t translucent_groups;
};
t_render_list_usage get_render_list_usage();
