// Pictures written by others: the builder's test card and files from an independent program.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/pictures/dxt_decode.h"
#include "graphics/pictures/psd_image.h"
#include "platform/memory.h"
#include "support/test_folder.h"

namespace {

const std::string TEST_CARD = std::string(KVR_DIST_DIR) + "/graphics/test_card";

std::vector<uint8_t> read_whole_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const uint8_t* pixel_at(const t_psd_image& image, int x, int y)
{
    return &image.pixels[(y * image.width + x) * image.channel_count];
}

}  // namespace

TEST(picture_files, the_builders_test_card_reads_as_drawn)
{
    t_psd_image card = read_psd_file((TEST_CARD + ".psd").c_str());
    ASSERT_EQ(card.width, 64);
    ASSERT_EQ(card.height, 64);
    ASSERT_EQ(card.channel_count, 4);
    struct t_case {
        int x;
        int y;
        std::array<int, 4> rgba;
    };
    constexpr std::array<t_case, 4> cases = {{
        {32, 32, {0, 255, 0, 255}},  // the disc
        {60, 2, {0, 0, 0, 0}},       // the cleared corner
        {0, 30, {251, 0, 4, 255}},   // the gradient's red end
        {63, 30, {4, 0, 251, 255}},  // and its blue end
    }};
    for (const t_case& c : cases) {
        const uint8_t* p = pixel_at(card, c.x, c.y);
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(p[channel], c.rgba[channel], 2) << c.x << ", " << c.y << " channel " << channel;
        }
    }
    EXPECT_NEAR(pixel_at(card, 4, 60)[3], 128, 1);  // the half-transparent square

    struct t_blocks {
        const char* extension;
        bool (*decode)(int32_t, int32_t, std::span<const uint8_t>, std::span<t_dxt_pixel>);
        int alpha_tolerance;
    };
    // DXT1 keeps only opaque or clear: the half-transparent square may go either way.
    constexpr std::array<t_blocks, 3> formats = {{
        {".dxt1", decompress_dxt_texture, 128},
        {".dxt3", decompress_dxt3_texture, 9},
        {".dxt5", decompress_dxt5_texture, 4},
    }};
    for (const t_blocks& format : formats) {
        const std::vector<uint8_t> blocks = read_whole_file(TEST_CARD + format.extension);
        std::vector<t_dxt_pixel> pixels(64 * 64);
        ASSERT_TRUE(format.decode(64, 64, blocks, pixels)) << format.extension;
        long error_sum = 0;
        for (int i = 0; i < 64 * 64; ++i) {
            const uint8_t* p = &card.pixels[i * 4];
            ASSERT_NEAR(255 - pixels[i].transparency, p[3], format.alpha_tolerance)
                << format.extension << " " << i;
            if (p[3] == 255) {
                error_sum += std::abs(pixels[i].red - p[0]) + std::abs(pixels[i].green - p[1]) +
                             std::abs(pixels[i].blue - p[2]);
            }
        }
        // Mean error per opaque channel; a wrong texel order or palette is far above it.
        EXPECT_LT(static_cast<double>(error_sum) / (64 * 64 * 3), 6.0) << format.extension;
    }
    free_memory(card.pixels);
}

TEST(picture_files, photoshop_files_of_an_independent_writer_read_like_its_own_pixels)
{
    t_test_folder folder = make_test_folder("psd_independent");
    struct t_case {
        const char* make;  // arguments that draw the picture into picture.psd
        const char* raw;   // the program's own reading of it
        int channels;
    };
    constexpr std::array<t_case, 3> cases = {{
        {"-size 9x5 -depth 8 gradient:red-blue", "rgb", 3},
        {"-size 9x5 -depth 8 gradient:red-blue \\( -size 9x5 gradient:white-black \\) -alpha off "
         "-compose copy_opacity -composite",
         "rgba", 4},
        {"-size 130x3 -depth 8 gradient: -colorspace gray", "gray", 1},
    }};
    for (const t_case& c : cases) {
        const std::string make = std::string("convert ") + c.make + " -depth 8 picture.psd";
        const std::string raw = std::string("convert picture.psd[0] -depth 8 ") + c.raw + ":picture.raw";
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        ASSERT_EQ(std::system(raw.c_str()), 0) << raw;
        t_psd_image image = read_psd_file("picture.psd");
        const std::vector<uint8_t> expected = read_whole_file("picture.raw");
        ASSERT_EQ(image.channel_count, c.channels) << c.raw;
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(image.width * image.height * c.channels))
            << c.raw;
        // The merged image of a translucent picture is stored matted with white, which that
        // program takes out again on reading and the game does not: colours compare where opaque.
        int differences = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::size_t alpha = i - i % 4 + 3;
            const bool compared = c.channels != 4 || i == alpha || expected[alpha] == 255;
            differences += compared && expected[i] != image.pixels[i] ? 1 : 0;
        }
        EXPECT_EQ(differences, 0) << c.raw;
        free_memory(image.pixels);
    }
    remove_test_folder(folder);
}
