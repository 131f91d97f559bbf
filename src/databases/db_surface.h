// Ground surfaces: six numbers per surface type for the physics, from data/surface.dat, and the
// loaded track's map from its textures to surface types.
#pragma once

#include <cstdint>

enum t_surface_type : int32_t {
    SURFACE_INVALID,
    SURFACE_TARMAC,
    SURFACE_KERB,
    SURFACE_CONCRETE,
    SURFACE_DIRT,
    SURFACE_GRASS,
    SURFACE_GRAVEL,
    SURFACE_UNKNOWN,
    SURFACE_TYPE_COUNT,
};

struct t_surface_data {
    uint8_t type;
    float drag;
    float friction;        // grip factor, 1 on dry tarmac
    float bump_amplitude;  // metres
    float bump_frequency;  // bumps per metre
    float sink_factor;
    float cooling_factor;
};

struct t_surface_texture_pair {
    int32_t texture_index;  // within the track's 3D object database
    int32_t surface_type;
};

// 0 when the file does not exist (the table keeps what it held), else 1.
int32_t load_surface_database();
// Null for a type outside the table.
t_surface_data* get_surface_data(int32_t surface_type);

// From the texture names of the current track's 3D object database, in texture order; a name is
// of the surface whose prefix it begins with. No names (no database) only warns.
void load_track_surface_textures(const char* const* texture_names, int32_t count);
void free_track_surface_textures();
const t_surface_texture_pair* get_surface_texture_pair(int32_t i);
int32_t get_surface_texture_count();
