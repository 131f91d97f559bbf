// The 3D engine's list of coloured debug lines, emptied at the start of every 3D scene.
#pragma once

#include <cstdint>
#include <span>

#include "platform/maths/maths_vector.h"

inline constexpr int32_t DEBUG_LINE_CAPACITY = 1024;

struct t_debug_line_vertex {
    float x;
    float y;
    float z;
    uint32_t colour;  // ARGB
};
static_assert(sizeof(t_debug_line_vertex) == 16);

struct t_debug_line {
    t_debug_line_vertex ends[2];
};

// 1 when queued; 0 when the list is full and the line is dropped.
int32_t add_debug_line(uint32_t colour, const t_vector3& a, const t_vector3& b);
void clear_debug_lines();
std::span<const t_debug_line> get_debug_lines();
// Draws the queued lines in world space from the current camera; the list is kept.
void draw_debug_lines();
