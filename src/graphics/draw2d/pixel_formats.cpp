#include "graphics/draw2d/pixel_formats.h"

#include "graphics/device/texture_formats.h"

namespace {

constexpr int32_t CHANNEL_TOP_SHIFT = 24;  // an 8-bit channel moved to the top of a word
constexpr uint32_t BYTE_MASK = 0xFF;

struct t_format_layout {
    t_pixel_format format;
    t_pixel_layout layout;
};

constexpr t_format_layout FORMAT_LAYOUTS[] = {
    {FORMAT_A8R8G8B8, {{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}, {8, 16, 24, 0}, 4}},
    {FORMAT_X8R8G8B8, {{0xFF000000, 0xFF000000, 0xFF000000, 0}, {8, 16, 24, 0}, 4}},
    {FORMAT_R5G6B5, {{0xF8000000, 0xFC000000, 0xF8000000, 0}, {16, 21, 27, 0}, 2}},
    {FORMAT_A1R5G5B5, {{0xF8000000, 0xF8000000, 0xF8000000, 0x80000000}, {17, 22, 27, 16}, 2}},
    {FORMAT_A4R4G4B4, {{0xF0000000, 0xF0000000, 0xF0000000, 0xF0000000}, {20, 24, 28, 16}, 2}},
};

struct t_format_bytes {
    t_pixel_format format;
    int32_t bytes;
};

constexpr t_format_bytes FORMAT_BYTES[] = {
    {FORMAT_A8R8G8B8, 4}, {FORMAT_X8R8G8B8, 4}, {FORMAT_X8L8V8U8, 4}, {FORMAT_Q8W8V8U8, 4},
    {FORMAT_R8G8B8, 3},   {FORMAT_R5G6B5, 2},   {FORMAT_X1R5G5B5, 2}, {FORMAT_A1R5G5B5, 2},
    {FORMAT_A4R4G4B4, 2}, {FORMAT_A8R3G3B2, 2}, {FORMAT_X4R4G4B4, 2}, {FORMAT_A8P8, 2},
    {FORMAT_A8L8, 2},     {FORMAT_V8U8, 2},     {FORMAT_L6V5U5, 2},   {FORMAT_D16, 2},
    {FORMAT_UYVY, 2},     {FORMAT_YUY2, 2},     {FORMAT_DXT1, 2},     {FORMAT_DXT2, 2},
    {FORMAT_DXT3, 2},     {FORMAT_DXT4, 2},     {FORMAT_DXT5, 2},     {FORMAT_R3G3B2, 1},
    {FORMAT_A8, 1},       {FORMAT_P8, 1},       {FORMAT_L8, 1},       {FORMAT_A4L4, 1},
};

// The kinds whose layouts the texture-level fills use, in t_kind_layout order.
constexpr int32_t KIND_LAYOUT_KINDS[KIND_LAYOUT_COUNT] = {TEXTURE_KIND_SOLID, TEXTURE_KIND_PICTURE,
                                                          TEXTURE_KIND_MASKED, TEXTURE_KIND_ALPHA};

struct t_pixel_format_state {
    t_pixel_layout current;
    t_pixel_layout kinds[KIND_LAYOUT_COUNT];
};

t_pixel_format_state pixel_format_state;

}  // namespace

t_pixel_layout describe_pixel_format(t_pixel_format format)
{
    for (const t_format_layout& row : FORMAT_LAYOUTS) {
        if (row.format == format) {
            return row.layout;
        }
    }
    return {};
}

int32_t get_format_bytes_per_pixel(t_pixel_format format)
{
    for (const t_format_bytes& row : FORMAT_BYTES) {
        if (row.format == format) {
            return row.bytes;
        }
    }
    return 0;
}

int32_t get_texture_kind_bytes_per_pixel(int32_t kind)
{
    return get_format_bytes_per_pixel(get_texture_kind_format(kind));
}

void init_kind_pixel_formats()
{
    for (int32_t i = 0; i < KIND_LAYOUT_COUNT; ++i) {
        pixel_format_state.kinds[i] = describe_pixel_format(get_texture_kind_format(KIND_LAYOUT_KINDS[i]));
    }
}

const t_pixel_layout& get_kind_pixel_format(t_kind_layout which)
{
    return pixel_format_state.kinds[which];
}

void set_current_pixel_format(t_pixel_format format)
{
    pixel_format_state.current = describe_pixel_format(format);
}

const t_pixel_layout& get_current_pixel_format()
{
    return pixel_format_state.current;
}

uint32_t pack_channels(const t_pixel_layout& layout, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    const uint8_t channels[CHANNEL_COUNT] = {red, green, blue, alpha};
    uint32_t pixel = 0;
    for (int32_t channel = 0; channel < CHANNEL_COUNT; ++channel) {
        const uint32_t top = static_cast<uint32_t>(channels[channel]) << CHANNEL_TOP_SHIFT;
        pixel |= (top & layout.masks[channel]) >> layout.shifts[channel];
    }
    return pixel;
}

uint32_t pack_colour(const t_pixel_layout& layout, uint32_t argb)
{
    return pack_channels(
        layout, static_cast<uint8_t>((argb >> 16) & BYTE_MASK), static_cast<uint8_t>((argb >> 8) & BYTE_MASK),
        static_cast<uint8_t>(argb & BYTE_MASK), static_cast<uint8_t>((argb >> 24) & BYTE_MASK));
}

uint32_t unpack_colour(const t_pixel_layout& layout, uint32_t pixel)
{
    uint32_t channels[CHANNEL_COUNT];
    for (int32_t channel = 0; channel < CHANNEL_COUNT; ++channel) {
        channels[channel] = ((pixel << layout.shifts[channel]) & layout.masks[channel]) >> CHANNEL_TOP_SHIFT;
    }
    return (channels[CHANNEL_ALPHA] << 24) | (channels[CHANNEL_RED] << 16) | (channels[CHANNEL_GREEN] << 8) |
           channels[CHANNEL_BLUE];
}

uint16_t pack_colour_for_screen(uint32_t argb)
{
    return static_cast<uint16_t>(pack_colour(pixel_format_state.current, argb));
}

uint32_t unpack_colour_from_screen(uint16_t pixel)
{
    return unpack_colour(pixel_format_state.current, pixel);
}
