#include "host/host_gpu.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_gpu_internal.h"
#include "host/host_window_internal.h"

namespace {

constexpr int32_t MAX_TEXTURE_SIDE = 2048;  // pixels; the engine's largest tiles and targets
constexpr int32_t VERTEX_PROGRAM_VERSION = 1;
constexpr int32_t DEPTH_BIAS_STEPS = 16;

struct t_standard_mode {
    int32_t width;
    int32_t height;
};
constexpr t_standard_mode STANDARD_MODES[] = {
    {640, 480},  {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
    {1280, 960}, {1280, 1024}, {1600, 1200}, {1920, 1080},
};
constexpr t_host_pixel_format MODE_FORMATS[] = {HOST_PIXEL_R5G6B5, HOST_PIXEL_X8R8G8B8};

struct t_stage_sampling {
    uint32_t values[HOST_GPU_STAGE_VALUE_COUNT];
};

// Pipelines are looked up by the key's bytes (make_pipeline_key clears the padding), without
// copying the key for every draw.
struct t_pipeline_key_hash {
    std::size_t operator()(const t_pipeline_key& key) const
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
        uint64_t hash = 14695981039346656037ull;
        for (std::size_t i = 0; i < sizeof key; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

struct t_pipeline_key_equal {
    bool operator()(const t_pipeline_key& a, const t_pipeline_key& b) const
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

struct t_gpu {
    SDL_GLContext context;
    bool exists;
    t_host_device_settings settings;
    t_host_device_state device_state;
    bool loss_requested;
    t_host_gpu_capabilities limits;
    bool limited;
    t_host_gpu_statistics statistics;

    GLuint frame_framebuffer;
    GLuint frame_colour;
    GLuint frame_depth;
    GLuint target_framebuffer;
    t_host_texture* target_colour;  // null: the frame picture
    t_host_depth_buffer* target_depth;
    GLuint vertex_array;
    GLuint samplers[HOST_GPU_STAGE_COUNT];
    t_host_texture* white;

    uint32_t values[HOST_GPU_VALUE_COUNT];
    t_stage_sampling stages[HOST_GPU_STAGE_COUNT];
    bool sampling_dirty[HOST_GPU_STAGE_COUNT];
    t_host_texture* textures[HOST_GPU_STAGE_COUNT];
    float matrices[HOST_MATRIX_KIND_COUNT][16];
    t_host_light light;
    t_host_material material;
    float constants[HOST_GPU_CONSTANT_COUNT][4];
    int32_t viewport[4];
    float depth_range[2];
    bool draw_scissor;  // draws keep within draw_scissor_rectangle
    int32_t draw_scissor_rectangle[4];
    uint64_t uniform_generation;

    t_host_vertex_layout layout;
    t_host_buffer* vertex_buffer;
    int32_t vertex_stride;
    t_host_buffer* index_buffer;
    t_host_program* program;
    uint32_t next_program_id;
    int32_t live_objects;  // textures, depth buffers and buffers not yet released

    std::unordered_map<t_pipeline_key, t_linked_program, t_pipeline_key_hash, t_pipeline_key_equal> programs;
    std::unordered_map<uint32_t, std::string> program_sources;
    bool s3tc;
};

t_gpu gpu;

// Adds the wall time of its scope to the driver's share of the frame.
struct t_driver_timer {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~t_driver_timer()
    {
        gpu.statistics.driver_ns +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count();
    }
};

// The device's objects can be touched only on the thread the context is current on; the
// shutdown list may run elsewhere, where the context's own end frees them.
bool gl_usable()
{
    return gpu.exists && gpu.context != nullptr && SDL_GL_GetCurrentContext() == gpu.context;
}

void count_state_change()
{
    ++gpu.statistics.state_changes;
}

void touch_uniforms()
{
    ++gpu.uniform_generation;
}

constexpr float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

t_host_colour colour_of(uint32_t argb)
{
    constexpr float SCALE = 1.0f / 255.0f;
    return {static_cast<float>((argb >> 16) & 0xFFU) * SCALE, static_cast<float>((argb >> 8) & 0xFFU) * SCALE,
            static_cast<float>(argb & 0xFFU) * SCALE, static_cast<float>((argb >> 24) & 0xFFU) * SCALE};
}

void set_default_values()
{
    uint32_t* v = gpu.values;
    v[HOST_GPU_DEPTH_TEST] = 1;
    v[HOST_GPU_DEPTH_WRITE] = 1;
    v[HOST_GPU_DEPTH_FUNCTION] = HOST_COMPARE_LESS_EQUAL;
    v[HOST_GPU_DEPTH_BIAS] = 0;
    v[HOST_GPU_BLEND] = 0;
    v[HOST_GPU_BLEND_SOURCE] = HOST_BLEND_SOURCE_ALPHA;
    v[HOST_GPU_BLEND_DESTINATION] = HOST_BLEND_INVERSE_SOURCE_ALPHA;
    v[HOST_GPU_ALPHA_TEST] = 0;
    v[HOST_GPU_ALPHA_REFERENCE] = 0;
    v[HOST_GPU_ALPHA_FUNCTION] = HOST_COMPARE_ALWAYS;
    v[HOST_GPU_CULL_MODE] = HOST_CULL_COUNTER_CLOCKWISE;
    v[HOST_GPU_SHADE_MODE] = HOST_SHADE_GOURAUD;
    v[HOST_GPU_COLOUR_WRITE] = HOST_WRITE_RED | HOST_WRITE_GREEN | HOST_WRITE_BLUE | HOST_WRITE_ALPHA;
    v[HOST_GPU_FOG] = 0;
    v[HOST_GPU_FOG_MODE] = HOST_FOG_NONE;
    v[HOST_GPU_FOG_COLOUR] = 0;
    v[HOST_GPU_FOG_START] = host_gpu_float_bits(0.0f);
    v[HOST_GPU_FOG_END] = host_gpu_float_bits(1.0f);
    v[HOST_GPU_TEXTURE_FACTOR] = 0;
    v[HOST_GPU_LIGHTING] = 0;
    v[HOST_GPU_SPECULAR] = 0;
    v[HOST_GPU_NORMALISE_NORMALS] = 0;
    v[HOST_GPU_AMBIENT] = 0;
    v[HOST_GPU_DIFFUSE_SOURCE] = HOST_COLOUR_SOURCE_MATERIAL;
    v[HOST_GPU_AMBIENT_SOURCE] = HOST_COLOUR_SOURCE_MATERIAL;
    v[HOST_GPU_SPECULAR_SOURCE] = HOST_COLOUR_SOURCE_MATERIAL;
    v[HOST_GPU_EMISSIVE_SOURCE] = HOST_COLOUR_SOURCE_MATERIAL;
    v[HOST_GPU_VERTEX_COLOUR] = 1;
    v[HOST_GPU_CLIPPING] = 1;
    for (int32_t stage = 0; stage < HOST_GPU_STAGE_COUNT; ++stage) {
        uint32_t* s = gpu.stages[stage].values;
        const bool first = stage == 0;
        s[HOST_STAGE_COLOUR_OPERATION] = first ? HOST_STAGE_MODULATE : HOST_STAGE_DISABLE;
        s[HOST_STAGE_COLOUR_ARGUMENT_0] = HOST_ARGUMENT_CURRENT;
        s[HOST_STAGE_COLOUR_ARGUMENT_1] = HOST_ARGUMENT_TEXTURE;
        s[HOST_STAGE_COLOUR_ARGUMENT_2] = first ? HOST_ARGUMENT_DIFFUSE : HOST_ARGUMENT_CURRENT;
        s[HOST_STAGE_ALPHA_OPERATION] = first ? HOST_STAGE_MODULATE : HOST_STAGE_DISABLE;
        s[HOST_STAGE_ALPHA_ARGUMENT_0] = HOST_ARGUMENT_CURRENT;
        s[HOST_STAGE_ALPHA_ARGUMENT_1] = HOST_ARGUMENT_TEXTURE;
        s[HOST_STAGE_ALPHA_ARGUMENT_2] = first ? HOST_ARGUMENT_DIFFUSE : HOST_ARGUMENT_CURRENT;
        s[HOST_STAGE_COORDINATE_SOURCE] = static_cast<uint32_t>(stage);
        s[HOST_STAGE_COORDINATE_TRANSFORM] = HOST_TRANSFORM_OFF;
        s[HOST_STAGE_ADDRESS_U] = HOST_ADDRESS_WRAP;
        s[HOST_STAGE_ADDRESS_V] = HOST_ADDRESS_WRAP;
        s[HOST_STAGE_MAG_FILTER] = HOST_FILTER_POINT;
        s[HOST_STAGE_MIN_FILTER] = HOST_FILTER_POINT;
        s[HOST_STAGE_MIP_FILTER] = HOST_FILTER_NONE;
        s[HOST_STAGE_LEVEL_BIAS] = host_gpu_float_bits(0.0f);
        s[HOST_STAGE_TOP_LEVEL] = 0;
        gpu.sampling_dirty[stage] = true;
        gpu.textures[stage] = nullptr;
    }
    for (auto& matrix : gpu.matrices) {
        std::memcpy(matrix, IDENTITY, sizeof IDENTITY);
    }
    gpu.light = {};
    gpu.material = {};
    gpu.material.diffuse = {1, 1, 1, 1};
    gpu.material.ambient = {1, 1, 1, 1};
    std::memset(gpu.constants, 0, sizeof gpu.constants);
    gpu.layout = {HOST_VERTEX_POSITION, 0};
    gpu.vertex_buffer = nullptr;
    gpu.vertex_stride = 0;
    gpu.index_buffer = nullptr;
    gpu.program = nullptr;
    touch_uniforms();
}

// ---- Frame picture and targets

GLenum depth_internal_format(t_host_depth_format format)
{
    return format == HOST_DEPTH_24_STENCIL_8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
}

GLenum depth_attachment(t_host_depth_format format)
{
    return format == HOST_DEPTH_24_STENCIL_8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

bool build_frame_picture(std::string& reason)
{
    const t_host_device_settings& s = gpu.settings;
    glGenFramebuffers(1, &gpu.frame_framebuffer);
    glGenRenderbuffers(1, &gpu.frame_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.frame_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, s.frame_format == HOST_PIXEL_A8R8G8B8 ? GL_RGBA8 : GL_RGB8,
                          s.width, s.height);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.frame_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gpu.frame_colour);
    if (s.depth_format != HOST_DEPTH_NONE) {
        glGenRenderbuffers(1, &gpu.frame_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu.frame_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, depth_internal_format(s.depth_format), s.width, s.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depth_attachment(s.depth_format), GL_RENDERBUFFER,
                                  gpu.frame_depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        reason = "the frame picture cannot be drawn into";
        return false;
    }
    glViewport(0, 0, s.width, s.height);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void release_frame_picture()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &gpu.frame_framebuffer);
    glDeleteRenderbuffers(1, &gpu.frame_colour);
    if (gpu.frame_depth != 0) {
        glDeleteRenderbuffers(1, &gpu.frame_depth);
    }
    gpu.frame_framebuffer = gpu.frame_colour = gpu.frame_depth = 0;
}

// Binds the current target again after the frame picture was read or shown.
void rebind_target()
{
    glBindFramebuffer(GL_FRAMEBUFFER,
                      gpu.target_colour != nullptr ? gpu.target_framebuffer : gpu.frame_framebuffer);
}

void target_size(int32_t& width, int32_t& height)
{
    if (gpu.target_colour != nullptr) {
        width = gpu.target_colour->width;
        height = gpu.target_colour->height;
    } else {
        width = gpu.settings.width;
        height = gpu.settings.height;
    }
}

void apply_viewport()
{
    glViewport(gpu.viewport[0], gpu.viewport[1], gpu.viewport[2], gpu.viewport[3]);
    glDepthRange(gpu.depth_range[0], gpu.depth_range[1]);
    touch_uniforms();
}

void apply_draw_scissor()
{
    if (!gpu.draw_scissor) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const int32_t* r = gpu.draw_scissor_rectangle;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r[0], r[1], r[2], r[3]);
}

void reset_viewport_to_target()
{
    int32_t width = 0;
    int32_t height = 0;
    target_size(width, height);
    gpu.viewport[0] = 0;
    gpu.viewport[1] = 0;
    gpu.viewport[2] = width;
    gpu.viewport[3] = height;
    gpu.depth_range[0] = 0.0f;
    gpu.depth_range[1] = 1.0f;
    apply_viewport();
}

// ---- Fixed GL state from the values

GLenum compare_of(uint32_t compare)
{
    switch (compare) {
    case HOST_COMPARE_NEVER:
        return GL_NEVER;
    case HOST_COMPARE_LESS:
        return GL_LESS;
    case HOST_COMPARE_EQUAL:
        return GL_EQUAL;
    case HOST_COMPARE_LESS_EQUAL:
        return GL_LEQUAL;
    case HOST_COMPARE_GREATER:
        return GL_GREATER;
    case HOST_COMPARE_NOT_EQUAL:
        return GL_NOTEQUAL;
    case HOST_COMPARE_GREATER_EQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum blend_of(uint32_t factor)
{
    switch (factor) {
    case HOST_BLEND_ZERO:
        return GL_ZERO;
    case HOST_BLEND_ONE:
        return GL_ONE;
    case HOST_BLEND_SOURCE_COLOUR:
        return GL_SRC_COLOR;
    case HOST_BLEND_INVERSE_SOURCE_COLOUR:
        return GL_ONE_MINUS_SRC_COLOR;
    case HOST_BLEND_SOURCE_ALPHA:
        return GL_SRC_ALPHA;
    case HOST_BLEND_INVERSE_SOURCE_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case HOST_BLEND_DESTINATION_ALPHA:
        return GL_DST_ALPHA;
    case HOST_BLEND_INVERSE_DESTINATION_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case HOST_BLEND_DESTINATION_COLOUR:
        return GL_DST_COLOR;
    case HOST_BLEND_INVERSE_DESTINATION_COLOUR:
        return GL_ONE_MINUS_DST_COLOR;
    case HOST_BLEND_SOURCE_ALPHA_SATURATE:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

void apply_fixed_state()
{
    const uint32_t* v = gpu.values;
    // Depth writes without a depth test still write, as the game expects: test ALWAYS then.
    if (v[HOST_GPU_DEPTH_TEST] != 0 || v[HOST_GPU_DEPTH_WRITE] != 0) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(v[HOST_GPU_DEPTH_TEST] != 0 ? compare_of(v[HOST_GPU_DEPTH_FUNCTION]) : GL_ALWAYS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(v[HOST_GPU_DEPTH_WRITE] != 0 ? GL_TRUE : GL_FALSE);
    if (v[HOST_GPU_DEPTH_BIAS] != 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0.0f,
                        -static_cast<float>(std::min<uint32_t>(v[HOST_GPU_DEPTH_BIAS], DEPTH_BIAS_STEPS)));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (v[HOST_GPU_BLEND] != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(blend_of(v[HOST_GPU_BLEND_SOURCE]), blend_of(v[HOST_GPU_BLEND_DESTINATION]));
    } else {
        glDisable(GL_BLEND);
    }
    // With y turned over for the target, the game's clockwise faces wind counter-clockwise here.
    switch (v[HOST_GPU_CULL_MODE]) {
    case HOST_CULL_CLOCKWISE:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case HOST_CULL_COUNTER_CLOCKWISE:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
    const uint32_t write = v[HOST_GPU_COLOUR_WRITE];
    glColorMask((write & HOST_WRITE_RED) != 0, (write & HOST_WRITE_GREEN) != 0,
                (write & HOST_WRITE_BLUE) != 0, (write & HOST_WRITE_ALPHA) != 0);
}

GLint wrap_of(uint32_t mode)
{
    switch (mode) {
    case HOST_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case HOST_ADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

void apply_sampling(int32_t stage)
{
    const uint32_t* s = gpu.stages[stage].values;
    const GLuint sampler = gpu.samplers[stage];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap_of(s[HOST_STAGE_ADDRESS_U]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap_of(s[HOST_STAGE_ADDRESS_V]));
    const bool linear_mag = s[HOST_STAGE_MAG_FILTER] == HOST_FILTER_LINEAR;
    const bool linear_min = s[HOST_STAGE_MIN_FILTER] == HOST_FILTER_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linear_mag ? GL_LINEAR : GL_NEAREST);
    GLint min_filter = linear_min ? GL_LINEAR : GL_NEAREST;
    if (s[HOST_STAGE_MIP_FILTER] == HOST_FILTER_POINT) {
        min_filter = linear_min ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else if (s[HOST_STAGE_MIP_FILTER] == HOST_FILTER_LINEAR) {
        min_filter = linear_min ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min_filter);
    float bias = 0.0f;
    std::memcpy(&bias, &s[HOST_STAGE_LEVEL_BIAS], sizeof bias);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[HOST_STAGE_TOP_LEVEL]));
    gpu.sampling_dirty[stage] = false;
}

// The driver's libraries stay loaded to the end of the process, so that the leak checker of the
// checked build can still name them (and pass over their caches) after the video system quits.
// Their names are gathered first and opened after the walk: opening a library inside the walk
// takes the loader's locks in the opposite order to another thread's load (the window thread
// loads a converter on its first key), and the two threads would wait for each other for ever.
int gather_driver_library(struct dl_phdr_info* info, std::size_t, void* names)
{
    const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    constexpr std::string_view DRIVER_PARTS[] = {"GL", "gallium", "dri", "LLVM", "glapi"};
    for (std::string_view part : DRIVER_PARTS) {
        if (!name.empty() && name.find(part) != std::string_view::npos) {
            static_cast<std::vector<std::string>*>(names)->emplace_back(name);
            break;
        }
    }
    return 0;
}

void pin_driver_libraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr(gather_driver_library, &names);
    for (const std::string& name : names) {
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// ---- Pipeline programs

t_pipeline_key make_pipeline_key()
{
    t_pipeline_key key;
    std::memset(&key, 0, sizeof key);
    const uint32_t* v = gpu.values;
    key.program_id = gpu.program != nullptr ? gpu.program->id : 0;
    key.layout_parts = gpu.layout.parts;
    key.uv_sets = gpu.layout.uv_sets;
    const bool screen = (gpu.layout.parts & HOST_VERTEX_SCREEN_POSITION) != 0;
    if (key.program_id == 0 && !screen && v[HOST_GPU_LIGHTING] != 0) {
        key.lighting = 1;
        key.light_enabled = gpu.light.enabled ? 1 : 0;
        key.normalise = v[HOST_GPU_NORMALISE_NORMALS] != 0 ? 1 : 0;
        const bool vertex_colour = v[HOST_GPU_VERTEX_COLOUR] != 0;
        const t_host_gpu_value sources[4] = {HOST_GPU_DIFFUSE_SOURCE, HOST_GPU_AMBIENT_SOURCE,
                                             HOST_GPU_SPECULAR_SOURCE, HOST_GPU_EMISSIVE_SOURCE};
        for (int32_t i = 0; i < 4; ++i) {
            key.colour_sources[i] =
                static_cast<uint8_t>(vertex_colour ? v[sources[i]] : HOST_COLOUR_SOURCE_MATERIAL);
        }
    }
    key.specular = v[HOST_GPU_SPECULAR] != 0 ? 1 : 0;
    key.fog = v[HOST_GPU_FOG] != 0 ? 1 : 0;
    key.fog_mode =
        key.fog != 0 && !screen && key.program_id == 0 ? static_cast<uint8_t>(v[HOST_GPU_FOG_MODE]) : 0;
    key.alpha_test = v[HOST_GPU_ALPHA_TEST] != 0 ? 1 : 0;
    key.alpha_function = key.alpha_test != 0 ? static_cast<uint8_t>(v[HOST_GPU_ALPHA_FUNCTION]) : 0;
    key.flat = v[HOST_GPU_SHADE_MODE] == HOST_SHADE_FLAT ? 1 : 0;
    key.stage_count = 0;
    for (int32_t stage = 0; stage < HOST_GPU_STAGE_COUNT; ++stage) {
        const uint32_t* s = gpu.stages[stage].values;
        if (s[HOST_STAGE_COLOUR_OPERATION] == HOST_STAGE_DISABLE) {
            break;
        }
        t_pipeline_stage_key& k = key.stages[static_cast<std::size_t>(stage)];
        k.colour_operation = static_cast<uint8_t>(s[HOST_STAGE_COLOUR_OPERATION]);
        k.alpha_operation = static_cast<uint8_t>(s[HOST_STAGE_ALPHA_OPERATION]);
        for (int32_t i = 0; i < 3; ++i) {
            k.colour_arguments[i] = static_cast<uint8_t>(s[HOST_STAGE_COLOUR_ARGUMENT_0 + i]);
            k.alpha_arguments[i] = static_cast<uint8_t>(s[HOST_STAGE_ALPHA_ARGUMENT_0 + i]);
        }
        k.coordinate_source = static_cast<uint8_t>(s[HOST_STAGE_COORDINATE_SOURCE]);
        k.transform_count =
            static_cast<uint8_t>(s[HOST_STAGE_COORDINATE_TRANSFORM] & HOST_TRANSFORM_COUNT_MASK);
        k.projected = (s[HOST_STAGE_COORDINATE_TRANSFORM] & HOST_TRANSFORM_PROJECTED) != 0 ? 1 : 0;
        ++key.stage_count;
    }
    return key;
}

void upload_uniforms(t_linked_program& p)
{
    if (p.uploaded_generation == gpu.uniform_generation) {
        return;
    }
    p.uploaded_generation = gpu.uniform_generation;
    glUniformMatrix4fv(p.world, 1, GL_FALSE, gpu.matrices[HOST_MATRIX_WORLD]);
    glUniformMatrix4fv(p.view, 1, GL_FALSE, gpu.matrices[HOST_MATRIX_VIEW]);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, gpu.matrices[HOST_MATRIX_PROJECTION]);
    glUniformMatrix4fv(p.texture_matrices, HOST_GPU_STAGE_COUNT, GL_FALSE,
                       gpu.matrices[HOST_MATRIX_TEXTURE_0]);
    glUniform4f(p.viewport, static_cast<float>(gpu.viewport[0]), static_cast<float>(gpu.viewport[1]),
                static_cast<float>(gpu.viewport[2]), static_cast<float>(gpu.viewport[3]));
    glUniform2f(p.depth_range, gpu.depth_range[0], gpu.depth_range[1]);
    if (p.constants >= 0) {
        glUniform4fv(p.constants, HOST_GPU_CONSTANT_COUNT, &gpu.constants[0][0]);
    }
    const t_host_light& l = gpu.light;
    glUniform4f(p.light_direction, l.direction[0], l.direction[1], l.direction[2], 0.0f);
    glUniform4fv(p.light_diffuse, 1, &l.diffuse.red);
    glUniform4fv(p.light_specular, 1, &l.specular.red);
    glUniform4fv(p.light_ambient, 1, &l.ambient.red);
    const t_host_material& m = gpu.material;
    glUniform4fv(p.material_diffuse, 1, &m.diffuse.red);
    glUniform4fv(p.material_ambient, 1, &m.ambient.red);
    glUniform4fv(p.material_specular, 1, &m.specular.red);
    glUniform4fv(p.material_emissive, 1, &m.emissive.red);
    glUniform1f(p.material_power, m.power);
    const t_host_colour ambient = colour_of(gpu.values[HOST_GPU_AMBIENT]);
    glUniform4fv(p.scene_ambient, 1, &ambient.red);
    const t_host_colour fog = colour_of(gpu.values[HOST_GPU_FOG_COLOUR]);
    glUniform4fv(p.fog_colour, 1, &fog.red);
    float start = 0.0f;
    float end = 0.0f;
    std::memcpy(&start, &gpu.values[HOST_GPU_FOG_START], sizeof start);
    std::memcpy(&end, &gpu.values[HOST_GPU_FOG_END], sizeof end);
    glUniform2f(p.fog_range, start, end);
    const t_host_colour factor = colour_of(gpu.values[HOST_GPU_TEXTURE_FACTOR]);
    glUniform4fv(p.factor, 1, &factor.red);
    glUniform1f(p.alpha_reference, static_cast<float>(gpu.values[HOST_GPU_ALPHA_REFERENCE] & 0xFFU));
}

t_linked_program* use_pipeline_program()
{
    const t_pipeline_key key = make_pipeline_key();
    auto found = gpu.programs.find(key);
    if (found == gpu.programs.end()) {
        t_linked_program program{};
        std::string error;
        const std::string& body = key.program_id != 0 ? gpu.program_sources[key.program_id] : std::string();
        if (!build_pipeline_program(key, body, program, error)) {
            SDL_Log("3D device: a pipeline does not build: %s", error.c_str());
            return nullptr;
        }
        ++gpu.statistics.programs_built;
        found = gpu.programs.emplace(key, program).first;
    }
    glUseProgram(found->second.name);
    upload_uniforms(found->second);
    return &found->second;
}

// ---- Vertex input

struct t_attribute_place {
    GLint size;
    GLenum type;
    GLboolean normalised;
    int32_t offset;  // bytes
    bool present;
};

void bind_vertex_input()
{
    glBindVertexArray(gpu.vertex_array);
    if (gpu.vertex_buffer == nullptr) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertex_buffer->name);
    const uint32_t parts = gpu.layout.parts;
    int32_t offset = 0;
    t_attribute_place places[4 + HOST_VERTEX_UV_SETS] = {};
    if ((parts & HOST_VERTEX_SCREEN_POSITION) != 0) {
        places[0] = {4, GL_FLOAT, GL_FALSE, offset, true};
        offset += 16;
    } else if ((parts & HOST_VERTEX_POSITION) != 0) {
        places[0] = {3, GL_FLOAT, GL_FALSE, offset, true};
        offset += 12;
    }
    if ((parts & HOST_VERTEX_NORMAL) != 0) {
        places[1] = {3, GL_FLOAT, GL_FALSE, offset, true};
        offset += 12;
    }
    if ((parts & HOST_VERTEX_DIFFUSE) != 0) {
        places[2] = {4, GL_UNSIGNED_BYTE, GL_TRUE, offset, true};
        offset += 4;
    }
    if ((parts & HOST_VERTEX_SPECULAR) != 0) {
        places[3] = {4, GL_UNSIGNED_BYTE, GL_TRUE, offset, true};
        offset += 4;
    }
    for (int32_t set = 0; set < gpu.layout.uv_sets && set < HOST_VERTEX_UV_SETS; ++set) {
        places[4 + set] = {2, GL_FLOAT, GL_FALSE, offset, true};
        offset += 8;
    }
    const GLsizei stride = gpu.vertex_stride > 0 ? gpu.vertex_stride : offset;
    for (GLuint location = 0; location < 4 + HOST_VERTEX_UV_SETS; ++location) {
        const t_attribute_place& place = places[location];
        if (!place.present) {
            glDisableVertexAttribArray(location);
            continue;
        }
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, place.size, place.type, place.normalised, stride,
                              reinterpret_cast<const void*>(static_cast<intptr_t>(place.offset)));
    }
}

bool prepare_draw()
{
    if (!gpu.exists || gpu.device_state != HOST_DEVICE_READY || gpu.vertex_buffer == nullptr) {
        return false;
    }
    apply_fixed_state();
    for (int32_t stage = 0; stage < HOST_GPU_STAGE_COUNT; ++stage) {
        if (gpu.sampling_dirty[stage]) {
            apply_sampling(stage);
        }
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
        t_host_texture* texture = gpu.textures[stage] != nullptr ? gpu.textures[stage] : gpu.white;
        glBindTexture(GL_TEXTURE_2D, texture->name);
    }
    if (use_pipeline_program() == nullptr) {
        return false;
    }
    bind_vertex_input();
    ++gpu.statistics.draws;
    return true;
}

GLenum primitive_of(t_host_primitive primitive)
{
    switch (primitive) {
    case HOST_PRIMITIVE_POINTS:
        return GL_POINTS;
    case HOST_PRIMITIVE_LINES:
        return GL_LINES;
    case HOST_PRIMITIVE_LINE_STRIP:
        return GL_LINE_STRIP;
    case HOST_PRIMITIVE_TRIANGLE_STRIP:
        return GL_TRIANGLE_STRIP;
    case HOST_PRIMITIVE_TRIANGLE_FAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

int32_t vertices_of(t_host_primitive primitive, int32_t count)
{
    switch (primitive) {
    case HOST_PRIMITIVE_POINTS:
        return count;
    case HOST_PRIMITIVE_LINES:
        return count * 2;
    case HOST_PRIMITIVE_LINE_STRIP:
        return count + 1;
    case HOST_PRIMITIVE_TRIANGLE_STRIP:
    case HOST_PRIMITIVE_TRIANGLE_FAN:
        return count + 2;
    default:
        return count * 3;
    }
}

}  // namespace

// ---- Formats and modes

int32_t host_gpu_format_bits(t_host_pixel_format format)
{
    switch (format) {
    case HOST_PIXEL_A8R8G8B8:
    case HOST_PIXEL_X8R8G8B8:
        return 32;
    case HOST_PIXEL_R5G6B5:
    case HOST_PIXEL_A1R5G5B5:
    case HOST_PIXEL_A4R4G4B4:
        return 16;
    case HOST_PIXEL_DXT1:
        return 4;
    case HOST_PIXEL_DXT3:
    case HOST_PIXEL_DXT5:
        return 8;
    default:
        return 0;
    }
}

uint32_t host_gpu_float_bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int32_t host_gpu_adapter_count()
{
    const int32_t count = SDL_GetNumVideoDisplays();
    return count > 0 ? count : 1;
}

bool host_gpu_adapter_name(int32_t adapter, char (&name)[HOST_ADAPTER_NAME_SIZE])
{
    if (adapter < 0 || adapter >= host_gpu_adapter_count()) {
        return false;
    }
    const char* display = SDL_GetDisplayName(adapter);
    std::snprintf(name, sizeof name, "%s", display != nullptr ? display : "Display");
    return true;
}

bool host_gpu_get_desktop_mode(t_host_display_mode& mode)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return false;
    }
    mode = {desktop.w, desktop.h, desktop.refresh_rate,
            SDL_BITSPERPIXEL(desktop.format) <= 16 ? HOST_PIXEL_R5G6B5 : HOST_PIXEL_X8R8G8B8};
    return true;
}

int32_t host_gpu_list_display_modes(int32_t adapter, std::span<t_host_display_mode> modes)
{
    t_host_display_mode desktop{};
    if (!host_gpu_get_desktop_mode(desktop)) {
        return 0;
    }
    int32_t count = 0;
    auto add = [&](const t_host_display_mode& mode) {
        for (int32_t i = 0; i < count; ++i) {
            const t_host_display_mode& m = modes[static_cast<std::size_t>(i)];
            if (m.width == mode.width && m.height == mode.height && m.format == mode.format &&
                m.refresh_rate == mode.refresh_rate) {
                return;
            }
        }
        if (count < static_cast<int32_t>(modes.size())) {
            modes[static_cast<std::size_t>(count++)] = mode;
        }
    };
    // Every size is drawn off screen and scaled, so the usual sizes up to the desktop's are offered
    // whatever the display itself can switch to.
    for (t_host_pixel_format format : MODE_FORMATS) {
        for (const t_standard_mode& size : STANDARD_MODES) {
            if (size.width <= std::max(desktop.width, 640) && size.height <= std::max(desktop.height, 480)) {
                add({size.width, size.height, desktop.refresh_rate, format});
            }
        }
        add({desktop.width, desktop.height, desktop.refresh_rate, format});
    }
    const int32_t display_count = SDL_GetNumDisplayModes(adapter);
    for (int32_t i = 0; i < display_count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(adapter, i, &mode) == 0) {
            add({mode.w, mode.h, mode.refresh_rate,
                 SDL_BITSPERPIXEL(mode.format) <= 16 ? HOST_PIXEL_R5G6B5 : HOST_PIXEL_X8R8G8B8});
        }
    }
    return count;
}

// ---- Capabilities

t_host_gpu_capabilities host_gpu_capabilities()
{
    t_host_gpu_capabilities caps{};
    caps.max_texture_width = MAX_TEXTURE_SIDE;
    caps.max_texture_height = MAX_TEXTURE_SIDE;
    caps.texture_stages = HOST_GPU_STAGE_COUNT;
    caps.vertex_program_version = VERTEX_PROGRAM_VERSION;
    caps.hardware_transform = true;
    caps.multiply_add = true;
    caps.compressed_textures = true;
    caps.render_target_textures = true;
    caps.colour_write_mask = true;
    caps.mipmaps = true;
    caps.non_square_textures = true;
    caps.alpha_frame = true;
    caps.depth_16 = true;
    caps.depth_24_stencil_8 = true;
    if (gpu.limited) {
        const t_host_gpu_capabilities& l = gpu.limits;
        caps.max_texture_width = std::min(caps.max_texture_width, l.max_texture_width);
        caps.max_texture_height = std::min(caps.max_texture_height, l.max_texture_height);
        caps.texture_stages = std::min(caps.texture_stages, l.texture_stages);
        caps.vertex_program_version = std::min(caps.vertex_program_version, l.vertex_program_version);
        caps.hardware_transform = caps.hardware_transform && l.hardware_transform;
        caps.multiply_add = caps.multiply_add && l.multiply_add;
        caps.compressed_textures = caps.compressed_textures && l.compressed_textures;
        caps.render_target_textures = caps.render_target_textures && l.render_target_textures;
        caps.colour_write_mask = caps.colour_write_mask && l.colour_write_mask;
        caps.mipmaps = caps.mipmaps && l.mipmaps;
        caps.non_square_textures = caps.non_square_textures && l.non_square_textures;
        caps.alpha_frame = caps.alpha_frame && l.alpha_frame;
        caps.depth_16 = caps.depth_16 && l.depth_16;
        caps.depth_24_stencil_8 = caps.depth_24_stencil_8 && l.depth_24_stencil_8;
    }
    return caps;
}

void host_gpu_limit_capabilities(const t_host_gpu_capabilities& limits)
{
    gpu.limits = limits;
    gpu.limited = true;
}

void host_gpu_clear_capability_limits()
{
    gpu.limited = false;
}

// ---- Device

bool host_gpu_open_device(const t_host_device_settings& settings, std::string& reason)
{
    SDL_Window* window = host_main_sdl_window();
    if (window == nullptr) {
        reason = "there is no game window";
        return false;
    }
    if (settings.width <= 0 || settings.height <= 0) {
        reason = "the picture has no size";
        return false;
    }
    if (settings.full_screen) {
        // Sized to the desktop first, for displays whose window manager ignores the request.
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            SDL_SetWindowPosition(window, 0, 0);
            SDL_SetWindowSize(window, desktop.w, desktop.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, settings.width, settings.height);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    gpu.context = SDL_GL_CreateContext(window);
    if (gpu.context == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, nullptr);
    gpu.settings = settings;
    return true;
}

bool host_gpu_attach_device(std::string& reason)
{
    SDL_Window* window = host_main_sdl_window();
    if (gpu.context == nullptr || window == nullptr) {
        reason = "the device was not opened";
        return false;
    }
    if (SDL_GL_MakeCurrent(window, gpu.context) != 0) {
        reason = SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(gpu.settings.wait_for_vertical_blank ? 1 : 0);
    pin_driver_libraries();
    gpu.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    if (!build_frame_picture(reason)) {
        return false;
    }
    glGenFramebuffers(1, &gpu.target_framebuffer);
    glGenVertexArrays(1, &gpu.vertex_array);
    glGenSamplers(HOST_GPU_STAGE_COUNT, gpu.samplers);
    for (int32_t stage = 0; stage < HOST_GPU_STAGE_COUNT; ++stage) {
        glBindSampler(static_cast<GLuint>(stage), gpu.samplers[stage]);
    }
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glFrontFace(GL_CCW);
    gpu.exists = true;
    gpu.device_state = HOST_DEVICE_READY;
    gpu.loss_requested = false;
    gpu.target_colour = nullptr;
    gpu.target_depth = nullptr;
    gpu.white = host_gpu_create_texture(1, 1, 1, HOST_PIXEL_A8R8G8B8, false);
    t_host_lock lock{};
    if (gpu.white != nullptr && host_gpu_lock_texture_level(gpu.white, 0, lock)) {
        std::memset(lock.bits, 0xFF, 4);
        host_gpu_unlock_texture_level(gpu.white, 0);
    }
    set_default_values();
    reset_viewport_to_target();
    return true;
}

void host_gpu_close_device()
{
    if (gpu.context == nullptr) {
        return;
    }
    SDL_Window* window = host_main_sdl_window();
    const bool current_here = gl_usable();
    host_gpu_release_texture(gpu.white);
    gpu.white = nullptr;
    if (current_here) {
        for (auto& entry : gpu.programs) {
            glDeleteProgram(entry.second.name);
        }
        gpu.programs.clear();
        glDeleteSamplers(HOST_GPU_STAGE_COUNT, gpu.samplers);
        glDeleteVertexArrays(1, &gpu.vertex_array);
        glDeleteFramebuffers(1, &gpu.target_framebuffer);
        release_frame_picture();
    }
    if (window != nullptr && current_here) {
        SDL_GL_MakeCurrent(window, nullptr);
    }
    SDL_GL_DeleteContext(gpu.context);
    const t_host_gpu_capabilities limits = gpu.limits;
    const bool limited = gpu.limited;
    gpu = t_gpu{};
    gpu.limits = limits;
    gpu.limited = limited;
}

bool host_gpu_device_exists()
{
    return gpu.exists;
}

std::string host_gpu_device_description()
{
    if (!gpu.exists) {
        return "no device";
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer != nullptr ? renderer : "?") + ", " + (version != nullptr ? version : "?");
}

// ---- Frame

t_host_present_result host_gpu_present()
{
    SDL_Window* window = host_main_sdl_window();
    if (!gpu.exists || window == nullptr || gpu.device_state != HOST_DEVICE_READY) {
        return gpu.device_state != HOST_DEVICE_READY ? HOST_PRESENT_LOST : HOST_PRESENT_FAILED;
    }
    if (gpu.loss_requested) {
        gpu.loss_requested = false;
        gpu.device_state = HOST_DEVICE_LOST;
        return HOST_PRESENT_LOST;
    }
    const t_driver_timer timer;
    int32_t window_width = 0;
    int32_t window_height = 0;
    SDL_GL_GetDrawableSize(window, &window_width, &window_height);
    const int32_t w = gpu.settings.width;
    const int32_t h = gpu.settings.height;
    // Letterbox: the largest rectangle of the picture's aspect that fits, centred.
    int32_t shown_width = window_width;
    int32_t shown_height = static_cast<int32_t>(static_cast<int64_t>(window_width) * h / w);
    if (shown_height > window_height) {
        shown_height = window_height;
        shown_width = static_cast<int32_t>(static_cast<int64_t>(window_height) * w / h);
    }
    const int32_t left = (window_width - shown_width) / 2;
    const int32_t bottom = (window_height - shown_height) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gpu.draw_scissor = false;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.frame_framebuffer);
    // The picture's row 0 is its top; the window's is its bottom.
    const bool same_size = shown_width == w && shown_height == h;
    glBlitFramebuffer(0, 0, w, h, left, bottom + shown_height, left + shown_width, bottom,
                      GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window);
    rebind_target();
    ++gpu.statistics.presents;
    return HOST_PRESENT_DONE;
}

t_host_device_state host_gpu_device_state()
{
    if (gpu.device_state == HOST_DEVICE_LOST) {
        // Nothing holds this device back: it can be reset at once.
        gpu.device_state = HOST_DEVICE_NEEDS_RESET;
    }
    return gpu.device_state;
}

bool host_gpu_reset_device()
{
    if (!gpu.exists || gpu.device_state != HOST_DEVICE_NEEDS_RESET) {
        return false;
    }
    gpu.device_state = HOST_DEVICE_READY;
    gpu.target_colour = nullptr;
    gpu.target_depth = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.frame_framebuffer);
    set_default_values();
    reset_viewport_to_target();
    gpu.draw_scissor = false;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void host_gpu_simulate_device_loss()
{
    gpu.loss_requested = true;
}

bool host_gpu_read_frame(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height)
{
    if (!gpu.exists) {
        return false;
    }
    width = gpu.settings.width;
    height = gpu.settings.height;
    const t_driver_timer timer;
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.frame_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    rebind_target();
    return true;
}

t_host_gpu_statistics host_gpu_statistics()
{
    return gpu.statistics;
}

void host_gpu_reset_statistics()
{
    gpu.statistics = {};
}

// ---- Values

void host_gpu_set_value(t_host_gpu_value which, uint32_t value)
{
    if (which < 0 || which >= HOST_GPU_VALUE_COUNT) {
        return;
    }
    count_state_change();
    gpu.values[which] = value;
    touch_uniforms();
}

uint32_t host_gpu_get_value(t_host_gpu_value which)
{
    return which >= 0 && which < HOST_GPU_VALUE_COUNT ? gpu.values[which] : 0;
}

void host_gpu_set_stage_value(int32_t stage, t_host_gpu_stage_value which, uint32_t value)
{
    if (stage < 0 || stage >= HOST_GPU_STAGE_COUNT || which < 0 || which >= HOST_GPU_STAGE_VALUE_COUNT) {
        return;
    }
    count_state_change();
    gpu.stages[stage].values[which] = value;
    if (which >= HOST_STAGE_ADDRESS_U) {
        gpu.sampling_dirty[stage] = true;
    }
}

uint32_t host_gpu_get_stage_value(int32_t stage, t_host_gpu_stage_value which)
{
    if (stage < 0 || stage >= HOST_GPU_STAGE_COUNT || which < 0 || which >= HOST_GPU_STAGE_VALUE_COUNT) {
        return 0;
    }
    return gpu.stages[stage].values[which];
}

void host_gpu_set_matrix(t_host_matrix_kind kind, const float (&matrix)[16])
{
    if (kind < 0 || kind >= HOST_MATRIX_KIND_COUNT) {
        return;
    }
    std::memcpy(gpu.matrices[kind], matrix, sizeof matrix);
    touch_uniforms();
}

void host_gpu_set_light(const t_host_light& light)
{
    gpu.light = light;
    touch_uniforms();
}

void host_gpu_set_material(const t_host_material& material)
{
    gpu.material = material;
    touch_uniforms();
}

// ---- Programs

t_host_program* host_gpu_create_program(const char* source, std::string& error)
{
    if (!gpu.exists || source == nullptr) {
        error = "no device";
        return nullptr;
    }
    if (!check_vertex_program(source, error)) {
        return nullptr;
    }
    auto* program = new t_host_program{++gpu.next_program_id, source};
    gpu.program_sources[program->id] = program->source;
    return program;
}

void host_gpu_release_program(t_host_program* program)
{
    if (program == nullptr) {
        return;
    }
    for (auto entry = gpu.programs.begin(); entry != gpu.programs.end();) {
        if (entry->first.program_id == program->id) {
            if (gl_usable()) {
                glDeleteProgram(entry->second.name);
            }
            entry = gpu.programs.erase(entry);
        } else {
            ++entry;
        }
    }
    gpu.program_sources.erase(program->id);
    if (gpu.program == program) {
        gpu.program = nullptr;
    }
    delete program;
}

void host_gpu_set_program(t_host_program* program)
{
    gpu.program = program;
}

void host_gpu_set_constants(int32_t start, int32_t count, const float* values)
{
    if (start < 0 || count <= 0 || start >= HOST_GPU_CONSTANT_COUNT || values == nullptr) {
        return;
    }
    count = std::min(count, HOST_GPU_CONSTANT_COUNT - start);
    std::memcpy(gpu.constants[start], values, sizeof(float) * 4 * static_cast<std::size_t>(count));
    touch_uniforms();
}

// ---- Targets and textures

bool host_gpu_set_render_target(t_host_texture* colour, t_host_depth_buffer* depth)
{
    if (!gl_usable()) {
        return false;
    }
    if (colour == nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.frame_framebuffer);
        gpu.target_colour = nullptr;
        gpu.target_depth = nullptr;
        reset_viewport_to_target();
        return true;
    }
    if (!colour->render_target ||
        (depth != nullptr && (depth->width != colour->width || depth->height != colour->height))) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.target_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->name, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth != nullptr) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depth_attachment(depth->format), GL_RENDERBUFFER,
                                  depth->name);
    }
    gpu.target_colour = colour;
    gpu.target_depth = depth;
    reset_viewport_to_target();
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void host_gpu_set_texture(int32_t stage, t_host_texture* texture)
{
    if (stage < 0 || stage >= HOST_GPU_STAGE_COUNT) {
        return;
    }
    ++gpu.statistics.texture_binds;
    gpu.textures[stage] = texture;
}

t_host_depth_buffer* host_gpu_create_depth_buffer(int32_t width, int32_t height, t_host_depth_format format)
{
    if (!gpu.exists || width <= 0 || height <= 0 || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE ||
        format == HOST_DEPTH_NONE) {
        return nullptr;
    }
    auto* depth = new t_host_depth_buffer{0, width, height, format};
    ++gpu.live_objects;
    glGenRenderbuffers(1, &depth->name);
    glBindRenderbuffer(GL_RENDERBUFFER, depth->name);
    glRenderbufferStorage(GL_RENDERBUFFER, depth_internal_format(format), width, height);
    return depth;
}

void host_gpu_release_depth_buffer(t_host_depth_buffer* depth)
{
    if (depth == nullptr) {
        return;
    }
    if (gpu.target_depth == depth) {
        host_gpu_set_render_target(nullptr, nullptr);
    }
    if (gl_usable()) {
        glDeleteRenderbuffers(1, &depth->name);
    }
    --gpu.live_objects;
    delete depth;
}

// ---- Viewport, clear, draws

void host_gpu_set_viewport(int32_t x, int32_t y, int32_t width, int32_t height, float min_depth,
                           float max_depth)
{
    gpu.viewport[0] = x;
    gpu.viewport[1] = y;
    gpu.viewport[2] = std::max(width, 1);
    gpu.viewport[3] = std::max(height, 1);
    gpu.depth_range[0] = std::clamp(min_depth, 0.0f, 1.0f);
    gpu.depth_range[1] = std::clamp(max_depth, 0.0f, 1.0f);
    if (gpu.exists) {
        apply_viewport();
    }
}

void host_gpu_clear(uint32_t parts, uint32_t colour, float depth)
{
    if (!gpu.exists || gpu.device_state != HOST_DEVICE_READY) {
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(gpu.viewport[0], gpu.viewport[1], gpu.viewport[2], gpu.viewport[3]);
    GLbitfield mask = 0;
    if ((parts & HOST_CLEAR_COLOUR) != 0) {
        const t_host_colour c = colour_of(colour);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c.red, c.green, c.blue, c.alpha);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((parts & HOST_CLEAR_DEPTH) != 0) {
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(depth, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    const t_driver_timer timer;
    glClear(mask);
    apply_draw_scissor();
}

void host_gpu_set_draw_scissor(int32_t x, int32_t y, int32_t width, int32_t height)
{
    gpu.draw_scissor = true;
    gpu.draw_scissor_rectangle[0] = x;
    gpu.draw_scissor_rectangle[1] = y;
    gpu.draw_scissor_rectangle[2] = std::max(width, 0);
    gpu.draw_scissor_rectangle[3] = std::max(height, 0);
    if (gpu.exists) {
        apply_draw_scissor();
    }
}

void host_gpu_clear_draw_scissor()
{
    gpu.draw_scissor = false;
    if (gpu.exists) {
        apply_draw_scissor();
    }
}

void host_gpu_set_vertex_layout(const t_host_vertex_layout& layout)
{
    gpu.layout = layout;
    gpu.layout.uv_sets = std::clamp(layout.uv_sets, 0, HOST_VERTEX_UV_SETS);
}

void host_gpu_set_vertex_buffer(t_host_buffer* buffer, int32_t stride)
{
    gpu.vertex_buffer = buffer != nullptr && buffer->kind == HOST_BUFFER_VERTICES ? buffer : nullptr;
    gpu.vertex_stride = stride;
}

void host_gpu_set_index_buffer(t_host_buffer* buffer)
{
    gpu.index_buffer = buffer != nullptr && buffer->kind != HOST_BUFFER_VERTICES ? buffer : nullptr;
}

int32_t host_gpu_vertex_size(const t_host_vertex_layout& layout)
{
    int32_t size = 0;
    if ((layout.parts & HOST_VERTEX_SCREEN_POSITION) != 0) {
        size += 16;
    } else if ((layout.parts & HOST_VERTEX_POSITION) != 0) {
        size += 12;
    }
    if ((layout.parts & HOST_VERTEX_NORMAL) != 0) {
        size += 12;
    }
    if ((layout.parts & HOST_VERTEX_DIFFUSE) != 0) {
        size += 4;
    }
    if ((layout.parts & HOST_VERTEX_SPECULAR) != 0) {
        size += 4;
    }
    return size + 8 * std::clamp(layout.uv_sets, 0, HOST_VERTEX_UV_SETS);
}

void host_gpu_draw(t_host_primitive primitive, int32_t start_vertex, int32_t primitive_count)
{
    if (primitive_count <= 0 || !prepare_draw()) {
        return;
    }
    const t_driver_timer timer;
    glDrawArrays(primitive_of(primitive), start_vertex, vertices_of(primitive, primitive_count));
}

void host_gpu_draw_indexed(t_host_primitive primitive, int32_t base_vertex, int32_t first_vertex,
                           int32_t vertex_count, int32_t start_index, int32_t primitive_count)
{
    if (primitive_count <= 0 || gpu.index_buffer == nullptr || !prepare_draw()) {
        return;
    }
    const bool wide = gpu.index_buffer->kind == HOST_BUFFER_INDICES_32;
    const int32_t index_bytes = wide ? 4 : 2;
    const int32_t count = vertices_of(primitive, primitive_count);
    if (start_index < 0 ||
        (static_cast<int64_t>(start_index) + count) * index_bytes > gpu.index_buffer->size) {
        return;
    }
    const t_driver_timer timer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.index_buffer->name);
    const auto* offset = reinterpret_cast<const void*>(static_cast<intptr_t>(start_index) * index_bytes);
    const GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    glDrawRangeElementsBaseVertex(primitive_of(primitive), static_cast<GLuint>(std::max(first_vertex, 0)),
                                  static_cast<GLuint>(std::max(first_vertex + vertex_count - 1, 0)), count,
                                  type, offset, base_vertex);
}

// ---- Texture storage

namespace {

struct t_texture_layout {
    GLenum internal_format;
    GLenum format;
    GLenum type;
    int32_t bytes_per_pixel;  // 0 for block formats
    int32_t block_bytes;
};

t_texture_layout texture_layout(t_host_pixel_format format)
{
    switch (format) {
    case HOST_PIXEL_A8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 0};
    case HOST_PIXEL_X8R8G8B8:
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 0};
    case HOST_PIXEL_R5G6B5:
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, 0};
    case HOST_PIXEL_A1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, 0};
    case HOST_PIXEL_A4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, 0};
    case HOST_PIXEL_DXT1:
        return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 0, 8};
    case HOST_PIXEL_DXT3:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0, 16};
    case HOST_PIXEL_DXT5:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0, 16};
    default:
        return {0, 0, 0, 0, 0};
    }
}

int32_t level_side(int32_t side, int32_t level)
{
    return std::max(side >> level, 1);
}

int32_t level_pitch(const t_host_texture& texture, int32_t level)
{
    const t_texture_layout layout = texture_layout(texture.format);
    const int32_t width = level_side(texture.width, level);
    if (layout.block_bytes != 0) {
        return (width + 3) / 4 * layout.block_bytes;
    }
    return width * layout.bytes_per_pixel;
}

int32_t level_rows(const t_host_texture& texture, int32_t level)
{
    const int32_t height = level_side(texture.height, level);
    return texture_layout(texture.format).block_bytes != 0 ? (height + 3) / 4 : height;
}

void upload_level(t_host_texture& texture, int32_t level, const uint8_t* data)
{
    const t_texture_layout layout = texture_layout(texture.format);
    const int32_t width = level_side(texture.width, level);
    const int32_t height = level_side(texture.height, level);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (layout.block_bytes == 0) {
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(layout.internal_format), width, height, 0,
                     layout.format, layout.type, data);
    } else if (texture.stored_compressed) {
        const int32_t bytes = level_pitch(texture, level) * level_rows(texture, level);
        glCompressedTexImage2D(GL_TEXTURE_2D, level, layout.internal_format, width, height, 0, bytes, data);
    } else {
        std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        if (data != nullptr) {
            decode_dxt_level(texture.format, data, width, height, pixels.data());
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
}

}  // namespace

t_host_texture* host_gpu_create_texture(int32_t width, int32_t height, int32_t levels,
                                        t_host_pixel_format format, bool render_target)
{
    const t_texture_layout layout = texture_layout(format);
    if (!gpu.exists || layout.internal_format == 0 || width <= 0 || height <= 0 || width > MAX_TEXTURE_SIDE ||
        height > MAX_TEXTURE_SIDE || levels <= 0 || (render_target && layout.block_bytes != 0)) {
        return nullptr;
    }
    int32_t full_chain = 1;
    while ((width >> full_chain) > 0 || (height >> full_chain) > 0) {
        ++full_chain;
    }
    levels = render_target ? 1 : std::min(levels, full_chain);
    auto* texture = new t_host_texture{};
    ++gpu.live_objects;
    texture->width = width;
    texture->height = height;
    texture->levels = levels;
    texture->format = format;
    texture->render_target = render_target;
    texture->stored_compressed = layout.block_bytes != 0 && gpu.s3tc;
    texture->locked_level = -1;
    texture->level_copies.resize(static_cast<std::size_t>(levels));
    glGenTextures(1, &texture->name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    for (int32_t level = 0; level < levels; ++level) {
        if (texture->stored_compressed) {
            const std::vector<uint8_t> zeros(
                static_cast<std::size_t>(level_pitch(*texture, level) * level_rows(*texture, level)), 0);
            upload_level(*texture, level, zeros.data());
        } else {
            upload_level(*texture, level, nullptr);
        }
    }
    // Unit 0's binding is the draws' to make: they bind every stage before drawing.
    return texture;
}

void host_gpu_release_texture(t_host_texture* texture)
{
    if (texture == nullptr) {
        return;
    }
    if (gpu.target_colour == texture) {
        host_gpu_set_render_target(nullptr, nullptr);
    }
    for (t_host_texture*& bound : gpu.textures) {
        if (bound == texture) {
            bound = nullptr;
        }
    }
    if (gl_usable()) {
        glDeleteTextures(1, &texture->name);
    }
    --gpu.live_objects;
    delete texture;
}

int32_t host_gpu_texture_width(const t_host_texture* texture)
{
    return texture != nullptr ? texture->width : 0;
}

int32_t host_gpu_texture_height(const t_host_texture* texture)
{
    return texture != nullptr ? texture->height : 0;
}

int32_t host_gpu_texture_levels(const t_host_texture* texture)
{
    return texture != nullptr ? texture->levels : 0;
}

t_host_pixel_format host_gpu_texture_format(const t_host_texture* texture)
{
    return texture != nullptr ? texture->format : HOST_PIXEL_NONE;
}

bool host_gpu_lock_texture_level(t_host_texture* texture, int32_t level, t_host_lock& lock)
{
    lock = {};
    if (texture == nullptr || level < 0 || level >= texture->levels || texture->locked_level >= 0) {
        return false;
    }
    std::vector<uint8_t>& copy = texture->level_copies[static_cast<std::size_t>(level)];
    const std::size_t bytes = static_cast<std::size_t>(level_pitch(*texture, level)) *
                              static_cast<std::size_t>(level_rows(*texture, level));
    if (copy.size() != bytes) {
        copy.assign(bytes, 0);
    }
    texture->locked_level = level;
    lock.bits = copy.data();
    lock.pitch = level_pitch(*texture, level);
    return true;
}

bool host_gpu_unlock_texture_level(t_host_texture* texture, int32_t level)
{
    if (texture == nullptr || texture->locked_level != level) {
        return false;
    }
    texture->locked_level = -1;
    if (gl_usable()) {
        const t_driver_timer timer;
        upload_level(*texture, level, texture->level_copies[static_cast<std::size_t>(level)].data());
    }
    return true;
}

// ---- Buffers

t_host_buffer* host_gpu_create_buffer(t_host_buffer_kind kind, int32_t bytes, t_host_buffer_use use)
{
    if (!gpu.exists || bytes <= 0) {
        return nullptr;
    }
    auto* buffer = new t_host_buffer{};
    ++gpu.live_objects;
    buffer->kind = kind;
    buffer->use = use;
    buffer->size = bytes;
    buffer->copy.assign(static_cast<std::size_t>(bytes), 0);
    glGenBuffers(1, &buffer->name);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    glBufferData(GL_ARRAY_BUFFER, bytes, buffer->copy.data(),
                 use == HOST_BUFFER_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (use != HOST_BUFFER_DYNAMIC) {
        std::vector<uint8_t>().swap(buffer->copy);
    }
    return buffer;
}

void host_gpu_release_buffer(t_host_buffer* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    if (gpu.vertex_buffer == buffer) {
        gpu.vertex_buffer = nullptr;
    }
    if (gpu.index_buffer == buffer) {
        gpu.index_buffer = nullptr;
    }
    if (gl_usable()) {
        glDeleteBuffers(1, &buffer->name);
    }
    --gpu.live_objects;
    delete buffer;
}

int32_t host_gpu_buffer_size(const t_host_buffer* buffer)
{
    return buffer != nullptr ? buffer->size : 0;
}

uint8_t* host_gpu_lock_buffer(t_host_buffer* buffer, int32_t offset, int32_t bytes, bool discard)
{
    if (buffer == nullptr || buffer->locked || offset < 0 || bytes < 0 ||
        static_cast<int64_t>(offset) + bytes > buffer->size) {
        return nullptr;
    }
    if (bytes == 0) {
        // The whole buffer from the offset on.
        bytes = buffer->size - offset;
    }
    (void)discard;  // the CPU copy keeps the rest; an orphaned store never stalls either way
    buffer->locked = true;
    buffer->lock_offset = offset;
    buffer->lock_bytes = bytes;
    if (buffer->use == HOST_BUFFER_DYNAMIC) {
        return buffer->copy.data() + offset;
    }
    // The range as the store holds it, so that bytes the caller leaves alone stay as they were.
    buffer->copy.assign(static_cast<std::size_t>(std::max(bytes, 1)), 0);
    if (gl_usable() && bytes > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
        glGetBufferSubData(GL_ARRAY_BUFFER, offset, bytes, buffer->copy.data());
    }
    return buffer->copy.data();
}

bool host_gpu_unlock_buffer(t_host_buffer* buffer)
{
    if (buffer == nullptr || !buffer->locked) {
        return false;
    }
    buffer->locked = false;
    if (!gl_usable()) {
        if (buffer->use != HOST_BUFFER_DYNAMIC) {
            std::vector<uint8_t>().swap(buffer->copy);
        }
        return true;
    }
    const t_driver_timer timer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    if (buffer->use == HOST_BUFFER_DYNAMIC) {
        // A fresh store each time: the driver never waits for draws still reading the old one.
        glBufferData(GL_ARRAY_BUFFER, buffer->size, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, buffer->size, buffer->copy.data());
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, buffer->lock_offset, buffer->lock_bytes, buffer->copy.data());
        std::vector<uint8_t>().swap(buffer->copy);
    }
    return true;
}

int32_t host_gpu_live_object_count()
{
    return gpu.live_objects;
}
