// Camera-space points onto the current 3D view's viewport, for the sprites drawn in screen space.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_screen_point {
    float x;  // pixels
    float y;
    float depth;  // depth-buffer z, 0..1
    float rhw;    // 1 / camera depth
};

struct t_viewport_extent {
    float left;  // pixels
    float top;
    float half_width;
    float half_height;
    float scale_y;  // pixels per unit at camera depth 1 (the view's projection scale)
    float near_clip;
};

// The current view's viewport; false when no view is current.
bool get_viewport_extent(t_viewport_extent& extent);
// Through the device's projection matrix; the point must lie in front of the camera.
t_screen_point project_camera_point(const t_vector4& camera_point, const t_viewport_extent& extent);

// Two triangles of a square turned by `angle` around the centre, with texture corners (0, 0),
// (1, 0), (1, 1) and (1, 1), (0, 1), (0, 0); 28 bytes a vertex.
struct t_screen_sprite_vertex {
    float x;
    float y;
    float z;
    float rhw;
    uint32_t colour;  // ARGB
    float u;
    float v;
};
static_assert(sizeof(t_screen_sprite_vertex) == 28);
inline constexpr int32_t SPRITE_VERTICES = 6;
void write_sprite_quad(t_screen_sprite_vertex* out, const t_screen_point& centre, float half_size,
                       float angle, uint32_t colour);
