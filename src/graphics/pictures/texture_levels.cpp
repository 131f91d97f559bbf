#include "graphics/pictures/texture_levels.h"

#include <cstring>

#include "graphics/device/depth_mapping.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/pixel_formats.h"

namespace {

constexpr uint8_t OPAQUE = 0xFF;
constexpr int32_t BYTES_16 = 2;
constexpr int32_t RGB_BYTES = 3;
constexpr int32_t RGBX_BYTES = 4;
constexpr uint32_t CLEAR_Z_COLOUR = 0xFFFFFFFF;

bool format_has_alpha(t_pixel_format format)
{
    return format == FORMAT_A8R8G8B8 || format == FORMAT_A1R5G5B5 || format == FORMAT_A4R4G4B4 ||
           format == FORMAT_DXT3;
}

t_screen* create_managed_screen(int32_t width, int32_t height, int32_t kind, int32_t levels,
                                t_pixel_format format, bool alpha)
{
    t_screen& screen = *find_free_screen();
    screen.kind = kind;
    screen.width = static_cast<uint16_t>(width);
    screen.height = static_cast<uint16_t>(height);
    if (device_usable == 0) {
        recover_lost_device();
    }
    if (graphics_state.caps.mipmaps == 0) {
        levels = 1;
    }
    screen.texture = host_gpu_create_texture(width, height, levels, host_format_of(format), false);
    screen.format = format;
    screen.bytes_per_pixel = static_cast<uint16_t>(get_format_bytes_per_pixel(format));
    screen.flags = SCREEN_FLAG_IN_USE;
    if (alpha) {
        screen.flags |= SCREEN_FLAG_ALPHA;
    }
    return &screen;
}

enum t_source_kind : int32_t {
    SOURCE_RGB,
    SOURCE_RGBX,
    SOURCE_TRANSPARENCY,  // red, green, blue, 255 - alpha
};

// Keeps the even columns, then the even rows, until the source has the wanted size; false when
// halving cannot reach it.
bool halve_to(std::span<uint8_t> source, int32_t bytes, int32_t& width, int32_t& height, int32_t want_width,
              int32_t want_height)
{
    while (width != want_width) {
        if (width < want_width || width < 2) {
            return false;
        }
        const int32_t half = width / 2;
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = source.data() + static_cast<std::size_t>(y) * width * bytes;
            uint8_t* out = source.data() + static_cast<std::size_t>(y) * half * bytes;
            for (int32_t x = 0; x < half; ++x) {
                std::memmove(out + static_cast<std::size_t>(x) * bytes,
                             row + static_cast<std::size_t>(x) * 2 * bytes, static_cast<std::size_t>(bytes));
            }
        }
        width = half;
    }
    while (height != want_height) {
        if (height < want_height || height < 2) {
            return false;
        }
        const int32_t half = height / 2;
        const std::size_t row_bytes = static_cast<std::size_t>(width) * bytes;
        for (int32_t y = 0; y < half; ++y) {
            std::memmove(source.data() + y * row_bytes, source.data() + 2 * y * row_bytes, row_bytes);
        }
        height = half;
    }
    return true;
}

int32_t fill_level(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen,
                   t_source_kind kind, t_kind_layout layout_kind)
{
    if (screen_is_locked(screen) == 0 || width <= 0 || height <= 0) {
        return 0;
    }
    const int32_t bytes = kind == SOURCE_RGB ? RGB_BYTES : RGBX_BYTES;
    if (source.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytes) {
        return 0;
    }
    const int32_t repeat =
        width > height && graphics_state.caps.non_square_textures == 0 ? width / height : 1;
    const int32_t level_width = get_screen_locked_width(screen);
    const int32_t level_height = get_screen_locked_height(screen);
    if (!halve_to(source, bytes, width, height, level_width, level_height / repeat) ||
        height * repeat > level_height) {
        return 0;
    }
    const t_pixel_layout& layout = get_kind_pixel_format(layout_kind);
    const bool small_pixels = layout.bytes_per_pixel <= BYTES_16;
    uint8_t* row_start = get_screen_lock_bits(screen);
    const int32_t pitch = get_screen_lock_pitch(screen);
    const uint8_t* in = source.data();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x, in += bytes) {
            const uint8_t alpha = kind == SOURCE_TRANSPARENCY ? static_cast<uint8_t>(OPAQUE - in[3]) : OPAQUE;
            const uint32_t pixel = pack_channels(layout, in[0], in[1], in[2], alpha);
            for (int32_t copy = 0; copy < repeat; ++copy) {
                uint8_t* out = row_start + static_cast<std::ptrdiff_t>(copy) * pitch;
                if (small_pixels) {
                    const auto pixel_16 = static_cast<uint16_t>(pixel);
                    std::memcpy(out + static_cast<std::size_t>(x) * sizeof pixel_16, &pixel_16,
                                sizeof pixel_16);
                } else {
                    std::memcpy(out + static_cast<std::size_t>(x) * sizeof pixel, &pixel, sizeof pixel);
                }
            }
        }
        row_start += static_cast<std::ptrdiff_t>(repeat) * pitch;
    }
    return 1;
}

}  // namespace

t_screen* create_managed_texture_screen(int32_t width, int32_t height, int32_t kind, int32_t levels,
                                        int32_t user_value)
{
    const t_pixel_format format = get_texture_kind_format(kind);
    t_screen* screen = create_managed_screen(width, height, kind, levels, format, format_has_alpha(format));
    screen->user_value = user_value;
    return screen;
}

t_screen* create_compressed_texture_screen(int32_t width, int32_t height, int32_t kind, int32_t levels)
{
    const t_pixel_format format = kind == TEXTURE_KIND_ALPHA ? FORMAT_DXT3 : FORMAT_DXT1;
    const bool alpha = format == FORMAT_DXT3 || format_has_alpha(get_texture_kind_format(kind));
    return create_managed_screen(width, height, kind, levels, format, alpha);
}

t_screen* create_palettised_texture_screen(int32_t width, int32_t height, int32_t kind, int32_t levels)
{
    return create_managed_screen(width, height, kind, levels, FORMAT_P8,
                                 format_has_alpha(get_texture_kind_format(kind)));
}

int32_t fill_texture_level_rgb(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen)
{
    return fill_level(source, width, height, screen, SOURCE_RGB, KIND_LAYOUT_PICTURE);
}

int32_t fill_texture_level_rgbx(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen)
{
    return fill_level(source, width, height, screen, SOURCE_RGBX, KIND_LAYOUT_PICTURE);
}

int32_t fill_texture_level_a1(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen)
{
    return fill_level(source, width, height, screen, SOURCE_TRANSPARENCY, KIND_LAYOUT_MASKED);
}

int32_t fill_texture_level_alpha(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen)
{
    return fill_level(source, width, height, screen, SOURCE_TRANSPARENCY, KIND_LAYOUT_ALPHA);
}

void fill_clip_rectangle(uint32_t argb)
{
    const t_clip_rectangle& clip = get_clip_rectangle();
    draw_filled_rectangle(clip.left_pixel, clip.top_pixel, clip.right_pixel, clip.bottom_pixel, argb);
}

void clear_z_buffer()
{
    if (graphics_state.device == 0 || device_usable == 0) {
        return;
    }
    host_gpu_clear(HOST_CLEAR_DEPTH, CLEAR_Z_COLOUR, 1.0f);
}

void clear_z_buffer_to_depth(float depth)
{
    if (graphics_state.device == 0 || device_usable == 0) {
        return;
    }
    const t_depth_mapping& mapping = get_depth_mapping();
    const double z = mapping.scale / static_cast<double>(depth) + mapping.offset;
    host_gpu_clear(HOST_CLEAR_DEPTH, CLEAR_Z_COLOUR, static_cast<float>(z));
}
