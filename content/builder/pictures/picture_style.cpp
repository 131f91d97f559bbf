#include "pictures/picture_style.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* FACE = "DejaVu Sans";
constexpr double HIGHLIGHT_ALPHA = 0.35;
constexpr double OUTLINE_ALPHA = 0.55;

}  // namespace

void add_picture(t_picture_list& list, std::string name, int32_t width, int32_t height,
                 t_picture_painter paint)
{
    list.push_back({std::move(name), width, height, 1, std::move(paint)});
}

void add_strip(t_picture_list& list, std::string name, int32_t frame_width, int32_t height, int32_t frames,
               std::function<void(cairo_t* cairo, double width, double height, int32_t frame)> paint)
{
    t_picture_painter whole = [frame_width, frames, paint](cairo_t* cairo, double, double frame_height) {
        for (int32_t frame = 0; frame < frames; ++frame) {
            cairo_save(cairo);
            cairo_rectangle(cairo, frame * frame_width, 0.0, frame_width, frame_height);
            cairo_clip(cairo);
            cairo_translate(cairo, frame * frame_width, 0.0);
            paint(cairo, frame_width, frame_height, frame);
            cairo_restore(cairo);
        }
    };
    list.push_back({std::move(name), frame_width * frames, height, frames, std::move(whole)});
}

t_rgb mix(t_rgb a, t_rgb b, double amount)
{
    return {a.red + (b.red - a.red) * amount, a.green + (b.green - a.green) * amount,
            a.blue + (b.blue - a.blue) * amount};
}

t_rgb scale_rgb(t_rgb colour, double factor)
{
    return {std::min(1.0, colour.red * factor), std::min(1.0, colour.green * factor),
            std::min(1.0, colour.blue * factor)};
}

void set_colour(cairo_t* cairo, t_rgb colour, double alpha)
{
    cairo_set_source_rgba(cairo, colour.red, colour.green, colour.blue, alpha);
}

void add_rounded_rectangle(cairo_t* cairo, double x, double y, double width, double height, double radius)
{
    const double r = std::min({radius, width / 2.0, height / 2.0});
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + width - r, y + r, r, -FULL_TURN / 4.0, 0.0);
    cairo_arc(cairo, x + width - r, y + height - r, r, 0.0, FULL_TURN / 4.0);
    cairo_arc(cairo, x + r, y + height - r, r, FULL_TURN / 4.0, FULL_TURN / 2.0);
    cairo_arc(cairo, x + r, y + r, r, FULL_TURN / 2.0, FULL_TURN * 0.75);
    cairo_close_path(cairo);
}

void set_vertical_gradient(cairo_t* cairo, double y0, double y1, t_rgb top, t_rgb bottom, double alpha_top,
                           double alpha_bottom)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, y0, 0.0, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0.0, top.red, top.green, top.blue, alpha_top);
    cairo_pattern_add_color_stop_rgba(gradient, 1.0, bottom.red, bottom.green, bottom.blue, alpha_bottom);
    cairo_set_source(cairo, gradient);
    cairo_pattern_destroy(gradient);
}

void fill_panel(cairo_t* cairo, double x, double y, double width, double height, double radius, t_rgb top,
                t_rgb bottom, double alpha)
{
    add_rounded_rectangle(cairo, x, y, width, height, radius);
    set_vertical_gradient(cairo, y, y + height, top, bottom, alpha, alpha);
    cairo_fill(cairo);
    // A light edge along the top, an outline round the rest.
    add_rounded_rectangle(cairo, x + 0.5, y + 0.5, width - 1.0, height - 1.0, radius);
    set_colour(cairo, mix(bottom, palette::STEEL, 0.6), OUTLINE_ALPHA * alpha);
    cairo_set_line_width(cairo, 1.0);
    cairo_stroke(cairo);
    cairo_save(cairo);
    cairo_rectangle(cairo, x, y, width, std::max(2.0, std::min(radius, height / 3.0)));
    cairo_clip(cairo);
    add_rounded_rectangle(cairo, x + 1.5, y + 1.5, width - 3.0, height - 3.0, radius);
    set_colour(cairo, palette::WHITE, HIGHLIGHT_ALPHA * alpha);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}

void fill_circle(cairo_t* cairo, double x, double y, double radius, t_rgb colour, double alpha)
{
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x, y, radius, 0.0, FULL_TURN);
    set_colour(cairo, colour, alpha);
    cairo_fill(cairo);
}

void stroke_circle(cairo_t* cairo, double x, double y, double radius, double line_width, t_rgb colour,
                   double alpha)
{
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x, y, radius, 0.0, FULL_TURN);
    set_colour(cairo, colour, alpha);
    cairo_set_line_width(cairo, line_width);
    cairo_stroke(cairo);
}

void draw_line(cairo_t* cairo, double x0, double y0, double x1, double y1, double line_width, t_rgb colour,
               double alpha)
{
    cairo_move_to(cairo, x0, y0);
    cairo_line_to(cairo, x1, y1);
    set_colour(cairo, colour, alpha);
    cairo_set_line_width(cairo, line_width);
    cairo_stroke(cairo);
}

void draw_text(cairo_t* cairo, const std::string& text, double x, double baseline, double size, bool bold,
               t_rgb colour, t_text_anchor anchor, double alpha)
{
    cairo_select_font_face(cairo, FACE, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, text.c_str(), &extents);
    double left = x - extents.x_bearing;
    if (anchor == t_text_anchor::CENTRE) {
        left = x - extents.width / 2.0 - extents.x_bearing;
    } else if (anchor == t_text_anchor::RIGHT) {
        left = x - extents.width - extents.x_bearing;
    }
    cairo_move_to(cairo, left, baseline);
    set_colour(cairo, colour, alpha);
    cairo_show_text(cairo, text.c_str());
    cairo_new_path(cairo);
}

double fit_text_size(cairo_t* cairo, const std::string& text, double size, double width, bool bold)
{
    cairo_select_font_face(cairo, FACE, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, text.c_str(), &extents);
    return extents.width > width ? size * width / extents.width : size;
}

void draw_chequer(cairo_t* cairo, double x, double y, double width, double height, int32_t columns,
                  t_rgb light, t_rgb dark)
{
    const double cell = width / columns;
    const int32_t rows = std::max(1, static_cast<int32_t>(std::ceil(height / cell)));
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            set_colour(cairo, (row + column) % 2 == 0 ? light : dark);
            cairo_rectangle(cairo, x + column * cell, y + row * cell, cell,
                            std::min(cell, y + height - (y + row * cell)));
            cairo_fill(cairo);
        }
    }
}

void draw_car_side(cairo_t* cairo, double x, double y, double width, double height, t_rgb body, t_rgb stripe,
                   int32_t shape)
{
    cairo_save(cairo);
    cairo_translate(cairo, x, y);
    cairo_scale(cairo, width / 100.0, height / 40.0);
    // Body outlines in a 100 x 40 box, nose at the right.
    cairo_new_path(cairo);
    switch (shape % 4) {
    case 0:  // open prototype: low, long tail, roll hoop
        cairo_move_to(cairo, 2, 30);
        cairo_line_to(cairo, 4, 20);
        cairo_line_to(cairo, 30, 18);
        cairo_line_to(cairo, 44, 12);
        cairo_line_to(cairo, 52, 12);
        cairo_line_to(cairo, 60, 18);
        cairo_curve_to(cairo, 80, 19, 92, 22, 98, 28);
        cairo_line_to(cairo, 98, 31);
        break;
    case 1:  // closed prototype: bubble canopy
        cairo_move_to(cairo, 2, 30);
        cairo_line_to(cairo, 3, 19);
        cairo_line_to(cairo, 30, 16);
        cairo_curve_to(cairo, 38, 6, 56, 6, 64, 16);
        cairo_curve_to(cairo, 82, 18, 94, 22, 98, 28);
        cairo_line_to(cairo, 98, 31);
        break;
    case 2:  // grand tourer: roof line and a boot
        cairo_move_to(cairo, 3, 31);
        cairo_line_to(cairo, 4, 18);
        cairo_curve_to(cairo, 14, 16, 22, 15, 28, 14);
        cairo_curve_to(cairo, 36, 5, 58, 5, 66, 14);
        cairo_curve_to(cairo, 84, 15, 95, 19, 97, 26);
        cairo_line_to(cairo, 97, 31);
        break;
    default:  // single-seater: thin body, open wheels, wings
        cairo_move_to(cairo, 10, 27);
        cairo_line_to(cairo, 12, 18);
        cairo_line_to(cairo, 40, 17);
        cairo_line_to(cairo, 46, 12);
        cairo_line_to(cairo, 54, 12);
        cairo_line_to(cairo, 58, 18);
        cairo_line_to(cairo, 92, 23);
        cairo_line_to(cairo, 92, 27);
        break;
    }
    cairo_close_path(cairo);
    set_colour(cairo, body);
    cairo_fill_preserve(cairo);
    // A light rim, so that a dark car still stands out from a dark ground.
    set_colour(cairo, mix(body, palette::WHITE, 0.55), 0.9);
    cairo_set_line_width(cairo, 0.8);
    cairo_stroke(cairo);
    // Stripe along the flank.
    cairo_rectangle(cairo, shape % 4 == 3 ? 14 : 6, 22, shape % 4 == 3 ? 76 : 88, 3.5);
    set_colour(cairo, stripe);
    cairo_fill(cairo);
    // Glass or helmet.
    if (shape % 4 == 1 || shape % 4 == 2) {
        cairo_move_to(cairo, 38, 14);
        cairo_curve_to(cairo, 42, 9, 54, 9, 58, 14);
        cairo_close_path(cairo);
        set_colour(cairo, {0.12, 0.16, 0.22});
        cairo_fill(cairo);
    } else {
        fill_circle(cairo, 49, 12, 4, stripe);
    }
    // Wings of the open cars.
    if (shape % 4 == 3) {
        cairo_rectangle(cairo, 2, 10, 10, 3);
        cairo_rectangle(cairo, 88, 26, 11, 2);
        set_colour(cairo, body);
        cairo_fill(cairo);
    } else if (shape % 4 == 0) {
        cairo_rectangle(cairo, 1, 14, 9, 2.5);
        set_colour(cairo, stripe);
        cairo_fill(cairo);
    }
    // Wheels.
    for (double wheel_x : {20.0, 80.0}) {
        fill_circle(cairo, wheel_x, 31, 8, {0.08, 0.08, 0.09});
        fill_circle(cairo, wheel_x, 31, 4.2, {0.62, 0.64, 0.68});
    }
    cairo_restore(cairo);
}

void fill_arrow_right(cairo_t* cairo, double x, double y, double width, double height, t_rgb colour,
                      double alpha)
{
    cairo_move_to(cairo, x, y);
    cairo_line_to(cairo, x + width, y + height / 2.0);
    cairo_line_to(cairo, x, y + height);
    cairo_close_path(cairo);
    set_colour(cairo, colour, alpha);
    cairo_fill(cairo);
}

double seeded_unit(uint32_t seed, uint32_t index)
{
    uint32_t value = seed * 2654435761u + index * 40503u + 0x9E3779B9u;
    value ^= value >> 15;
    value *= 2246822519u;
    value ^= value >> 13;
    value *= 3266489917u;
    value ^= value >> 16;
    return (value & 0xFFFFFFu) / static_cast<double>(0x1000000);
}

uint32_t hash_name(const std::string& text)
{
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : text) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash;
}
