// The 3D engine's list of coloured debug lines, emptied at the start of every 3D scene and drawn
// by the render-list drawing in world space.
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
// One line-list draw of the queued lines, around the current camera; the list is kept.
void draw_debug_lines();
// The lines' vertex buffer, made again at the next draw. Run when the device is lost, at
// shutdown, and before a device is closed.
void release_debug_line_buffer();
void register_focus_change_debug_lines();
