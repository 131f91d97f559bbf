#include <array>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <squish.h>

#include "graphics/pictures/dxt_decode.h"

std::ostream& operator<<(std::ostream& stream, const t_dxt_pixel& p)
{
    return stream << '(' << int{p.red} << ", " << int{p.green} << ", " << int{p.blue} << ", "
                  << int{p.transparency} << ')';
}

namespace {

constexpr t_dxt_pixel RED = {248, 0, 0, 0};
constexpr t_dxt_pixel BLUE = {0, 0, 248, 0};
constexpr t_dxt_pixel WHITE = {248, 252, 248, 0};
constexpr t_dxt_pixel TRANSPARENT_BLACK = {0, 0, 0, 255};
constexpr t_dxt_pixel UNWRITTEN = {1, 2, 3, 4};

// Colour 0, colour 1 (5:6:5, little-endian), then four rows of 2-bit indices.
constexpr std::array<uint8_t, 8> colour_block(uint16_t colour_0, uint16_t colour_1, uint8_t row_indices)
{
    return {static_cast<uint8_t>(colour_0),
            static_cast<uint8_t>(colour_0 >> 8),
            static_cast<uint8_t>(colour_1),
            static_cast<uint8_t>(colour_1 >> 8),
            row_indices,
            row_indices,
            row_indices,
            row_indices};
}

// Columns 0 to 3 of every row take indices 0, 1, 2, 3.
constexpr uint8_t INDICES_0123 = 0xE4;

template <std::size_t size>
std::vector<uint8_t> repeat_block(const std::array<uint8_t, size>& block, int count)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return bytes;
}

}  // namespace

TEST(dxt_decode, dxt1_palettes_follow_the_order_of_the_two_colours)
{
    struct t_case {
        uint16_t colour_0;
        uint16_t colour_1;
        std::array<t_dxt_pixel, 4> expected;
    };
    const std::array<t_case, 3> cases = {{
        // Four colours: thirds of the widened channels, truncated (496 / 3 = 165).
        {0xF800, 0x001F, {RED, BLUE, {165, 0, 82, 0}, {82, 0, 165, 0}}},
        // Three colours: the half, then transparent black.
        {0x001F, 0xF800, {BLUE, RED, {124, 0, 124, 0}, TRANSPARENT_BLACK}},
        {0xFFFF, 0xFFFF, {WHITE, WHITE, WHITE, TRANSPARENT_BLACK}},
    }};
    for (const t_case& c : cases) {
        std::array<t_dxt_pixel, 16> pixels{};
        ASSERT_TRUE(decompress_dxt_texture(4, 4, colour_block(c.colour_0, c.colour_1, INDICES_0123), pixels));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(pixels[y * 4 + x], c.expected[x]) << std::hex << c.colour_0 << " texel " << x;
            }
        }
    }
}

TEST(dxt_decode, dxt3_always_interpolates_thirds_and_turns_alpha_into_transparency)
{
    std::array<uint8_t, 16> block{};
    // Row 0 alphas 0, 15, 8, 1; the other rows all 15.
    const std::array<uint8_t, 8> alpha = {0xF0, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::array<uint8_t, 8> colours = colour_block(0x001F, 0xF800, INDICES_0123);
    std::copy(alpha.begin(), alpha.end(), block.begin());
    std::copy(colours.begin(), colours.end(), block.begin() + 8);
    std::array<t_dxt_pixel, 16> pixels{};
    ASSERT_TRUE(decompress_dxt3_texture(4, 4, block, pixels));
    EXPECT_EQ(pixels[0], (t_dxt_pixel{0, 0, 248, 255}));
    EXPECT_EQ(pixels[1], (t_dxt_pixel{248, 0, 0, 0}));
    EXPECT_EQ(pixels[2], (t_dxt_pixel{82, 0, 165, 255 - 8 * 17}));
    EXPECT_EQ(pixels[3], (t_dxt_pixel{165, 0, 82, 255 - 17}));
    EXPECT_EQ(pixels[7], (t_dxt_pixel{165, 0, 82, 0}));
}

TEST(dxt_decode, dxt5_alpha_has_eight_or_six_steps)
{
    struct t_case {
        uint8_t alpha_0;
        uint8_t alpha_1;
        std::array<uint8_t, 8> transparency_by_index;
    };
    constexpr std::array<t_case, 2> cases = {{
        {255, 0, {0, 255, 255 - 218, 255 - 182, 255 - 145, 255 - 109, 255 - 72, 255 - 36}},
        {0, 250, {255, 5, 255 - 50, 255 - 100, 255 - 150, 255 - 200, 255, 0}},
    }};
    for (const t_case& c : cases) {
        // Texel i takes index i mod 8: the 48 index bits hold 0..7 twice.
        std::array<uint8_t, 16> block = {c.alpha_0, c.alpha_1, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
        const std::array<uint8_t, 8> colours = colour_block(0xFFFF, 0x0000, 0);
        std::copy(colours.begin(), colours.end(), block.begin() + 8);
        std::array<t_dxt_pixel, 16> pixels{};
        ASSERT_TRUE(decompress_dxt5_texture(4, 4, block, pixels));
        for (std::size_t texel = 0; texel < 16; ++texel) {
            EXPECT_EQ(pixels[texel].transparency, c.transparency_by_index[texel % 8]) << "texel " << texel;
            EXPECT_EQ(pixels[texel].green, 252);
        }
    }
}

TEST(dxt_decode, levels_off_the_block_grid_fill_only_their_own_pixels)
{
    struct t_case {
        int width;
        int height;
        int blocks;
    };
    constexpr std::array<t_case, 5> cases = {{{4, 4, 1}, {2, 2, 1}, {1, 1, 1}, {6, 5, 4}, {8, 2, 2}}};
    for (const t_case& c : cases) {
        const std::vector<uint8_t> blocks = repeat_block(colour_block(0xF800, 0x001F, 0x55), c.blocks);
        ASSERT_EQ(get_dxt_level_size(DXT_FORMAT_DXT1, c.width, c.height), blocks.size());
        // Sized exactly, so that any write past the level is caught.
        std::vector<t_dxt_pixel> pixels(static_cast<std::size_t>(c.width * c.height), UNWRITTEN);
        ASSERT_TRUE(decompress_dxt_texture(c.width, c.height, blocks, pixels));
        for (const t_dxt_pixel& pixel : pixels) {
            EXPECT_EQ(pixel, BLUE) << c.width << " x " << c.height;
        }
    }
}

TEST(dxt_decode, short_blocks_or_pixels_are_refused_untouched)
{
    const std::vector<uint8_t> blocks = repeat_block(colour_block(0xF800, 0x001F, 0), 3);
    std::vector<t_dxt_pixel> pixels(64, UNWRITTEN);
    EXPECT_FALSE(decompress_dxt_texture(8, 8, blocks, pixels));
    EXPECT_FALSE(decompress_dxt3_texture(4, 8, blocks, pixels));
    const std::vector<uint8_t> enough = repeat_block(colour_block(0xF800, 0x001F, 0), 4);
    EXPECT_FALSE(decompress_dxt_texture(8, 8, enough, std::span<t_dxt_pixel>(pixels).first(63)));
    for (const t_dxt_pixel& pixel : pixels) {
        ASSERT_EQ(pixel, UNWRITTEN);
    }
    EXPECT_TRUE(decompress_dxt_texture(0, 8, {}, pixels));
}

// An independent encoder: our decoding of its blocks must match its own decoding, apart from
// the bit replication that it does when widening 5:6:5 and we do not.
TEST(dxt_decode, blocks_from_an_independent_encoder_decode_to_its_pixels)
{
    constexpr int width = 16;
    constexpr int height = 12;
    std::vector<uint8_t> source(width * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &source[(y * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 20);
            p[2] = static_cast<uint8_t>(255 - x * 8 - y * 4);
            p[3] = static_cast<uint8_t>((x + y) * 9);
        }
    }
    struct t_case {
        int flags;
        bool (*decode)(int32_t, int32_t, std::span<const uint8_t>, std::span<t_dxt_pixel>);
        bool alpha;
    };
    const std::array<t_case, 3> cases = {{
        {squish::kDxt1, decompress_dxt_texture, false},
        {squish::kDxt3, decompress_dxt3_texture, true},
        {squish::kDxt5, decompress_dxt5_texture, true},
    }};
    for (const t_case& c : cases) {
        std::vector<uint8_t> opaque = source;
        if (!c.alpha) {
            for (std::size_t i = 3; i < opaque.size(); i += 4) {
                opaque[i] = 255;
            }
        }
        std::vector<uint8_t> blocks(
            static_cast<std::size_t>(squish::GetStorageRequirements(width, height, c.flags)));
        squish::CompressImage(opaque.data(), width, height, blocks.data(), c.flags);
        std::vector<uint8_t> reference(opaque.size());
        squish::DecompressImage(reference.data(), width, height, blocks.data(), c.flags);

        std::vector<t_dxt_pixel> pixels(width * height);
        ASSERT_TRUE(c.decode(width, height, blocks, pixels));
        int worst = 0;
        for (int i = 0; i < width * height; ++i) {
            const uint8_t* r = &reference[i * 4];
            worst = std::max({worst, std::abs(r[0] - pixels[i].red), std::abs(r[1] - pixels[i].green),
                              std::abs(r[2] - pixels[i].blue)});
            ASSERT_EQ(pixels[i].transparency, 255 - r[3]) << "flags " << c.flags << " pixel " << i;
        }
        EXPECT_LE(worst, 8) << "flags " << c.flags;
    }
}
