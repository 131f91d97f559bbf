#include "graphics/device/render_state.h"

#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/vertex_batches.h"
#include "platform/log.h"
#include "platform/shell.h"

t_texture_limits texture_limits;

namespace {

constexpr int32_t MIN_TEXTURE_SIDE = 4;           // pixels
constexpr int32_t SMALLEST_RENDER_TEXTURE = 256;  // a device limited to this has no render-to-texture
constexpr float DEFAULT_LEVEL_BIAS = -2.0f;
constexpr float CHANNEL_SCALE = 1.0f / 255.0f;

struct t_stream {
    t_host_buffer* buffer;
    int32_t stride;  // bytes
};

struct t_state_cache {
    uint32_t render[RENDER_STATE_CAPACITY];
    uint32_t stage[TEXTURE_STAGE_CAPACITY][STAGE_STATE_CAPACITY];
    t_host_texture* textures[TEXTURE_STAGE_CAPACITY];
    t_vertex_shader shader;
    t_stream streams[STREAM_CAPACITY];
    t_host_buffer* indices;
    int32_t base_vertex;
    uint32_t diffuse_colour;   // ARGB
    uint32_t specular_colour;  // ARGB; alpha is the specular power
    uint32_t emissive_colour;
    int32_t lines_after_triangles;
};

t_state_cache cache;

bool reaches_device(t_render_state state)
{
    return state >= 0 && state < HOST_GPU_VALUE_COUNT;
}

bool valid_render_state(t_render_state state)
{
    return state >= 0 && state < RENDER_STATE_CAPACITY;
}

bool valid_stage(int32_t stage, t_stage_state state)
{
    return stage >= 0 && stage < TEXTURE_STAGE_CAPACITY && state >= 0 && state < STAGE_STATE_CAPACITY;
}

void device_render_state(t_render_state state, uint32_t value)
{
    if (reaches_device(state)) {
        host_gpu_set_value(static_cast<t_host_gpu_value>(state), value);
    }
}

void device_stage_state(int32_t stage, t_stage_state state, uint32_t value)
{
    if (stage < HOST_GPU_STAGE_COUNT && state < HOST_GPU_STAGE_VALUE_COUNT) {
        host_gpu_set_stage_value(stage, static_cast<t_host_gpu_stage_value>(state), value);
    }
}

void device_texture(int32_t stage, t_host_texture* texture)
{
    if (stage < HOST_GPU_STAGE_COUNT) {
        host_gpu_set_texture(stage, texture);
    }
}

void device_vertex_shader(const t_vertex_shader& shader)
{
    host_gpu_set_program(shader.program);
    host_gpu_set_vertex_layout(shader.layout);
}

void flush_pending_batches()
{
    flush_triangles();
    flush_lines();
}

t_host_colour colour_of(uint32_t argb)
{
    return {static_cast<float>((argb >> 16) & 0xFFU) * CHANNEL_SCALE,
            static_cast<float>((argb >> 8) & 0xFFU) * CHANNEL_SCALE,
            static_cast<float>(argb & 0xFFU) * CHANNEL_SCALE,
            static_cast<float>((argb >> 24) & 0xFFU) * CHANNEL_SCALE};
}

void apply_material(uint32_t diffuse, uint32_t specular, uint32_t emissive)
{
    t_host_material material{};
    material.diffuse = colour_of(diffuse);
    material.ambient = material.diffuse;
    material.specular = colour_of(specular);
    material.specular.alpha = 1.0f;
    material.emissive = colour_of(emissive);
    material.power = static_cast<float>((specular >> 24) & 0xFFU);
    host_gpu_set_material(material);
}

struct t_default_value {
    t_render_state state;
    uint32_t value;
};

// Set before the texture stages.
constexpr t_default_value DEFAULTS_BEFORE_STAGES[] = {
    {HOST_GPU_SHADE_MODE, HOST_SHADE_GOURAUD},
    {HOST_GPU_SPECULAR, 0},
    {HOST_GPU_BLEND, 0},
    {HOST_GPU_ALPHA_TEST, 1},
    {HOST_GPU_ALPHA_REFERENCE, 255},
    {HOST_GPU_ALPHA_FUNCTION, HOST_COMPARE_GREATER_EQUAL},
    {HOST_GPU_BLEND_SOURCE, HOST_BLEND_SOURCE_ALPHA},
    {HOST_GPU_BLEND_DESTINATION, HOST_BLEND_INVERSE_SOURCE_ALPHA},
    {HOST_GPU_CULL_MODE, HOST_CULL_COUNTER_CLOCKWISE},
    {HOST_GPU_FOG, 0},
    {HOST_GPU_FOG_MODE, HOST_FOG_NONE},
    {HOST_GPU_DEPTH_TEST, 1},
    {HOST_GPU_DEPTH_WRITE, 1},
    {HOST_GPU_DEPTH_FUNCTION, DEFAULT_DEPTH_FUNCTION},
    {HOST_GPU_DEPTH_BIAS, 0},
    {HOST_GPU_TEXTURE_FACTOR, 0},
};

// Set after the texture stages (the colour-write mask follows them, chosen by capability).
constexpr t_default_value DEFAULTS_AFTER_STAGES[] = {
    {HOST_GPU_AMBIENT, 0},
    {HOST_GPU_CLIPPING, 1},
    {HOST_GPU_LIGHTING, 0},
    {HOST_GPU_NORMALISE_NORMALS, 0},
    {RENDER_STATE_SOFTWARE_VERTEX_PROCESSING, 0},
    {HOST_GPU_VERTEX_COLOUR, 1},
    {HOST_GPU_DIFFUSE_SOURCE, HOST_COLOUR_SOURCE_MATERIAL},
    {HOST_GPU_AMBIENT_SOURCE, HOST_COLOUR_SOURCE_MATERIAL},
    {HOST_GPU_SPECULAR_SOURCE, HOST_COLOUR_SOURCE_MATERIAL},
    {HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_MATERIAL},
};

void apply_default_stage(int32_t stage)
{
    force_set_texture(stage, nullptr);
    force_set_texture_stage_state(stage, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    force_set_texture_stage_state(stage, HOST_STAGE_COLOUR_ARGUMENT_0, HOST_ARGUMENT_CURRENT);
    force_set_texture_stage_state(stage, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    force_set_texture_stage_state(stage, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    force_set_texture_stage_state(stage, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
    force_set_texture_stage_state(stage, HOST_STAGE_ALPHA_ARGUMENT_0, HOST_ARGUMENT_CURRENT);
    force_set_texture_stage_state(stage, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    force_set_texture_stage_state(stage, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    force_set_texture_stage_state(stage, HOST_STAGE_COORDINATE_SOURCE, static_cast<uint32_t>(stage));
    force_set_texture_stage_state(stage, HOST_STAGE_ADDRESS_U, HOST_ADDRESS_WRAP);
    force_set_texture_stage_state(stage, HOST_STAGE_ADDRESS_V, HOST_ADDRESS_WRAP);
    force_set_texture_stage_state(stage, HOST_STAGE_MAG_FILTER, HOST_FILTER_POINT);
    force_set_texture_stage_state(stage, HOST_STAGE_MIN_FILTER, HOST_FILTER_POINT);
    force_set_texture_stage_state(stage, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
    force_set_texture_stage_state(stage, HOST_STAGE_LEVEL_BIAS, host_gpu_float_bits(DEFAULT_LEVEL_BIAS));
    force_set_texture_stage_state(stage, HOST_STAGE_TOP_LEVEL, 0);
    force_set_texture_stage_state(stage, HOST_STAGE_COORDINATE_TRANSFORM, HOST_TRANSFORM_OFF);
}

// set_texture does not flush: the batches are drawn first when the texture changes.
void bind_screen_flushing(const t_screen* screen)
{
    if (screen == nullptr) {
        return;
    }
    if (cache.textures[0] != screen->texture) {
        flush_pending_batches();
    }
    set_texture(0, screen);
}

void run_shutdown_render_device()
{
    shutdown_render_device();
}

}  // namespace

bool operator==(const t_vertex_shader& a, const t_vertex_shader& b)
{
    return a.program == b.program && a.layout.parts == b.layout.parts && a.layout.uv_sets == b.layout.uv_sets;
}

// ---- Capabilities

void read_device_capabilities()
{
    t_device_capabilities& caps = graphics_state.caps;
    caps = {};
    const t_host_gpu_capabilities host = host_gpu_capabilities();
    caps.hardware_transform = host.hardware_transform ? 1 : 0;
    caps.hardware_vertex_shaders = host.hardware_transform && host.vertex_program_version >= 1 ? 1 : 0;
    caps.colour_write_mask = host.colour_write_mask ? 1 : 0;
    caps.alpha_back_buffer_allowed = host.alpha_frame ? 1 : 0;
    caps.mipmaps = host.mipmaps ? 1 : 0;
    caps.non_square_textures = host.non_square_textures ? 1 : 0;
    caps.max_simultaneous_textures = host.texture_stages;
    caps.multiply_add = host.multiply_add ? 1 : 0;
    caps.max_texture_width = host.max_texture_width;
    caps.max_texture_height = host.max_texture_height;
    // Any frame format can be drawn off screen, so both alpha checks pass where alpha is allowed.
    caps.windowed_alpha_back_buffer = caps.alpha_back_buffer_allowed;
    caps.full_screen_alpha_back_buffer = caps.alpha_back_buffer_allowed;
    graphics_state.mixed_vertex_processing = caps.hardware_transform != caps.hardware_vertex_shaders ? 1 : 0;
}

void check_texture_formats()
{
    t_device_capabilities& caps = graphics_state.caps;
    const t_host_gpu_capabilities host = host_gpu_capabilities();
    caps.dxt_textures = host.compressed_textures ? 1 : 0;
    caps.render_target_32_bit = host.render_target_textures ? 1 : 0;
    const bool smallest = host.max_texture_width == SMALLEST_RENDER_TEXTURE &&
                          host.max_texture_height == SMALLEST_RENDER_TEXTURE;
    caps.render_to_texture = host.render_target_textures && !smallest ? 1 : 0;
    caps.depth_16 = host.depth_16 ? 1 : 0;
    caps.depth_24_stencil_8 = host.depth_24_stencil_8 ? 1 : 0;
}

int32_t init_device_state()
{
    register_shutdown_function(run_shutdown_render_device);
    read_render_caps_and_viewport();
    create_batch_buffers();
    return 1;
}

int32_t read_render_caps_and_viewport()
{
    if (graphics_state.device == 0) {
        fatal_error("D3D: Error getting d3d device capabilities: %s",
                    d3d_error_name(DEVICE_ERROR_INVALID_DEVICE));
    }
    const t_host_gpu_capabilities host = host_gpu_capabilities();
    texture_limits = {host.max_texture_width, host.max_texture_height, MIN_TEXTURE_SIDE, MIN_TEXTURE_SIDE, 0};
    host_gpu_set_viewport(0, 0, display_width, display_height, 0.0f, 1.0f);
    apply_default_device_state();
    return 1;
}

void shutdown_render_device()
{
    release_batch_buffers();
    if (graphics_state.device != 0) {
        host_gpu_close_device();
        graphics_state.device = 0;
    }
}

void apply_default_device_state()
{
    if (graphics_state.device == 0) {
        return;
    }
    for (const t_default_value& entry : DEFAULTS_BEFORE_STAGES) {
        force_set_render_state(entry.state, entry.value);
    }
    force_set_render_state(HOST_GPU_FOG_COLOUR, 0xFF000000U | (fog_settings.colour & 0x00FFFFFFU));
    force_set_render_state_float(HOST_GPU_FOG_START, 0.0f);
    force_set_render_state_float(HOST_GPU_FOG_END, 0.0f);
    for (int32_t stage = 0; stage < TEXTURE_STAGE_CAPACITY; ++stage) {
        apply_default_stage(stage);
    }
    for (const t_default_value& entry : DEFAULTS_AFTER_STAGES) {
        force_set_render_state(entry.state, entry.value);
    }
    force_set_render_state(HOST_GPU_COLOUR_WRITE,
                           graphics_state.caps.colour_write_mask != 0 ? COLOUR_WRITE_RGB : COLOUR_WRITE_ALL);
    force_set_indices(nullptr, 0);
    force_set_vertex_shader(VERTEX_FORMAT_XYZ_DIFFUSE_TEX1);
    for (int32_t stream = 0; stream < STREAM_CAPACITY; ++stream) {
        force_set_stream_source(stream, nullptr, 0);
    }
    reset_vertex_shader_constants();
    host_gpu_set_light(t_host_light{});
    apply_material(cache.diffuse_colour, cache.specular_colour, cache.emissive_colour);
}

// ---- Cached setters

int32_t set_render_state(t_render_state state, uint32_t value)
{
    if (!valid_render_state(state) || cache.render[state] == value) {
        return 0;
    }
    cache.render[state] = value;
    device_render_state(state, value);
    return 1;
}

void set_render_state_flushing(t_render_state state, uint32_t value)
{
    if (!valid_render_state(state) || cache.render[state] == value) {
        return;
    }
    flush_pending_batches();
    cache.render[state] = value;
    device_render_state(state, value);
}

void set_render_state_float_flushing(t_render_state state, float value)
{
    set_render_state_flushing(state, host_gpu_float_bits(value));
}

void set_texture_stage_state(int32_t stage, t_stage_state state, uint32_t value)
{
    if (!valid_stage(stage, state) || cache.stage[stage][state] == value) {
        return;
    }
    cache.stage[stage][state] = value;
    device_stage_state(stage, state, value);
}

void set_texture_stage_state_flushing(int32_t stage, t_stage_state state, uint32_t value)
{
    if (!valid_stage(stage, state) || cache.stage[stage][state] == value) {
        return;
    }
    flush_pending_batches();
    cache.stage[stage][state] = value;
    device_stage_state(stage, state, value);
}

void set_raw_texture_flushing(int32_t stage, t_host_texture* texture)
{
    if (stage < 0 || stage >= TEXTURE_STAGE_CAPACITY || cache.textures[stage] == texture) {
        return;
    }
    flush_pending_batches();
    cache.textures[stage] = texture;
    device_texture(stage, texture);
}

void set_texture(int32_t stage, const t_screen* screen)
{
    if (stage < 0 || stage >= TEXTURE_STAGE_CAPACITY || screen == nullptr ||
        cache.textures[stage] == screen->texture) {
        return;
    }
    cache.textures[stage] = screen->texture;
    device_texture(stage, screen->texture);
    const uint16_t flags = screen->flags;
    set_texture_stage_state(stage, HOST_STAGE_ADDRESS_U,
                            (flags & SCREEN_FLAG_CLAMP_U) != 0 ? HOST_ADDRESS_CLAMP : HOST_ADDRESS_WRAP);
    set_texture_stage_state(stage, HOST_STAGE_ADDRESS_V,
                            (flags & SCREEN_FLAG_CLAMP_V) != 0 ? HOST_ADDRESS_CLAMP : HOST_ADDRESS_WRAP);
    const uint32_t filter = (flags & SCREEN_FLAG_BILINEAR) != 0 ? HOST_FILTER_LINEAR : HOST_FILTER_POINT;
    set_texture_stage_state(stage, HOST_STAGE_MAG_FILTER, filter);
    set_texture_stage_state(stage, HOST_STAGE_MIN_FILTER, filter);
    set_texture_stage_state(stage, HOST_STAGE_MIP_FILTER,
                            (flags & SCREEN_FLAG_MIPMAPPED) != 0 ? HOST_FILTER_POINT : HOST_FILTER_NONE);
}

void set_vertex_shader(const t_vertex_shader& shader)
{
    if (cache.shader == shader) {
        return;
    }
    cache.shader = shader;
    device_vertex_shader(shader);
}

void set_stream_source(int32_t stream, t_host_buffer* buffer, int32_t stride)
{
    if (stream < 0 || stream >= STREAM_CAPACITY) {
        return;
    }
    t_stream& cached = cache.streams[stream];
    if (cached.buffer == buffer && cached.stride == stride) {
        return;
    }
    cached = {buffer, stride};
    if (stream == 0) {
        host_gpu_set_vertex_buffer(buffer, stride);
    }
}

void set_indices(t_host_buffer* buffer, int32_t base_vertex)
{
    if (cache.indices == buffer && cache.base_vertex == base_vertex) {
        return;
    }
    cache.indices = buffer;
    cache.base_vertex = base_vertex;
    host_gpu_set_index_buffer(buffer);
}

void forget_cached_buffer(const t_host_buffer* buffer)
{
    for (t_stream& stream : cache.streams) {
        if (stream.buffer == buffer) {
            stream = {};
        }
    }
    if (cache.indices == buffer) {
        cache.indices = nullptr;
        cache.base_vertex = 0;
    }
}

void forget_cached_texture(const t_host_texture* texture)
{
    for (t_host_texture*& bound : cache.textures) {
        if (bound == texture) {
            bound = nullptr;
        }
    }
}

void force_set_render_state(t_render_state state, uint32_t value)
{
    if (!valid_render_state(state)) {
        return;
    }
    cache.render[state] = value;
    flush_pending_batches();
    device_render_state(state, value);
}

void force_set_render_state_float(t_render_state state, float value)
{
    force_set_render_state(state, host_gpu_float_bits(value));
}

void force_set_texture(int32_t stage, t_host_texture* texture)
{
    if (stage < 0 || stage >= TEXTURE_STAGE_CAPACITY) {
        return;
    }
    cache.textures[stage] = texture;
    flush_pending_batches();
    device_texture(stage, texture);
}

void force_set_texture_stage_state(int32_t stage, t_stage_state state, uint32_t value)
{
    if (!valid_stage(stage, state)) {
        return;
    }
    cache.stage[stage][state] = value;
    flush_pending_batches();
    device_stage_state(stage, state, value);
}

void force_set_vertex_shader(const t_vertex_shader& shader)
{
    cache.shader = shader;
    device_vertex_shader(shader);
}

void force_set_stream_source(int32_t stream, t_host_buffer* buffer, int32_t stride)
{
    if (stream < 0 || stream >= STREAM_CAPACITY) {
        return;
    }
    cache.streams[stream] = {buffer, stride};
    if (stream == 0) {
        host_gpu_set_vertex_buffer(buffer, stride);
    }
}

void force_set_indices(t_host_buffer* buffer, int32_t base_vertex)
{
    cache.indices = buffer;
    cache.base_vertex = base_vertex;
    host_gpu_set_index_buffer(buffer);
}

uint32_t get_device_render_state(t_render_state state)
{
    return reaches_device(state) ? host_gpu_get_value(static_cast<t_host_gpu_value>(state)) : 0;
}

uint32_t get_cached_render_state(t_render_state state)
{
    return valid_render_state(state) ? cache.render[state] : 0;
}

uint32_t get_cached_texture_stage_state(int32_t stage, t_stage_state state)
{
    return valid_stage(stage, state) ? cache.stage[stage][state] : 0;
}

t_host_texture* get_cached_texture(int32_t stage)
{
    return stage >= 0 && stage < TEXTURE_STAGE_CAPACITY ? cache.textures[stage] : nullptr;
}

const t_vertex_shader& get_cached_vertex_shader()
{
    return cache.shader;
}

int32_t get_cached_base_vertex()
{
    return cache.base_vertex;
}

// ---- Drawing modes

void set_blend_mode(int32_t alpha, int32_t fog, int32_t depth, int32_t depth_write)
{
    if (alpha != 0) {
        set_render_state_flushing(HOST_GPU_BLEND, 1);
        set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
        set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
        set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
        set_render_state_flushing(HOST_GPU_BLEND_SOURCE, HOST_BLEND_SOURCE_ALPHA);
        set_render_state_flushing(HOST_GPU_BLEND_DESTINATION, HOST_BLEND_INVERSE_SOURCE_ALPHA);
    } else {
        set_render_state_flushing(HOST_GPU_BLEND, 0);
        set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
    }
    if (fog != 0) {
        if (fog_settings.density == 0.0f) {
            fog_settings.density = 1.0f;
        }
        set_render_state_flushing(HOST_GPU_FOG, 1);
        set_render_state_flushing(HOST_GPU_FOG_MODE, HOST_FOG_LINEAR);
        set_render_state_float_flushing(HOST_GPU_FOG_START, fog_settings.start);
        set_render_state_float_flushing(HOST_GPU_FOG_END, fog_settings.end);
        set_render_state_flushing(HOST_GPU_FOG_COLOUR, fog_settings.colour);
    } else {
        set_render_state_flushing(HOST_GPU_FOG, 0);
    }
    set_render_state_flushing(HOST_GPU_DEPTH_TEST, depth != 0 ? 1 : 0);
    set_render_state_flushing(HOST_GPU_DEPTH_FUNCTION, DEFAULT_DEPTH_FUNCTION);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, depth_write != 0 ? 1 : 0);
}

void set_depth_test(int32_t on)
{
    set_render_state_flushing(HOST_GPU_DEPTH_FUNCTION,
                              on != 0 ? DEFAULT_DEPTH_FUNCTION : HOST_COMPARE_ALWAYS);
}

void set_culling(int32_t on)
{
    set_render_state_flushing(HOST_GPU_CULL_MODE, on != 0 ? HOST_CULL_COUNTER_CLOCKWISE : HOST_CULL_NONE);
}

void set_texture_wrap(int32_t stage, int32_t wrap)
{
    const uint32_t mode = wrap != 0 ? HOST_ADDRESS_WRAP : HOST_ADDRESS_CLAMP;
    set_texture_stage_state_flushing(stage, HOST_STAGE_ADDRESS_U, mode);
    set_texture_stage_state_flushing(stage, HOST_STAGE_ADDRESS_V, mode);
}

void set_bilinear_filtering(int32_t on)
{
    set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER,
                                     on != 0 ? HOST_FILTER_LINEAR : HOST_FILTER_POINT);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER,
                                     on != 0 ? HOST_FILTER_LINEAR : HOST_FILTER_POINT);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIP_FILTER,
                                     on != 0 ? HOST_FILTER_LINEAR : HOST_FILTER_NONE);
}

void set_mag_filter_linear(int32_t on)
{
    set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER,
                                     on != 0 ? HOST_FILTER_LINEAR : HOST_FILTER_POINT);
}

void set_min_filter_linear(int32_t on)
{
    set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER,
                                     on != 0 ? HOST_FILTER_LINEAR : HOST_FILTER_POINT);
}

void set_mip_filter(int32_t on)
{
    set_texture_stage_state_flushing(0, HOST_STAGE_MIP_FILTER,
                                     on != 0 ? HOST_FILTER_POINT : HOST_FILTER_NONE);
}

void set_flat_untextured_mode()
{
    set_raw_texture_flushing(0, nullptr);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
    set_render_state_flushing(HOST_GPU_SHADE_MODE, HOST_SHADE_FLAT);
}

void set_gouraud_untextured_mode()
{
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    set_raw_texture_flushing(0, nullptr);
    set_render_state_flushing(HOST_GPU_SHADE_MODE, HOST_SHADE_GOURAUD);
}

void set_flat_textured_mode(const t_screen* screen)
{
    bind_screen_flushing(screen);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(1, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    set_texture_stage_state_flushing(1, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
    if (!(get_cached_vertex_shader() == VERTEX_FORMAT_XYZ_DIFFUSE_TEX1)) {
        flush_pending_batches();
        set_vertex_shader(VERTEX_FORMAT_XYZ_DIFFUSE_TEX1);
    }
    set_render_state_flushing(HOST_GPU_SHADE_MODE, HOST_SHADE_FLAT);
}

void set_gouraud_textured_mode(const t_screen* screen)
{
    bind_screen_flushing(screen);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MODULATE);
    set_render_state_flushing(HOST_GPU_SHADE_MODE, HOST_SHADE_GOURAUD);
}

void set_lines_after_triangles(int32_t flag)
{
    cache.lines_after_triangles = flag;
}

int32_t get_lines_after_triangles()
{
    return cache.lines_after_triangles;
}

void set_material_colours(uint32_t colour, uint32_t specular)
{
    if (cache.diffuse_colour == colour && cache.specular_colour == specular && cache.emissive_colour == 0) {
        return;
    }
    cache.diffuse_colour = colour;
    cache.specular_colour = specular;
    cache.emissive_colour = 0;
    apply_material(colour, specular, 0);
}

void set_emissive_material(uint32_t colour)
{
    if (cache.emissive_colour == colour && cache.diffuse_colour == 0 && cache.specular_colour == 0) {
        return;
    }
    cache.emissive_colour = colour;
    cache.diffuse_colour = 0;
    cache.specular_colour = 0;
    t_host_material material{};
    material.emissive = colour_of(colour);
    host_gpu_set_material(material);
}
