// Transforms, vertex-shader constants, the directional light, draw calls and vertex and index
// buffers. Every device failure here is fatal ("D3DWRAP").
#pragma once

#include <cstdint>

#include "graphics/device/formats.h"
#include "host/host_gpu.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

enum t_transform_state : int32_t {
    TRANSFORM_WORLD = HOST_MATRIX_WORLD,
    TRANSFORM_VIEW = HOST_MATRIX_VIEW,
    TRANSFORM_PROJECTION = HOST_MATRIX_PROJECTION,
    TRANSFORM_TEXTURE_0 = HOST_MATRIX_TEXTURE_0,
};

void set_transform(t_transform_state state, const t_matrix& matrix);
void set_projection_matrix(const t_matrix& matrix);
void get_projection_matrix(t_matrix& matrix);
void set_view_matrix(const t_matrix& matrix);
void get_view_matrix(t_matrix& matrix);
void set_world_matrix(const t_matrix& matrix);
// The current camera's position for set_world_to_camera_origin; the 3D views set it.
using t_camera_position_function = t_vector3 (*)();
void set_camera_position_function(t_camera_position_function function);
void set_world_to_camera_origin();

void set_directional_light(const t_vector3& ambient, const t_vector3& diffuse, const t_vector3& direction);

inline constexpr int32_t VERTEX_SHADER_CONSTANT_COUNT = HOST_GPU_CONSTANT_COUNT;
inline constexpr int32_t CONSTANT_REGISTER_FLOATS = 4;
// The drawing code fills registers here before asking for an upload.
extern float vertex_shader_constants[VERTEX_SHADER_CONSTANT_COUNT][CONSTANT_REGISTER_FLOATS];
void set_vertex_shader_constants(int32_t start, int32_t count);
void reset_vertex_shader_constants();

void set_software_vertex_processing(int32_t on);

void draw_indexed_triangle_list(int32_t min_index, int32_t vertex_count, int32_t start_index,
                                int32_t index_count);
void draw_primitive(t_host_primitive type, int32_t start_vertex, int32_t primitive_count);
// Draws with the bound index buffer and the base vertex of set_indices.
void draw_indexed_primitive(t_host_primitive type, int32_t min_index, int32_t vertex_count,
                            int32_t start_index, int32_t primitive_count);

enum t_buffer_usage : int32_t {
    BUFFER_USAGE_STATIC = HOST_BUFFER_STATIC,
    BUFFER_USAGE_DYNAMIC = HOST_BUFFER_DYNAMIC,
};
enum t_index_format : int32_t {
    INDEX_FORMAT_16 = HOST_BUFFER_INDICES_16,
    INDEX_FORMAT_32 = HOST_BUFFER_INDICES_32,
};

t_host_buffer* create_vertex_buffer(int32_t length, t_buffer_usage usage);
t_host_buffer* create_index_buffer(int32_t length, t_buffer_usage usage, t_index_format format);
uint8_t* lock_vertex_buffer(t_host_buffer* buffer, int32_t offset, int32_t size, int32_t discard);
uint8_t* lock_index_buffer(t_host_buffer* buffer, int32_t offset, int32_t size, int32_t discard);
void unlock_vertex_buffer(t_host_buffer* buffer);
void unlock_index_buffer(t_host_buffer* buffer);
void release_vertex_buffer(t_host_buffer* buffer);
void release_index_buffer(t_host_buffer* buffer);

struct t_screen;
// The device keeps every resource resident, so these only check their argument.
void preload_screen_texture(const t_screen* screen);
void preload_vertex_buffer(const t_host_buffer* buffer);
void preload_index_buffer(const t_host_buffer* buffer);
void evict_managed_resources();

int32_t format_bits_per_pixel(t_pixel_format format);
