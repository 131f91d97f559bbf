// Screen-space polygons and lines gathered into batches that are drawn with one call each, the
// device scene, and the fog settings the scenes apply.
#pragma once

#include <cstdint>

#include "graphics/draw2d/polygon.h"

// A vertex already on the screen: pixels, depth 0..1, reciprocal w.
struct t_screen_vertex {
    float x;
    float y;
    float z;
    float rhw;
    uint32_t diffuse;   // ARGB
    uint32_t specular;  // ARGB; the alpha is the fog factor
    float u;
    float v;
};
static_assert(sizeof(t_screen_vertex) == 32);

inline constexpr int32_t BATCH_VERTEX_CAPACITY = 378;  // a batch is drawn before it reaches this
inline constexpr int32_t BATCH_INDEX_CAPACITY = 2048;
inline constexpr int32_t TRIANGLE_BATCH_COUNT = 128;
inline constexpr int32_t LINE_BATCH_COUNT = 16;

struct t_fog_settings {
    int32_t enabled;
    uint32_t colour;  // ARGB
    float start;      // camera-space depth
    float end;
    float density;
    uint32_t vertex_colour;  // the specular colour of screen-space polygons: no fog
};
extern t_fog_settings fog_settings;
extern int32_t in_device_scene;

void create_batch_buffers();
void release_batch_buffers();

// Room for the polygon's vertices in the current triangle batch; `count` is set to their number.
// Null (nothing to commit) for a polygon of fewer than 3 or of BATCH_VERTEX_CAPACITY or more
// vertices, or while no batch buffers exist.
t_screen_vertex* get_triangle_vertices(const t_polygon_node* polygon, int32_t& count);
void commit_triangle_fan(int32_t count);
// Room for two vertices in the current line batch; null while no batch buffers exist.
t_screen_vertex* get_line_vertices();
void commit_line();

void flush_triangles();
void flush_lines();
void flush_all_batches();
void advance_batch_frame();

int32_t begin_device_scene();
int32_t end_device_scene();

void set_fog(int32_t enabled, uint32_t colour, float start, float end);
void apply_fog_states();
