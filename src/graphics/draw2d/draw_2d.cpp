#include "graphics/draw2d/draw_2d.h"

#include <cstdlib>
#include <cstring>

#include "graphics/device/depth_mapping.h"
#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/pixel_formats.h"
#include "graphics/draw2d/polygon_clip.h"

namespace {

constexpr uint32_t OPAQUE_ALPHA = 0xFF;
constexpr int32_t ALPHA_SHIFT = 24;
constexpr uint32_t ALPHA_MASK = 0xFF000000;
constexpr uint32_t BYTE_MASK = 0xFF;
constexpr uint32_t GREY_FROM_BYTE = 0x010101;  // one byte copied into blue, green and red
constexpr uint32_t LINE_SPECULAR = 0xFF000000;
constexpr float LINE_DEPTH = 0.1f;
constexpr float LINE_RHW = 0.1f;
constexpr int32_t BYTES_16 = 2;
constexpr int32_t BYTES_32 = 4;

struct t_draw_2d {
    uint32_t flat_colour;  // ARGB
    int32_t cursor_drawn;
};

t_draw_2d draw_2d;

// The locked current screen's pixels: where a pixel may be written.
struct t_pixel_target {
    uint8_t* bits;
    int32_t pitch;  // bytes
    int32_t width;  // pixels of the locked level
    int32_t height;
    int32_t bytes;  // per pixel
};

bool locked_target(t_pixel_target& target)
{
    const t_screen* screen = get_current_screen();
    if (screen_is_locked(screen) == 0 || get_screen_lock_bits(screen) == nullptr) {
        return false;
    }
    target = {get_screen_lock_bits(screen), get_screen_lock_pitch(screen), get_screen_locked_width(screen),
              get_screen_locked_height(screen), get_current_pixel_format().bytes_per_pixel};
    return target.bytes == BYTES_16 || target.bytes == BYTES_32;
}

bool inside(const t_pixel_target& target, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < target.width && y < target.height;
}

uint8_t* pixel_address(const t_pixel_target& target, int32_t x, int32_t y)
{
    return target.bits + static_cast<std::ptrdiff_t>(y) * target.pitch +
           static_cast<std::ptrdiff_t>(x) * target.bytes;
}

void write_pixel(const t_pixel_target& target, int32_t x, int32_t y, uint32_t packed)
{
    if (!inside(target, x, y)) {
        return;
    }
    uint8_t* at = pixel_address(target, x, y);
    if (target.bytes == BYTES_16) {
        const auto pixel = static_cast<uint16_t>(packed);
        std::memcpy(at, &pixel, sizeof pixel);
    } else {
        std::memcpy(at, &packed, sizeof packed);
    }
}

// Both ends included; the error term starts half a step in, rounded toward the major axis.
void bresenham(const t_pixel_target& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t packed)
{
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = std::abs(y1 - y0);
    const int32_t step_x = x1 >= x0 ? 1 : -1;
    const int32_t step_y = y1 >= y0 ? 1 : -1;
    const bool steep = dy >= dx;
    const int32_t major = steep ? dy : dx;
    const int32_t minor = steep ? dx : dy;
    int32_t error = (major + 1) >> 1;
    int32_t x = x0;
    int32_t y = y0;
    for (int32_t i = 0; i <= major; ++i) {
        write_pixel(target, x, y, packed);
        error -= minor;
        if (error < 0) {
            error += major;
            if (steep) {
                x += step_x;
            } else {
                y += step_y;
            }
        }
        if (steep) {
            y += step_y;
        } else {
            x += step_x;
        }
    }
}

uint8_t truncate_channel(float value)
{
    return static_cast<uint8_t>(static_cast<int32_t>(value));
}

uint32_t make_argb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16) |
           (static_cast<uint32_t>(green) << 8) | blue;
}

uint32_t lit_colour(uint32_t colour, float red, float green, float blue, uint8_t alpha)
{
    return make_argb(alpha, truncate_channel(static_cast<float>((colour >> 16) & BYTE_MASK) * red),
                     truncate_channel(static_cast<float>((colour >> 8) & BYTE_MASK) * green),
                     truncate_channel(static_cast<float>(colour & BYTE_MASK) * blue));
}

uint32_t fog_specular(const t_polygon_node& node)
{
    return (fog_settings.vertex_colour & ALPHA_MASK) | (node.fog * GREY_FROM_BYTE);
}

float vertex_depth(float rhw)
{
    const t_depth_mapping& mapping = get_depth_mapping();
    return static_cast<float>(static_cast<double>(rhw) * mapping.scale + mapping.offset);
}

t_screen_vertex make_vertex(const t_polygon_node& node, uint32_t diffuse, uint32_t specular, bool textured)
{
    return {node.x,  node.y,   vertex_depth(node.rhw),   node.rhw,
            diffuse, specular, textured ? node.u : 0.0f, textured ? node.v : 0.0f};
}

// One vertex per node as a fan; `colours` gives each node's diffuse and specular.
template <typename t_colours> void emit_polygon(const t_polygon_node* head, bool textured, t_colours colours)
{
    if (head == nullptr) {
        return;
    }
    int32_t count = 0;
    t_screen_vertex* vertices = get_triangle_vertices(head, count);
    if (vertices == nullptr) {
        return;
    }
    const t_polygon_node* node = head;
    for (int32_t i = 0; i < count && node != nullptr; ++i, node = node->next) {
        uint32_t diffuse = 0;
        uint32_t specular = 0;
        colours(*node, diffuse, specular);
        vertices[i] = make_vertex(*node, diffuse, specular, textured);
    }
    commit_triangle_fan(count);
}

template <typename t_colours> void emit_line(const t_polygon_node* head, bool textured, t_colours colours)
{
    if (head == nullptr || head->next == nullptr) {
        return;
    }
    t_screen_vertex* vertices = get_line_vertices();
    if (vertices == nullptr) {
        return;
    }
    const t_polygon_node* ends[2] = {head, head->next};
    for (int32_t i = 0; i < 2; ++i) {
        uint32_t diffuse = 0;
        uint32_t specular = 0;
        colours(*ends[i], diffuse, specular);
        vertices[i] = make_vertex(*ends[i], diffuse, specular, textured);
    }
    commit_line();
}

void draw_vertex_line(float x0, float y0, float x1, float y1, uint32_t argb)
{
    t_polygon_node ends[2] = {};
    ends[0].x = static_cast<float>(static_cast<int32_t>(x0));
    ends[0].y = static_cast<float>(static_cast<int32_t>(y0));
    ends[1].x = static_cast<float>(static_cast<int32_t>(x1));
    ends[1].y = static_cast<float>(static_cast<int32_t>(y1));
    ends[0].next = &ends[1];
    const t_polygon_node* line = clip_screen_polygon(ends);
    if (line == nullptr || line->next == nullptr) {
        return;
    }
    set_render_state_flushing(HOST_GPU_BLEND, (argb >> ALPHA_SHIFT) < OPAQUE_ALPHA ? 1 : 0);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    t_screen_vertex* vertices = get_line_vertices();
    if (vertices == nullptr) {
        return;
    }
    const t_polygon_node* second = line->next;
    vertices[0] = {line->x, line->y, LINE_DEPTH, LINE_RHW, argb, LINE_SPECULAR, 0.0f, 0.0f};
    vertices[1] = {second->x, second->y, LINE_DEPTH, LINE_RHW, argb, LINE_SPECULAR, 0.0f, 0.0f};
    commit_line();
}

}  // namespace

void put_pixel(int32_t x, int32_t y, uint32_t argb)
{
    t_pixel_target target{};
    if (locked_target(target)) {
        write_pixel(target, x, y, pack_colour(get_current_pixel_format(), argb));
    }
}

void put_pixel_clipped(int32_t x, int32_t y, uint32_t argb)
{
    const t_clip_rectangle& clip = get_clip_rectangle();
    if (x < clip.left_pixel || x > clip.right_pixel || y < clip.top_pixel || y > clip.bottom_pixel) {
        return;
    }
    put_pixel(x, y, argb);
}

uint32_t get_pixel_16(int32_t x, int32_t y)
{
    return unpack_colour_from_screen(get_pixel_16_raw(x, y));
}

void put_pixel_16_raw(int32_t x, int32_t y, uint16_t pixel)
{
    t_pixel_target target{};
    if (locked_target(target) && target.bytes == BYTES_16) {
        write_pixel(target, x, y, pixel);
    }
}

uint16_t get_pixel_16_raw(int32_t x, int32_t y)
{
    t_pixel_target target{};
    if (!locked_target(target) || target.bytes != BYTES_16 || !inside(target, x, y)) {
        return 0;
    }
    uint16_t pixel = 0;
    std::memcpy(&pixel, pixel_address(target, x, y), sizeof pixel);
    return pixel;
}

void reset_2d_drawing_state()
{
    draw_2d = {};
}

void clear_cursor_drawn_flag()
{
    draw_2d.cursor_drawn = 0;
}

int32_t is_cursor_drawn()
{
    return draw_2d.cursor_drawn;
}

void draw_screen_line(float x0, float y0, float x1, float y1, uint32_t argb)
{
    t_pixel_target target{};
    if (screen_is_locked(get_current_screen()) != 0) {
        if (locked_target(target)) {
            bresenham(target, static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                      static_cast<int32_t>(y1), pack_colour(get_current_pixel_format(), argb));
        }
        return;
    }
    if (in_device_scene == 0) {
        return;
    }
    draw_vertex_line(x0, y0, x1, y1, argb);
}

void draw_screen_line_fraction(float x0, float y0, float x1, float y1, uint32_t argb)
{
    const auto width = static_cast<float>(display_width);
    const auto height = static_cast<float>(display_height);
    draw_screen_line(x0 * width, y0 * height, x1 * width, y1 * height, argb);
}

void set_flat_colour(float red, float green, float blue, float alpha)
{
    draw_2d.flat_colour = make_argb(truncate_channel(alpha), truncate_channel(red), truncate_channel(green),
                                    truncate_channel(blue));
}

uint32_t get_flat_colour()
{
    return draw_2d.flat_colour;
}

t_polygon_node* clip_screen_polygon(t_polygon_node* head)
{
    uint8_t outcode_and = OUTCODE_LEFT | OUTCODE_TOP | OUTCODE_RIGHT | OUTCODE_BOTTOM;
    uint8_t outcode_or = 0;
    for (t_polygon_node* node = head; node != nullptr; node = node->next) {
        node->outcode = compute_outcode(node->x, node->y);
        outcode_and &= node->outcode;
        outcode_or |= node->outcode;
    }
    if (head == nullptr || outcode_and != 0) {
        return nullptr;
    }
    if (outcode_or == 0) {
        return head;
    }
    reset_clip_vertex_pool();
    return clip_polygon_2d(head, outcode_or);
}

void draw_flat_polygon(const t_polygon_node* head, uint32_t diffuse, uint32_t specular)
{
    emit_polygon(head, false, [&](const t_polygon_node&, uint32_t& d, uint32_t& s) {
        d = diffuse;
        s = specular;
    });
}

void draw_textured_polygon(const t_polygon_node* head, uint32_t diffuse, uint32_t specular)
{
    emit_polygon(head, true, [&](const t_polygon_node&, uint32_t& d, uint32_t& s) {
        d = diffuse;
        s = specular;
    });
}

void draw_lit_polygon(const t_polygon_node* head, float red, float green, float blue, uint8_t alpha)
{
    emit_polygon(head, false, [&](const t_polygon_node& node, uint32_t& d, uint32_t& s) {
        d = lit_colour(node.colour, red, green, blue, alpha);
        s = fog_specular(node);
    });
}

void draw_vertex_coloured_textured_polygon(const t_polygon_node* head)
{
    emit_polygon(head, true, [](const t_polygon_node& node, uint32_t& d, uint32_t& s) {
        d = node.colour;
        s = fog_specular(node);
    });
}

void draw_fogged_textured_polygon(const t_polygon_node* head)
{
    emit_polygon(head, true, [](const t_polygon_node& node, uint32_t& d, uint32_t& s) {
        d = node.colour;
        s = (static_cast<uint32_t>(node.fog) * GREY_FROM_BYTE << 8) | node.specular_low;
    });
}

void draw_flat_colour_polygon(const t_polygon_node* head)
{
    set_flat_untextured_mode();
    const uint32_t colour = draw_2d.flat_colour;
    emit_polygon(head, false, [&](const t_polygon_node&, uint32_t& d, uint32_t& s) {
        d = colour;
        s = fog_settings.vertex_colour;
    });
}

void draw_screen_textured_polygon(const t_polygon_node* head, const t_screen* screen)
{
    set_raw_texture_flushing(0, screen != nullptr ? screen->texture : nullptr);
    set_render_state_flushing(HOST_GPU_SHADE_MODE, HOST_SHADE_FLAT);
    const uint32_t colour = draw_2d.flat_colour;
    emit_polygon(head, true, [&](const t_polygon_node&, uint32_t& d, uint32_t& s) {
        d = colour;
        s = fog_settings.vertex_colour;
    });
}

void draw_flat_line(const t_polygon_node* head, uint32_t argb)
{
    emit_line(head, false, [&](const t_polygon_node&, uint32_t& d, uint32_t& s) {
        d = argb;
        s = fog_settings.vertex_colour;
    });
}

void draw_textured_line(const t_polygon_node* head, uint32_t argb)
{
    emit_line(head, true, [&](const t_polygon_node&, uint32_t& d, uint32_t& s) {
        d = argb;
        s = fog_settings.vertex_colour;
    });
}

void draw_lit_line(const t_polygon_node* head, float red, float green, float blue, uint8_t alpha)
{
    emit_line(head, false, [&](const t_polygon_node& node, uint32_t& d, uint32_t& s) {
        d = lit_colour(node.colour, red, green, blue, alpha);
        s = fog_specular(node);
    });
}
