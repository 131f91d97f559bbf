// The texture formats chosen for each texture kind once the device exists, the white texture,
// and the device texture behind a screen record.
#pragma once

#include <cstdint>

#include "graphics/device/formats.h"

struct t_screen;

// What a texture is for; the table below gives each kind its format.
enum t_texture_kind : int32_t {
    TEXTURE_KIND_UNKNOWN = 0,
    TEXTURE_KIND_SOLID = 1,   // 16-bit opaque; DXT1 when compressed
    TEXTURE_KIND_MASKED = 2,  // one-bit alpha
    TEXTURE_KIND_ALPHA = 3,   // full alpha; DXT3 when compressed
    TEXTURE_KIND_BACK_BUFFER = 4,
    TEXTURE_KIND_PICTURE = 5,  // opaque pictures
    TEXTURE_KIND_ALPHA_16 = 6,
    TEXTURE_KIND_BEST_SOLID = 7,
    TEXTURE_KIND_TRUE_COLOUR = 8,
    TEXTURE_KIND_TRUE_COLOUR_ALPHA = 9,
    TEXTURE_KIND_MOVIE = 10,
    TEXTURE_KIND_COUNT
};

// Fills the table from the back-buffer format, then the kind pixel formats.
void choose_texture_formats();
// Once the device exists, after the screens are reset: the format table, then a white texture
// in the screens table for drawers that need one bound.
void init_texture_system();
const t_screen* get_white_texture();
// FORMAT_UNKNOWN for a kind outside the table.
t_pixel_format get_texture_kind_format(int32_t kind);

// The device texture of a screen record (and, for a render target, its depth buffer). Fatal
// "TEXTSCRN" when the device refuses.
void create_screen_texture(t_screen& screen, int32_t width, int32_t height, int32_t kind, int32_t levels,
                           int32_t render_target);
void recreate_render_target_texture(t_screen& screen);
t_host_texture* get_screen_texture(const t_screen* screen);
