// Software decoding of DXT1, DXT3 and DXT5 blocks into 32-bit pixels, for devices that do not
// take compressed textures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int32_t DXT_BLOCK_SIDE = 4;  // texels
inline constexpr std::size_t DXT_PIXEL_BYTES = 4;
inline constexpr std::size_t DXT1_BLOCK_BYTES = 8;
inline constexpr std::size_t DXT3_BLOCK_BYTES = 16;  // explicit alpha, then a colour block
inline constexpr std::size_t DXT5_BLOCK_BYTES = 16;  // interpolated alpha, then a colour block

enum t_dxt_format {
    DXT_FORMAT_DXT1,
    DXT_FORMAT_DXT3,
    DXT_FORMAT_DXT5,
};

// One decoded pixel, in memory order. The fourth byte is a transparency: 0 opaque, 255 clear.
struct t_dxt_pixel {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t transparency;

    bool operator==(const t_dxt_pixel&) const = default;
};
static_assert(sizeof(t_dxt_pixel) == DXT_PIXEL_BYTES);

using t_dxt_palette = std::array<t_dxt_pixel, 4>;

enum t_dxt_palette_mode {
    DXT_PALETTE_BY_ORDER,      // DXT1: three colours and transparent black unless colour 0 > colour 1
    DXT_PALETTE_FOUR_COLOURS,  // DXT3 and DXT5: always four colours
};

// The texels of one block that fall inside the level: a level whose side is not a multiple
// of 4 (a level smaller than 4 x 4 among them) keeps only the inside part of its edge blocks.
struct t_dxt_block_target {
    t_dxt_pixel* first;  // the block's top left pixel
    int32_t pitch;       // pixels from one row to the next
    int32_t columns;     // 1 to 4
    int32_t rows;        // 1 to 4
};

// Bytes of blocks that a width x height level takes: every started block counts.
std::size_t get_dxt_level_size(t_dxt_format format, int32_t width, int32_t height);

void make_dxt_block_palette(std::span<const uint8_t, DXT1_BLOCK_BYTES> colour_block, t_dxt_palette& palette,
                            t_dxt_palette_mode mode);
void decode_dxt_color_block(const t_dxt_block_target& target, const t_dxt_palette& palette,
                            std::span<const uint8_t, DXT1_BLOCK_BYTES> colour_block);
// Sets the transparency of each texel from the block's 4-bit alpha; colours are kept.
void apply_dxt3_block_alpha(const t_dxt_block_target& target, std::span<const uint8_t, 8> alpha_block);
void apply_dxt5_block_alpha(const t_dxt_block_target& target, std::span<const uint8_t, 8> alpha_block);

// Decode a whole level, blocks row by row, into width x height pixels without padding.
// Return false, writing nothing, when the blocks or the pixels are too small for the level.
bool decompress_dxt_texture(int32_t width, int32_t height, std::span<const uint8_t> blocks,
                            std::span<t_dxt_pixel> pixels_out);
bool decompress_dxt3_texture(int32_t width, int32_t height, std::span<const uint8_t> blocks,
                             std::span<t_dxt_pixel> pixels_out);
bool decompress_dxt5_texture(int32_t width, int32_t height, std::span<const uint8_t> blocks,
                             std::span<t_dxt_pixel> pixels_out);
