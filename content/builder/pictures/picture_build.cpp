#include "pictures/picture_build.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <cairo.h>

#include "pictures/picture_dxt.h"
#include "pictures/picture_psd.h"
#include "pictures/picture_sets.h"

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
std::vector<uint8_t> surface_rgba(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const int32_t width = cairo_image_surface_get_width(surface);
    const int32_t height = cairo_image_surface_get_height(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              RGBA_CHANNELS);
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t word = row[x];
            const uint32_t alpha = word >> 24;
            auto straight = [alpha](uint32_t premultiplied) {
                return alpha == 0 ? 0u : (premultiplied * FULL_ALPHA + alpha / 2) / alpha;
            };
            uint8_t* out = &rgba[static_cast<std::size_t>((y * width + x) * RGBA_CHANNELS)];
            out[0] = static_cast<uint8_t>(straight((word >> 16) & BYTE_MASK));
            out[1] = static_cast<uint8_t>(straight((word >> 8) & BYTE_MASK));
            out[2] = static_cast<uint8_t>(straight(word & BYTE_MASK));
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    return rgba;
}

std::vector<uint8_t> render_rgba(const t_drawn_picture& picture)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.side, picture.side);
    cairo_t* cairo = cairo_create(surface);
    picture.draw(cairo);
    cairo_destroy(cairo);
    std::vector<uint8_t> rgba = surface_rgba(surface);
    cairo_surface_destroy(surface);
    return rgba;
}

cairo_surface_t* render_surface(const t_picture& picture)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    cairo_t* cairo = cairo_create(surface);
    picture.paint(cairo, picture.width, picture.height);
    cairo_destroy(cairo);
    return surface;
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

// Makes one of the game's pictures when it is older than the builder or the data it is drawn from.
bool build_game_picture(const t_picture& picture, const fs::path& game_folder, fs::file_time_type inputs)
{
    const fs::path path = game_folder / picture.name;
    if (is_up_to_date(path, inputs)) {
        return true;
    }
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    cairo_surface_t* surface = render_surface(picture);
    const std::vector<uint8_t> rgba = surface_rgba(surface);
    cairo_surface_destroy(surface);
    if (!write_picture_psd(path, {rgba, picture.width, picture.height, RGBA_CHANNELS, PSD_COLOUR_RGB})) {
        std::fprintf(stderr, "kvr_builder: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

fs::file_time_type newest_input(const t_picture_sources& sources, fs::file_time_type builder_time)
{
    fs::file_time_type newest = builder_time;
    for (const fs::path& file : sources.files) {
        std::error_code error;
        const fs::file_time_type time = fs::last_write_time(file, error);
        if (!error && time > newest) {
            newest = time;
        }
    }
    return newest;
}

// A light and dark chequer shows what is transparent.
void paint_transparency_chequer(cairo_t* cairo, double x, double y, double width, double height)
{
    constexpr double CELL = 8.0;
    cairo_save(cairo);
    cairo_rectangle(cairo, x, y, width, height);
    cairo_clip(cairo);
    for (double cy = y; cy < y + height; cy += CELL) {
        for (double cx = x; cx < x + width; cx += CELL) {
            const bool light =
                (static_cast<int>((cx - x) / CELL) + static_cast<int>((cy - y) / CELL)) % 2 == 0;
            cairo_set_source_rgb(cairo, light ? 0.42 : 0.30, light ? 0.44 : 0.31, light ? 0.40 : 0.29);
            cairo_rectangle(cairo, cx, cy, CELL, CELL);
            cairo_fill(cairo);
        }
    }
    cairo_restore(cairo);
}

}  // namespace

bool build_pictures(const fs::path& content_folder, const fs::path& game_folder)
{
    const fs::file_time_type builder_time = get_builder_time();
    for (const t_drawn_picture& picture : DRAWN_PICTURES) {
        if (!build_drawn_picture(picture, game_folder, builder_time)) {
            return false;
        }
    }
    t_picture_sources sources;
    std::string error;
    if (!read_picture_sources(content_folder, sources, error)) {
        std::fprintf(stderr, "kvr_builder: %s\n", error.c_str());
        return false;
    }
    const fs::file_time_type inputs = newest_input(sources, builder_time);
    const t_picture_list pictures = list_game_pictures(sources);
    int32_t made = 0;
    for (const t_picture& picture : pictures) {
        const bool stale = !is_up_to_date(game_folder / picture.name, inputs);
        if (!build_game_picture(picture, game_folder, inputs)) {
            return false;
        }
        made += stale ? 1 : 0;
    }
    if (made > 0) {
        std::printf("kvr_builder: %d of %zu front-end and HUD pictures\n", made, pictures.size());
    }
    return true;
}

t_picture_list list_game_pictures(const t_picture_sources& sources)
{
    t_picture_list list;
    add_button_and_bar_pictures(list);
    add_icon_and_flag_pictures(list);
    add_background_pictures(list);
    add_logo_pictures(list, sources);
    add_event_and_people_pictures(list, sources);
    add_hud_pictures(list);
    add_track_pictures(list, sources);
    return list;
}

int write_picture_sheets(const fs::path& content_folder, const fs::path& sheet_folder)
{
    t_picture_sources sources;
    std::string error;
    if (!read_picture_sources(content_folder, sources, error)) {
        std::fprintf(stderr, "kvr_builder: %s\n", error.c_str());
        return 1;
    }
    const t_picture_list pictures = list_game_pictures(sources);
    fs::create_directories(sheet_folder);
    // Sheets of 1280 x 960, pictures at their layout size in rows, each named under it; a new
    // sheet starts when one is full or the folder changes to another topic.
    constexpr double SHEET_WIDTH = 1280.0;
    constexpr double SHEET_HEIGHT = 960.0;
    constexpr double GAP = 10.0;
    constexpr double LABEL = 12.0;
    int32_t sheet_index = 0;
    cairo_surface_t* sheet = nullptr;
    cairo_t* cairo = nullptr;
    double x = GAP;
    double y = GAP;
    double row_height = 0.0;
    auto finish_sheet = [&]() {
        if (sheet == nullptr) {
            return;
        }
        cairo_destroy(cairo);
        const fs::path file = sheet_folder / ("sheet" + std::to_string(sheet_index++) + ".png");
        cairo_surface_write_to_png(sheet, file.c_str());
        cairo_surface_destroy(sheet);
        sheet = nullptr;
        std::printf("kvr_builder: %s\n", file.c_str());
    };
    auto start_sheet = [&]() {
        finish_sheet();
        sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(SHEET_WIDTH),
                                           static_cast<int>(SHEET_HEIGHT));
        cairo = cairo_create(sheet);
        cairo_set_source_rgb(cairo, 0.2, 0.2, 0.2);
        cairo_paint(cairo);
        x = GAP;
        y = GAP;
        row_height = 0.0;
    };
    start_sheet();
    for (const t_picture& picture : pictures) {
        // Full-screen pictures at half size, so that a sheet holds several.
        const double scale = picture.width >= 400 ? 0.5 : 1.0;
        const double width = picture.width * scale;
        const double height = picture.height * scale;
        if (x + width > SHEET_WIDTH - GAP) {
            x = GAP;
            y += row_height + LABEL + GAP;
            row_height = 0.0;
        }
        if (y + height + LABEL > SHEET_HEIGHT - GAP) {
            start_sheet();
        }
        paint_transparency_chequer(cairo, x, y, width, height);
        cairo_surface_t* surface = render_surface(picture);
        cairo_save(cairo);
        cairo_translate(cairo, x, y);
        cairo_scale(cairo, scale, scale);
        cairo_set_source_surface(cairo, surface, 0.0, 0.0);
        cairo_paint(cairo);
        cairo_restore(cairo);
        cairo_surface_destroy(surface);
        const std::string label = fs::path(picture.name).stem().string();
        cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cairo, 9.0);
        cairo_set_source_rgb(cairo, 0.9, 0.9, 0.6);
        cairo_move_to(cairo, x, y + height + 9.0);
        cairo_show_text(cairo, label.c_str());
        x += std::max(width, 60.0) + GAP;
        row_height = std::max(row_height, height);
    }
    finish_sheet();
    return 0;
}
