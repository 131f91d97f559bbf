// The walls of the loaded track as the collision code sees them: the upright faces of the
// barrier pieces, flattened to segments on the ground. A segment runs so that its wall lies on
// its left seen from above, (-direction z, 0, direction x) pointing into the wall.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_track_wall {
    t_vector3 start;  // metres, height 0
    t_vector3 end;
};

inline constexpr int32_t TRACK_WALLS_NEAR_POINT_CAPACITY = 64;
inline constexpr float TRACK_WALL_SEARCH_RADIUS = 12.0f;  // metres

// The wall faces within TRACK_WALL_SEARCH_RADIUS of the point that face it (the point lies on
// their open side), at most TRACK_WALLS_NEAR_POINT_CAPACITY of them. Null
// and a count of 0 when there are none or no track is loaded. The array is reused by the next call.
const t_track_wall* get_track_walls_near_point(float x, float z, int32_t& count);
