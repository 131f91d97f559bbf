// DXT block compression of 32-bit pictures, through libsquish.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

enum t_picture_dxt_format {
    PICTURE_DXT1,  // colour and 1-bit alpha, 8 bytes a block
    PICTURE_DXT3,  // explicit 4-bit alpha, 16 bytes a block
    PICTURE_DXT5,  // interpolated alpha, 16 bytes a block
};

// How hard the encoder looks for each block's two colours.
enum t_picture_dxt_fit {
    PICTURE_DXT_BEST_FIT,   // iterated cluster fit: for pictures shown large and alone
    PICTURE_DXT_QUICK_FIT,  // one cluster fit: many times faster, for textures built in bulk
};

// rgba: width x height pixels of red, green, blue, alpha (straight, not premultiplied). The
// blocks come row of blocks after row of blocks; partial edge blocks are padded.
std::vector<uint8_t> compress_picture_dxt(std::span<const uint8_t> rgba, int32_t width, int32_t height,
                                          t_picture_dxt_format format,
                                          t_picture_dxt_fit fit = PICTURE_DXT_BEST_FIT);
