// A level ring track built in memory for the race and car tests: nodes evenly spaced round the
// origin, node i at lap fraction i / N, driven anticlockwise seen from above (a left-hand bend
// all the way), the road 12 m wide and the ideal line on the centre line.
#pragma once

#include <cstdint>
#include <vector>

#include "databases/track/track_data.h"
#include "platform/maths/maths_vector.h"

inline constexpr float RING_TRACK_WIDTH = 12.0f;  // metres, edge to edge

// The node arrays that the track data points into; it must stay where it is while in use.
struct t_ring_track {
    std::vector<t_vector4> centres;
    std::vector<t_vector4> sides;
    std::vector<t_vector4> directions;
    std::vector<float> fractions;
    std::vector<float> widths;
    std::vector<float> offsets;
    std::vector<float> radii;
    std::vector<float> segments;
    float radius = 0.0f;  // metres
};

// Fills the ring and the track data over it. The lap is the polygon of the nodes; the pit
// decision point is half way round and each category's reference lap takes 60 s.
void build_ring_track(t_ring_track& ring, float radius, int32_t node_count, t_track_data& track);

// The point of the ring's centre line at a lap fraction, moved sideways (to the left, inward).
t_vector3 ring_track_point(const t_ring_track& ring, float fraction, float sideways = 0.0f);
