#include "pictures/picture_build.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include <cairo.h>

#include "pictures/picture_dxt.h"
#include "pictures/picture_psd.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t TEST_CARD_SIDE = 64;  // pixels
constexpr int32_t RGBA_CHANNELS = 4;
constexpr uint32_t BYTE_MASK = 0xFF;
constexpr uint32_t FULL_ALPHA = 255;
constexpr double FULL_TURN = 6.283185307179586;  // radians

// A drawn picture and the files made from it.
struct t_drawn_picture {
    const char* psd_name;  // under the game folder
    void (*draw)(cairo_t* cairo);
    int32_t side;
};

struct t_block_output {
    const char* extension;  // appended to the picture's base name
    t_picture_dxt_format format;
};

// Raw blocks of the test card, one file per format, for checking the DXT decoder against the
// same picture's Photoshop pixels.
constexpr std::array<t_block_output, 3> BLOCK_OUTPUTS = {{
    {".dxt1", PICTURE_DXT1},
    {".dxt3", PICTURE_DXT3},
    {".dxt5", PICTURE_DXT5},
}};

// A red-to-blue gradient with an opaque green disc in the middle, a half-transparent white
// square at the bottom left and a fully transparent square at the top right.
void draw_test_card(cairo_t* cairo)
{
    const double side = TEST_CARD_SIDE;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, 0.0, side, 0.0);
    cairo_pattern_add_color_stop_rgb(gradient, 0.0, 1.0, 0.0, 0.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1.0, 0.0, 0.0, 1.0);
    cairo_set_source(cairo, gradient);
    cairo_paint(cairo);
    cairo_pattern_destroy(gradient);

    cairo_set_source_rgb(cairo, 0.0, 1.0, 0.0);
    cairo_arc(cairo, side / 2.0, side / 2.0, side / 5.0, 0.0, FULL_TURN);
    cairo_fill(cairo);

    const double quarter = side / 4.0;
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cairo, 1.0, 1.0, 1.0, 0.5);
    cairo_rectangle(cairo, 0.0, side - quarter, quarter, quarter);
    cairo_fill(cairo);

    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cairo, side - quarter, 0.0, quarter, quarter);
    cairo_fill(cairo);
}

constexpr std::array<t_drawn_picture, 1> DRAWN_PICTURES = {{
    {"graphics/test_card.psd", draw_test_card, TEST_CARD_SIDE},
}};

// Cairo keeps premultiplied native-endian ARGB words; the files want straight RGBA.
std::vector<uint8_t> render_rgba(const t_drawn_picture& picture)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.side, picture.side);
    cairo_t* cairo = cairo_create(surface);
    picture.draw(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);

    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> rgba(static_cast<std::size_t>(picture.side * picture.side * RGBA_CHANNELS));
    for (int32_t y = 0; y < picture.side; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < picture.side; ++x) {
            const uint32_t word = row[x];
            const uint32_t alpha = word >> 24;
            auto straight = [alpha](uint32_t premultiplied) {
                return alpha == 0 ? 0u : (premultiplied * FULL_ALPHA + alpha / 2) / alpha;
            };
            uint8_t* out = &rgba[static_cast<std::size_t>((y * picture.side + x) * RGBA_CHANNELS)];
            out[0] = static_cast<uint8_t>(straight((word >> 16) & BYTE_MASK));
            out[1] = static_cast<uint8_t>(straight((word >> 8) & BYTE_MASK));
            out[2] = static_cast<uint8_t>(straight(word & BYTE_MASK));
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    cairo_surface_destroy(surface);
    return rgba;
}

bool is_up_to_date(const fs::path& output, fs::file_time_type newest_input)
{
    std::error_code error;
    const fs::file_time_type made = fs::last_write_time(output, error);
    return !error && made >= newest_input;
}

// Drawn pictures have no source file: the builder itself is their input.
fs::file_time_type get_builder_time()
{
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(fs::read_symlink("/proc/self/exe", error), error);
    return error ? fs::file_time_type::max() : time;
}

bool write_blocks(const fs::path& path, const std::vector<uint8_t>& blocks)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(blocks.data()), static_cast<std::streamsize>(blocks.size()));
    return static_cast<bool>(file.flush());
}

bool build_drawn_picture(const t_drawn_picture& picture, const fs::path& game_folder,
                         fs::file_time_type inputs)
{
    const fs::path psd_path = game_folder / picture.psd_name;
    std::vector<fs::path> outputs = {psd_path};
    for (const t_block_output& output : BLOCK_OUTPUTS) {
        outputs.push_back(fs::path(psd_path).replace_extension(output.extension));
    }
    bool stale = false;
    for (const fs::path& output : outputs) {
        stale = stale || !is_up_to_date(output, inputs);
    }
    if (!stale) {
        return true;
    }
    std::error_code error;
    fs::create_directories(psd_path.parent_path(), error);
    const std::vector<uint8_t> rgba = render_rgba(picture);
    if (!write_picture_psd(psd_path, {rgba, picture.side, picture.side, RGBA_CHANNELS, PSD_COLOUR_RGB})) {
        std::fprintf(stderr, "kvr_builder: cannot write %s\n", psd_path.c_str());
        return false;
    }
    for (std::size_t i = 0; i < BLOCK_OUTPUTS.size(); ++i) {
        if (!write_blocks(outputs[i + 1],
                          compress_picture_dxt(rgba, picture.side, picture.side, BLOCK_OUTPUTS[i].format))) {
            std::fprintf(stderr, "kvr_builder: cannot write %s\n", outputs[i + 1].c_str());
            return false;
        }
    }
    std::printf("picture %s\n", picture.psd_name);
    return true;
}

}  // namespace

bool build_pictures(const fs::path& content_folder, const fs::path& game_folder)
{
    (void)content_folder;  // every picture so far is drawn by the builder itself
    const fs::file_time_type builder_time = get_builder_time();
    for (const t_drawn_picture& picture : DRAWN_PICTURES) {
        if (!build_drawn_picture(picture, game_folder, builder_time)) {
            return false;
        }
    }
    return true;
}
