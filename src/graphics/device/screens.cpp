#include "graphics/device/screens.h"

#include <algorithm>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/draw2d/pixel_formats.h"
#include "platform/log.h"
#include "platform/shell.h"

namespace {

constexpr uint32_t OPAQUE_ALPHA = 0xFF;
constexpr int32_t ALPHA_SHIFT = 24;
constexpr uint32_t RGB_MASK = 0x00FFFFFF;
constexpr float SCREEN_QUAD_DEPTH = 10.0f;
constexpr float SCREEN_QUAD_RHW = 0.1f;
constexpr float NEAREST_BILLBOARD_DEPTH = 1.0f;  // camera units
// 1/640 and 1/480 as floats.
constexpr float RECIPROCAL_LAYOUT_WIDTH = 0.0015625f;
constexpr float RECIPROCAL_LAYOUT_HEIGHT = 0.0020833334f;
constexpr int32_t LAYOUT_WIDTH_PIXELS = 640;
constexpr int32_t LAYOUT_HEIGHT_PIXELS = 480;
constexpr uint16_t IMAGE_SURFACE_BYTES_PER_PIXEL = 2;
constexpr int32_t QUAD_CORNERS = 4;

struct t_screens {
    t_screen table[SCREEN_CAPACITY];
    t_screen* current;
    t_screen* render_target;
    int32_t back_buffer_lock_pitch;  // the display is never locked, so these stay 0
    uint8_t* back_buffer_lock_bits;
    uint32_t next_serial;
};

t_screens screens;

bool has_flag(const t_screen& screen, uint16_t flag)
{
    return (screen.flags & flag) != 0;
}

void run_free_all_screens()
{
    free_all_screens();
}

bool translucent(uint32_t colour)
{
    return (colour >> ALPHA_SHIFT) < OPAQUE_ALPHA;
}

t_screen& allocate_screen(int32_t width, int32_t height)
{
    t_screen& screen = *find_free_screen();
    screen.width = static_cast<uint16_t>(width);
    screen.height = static_cast<uint16_t>(height);
    screen.flags = SCREEN_FLAG_IN_USE;
    return screen;
}

// The four corners of a rectangle, linked, with one depth, rhw and colour.
void make_quad(t_polygon_node (&nodes)[QUAD_CORNERS], float x0, float y0, float x1, float y1, float z,
               float rhw, uint32_t colour)
{
    const float xs[QUAD_CORNERS] = {x0, x1, x1, x0};
    const float ys[QUAD_CORNERS] = {y0, y0, y1, y1};
    const float us[QUAD_CORNERS] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float vs[QUAD_CORNERS] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int32_t i = 0; i < QUAD_CORNERS; ++i) {
        nodes[i] = {};
        nodes[i].z = z;
        nodes[i].rhw = rhw;
        nodes[i].x = xs[i];
        nodes[i].y = ys[i];
        nodes[i].u = us[i];
        nodes[i].v = vs[i];
        nodes[i].colour = colour;
        nodes[i].next = i + 1 < QUAD_CORNERS ? &nodes[i + 1] : nullptr;
    }
}

void set_texture_times_diffuse_flushing()
{
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(1, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    set_texture_stage_state_flushing(1, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
}

// The point (x, y, z, 1) through the projection, mapped into the clip rectangle.
t_polygon_node project_to_clip_rectangle(const float (&point)[4], const t_matrix& projection)
{
    float projected[4] = {};
    const float input[4] = {point[0], point[1], point[2], 1.0f};
    for (int32_t column = 0; column < 4; ++column) {
        for (int32_t row = 0; row < 4; ++row) {
            projected[column] += input[row] * projection.element[static_cast<std::size_t>(row * 4 + column)];
        }
    }
    const float rhw = 1.0f / projected[3];
    const t_clip_rectangle& clip = get_clip_rectangle();
    const float half_width = (clip.right - clip.left) * 0.5f;
    const float half_height = (clip.bottom - clip.top) * 0.5f;
    t_polygon_node node{};
    node.x = clip.left + half_width + half_width * projected[0] * rhw;
    node.y = clip.top + half_height - half_height * projected[1] * rhw;
    node.z = projected[2] * rhw;
    node.rhw = rhw;
    return node;
}

}  // namespace

void init_screens()
{
    for (t_screen& screen : screens.table) {
        screen.flags &= static_cast<uint16_t>(~SCREEN_FLAG_IN_USE);
    }
    screens.current = nullptr;
    screens.render_target = nullptr;
    register_shutdown_function(run_free_all_screens);
}

void assign_screen_serial(t_screen& screen)
{
    screen.serial = ++screens.next_serial;
}

t_screen* find_free_screen()
{
    for (t_screen& screen : screens.table) {
        if (!has_flag(screen, SCREEN_FLAG_IN_USE)) {
            // A reused record starts clean: no flag of its last owner survives.
            screen = {};
            assign_screen_serial(screen);
            return &screen;
        }
    }
    fatal_error("SCREENS: Unable to create a free screen");
}

t_screen* create_texture_screen(int32_t width, int32_t height, int32_t kind, int32_t levels)
{
    t_screen& screen = allocate_screen(width, height);
    create_screen_texture(screen, width, height, kind, levels, 0);
    return &screen;
}

t_screen* create_render_target_screen(int32_t width, int32_t height, int32_t kind)
{
    t_screen& screen = allocate_screen(width, height);
    create_screen_texture(screen, width, height, kind, 1, 1);
    return &screen;
}

t_screen* create_image_surface_screen(int32_t width, int32_t height, int32_t option)
{
    t_screen& screen = allocate_screen(width, height);
    screen.flags |= SCREEN_FLAG_IMAGE_SURFACE;
    if ((option & 1) != 0) {
        screen.flags |= SCREEN_FLAG_IMAGE_OPTION;
    }
    screen.bytes_per_pixel = IMAGE_SURFACE_BYTES_PER_PIXEL;
    screen.surface = create_image_surface(width, height);
    screen.format = FORMAT_R5G6B5;
    return &screen;
}

int32_t free_screen(t_screen* screen)
{
    if (screen == nullptr || has_flag(*screen, SCREEN_FLAG_KEPT)) {
        return 1;
    }
    if (!has_flag(*screen, SCREEN_FLAG_SHARED)) {
        if (screen->surface != nullptr) {
            release_surface(screen->surface);
            screen->surface = nullptr;
        }
        if (screen->texture != nullptr) {
            release_texture(screen->texture);
            screen->texture = nullptr;
        }
        if (screen->depth != nullptr) {
            host_gpu_release_depth_buffer(screen->depth);
            screen->depth = nullptr;
        }
    }
    screen->flags &= static_cast<uint16_t>(~SCREEN_FLAG_IN_USE);
    if (screens.current == screen) {
        screens.current = nullptr;
    }
    return 1;
}

void free_all_screens()
{
    for (int32_t i = SCREEN_CAPACITY - 1; i >= 0; --i) {
        t_screen& screen = screens.table[i];
        if (has_flag(screen, SCREEN_FLAG_IN_USE)) {
            screen.flags &= static_cast<uint16_t>(~SCREEN_FLAG_KEPT);
            free_screen(&screen);
        }
    }
}

int32_t count_screens_in_use()
{
    return static_cast<int32_t>(
        std::count_if(std::begin(screens.table), std::end(screens.table),
                      [](const t_screen& s) { return has_flag(s, SCREEN_FLAG_IN_USE); }));
}

int32_t set_current_screen(t_screen* screen)
{
    screens.current = screen;
    if (screen != nullptr) {
        set_current_pixel_format(screen->format);
    }
    return 1;
}

t_screen* get_current_screen()
{
    return screens.current;
}

int32_t get_current_screen_bytes_per_pixel()
{
    const int32_t bytes = get_current_pixel_format().bytes_per_pixel;
    return bytes == 4 || bytes == 2 ? bytes : 0;
}

int32_t lock_screen(t_screen* screen, int32_t level)
{
    if (screen == nullptr) {
        return 0;
    }
    int32_t locked = 0;
    if (has_flag(*screen, SCREEN_FLAG_IMAGE_SURFACE)) {
        locked = lock_surface(screen->surface, screen->lock_bits, screen->lock_pitch);
    } else if (screen->texture != nullptr) {
        locked = lock_texture_level(screen->texture, level, screen->lock_bits, screen->lock_pitch);
    }
    if (locked != 0) {
        screen->locked_level = level;
        screen->flags |= SCREEN_FLAG_LOCKED;
    }
    return has_flag(*screen, SCREEN_FLAG_LOCKED) ? 1 : 0;
}

int32_t unlock_screen(t_screen* screen, int32_t level)
{
    if (screen == nullptr) {
        screens.back_buffer_lock_pitch = 0;
        screens.back_buffer_lock_bits = nullptr;
        return 0;
    }
    if (has_flag(*screen, SCREEN_FLAG_IMAGE_SURFACE)) {
        unlock_surface(screen->surface);
    } else if (screen->texture != nullptr) {
        unlock_texture_level(screen->texture, level);
    }
    screen->flags &= static_cast<uint16_t>(~SCREEN_FLAG_LOCKED);
    screen->lock_bits = nullptr;
    screen->lock_pitch = 0;
    return 1;
}

int32_t get_screen_lock_pitch(const t_screen* screen)
{
    return screen != nullptr ? screen->lock_pitch : screens.back_buffer_lock_pitch;
}

uint8_t* get_screen_lock_bits(const t_screen* screen)
{
    return screen != nullptr ? screen->lock_bits : screens.back_buffer_lock_bits;
}

int32_t get_screen_locked_level(const t_screen* screen)
{
    return screen != nullptr ? screen->locked_level : 0;
}

int32_t screen_is_locked(const t_screen* screen)
{
    return screen != nullptr && has_flag(*screen, SCREEN_FLAG_LOCKED) ? 1 : 0;
}

int32_t get_screen_width(const t_screen* screen)
{
    return screen != nullptr ? screen->width : display_width;
}

int32_t get_screen_height(const t_screen* screen)
{
    return screen != nullptr ? screen->height : display_height;
}

int32_t get_screen_user_value(const t_screen* screen)
{
    return screen != nullptr ? screen->user_value : 0;
}

int32_t get_screen_locked_width(const t_screen* screen)
{
    if (screen_is_locked(screen) == 0) {
        return 0;
    }
    return std::max(1, screen->width >> screen->locked_level);
}

int32_t get_screen_locked_height(const t_screen* screen)
{
    if (screen_is_locked(screen) == 0) {
        return 0;
    }
    return std::max(1, screen->height >> screen->locked_level);
}

int32_t set_render_target(t_screen* screen)
{
    if (device_usable == 0) {
        return 0;
    }
    // What was batched for the old target is drawn there.
    flush_all_batches();
    screens.render_target = screen;
    const bool done = screen != nullptr ? host_gpu_set_render_target(screen->texture, screen->depth)
                                        : host_gpu_set_render_target(nullptr, nullptr);
    if (!done) {
        fatal_error("SCREENS: Unable to set render target: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    return 0;
}

t_screen* get_render_target_screen()
{
    return screens.render_target;
}

void clear_back_buffer_to_colour(uint32_t colour)
{
    if (device_usable == 0 || graphics_state.device == 0 ||
        (screens.current != nullptr && screens.render_target == nullptr)) {
        return;
    }
    host_gpu_clear(HOST_CLEAR_COLOUR, colour & RGB_MASK, 1.0f);
}

void draw_filled_rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
{
    if (screen_is_locked(screens.current) != 0 || in_device_scene == 0) {
        return;
    }
    set_flat_untextured_mode();
    set_blend_mode(translucent(colour) ? 1 : 0, 0, 0, 0);
    t_polygon_node nodes[QUAD_CORNERS];
    make_quad(nodes, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
              static_cast<float>(y1), SCREEN_QUAD_DEPTH, SCREEN_QUAD_RHW, colour);
    if (const t_polygon_node* polygon = clip_screen_polygon(nodes)) {
        draw_flat_polygon(polygon, colour, fog_settings.vertex_colour);
    }
}

void draw_screen_as_quad(float x0, float y0, float x1, float y1, uint32_t colour, const t_screen* screen)
{
    if (screen == nullptr) {
        return;
    }
    set_blend_mode(has_flag(*screen, SCREEN_FLAG_ALPHA) || translucent(colour) ? 1 : 0, 0, 0, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_texture_times_diffuse_flushing();
    set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER, HOST_FILTER_LINEAR);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER, HOST_FILTER_LINEAR);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
    set_raw_texture_flushing(0, screen->texture);
    t_polygon_node nodes[QUAD_CORNERS];
    make_quad(nodes, x0, y0, x1, y1, SCREEN_QUAD_DEPTH, SCREEN_QUAD_RHW, colour);
    if (const t_polygon_node* polygon = clip_screen_polygon(nodes)) {
        draw_textured_polygon(polygon, colour, fog_settings.vertex_colour);
    }
}

void draw_screen_in_3d(const float (&p0)[4], const float (&p1)[4], const float (&p2)[4], uint32_t colour,
                       const t_screen* screen)
{
    if (screen == nullptr) {
        return;
    }
    set_render_state(HOST_GPU_ALPHA_TEST, 0);
    if (has_flag(*screen, SCREEN_FLAG_ALPHA) || translucent(colour)) {
        set_render_state(HOST_GPU_BLEND, 1);
        set_render_state(HOST_GPU_BLEND_SOURCE, HOST_BLEND_SOURCE_ALPHA);
        set_render_state(HOST_GPU_BLEND_DESTINATION, HOST_BLEND_INVERSE_SOURCE_ALPHA);
    } else {
        set_render_state_flushing(HOST_GPU_BLEND, 0);
    }
    set_render_state(HOST_GPU_FOG, 0);
    set_render_state(HOST_GPU_SPECULAR, 0);
    set_render_state(HOST_GPU_DEPTH_TEST, 1);
    set_render_state(HOST_GPU_DEPTH_FUNCTION, DEFAULT_DEPTH_FUNCTION);
    set_render_state(HOST_GPU_DEPTH_WRITE, 0);
    set_render_state(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    set_texture(0, screen);
    set_texture_stage_state(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state(0, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state(0, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state(1, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    set_texture_stage_state(1, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
    if (p0[2] < NEAREST_BILLBOARD_DEPTH || p1[2] < NEAREST_BILLBOARD_DEPTH ||
        p2[2] < NEAREST_BILLBOARD_DEPTH) {
        return;
    }
    t_matrix projection;
    get_projection_matrix(projection);
    const t_polygon_node corner0 = project_to_clip_rectangle(p0, projection);
    const t_polygon_node corner1 = project_to_clip_rectangle(p1, projection);
    const t_polygon_node depth = project_to_clip_rectangle(p2, projection);
    t_polygon_node nodes[QUAD_CORNERS];
    make_quad(nodes, corner0.x, corner0.y, corner1.x, corner1.y, depth.z, depth.rhw, colour);
    if (const t_polygon_node* polygon = clip_screen_polygon(nodes)) {
        draw_textured_polygon(polygon, colour, fog_settings.vertex_colour);
    }
    flush_triangles();
}

void release_render_target_screens()
{
    for (t_screen& screen : screens.table) {
        if (!has_flag(screen, SCREEN_FLAG_IN_USE) || !has_flag(screen, SCREEN_FLAG_RENDER_TARGET)) {
            continue;
        }
        release_texture(screen.texture);
        screen.texture = nullptr;
        if (screen.depth != nullptr) {
            host_gpu_release_depth_buffer(screen.depth);
            screen.depth = nullptr;
        }
        screen.needs_recreate = 1;
    }
}

void recreate_render_target_screens()
{
    for (t_screen& screen : screens.table) {
        if (screen.needs_recreate != 0) {
            recreate_render_target_texture(screen);
            screen.needs_recreate = 0;
        }
    }
}

float scale_x_to_display(float x)
{
    if (display_width == LAYOUT_WIDTH_PIXELS) {
        return x;
    }
    return x * static_cast<float>(display_width) * RECIPROCAL_LAYOUT_WIDTH;
}

float scale_y_to_display(float y)
{
    if (display_height == LAYOUT_HEIGHT_PIXELS) {
        return y;
    }
    return y * static_cast<float>(display_height) * RECIPROCAL_LAYOUT_HEIGHT;
}

float scale_x_to_layout(float x)
{
    if (display_width == LAYOUT_WIDTH_PIXELS) {
        return x;
    }
    return x * LAYOUT_WIDTH / static_cast<float>(display_width);
}

float scale_y_to_layout(float y)
{
    if (display_height == LAYOUT_HEIGHT_PIXELS) {
        return y;
    }
    return y * LAYOUT_HEIGHT / static_cast<float>(display_height);
}

int32_t display_is_not_640_wide()
{
    return display_width != LAYOUT_WIDTH_PIXELS ? 1 : 0;
}

int32_t get_video_standard()
{
    return VIDEO_STANDARD_PAL;
}
