#include "cars/car_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <cairo.h>

namespace {

constexpr double PI = 3.14159265358979;
constexpr const char* FONT = "DejaVu Sans";
// Small decals every car carries besides its team's sponsor.
constexpr std::array<const char*, 4> DECALS = {"HALVOR GRIP", "Torqline", "NORDVIK", "PitStar"};

struct t_canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    int32_t width, height;
};

t_canvas open_canvas(int32_t width, int32_t height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    return {surface, cairo_create(surface), width, height};
}

// Cairo keeps premultiplied native-endian words; the texture writer takes straight r, g, b, a.
t_car_picture close_canvas(t_canvas& canvas)
{
    cairo_surface_flush(canvas.surface);
    t_car_picture picture{canvas.width, canvas.height, {}};
    picture.rgba.resize(static_cast<std::size_t>(canvas.width) * canvas.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    for (int32_t y = 0; y < canvas.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < canvas.width; ++x) {
            const uint32_t word = row[x];
            const uint32_t a = word >> 24;
            uint8_t* out = &picture.rgba[(static_cast<std::size_t>(y) * canvas.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const uint32_t premultiplied = (word >> (16 - 8 * c)) & 0xFF;
                out[c] = static_cast<uint8_t>(
                    a == 0 ? 0 : std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a));
            }
            out[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_destroy(canvas.cr);
    cairo_surface_destroy(canvas.surface);
    return picture;
}

void set_colour(cairo_t* cr, const t_car_colour& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c[0], c[1], c[2], alpha);
}

t_car_colour darker(const t_car_colour& c, float factor)
{
    return {c[0] * factor, c[1] * factor, c[2] * factor};
}

float brightness(const t_car_colour& c)
{
    return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
}

// Text centred on (x, y) of at most `width` pixels, with a dark outline.
void draw_label(cairo_t* cr, const std::string& text, double x, double y, double height, double width,
                const t_car_colour& fill, const t_car_colour& outline)
{
    cairo_select_font_face(cr, FONT, CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, height);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    double scale = extents.width > width ? width / extents.width : 1.0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, 1.0);
    cairo_move_to(cr, -extents.width / 2.0 - extents.x_bearing, -extents.height / 2.0 - extents.y_bearing);
    cairo_text_path(cr, text.c_str());
    set_colour(cr, outline);
    cairo_set_line_width(cr, std::max(1.0, height * 0.08));
    cairo_stroke_preserve(cr);
    set_colour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2.0, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, PI / 2.0);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2.0, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 1.5 * PI);
    cairo_close_path(cr);
}

// One side of the body: s runs from the back (0) to the front (1), t from the top centre line
// (0) to the bottom centre line (1); `mirrored` for the left side, whose pixels run front to back.
struct t_side_panel {
    double top, height;  // pixels
    bool mirrored;
};

double panel_x(const t_side_panel& panel, double s)
{
    return (panel.mirrored ? 1.0 - s : s) * LIVERY_SIDE;
}

double panel_y(const t_side_panel& panel, double t)
{
    return panel.top + t * panel.height;
}

void fill_band(cairo_t* cr, const t_side_panel& panel, double s0, double s1, double t0, double t1)
{
    const double x0 = panel_x(panel, s0), x1 = panel_x(panel, s1);
    cairo_rectangle(cr, std::min(x0, x1), panel_y(panel, t0), std::fabs(x1 - x0),
                    panel_y(panel, t1) - panel_y(panel, t0));
    cairo_fill(cr);
}

void draw_side(cairo_t* cr, const t_side_panel& panel, const t_car_design& design,
               const t_livery_layout& layout, const t_livery_paint& livery)
{
    const double shoulder = layout.shoulder_t;
    const double sill = layout.sill_t;
    set_colour(cr, livery.paint);
    fill_band(cr, panel, 0.0, 1.0, 0.0, 1.0);
    // The pattern in the second colour.
    set_colour(cr, livery.second);
    if (livery.pattern == 1) {
        fill_band(cr, panel, 0.0, 1.0, shoulder + 0.6 * (sill - shoulder), 1.0);
    } else if (livery.pattern == 2) {
        cairo_move_to(cr, panel_x(panel, 1.0), panel_y(panel, shoulder + 0.32));
        cairo_line_to(cr, panel_x(panel, 0.55), panel_y(panel, shoulder + 0.12));
        cairo_line_to(cr, panel_x(panel, 0.0), panel_y(panel, shoulder + 0.02));
        cairo_line_to(cr, panel_x(panel, 0.0), panel_y(panel, shoulder + 0.2));
        cairo_line_to(cr, panel_x(panel, 0.55), panel_y(panel, shoulder + 0.3));
        cairo_line_to(cr, panel_x(panel, 1.0), panel_y(panel, 0.8));
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Twin stripes along the top centre line, pinstripe on the shoulder.
    fill_band(cr, panel, 0.0, 1.0, 0.0, 0.035);
    fill_band(cr, panel, 0.0, 1.0, 0.05, 0.07);
    set_colour(cr, livery.third);
    fill_band(cr, panel, 0.0, 1.0, shoulder - 0.008, shoulder + 0.008);
    // Sills and floor.
    set_colour(cr, darker(livery.paint, 0.45f));
    fill_band(cr, panel, 0.0, 1.0, sill - 0.03, sill + 0.02);
    cairo_set_source_rgb(cr, 0.09, 0.09, 0.1);
    fill_band(cr, panel, 0.0, 1.0, sill + 0.02, 1.0);
    // Cockpit opening or the interior under the glass.
    if (layout.cockpit_front_u > layout.cockpit_back_u) {
        cairo_set_source_rgb(cr, 0.07, 0.07, 0.08);
        const double reach = design.cabin.present ? shoulder * 0.85 : 0.16;
        const double x0 = panel_x(panel, layout.cockpit_back_u), x1 = panel_x(panel, layout.cockpit_front_u);
        rounded_rectangle(cr, std::min(x0, x1), panel_y(panel, -0.05), std::fabs(x1 - x0),
                          panel_y(panel, reach) - panel_y(panel, -0.05),
                          std::min(12.0, std::fabs(x1 - x0) * 0.3));
        cairo_fill(cr);
    }
    // Grille and intakes at the nose.
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
    fill_band(cr, panel, 0.975, 1.0, shoulder * 0.9, shoulder + 0.25);
    // The number on a white panel on the door, the sponsor along the side.
    const double door_s = 0.5 * (layout.wheel_u[0] + layout.wheel_u[1]);
    const double label_t = shoulder + 0.45 * (sill - shoulder);
    const t_car_colour white = {0.97f, 0.97f, 0.95f}, black = {0.04f, 0.04f, 0.05f};
    const double roundel_x = panel_x(panel, door_s + 0.11);
    const double roundel_y = panel_y(panel, label_t);
    cairo_set_source_rgb(cr, white[0], white[1], white[2]);
    const double band = std::max(0.08, sill - shoulder) * panel.height;
    cairo_arc(cr, roundel_x, roundel_y, std::min(panel.height * 0.11, band * 0.55), 0.0, 2.0 * PI);
    cairo_fill(cr);
    draw_label(cr, std::to_string(livery.number), roundel_x, roundel_y,
               std::min(panel.height * 0.14, band * 0.7), band, black, white);
    const t_car_colour text = brightness(livery.paint) > 0.6f ? black : white;
    const t_car_colour outline = brightness(livery.paint) > 0.6f ? white : black;
    draw_label(cr, livery.sponsor, panel_x(panel, door_s - 0.05), panel_y(panel, label_t),
               std::min(panel.height * 0.12, band * 0.62), LIVERY_SIDE * 0.2, text, outline);
    draw_label(cr, DECALS[static_cast<std::size_t>(livery.number) % DECALS.size()],
               panel_x(panel, layout.wheel_u[1] + 0.06), panel_y(panel, shoulder + 0.05), panel.height * 0.05,
               LIVERY_SIDE * 0.12, text, outline);
    draw_label(cr, DECALS[static_cast<std::size_t>(livery.number + 1) % DECALS.size()],
               panel_x(panel, layout.wheel_u[0] - 0.02), panel_y(panel, shoulder + 0.06),
               panel.height * 0.045, LIVERY_SIDE * 0.1, text, outline);
}

void draw_swatches_and_wing(cairo_t* cr, const t_livery_paint& livery)
{
    const double top = LIVERY_BAND_V * LIVERY_SIDE, height = LIVERY_SIDE - top;
    const std::array<t_car_colour, SWATCH_COUNT> swatches = {livery.paint, livery.second, livery.third,
                                                             t_car_colour{0.08f, 0.08f, 0.09f}};
    for (int i = 0; i < SWATCH_COUNT; ++i) {
        set_colour(cr, swatches[static_cast<std::size_t>(i)]);
        cairo_rectangle(cr, i * 0.1 * LIVERY_SIDE, top, 0.1 * LIVERY_SIDE, height);
        cairo_fill(cr);
    }
    const double x = LIVERY_WING_U * LIVERY_SIDE, width = LIVERY_SIDE - x;
    set_colour(cr, livery.second);
    cairo_rectangle(cr, x, top, width, height);
    cairo_fill(cr);
    set_colour(cr, livery.paint);
    cairo_rectangle(cr, x, top + height * 0.78, width, height * 0.22);
    cairo_fill(cr);
    const t_car_colour ink =
        brightness(livery.second) > 0.6f ? livery.third : t_car_colour{0.97f, 0.97f, 0.95f};
    draw_label(cr, livery.sponsor, x + width / 2.0, top + height * 0.42, height * 0.5, width * 0.85, ink,
               darker(livery.second, 0.5f));
}

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

t_car_picture draw_car_livery(const t_car_design& design, const t_livery_paint& livery)
{
    const t_livery_layout layout = car_livery_layout(design);
    t_canvas canvas = open_canvas(LIVERY_SIDE, LIVERY_SIDE);
    const double side_height = LIVERY_SIDE_V * LIVERY_SIDE;
    draw_side(canvas.cr, {0.0, side_height, false}, design, layout, livery);
    draw_side(canvas.cr, {side_height, side_height, true}, design, layout, livery);
    draw_swatches_and_wing(canvas.cr, livery);
    return close_canvas(canvas);
}

t_car_picture draw_helmet(const t_livery_paint& livery)
{
    t_canvas canvas = open_canvas(128, 64);
    cairo_t* cr = canvas.cr;
    set_colour(cr, livery.paint);
    cairo_paint(cr);
    set_colour(cr, livery.second);
    cairo_rectangle(cr, 0, 14, 128, 7);
    cairo_fill(cr);
    cairo_rectangle(cr, 60, 0, 8, 30);
    cairo_fill(cr);
    set_colour(cr, livery.third);
    cairo_rectangle(cr, 0, 21, 128, 2);
    cairo_fill(cr);
    // The visor at the front (u 0 and 1), dark with a sheen.
    cairo_pattern_t* visor = cairo_pattern_create_linear(0, 24, 0, 36);
    cairo_pattern_add_color_stop_rgb(visor, 0.0, 0.25, 0.3, 0.38);
    cairo_pattern_add_color_stop_rgb(visor, 1.0, 0.02, 0.02, 0.04);
    cairo_set_source(cr, visor);
    cairo_rectangle(cr, 0, 24, 20, 12);
    cairo_rectangle(cr, 108, 24, 20, 12);
    cairo_fill(cr);
    cairo_pattern_destroy(visor);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_rectangle(cr, 0, 48, 128, 16);
    cairo_fill(cr);
    return close_canvas(canvas);
}

t_car_picture draw_tyre(bool moving)
{
    const int32_t side = 256;
    t_canvas canvas = open_canvas(side, side);
    cairo_t* cr = canvas.cr;
    cairo_set_source_rgb(cr, 0.055, 0.055, 0.06);
    cairo_paint(cr);
    const double centre = side / 2.0;
    // A faint groove near the bead and one near the shoulder.
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.11);
    cairo_set_line_width(cr, 2.0);
    for (double r : {0.37, 0.485}) {
        cairo_arc(cr, centre, centre, r * side, 0.0, 2.0 * PI);
        cairo_stroke(cr);
    }
    if (moving) {
        cairo_set_source_rgba(cr, 0.75, 0.72, 0.55, 0.35);
        cairo_set_line_width(cr, side * 0.035);
        cairo_arc(cr, centre, centre, 0.43 * side, 0.0, 2.0 * PI);
        cairo_stroke(cr);
        return close_canvas(canvas);
    }
    // The maker's name twice round the sidewall.
    const std::string text = "HALVOR GRIP  RACING SLICK  ";
    cairo_select_font_face(cr, FONT, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, side * 0.05);
    const double radius = 0.43 * side;
    const double step = 2.0 * PI / (2.0 * static_cast<double>(text.size()));
    for (int half = 0; half < 2; ++half) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const double angle = -PI / 2.0 + (static_cast<double>(half) * static_cast<double>(text.size()) +
                                              static_cast<double>(i)) *
                                                 step;
            cairo_save(cr);
            cairo_translate(cr, centre + radius * std::cos(angle), centre + radius * std::sin(angle));
            cairo_rotate(cr, angle + PI / 2.0);
            const char letter[2] = {text[i], 0};
            cairo_text_extents_t extents;
            cairo_text_extents(cr, letter, &extents);
            cairo_move_to(cr, -extents.x_advance / 2.0, extents.height / 2.0);
            if (text[i] == 'H' || text[i] == 'G') {
                cairo_set_source_rgb(cr, 0.95, 0.8, 0.1);
            } else {
                cairo_set_source_rgb(cr, 0.92, 0.92, 0.9);
            }
            cairo_show_text(cr, letter);
            cairo_restore(cr);
        }
    }
    return close_canvas(canvas);
}

t_car_picture draw_rim(bool moving)
{
    const int32_t side = 128;
    t_canvas canvas = open_canvas(side, side);
    cairo_t* cr = canvas.cr;
    const double c = side / 2.0;
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_paint(cr);
    cairo_pattern_t* metal = cairo_pattern_create_radial(c * 0.8, c * 0.8, 2.0, c, c, c);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.92, 0.93, 0.95);
    cairo_pattern_add_color_stop_rgb(metal, 0.7, 0.62, 0.64, 0.67);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.45, 0.46, 0.48);
    if (moving) {
        cairo_set_source(cr, metal);
        cairo_arc(cr, c, c, c, 0.0, 2.0 * PI);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.15, 0.15, 0.16, 0.55);
        cairo_set_line_width(cr, c * 0.42);
        cairo_arc(cr, c, c, c * 0.62, 0.0, 2.0 * PI);
        cairo_stroke(cr);
    } else {
        // The outer lip, then six twin spokes over a dark barrel.
        cairo_set_source(cr, metal);
        cairo_set_line_width(cr, c * 0.12);
        cairo_arc(cr, c, c, c * 0.93, 0.0, 2.0 * PI);
        cairo_stroke(cr);
        for (int spoke = 0; spoke < 6; ++spoke) {
            for (double offset : {-0.09, 0.09}) {
                const double a = spoke * PI / 3.0 + offset;
                cairo_move_to(cr, c + c * 0.2 * std::cos(a), c + c * 0.2 * std::sin(a));
                cairo_line_to(cr, c + c * 0.9 * std::cos(a + offset * 0.6),
                              c + c * 0.9 * std::sin(a + offset * 0.6));
            }
        }
        cairo_set_line_width(cr, c * 0.11);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_arc(cr, c, c, c * 0.26, 0.0, 2.0 * PI);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(metal);
    cairo_set_source_rgb(cr, 0.18, 0.18, 0.2);
    cairo_arc(cr, c, c, c * 0.1, 0.0, 2.0 * PI);
    cairo_fill(cr);
    return close_canvas(canvas);
}

t_car_picture draw_specular_map()
{
    t_canvas canvas = open_canvas(64, 64);
    cairo_pattern_t* glow = cairo_pattern_create_radial(32, 32, 0, 32, 32, 32);
    cairo_pattern_add_color_stop_rgb(glow, 0.0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(glow, 0.3, 0.55, 0.55, 0.55);
    cairo_pattern_add_color_stop_rgb(glow, 1.0, 0.0, 0.0, 0.0);
    cairo_set_source(canvas.cr, glow);
    cairo_paint(canvas.cr);
    cairo_pattern_destroy(glow);
    return close_canvas(canvas);
}

t_car_picture draw_car_shadow()
{
    t_canvas canvas = open_canvas(128, 128);
    cairo_t* cr = canvas.cr;
    // Soft edges: stacked rounded rectangles of rising opacity.
    for (int ring = 0; ring < 16; ++ring) {
        const double inset = 4.0 + ring * 2.2;
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.06);
        rounded_rectangle(cr, inset, inset, 128.0 - 2.0 * inset, 128.0 - 2.0 * inset, 18.0);
        cairo_fill(cr);
    }
    return close_canvas(canvas);
}

t_car_picture draw_environment_map()
{
    t_canvas canvas = open_canvas(256, 256);
    cairo_t* cr = canvas.cr;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 256);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.26, 0.44, 0.74);
    cairo_pattern_add_color_stop_rgb(sky, 0.47, 0.86, 0.9, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 0.5, 0.42, 0.45, 0.4);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.2, 0.21, 0.2);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // A few soft clouds and a tree line on the horizon.
    for (int i = 0; i < 9; ++i) {
        const double x = std::fmod(37.0 * i + 11.0, 256.0), y = 40.0 + std::fmod(23.0 * i, 60.0);
        cairo_pattern_t* cloud = cairo_pattern_create_radial(x, y, 0, x, y, 30);
        cairo_pattern_add_color_stop_rgba(cloud, 0.0, 1.0, 1.0, 1.0, 0.55);
        cairo_pattern_add_color_stop_rgba(cloud, 1.0, 1.0, 1.0, 1.0, 0.0);
        cairo_set_source(cr, cloud);
        cairo_paint(cr);
        cairo_pattern_destroy(cloud);
    }
    cairo_set_source_rgb(cr, 0.18, 0.26, 0.16);
    for (int x = 0; x < 256; x += 8) {
        const double h = 4.0 + std::fmod(x * 7.3, 9.0);
        cairo_rectangle(cr, x, 128.0 - h, 8, h);
    }
    cairo_fill(cr);
    return close_canvas(canvas);
}

t_car_picture draw_headlight_pool()
{
    t_canvas canvas = open_canvas(128, 128);
    cairo_t* cr = canvas.cr;
    cairo_save(cr);
    cairo_translate(cr, 64, 80);
    cairo_scale(cr, 1.0, 1.45);
    cairo_pattern_t* pool = cairo_pattern_create_radial(0, 0, 0, 0, 0, 44);
    cairo_pattern_add_color_stop_rgba(pool, 0.0, 1.0, 0.98, 0.9, 0.9);
    cairo_pattern_add_color_stop_rgba(pool, 0.6, 1.0, 0.96, 0.85, 0.35);
    cairo_pattern_add_color_stop_rgba(pool, 1.0, 1.0, 0.95, 0.8, 0.0);
    cairo_set_source(cr, pool);
    cairo_arc(cr, 0, 0, 44, 0, 2.0 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(pool);
    cairo_restore(cr);
    return close_canvas(canvas);
}

t_car_picture draw_racing_line()
{
    t_canvas canvas = open_canvas(64, 64);
    for (int x = 0; x < 64; ++x) {
        const double d = std::fabs((x + 0.5) / 32.0 - 1.0);
        cairo_set_source_rgba(canvas.cr, 1.0, 1.0, 1.0, clamp01(1.2 - 1.4 * d * d));
        cairo_rectangle(canvas.cr, x, 0, 1, 64);
        cairo_fill(canvas.cr);
    }
    return close_canvas(canvas);
}

t_car_picture draw_dashboard()
{
    t_canvas canvas = open_canvas(128, 128);
    cairo_t* cr = canvas.cr;
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.11);
    cairo_paint(cr);
    // Carbon weave.
    for (int y = 0; y < 128; y += 4) {
        for (int x = 0; x < 128; x += 4) {
            const bool along = ((x + y) / 4) % 2 == 0;
            cairo_set_source_rgb(cr, along ? 0.16 : 0.07, along ? 0.16 : 0.07, along ? 0.18 : 0.08);
            cairo_rectangle(cr, x, y, along ? 4 : 2, along ? 2 : 4);
            cairo_fill(cr);
        }
    }
    return close_canvas(canvas);
}

t_car_picture draw_dial(bool speedometer)
{
    const int32_t side = 128;
    t_canvas canvas = open_canvas(side, side);
    cairo_t* cr = canvas.cr;
    const double c = side / 2.0;
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.75, 0.76, 0.78);
    cairo_arc(cr, c, c, c - 1, 0, 2.0 * PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.04, 0.04, 0.05);
    cairo_arc(cr, c, c, c - 6, 0, 2.0 * PI);
    cairo_fill(cr);
    // The scale sweeps 225 degrees clockwise from the lower left.
    const double start = PI * 157.5 / 180.0;  // lower left; Cairo's angles run clockwise
    const int marks = speedometer ? 14 : 10;
    cairo_select_font_face(cr, FONT, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    for (int i = 0; i <= marks; ++i) {
        const double a = start + (225.0 * PI / 180.0) * i / marks;
        const bool red = !speedometer && i >= 8;
        cairo_set_source_rgb(cr, red ? 0.95 : 0.95, red ? 0.15 : 0.95, red ? 0.1 : 0.95);
        cairo_set_line_width(cr, 3.0);
        cairo_move_to(cr, c + (c - 10) * std::cos(a), c + (c - 10) * std::sin(a));
        cairo_line_to(cr, c + (c - 20) * std::cos(a), c + (c - 20) * std::sin(a));
        cairo_stroke(cr);
        if (i % 2 == 0) {
            const std::string label = std::to_string(speedometer ? i * 25 : i);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, label.c_str(), &extents);
            cairo_move_to(cr, c + (c - 32) * std::cos(a) - extents.width / 2.0,
                          c + (c - 32) * std::sin(a) + extents.height / 2.0);
            cairo_show_text(cr, label.c_str());
        }
    }
    cairo_set_font_size(cr, 9);
    cairo_set_source_rgb(cr, 0.9, 0.6, 0.1);
    cairo_move_to(cr, c - 16, c + 30);
    cairo_show_text(cr, speedometer ? "km/h" : "x1000");
    return close_canvas(canvas);
}
