#include "graphics/device/device_wrappers.h"

#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "platform/log.h"

float vertex_shader_constants[VERTEX_SHADER_CONSTANT_COUNT][CONSTANT_REGISTER_FLOATS];

namespace {

constexpr int32_t INDICES_PER_TRIANGLE = 3;
constexpr int32_t BITS_32 = 32;
constexpr int32_t BITS_16 = 16;

struct t_light_cache {
    t_vector3 ambient;
    t_vector3 diffuse;
    t_vector3 direction;
};

struct t_wrappers {
    t_matrix projection;
    t_matrix view;
    int32_t world_at_camera;
    float uploaded_constants[VERTEX_SHADER_CONSTANT_COUNT][CONSTANT_REGISTER_FLOATS];
    t_light_cache light;
    t_camera_position_function camera_position;
};

t_wrappers wrappers;

void device_matrix(t_transform_state state, const t_matrix& matrix)
{
    if (state < 0 || static_cast<int32_t>(state) >= static_cast<int32_t>(HOST_MATRIX_KIND_COUNT)) {
        fatal_error("D3DWRAP: Unable to SetTransfrom: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    float values[16];
    std::memcpy(values, matrix.element.data(), sizeof values);
    host_gpu_set_matrix(static_cast<t_host_matrix_kind>(state), values);
}

bool same(const t_vector3& a, const t_vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

t_host_colour colour_of(const t_vector3& v)
{
    return {v.x, v.y, v.z, 0.0f};
}

t_host_buffer* create_buffer(t_host_buffer_kind kind, int32_t length, t_buffer_usage usage,
                             const char* message)
{
    if (device_usable == 0) {
        recover_lost_device();
    }
    t_host_buffer* buffer = host_gpu_create_buffer(kind, length, static_cast<t_host_buffer_use>(usage));
    if (buffer == nullptr) {
        fatal_error(message, d3d_error_name(DEVICE_ERROR_OUT_OF_VIDEO_MEMORY));
    }
    return buffer;
}

uint8_t* lock_buffer(t_host_buffer* buffer, int32_t offset, int32_t size, int32_t discard,
                     const char* message)
{
    uint8_t* bits = host_gpu_lock_buffer(buffer, offset, size, discard != 0);
    if (bits == nullptr) {
        fatal_error(message, d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    return bits;
}

}  // namespace

void set_transform(t_transform_state state, const t_matrix& matrix)
{
    device_matrix(state, matrix);
}

void set_projection_matrix(const t_matrix& matrix)
{
    device_matrix(TRANSFORM_PROJECTION, matrix);
    wrappers.projection = matrix;
}

void get_projection_matrix(t_matrix& matrix)
{
    matrix = wrappers.projection;
}

void set_view_matrix(const t_matrix& matrix)
{
    device_matrix(TRANSFORM_VIEW, matrix);
    wrappers.view = matrix;
}

void get_view_matrix(t_matrix& matrix)
{
    matrix = wrappers.view;
}

void set_world_matrix(const t_matrix& matrix)
{
    wrappers.world_at_camera = 0;
    device_matrix(TRANSFORM_WORLD, matrix);
}

void set_camera_position_function(t_camera_position_function function)
{
    wrappers.camera_position = function;
}

void set_world_to_camera_origin()
{
    if (wrappers.world_at_camera != 0) {
        return;
    }
    const t_vector3 camera = wrappers.camera_position != nullptr ? wrappers.camera_position() : t_vector3{};
    t_matrix world{};
    for (int32_t i = 0; i < MATRIX_SIZE; ++i) {
        matrix_element(world, i, i) = 1.0f;
    }
    matrix_element(world, MATRIX_ROW_POSITION, 0) = -camera.x;
    matrix_element(world, MATRIX_ROW_POSITION, 1) = -camera.y;
    matrix_element(world, MATRIX_ROW_POSITION, 2) = -camera.z;
    device_matrix(TRANSFORM_WORLD, world);
    wrappers.world_at_camera = 1;
}

void set_directional_light(const t_vector3& ambient, const t_vector3& diffuse, const t_vector3& direction)
{
    t_light_cache& cached = wrappers.light;
    if (same(cached.ambient, ambient) && same(cached.diffuse, diffuse) && same(cached.direction, direction)) {
        return;
    }
    t_host_light light{};
    light.enabled = true;
    light.diffuse = colour_of(diffuse);
    light.specular = colour_of(diffuse);
    light.ambient = colour_of(ambient);
    light.direction[0] = direction.x;
    light.direction[1] = direction.y;
    light.direction[2] = direction.z;
    host_gpu_set_light(light);
    cached = {ambient, diffuse, direction};
}

void set_vertex_shader_constants(int32_t start, int32_t count)
{
    if (start < 0 || count <= 0 || start + count > VERTEX_SHADER_CONSTANT_COUNT) {
        fatal_error("D3DWRAP: Unable to SetVertexShaderConstant: %s",
                    d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    const std::size_t bytes = sizeof(vertex_shader_constants[0]) * static_cast<std::size_t>(count);
    if (std::memcmp(wrappers.uploaded_constants[start], vertex_shader_constants[start], bytes) == 0) {
        return;
    }
    std::memcpy(wrappers.uploaded_constants[start], vertex_shader_constants[start], bytes);
    host_gpu_set_constants(start, count, vertex_shader_constants[start]);
}

void reset_vertex_shader_constants()
{
    std::memcpy(wrappers.uploaded_constants, vertex_shader_constants, sizeof vertex_shader_constants);
    host_gpu_set_constants(0, VERTEX_SHADER_CONSTANT_COUNT, vertex_shader_constants[0]);
    wrappers.light = {};
}

void set_software_vertex_processing(int32_t on)
{
    if (set_render_state(RENDER_STATE_SOFTWARE_VERTEX_PROCESSING, on != 0 ? 1 : 0) != 0) {
        set_indices(nullptr, 0);
        set_vertex_shader(VERTEX_FORMAT_XYZ_DIFFUSE_TEX1);
        set_stream_source(0, nullptr, 0);
    }
}

void draw_indexed_triangle_list(int32_t min_index, int32_t vertex_count, int32_t start_index,
                                int32_t index_count)
{
    host_gpu_draw_indexed(HOST_PRIMITIVE_TRIANGLES, get_cached_base_vertex(), min_index, vertex_count,
                          start_index, index_count / INDICES_PER_TRIANGLE);
}

void draw_primitive(t_host_primitive type, int32_t start_vertex, int32_t primitive_count)
{
    host_gpu_draw(type, start_vertex, primitive_count);
}

void draw_indexed_primitive(t_host_primitive type, int32_t min_index, int32_t vertex_count,
                            int32_t start_index, int32_t primitive_count)
{
    host_gpu_draw_indexed(type, get_cached_base_vertex(), min_index, vertex_count, start_index,
                          primitive_count);
}

t_host_buffer* create_vertex_buffer(int32_t length, t_buffer_usage usage)
{
    return create_buffer(HOST_BUFFER_VERTICES, length, usage, "D3DWRAP: Unable to create vertex buffer: %s");
}

t_host_buffer* create_index_buffer(int32_t length, t_buffer_usage usage, t_index_format format)
{
    return create_buffer(static_cast<t_host_buffer_kind>(format), length, usage,
                         "D3DWRAP: Unable to create index buffer: %s");
}

uint8_t* lock_vertex_buffer(t_host_buffer* buffer, int32_t offset, int32_t size, int32_t discard)
{
    return lock_buffer(buffer, offset, size, discard, "D3DWRAP: Unable to lock vertex buffer: %s");
}

uint8_t* lock_index_buffer(t_host_buffer* buffer, int32_t offset, int32_t size, int32_t discard)
{
    return lock_buffer(buffer, offset, size, discard, "D3DWRAP: Unable to lock index buffer: %s");
}

void unlock_vertex_buffer(t_host_buffer* buffer)
{
    if (!host_gpu_unlock_buffer(buffer)) {
        fatal_error("D3DWRAP: Unable to unlock vertex buffer: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
}

void unlock_index_buffer(t_host_buffer* buffer)
{
    if (!host_gpu_unlock_buffer(buffer)) {
        fatal_error("D3DWRAP: Unable to unlock index buffer: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
}

void release_vertex_buffer(t_host_buffer* buffer)
{
    if (buffer == nullptr) {
        fatal_error("D3DWRAP: Unable to release vertex buffer: %s",
                    d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    forget_cached_buffer(buffer);
    host_gpu_release_buffer(buffer);
}

void release_index_buffer(t_host_buffer* buffer)
{
    if (buffer == nullptr) {
        fatal_error("D3DWRAP: Unable to release index buffer: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    forget_cached_buffer(buffer);
    host_gpu_release_buffer(buffer);
}

void preload_screen_texture(const t_screen* screen)
{
    (void)screen;
}

void preload_vertex_buffer(const t_host_buffer* buffer)
{
    (void)buffer;
}

void preload_index_buffer(const t_host_buffer* buffer)
{
    (void)buffer;
}

void evict_managed_resources() {}

int32_t format_bits_per_pixel(t_pixel_format format)
{
    switch (format) {
    case FORMAT_A8R8G8B8:
    case FORMAT_X8R8G8B8:
        return BITS_32;
    case FORMAT_R5G6B5:
    case FORMAT_X1R5G5B5:
    case FORMAT_A1R5G5B5:
    case FORMAT_A4R4G4B4:
    case FORMAT_A8R3G3B2:
    case FORMAT_X4R4G4B4:
        return BITS_16;
    default:
        return 0;
    }
}
