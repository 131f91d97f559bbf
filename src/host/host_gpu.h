// The game's 3D device: one drawing context on the game window, textures, render targets,
// vertex and index buffers, vertex programs, the fixed-function pipeline state and the frame.
//
// Conventions (the game's, which the device keeps whatever lies below it):
// - Screen coordinates have their origin at the top-left and pixel centres at integers; depth
//   runs 0 (near) to 1 (far). Texture row 0 is the top row, in loaded textures and in render
//   targets alike.
// - Matrices are 16 floats, row-major, vectors multiplied on the left (the position is the last
//   row).
// - Colours are 32-bit ARGB words (alpha in the top byte); in vertices they are stored as that
//   word, little-endian.
// - The frame is drawn into an off-screen picture of the chosen size and shown scaled to the
//   window (or the desktop in full screen) with its aspect kept.
// All calls but host_gpu_open_device come from the thread the device is attached to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct t_host_texture;
struct t_host_depth_buffer;
struct t_host_buffer;
struct t_host_program;

enum t_host_pixel_format : int32_t {
    HOST_PIXEL_NONE = 0,
    HOST_PIXEL_A8R8G8B8,  // 32-bit word per pixel
    HOST_PIXEL_X8R8G8B8,  // 32-bit word per pixel, top byte ignored
    HOST_PIXEL_R5G6B5,    // 16-bit word per pixel
    HOST_PIXEL_A1R5G5B5,
    HOST_PIXEL_A4R4G4B4,
    HOST_PIXEL_DXT1,  // 4 x 4 blocks of 8 bytes
    HOST_PIXEL_DXT3,  // 4 x 4 blocks of 16 bytes
    HOST_PIXEL_DXT5,
    HOST_PIXEL_FORMAT_COUNT
};

enum t_host_depth_format : int32_t {
    HOST_DEPTH_NONE = 0,
    HOST_DEPTH_16,
    HOST_DEPTH_24_STENCIL_8,
};

// Bits per pixel of an uncompressed format (4 for the DXT formats' average), 0 for none.
int32_t host_gpu_format_bits(t_host_pixel_format format);

// ---------------------------------------------------------------------------------------------
// Adapters and display modes

struct t_host_display_mode {
    int32_t width;         // pixels
    int32_t height;        // pixels
    int32_t refresh_rate;  // Hz, 0 when unknown
    t_host_pixel_format format;
};

inline constexpr int32_t HOST_ADAPTER_NAME_SIZE = 512;  // bytes, with the terminating zero

int32_t host_gpu_adapter_count();
// The adapter's description; false for an index out of range.
bool host_gpu_adapter_name(int32_t adapter, char (&name)[HOST_ADAPTER_NAME_SIZE]);

// The modes the device can show in full screen, in a stable order: the display's own and the
// usual sizes up to the desktop's, each in 16 and 32 bits. Returns how many were written, cut
// at the span's size.
int32_t host_gpu_list_display_modes(int32_t adapter, std::span<t_host_display_mode> modes);
bool host_gpu_get_desktop_mode(t_host_display_mode& mode);

// ---------------------------------------------------------------------------------------------
// Capabilities

struct t_host_gpu_capabilities {
    int32_t max_texture_width;       // pixels
    int32_t max_texture_height;      // pixels
    int32_t texture_stages;          // usable at once, at most HOST_GPU_STAGE_COUNT
    int32_t vertex_program_version;  // 0 without vertex programs
    bool hardware_transform;
    bool multiply_add;
    bool compressed_textures;     // DXT1, DXT3 and DXT5 are taken (stored compressed or decoded)
    bool render_target_textures;  // 32-bit and 16-bit render-target textures
    bool colour_write_mask;
    bool mipmaps;
    bool non_square_textures;
    bool alpha_frame;  // the frame picture keeps an alpha channel (destination alpha)
    bool depth_16;
    bool depth_24_stencil_8;
};

// What the device offers, after any limits; known before a device exists.
t_host_gpu_capabilities host_gpu_capabilities();

// Reports fewer capabilities from now on, so that the fall-backs of lesser devices can be
// tried: each reported value is the lesser (or the logical and) of the real one and the
// limit's. host_gpu_clear_capability_limits reports everything again.
void host_gpu_limit_capabilities(const t_host_gpu_capabilities& limits);
void host_gpu_clear_capability_limits();

// ---------------------------------------------------------------------------------------------
// The device

struct t_host_device_settings {
    int32_t width;                     // pixels of the frame picture
    int32_t height;                    // pixels
    t_host_pixel_format frame_format;  // A8R8G8B8 keeps destination alpha
    t_host_depth_format depth_format;
    bool full_screen;  // on the desktop, else a window whose client area is width x height
    bool wait_for_vertical_blank;
};

// On the window thread: sizes the game window for the settings and creates the drawing context,
// left current on no thread. False with a reason when it cannot.
bool host_gpu_open_device(const t_host_device_settings& settings, std::string& reason);

// On the game thread: makes the context current there and builds the frame picture; the state
// is at its defaults. False with a reason when it cannot.
bool host_gpu_attach_device(std::string& reason);

// On the thread the device is attached to: releases every resource and the context.
void host_gpu_close_device();

bool host_gpu_device_exists();

// The device's own name and version, for the log.
std::string host_gpu_device_description();

// ---------------------------------------------------------------------------------------------
// Frame

enum t_host_present_result : int32_t {
    HOST_PRESENT_DONE = 0,
    HOST_PRESENT_LOST,    // the device was lost: nothing draws until it is reset
    HOST_PRESENT_FAILED,  // nothing was shown; the device is still usable
};

// Shows the frame picture scaled into the window with its aspect kept.
t_host_present_result host_gpu_present();

// A lost device cannot draw until it reports HOST_DEVICE_NEEDS_RESET and is reset.
enum t_host_device_state : int32_t {
    HOST_DEVICE_READY = 0,
    HOST_DEVICE_LOST,
    HOST_DEVICE_NEEDS_RESET,
};
t_host_device_state host_gpu_device_state();

// Brings a lost device back: the frame picture is rebuilt, render-target textures keep their
// objects but lose their pictures, and every state is at its default. False when the device is
// not waiting for a reset.
bool host_gpu_reset_device();

// Makes the next present report a loss. This device never loses itself; tests and the
// console use this to walk the loss and restore path.
void host_gpu_simulate_device_loss();

// The frame picture as RGBA bytes, top row first; false without a device.
bool host_gpu_read_frame(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height);

// Counts of work handed to the driver, for tests and benchmarks.
struct t_host_gpu_statistics {
    int64_t state_changes;   // calls of host_gpu_set_value and host_gpu_set_stage_value
    int64_t texture_binds;   // calls of host_gpu_set_texture
    int64_t draws;           // draw calls
    int64_t programs_built;  // fixed-function programs generated and compiled
    int64_t presents;
    // Wall time spent inside the driver's draws, clears, uploads, read-backs and presents; the
    // rest of a frame is the game's own work.
    int64_t driver_ns;
};
t_host_gpu_statistics host_gpu_statistics();
void host_gpu_reset_statistics();

// ---------------------------------------------------------------------------------------------
// Pipeline values

enum t_host_compare : uint32_t {
    HOST_COMPARE_NEVER = 1,
    HOST_COMPARE_LESS,
    HOST_COMPARE_EQUAL,
    HOST_COMPARE_LESS_EQUAL,
    HOST_COMPARE_GREATER,
    HOST_COMPARE_NOT_EQUAL,
    HOST_COMPARE_GREATER_EQUAL,
    HOST_COMPARE_ALWAYS,
};

enum t_host_blend_factor : uint32_t {
    HOST_BLEND_ZERO = 1,
    HOST_BLEND_ONE,
    HOST_BLEND_SOURCE_COLOUR,
    HOST_BLEND_INVERSE_SOURCE_COLOUR,
    HOST_BLEND_SOURCE_ALPHA,
    HOST_BLEND_INVERSE_SOURCE_ALPHA,
    HOST_BLEND_DESTINATION_ALPHA,
    HOST_BLEND_INVERSE_DESTINATION_ALPHA,
    HOST_BLEND_DESTINATION_COLOUR,
    HOST_BLEND_INVERSE_DESTINATION_COLOUR,
    HOST_BLEND_SOURCE_ALPHA_SATURATE,
};

enum t_host_cull_mode : uint32_t {
    HOST_CULL_NONE = 1,
    HOST_CULL_CLOCKWISE,          // faces whose corners run clockwise on the screen are not drawn
    HOST_CULL_COUNTER_CLOCKWISE,  // the default: clockwise faces are the front faces
};

enum t_host_shade_mode : uint32_t {
    HOST_SHADE_FLAT = 1,  // each face takes the colours of its first vertex
    HOST_SHADE_GOURAUD,
};

enum t_host_fog_mode : uint32_t {
    HOST_FOG_NONE = 0,
    HOST_FOG_LINEAR,  // per vertex: (end - depth) / (end - start), clamped to 0..1
};

// Where lighting takes each material colour from.
enum t_host_colour_source : uint32_t {
    HOST_COLOUR_SOURCE_MATERIAL = 0,
    HOST_COLOUR_SOURCE_DIFFUSE,   // the vertex's diffuse colour (the material's without one)
    HOST_COLOUR_SOURCE_SPECULAR,  // the vertex's specular colour
};

enum t_host_colour_write : uint32_t {
    HOST_WRITE_RED = 1,
    HOST_WRITE_GREEN = 2,
    HOST_WRITE_BLUE = 4,
    HOST_WRITE_ALPHA = 8,
};

// Whole-pipeline values. Floats are passed as their bits (host_gpu_float_bits).
enum t_host_gpu_value : int32_t {
    HOST_GPU_DEPTH_TEST = 0,     // bool
    HOST_GPU_DEPTH_WRITE,        // bool
    HOST_GPU_DEPTH_FUNCTION,     // t_host_compare
    HOST_GPU_DEPTH_BIAS,         // integer steps toward the viewer, 0..16
    HOST_GPU_BLEND,              // bool
    HOST_GPU_BLEND_SOURCE,       // t_host_blend_factor
    HOST_GPU_BLEND_DESTINATION,  // t_host_blend_factor
    HOST_GPU_ALPHA_TEST,         // bool
    HOST_GPU_ALPHA_REFERENCE,    // 0..255
    HOST_GPU_ALPHA_FUNCTION,     // t_host_compare
    HOST_GPU_CULL_MODE,          // t_host_cull_mode
    HOST_GPU_SHADE_MODE,         // t_host_shade_mode
    HOST_GPU_COLOUR_WRITE,       // t_host_colour_write bits
    HOST_GPU_FOG,                // bool
    HOST_GPU_FOG_MODE,           // t_host_fog_mode
    HOST_GPU_FOG_COLOUR,         // ARGB
    HOST_GPU_FOG_START,          // float bits, camera-space depth
    HOST_GPU_FOG_END,            // float bits
    HOST_GPU_TEXTURE_FACTOR,     // ARGB, the stages' factor argument
    HOST_GPU_LIGHTING,           // bool
    HOST_GPU_SPECULAR,           // bool: the specular colour is added after the stages
    HOST_GPU_NORMALISE_NORMALS,  // bool
    HOST_GPU_AMBIENT,            // ARGB, the scene's ambient light
    HOST_GPU_DIFFUSE_SOURCE,     // t_host_colour_source
    HOST_GPU_AMBIENT_SOURCE,     // t_host_colour_source
    HOST_GPU_SPECULAR_SOURCE,    // t_host_colour_source
    HOST_GPU_EMISSIVE_SOURCE,    // t_host_colour_source
    HOST_GPU_VERTEX_COLOUR,      // bool: the colour sources may take vertex colours
    HOST_GPU_CLIPPING,           // bool; geometry is always clipped, the value is only kept
    HOST_GPU_VALUE_COUNT
};

// Texture-stage operations: current = op(arg1, arg2) (arg0 too where named).
enum t_host_stage_operation : uint32_t {
    HOST_STAGE_DISABLE = 1,  // this stage and every later one are off
    HOST_STAGE_SELECT_ARG1,
    HOST_STAGE_SELECT_ARG2,
    HOST_STAGE_MODULATE,
    HOST_STAGE_MODULATE_2X,
    HOST_STAGE_MODULATE_4X,
    HOST_STAGE_ADD,
    HOST_STAGE_ADD_SIGNED,
    HOST_STAGE_SUBTRACT,
    HOST_STAGE_BLEND_DIFFUSE_ALPHA,  // arg1 x a + arg2 x (1 - a), a from the named colour
    HOST_STAGE_BLEND_TEXTURE_ALPHA,
    HOST_STAGE_BLEND_FACTOR_ALPHA,
    HOST_STAGE_BLEND_CURRENT_ALPHA,
    HOST_STAGE_MULTIPLY_ADD,  // arg0 + arg1 x arg2
    HOST_STAGE_LERP,          // arg0 x arg1 + (1 - arg0) x arg2
};

// Stage arguments, with optional modifier bits.
enum t_host_stage_argument : uint32_t {
    HOST_ARGUMENT_DIFFUSE = 0,
    HOST_ARGUMENT_CURRENT,  // the previous stage's result (diffuse at stage 0)
    HOST_ARGUMENT_TEXTURE,
    HOST_ARGUMENT_FACTOR,  // HOST_GPU_TEXTURE_FACTOR
    HOST_ARGUMENT_SPECULAR,
    HOST_ARGUMENT_SELECT_MASK = 0x0F,
    HOST_ARGUMENT_COMPLEMENT = 0x10,       // 1 - value
    HOST_ARGUMENT_ALPHA_REPLICATE = 0x20,  // the alpha in every channel
};

enum t_host_address_mode : uint32_t {
    HOST_ADDRESS_WRAP = 1,
    HOST_ADDRESS_MIRROR,
    HOST_ADDRESS_CLAMP,
};

enum t_host_filter : uint32_t {
    HOST_FILTER_NONE = 0,  // mip filter only: the top level alone
    HOST_FILTER_POINT,
    HOST_FILTER_LINEAR,
};

// Texture coordinate sources: a vertex uv set 0..3, or generated.
enum t_host_coordinate_source : uint32_t {
    HOST_COORDINATES_SET_MASK = 0x0F,
    HOST_COORDINATES_CAMERA_POSITION = 0x10,  // the camera-space position (x, y, z, 1)
    HOST_COORDINATES_CAMERA_NORMAL = 0x20,    // the camera-space normal (x, y, z, 1)
};

// Texture transform: the coordinates (u, v, 0, 1), or the generated four, times the stage's
// texture matrix; the count of results used, and a divide by the last of them when projected.
enum t_host_coordinate_transform : uint32_t {
    HOST_TRANSFORM_OFF = 0,
    HOST_TRANSFORM_COUNT_2 = 2,
    HOST_TRANSFORM_COUNT_3 = 3,
    HOST_TRANSFORM_COUNT_4 = 4,
    HOST_TRANSFORM_COUNT_MASK = 0x0F,
    HOST_TRANSFORM_PROJECTED = 0x100,
};

inline constexpr int32_t HOST_GPU_STAGE_COUNT = 4;

enum t_host_gpu_stage_value : int32_t {
    HOST_STAGE_COLOUR_OPERATION = 0,  // t_host_stage_operation
    HOST_STAGE_COLOUR_ARGUMENT_0,     // t_host_stage_argument
    HOST_STAGE_COLOUR_ARGUMENT_1,
    HOST_STAGE_COLOUR_ARGUMENT_2,
    HOST_STAGE_ALPHA_OPERATION,
    HOST_STAGE_ALPHA_ARGUMENT_0,
    HOST_STAGE_ALPHA_ARGUMENT_1,
    HOST_STAGE_ALPHA_ARGUMENT_2,
    HOST_STAGE_COORDINATE_SOURCE,     // t_host_coordinate_source
    HOST_STAGE_COORDINATE_TRANSFORM,  // t_host_coordinate_transform
    HOST_STAGE_ADDRESS_U,             // t_host_address_mode
    HOST_STAGE_ADDRESS_V,
    HOST_STAGE_MAG_FILTER,  // t_host_filter
    HOST_STAGE_MIN_FILTER,
    HOST_STAGE_MIP_FILTER,
    HOST_STAGE_LEVEL_BIAS,  // float bits: levels added to the chosen one
    HOST_STAGE_TOP_LEVEL,   // the largest level used (0 the full size)
    HOST_GPU_STAGE_VALUE_COUNT
};

uint32_t host_gpu_float_bits(float value);

// The defaults, set at attachment and after a reset: depth test and writes on with less-equal,
// no bias, blending off with source alpha / inverse source alpha, alpha test off (always, 0),
// counter-clockwise culling, Gouraud shading, all channels written, no fog (black, 0, 1),
// factor and ambient 0, lighting and specular off, material sources, vertex colour on,
// clipping on. Stages: stage 0 modulates texture by diffuse (colour and alpha), the others are
// disabled; arguments 0 current, 1 texture, 2 diffuse (current at later stages); coordinates
// from the stage's own set, untransformed; wrap addressing; point filters without mips; no bias.
void host_gpu_set_value(t_host_gpu_value which, uint32_t value);
uint32_t host_gpu_get_value(t_host_gpu_value which);
void host_gpu_set_stage_value(int32_t stage, t_host_gpu_stage_value which, uint32_t value);
uint32_t host_gpu_get_stage_value(int32_t stage, t_host_gpu_stage_value which);

// ---------------------------------------------------------------------------------------------
// Transforms, light and material (for draws without a vertex program)

enum t_host_matrix_kind : int32_t {
    HOST_MATRIX_WORLD = 0,
    HOST_MATRIX_VIEW,
    HOST_MATRIX_PROJECTION,  // to clip space with depth 0 (near) to w (far)
    HOST_MATRIX_TEXTURE_0,   // and one for each further stage
    HOST_MATRIX_KIND_COUNT = HOST_MATRIX_TEXTURE_0 + HOST_GPU_STAGE_COUNT
};
void host_gpu_set_matrix(t_host_matrix_kind kind, const float (&matrix)[16]);

struct t_host_colour {
    float red;  // 0..1
    float green;
    float blue;
    float alpha;
};

// One directional light; its direction is in world space and points from the light.
struct t_host_light {
    bool enabled;
    t_host_colour diffuse;
    t_host_colour specular;
    t_host_colour ambient;
    float direction[3];
};
void host_gpu_set_light(const t_host_light& light);

struct t_host_material {
    t_host_colour diffuse;
    t_host_colour ambient;
    t_host_colour specular;
    t_host_colour emissive;
    float power;  // specular exponent
};
void host_gpu_set_material(const t_host_material& material);

// ---------------------------------------------------------------------------------------------
// Vertex programs: GLSL 3.30 source of a function `void shade_vertex()` and whatever it calls.
// It reads the inputs `kvr_position` (vec3), `kvr_normal` (vec3), `kvr_uv` (vec2) and the
// constant registers `kvr_constants[HOST_GPU_CONSTANT_COUNT]` (vec4), and writes
// `kvr_clip_position` (vec4, clip space with depth 0..w), `kvr_diffuse` and `kvr_specular`
// (vec4, 0..1), `kvr_texture_uv[4]` (vec4) and `kvr_fog_factor` (float, 1 clear .. 0 fogged;
// starts at 1). The texture stages, fog and alpha test run after it as for any draw.

inline constexpr int32_t HOST_GPU_CONSTANT_COUNT = 25;  // four-float registers

// Null with the compiler's text in `error` when the source does not compile.
t_host_program* host_gpu_create_program(const char* source, std::string& error);
void host_gpu_release_program(t_host_program* program);
// Null draws with the fixed-function transform and lighting.
void host_gpu_set_program(t_host_program* program);
void host_gpu_set_constants(int32_t start, int32_t count, const float* values);

// ---------------------------------------------------------------------------------------------
// Textures and render targets

// Null when the format, size or level count is refused. A render target has one level.
t_host_texture* host_gpu_create_texture(int32_t width, int32_t height, int32_t levels,
                                        t_host_pixel_format format, bool render_target);
void host_gpu_release_texture(t_host_texture* texture);
int32_t host_gpu_texture_width(const t_host_texture* texture);
int32_t host_gpu_texture_height(const t_host_texture* texture);
int32_t host_gpu_texture_levels(const t_host_texture* texture);
t_host_pixel_format host_gpu_texture_format(const t_host_texture* texture);

// A level's pixels in the texture's own layout (for DXT: rows of 4 x 4 blocks), through a CPU
// copy that the unlock sends to the device. Row 0 is the top row.
struct t_host_lock {
    uint8_t* bits;
    int32_t pitch;  // bytes from one row (of pixels, or of blocks) to the next
};
bool host_gpu_lock_texture_level(t_host_texture* texture, int32_t level, t_host_lock& lock);
bool host_gpu_unlock_texture_level(t_host_texture* texture, int32_t level);

t_host_depth_buffer* host_gpu_create_depth_buffer(int32_t width, int32_t height, t_host_depth_format format);
void host_gpu_release_depth_buffer(t_host_depth_buffer* depth);

// Null, null draws into the frame picture with its own depth buffer. False when the texture is
// not a render target or the sizes differ.
bool host_gpu_set_render_target(t_host_texture* colour, t_host_depth_buffer* depth);

// Null leaves the stage sampling opaque white.
void host_gpu_set_texture(int32_t stage, t_host_texture* texture);

// ---------------------------------------------------------------------------------------------
// Buffers and vertex layouts

enum t_host_buffer_kind : int32_t {
    HOST_BUFFER_VERTICES = 0,
    HOST_BUFFER_INDICES_16,  // 16-bit indices
    HOST_BUFFER_INDICES_32,
};

enum t_host_buffer_use : int32_t {
    HOST_BUFFER_STATIC = 0,  // written rarely
    HOST_BUFFER_DYNAMIC,     // rewritten every frame; streamed without waiting for the device
};

t_host_buffer* host_gpu_create_buffer(t_host_buffer_kind kind, int32_t bytes, t_host_buffer_use use);
void host_gpu_release_buffer(t_host_buffer* buffer);

// Textures, depth buffers and buffers made and not yet released.
int32_t host_gpu_live_object_count();
int32_t host_gpu_buffer_size(const t_host_buffer* buffer);
// A CPU copy of the range; `discard` declares the rest of the buffer's contents unwanted. Null
// for a range outside the buffer or a buffer already locked.
uint8_t* host_gpu_lock_buffer(t_host_buffer* buffer, int32_t offset, int32_t bytes, bool discard);
bool host_gpu_unlock_buffer(t_host_buffer* buffer);

// The parts of a vertex, stored in this order: position (3 floats, or 4 with the reciprocal
// of w for a position already on the screen, in pixels), normal (3 floats), diffuse (ARGB word),
// specular (ARGB word; its alpha is the fog factor of a position already on the screen), then
// the uv sets (2 floats each).
enum t_host_vertex_part : uint32_t {
    HOST_VERTEX_POSITION = 0x01,
    HOST_VERTEX_SCREEN_POSITION = 0x02,
    HOST_VERTEX_NORMAL = 0x04,
    HOST_VERTEX_DIFFUSE = 0x08,
    HOST_VERTEX_SPECULAR = 0x10,
};
inline constexpr int32_t HOST_VERTEX_UV_SETS = 4;

struct t_host_vertex_layout {
    uint32_t parts;   // t_host_vertex_part bits
    int32_t uv_sets;  // 0..HOST_VERTEX_UV_SETS
};
int32_t host_gpu_vertex_size(const t_host_vertex_layout& layout);  // bytes

void host_gpu_set_vertex_layout(const t_host_vertex_layout& layout);
// The vertices the next draws read; `stride` bytes from one vertex to the next.
void host_gpu_set_vertex_buffer(t_host_buffer* buffer, int32_t stride);
void host_gpu_set_index_buffer(t_host_buffer* buffer);

// ---------------------------------------------------------------------------------------------
// Viewport, clear and draws

// Pixels of the current target, top-left origin; depth range within 0..1.
void host_gpu_set_viewport(int32_t x, int32_t y, int32_t width, int32_t height, float min_depth,
                           float max_depth);

enum t_host_clear_part : uint32_t {
    HOST_CLEAR_COLOUR = 1,
    HOST_CLEAR_DEPTH = 2,
};
// Clears the viewport's rectangle of the current target.
void host_gpu_clear(uint32_t parts, uint32_t colour, float depth);

// Keeps the following draws (not clears) within a rectangle of the current target's pixels,
// top-left origin, until cleared; a present clears it too.
void host_gpu_set_draw_scissor(int32_t x, int32_t y, int32_t width, int32_t height);
void host_gpu_clear_draw_scissor();

enum t_host_primitive : int32_t {
    HOST_PRIMITIVE_POINTS = 0,
    HOST_PRIMITIVE_LINES,
    HOST_PRIMITIVE_LINE_STRIP,
    HOST_PRIMITIVE_TRIANGLES,
    HOST_PRIMITIVE_TRIANGLE_STRIP,
    HOST_PRIMITIVE_TRIANGLE_FAN,
};

// Counts are of primitives (points, lines or triangles), not of vertices.
void host_gpu_draw(t_host_primitive primitive, int32_t start_vertex, int32_t primitive_count);
// Indices from `start_index` on, each added to `base_vertex`; `first_vertex` and `vertex_count`
// bound the vertices the indices reach.
void host_gpu_draw_indexed(t_host_primitive primitive, int32_t base_vertex, int32_t first_vertex,
                           int32_t vertex_count, int32_t start_index, int32_t primitive_count);
