#include "hud_pictures.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictures/picture_psd.h"

namespace fs = std::filesystem;

namespace {

using t_painter = std::function<void(cairo_t* cairo, int width, int height)>;

constexpr double PI = 3.14159265358979;

void write_picture(const fs::path& path, int width, int height, const t_painter& paint)
{
    // The test folder links to the built data: a picture drawn over one replaces the link, never
    // the built file behind it.
    if (fs::is_symlink(path)) {
        fs::remove(path);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    paint(cairo, width, height);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t word = row[x];
            const uint32_t alpha = word >> 24;
            const auto straight = [alpha](uint32_t c) {
                return alpha == 0 ? 0u : (c * 255u + alpha / 2) / alpha;
            };
            uint8_t* out = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
            out[0] = static_cast<uint8_t>(straight((word >> 16) & 0xFF));
            out[1] = static_cast<uint8_t>(straight((word >> 8) & 0xFF));
            out[2] = static_cast<uint8_t>(straight(word & 0xFF));
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    cairo_surface_destroy(surface);
    fs::create_directories(path.parent_path());
    write_picture_psd(path, {rgba, width, height, 4, PSD_COLOUR_RGB});
}

void centred_text(cairo_t* cairo, const std::string& text, double x, double y, double size, bool bold = true)
{
    cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, size);
    cairo_text_extents_t e;
    cairo_text_extents(cairo, text.c_str(), &e);
    cairo_move_to(cairo, x - e.width * 0.5 - e.x_bearing, y - e.height * 0.5 - e.y_bearing);
    cairo_show_text(cairo, text.c_str());
}

void rounded_box(cairo_t* cairo, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cairo, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cairo, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cairo, x + r, y + r, r, PI, 1.5 * PI);
    cairo_close_path(cairo);
}

// A strip of frames side by side, each with its own label.
t_painter label_strip(const std::vector<std::string>& labels, double size)
{
    return [labels, size](cairo_t* c, int w, int h) {
        const double cell = static_cast<double>(w) / static_cast<double>(labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            cairo_set_source_rgba(c, 1, 1, 1, 1);
            centred_text(c, labels[i], cell * (static_cast<double>(i) + 0.5), h * 0.5, size);
        }
    };
}

void draw_start_lights(cairo_t* c, int w, int h, int lit)
{
    rounded_box(c, 1, 1, w - 2, h - 2, 10);
    cairo_set_source_rgba(c, 0.08, 0.10, 0.14, 0.9);
    cairo_fill(c);
    for (int i = 0; i < 3; ++i) {
        const double x = w * (0.25 + 0.25 * i);
        cairo_arc(c, x, h * 0.5, h * 0.3, 0, 2 * PI);
        if (lit == 4) {
            cairo_set_source_rgb(c, 0.15, 0.85, 0.25);
        } else if (i < lit) {
            cairo_set_source_rgb(c, 0.9, 0.12, 0.1);
        } else {
            cairo_set_source_rgb(c, 0.25, 0.06, 0.06);
        }
        cairo_fill(c);
    }
}

// A corner arrow: a bend to the left or right, sharper with the type.
void draw_corner(cairo_t* c, double x, double y, double s, int type)
{
    const double side = type % 2 == 0 ? -1.0 : 1.0;
    const double bend = 0.3 + 0.1 * (type % 5);
    cairo_set_line_width(c, s * 0.12);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_move_to(c, x + s * 0.5, y + s * 0.85);
    cairo_curve_to(c, x + s * 0.5, y + s * 0.4, x + s * 0.5, y + s * 0.3, x + s * (0.5 + side * bend),
                   y + s * 0.25);
    cairo_stroke(c);
    const double tip_x = x + s * (0.5 + side * bend);
    const double tip_y = y + s * 0.25;
    cairo_move_to(c, tip_x + side * s * 0.14, tip_y);
    cairo_line_to(c, tip_x - side * s * 0.02, tip_y - s * 0.13);
    cairo_line_to(c, tip_x - side * s * 0.02, tip_y + s * 0.13);
    cairo_close_path(c);
    cairo_fill(c);
}

void draw_dial(cairo_t* c, int w, int h)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    const double r = w * 0.48;
    cairo_arc(c, cx, cy, r, 0, 2 * PI);
    cairo_set_source_rgba(c, 0.06, 0.08, 0.12, 0.88);
    cairo_fill_preserve(c);
    cairo_set_line_width(c, 2.5);
    cairo_set_source_rgb(c, 0.55, 0.6, 0.7);
    cairo_stroke(c);
    for (int i = 0; i <= 40; ++i) {
        const double a = -0.75 * PI + 1.5 * PI * i / 40.0 - PI / 2;
        const double inner = i % 5 == 0 ? r * 0.78 : r * 0.86;
        cairo_move_to(c, cx + std::cos(a) * inner, cy + std::sin(a) * inner);
        cairo_line_to(c, cx + std::cos(a) * r * 0.93, cy + std::sin(a) * r * 0.93);
        cairo_set_line_width(c, i % 5 == 0 ? 2.0 : 1.0);
        if (i >= 34) {
            cairo_set_source_rgb(c, 0.9, 0.2, 0.15);
        } else {
            cairo_set_source_rgb(c, 0.85, 0.87, 0.9);
        }
        cairo_stroke(c);
    }
    cairo_arc(c, cx, cy, r * 0.07, 0, 2 * PI);
    cairo_set_source_rgb(c, 0.3, 0.32, 0.36);
    cairo_fill(c);
}

void draw_lamp(cairo_t* c, int w, int h, const char* text, double r, double g, double b)
{
    rounded_box(c, 1, 1, w - 2, h - 2, 3);
    cairo_set_source_rgba(c, r, g, b, 0.9);
    cairo_fill(c);
    cairo_set_source_rgb(c, 0.05, 0.05, 0.05);
    centred_text(c, text, w * 0.5, h * 0.5, h * 0.6);
}

void draw_fuel(cairo_t* c, int w, int h)
{
    const double cell = w / 6.0;
    for (int frame = 0; frame < 6; ++frame) {
        const double x = cell * frame;
        cairo_rectangle(c, x + 2, 2, cell - 4, h - 4);
        cairo_set_source_rgba(c, 0.06, 0.08, 0.12, 0.85);
        cairo_fill_preserve(c);
        cairo_set_source_rgb(c, 0.55, 0.6, 0.7);
        cairo_set_line_width(c, 1.0);
        cairo_stroke(c);
        const double level = (6 - frame) / 6.0;
        const double top = 4 + (h - 8) * (1.0 - level);
        cairo_rectangle(c, x + 4, top, cell - 8, h - 4 - top);
        if (frame >= 4) {
            cairo_set_source_rgb(c, 0.9, 0.3, 0.1);
        } else {
            cairo_set_source_rgb(c, 0.9, 0.75, 0.2);
        }
        cairo_fill(c);
    }
}

void link_tree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory()) {
            link_tree(entry.path(), target);
        } else if (!fs::exists(target)) {
            fs::create_symlink(entry.path(), target);
        }
    }
}

}  // namespace

void write_hud_test_pictures(const std::string& game_folder)
{
    const fs::path graphics = fs::path(game_folder) / "graphics";
    const fs::path built = fs::read_symlink(graphics);
    fs::remove(graphics);
    link_tree(built, graphics);
    const auto put = [&](const std::string& name, int w, int h, const t_painter& paint) {
        const fs::path path = graphics / name;
        if (!fs::exists(path)) {
            write_picture(path, w, h, paint);
        }
    };
    for (int digit = 0; digit < 10; ++digit) {
        const std::string text = std::to_string(digit);
        put("numbers/big" + text + ".psd", 26, 36, [text](cairo_t* c, int w, int h) {
            cairo_set_source_rgb(c, 1, 1, 1);
            centred_text(c, text, w * 0.5, h * 0.5, 34);
        });
        put("numbers/med" + text + ".psd", 14, 20, [text](cairo_t* c, int w, int h) {
            cairo_set_source_rgb(c, 1, 1, 1);
            centred_text(c, text, w * 0.5, h * 0.5, 19);
        });
    }
    for (int light = 0; light <= 4; ++light) {
        put("ingame/start" + std::to_string(light) + ".psd", 150, 50,
            [light](cairo_t* c, int w, int h) { draw_start_lights(c, w, h, light); });
    }
    put("ingame/corners.psd", 4 * 40, 8 * 40, [](cairo_t* c, int, int) {
        for (int type = 0; type < 30; ++type) {
            draw_corner(c, (type % 4) * 40.0, (type / 4) * 40.0, 40.0, type);
        }
    });
    put("ingame/cornbase.psd", 48, 48, [](cairo_t* c, int w, int h) {
        rounded_box(c, 1, 1, w - 2, h - 2, 8);
        cairo_set_source_rgba(c, 0.06, 0.08, 0.12, 0.85);
        cairo_fill(c);
    });
    put("ingame/sector.psd", 64, 16, [](cairo_t* c, int w, int h) {
        cairo_rectangle(c, 0, 0, w, h);
        cairo_set_source_rgba(c, 0.06, 0.08, 0.12, 0.7);
        cairo_fill(c);
    });
    const std::vector<std::string> gears = {"R", "N", "1", "2", "3", "4", "5", "6", "7"};
    put("ingame/biggears.psd", 9 * 30, 40, label_strip(gears, 34));
    put("ingame/medgears.psd", 9 * 18, 24, label_strip(gears, 20));
    std::vector<std::string> numbers;
    for (int n = 0; n < 21; ++n) {
        numbers.push_back(std::to_string(n));
    }
    put("speedo/revnum.psd", 21 * 14, 12, label_strip(numbers, 10));
    put("speedo/dialpal.psd", 132, 132, draw_dial);
    put("speedo/dialwpal.psd", 110, 132, draw_dial);
    put("speedo/digital0.psd", 150, 60, [](cairo_t* c, int w, int h) {
        rounded_box(c, 1, 1, w - 2, h - 2, 6);
        cairo_set_source_rgba(c, 0.06, 0.08, 0.12, 0.85);
        cairo_fill(c);
    });
    put("speedo/digital1.psd", 150, 12, [](cairo_t* c, int w, int h) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgb(g, 0.0, 0.2, 0.8, 0.3);
        cairo_pattern_add_color_stop_rgb(g, 0.7, 0.95, 0.85, 0.2);
        cairo_pattern_add_color_stop_rgb(g, 1.0, 0.95, 0.15, 0.1);
        cairo_rectangle(c, 0, 2, w, h - 4);
        cairo_set_source(c, g);
        cairo_fill(c);
        cairo_pattern_destroy(g);
    });
    put("speedo/abs.psd", 30, 14,
        [](cairo_t* c, int w, int h) { draw_lamp(c, w, h, "ABS", 0.95, 0.7, 0.1); });
    put("speedo/tcs.psd", 30, 14,
        [](cairo_t* c, int w, int h) { draw_lamp(c, w, h, "TC", 0.2, 0.75, 0.95); });
    put("ingame/fuel.psd", 6 * 16, 60, draw_fuel);
    put("ingame/fuelw.psd", 6 * 14, 60, draw_fuel);
    put("ingame/rearview.psd", 220, 54, [](cairo_t* c, int w, int h) {
        rounded_box(c, 2, 2, w - 4, h - 4, 12);
        cairo_set_source_rgba(c, 0.75, 0.78, 0.85, 0.9);
        cairo_set_line_width(c, 3.0);
        cairo_stroke(c);
    });
    for (const char* dot : {"trackmap/dot_car.psd", "trackmap/dot_car2.psd"}) {
        put(dot, 16, 16, [](cairo_t* c, int w, int h) {
            cairo_arc(c, w * 0.5, h * 0.5, w * 0.42, 0, 2 * PI);
            cairo_set_source_rgb(c, 1, 1, 1);
            cairo_fill_preserve(c);
            cairo_set_source_rgb(c, 0.1, 0.1, 0.1);
            cairo_set_line_width(c, 1.5);
            cairo_stroke(c);
        });
    }
    put("tick.psd", 20, 20, [](cairo_t* c, int w, int h) {
        cairo_set_source_rgb(c, 0.3, 0.9, 0.3);
        cairo_set_line_width(c, 3.0);
        cairo_move_to(c, w * 0.15, h * 0.55);
        cairo_line_to(c, w * 0.4, h * 0.8);
        cairo_line_to(c, w * 0.85, h * 0.2);
        cairo_stroke(c);
    });
}

void write_track_map_picture(const std::string& path, const std::vector<t_map_point>& line, int side)
{
    write_picture(path, side, side, [&line](cairo_t* c, int w, int h) {
        rounded_box(c, 1, 1, w - 2, h - 2, 8);
        cairo_set_source_rgba(c, 0.06, 0.08, 0.12, 0.6);
        cairo_fill(c);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const double x = line[i].x * w;
            const double y = line[i].y * h;
            i == 0 ? cairo_move_to(c, x, y) : cairo_line_to(c, x, y);
        }
        cairo_close_path(c);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(c, 4.0);
        cairo_set_source_rgb(c, 0.8, 0.83, 0.9);
        cairo_stroke(c);
    });
}
