#include "graphics/engine3d/debug_lines.h"

#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"

namespace {

struct t_debug_lines {
    t_debug_line lines[DEBUG_LINE_CAPACITY];
    int32_t count;
};

t_debug_lines debug_lines;

}  // namespace

int32_t add_debug_line(uint32_t colour, const t_vector3& a, const t_vector3& b)
{
    if (debug_lines.count >= DEBUG_LINE_CAPACITY) {
        return 0;
    }
    debug_lines.lines[debug_lines.count++] = {{{a.x, a.y, a.z, colour}, {b.x, b.y, b.z, colour}}};
    return 1;
}

void clear_debug_lines()
{
    debug_lines.count = 0;
}

std::span<const t_debug_line> get_debug_lines()
{
    return {debug_lines.lines, static_cast<std::size_t>(debug_lines.count)};
}

void draw_debug_lines()
{
    if (debug_lines.count == 0 || device_usable == 0 || graphics_state.device == 0) {
        return;
    }
    constexpr t_vertex_shader LINE_FORMAT = {nullptr, {HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 0}};
    set_world_to_camera_origin();
    set_vertex_shader(LINE_FORMAT);
    for (int32_t stage = 0; stage < 2; ++stage) {
        set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    }
    set_render_state_flushing(HOST_GPU_DIFFUSE_SOURCE, HOST_COLOUR_SOURCE_DIFFUSE);
    set_render_state_flushing(HOST_GPU_AMBIENT_SOURCE, HOST_COLOUR_SOURCE_DIFFUSE);
    set_render_state_flushing(HOST_GPU_SPECULAR_SOURCE, HOST_COLOUR_SOURCE_DIFFUSE);
    set_render_state_flushing(HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_DIFFUSE);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    // The lines are few and drawn once: a buffer of their own, made and released here.
    const int32_t bytes = debug_lines.count * static_cast<int32_t>(sizeof(t_debug_line));
    t_host_buffer* buffer = create_vertex_buffer(bytes, BUFFER_USAGE_DYNAMIC);
    std::memcpy(lock_vertex_buffer(buffer, 0, bytes, 1), debug_lines.lines, static_cast<std::size_t>(bytes));
    unlock_vertex_buffer(buffer);
    set_stream_source(0, buffer, sizeof(t_debug_line_vertex));
    draw_primitive(HOST_PRIMITIVE_LINES, 0, debug_lines.count);
    set_stream_source(0, nullptr, 0);
    release_vertex_buffer(buffer);
}
