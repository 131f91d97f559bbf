// Sutherland-Hodgman clipping of screen-space polygons against the 2D clip rectangle.
#pragma once

#include <cstdint>

#include "graphics/draw2d/polygon.h"

inline constexpr int32_t CLIP_VERTEX_POOL_CAPACITY = 64;

// Clipping takes its new vertices from a shared pool. Reset it before clipping a polygon;
// what a clip returned stays valid until the next reset.
void reset_clip_vertex_pool();
int32_t get_clip_vertex_pool_used();

// outcode_or is the OR of the nodes' outcodes; only the edges named in it are clipped, in the
// order left, right, top, bottom. Nodes are relinked in place. Returns null when nothing is
// left, or when the pool runs out (the polygon is then dropped). A two-node list (a line) comes
// back with the clipped segment as its first two nodes.
t_polygon_node* clip_polygon_2d(t_polygon_node* polygon, uint8_t outcode_or);

struct t_view_clip_distances {
    float far_distance;  // camera units
    float near_distance;
    float reciprocal_far;
    float reciprocal_near;
};

const t_view_clip_distances& get_view_clip_distances();

// A 3D view's clip settings: its clip distances, the 2D clip rectangle (x0, y0)-(x1, y1) in
// display pixels, and the depth mapping of near to depth_b and far to depth_a.
void apply_view_clip(float far_distance, float near_distance, float x0, float y0, float x1, float y1,
                     float depth_a, float depth_b);
