// The screen record: anything that can be drawn into or drawn from. The screens module owns the
// table of records; the device reads a screen's texture and sampling flags.
#pragma once

#include <cstdint>

#include "graphics/device/formats.h"
#include "host/host_gpu.h"

struct t_image_surface;

enum t_screen_flag : uint16_t {
    SCREEN_FLAG_LOCKED = 1 << 0,
    SCREEN_FLAG_IN_USE = 1 << 1,
    SCREEN_FLAG_IMAGE_OPTION = 1 << 2,
    SCREEN_FLAG_SHARED = 1 << 3,
    SCREEN_FLAG_RENDER_TARGET = 1 << 5,
    SCREEN_FLAG_KEPT = 1 << 6,
    SCREEN_FLAG_ALPHA = 1 << 7,
    SCREEN_FLAG_IMAGE_SURFACE = 1 << 8,
    SCREEN_FLAG_CLAMP_U = 1 << 11,
    SCREEN_FLAG_CLAMP_V = 1 << 12,
    SCREEN_FLAG_BILINEAR = 1 << 13,
    SCREEN_FLAG_MIPMAPPED = 1 << 14,
};

struct t_screen {
    int32_t kind;     // texture kind: an index into the texture format table
    uint16_t width;   // pixels
    uint16_t height;  // pixels
    uint16_t bytes_per_pixel;
    uint16_t flags;              // t_screen_flag bits
    t_host_texture* texture;     // null for an image surface
    t_image_surface* surface;    // the image surface of an image-surface screen
    t_host_depth_buffer* depth;  // the depth buffer of a render target
    t_pixel_format format;       // the texture's format
    int32_t locked_level;
    int32_t needs_recreate;
    int32_t user_value;
    int32_t lock_pitch;  // bytes
    uint8_t* lock_bits;
    uint32_t serial;  // creation number, 0 before assign_screen_serial; orders the material bins
};
