#include "pictures/picture_dxg.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <cairo.h>

#include "output_staleness.h"
#include "pictures/picture_dxt.h"
#include "pictures/picture_psd.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t RGBA_CHANNELS = 4;
constexpr int32_t RGB_CHANNELS = 3;
constexpr int32_t DXT_BLOCK_SIDE = 4;
constexpr int32_t DXT1_BLOCK_BYTES = 8;
constexpr int32_t DXT3_BLOCK_BYTES = 16;
constexpr int32_t TILE_TEST_WIDTH = 200;  // pixels: four columns of 64-pixel tiles, the last part filled
constexpr int32_t TILE_TEST_HEIGHT = 120;
constexpr int32_t TILE_TEST_MAX_TILE = 64;
constexpr int32_t BAND_WIDTH = 48;  // pixels; block-aligned so DXT keeps the colours exactly
constexpr int32_t STRIPE_TOP = 60;
constexpr int32_t STRIPE_HEIGHT = 4;
constexpr uint32_t BYTE_MASK = 0xFF;

void put_int(std::vector<uint8_t>& out, int32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof(bytes));
    out.insert(out.end(), bytes, bytes + sizeof(bytes));
}

int32_t tile_side_for(int32_t picture_side, int32_t max_side)
{
    int32_t side = DXT_BLOCK_SIDE;
    while (side < picture_side && side < max_side) {
        side *= 2;
    }
    return side;
}

// Bands of red, green, blue and white, crossed by a black stripe.
void draw_tile_test(cairo_t* cairo)
{
    constexpr std::array<std::array<double, 3>, 4> bands = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}};
    for (size_t i = 0; i < bands.size(); ++i) {
        cairo_set_source_rgb(cairo, bands[i][0], bands[i][1], bands[i][2]);
        const double left = static_cast<double>(i) * BAND_WIDTH;
        const double width = i + 1 == bands.size() ? TILE_TEST_WIDTH - left : BAND_WIDTH;
        cairo_rectangle(cairo, left, 0.0, width, TILE_TEST_HEIGHT);
        cairo_fill(cairo);
    }
    cairo_set_source_rgb(cairo, 0.0, 0.0, 0.0);
    cairo_rectangle(cairo, 0.0, STRIPE_TOP, TILE_TEST_WIDTH, STRIPE_HEIGHT);
    cairo_fill(cairo);
}

std::vector<uint8_t> render_opaque_rgba(int32_t width, int32_t height, void (*draw)(cairo_t*))
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(surface);
    draw(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * RGBA_CHANNELS));
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* out = &rgba[static_cast<size_t>((y * width + x) * RGBA_CHANNELS)];
            out[0] = static_cast<uint8_t>((row[x] >> 16) & BYTE_MASK);
            out[1] = static_cast<uint8_t>((row[x] >> 8) & BYTE_MASK);
            out[2] = static_cast<uint8_t>(row[x] & BYTE_MASK);
            out[3] = static_cast<uint8_t>(BYTE_MASK);
        }
    }
    cairo_surface_destroy(surface);
    return rgba;
}

}  // namespace

std::vector<uint8_t> make_dxg_file(std::span<const uint8_t> rgba, int32_t width, int32_t height, bool alpha,
                                   int32_t max_tile_side)
{
    const int32_t tile_width = tile_side_for(width, max_tile_side);
    const int32_t tile_height = tile_side_for(height, max_tile_side);
    const int32_t columns = (width + tile_width - 1) / tile_width;
    const int32_t rows = (height + tile_height - 1) / tile_height;
    const int32_t tile_bytes = (tile_width / DXT_BLOCK_SIDE) * (tile_height / DXT_BLOCK_SIDE) *
                               (alpha ? DXT3_BLOCK_BYTES : DXT1_BLOCK_BYTES);
    std::vector<uint8_t> file;
    for (int32_t value :
         {tile_width, tile_height, width, height, columns * rows, columns, rows, alpha ? 1 : 0, tile_bytes}) {
        put_int(file, value);
    }
    std::vector<uint8_t> tile(static_cast<size_t>(tile_width * tile_height * RGBA_CHANNELS));
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // The part past the picture's edge repeats its last pixels, so filtering at the edge
            // sees no foreign colour.
            for (int32_t y = 0; y < tile_height; ++y) {
                const int32_t source_y = std::min(row * tile_height + y, height - 1);
                for (int32_t x = 0; x < tile_width; ++x) {
                    const int32_t source_x = std::min(column * tile_width + x, width - 1);
                    std::memcpy(&tile[static_cast<size_t>((y * tile_width + x) * RGBA_CHANNELS)],
                                &rgba[static_cast<size_t>((source_y * width + source_x) * RGBA_CHANNELS)],
                                RGBA_CHANNELS);
                }
            }
            const std::vector<uint8_t> blocks =
                compress_picture_dxt(tile, tile_width, tile_height, alpha ? PICTURE_DXT3 : PICTURE_DXT1);
            file.insert(file.end(), blocks.begin(), blocks.end());
        }
    }
    return file;
}

bool build_tile_pictures(const fs::path& game_folder)
{
    const fs::path psd_path = game_folder / "graphics" / "tile_test.psd";
    const fs::path dxg_path = game_folder / "graphics" / "tile_test.dxg";
    if (is_newer_than_builder(psd_path) && is_newer_than_builder(dxg_path)) {
        return true;
    }
    std::error_code error;
    fs::create_directories(psd_path.parent_path(), error);
    const std::vector<uint8_t> rgba = render_opaque_rgba(TILE_TEST_WIDTH, TILE_TEST_HEIGHT, draw_tile_test);
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(TILE_TEST_WIDTH * TILE_TEST_HEIGHT * RGB_CHANNELS));
    for (size_t i = 0; i < rgba.size(); i += RGBA_CHANNELS) {
        rgb.insert(rgb.end(), rgba.begin() + static_cast<ptrdiff_t>(i),
                   rgba.begin() + static_cast<ptrdiff_t>(i + RGB_CHANNELS));
    }
    if (!write_picture_psd(psd_path,
                           {rgb, TILE_TEST_WIDTH, TILE_TEST_HEIGHT, RGB_CHANNELS, PSD_COLOUR_RGB}) ||
        !write_output_file(
            dxg_path, make_dxg_file(rgba, TILE_TEST_WIDTH, TILE_TEST_HEIGHT, false, TILE_TEST_MAX_TILE))) {
        std::fprintf(stderr, "kvr_builder: cannot write %s\n", dxg_path.c_str());
        return false;
    }
    std::printf("kvr_builder: %s, %s\n", psd_path.c_str(), dxg_path.c_str());
    return true;
}
