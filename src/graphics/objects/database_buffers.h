// The device vertex and index buffers of the 3D object databases, shared by many geometries of
// one vertex layout, and the render targets of the race view's effects.
#pragma once

#include <cstdint>

#include "graphics/objects/object_records.h"
#include "host/host_gpu.h"

struct t_screen;

enum t_vertex_buffer_class : int32_t {
    VERTEX_CLASS_PRELIT_TEX1 = 0,  // position, colour, one uv pair: 24 bytes
    VERTEX_CLASS_PRELIT_TEX2,      // two pairs: 32 bytes
    VERTEX_CLASS_PRELIT_TEX3,      // three pairs: 40 bytes
    VERTEX_CLASS_LIT_PLAIN,        // position, normal, one pair: 32 bytes
    VERTEX_CLASS_LIT_SHADED,       // the same layout, drawn by the vertex shaders
    VERTEX_CLASS_COUNT
};

enum t_index_buffer_class : int32_t {
    INDEX_CLASS_PRELIT = 0,
    INDEX_CLASS_LIT_PLAIN,
    INDEX_CLASS_LIT_SHADED,
    INDEX_CLASS_COUNT
};

// 16-bit indices: a buffer holds fewer than this many vertices, and fewer indices.
inline constexpr int32_t DEVICE_BUFFER_LIMIT = 0xFFFF;
inline constexpr float STORED_UV_SCALE = 1.0f / 2048.0f;
inline constexpr float STORED_NORMAL_SCALE = 1.0f / 127.0f;

struct t_3d_device_buffer {
    t_host_buffer* buffer;
    int32_t vertex_class;  // t_vertex_buffer_class; -1 for an index buffer
    int32_t stride;        // bytes per vertex, or per index
    int32_t count;         // vertices or indices placed in it
};

t_host_vertex_layout get_vertex_class_layout(t_vertex_buffer_class vertex_class);
t_vertex_buffer_class get_geometry_vertex_class(const t_3d_geometry_record& geometry);
// Pre-lit, or lit without a shaded pass: drawn by the fixed-function pipeline.
bool is_geometry_plain(const t_3d_geometry_record& geometry);

// Nothing is made while no device exists.
void create_3d_object_device_buffers(t_3d_object_database& database);
void release_3d_object_device_buffers(t_3d_object_database& database);

// Walks each strip of a batch's index runs; writes the triangles (base added to each index)
// when out is not null. Returns the index count.
int32_t convert_strips_to_triangle_list(const t_3d_primitive_batch& batch, uint16_t base, uint16_t* out);

// Vertex and index buffers, layout and stream 0 of the geometry.
void bind_geometry_buffers(const t_3d_geometry_record& geometry);
// The same, keeping the current vertex shader for lit geometry.
void bind_geometry_buffers_shaded(const t_3d_geometry_record& geometry);
void bind_geometry_index_and_stream(const t_3d_geometry_record& geometry);
uint8_t* lock_geometry_vertices(const t_3d_geometry_record& geometry);
void unlock_geometry_vertices(const t_3d_geometry_record& geometry);

// ---- Effect render targets ----

inline constexpr int32_t EFFECT_TARGET_CAPACITY = 6;
inline constexpr int32_t EFFECT_TARGET_C_COUNT = 2;

// Effects are on when either is nonzero; each needs its device capability.
void set_3d_effect_options(int32_t first, int32_t second);
int32_t get_3d_effect_option_first();
int32_t get_3d_effect_option_second();

void create_effect_targets_ab(int32_t count, int32_t width, int32_t height);
void create_effect_targets_c(int32_t width, int32_t height);
void create_effect_targets_de(int32_t count, int32_t width, int32_t height);
void release_effect_targets();
void clear_effect_targets_de();
// Null past the created ones.
t_screen* get_effect_target_a(int32_t index);
t_screen* get_effect_target_b(int32_t index);
t_screen* get_effect_target_c(int32_t index);
t_screen* get_effect_target_d(int32_t index);
t_screen* get_effect_target_e(int32_t index);
void set_current_effect_target_a(t_screen* target);
void set_current_effect_target_b(t_screen* target);
t_screen* get_current_effect_target_a();
t_screen* get_current_effect_target_b();
