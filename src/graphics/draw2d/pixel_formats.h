// Pixel formats as left-aligned channel masks and right shifts, so that packing an 8-bit
// channel c is ((c << 24) & mask) >> shift and unpacking it from a pixel p is
// ((p << shift) & mask) >> 24. The current format follows the current screen.
#pragma once

#include <cstdint>

#include "graphics/device/formats.h"

enum t_pixel_channel : int32_t { CHANNEL_RED = 0, CHANNEL_GREEN, CHANNEL_BLUE, CHANNEL_ALPHA, CHANNEL_COUNT };

struct t_pixel_layout {
    uint32_t masks[CHANNEL_COUNT];  // the channel's bits moved to the top of the word
    int32_t shifts[CHANNEL_COUNT];
    int32_t bytes_per_pixel;  // 0 for a format without masks
};

// Zero masks (every packed pixel 0) for a format outside the engine's table.
t_pixel_layout describe_pixel_format(t_pixel_format format);
// Bytes a texture of the format stores per pixel (2 for the DXT formats), 0 when unknown.
int32_t get_format_bytes_per_pixel(t_pixel_format format);
int32_t get_texture_kind_bytes_per_pixel(int32_t kind);

// The layouts of the four kinds the texture-level fills write (solid, picture, masked, alpha),
// read from the texture format table.
enum t_kind_layout : int32_t {
    KIND_LAYOUT_SOLID = 0,
    KIND_LAYOUT_PICTURE,
    KIND_LAYOUT_MASKED,
    KIND_LAYOUT_ALPHA,
    KIND_LAYOUT_COUNT
};
void init_kind_pixel_formats();
const t_pixel_layout& get_kind_pixel_format(t_kind_layout which);

void set_current_pixel_format(t_pixel_format format);
const t_pixel_layout& get_current_pixel_format();

uint32_t pack_colour(const t_pixel_layout& layout, uint32_t argb);
uint32_t pack_channels(const t_pixel_layout& layout, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
uint32_t unpack_colour(const t_pixel_layout& layout, uint32_t pixel);
// In the current format.
uint16_t pack_colour_for_screen(uint32_t argb);
uint32_t unpack_colour_from_screen(uint16_t pixel);
