// The height and normal of the track's road surface under a point. Each caller keeps an
// elevation cache of its last hit, since its queries move little from one frame to the next;
// callers that pass none share a default cache. A cache belongs to the track it was made for.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_3d_object;
struct t_3d_primitive_batch;

struct t_elevation_cache {
    int32_t track_stamp;                     // the track id stamp when made or last reset
    const t_3d_object* road_piece;           // of the last hit's sector; null after creation or reset
    const t_3d_primitive_batch* face_group;  // the batch of the last hit
    const uint8_t* strip;                    // its index run: a u16 count, then the indices
    int32_t strip_index;                     // the run's place in the track's road index
    int32_t triangle;                        // the middle vertex of the last hit within the strip
    float last_x;                            // the query point of the last full-search hit
    float last_z;
    float fallback_height;  // given when nothing is found; 0
    t_vector4 normal;       // of the last hit; w is carried along unread
};

t_elevation_cache* create_elevation_cache();
// Null means the default cache. Owners reset their caches when a new track is loaded.
void reset_elevation_cache(t_elevation_cache* cache);
void destroy_elevation_cache(t_elevation_cache* cache);
// At the end of a race: every cache must have been destroyed.
void check_elevation_caches_released();
int32_t get_live_elevation_cache_count();

// 1 with the height and normal of the road under (x, z); 0 with the cache's fallback height and
// last normal when no upward-facing road lies there. A null cache is the default cache.
int32_t get_track_elevation(float x, float z, float& height, t_vector4& normal, t_elevation_cache* cache);

// The track database slot with the material (texture index) of the last hit's face group, or -1.
int32_t get_elevation_cache_object_id(const t_elevation_cache* cache);
// The vertex colour of the face group's first vertex as 0xFFRRGGBB for pre-lit road, else -1.
int32_t get_elevation_cache_surface_colour(const t_elevation_cache* cache);
