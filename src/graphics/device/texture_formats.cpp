#include "graphics/device/texture_formats.h"

#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/screens.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/draw2d/pixel_formats.h"
#include "platform/log.h"

namespace {

constexpr int32_t WHITE_TEXTURE_SIDE = 8;  // pixels
constexpr uint8_t WHITE_BYTE = 0xFF;       // every channel of every format at full

struct t_kind_formats {
    t_pixel_format true_colour_display;
    t_pixel_format other_display;
};

// FORMAT_UNKNOWN in the back-buffer row stands for the back buffer's own format.
constexpr t_kind_formats KIND_FORMATS[TEXTURE_KIND_COUNT] = {
    {FORMAT_UNKNOWN, FORMAT_UNKNOWN},   {FORMAT_R5G6B5, FORMAT_R5G6B5},   {FORMAT_A1R5G5B5, FORMAT_A1R5G5B5},
    {FORMAT_A8R8G8B8, FORMAT_A4R4G4B4}, {FORMAT_UNKNOWN, FORMAT_UNKNOWN}, {FORMAT_R5G6B5, FORMAT_R5G6B5},
    {FORMAT_A4R4G4B4, FORMAT_A4R4G4B4}, {FORMAT_A8R8G8B8, FORMAT_R5G6B5}, {FORMAT_A8R8G8B8, FORMAT_A8R8G8B8},
    {FORMAT_A8R8G8B8, FORMAT_A8R8G8B8}, {FORMAT_R5G6B5, FORMAT_R5G6B5},
};

t_pixel_format kind_formats[TEXTURE_KIND_COUNT];
t_screen* white_texture;

bool is_true_colour(t_pixel_format format)
{
    return format == FORMAT_R8G8B8 || format == FORMAT_A8R8G8B8 || format == FORMAT_X8R8G8B8;
}

t_pixel_format render_target_format(t_pixel_format format)
{
    if (is_true_colour(format)) {
        format = FORMAT_A8R8G8B8;
    }
    if (graphics_state.caps.render_target_32_bit == 0) {
        format = FORMAT_R5G6B5;
    }
    return format;
}

t_host_depth_format depth_format_or_fail()
{
    if (graphics_state.caps.depth_16 != 0) {
        return HOST_DEPTH_16;
    }
    if (graphics_state.caps.depth_24_stencil_8 != 0) {
        return HOST_DEPTH_24_STENCIL_8;
    }
    fatal_error("TEXTSCRN: Unable to find a suitable depth buffer format");
}

void fill_white_texture(const t_screen& screen)
{
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    lock_texture_level(screen.texture, 0, bits, pitch);  // fatal when refused
    for (int32_t row = 0; row < WHITE_TEXTURE_SIDE; ++row) {
        std::memset(bits + static_cast<std::ptrdiff_t>(row) * pitch, WHITE_BYTE,
                    static_cast<std::size_t>(WHITE_TEXTURE_SIDE) * screen.bytes_per_pixel);
    }
    unlock_texture_level(screen.texture, 0);
}

}  // namespace

void init_texture_system()
{
    choose_texture_formats();
    // The screens were reset with the device, so the last device's white record is gone.
    white_texture = create_texture_screen(WHITE_TEXTURE_SIDE, WHITE_TEXTURE_SIDE, TEXTURE_KIND_SOLID, 1);
    fill_white_texture(*white_texture);
}

const t_screen* get_white_texture()
{
    return white_texture;
}

void choose_texture_formats()
{
    const t_pixel_format back_buffer = graphics_state.back_buffer_format;
    const bool true_colour = is_true_colour(back_buffer);
    for (int32_t kind = 0; kind < TEXTURE_KIND_COUNT; ++kind) {
        kind_formats[kind] =
            true_colour ? KIND_FORMATS[kind].true_colour_display : KIND_FORMATS[kind].other_display;
    }
    kind_formats[TEXTURE_KIND_BACK_BUFFER] = back_buffer;
    init_kind_pixel_formats();
}

t_pixel_format get_texture_kind_format(int32_t kind)
{
    return kind >= 0 && kind < TEXTURE_KIND_COUNT ? kind_formats[kind] : FORMAT_UNKNOWN;
}

void create_screen_texture(t_screen& screen, int32_t width, int32_t height, int32_t kind, int32_t levels,
                           int32_t render_target)
{
    t_pixel_format format = get_texture_kind_format(kind);
    if (render_target != 0) {
        screen.flags |= SCREEN_FLAG_RENDER_TARGET;
        format = render_target_format(format);
        levels = 1;
    }
    screen.texture =
        host_gpu_create_texture(width, height, levels, host_format_of(format), render_target != 0);
    if (screen.texture == nullptr) {
        fatal_error("TEXTSCRN: Unable to create texture: %s (%d, %d)",
                    d3d_error_name(DEVICE_ERROR_INVALID_CALL), width, height);
    }
    screen.kind = kind;
    screen.format = format;
    screen.bytes_per_pixel = static_cast<uint16_t>(get_format_bytes_per_pixel(format));
    screen.flags &= static_cast<uint16_t>(~(SCREEN_FLAG_KEPT | SCREEN_FLAG_SHARED));
    if (render_target != 0) {
        screen.depth = host_gpu_create_depth_buffer(width, height, depth_format_or_fail());
        if (screen.depth == nullptr) {
            fatal_error("TEXTSCRN: Unable to create zbuffer: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
        }
    }
}

void recreate_render_target_texture(t_screen& screen)
{
    screen.texture =
        host_gpu_create_texture(screen.width, screen.height, 1, host_format_of(screen.format), true);
    if (screen.texture == nullptr) {
        fatal_error("TEXTSCRN: Unable to recreate texture: %s (%d, %d)",
                    d3d_error_name(DEVICE_ERROR_INVALID_CALL), screen.width, screen.height);
    }
    screen.depth = host_gpu_create_depth_buffer(screen.width, screen.height, depth_format_or_fail());
    if (screen.depth == nullptr) {
        fatal_error("TEXTSCRN: Unable to recreate zbuffer: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
}

t_host_texture* get_screen_texture(const t_screen* screen)
{
    return screen != nullptr ? screen->texture : nullptr;
}
