// The render-state cache: every state, texture, vertex shader, stream and index buffer the game
// has set, so that the setters reach the device only when something changes; the default
// device state; the capability reading; and the drawing-mode helpers built on the setters.
#pragma once

#include <cstdint>

#include "host/host_gpu.h"

struct t_screen;

// Render states are the device's pipeline values (t_host_gpu_value), plus states the engine
// keeps for itself. Texture-stage states are t_host_gpu_stage_value.
using t_render_state = int32_t;
using t_stage_state = int32_t;

enum t_engine_render_state : int32_t {
    // Kept in the cache only: the device always runs vertices on the one processor it has.
    RENDER_STATE_SOFTWARE_VERTEX_PROCESSING = 64,
};

inline constexpr int32_t RENDER_STATE_CAPACITY = 256;
inline constexpr int32_t STAGE_STATE_CAPACITY = 32;
inline constexpr int32_t TEXTURE_STAGE_CAPACITY = 8;  // stages beyond the device's are cached only
inline constexpr int32_t STREAM_CAPACITY = 8;

inline constexpr uint32_t DEFAULT_DEPTH_FUNCTION = HOST_COMPARE_LESS_EQUAL;
inline constexpr uint32_t COLOUR_WRITE_RGB = HOST_WRITE_RED | HOST_WRITE_GREEN | HOST_WRITE_BLUE;
inline constexpr uint32_t COLOUR_WRITE_ALL = COLOUR_WRITE_RGB | HOST_WRITE_ALPHA;

// What a draw's vertices are run through: a vertex program, or the fixed-function pipeline
// with a vertex layout. Two shaders are equal when both fields are.
struct t_vertex_shader {
    t_host_program* program;  // null: fixed function
    t_host_vertex_layout layout;
};
bool operator==(const t_vertex_shader& a, const t_vertex_shader& b);

// Position, diffuse colour and one uv set.
inline constexpr t_vertex_shader VERTEX_FORMAT_XYZ_DIFFUSE_TEX1 = {
    nullptr, {HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 1}};
// The screen-space batches' vertices.
inline constexpr t_vertex_shader VERTEX_FORMAT_SCREEN = {
    nullptr, {HOST_VERTEX_SCREEN_POSITION | HOST_VERTEX_DIFFUSE | HOST_VERTEX_SPECULAR, 1}};

// Capabilities.
void read_device_capabilities();
void check_texture_formats();
int32_t init_device_state();
int32_t read_render_caps_and_viewport();
void shutdown_render_device();
void apply_default_device_state();

// Texture-loading limits read once the device exists.
struct t_texture_limits {
    int32_t max_width;  // pixels
    int32_t max_height;
    int32_t min_width;  // pixels
    int32_t min_height;
    int32_t reserved;
};
extern t_texture_limits texture_limits;

// Cached setters.
int32_t set_render_state(t_render_state state, uint32_t value);
void set_render_state_flushing(t_render_state state, uint32_t value);
void set_render_state_float_flushing(t_render_state state, float value);
void set_texture_stage_state(int32_t stage, t_stage_state state, uint32_t value);
void set_texture_stage_state_flushing(int32_t stage, t_stage_state state, uint32_t value);
void set_raw_texture_flushing(int32_t stage, t_host_texture* texture);
void set_texture(int32_t stage, const t_screen* screen);
void set_vertex_shader(const t_vertex_shader& shader);
void set_stream_source(int32_t stream, t_host_buffer* buffer, int32_t stride);
void set_indices(t_host_buffer* buffer, int32_t base_vertex);
// Drop a buffer or texture about to be released from the cached bindings: a later one may be
// given the same address, and the cache would then skip binding it.
void forget_cached_buffer(const t_host_buffer* buffer);
void forget_cached_texture(const t_host_texture* texture);

void force_set_render_state(t_render_state state, uint32_t value);
void force_set_render_state_float(t_render_state state, float value);
void force_set_texture(int32_t stage, t_host_texture* texture);
void force_set_texture_stage_state(int32_t stage, t_stage_state state, uint32_t value);
void force_set_vertex_shader(const t_vertex_shader& shader);
void force_set_stream_source(int32_t stream, t_host_buffer* buffer, int32_t stride);
void force_set_indices(t_host_buffer* buffer, int32_t base_vertex);
uint32_t get_device_render_state(t_render_state state);

// The cache as last set.
uint32_t get_cached_render_state(t_render_state state);
uint32_t get_cached_texture_stage_state(int32_t stage, t_stage_state state);
t_host_texture* get_cached_texture(int32_t stage);
const t_vertex_shader& get_cached_vertex_shader();
int32_t get_cached_base_vertex();

// Drawing-mode helpers.
void set_blend_mode(int32_t alpha, int32_t fog, int32_t depth, int32_t depth_write);
void set_depth_test(int32_t on);
void set_culling(int32_t on);
void set_texture_wrap(int32_t stage, int32_t wrap);
void set_bilinear_filtering(int32_t on);
void set_mag_filter_linear(int32_t on);
void set_min_filter_linear(int32_t on);
void set_mip_filter(int32_t on);
void set_flat_untextured_mode();
void set_gouraud_untextured_mode();
void set_flat_textured_mode(const t_screen* screen);
void set_gouraud_textured_mode(const t_screen* screen);
void set_lines_after_triangles(int32_t flag);
int32_t get_lines_after_triangles();
void set_material_colours(uint32_t colour, uint32_t specular);
void set_emissive_material(uint32_t colour);
