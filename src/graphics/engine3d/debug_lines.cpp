#include "graphics/engine3d/debug_lines.h"

#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"

namespace {

constexpr int32_t LINE_VERTEX_STRIDE = sizeof(t_debug_line_vertex);
constexpr int32_t LINE_BUFFER_BYTES = DEBUG_LINE_CAPACITY * static_cast<int32_t>(sizeof(t_debug_line));
constexpr t_vertex_shader LINE_VERTEX_FORMAT = {nullptr, {HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 0}};

struct t_debug_lines {
    t_debug_line lines[DEBUG_LINE_CAPACITY];
    int32_t count;
    // The lines are streamed through one dynamic buffer, made when first drawn.
    t_host_buffer* buffer;
    bool focus_registered;
};

t_debug_lines debug_lines;

void set_debug_line_states()
{
    set_world_to_camera_origin();
    set_vertex_shader(LINE_VERTEX_FORMAT);
    for (int32_t stage = 0; stage < 2; ++stage) {
        set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    }
    // The colour sources matter only with lighting on; they name the vertex colours all the same.
    set_render_state_flushing(HOST_GPU_DIFFUSE_SOURCE, HOST_COLOUR_SOURCE_SPECULAR);
    set_render_state_flushing(HOST_GPU_AMBIENT_SOURCE, HOST_COLOUR_SOURCE_SPECULAR);
    set_render_state_flushing(HOST_GPU_SPECULAR_SOURCE, HOST_COLOUR_SOURCE_SPECULAR);
    set_render_state_flushing(HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_DIFFUSE);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
}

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
    if (debug_lines.buffer == nullptr) {
        debug_lines.buffer = create_vertex_buffer(LINE_BUFFER_BYTES, BUFFER_USAGE_DYNAMIC);
    }
    const int32_t bytes = debug_lines.count * static_cast<int32_t>(sizeof(t_debug_line));
    uint8_t* out = lock_vertex_buffer(debug_lines.buffer, 0, bytes, 1);
    std::memcpy(out, debug_lines.lines, static_cast<std::size_t>(bytes));
    unlock_vertex_buffer(debug_lines.buffer);
    set_debug_line_states();
    set_stream_source(0, debug_lines.buffer, LINE_VERTEX_STRIDE);
    draw_primitive(HOST_PRIMITIVE_LINES, 0, debug_lines.count);
}

void release_debug_line_buffer()
{
    if (debug_lines.buffer != nullptr) {
        if (graphics_state.device != 0) {
            release_vertex_buffer(debug_lines.buffer);
        }
        debug_lines.buffer = nullptr;
    }
}

void register_focus_change_debug_lines()
{
    if (!debug_lines.focus_registered) {
        register_focus_change_function(release_debug_line_buffer, nullptr);
        debug_lines.focus_registered = true;
    }
}
