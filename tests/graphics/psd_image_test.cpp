#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/pictures/big_endian.h"
#include "graphics/pictures/psd_image.h"
#include "platform/memory.h"
#include "support/test_folder.h"

namespace {

enum t_test_mode : uint16_t {
    MODE_GRAYSCALE = 1,
    MODE_INDEXED = 2,
    MODE_RGB = 3,
};

enum t_test_compression : uint16_t {
    COMPRESSION_RAW = 0,
    COMPRESSION_RUN_LENGTH = 1,
    COMPRESSION_OTHER = 2,  // read as run-length
};

struct t_test_layer {
    int width;  // smaller than the document is allowed
    int height;
    int channels;
};

struct t_test_picture {
    t_test_mode mode;
    int channels;
    int width;
    int height;
    t_test_compression compression;
    std::vector<t_test_layer> layers;
    bool negative_layer_count;
};

uint8_t pixel_value(int channel, int x, int y)
{
    // Runs along x in channel 0, so that run-length packets of both kinds appear.
    return channel == 0 ? static_cast<uint8_t>(x < 3 ? 7 : x * 11 + y)
                        : static_cast<uint8_t>(channel * 50 + x + y * 3);
}

// A Photoshop file written field by field, independently of the writers under test.
struct t_psd_bytes {
    std::vector<uint8_t> bytes;

    void u8(uint8_t value) { bytes.push_back(value); }
    void u16(uint16_t value)
    {
        u8(static_cast<uint8_t>(value >> 8));
        u8(static_cast<uint8_t>(value));
    }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value >> 16));
        u16(static_cast<uint16_t>(value));
    }
    void text(const char* characters)
    {
        bytes.insert(bytes.end(), characters, characters + std::strlen(characters));
    }
    void patch_u32(std::size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        }
    }
};

// Packets: the first three bytes as a run when they are equal, a -128 no-op, then literals.
std::vector<uint8_t> pack_test_row(const std::vector<uint8_t>& row)
{
    std::vector<uint8_t> packed;
    std::size_t x = 0;
    if (row.size() >= 3 && row[0] == row[1] && row[1] == row[2]) {
        packed = {static_cast<uint8_t>(-2), row[0], 0x80};
        x = 3;
    }
    while (x < row.size()) {
        const std::size_t count = std::min<std::size_t>(row.size() - x, 128);
        packed.push_back(static_cast<uint8_t>(count - 1));
        packed.insert(packed.end(), row.begin() + static_cast<std::ptrdiff_t>(x),
                      row.begin() + static_cast<std::ptrdiff_t>(x + count));
        x += count;
    }
    return packed;
}

void write_channel_rows(t_psd_bytes& out, int channels, int width, int height, uint16_t compression)
{
    out.u16(compression);
    std::vector<std::vector<uint8_t>> rows;
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> row;
            for (int x = 0; x < width; ++x) {
                row.push_back(pixel_value(c, x, y));
            }
            rows.push_back(compression == COMPRESSION_RAW ? row : pack_test_row(row));
        }
    }
    if (compression != COMPRESSION_RAW) {
        for (const std::vector<uint8_t>& row : rows) {
            out.u16(static_cast<uint16_t>(row.size()));
        }
    }
    for (const std::vector<uint8_t>& row : rows) {
        out.bytes.insert(out.bytes.end(), row.begin(), row.end());
    }
}

void write_layers(t_psd_bytes& out, const t_test_picture& picture)
{
    const std::size_t section_at = out.bytes.size();
    out.u32(0);
    const std::size_t info_at = out.bytes.size();
    out.u32(0);
    const int count = static_cast<int>(picture.layers.size());
    out.u16(static_cast<uint16_t>(picture.negative_layer_count ? -count : count));
    std::vector<t_psd_bytes> channel_data;
    for (const t_test_layer& layer : picture.layers) {
        out.u32(0);
        out.u32(0);
        out.u32(static_cast<uint32_t>(layer.height));
        out.u32(static_cast<uint32_t>(layer.width));
        out.u16(static_cast<uint16_t>(layer.channels));
        for (int c = 0; c < layer.channels; ++c) {
            t_psd_bytes data;
            write_channel_rows(data, 1, layer.width, layer.height, COMPRESSION_RUN_LENGTH);
            out.u16(static_cast<uint16_t>(c));
            out.u32(static_cast<uint32_t>(data.bytes.size()));
            channel_data.push_back(data);
        }
        out.text("8BIMnorm");
        out.u8(255);
        out.u8(0);
        out.u8(0);
        out.u8(0);
        out.u32(12);  // extra data: no mask, no blending ranges, the name "ab" padded to 4
        out.u32(0);
        out.u32(0);
        out.u8(2);
        out.text("ab");
        out.u8(0);
    }
    for (const t_psd_bytes& data : channel_data) {
        out.bytes.insert(out.bytes.end(), data.bytes.begin(), data.bytes.end());
    }
    if ((out.bytes.size() - info_at) % 2 != 0) {
        out.u8(0);
    }
    out.patch_u32(info_at, static_cast<uint32_t>(out.bytes.size() - info_at - 4));
    out.u32(0);  // global mask
    out.patch_u32(section_at, static_cast<uint32_t>(out.bytes.size() - section_at - 4));
}

std::vector<uint8_t> make_psd(const t_test_picture& picture)
{
    t_psd_bytes out;
    out.text("8BPS");
    out.u16(1);
    for (int i = 0; i < 6; ++i) {
        out.u8(0);
    }
    out.u16(static_cast<uint16_t>(picture.channels));
    out.u32(static_cast<uint32_t>(picture.height));
    out.u32(static_cast<uint32_t>(picture.width));
    out.u16(8);
    out.u16(picture.mode);
    if (picture.mode == MODE_INDEXED) {
        out.u32(768);
        for (int i = 0; i < 768; ++i) {
            out.u8(static_cast<uint8_t>(i * 7));
        }
    } else {
        out.u32(0);
    }
    out.u32(6);  // image resources, skipped
    out.text("8BIM!!");
    if (picture.layers.empty()) {
        out.u32(0);
    } else {
        write_layers(out, picture);
    }
    write_channel_rows(out, picture.channels, picture.width, picture.height, picture.compression);
    return out.bytes;
}

void expect_test_pixels(const t_psd_image& image, const t_test_picture& picture)
{
    ASSERT_EQ(image.width, picture.width);
    ASSERT_EQ(image.height, picture.height);
    ASSERT_EQ(image.channel_count, picture.channels);
    ASSERT_EQ(get_memory_block_size(image.pixels),
              static_cast<std::size_t>(picture.width * picture.height * picture.channels));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < picture.channels; ++c) {
                ASSERT_EQ(image.pixels[(y * picture.width + x) * picture.channels + c], pixel_value(c, x, y))
                    << "channel " << c << " at " << x << ", " << y;
            }
        }
    }
}

const t_test_picture LAYERED = {MODE_RGB, 4, 150, 3, COMPRESSION_RUN_LENGTH, {{150, 3, 4}, {2, 1, 3}}, false};

}  // namespace

TEST(psd_image, reads_every_mode_compression_and_channel_count)
{
    const std::array<t_test_picture, 7> pictures = {{
        {MODE_RGB, 3, 5, 4, COMPRESSION_RAW, {}, false},
        {MODE_RGB, 4, 150, 3, COMPRESSION_RUN_LENGTH, {}, false},
        {MODE_GRAYSCALE, 1, 7, 2, COMPRESSION_RUN_LENGTH, {}, false},
        {MODE_GRAYSCALE, 2, 3, 3, COMPRESSION_RAW, {}, false},
        {MODE_INDEXED, 2, 4, 4, COMPRESSION_OTHER, {}, false},
        LAYERED,
        {MODE_INDEXED, 1, 9, 2, COMPRESSION_RAW, {{9, 2, 1}, {1, 1, 2}, {3, 2, 1}}, true},
    }};
    for (const t_test_picture& picture : pictures) {
        SCOPED_TRACE(testing::Message() << "mode " << picture.mode << ", " << picture.channels
                                        << " channels, " << picture.layers.size() << " layers");
        const std::vector<uint8_t> file = make_psd(picture);
        t_psd_image image = read_psd_image(file, "test.psd");
        expect_test_pixels(image, picture);
        free_memory(image.pixels);
    }
}

TEST(psd_image, indexed_pictures_fill_the_palette_and_grey_ones_set_a_grey_ramp)
{
    const std::vector<uint8_t> indexed = make_psd({MODE_INDEXED, 1, 2, 2, COMPRESSION_RAW, {}, false});
    free_memory(read_psd_image(indexed, "indexed.psd").pixels);
    // Red, green and blue come from the thirds of the colour data, which counts 0, 7, 14 ...
    EXPECT_EQ(psd_shared_palette[1].red, 7);
    EXPECT_EQ(psd_shared_palette[1].green, static_cast<uint8_t>((256 + 1) * 7));
    EXPECT_EQ(psd_shared_palette[1].blue, static_cast<uint8_t>((512 + 1) * 7));
    EXPECT_EQ(psd_shared_palette[1].unused, 0);

    const std::vector<uint8_t> grey = make_psd({MODE_GRAYSCALE, 1, 2, 2, COMPRESSION_RAW, {}, false});
    free_memory(read_psd_image(grey, "grey.psd").pixels);
    for (int i = 0; i < PSD_PALETTE_SIZE; ++i) {
        const t_psd_palette_entry& entry = psd_shared_palette[static_cast<std::size_t>(i)];
        ASSERT_TRUE(entry.red == i && entry.green == i && entry.blue == i) << i;
    }
}

TEST(psd_image, pack_bits_rows)
{
    struct t_case {
        std::vector<uint8_t> row;
        std::vector<uint8_t> packed;
    };
    std::vector<uint8_t> long_run(130, 9);
    const std::vector<t_case> cases = {
        {{5}, {0x00, 5}},
        {{5, 5}, {0xFF, 5}},
        {{5, 6}, {0x01, 5, 6}},
        {{1, 2, 3, 3, 3}, {0x01, 1, 2, 0xFE, 3}},
        {{1, 2, 3, 3}, {0x01, 1, 2, 0xFF, 3}},
        {{1, 2, 2, 3}, {0x03, 1, 2, 2, 3}},
        {long_run, {0x81, 9, 0xFF, 9}},
    };
    for (const t_case& c : cases) {
        std::vector<uint8_t> packed(get_pack_bits_bound(c.row.size()));
        packed.resize(pack_bits_row(c.row, packed));
        EXPECT_EQ(packed, c.packed) << "row of " << c.row.size();
    }
}

TEST(psd_image, writers_round_trip_through_the_reader)
{
    t_test_folder folder = make_test_folder("psd_writers");
    constexpr int width = 300;  // more than two full literal packets a row
    constexpr int height = 5;
    constexpr int pitch = width * 4 + 12;
    uint32_t seed = 12345;
    auto next_byte = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // Long stretches of one value between noise, so that runs and literals alternate.
        return static_cast<uint8_t>((seed >> 28) < 6 ? 0x42 : seed >> 24);
    };
    std::vector<uint8_t> argb(pitch * height);
    for (uint8_t& byte : argb) {
        byte = next_byte();
    }
    write_psd_rgba("argb.psd", width, height, argb.data(), pitch);
    t_psd_image image = read_psd_file("argb.psd");
    ASSERT_EQ(image.channel_count, 4);
    ASSERT_EQ(image.width, width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* word = &argb[y * pitch + x * 4];
            const uint8_t* pixel = &image.pixels[(y * width + x) * 4];
            ASSERT_EQ(pixel[0], word[2]);
            ASSERT_EQ(pixel[1], word[1]);
            ASSERT_EQ(pixel[2], word[0]);
            ASSERT_EQ(pixel[3], word[3]);
        }
    }
    free_memory(image.pixels);

    struct t_case {
        void (*write)(const char*, int32_t, int32_t, const uint8_t*);
        int channels;
    };
    constexpr std::array<t_case, 3> cases = {
        {{write_psd_rgb, 3}, {write_psd_gray, 1}, {write_psd_indexed_alpha, 2}}};
    for (const t_case& c : cases) {
        std::vector<uint8_t> pixels(width * height * c.channels);
        for (uint8_t& byte : pixels) {
            byte = next_byte();
        }
        for (int i = 0; i < PSD_PALETTE_SIZE; ++i) {
            psd_shared_palette[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i), 3,
                                                               static_cast<uint8_t>(255 - i), 0};
        }
        const t_psd_palette written_palette = psd_shared_palette;
        c.write("plain.psd", width, height, pixels.data());
        image = read_psd_file("plain.psd");
        ASSERT_EQ(image.channel_count, c.channels);
        EXPECT_EQ(std::memcmp(image.pixels, pixels.data(), pixels.size()), 0) << c.channels << " channels";
        free_memory(image.pixels);
        // Whatever the mode, the palette read back is the one written, or the grey ramp.
        for (int i = 0; c.channels == 2 && i < PSD_PALETTE_SIZE; ++i) {
            const std::size_t entry = static_cast<std::size_t>(i);
            ASSERT_EQ(
                std::memcmp(&psd_shared_palette[entry], &written_palette[entry], sizeof(t_psd_palette_entry)),
                0);
        }
    }
    remove_test_folder(folder);
}

TEST(psd_image_death, format_violations_name_the_file)
{
    const std::vector<uint8_t> good =
        make_psd({MODE_RGB, 3, 4, 2, COMPRESSION_RUN_LENGTH, {{4, 2, 3}}, false});
    struct t_case {
        std::size_t offset;
        uint8_t value;
        const char* message;
    };
    const std::size_t blend_at = 26 + 4 + 10 + 4 + 4 + 2 + 16 + 2 + 3 * 6;
    const std::array<t_case, 7> cases = {{
        {0, 'X', "PSDREAD: File not a photoshop psd format: bad.psd"},
        {5, 2, "PSDREAD: File not correct photoshop version: bad.psd"},
        {23, 16, "PSDREAD: Unsupported number of bits per channel: bad.psd"},
        {25, 4, "PSDREAD: Unsupported image mode: \\(4\\) bad.psd"},
        {13, 2, "PSDREAD: Unsupported image size \\(4 x 2, 2 channels\\): bad.psd"},
        {17, 0, "PSDREAD: Unsupported image size \\(4 x 0, 3 channels\\): bad.psd"},
        {blend_at, 'X', "PSDREAD: File not a photoshop multi-layered psd format: bad.psd"},
    }};
    ASSERT_EQ(good[blend_at], '8');
    for (const t_case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        EXPECT_DEATH(read_psd_image(bad, "bad.psd"), c.message);
    }
    t_psd_bytes huge;
    huge.bytes = good;
    huge.patch_u32(14, 30000);
    EXPECT_DEATH(read_psd_image(huge.bytes, "bad.psd"), "PSDREAD: File is truncated or damaged: bad.psd");
}

// Every cut of the file, and a spread of damaged bytes, must end in a clean read or a
// "PSDREAD:" error: never a memory error or a hang.
TEST(psd_image_death, truncated_and_garbled_files_fail_cleanly)
{
    const std::vector<uint8_t> good = make_psd(LAYERED);
    auto read_and_exit = [](const std::vector<uint8_t>& bytes) {
        t_psd_image image = read_psd_image(bytes, "damaged.psd");
        free_memory(image.pixels);
        std::fprintf(stderr, "read whole\n");
        std::exit(1);
    };
    // Shorter than the signature reads as no Photoshop file at all.
    for (std::size_t size = 4; size < good.size(); size += 1 + size / 8) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EXIT(read_and_exit(cut), testing::ExitedWithCode(1),
                    "ERROR: PSDREAD: File is truncated or damaged")
            << size;
    }
    uint32_t seed = 99;
    for (int flip = 0; flip < 40; ++flip) {
        seed = seed * 1664525u + 1013904223u;
        std::vector<uint8_t> garbled = good;
        // Most flips land in the header and the layer records, where the lengths are.
        const std::size_t at = (seed >> 8) % (flip % 2 == 0 ? 200 : garbled.size());
        garbled[at] ^= static_cast<uint8_t>(1u << (seed % 8));
        EXPECT_EXIT(read_and_exit(garbled), testing::ExitedWithCode(1), "ERROR: PSDREAD: |read whole") << at;
    }
}

TEST(big_endian, numbers_codes_and_strings)
{
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE, 0x3F, 0x80,
                                        0x00, 0x00, 0x01, 0x02, 0xFF, 0x01, 0x00, 0x05,
                                        'a',  'b',  'c',  0,    'd',  0,    0xAA};
    t_byte_cursor cursor = make_byte_cursor(bytes);
    EXPECT_EQ(read_be_u32(cursor), 0x12345678u);
    EXPECT_EQ(read_be_s16(cursor), -2);
    EXPECT_EQ(read_be_float(cursor), 1.0f);
    int32_t left = 10;
    EXPECT_EQ(read_variable_length_code(cursor, &left), 0x0102u);
    EXPECT_EQ(read_variable_length_code(cursor, &left), 0x10005u);
    EXPECT_EQ(left, 4);
    std::array<char, 3> name{};
    EXPECT_EQ(read_padded_string(cursor, name), 2u);  // "abc" cut to fit, its pad byte passed
    EXPECT_STREQ(name.data(), "ab");
    EXPECT_EQ(read_padded_string(cursor, name), 1u);
    EXPECT_EQ(get_bytes_left(cursor), 1u);
    EXPECT_FALSE(cursor.overrun);
    EXPECT_EQ(read_be_u16(cursor), 0u);
    EXPECT_TRUE(cursor.overrun);
    EXPECT_EQ(get_bytes_left(cursor), 0u);

    t_test_folder folder = make_test_folder("big_endian");
    std::FILE* stream = std::fopen("codes.bin", "w+b");
    ASSERT_NE(stream, nullptr);
    const std::array<uint32_t, 4> codes = {0x0000, 0xFEFF, 0xFF00, 0xFFFFFF};
    for (uint32_t code : codes) {
        EXPECT_TRUE(write_variable_length_code(stream, code));
    }
    EXPECT_FALSE(write_variable_length_code(stream, 0x1000000));
    EXPECT_TRUE(write_be_float(stream, -2.5f));
    std::rewind(stream);
    for (uint32_t code : codes) {
        uint32_t read = 0;
        EXPECT_TRUE(read_variable_length_code(stream, read, nullptr));
        EXPECT_EQ(read, code);
    }
    float value = 0.0f;
    EXPECT_TRUE(read_be_float(stream, value));
    EXPECT_EQ(value, -2.5f);
    EXPECT_FALSE(read_be_float(stream, value));
    std::fclose(stream);
    remove_test_folder(folder);
}
