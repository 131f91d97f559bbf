// Elevation caches: each remembers the last piece of road found under a point, so that a caller
// that moves a little each frame finds the ground again quickly.
//
// Only the least of it is here yet: the cache's life cycle and a query that finds no surface
// until the track loader builds the sector grid.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_elevation_cache {
    int32_t track_stamp;    // the track it was made for
    float fallback_height;  // metres; what a query that finds nothing returns
    t_vector4 last_normal;  // of the last surface found
};

// A new zeroed cache stamped with the current track; every cache must be destroyed before the
// session ends.
t_elevation_cache* create_elevation_cache();
void destroy_elevation_cache(t_elevation_cache* cache);
int32_t count_live_elevation_caches();

// 1 with the height (metres) and unit normal of the surface under (x, z); 0 with the cache's
// fallback height and last normal when there is no surface there.
int32_t get_track_elevation(float x, float z, float& height, t_vector4& normal, t_elevation_cache* cache);
