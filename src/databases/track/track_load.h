// Loading a track: its 3D database (road, scenery and reflection pieces cut into a sector grid,
// placed objects, sky, lights, effect textures, animated objects) and its configuration. One
// track is current at a time.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "platform/maths/maths_vector.h"

struct t_screen;
struct t_3d_object_record;

inline constexpr int32_t TRACK_SCENERY_TEXTURE_CAPACITY = 512;
inline constexpr int32_t TRACK_SKY_TEXTURE_CAPACITY = 12;
inline constexpr int32_t TRACK_ID_STAMP_LIMIT = 16384;  // stamps run 1 to this and wrap to 1

// The distinct textures of a class of the track's objects; never holds more than its capacity.
struct t_track_texture_list {
    int32_t count;
    int32_t capacity;
    t_screen** textures;
};

// Adds the textures the list lacks, in order; those that find it full are left out.
void add_unique_track_textures(t_track_texture_list& list, t_screen* const* textures, int32_t count);

enum t_track_texture_list_kind : int32_t {
    TRACK_TEXTURES_ROAD_AND_SCENERY,
    TRACK_TEXTURES_REFLECTION,
    TRACK_TEXTURES_OPAQUE_OBJECTS,
    TRACK_TEXTURES_TRANSLUCENT_OBJECTS,
    TRACK_TEXTURES_SKY,
    TRACK_TEXTURE_LIST_COUNT
};

enum t_track_effect_texture : int32_t {
    TRACK_EFFECT_CAMERA_FLARE,
    TRACK_EFFECT_GRASS,
    TRACK_EFFECT_HEADLIGHT_FLARE,
    TRACK_EFFECT_REARLIGHT_FLARE,
    TRACK_EFFECT_SMOKEANDDUST,
    TRACK_EFFECT_SPARK,
    TRACK_EFFECT_SPECULAR_SPRITE,
    TRACK_EFFECT_SPRAY,
    TRACK_EFFECT_SUN_FLARE,
    TRACK_EFFECT_TRACK_REFLECTION,
    TRACK_EFFECT_TRACK_SPECULAR,
    TRACK_EFFECT_TEXTURE_COUNT
};

// The track's lights, read by the scene drawing.
struct t_track_lighting {
    uint32_t ambient_colour;        // 0xAARRGGBB
    uint32_t sun_light_colour;      // 0xAARRGGBB
    t_vector4 sun_direction;        // w 0; the way the light travels
    t_vector4 sun_flare_direction;  // w 0; from the sun toward the scene
    float cockpit_light_colour[4];  // r, g, b, a in 0..1
};

struct t_track_load_state {
    t_3d_object_id database;  // NO_3D_OBJECT when no track is loaded
    t_3d_object_id sky_dome;
    t_3d_object_id mini_sky_dome;
    t_3d_object_id road_group;
    t_3d_object_id scenery_group;
    t_3d_object_id reflection_group;
    t_3d_object_id placed_objects;
    const t_3d_object_record* road;  // null when absent
    const t_3d_object_record* objects;
    const t_3d_object_record* scenery;
    const t_3d_object_record* reflection;
    t_screen* effect_textures[TRACK_EFFECT_TEXTURE_COUNT];
    t_track_texture_list texture_lists[TRACK_TEXTURE_LIST_COUNT];
    t_track_lighting lighting;
    int32_t id_stamp;  // 1 to TRACK_ID_STAMP_LIMIT; 0 before the first load
    // The allocations of the current track.
    void* grid_block;
    void* near_block;
    void* far_block;
    void* object_block;
};

extern t_track_load_state track_load_state;

// One sub-object of a track group (a link of the group object): the object placed, whether it is
// movable, and where. The link's first value is the movable template's object index, or
// TRACK_NOT_MOVABLE; its six words are the position x, y, z and the angles a, b, c as floats.
inline constexpr int32_t TRACK_NOT_MOVABLE = -1;  // 0xFFFF in the file
struct t_track_placement {
    t_3d_object_id object;
    int32_t template_index;  // TRACK_NOT_MOVABLE for scenery that never moves
    t_vector3 position;      // metres
    t_vector3 angles;        // radians
};
int32_t get_track_group_count(const t_3d_object_record& group);
t_track_placement get_track_placement(const t_3d_object_record& group, int32_t index);

// Once at start-up: console variables, the "track" command and the texture lists.
void init_track_module();
// Every failure is fatal.
void load_track(const char* track_name);
void unload_track();
// The folders under 3ddata/tracks.xb instead of 3ddata/tracks ("xtracks").
void set_packed_track_folders(int32_t packed);

const t_track_texture_list& get_track_translucent_texture_list();
