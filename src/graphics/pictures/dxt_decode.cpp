#include "graphics/pictures/dxt_decode.h"

#include <algorithm>

namespace {

constexpr uint32_t RED_SHIFT = 11;
constexpr uint32_t GREEN_SHIFT = 5;
constexpr uint32_t RED_BLUE_MASK = 0x1F;
constexpr uint32_t GREEN_MASK = 0x3F;
constexpr uint32_t RED_BLUE_WIDEN = 3;  // 5 bits to 8, no bit replication: 31 becomes 248
constexpr uint32_t GREEN_WIDEN = 2;     // 6 bits to 8: 63 becomes 252
constexpr uint8_t OPAQUE = 0;
constexpr uint8_t CLEAR = 255;

constexpr std::size_t TEXEL_ROWS_OFFSET = 4;  // in a colour block, after the two colours
constexpr uint32_t COLOUR_INDEX_BITS = 2;
constexpr uint32_t COLOUR_INDEX_MASK = 0x3;
constexpr uint32_t DXT3_ALPHA_BITS = 4;
constexpr uint32_t DXT3_ALPHA_MASK = 0xF;
constexpr int32_t DXT3_ALPHA_SCALE = 17;  // 4 bits to 8: 15 becomes 255
constexpr uint32_t DXT5_INDEX_BITS = 3;
constexpr uint32_t DXT5_INDEX_MASK = 0x7;
constexpr std::size_t DXT5_INDEX_OFFSET = 2;  // after the two reference alphas
constexpr std::size_t DXT5_INDEX_BYTES = 6;
constexpr int32_t DXT5_EIGHT_STEPS = 7;
constexpr int32_t DXT5_SIX_STEPS = 5;
constexpr int32_t DXT5_SIX_VALUES = 6;
constexpr std::size_t DXT_ALPHA_BLOCK_BYTES = 8;
constexpr int32_t BITS_PER_BYTE = 8;

struct t_dxt_layout {
    std::size_t block_bytes;
    std::size_t colour_offset;  // of the colour block inside a block
    t_dxt_palette_mode palette_mode;
    void (*apply_alpha)(const t_dxt_block_target&, std::span<const uint8_t, 8>);
};

constexpr std::array<t_dxt_layout, 3> DXT_LAYOUTS = {{
    {DXT1_BLOCK_BYTES, 0, DXT_PALETTE_BY_ORDER, nullptr},
    {DXT3_BLOCK_BYTES, DXT_ALPHA_BLOCK_BYTES, DXT_PALETTE_FOUR_COLOURS, apply_dxt3_block_alpha},
    {DXT5_BLOCK_BYTES, DXT_ALPHA_BLOCK_BYTES, DXT_PALETTE_FOUR_COLOURS, apply_dxt5_block_alpha},
}};

uint32_t read_le_u16(std::span<const uint8_t> bytes, std::size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << BITS_PER_BYTE);
}

t_dxt_pixel widen_colour(uint32_t packed)
{
    return {static_cast<uint8_t>(((packed >> RED_SHIFT) & RED_BLUE_MASK) << RED_BLUE_WIDEN),
            static_cast<uint8_t>(((packed >> GREEN_SHIFT) & GREEN_MASK) << GREEN_WIDEN),
            static_cast<uint8_t>((packed & RED_BLUE_MASK) << RED_BLUE_WIDEN), OPAQUE};
}

// (weight_a * a + weight_b * b) / (weight_a + weight_b) per channel, truncating.
t_dxt_pixel blend_colours(const t_dxt_pixel& a, const t_dxt_pixel& b, int32_t weight_a, int32_t weight_b)
{
    const int32_t total = weight_a + weight_b;
    auto blend = [&](uint8_t from_a, uint8_t from_b) {
        return static_cast<uint8_t>((weight_a * from_a + weight_b * from_b) / total);
    };
    return {blend(a.red, b.red), blend(a.green, b.green), blend(a.blue, b.blue), OPAQUE};
}

int32_t block_count(int32_t side)
{
    return (side + DXT_BLOCK_SIDE - 1) / DXT_BLOCK_SIDE;
}

bool decompress_level(const t_dxt_layout& layout, t_dxt_format format, int32_t width, int32_t height,
                      std::span<const uint8_t> blocks, std::span<t_dxt_pixel> pixels_out)
{
    if (width <= 0 || height <= 0) {
        return width >= 0 && height >= 0;
    }
    const std::size_t pixel_count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (blocks.size() < get_dxt_level_size(format, width, height) || pixels_out.size() < pixel_count) {
        return false;
    }
    std::size_t offset = 0;
    for (int32_t block_y = 0; block_y < block_count(height); ++block_y) {
        for (int32_t block_x = 0; block_x < block_count(width); ++block_x) {
            const int32_t x = block_x * DXT_BLOCK_SIDE;
            const int32_t y = block_y * DXT_BLOCK_SIDE;
            const t_dxt_block_target target{
                pixels_out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x, width,
                std::min(DXT_BLOCK_SIDE, width - x), std::min(DXT_BLOCK_SIDE, height - y)};
            std::span<const uint8_t> block = blocks.subspan(offset, layout.block_bytes);
            std::span<const uint8_t, DXT1_BLOCK_BYTES> colour_block =
                block.subspan(layout.colour_offset).first<DXT1_BLOCK_BYTES>();
            t_dxt_palette palette{};
            make_dxt_block_palette(colour_block, palette, layout.palette_mode);
            decode_dxt_color_block(target, palette, colour_block);
            if (layout.apply_alpha != nullptr) {
                layout.apply_alpha(target, block.first<DXT_ALPHA_BLOCK_BYTES>());
            }
            offset += layout.block_bytes;
        }
    }
    return true;
}

}  // namespace

std::size_t get_dxt_level_size(t_dxt_format format, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(block_count(width)) * static_cast<std::size_t>(block_count(height)) *
           DXT_LAYOUTS[format].block_bytes;
}

void make_dxt_block_palette(std::span<const uint8_t, DXT1_BLOCK_BYTES> colour_block, t_dxt_palette& palette,
                            t_dxt_palette_mode mode)
{
    const uint32_t packed_0 = read_le_u16(colour_block, 0);
    const uint32_t packed_1 = read_le_u16(colour_block, 2);
    palette[0] = widen_colour(packed_0);
    palette[1] = widen_colour(packed_1);
    if (mode == DXT_PALETTE_FOUR_COLOURS || packed_0 > packed_1) {
        palette[2] = blend_colours(palette[0], palette[1], 2, 1);
        palette[3] = blend_colours(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = blend_colours(palette[0], palette[1], 1, 1);
        palette[3] = {0, 0, 0, CLEAR};
    }
}

void decode_dxt_color_block(const t_dxt_block_target& target, const t_dxt_palette& palette,
                            std::span<const uint8_t, DXT1_BLOCK_BYTES> colour_block)
{
    for (int32_t row = 0; row < target.rows; ++row) {
        const uint32_t indices = colour_block[TEXEL_ROWS_OFFSET + static_cast<std::size_t>(row)];
        t_dxt_pixel* out = target.first + static_cast<std::ptrdiff_t>(row) * target.pitch;
        for (int32_t column = 0; column < target.columns; ++column) {
            out[column] = palette[(indices >> (COLOUR_INDEX_BITS * column)) & COLOUR_INDEX_MASK];
        }
    }
}

void apply_dxt3_block_alpha(const t_dxt_block_target& target, std::span<const uint8_t, 8> alpha_block)
{
    for (int32_t row = 0; row < target.rows; ++row) {
        const uint32_t alphas = read_le_u16(alpha_block, 2 * static_cast<std::size_t>(row));
        t_dxt_pixel* out = target.first + static_cast<std::ptrdiff_t>(row) * target.pitch;
        for (int32_t column = 0; column < target.columns; ++column) {
            const auto alpha = static_cast<int32_t>((alphas >> (DXT3_ALPHA_BITS * column)) & DXT3_ALPHA_MASK);
            out[column].transparency = static_cast<uint8_t>(CLEAR - DXT3_ALPHA_SCALE * alpha);
        }
    }
}

void apply_dxt5_block_alpha(const t_dxt_block_target& target, std::span<const uint8_t, 8> alpha_block)
{
    const int32_t alpha_0 = alpha_block[0];
    const int32_t alpha_1 = alpha_block[1];
    std::array<int32_t, 8> alphas{alpha_0, alpha_1, 0, 0, 0, 0, 0, 0};
    if (alpha_0 > alpha_1) {
        for (int32_t i = 1; i < DXT5_EIGHT_STEPS; ++i) {
            alphas[static_cast<std::size_t>(i + 1)] =
                ((DXT5_EIGHT_STEPS - i) * alpha_0 + i * alpha_1) / DXT5_EIGHT_STEPS;
        }
    } else {
        for (int32_t i = 1; i < DXT5_SIX_STEPS; ++i) {
            alphas[static_cast<std::size_t>(i + 1)] =
                ((DXT5_SIX_STEPS - i) * alpha_0 + i * alpha_1) / DXT5_SIX_STEPS;
        }
        alphas[DXT5_SIX_VALUES] = 0;
        alphas[DXT5_SIX_VALUES + 1] = CLEAR;
    }
    uint64_t indices = 0;
    for (std::size_t i = 0; i < DXT5_INDEX_BYTES; ++i) {
        indices |= static_cast<uint64_t>(alpha_block[DXT5_INDEX_OFFSET + i]) << (BITS_PER_BYTE * i);
    }
    for (int32_t row = 0; row < target.rows; ++row) {
        t_dxt_pixel* out = target.first + static_cast<std::ptrdiff_t>(row) * target.pitch;
        for (int32_t column = 0; column < target.columns; ++column) {
            const auto texel = static_cast<uint32_t>(row * DXT_BLOCK_SIDE + column);
            const auto index =
                static_cast<std::size_t>((indices >> (DXT5_INDEX_BITS * texel)) & DXT5_INDEX_MASK);
            out[column].transparency = static_cast<uint8_t>(CLEAR - alphas[index]);
        }
    }
}

bool decompress_dxt_texture(int32_t width, int32_t height, std::span<const uint8_t> blocks,
                            std::span<t_dxt_pixel> pixels_out)
{
    return decompress_level(DXT_LAYOUTS[DXT_FORMAT_DXT1], DXT_FORMAT_DXT1, width, height, blocks, pixels_out);
}

bool decompress_dxt3_texture(int32_t width, int32_t height, std::span<const uint8_t> blocks,
                             std::span<t_dxt_pixel> pixels_out)
{
    return decompress_level(DXT_LAYOUTS[DXT_FORMAT_DXT3], DXT_FORMAT_DXT3, width, height, blocks, pixels_out);
}

bool decompress_dxt5_texture(int32_t width, int32_t height, std::span<const uint8_t> blocks,
                             std::span<t_dxt_pixel> pixels_out)
{
    return decompress_level(DXT_LAYOUTS[DXT_FORMAT_DXT5], DXT_FORMAT_DXT5, width, height, blocks, pixels_out);
}
