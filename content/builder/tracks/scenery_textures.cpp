#include "tracks/scenery_textures.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <cairo.h>

namespace {

constexpr double FULL_TURN = 6.283185307179586;  // radians
constexpr int32_t RGBA = 4;
constexpr uint32_t BYTE_MASK = 0xFF;

// Texture entry flags (textures.dxt): clamping, bilinear filtering and mip levels.
constexpr uint32_t CLAMP_U = 0x020;
constexpr uint32_t CLAMP_V = 0x040;
constexpr uint32_t FILTERED = SOURCE_TEXTURE_BILINEAR | SOURCE_TEXTURE_REDUCIBLE;

constexpr int32_t CODE_OPAQUE = 5;
constexpr int32_t CODE_CUT_OUT = 2;  // one-bit alpha
constexpr int32_t CODE_ALPHA = 3;

// A small repeatable generator, so that every build draws the same pictures.
struct t_noise {
    uint32_t state;
    double next()  // 0 to 1
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFFFF) / static_cast<double>(0x1000000);
    }
    double between(double low, double high) { return low + (high - low) * next(); }
};

struct t_paint {
    cairo_t* cairo;
    int32_t width;
    int32_t height;
    t_track_weather weather;
    t_noise noise;
};

using t_draw_function = void (*)(t_paint& paint);

struct t_texture_design {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t code;
    uint32_t flags;
    t_draw_function draw;
    double grain;  // per-pixel brightness noise added after drawing, 0 to 1
};

void set_rgb(cairo_t* cairo, double r, double g, double b)
{
    cairo_set_source_rgb(cairo, r, g, b);
}

// Ground is darker and a little bluer in the wet.
void set_ground_rgb(const t_paint& paint, double r, double g, double b)
{
    if (paint.weather == t_track_weather::WET) {
        r *= 0.62;
        g *= 0.64;
        b *= 0.70;
    }
    set_rgb(paint.cairo, r, g, b);
}

void fill_all(t_paint& paint)
{
    cairo_rectangle(paint.cairo, 0, 0, paint.width, paint.height);
    cairo_fill(paint.cairo);
}

// An ellipse drawn again across each edge, so that the picture tiles.
void fill_wrapped_ellipse(t_paint& paint, double x, double y, double rx, double ry, double angle)
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            cairo_save(paint.cairo);
            cairo_translate(paint.cairo, x + dx * paint.width, y + dy * paint.height);
            cairo_rotate(paint.cairo, angle);
            cairo_scale(paint.cairo, rx, ry);
            cairo_arc(paint.cairo, 0, 0, 1, 0, FULL_TURN);
            cairo_restore(paint.cairo);
            cairo_fill(paint.cairo);
        }
    }
}

// Soft blotches of a colour: patches, stains, worn areas.
void add_blotches(t_paint& paint, int count, double size, double r, double g, double b, double alpha)
{
    for (int i = 0; i < count; ++i) {
        const double x = paint.noise.between(0, paint.width);
        const double y = paint.noise.between(0, paint.height);
        const double rx = size * paint.noise.between(0.4, 1.0);
        const double ry = size * paint.noise.between(0.3, 1.0);
        cairo_set_source_rgba(paint.cairo, r, g, b, alpha * paint.noise.between(0.4, 1.0));
        fill_wrapped_ellipse(paint, x, y, rx, ry, paint.noise.between(0, FULL_TURN));
    }
}

void add_speckles(t_paint& paint, int count, double size, double r, double g, double b, double alpha)
{
    for (int i = 0; i < count; ++i) {
        const double shade = paint.noise.between(0.7, 1.3);
        cairo_set_source_rgba(paint.cairo, std::min(1.0, r * shade), std::min(1.0, g * shade),
                              std::min(1.0, b * shade), alpha);
        const double s = size * paint.noise.between(0.5, 1.0);
        cairo_rectangle(paint.cairo, std::floor(paint.noise.between(0, paint.width)),
                        std::floor(paint.noise.between(0, paint.height)), s, s);
        cairo_fill(paint.cairo);
    }
}

// The text shrinks to fit max_width.
void draw_text_centred(cairo_t* cairo, const char* text, double x, double y, double size, bool bold,
                       bool italic, double max_width)
{
    cairo_select_font_face(cairo, "DejaVu Sans", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, text, &extents);
    if (extents.width > max_width) {
        cairo_set_font_size(cairo, size * max_width / extents.width);
        cairo_text_extents(cairo, text, &extents);
    }
    cairo_move_to(cairo, x - extents.width * 0.5 - extents.x_bearing,
                  y - extents.height * 0.5 - extents.y_bearing);
    cairo_show_text(cairo, text);
}

// ---- ground ----

void draw_tarmac_base(t_paint& paint, double lightness)
{
    set_ground_rgb(paint, 0.30 * lightness, 0.30 * lightness, 0.31 * lightness);
    fill_all(paint);
    add_blotches(paint, 40, paint.width * 0.12, 0.22 * lightness, 0.22 * lightness, 0.23 * lightness, 0.35);
    add_blotches(paint, 30, paint.width * 0.08, 0.36 * lightness, 0.36 * lightness, 0.36 * lightness, 0.25);
    const int stones = paint.width * paint.height / 12;
    add_speckles(paint, stones, 1.5, 0.45 * lightness, 0.44 * lightness, 0.42 * lightness, 0.5);
    add_speckles(paint, stones / 2, 1.5, 0.12, 0.12, 0.13, 0.6);
}

void add_wet_sheen(t_paint& paint)
{
    if (paint.weather != t_track_weather::WET) {
        return;
    }
    // Standing water: a few dark pools with a pale sky sheen at their far edge.
    add_blotches(paint, 6, paint.width * 0.16, 0.06, 0.06, 0.08, 0.30);
    add_blotches(paint, 5, paint.width * 0.10, 0.40, 0.44, 0.52, 0.18);
}

void draw_tarmac_road(t_paint& paint)
{
    draw_tarmac_base(paint, 1.0);
    // Two dark rubbered bands where the cars run.
    for (double centre : {0.3, 0.7}) {
        cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, paint.width, 0);
        const double half = 0.12;
        cairo_pattern_add_color_stop_rgba(band, centre - half, 0.05, 0.05, 0.05, 0.0);
        cairo_pattern_add_color_stop_rgba(band, centre, 0.05, 0.05, 0.05, 0.18);
        cairo_pattern_add_color_stop_rgba(band, centre + half, 0.05, 0.05, 0.05, 0.0);
        cairo_set_source(paint.cairo, band);
        fill_all(paint);
        cairo_pattern_destroy(band);
    }
    add_wet_sheen(paint);
}

void draw_tarmac_pit(t_paint& paint)
{
    draw_tarmac_base(paint, 1.18);
    add_wet_sheen(paint);
}

void draw_tarmac_grid(t_paint& paint)
{
    draw_tarmac_base(paint, 1.0);
    const double w = paint.width;
    const double h = paint.height;
    set_rgb(paint.cairo, 0.92, 0.92, 0.90);
    cairo_rectangle(paint.cairo, w * 0.15, h * 0.75, w * 0.70, h * 0.06);
    cairo_rectangle(paint.cairo, w * 0.15, h * 0.75, w * 0.05, h * 0.20);
    cairo_rectangle(paint.cairo, w * 0.80, h * 0.75, w * 0.05, h * 0.20);
    cairo_fill(paint.cairo);
    add_wet_sheen(paint);
}

void draw_tarmac_start(t_paint& paint)
{
    draw_tarmac_base(paint, 1.0);
    const int squares = 8;
    const double side = paint.width / static_cast<double>(squares);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < squares; ++column) {
            if ((row + column) % 2 == 0) {
                set_rgb(paint.cairo, 0.93, 0.93, 0.92);
            } else {
                set_rgb(paint.cairo, 0.06, 0.06, 0.06);
            }
            cairo_rectangle(paint.cairo, column * side, paint.height * 0.5 - side + row * side, side, side);
            cairo_fill(paint.cairo);
        }
    }
    add_wet_sheen(paint);
}

void draw_kerb(t_paint& paint, double r, double g, double b)
{
    const double half = paint.width * 0.5;
    set_ground_rgb(paint, r, g, b);
    cairo_rectangle(paint.cairo, 0, 0, half, paint.height);
    cairo_fill(paint.cairo);
    set_ground_rgb(paint, 0.92, 0.92, 0.90);
    cairo_rectangle(paint.cairo, half, 0, half, paint.height);
    cairo_fill(paint.cairo);
    // Ribs across the kerb, lit on one side.
    for (int i = 0; i < 8; ++i) {
        const double x = (i + 0.5) * paint.width / 8.0;
        cairo_set_source_rgba(paint.cairo, 1, 1, 1, 0.18);
        cairo_rectangle(paint.cairo, x - 3, 0, 2, paint.height);
        cairo_fill(paint.cairo);
        cairo_set_source_rgba(paint.cairo, 0, 0, 0, 0.22);
        cairo_rectangle(paint.cairo, x + 1, 0, 2, paint.height);
        cairo_fill(paint.cairo);
    }
    add_blotches(paint, 12, paint.width * 0.1, 0.1, 0.1, 0.1, 0.25);
}

void draw_kerb_red(t_paint& paint)
{
    draw_kerb(paint, 0.80, 0.10, 0.08);
}

void draw_kerb_blue(t_paint& paint)
{
    draw_kerb(paint, 0.10, 0.25, 0.75);
}

void draw_concrete(t_paint& paint)
{
    set_ground_rgb(paint, 0.62, 0.61, 0.58);
    fill_all(paint);
    add_blotches(paint, 30, paint.width * 0.15, 0.52, 0.51, 0.48, 0.3);
    add_blotches(paint, 20, paint.width * 0.06, 0.70, 0.69, 0.66, 0.3);
    add_speckles(paint, paint.width * paint.height / 20, 1.0, 0.45, 0.45, 0.44, 0.4);
    // Panel joints.
    set_ground_rgb(paint, 0.36, 0.36, 0.35);
    cairo_rectangle(paint.cairo, 0, 0, paint.width, 2);
    cairo_rectangle(paint.cairo, 0, 0, 2, paint.height);
    cairo_fill(paint.cairo);
}

void draw_dirt(t_paint& paint)
{
    set_ground_rgb(paint, 0.45, 0.35, 0.24);
    fill_all(paint);
    add_blotches(paint, 50, paint.width * 0.12, 0.36, 0.27, 0.18, 0.4);
    add_blotches(paint, 40, paint.width * 0.08, 0.55, 0.45, 0.32, 0.3);
    add_speckles(paint, paint.width * paint.height / 10, 1.5, 0.58, 0.50, 0.40, 0.5);
    add_blotches(paint, 25, paint.width * 0.05, 0.30, 0.40, 0.15, 0.35);  // tufts
}

void draw_grass(t_paint& paint)
{
    set_ground_rgb(paint, 0.22, 0.42, 0.14);
    fill_all(paint);
    add_blotches(paint, 60, paint.width * 0.14, 0.18, 0.34, 0.10, 0.35);
    add_blotches(paint, 60, paint.width * 0.10, 0.30, 0.50, 0.18, 0.30);
    add_blotches(paint, 12, paint.width * 0.05, 0.40, 0.42, 0.18, 0.25);  // dry patches
    // Blades: short strokes in varied greens.
    for (int i = 0; i < paint.width * paint.height / 6; ++i) {
        const double x = paint.noise.between(0, paint.width);
        const double y = paint.noise.between(0, paint.height);
        const double shade = paint.noise.between(0.6, 1.4);
        cairo_set_source_rgba(paint.cairo, 0.20 * shade, 0.45 * shade, 0.12 * shade, 0.6);
        cairo_move_to(paint.cairo, x, y);
        cairo_line_to(paint.cairo, x + paint.noise.between(-1.5, 1.5), y - paint.noise.between(1.5, 4.0));
        cairo_set_line_width(paint.cairo, 1.0);
        cairo_stroke(paint.cairo);
    }
    if (paint.weather == t_track_weather::WET) {
        cairo_set_source_rgba(paint.cairo, 0.0, 0.05, 0.0, 0.25);
        fill_all(paint);
    }
}

void draw_gravel(t_paint& paint)
{
    set_ground_rgb(paint, 0.62, 0.56, 0.46);
    fill_all(paint);
    for (int i = 0; i < paint.width * paint.height / 5; ++i) {
        const double shade = paint.noise.between(0.55, 1.25);
        const double tint = paint.noise.between(-0.05, 0.05);
        double r = 0.66 * shade + tint, g = 0.60 * shade, b = 0.50 * shade - tint;
        if (paint.weather == t_track_weather::WET) {
            r *= 0.65;
            g *= 0.65;
            b *= 0.68;
        }
        cairo_set_source_rgb(paint.cairo, std::min(r, 1.0), std::min(g, 1.0), std::min(b, 1.0));
        const double x = paint.noise.between(0, paint.width);
        const double y = paint.noise.between(0, paint.height);
        const double s = paint.noise.between(0.8, 2.2);
        cairo_arc(paint.cairo, x, y, s, 0, FULL_TURN);
        cairo_fill(paint.cairo);
        cairo_set_source_rgba(paint.cairo, 0, 0, 0, 0.25);
        cairo_arc(paint.cairo, x + s * 0.5, y + s * 0.5, s * 0.6, 0, FULL_TURN);
        cairo_fill(paint.cairo);
    }
}

// ---- sky ----

// The sky picture wraps round the dome: u is the heading, v runs from the zenith (0) to a little
// below the horizon (1); the horizon lies at v = 0.85.
constexpr double SKY_HORIZON_V = 0.85;

void draw_clouds(t_paint& paint, int count, double r, double g, double b, double alpha, double low,
                 double high)
{
    for (int i = 0; i < count; ++i) {
        const double y = paint.height * paint.noise.between(low, high);
        const double x = paint.noise.between(0, paint.width);
        const double size = paint.width * paint.noise.between(0.02, 0.06) * (0.5 + y / paint.height);
        for (int puff = 0; puff < 7; ++puff) {
            const double px = x + paint.noise.between(-2.5, 2.5) * size;
            const double py = y + paint.noise.between(-0.4, 0.3) * size;
            const double pr = size * paint.noise.between(0.6, 1.3);
            for (int dx = -1; dx <= 1; ++dx) {
                cairo_pattern_t* puff_pattern =
                    cairo_pattern_create_radial(px + dx * paint.width, py, 0, px + dx * paint.width, py, pr);
                cairo_pattern_add_color_stop_rgba(puff_pattern, 0, r, g, b, alpha);
                cairo_pattern_add_color_stop_rgba(puff_pattern, 1, r, g, b, 0);
                cairo_set_source(paint.cairo, puff_pattern);
                cairo_save(paint.cairo);
                cairo_translate(paint.cairo, px + dx * paint.width, py);
                cairo_scale(paint.cairo, 1.0, 0.45);
                cairo_arc(paint.cairo, 0, 0, pr, 0, FULL_TURN);
                cairo_restore(paint.cairo);
                cairo_fill(paint.cairo);
                cairo_pattern_destroy(puff_pattern);
            }
        }
    }
}

void draw_sky_gradient(t_paint& paint, const std::array<std::array<double, 3>, 3>& zenith_horizon_ground)
{
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, paint.height);
    const auto& [zenith, horizon, ground] = zenith_horizon_ground;
    cairo_pattern_add_color_stop_rgb(sky, 0.0, zenith[0], zenith[1], zenith[2]);
    cairo_pattern_add_color_stop_rgb(sky, SKY_HORIZON_V - 0.02, horizon[0], horizon[1], horizon[2]);
    cairo_pattern_add_color_stop_rgb(sky, SKY_HORIZON_V + 0.02, ground[0], ground[1], ground[2]);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, ground[0] * 0.8, ground[1] * 0.8, ground[2] * 0.8);
    cairo_set_source(paint.cairo, sky);
    fill_all(paint);
    cairo_pattern_destroy(sky);
}

// Distant hills and tree lines on the horizon, wrapping round.
void draw_horizon_land(t_paint& paint, double r, double g, double b, double height_scale)
{
    const double horizon = paint.height * SKY_HORIZON_V;
    for (int layer = 0; layer < 2; ++layer) {
        const double shade = layer == 0 ? 1.15 : 0.85;
        cairo_set_source_rgb(paint.cairo, r * shade, g * shade, b * shade);
        cairo_move_to(paint.cairo, 0, paint.height);
        const int steps = 64;
        // Sums of whole waves round the picture, so that both ends meet.
        const double phase_a = paint.noise.between(0, FULL_TURN);
        const double phase_b = paint.noise.between(0, FULL_TURN);
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            double rise = 0.5 + 0.5 * std::sin(t * FULL_TURN * 3 + phase_a);
            rise = rise * 0.6 + 0.4 * (0.5 + 0.5 * std::sin(t * FULL_TURN * 7 + phase_b));
            const double top =
                horizon - paint.height * 0.035 * height_scale * rise * (layer == 0 ? 1.0 : 0.6);
            cairo_line_to(paint.cairo, t * paint.width, top);
        }
        cairo_line_to(paint.cairo, paint.width, paint.height);
        cairo_close_path(paint.cairo);
        cairo_fill(paint.cairo);
    }
}

void draw_sky(t_paint& paint)
{
    switch (paint.weather) {
    case t_track_weather::DRY:
        draw_sky_gradient(paint, {{{0.20, 0.40, 0.78}, {0.72, 0.83, 0.95}, {0.30, 0.38, 0.22}}});
        draw_clouds(paint, 26, 1.0, 1.0, 1.0, 0.75, 0.35, 0.8);
        draw_clouds(paint, 8, 0.92, 0.93, 0.96, 0.5, 0.15, 0.4);
        draw_horizon_land(paint, 0.28, 0.36, 0.30, 1.0);
        break;
    case t_track_weather::WET:
        draw_sky_gradient(paint, {{{0.38, 0.40, 0.44}, {0.66, 0.68, 0.70}, {0.22, 0.26, 0.22}}});
        draw_clouds(paint, 40, 0.30, 0.31, 0.34, 0.7, 0.1, 0.8);
        draw_clouds(paint, 30, 0.55, 0.56, 0.58, 0.6, 0.2, 0.8);
        draw_horizon_land(paint, 0.26, 0.30, 0.28, 1.0);
        break;
    default:
        draw_sky_gradient(paint, {{{0.01, 0.02, 0.06}, {0.07, 0.09, 0.18}, {0.02, 0.03, 0.03}}});
        // Stars: small soft points, fewer and fainter towards the hazy horizon.
        for (int i = 0; i < 260; ++i) {
            const double y = paint.height * SKY_HORIZON_V * std::pow(paint.noise.next(), 1.6) * 0.95;
            const double brightness = paint.noise.between(0.2, 0.8) * (1.0 - y / paint.height);
            cairo_set_source_rgba(paint.cairo, 0.95, 0.95, 1.0, brightness);
            cairo_arc(paint.cairo, paint.noise.between(0, paint.width), y, paint.noise.between(0.35, 0.6), 0,
                      FULL_TURN);
            cairo_fill(paint.cairo);
        }
        draw_clouds(paint, 10, 0.10, 0.11, 0.16, 0.6, 0.4, 0.8);
        // The glow of a town on the horizon.
        cairo_set_source_rgba(paint.cairo, 0.35, 0.22, 0.10, 0.35);
        fill_wrapped_ellipse(paint, paint.width * 0.3, paint.height * SKY_HORIZON_V, paint.width * 0.12,
                             paint.height * 0.05, 0);
        draw_horizon_land(paint, 0.03, 0.04, 0.04, 1.0);
        break;
    }
}

// ---- scenery ----

void draw_tree(t_paint& paint, bool conifer)
{
    cairo_t* c = paint.cairo;
    const double w = paint.width;
    const double h = paint.height;
    // Trunk.
    set_rgb(c, 0.30, 0.22, 0.14);
    cairo_rectangle(c, w * 0.47, h * 0.55, w * 0.06, h * 0.45);
    cairo_fill(c);
    const double base_r = conifer ? 0.10 : 0.18;
    const double base_g = conifer ? 0.28 : 0.36;
    const double base_b = conifer ? 0.12 : 0.12;
    for (int i = 0; i < 260; ++i) {
        double x;
        double y;
        double r;
        if (conifer) {
            const double t = paint.noise.next();  // 0 top, 1 bottom of the crown
            y = h * (0.04 + 0.80 * t);
            const double half = w * 0.42 * t;
            x = w * 0.5 + paint.noise.between(-half, half);
            r = w * paint.noise.between(0.025, 0.05);
        } else {
            const double angle = paint.noise.between(0, FULL_TURN);
            const double radius = std::sqrt(paint.noise.next());
            x = w * 0.5 + std::cos(angle) * radius * w * 0.40;
            y = h * 0.38 + std::sin(angle) * radius * h * 0.33;
            r = w * paint.noise.between(0.04, 0.08);
        }
        // Lighter on the upper left, where the sun is.
        const double light =
            0.75 + 0.5 * (1.0 - y / h) + paint.noise.between(-0.2, 0.2) - (x - w * 0.5) / w * 0.3;
        set_rgb(c, base_r * light, base_g * light, base_b * light);
        cairo_arc(c, x, y, r, 0, FULL_TURN);
        cairo_fill(c);
    }
}

void draw_tree_pine(t_paint& paint)
{
    draw_tree(paint, true);
}

void draw_tree_oak(t_paint& paint)
{
    draw_tree(paint, false);
}

void draw_crowd(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    const int rows = 8;
    const double row_height = paint.height / static_cast<double>(rows);
    for (int row = 0; row < rows; ++row) {
        const double y = row * row_height;
        // Step riser and seat.
        set_rgb(c, 0.55, 0.56, 0.58);
        cairo_rectangle(c, 0, y, paint.width, row_height);
        cairo_fill(c);
        set_rgb(c, 0.15, 0.30, 0.55);
        cairo_rectangle(c, 0, y + row_height * 0.55, paint.width, row_height * 0.3);
        cairo_fill(c);
        // Spectators: bodies and heads, a few empty seats.
        const int people = 16;
        for (int p = 0; p < people; ++p) {
            if (paint.noise.next() < 0.12) {
                continue;
            }
            const double x = (p + 0.5 + paint.noise.between(-0.2, 0.2)) * paint.width / people;
            static constexpr std::array<std::array<double, 3>, 8> shirts = {{{0.85, 0.15, 0.12},
                                                                             {0.95, 0.85, 0.20},
                                                                             {0.15, 0.35, 0.80},
                                                                             {0.95, 0.95, 0.95},
                                                                             {0.20, 0.60, 0.25},
                                                                             {0.10, 0.10, 0.12},
                                                                             {0.90, 0.50, 0.10},
                                                                             {0.55, 0.20, 0.60}}};
            const auto& shirt =
                shirts[static_cast<std::size_t>(paint.noise.next() * shirts.size()) % shirts.size()];
            set_rgb(c, shirt[0], shirt[1], shirt[2]);
            cairo_rectangle(c, x - row_height * 0.22, y + row_height * 0.35, row_height * 0.44,
                            row_height * 0.55);
            cairo_fill(c);
            const double skin = paint.noise.between(0.45, 0.95);
            set_rgb(c, skin, skin * 0.78, skin * 0.62);
            cairo_arc(c, x, y + row_height * 0.25, row_height * 0.14, 0, FULL_TURN);
            cairo_fill(c);
        }
    }
}

void draw_stand_roof(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.70, 0.72, 0.74);
    fill_all(paint);
    for (int i = 0; i < 16; ++i) {
        const double x = i * paint.width / 16.0;
        cairo_pattern_t* rib = cairo_pattern_create_linear(x, 0, x + paint.width / 16.0, 0);
        cairo_pattern_add_color_stop_rgba(rib, 0, 1, 1, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(rib, 0.5, 0, 0, 0, 0.0);
        cairo_pattern_add_color_stop_rgba(rib, 1, 0, 0, 0, 0.25);
        cairo_set_source(c, rib);
        cairo_rectangle(c, x, 0, paint.width / 16.0, paint.height);
        cairo_fill(c);
        cairo_pattern_destroy(rib);
    }
    add_blotches(paint, 10, paint.width * 0.1, 0.4, 0.35, 0.3, 0.15);
}

void draw_building_wall(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.86, 0.85, 0.82);
    fill_all(paint);
    add_blotches(paint, 14, paint.width * 0.1, 0.75, 0.74, 0.70, 0.3);
    // A band of windows across the upper half, panel joints below.
    const int windows = 4;
    for (int i = 0; i < windows; ++i) {
        const double x = (i + 0.1) * paint.width / windows;
        const double ww = paint.width / windows * 0.8;
        cairo_pattern_t* glass = cairo_pattern_create_linear(0, paint.height * 0.15, 0, paint.height * 0.45);
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.45, 0.60, 0.75);
        cairo_pattern_add_color_stop_rgb(glass, 1, 0.12, 0.18, 0.28);
        cairo_set_source(c, glass);
        cairo_rectangle(c, x, paint.height * 0.15, ww, paint.height * 0.30);
        cairo_fill(c);
        cairo_pattern_destroy(glass);
        set_rgb(c, 0.3, 0.3, 0.32);
        cairo_set_line_width(c, 3);
        cairo_rectangle(c, x, paint.height * 0.15, ww, paint.height * 0.30);
        cairo_stroke(c);
    }
    set_rgb(c, 0.60, 0.60, 0.58);
    cairo_rectangle(c, 0, paint.height * 0.55, paint.width, 3);
    cairo_rectangle(c, paint.width * 0.5, paint.height * 0.55, 3, paint.height * 0.45);
    cairo_fill(c);
    // A coloured stripe along the top.
    set_rgb(c, 0.12, 0.28, 0.55);
    cairo_rectangle(c, 0, 0, paint.width, paint.height * 0.08);
    cairo_fill(c);
}

void draw_garage_door(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.80, 0.81, 0.83);
    fill_all(paint);
    // Roller shutter slats.
    for (int i = 0; i < 24; ++i) {
        const double y = i * paint.height / 24.0;
        cairo_set_source_rgba(c, 0, 0, 0, 0.25);
        cairo_rectangle(c, 0, y, paint.width, 2);
        cairo_fill(c);
        cairo_set_source_rgba(c, 1, 1, 1, 0.35);
        cairo_rectangle(c, 0, y + 2, paint.width, 1);
        cairo_fill(c);
    }
    set_rgb(c, 0.25, 0.25, 0.27);
    cairo_rectangle(c, 0, 0, 6, paint.height);
    cairo_rectangle(c, paint.width - 6, 0, 6, paint.height);
    cairo_rectangle(c, 0, 0, paint.width, 6);
    cairo_fill(c);
    add_blotches(paint, 8, paint.width * 0.08, 0.3, 0.3, 0.3, 0.12);
}

void draw_garage_inside(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    cairo_pattern_t* inside = cairo_pattern_create_linear(0, 0, 0, paint.height);
    cairo_pattern_add_color_stop_rgb(inside, 0, 0.35, 0.36, 0.38);
    cairo_pattern_add_color_stop_rgb(inside, 1, 0.12, 0.12, 0.13);
    cairo_set_source(c, inside);
    fill_all(paint);
    cairo_pattern_destroy(inside);
    // Tool boards and tyre stacks along the back wall.
    set_rgb(c, 0.55, 0.10, 0.10);
    cairo_rectangle(c, paint.width * 0.1, paint.height * 0.25, paint.width * 0.3, paint.height * 0.3);
    cairo_fill(c);
    set_rgb(c, 0.08, 0.08, 0.08);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(c, paint.width * (0.6 + i * 0.08), paint.height * 0.45, paint.width * 0.06,
                        paint.height * 0.5);
    }
    cairo_fill(c);
    // Strip lights.
    set_rgb(c, 0.95, 0.95, 0.9);
    cairo_rectangle(c, paint.width * 0.2, paint.height * 0.05, paint.width * 0.6, paint.height * 0.03);
    cairo_fill(c);
}

void draw_glass(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, paint.width, paint.height);
    cairo_pattern_add_color_stop_rgb(glass, 0, 0.55, 0.70, 0.85);
    cairo_pattern_add_color_stop_rgb(glass, 0.5, 0.18, 0.26, 0.38);
    cairo_pattern_add_color_stop_rgb(glass, 1, 0.35, 0.48, 0.62);
    cairo_set_source(c, glass);
    fill_all(paint);
    cairo_pattern_destroy(glass);
    set_rgb(c, 0.2, 0.2, 0.22);
    cairo_set_line_width(c, 4);
    cairo_rectangle(c, 0, 0, paint.width, paint.height);
    cairo_move_to(c, paint.width * 0.5, 0);
    cairo_line_to(c, paint.width * 0.5, paint.height);
    cairo_stroke(c);
}

void draw_metal(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.60, 0.62, 0.64);
    fill_all(paint);
    for (int i = 0; i < paint.height; i += 2) {
        cairo_set_source_rgba(c, 1, 1, 1, paint.noise.between(0.0, 0.12));
        cairo_rectangle(c, 0, i, paint.width, 1);
        cairo_fill(c);
    }
    add_blotches(paint, 6, paint.width * 0.2, 0.45, 0.42, 0.38, 0.15);
}

void draw_dark_metal(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.14, 0.14, 0.15);
    fill_all(paint);
    add_blotches(paint, 6, paint.width * 0.2, 0.25, 0.25, 0.26, 0.25);
}

void draw_armco(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    cairo_pattern_t* rail = cairo_pattern_create_linear(0, 0, 0, paint.height);
    // Two corrugations of the rail across v.
    for (int i = 0; i <= 4; ++i) {
        const double shade = i % 2 == 0 ? 0.45 : 0.85;
        cairo_pattern_add_color_stop_rgb(rail, i / 4.0, shade, shade * 1.01, shade * 1.03);
    }
    cairo_set_source(c, rail);
    fill_all(paint);
    cairo_pattern_destroy(rail);
    add_blotches(paint, 8, paint.width * 0.1, 0.45, 0.35, 0.25, 0.18);
    // A bolt plate at each end of the repeat.
    set_rgb(c, 0.35, 0.35, 0.36);
    cairo_rectangle(c, 0, 0, 6, paint.height);
    cairo_fill(c);
}

void draw_tyre_wall(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.06, 0.06, 0.06);
    fill_all(paint);
    // Three rows of tyres seen side on, and a belt of red and white covers on the middle row.
    const double row = paint.height / 3.0;
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 4; ++i) {
            const double x = (i + 0.5) * paint.width / 4.0 + (r % 2 == 0 ? 0 : paint.width / 8.0);
            for (double dx : {0.0, -static_cast<double>(paint.width)}) {
                cairo_set_source_rgb(c, 0.13, 0.13, 0.14);
                cairo_arc(c, x + dx, (r + 0.5) * row, row * 0.48, 0, FULL_TURN);
                cairo_fill(c);
                cairo_set_source_rgb(c, 0.03, 0.03, 0.03);
                cairo_arc(c, x + dx, (r + 0.5) * row, row * 0.22, 0, FULL_TURN);
                cairo_fill(c);
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (i == 0) {
            set_rgb(c, 0.80, 0.10, 0.10);
        } else {
            set_rgb(c, 0.92, 0.92, 0.92);
        }
        cairo_rectangle(c, i * paint.width * 0.5, row * 1.2, paint.width * 0.5, row * 0.6);
        cairo_fill(c);
    }
}

void draw_concrete_wall(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.72, 0.71, 0.68);
    fill_all(paint);
    add_blotches(paint, 20, paint.width * 0.12, 0.60, 0.59, 0.56, 0.3);
    add_speckles(paint, paint.width * paint.height / 25, 1.0, 0.5, 0.5, 0.5, 0.35);
    // Rubber marks low on the face, a joint at the end of each section.
    add_blotches(paint, 6, paint.width * 0.1, 0.1, 0.1, 0.1, 0.2);
    set_rgb(c, 0.45, 0.45, 0.44);
    cairo_rectangle(c, 0, 0, 3, paint.height);
    cairo_fill(c);
    // Red and white blocks along the top.
    for (int i = 0; i < 2; ++i) {
        if (i == 0) {
            set_rgb(c, 0.78, 0.12, 0.10);
        } else {
            set_rgb(c, 0.93, 0.93, 0.91);
        }
        cairo_rectangle(c, i * paint.width * 0.5, 0, paint.width * 0.5, paint.height * 0.12);
        cairo_fill(c);
    }
}

void draw_fence(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(c, 0.5, 0.5, 0.5, 0.0);
    fill_all(paint);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    set_rgb(c, 0.62, 0.64, 0.66);
    cairo_set_line_width(c, 2.0);
    const double step = paint.width / 8.0;
    for (double x = -paint.height; x < paint.width + paint.height; x += step) {
        cairo_move_to(c, x, 0);
        cairo_line_to(c, x + paint.height, paint.height);
        cairo_move_to(c, x, paint.height);
        cairo_line_to(c, x + paint.height, 0);
    }
    cairo_stroke(c);
    // Posts at the ends and a top rail.
    set_rgb(c, 0.40, 0.42, 0.44);
    cairo_rectangle(c, 0, 0, 6, paint.height);
    cairo_rectangle(c, 0, 0, paint.width, 5);
    cairo_fill(c);
}

// Invented sponsors of the hoardings.
struct t_sponsor {
    const char* name;
    std::array<double, 3> background;
    std::array<double, 3> lettering;
    std::array<double, 3> mark;
    int mark_kind;  // 0 disc, 1 chevron, 2 star, 3 swoosh, 4 diamond
    bool italic;
};

constexpr std::array<t_sponsor, 8> SPONSORS = {{
    {"HALVORA OIL", {0.95, 0.78, 0.10}, {0.10, 0.10, 0.12}, {0.80, 0.10, 0.10}, 0, false},
    {"VELTRONIC", {0.08, 0.12, 0.35}, {0.95, 0.95, 0.98}, {0.20, 0.70, 0.95}, 1, true},
    {"KESTREL FUELS", {0.75, 0.08, 0.08}, {1.00, 1.00, 1.00}, {0.98, 0.80, 0.10}, 3, true},
    {"NORDVIK", {0.95, 0.95, 0.95}, {0.05, 0.25, 0.60}, {0.05, 0.25, 0.60}, 2, false},
    {"ZEPHRA TYRES", {0.05, 0.05, 0.06}, {0.98, 0.85, 0.15}, {0.98, 0.85, 0.15}, 4, true},
    {"MIRALUX", {0.10, 0.45, 0.20}, {1.00, 1.00, 1.00}, {0.85, 0.95, 0.30}, 0, false},
    {"TORVEN WATCHES", {0.55, 0.55, 0.58}, {0.06, 0.06, 0.08}, {0.70, 0.10, 0.12}, 4, false},
    {"AXIUM", {0.90, 0.45, 0.05}, {0.08, 0.08, 0.10}, {1.00, 1.00, 1.00}, 1, true},
}};

void draw_sponsor_mark(cairo_t* c, const t_sponsor& sponsor, double x, double y, double size)
{
    cairo_set_source_rgb(c, sponsor.mark[0], sponsor.mark[1], sponsor.mark[2]);
    switch (sponsor.mark_kind) {
    case 0:
        cairo_arc(c, x, y, size, 0, FULL_TURN);
        cairo_fill(c);
        cairo_set_source_rgb(c, sponsor.background[0], sponsor.background[1], sponsor.background[2]);
        cairo_arc(c, x, y, size * 0.55, 0, FULL_TURN);
        cairo_fill(c);
        break;
    case 1:
        for (int i = 0; i < 2; ++i) {
            const double dx = i * size * 0.8;
            cairo_move_to(c, x - size + dx, y - size);
            cairo_line_to(c, x - size * 0.4 + dx, y - size);
            cairo_line_to(c, x + size * 0.2 + dx, y);
            cairo_line_to(c, x - size * 0.4 + dx, y + size);
            cairo_line_to(c, x - size + dx, y + size);
            cairo_line_to(c, x - size * 0.4 + dx, y);
            cairo_close_path(c);
        }
        cairo_fill(c);
        break;
    case 2:
        for (int i = 0; i < 10; ++i) {
            const double angle = FULL_TURN * i / 10.0 - FULL_TURN / 4.0;
            const double r = i % 2 == 0 ? size : size * 0.42;
            cairo_line_to(c, x + std::cos(angle) * r, y + std::sin(angle) * r);
        }
        cairo_close_path(c);
        cairo_fill(c);
        break;
    case 3:
        cairo_set_line_width(c, size * 0.35);
        cairo_move_to(c, x - size * 1.2, y + size * 0.6);
        cairo_curve_to(c, x - size * 0.2, y - size * 0.2, x + size * 0.4, y - size, x + size * 1.3,
                       y - size * 0.6);
        cairo_stroke(c);
        break;
    default:
        cairo_move_to(c, x, y - size);
        cairo_line_to(c, x + size, y);
        cairo_line_to(c, x, y + size);
        cairo_line_to(c, x - size, y);
        cairo_close_path(c);
        cairo_fill(c);
        break;
    }
}

void draw_advert(t_paint& paint, const t_sponsor& sponsor)
{
    cairo_t* c = paint.cairo;
    const double w = paint.width;
    const double h = paint.height;
    cairo_set_source_rgb(c, sponsor.background[0], sponsor.background[1], sponsor.background[2]);
    fill_all(paint);
    // A lighter band and a thin border, as printed boards have.
    cairo_pattern_t* shine = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(shine, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(shine, 1, 0, 0, 0, 0.15);
    cairo_set_source(c, shine);
    fill_all(paint);
    cairo_pattern_destroy(shine);
    draw_sponsor_mark(c, sponsor, h * 0.55, h * 0.5, h * 0.32);
    cairo_set_source_rgb(c, sponsor.lettering[0], sponsor.lettering[1], sponsor.lettering[2]);
    draw_text_centred(c, sponsor.name, h * 1.05 + (w - h * 1.05) * 0.5, h * 0.52, h * 0.46, true,
                      sponsor.italic, w - h * 1.05 - 16);
    cairo_set_line_width(c, 4);
    cairo_set_source_rgb(c, sponsor.lettering[0], sponsor.lettering[1], sponsor.lettering[2]);
    cairo_rectangle(c, 2, 2, w - 4, h - 4);
    cairo_stroke(c);
}

template <int N> void draw_advert_n(t_paint& paint)
{
    draw_advert(paint, SPONSORS[N]);
}

void draw_start_lights(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.05, 0.05, 0.06);
    fill_all(paint);
    // Five columns of two lamps.
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 2; ++row) {
            const double x = (column + 0.5) * paint.width / 5.0;
            const double y = (row + 0.5) * paint.height / 2.0;
            cairo_pattern_t* lamp = cairo_pattern_create_radial(x, y, 0, x, y, paint.height * 0.22);
            cairo_pattern_add_color_stop_rgb(lamp, 0, 1.0, 0.35, 0.25);
            cairo_pattern_add_color_stop_rgb(lamp, 0.7, 0.75, 0.05, 0.03);
            cairo_pattern_add_color_stop_rgb(lamp, 1, 0.25, 0.02, 0.02);
            cairo_set_source(c, lamp);
            cairo_arc(c, x, y, paint.height * 0.22, 0, FULL_TURN);
            cairo_fill(c);
            cairo_pattern_destroy(lamp);
        }
    }
}

void draw_lamp(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.2, 0.2, 0.22);
    fill_all(paint);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double x = (i + 0.5) * paint.width / 4.0;
            const double y = (j + 0.5) * paint.height / 2.0;
            cairo_pattern_t* lamp = cairo_pattern_create_radial(x, y, 0, x, y, paint.width / 8.5);
            cairo_pattern_add_color_stop_rgb(lamp, 0, 1.0, 1.0, 0.95);
            cairo_pattern_add_color_stop_rgb(lamp, 0.8, 0.95, 0.90, 0.70);
            cairo_pattern_add_color_stop_rgb(lamp, 1, 0.5, 0.5, 0.45);
            cairo_set_source(c, lamp);
            cairo_arc(c, x, y, paint.width / 8.5, 0, FULL_TURN);
            cairo_fill(c);
            cairo_pattern_destroy(lamp);
        }
    }
}

void draw_cone(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.98, 0.42, 0.05);
    fill_all(paint);
    set_rgb(c, 0.97, 0.97, 0.97);
    cairo_rectangle(c, 0, paint.height * 0.35, paint.width, paint.height * 0.22);
    cairo_fill(c);
}

void draw_marker_board(t_paint& paint, const char* number)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.96, 0.96, 0.96);
    fill_all(paint);
    set_rgb(c, 0.10, 0.25, 0.65);
    cairo_set_line_width(c, paint.width * 0.08);
    cairo_rectangle(c, paint.width * 0.04, paint.height * 0.04, paint.width * 0.92, paint.height * 0.92);
    cairo_stroke(c);
    set_rgb(c, 0.05, 0.05, 0.05);
    draw_text_centred(c, number, paint.width * 0.5, paint.height * 0.5, paint.height * 0.45, true, false,
                      paint.width * 0.8);
}

void draw_marker_100(t_paint& paint)
{
    draw_marker_board(paint, "100");
}

void draw_marker_200(t_paint& paint)
{
    draw_marker_board(paint, "200");
}

void draw_marker_300(t_paint& paint)
{
    draw_marker_board(paint, "300");
}

void draw_chevron(t_paint& paint)
{
    cairo_t* c = paint.cairo;
    set_rgb(c, 0.05, 0.05, 0.08);
    fill_all(paint);
    set_rgb(c, 0.98, 0.85, 0.10);
    for (int i = 0; i < 2; ++i) {
        const double x = paint.width * (0.2 + i * 0.4);
        cairo_move_to(c, x, paint.height * 0.15);
        cairo_line_to(c, x + paint.width * 0.2, paint.height * 0.15);
        cairo_line_to(c, x + paint.width * 0.4, paint.height * 0.5);
        cairo_line_to(c, x + paint.width * 0.2, paint.height * 0.85);
        cairo_line_to(c, x, paint.height * 0.85);
        cairo_line_to(c, x + paint.width * 0.2, paint.height * 0.5);
        cairo_close_path(c);
    }
    cairo_fill(c);
}

// ---- effect sprites: light on black or white on clear ----

void clear_to(t_paint& paint, double r, double g, double b)
{
    cairo_set_operator(paint.cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(paint.cairo, r, g, b, 0.0);
    fill_all(paint);
    cairo_set_operator(paint.cairo, CAIRO_OPERATOR_OVER);
}

void draw_glow(t_paint& paint, double r, double g, double b, double core, int rays)
{
    clear_to(paint, r, g, b);
    cairo_t* c = paint.cairo;
    const double x = paint.width * 0.5;
    const double y = paint.height * 0.5;
    const double radius = paint.width * 0.5;
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, core, r, g, b, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, core * 2.5, r, g, b, 0.3);
    cairo_pattern_add_color_stop_rgba(glow, 1, r, g, b, 0);
    cairo_set_source(c, glow);
    fill_all(paint);
    cairo_pattern_destroy(glow);
    for (int i = 0; i < rays; ++i) {
        const double angle = FULL_TURN * i / rays + 0.3;
        cairo_save(c);
        cairo_translate(c, x, y);
        cairo_rotate(c, angle);
        cairo_pattern_t* ray = cairo_pattern_create_linear(0, 0, radius, 0);
        cairo_pattern_add_color_stop_rgba(ray, 0, 1, 1, 1, 0.8);
        cairo_pattern_add_color_stop_rgba(ray, 1, r, g, b, 0);
        cairo_set_source(c, ray);
        cairo_move_to(c, 0, -radius * 0.025);
        cairo_line_to(c, radius, 0);
        cairo_line_to(c, 0, radius * 0.025);
        cairo_close_path(c);
        cairo_fill(c);
        cairo_pattern_destroy(ray);
        cairo_restore(c);
    }
}

void draw_sun_flare(t_paint& paint)
{
    draw_glow(paint, 1.0, 0.92, 0.70, 0.12, 12);
}

void draw_camera_flare(t_paint& paint)
{
    draw_glow(paint, 0.90, 0.95, 1.0, 0.08, 4);
}

void draw_headlight_flare(t_paint& paint)
{
    draw_glow(paint, 1.0, 0.95, 0.80, 0.10, 6);
}

void draw_rearlight_flare(t_paint& paint)
{
    draw_glow(paint, 1.0, 0.10, 0.05, 0.12, 0);
}

void draw_specular_sprite(t_paint& paint)
{
    draw_glow(paint, 1.0, 1.0, 1.0, 0.05, 0);
}

// Soft lumps of white that the particles tint. Shaded lumps are lit from above, white on their
// upper side and a little grey below, so that a cloud keeps its shape against ground of its own
// colour.
void draw_puff(t_paint& paint, double softness, bool shaded)
{
    const double rim = shaded ? 0.72 : 1.0;
    const double middle = shaded ? 0.86 : 1.0;
    clear_to(paint, 1, 1, 1);
    cairo_t* c = paint.cairo;
    for (int i = 0; i < 9; ++i) {
        const double x = paint.width * paint.noise.between(0.35, 0.65);
        const double y = paint.height * paint.noise.between(0.35, 0.65);
        const double r = paint.width * paint.noise.between(0.18, 0.32);
        cairo_pattern_t* puff = cairo_pattern_create_radial(x, shaded ? y - r * 0.3 : y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(puff, 0, 1, 1, 1, softness);
        cairo_pattern_add_color_stop_rgba(puff, 0.6, middle, middle, middle, softness * 0.7);
        cairo_pattern_add_color_stop_rgba(puff, 1, rim, rim, rim, 0);
        cairo_set_source(c, puff);
        fill_all(paint);
        cairo_pattern_destroy(puff);
    }
}

// Smoke and dust share the picture; dust is thrown by the wheels onto ground of its own colour,
// so its lumps are dense enough to stand out by their shading.
void draw_smoke_and_dust(t_paint& paint)
{
    draw_puff(paint, 0.7, true);
}

void draw_spray(t_paint& paint)
{
    draw_puff(paint, 0.30, false);
    cairo_t* c = paint.cairo;
    for (int i = 0; i < 60; ++i) {
        cairo_set_source_rgba(c, 1, 1, 1, 0.6);
        const double angle = paint.noise.between(0, FULL_TURN);
        const double r = paint.width * 0.4 * std::sqrt(paint.noise.next());
        cairo_arc(c, paint.width * 0.5 + std::cos(angle) * r, paint.height * 0.5 + std::sin(angle) * r, 0.8,
                  0, FULL_TURN);
        cairo_fill(c);
    }
}

// A clump of cut blades, pale so that the particles' green tint gives them their colour, each
// with a darker edge that keeps it apart from the grass it flies over.
void draw_grass_cuttings(t_paint& paint)
{
    clear_to(paint, 1, 1, 1);
    cairo_t* c = paint.cairo;
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 16; ++i) {
        const double x = paint.width * paint.noise.between(0.25, 0.75);
        const double y = paint.height * paint.noise.between(0.25, 0.75);
        const double angle = paint.noise.between(0, FULL_TURN);
        const double length = paint.width * paint.noise.between(0.12, 0.22);
        const double dx = std::cos(angle) * length * 0.5;
        const double dy = std::sin(angle) * length * 0.5;
        const double shade = paint.noise.between(0.85, 1.0);
        cairo_move_to(c, x - dx, y - dy);
        cairo_line_to(c, x + dx, y + dy);
        cairo_set_source_rgba(c, 0.35, 0.4, 0.3, 0.9);
        cairo_set_line_width(c, paint.width * 0.07);
        cairo_stroke_preserve(c);
        cairo_set_source_rgba(c, shade, shade, 0.8 * shade, 1.0);
        cairo_set_line_width(c, paint.width * 0.04);
        cairo_stroke(c);
    }
}

// A spark is a few centimetres across: most of its square glows, so that it still shows as a
// bright point from the chase camera, with four short rays.
void draw_spark(t_paint& paint)
{
    draw_glow(paint, 1.0, 0.85, 0.30, 0.35, 4);
}

void draw_track_reflection(t_paint& paint)
{
    // What a glossy surface mirrors: the sky above, the ground's dark band below.
    cairo_pattern_t* reflection = cairo_pattern_create_linear(0, 0, 0, paint.height);
    if (paint.weather == t_track_weather::NIGHT) {
        cairo_pattern_add_color_stop_rgb(reflection, 0, 0.05, 0.06, 0.12);
        cairo_pattern_add_color_stop_rgb(reflection, 1, 0.01, 0.01, 0.02);
    } else {
        cairo_pattern_add_color_stop_rgb(reflection, 0, 0.55, 0.65, 0.80);
        cairo_pattern_add_color_stop_rgb(reflection, 0.5, 0.80, 0.85, 0.90);
        cairo_pattern_add_color_stop_rgb(reflection, 1, 0.20, 0.22, 0.20);
    }
    cairo_set_source(paint.cairo, reflection);
    fill_all(paint);
    cairo_pattern_destroy(reflection);
}

void draw_track_specular(t_paint& paint)
{
    set_rgb(paint.cairo, 0.0, 0.0, 0.0);
    fill_all(paint);
    cairo_pattern_t* highlight = cairo_pattern_create_radial(
        paint.width * 0.5, paint.height * 0.5, 0, paint.width * 0.5, paint.height * 0.5, paint.width * 0.5);
    cairo_pattern_add_color_stop_rgb(highlight, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(highlight, 1, 0, 0, 0);
    cairo_set_source(paint.cairo, highlight);
    fill_all(paint);
    cairo_pattern_destroy(highlight);
}

constexpr uint32_t GROUND = FILTERED;
constexpr uint32_t SPRITE = FILTERED | CLAMP_U | CLAMP_V;

constexpr std::array<t_texture_design, 54> DESIGNS = {{
    {"TARMAC_ROAD", 512, 512, CODE_OPAQUE, GROUND, draw_tarmac_road, 0.10},
    {"TARMAC_PIT", 256, 256, CODE_OPAQUE, GROUND, draw_tarmac_pit, 0.08},
    {"TARMAC_GRID", 256, 256, CODE_OPAQUE, GROUND, draw_tarmac_grid, 0.08},
    {"TARMAC_START", 256, 256, CODE_OPAQUE, GROUND, draw_tarmac_start, 0.08},
    {"KERB_RED_WHITE", 128, 128, CODE_OPAQUE, GROUND, draw_kerb_red, 0.05},
    {"KERB_BLUE_WHITE", 128, 128, CODE_OPAQUE, GROUND, draw_kerb_blue, 0.05},
    {"CONCRETE_APRON", 256, 256, CODE_OPAQUE, GROUND, draw_concrete, 0.06},
    {"DIRT_VERGE", 256, 256, CODE_OPAQUE, GROUND, draw_dirt, 0.10},
    {"GRASS_FIELD", 512, 512, CODE_OPAQUE, GROUND, draw_grass, 0.08},
    {"GRAVEL_TRAP", 256, 256, CODE_OPAQUE, GROUND, draw_gravel, 0.06},
    {"SKY_DOME", 512, 256, CODE_OPAQUE, FILTERED | CLAMP_V, draw_sky, 0.0},
    {"TREE_PINE", 128, 256, CODE_CUT_OUT, FILTERED | CLAMP_U | CLAMP_V, draw_tree_pine, 0.0},
    {"TREE_OAK", 256, 256, CODE_CUT_OUT, FILTERED | CLAMP_U | CLAMP_V, draw_tree_oak, 0.0},
    {"STAND_CROWD", 256, 256, CODE_OPAQUE, FILTERED, draw_crowd, 0.04},
    {"STAND_ROOF", 128, 128, CODE_OPAQUE, FILTERED, draw_stand_roof, 0.03},
    {"BUILDING_WALL", 256, 256, CODE_OPAQUE, FILTERED, draw_building_wall, 0.04},
    {"GARAGE_DOOR", 128, 128, CODE_OPAQUE, FILTERED, draw_garage_door, 0.03},
    {"GARAGE_INSIDE", 128, 128, CODE_OPAQUE, FILTERED, draw_garage_inside, 0.03},
    {"WINDOW_GLASS", 64, 64, CODE_OPAQUE, FILTERED, draw_glass, 0.0},
    {"METAL_STEEL", 64, 64, CODE_OPAQUE, FILTERED, draw_metal, 0.04},
    {"METAL_DARK", 64, 64, CODE_OPAQUE, FILTERED, draw_dark_metal, 0.04},
    {"BARRIER_ARMCO", 128, 64, CODE_OPAQUE, FILTERED, draw_armco, 0.03},
    {"BARRIER_TYRES", 128, 64, CODE_OPAQUE, FILTERED, draw_tyre_wall, 0.03},
    {"WALL_CONCRETE", 256, 128, CODE_OPAQUE, FILTERED, draw_concrete_wall, 0.05},
    {"FENCE_MESH", 128, 64, CODE_CUT_OUT, FILTERED | CLAMP_V, draw_fence, 0.0},
    {"ADVERT_1", 512, 128, CODE_OPAQUE, FILTERED, draw_advert_n<0>, 0.0},
    {"ADVERT_2", 512, 128, CODE_OPAQUE, FILTERED, draw_advert_n<1>, 0.0},
    {"ADVERT_3", 512, 128, CODE_OPAQUE, FILTERED, draw_advert_n<2>, 0.0},
    {"ADVERT_4", 512, 128, CODE_OPAQUE, FILTERED, draw_advert_n<3>, 0.0},
    {"ADVERT_5", 512, 128, CODE_OPAQUE, FILTERED, draw_advert_n<4>, 0.0},
    {"ADVERT_6", 512, 128, CODE_OPAQUE, FILTERED, draw_advert_n<5>, 0.0},
    {"ADVERT_7", 512, 128, CODE_OPAQUE, FILTERED, draw_advert_n<6>, 0.0},
    {"ADVERT_8", 512, 128, CODE_OPAQUE, FILTERED, draw_advert_n<7>, 0.0},
    {"START_LIGHTS", 128, 64, CODE_OPAQUE, FILTERED | CLAMP_U | CLAMP_V, draw_start_lights, 0.0},
    {"FLOOD_LAMP", 64, 32, CODE_OPAQUE, FILTERED | CLAMP_U | CLAMP_V, draw_lamp, 0.0},
    {"CONE_STRIPE", 32, 32, CODE_OPAQUE, FILTERED, draw_cone, 0.0},
    {"BOARD_100", 64, 64, CODE_OPAQUE, FILTERED | CLAMP_U | CLAMP_V, draw_marker_100, 0.0},
    {"BOARD_200", 64, 64, CODE_OPAQUE, FILTERED | CLAMP_U | CLAMP_V, draw_marker_200, 0.0},
    {"BOARD_300", 64, 64, CODE_OPAQUE, FILTERED | CLAMP_U | CLAMP_V, draw_marker_300, 0.0},
    {"BOARD_CHEVRON", 64, 64, CODE_OPAQUE, FILTERED | CLAMP_U | CLAMP_V, draw_chevron, 0.0},
    {"CAMERA_FLARE", 64, 64, CODE_ALPHA, SPRITE, draw_camera_flare, 0.0},
    {"GRASS", 64, 64, CODE_ALPHA, SPRITE, draw_grass_cuttings, 0.0},
    {"HEADLIGHT_FLARE", 64, 64, CODE_ALPHA, SPRITE, draw_headlight_flare, 0.0},
    {"REARLIGHT_FLARE", 64, 64, CODE_ALPHA, SPRITE, draw_rearlight_flare, 0.0},
    {"SMOKEANDDUST", 64, 64, CODE_ALPHA, SPRITE, draw_smoke_and_dust, 0.0},
    {"SPARK", 32, 32, CODE_ALPHA, SPRITE, draw_spark, 0.0},
    {"SPECULAR_SPRITE", 64, 64, CODE_ALPHA, SPRITE, draw_specular_sprite, 0.0},
    {"SPRAY", 64, 64, CODE_ALPHA, SPRITE, draw_spray, 0.0},
    {"SUN_FLARE", 128, 128, CODE_ALPHA, SPRITE, draw_sun_flare, 0.0},
    {"TRACK_REFLECTION", 64, 64, CODE_OPAQUE, FILTERED | CLAMP_V, draw_track_reflection, 0.0},
    {"TRACK_SPECULAR", 64, 64, CODE_OPAQUE, SPRITE, draw_track_specular, 0.0},
    {"MINI_SKY", 128, 64, CODE_OPAQUE, FILTERED | CLAMP_V, draw_sky, 0.0},
    {"HOARDING_BACK", 64, 64, CODE_OPAQUE, FILTERED, draw_dark_metal, 0.04},
    {"STAND_STEPS", 128, 128, CODE_OPAQUE, FILTERED, draw_concrete, 0.05},
}};

uint32_t seed_of(std::string_view name, t_track_weather weather)
{
    uint32_t hash = 2166136261u;
    for (char letter : name) {
        hash = (hash ^ static_cast<uint8_t>(letter)) * 16777619u;
    }
    return hash ^ static_cast<uint32_t>(weather) * 0x9E3779B9u;
}

const t_texture_design* find_design(std::string_view name)
{
    for (const t_texture_design& design : DESIGNS) {
        if (name == design.name) {
            return &design;
        }
    }
    return nullptr;
}

// Cairo keeps premultiplied native-endian ARGB words; the texture file wants straight RGBA.
std::vector<uint8_t> read_straight_rgba(cairo_surface_t* surface, int32_t width, int32_t height)
{
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * RGBA);
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t word = row[x];
            const uint32_t alpha = word >> 24;
            auto straight = [alpha](uint32_t premultiplied) {
                return alpha == 0 ? 0u : std::min(255u, (premultiplied * 255u + alpha / 2) / alpha);
            };
            uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * RGBA];
            out[0] = static_cast<uint8_t>(straight((word >> 16) & BYTE_MASK));
            out[1] = static_cast<uint8_t>(straight((word >> 8) & BYTE_MASK));
            out[2] = static_cast<uint8_t>(straight(word & BYTE_MASK));
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    return rgba;
}

void add_grain(std::vector<uint8_t>& rgba, double grain, t_noise& noise)
{
    if (grain <= 0.0) {
        return;
    }
    for (std::size_t i = 0; i < rgba.size(); i += RGBA) {
        const double change = (noise.next() - 0.5) * 2.0 * grain * 255.0;
        for (std::size_t c = 0; c < 3; ++c) {
            rgba[i + c] =
                static_cast<uint8_t>(std::clamp(static_cast<double>(rgba[i + c]) + change, 0.0, 255.0));
        }
    }
}

// Cut-out textures: a transparent texel takes the colour of the picture's average opaque texel,
// so that filtering at the edges shows no dark fringe.
void fill_clear_texels(std::vector<uint8_t>& rgba)
{
    std::array<double, 3> sum{};
    double count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += RGBA) {
        if (rgba[i + 3] >= 128) {
            for (std::size_t c = 0; c < 3; ++c) {
                sum[c] += rgba[i + c];
            }
            count += 1;
        }
    }
    if (count == 0) {
        return;
    }
    for (std::size_t i = 0; i < rgba.size(); i += RGBA) {
        if (rgba[i + 3] < 128) {
            for (std::size_t c = 0; c < 3; ++c) {
                rgba[i + c] = static_cast<uint8_t>(sum[c] / count);
            }
        }
    }
}

std::vector<uint8_t> draw_design(const t_texture_design& design, t_track_weather weather)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, design.width, design.height);
    cairo_t* cairo = cairo_create(surface);
    t_paint paint{cairo, design.width, design.height, weather, {seed_of(design.name, weather)}};
    // The same picture in every weather unless the design looks at it.
    paint.noise.state = seed_of(design.name, t_track_weather::DRY);
    design.draw(paint);
    cairo_destroy(cairo);
    std::vector<uint8_t> rgba = read_straight_rgba(surface, design.width, design.height);
    cairo_surface_destroy(surface);
    add_grain(rgba, design.grain, paint.noise);
    if (design.code == CODE_CUT_OUT) {
        fill_clear_texels(rgba);
    }
    if (design.code != CODE_CUT_OUT && design.code != CODE_ALPHA) {
        for (std::size_t i = 3; i < rgba.size(); i += RGBA) {
            rgba[i] = 255;
        }
    }
    return rgba;
}

struct t_prepared_texture {
    std::once_flag once;
    t_source_texture entry;
};

struct t_texture_cache {
    std::array<std::array<t_prepared_texture, DESIGNS.size()>, TRACK_WEATHER_COUNT> textures;
};

t_texture_cache& get_cache()
{
    static t_texture_cache cache;
    return cache;
}

// The pictures that the weather changes; every other one is drawn once and shared.
constexpr std::array<std::string_view, 13> WEATHERED = {
    "TARMAC_ROAD",     "TARMAC_PIT",     "TARMAC_GRID",      "TARMAC_START", "KERB_RED_WHITE",
    "KERB_BLUE_WHITE", "CONCRETE_APRON", "DIRT_VERGE",       "GRASS_FIELD",  "GRAVEL_TRAP",
    "SKY_DOME",        "MINI_SKY",       "TRACK_REFLECTION",
};

const t_source_texture& get_prepared_texture(std::size_t design_index, t_track_weather weather)
{
    if (std::find(WEATHERED.begin(), WEATHERED.end(), DESIGNS[design_index].name) == WEATHERED.end()) {
        weather = t_track_weather::DRY;
    }
    t_prepared_texture& prepared = get_cache().textures[static_cast<std::size_t>(weather)][design_index];
    std::call_once(prepared.once, [&prepared, design_index, weather] {
        const t_texture_design& design = DESIGNS[design_index];
        t_source_texture entry;
        entry.name = design.name;
        entry.code = design.code;
        entry.width = design.width;
        entry.height = design.height;
        entry.flags = design.flags;
        entry.levels = std::make_shared<const std::vector<uint8_t>>(
            encode_texture_levels(entry, draw_design(design, weather), true));
        prepared.entry = std::move(entry);
    });
    return prepared.entry;
}

}  // namespace

const std::vector<std::string>& get_scenery_texture_names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const t_texture_design& design : DESIGNS) {
            list.emplace_back(design.name);
        }
        return list;
    }();
    return names;
}

bool is_scenery_texture(std::string_view name)
{
    return find_design(name) != nullptr;
}

bool make_scenery_texture_entries(const std::vector<std::string>& names, t_track_weather weather,
                                  std::vector<t_source_texture>& entries, std::string& error)
{
    entries.clear();
    for (const std::string& name : names) {
        const t_texture_design* design = find_design(name);
        if (design == nullptr) {
            error = "no track texture is called " + name;
            return false;
        }
        entries.push_back(get_prepared_texture(static_cast<std::size_t>(design - DESIGNS.data()), weather));
    }
    return true;
}

bool append_scenery_texture_entries(const t_object_source& source, t_track_weather weather,
                                    std::vector<t_source_texture>& entries, std::string& error)
{
    if (entries.size() > source.textures.size()) {
        error = "more texture entries than texture names";
        return false;
    }
    const std::vector<std::string> names(
        source.textures.begin() + static_cast<std::ptrdiff_t>(entries.size()), source.textures.end());
    std::vector<t_source_texture> added;
    if (!make_scenery_texture_entries(names, weather, added, error)) {
        return false;
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return true;
}

bool draw_scenery_texture(std::string_view name, t_track_weather weather, std::vector<uint8_t>& rgba,
                          int32_t& width, int32_t& height)
{
    const t_texture_design* design = find_design(name);
    if (design == nullptr) {
        return false;
    }
    rgba = draw_design(*design, weather);
    width = design->width;
    height = design->height;
    return true;
}

void prepare_scenery_textures(int32_t threads)
{
    std::atomic<std::size_t> next{0};
    const std::size_t total = DESIGNS.size() * TRACK_WEATHER_COUNT;
    auto work = [&next, total] {
        for (std::size_t job = next++; job < total; job = next++) {
            get_prepared_texture(job % DESIGNS.size(), static_cast<t_track_weather>(job / DESIGNS.size()));
        }
    };
    std::vector<std::thread> pool;
    for (int32_t i = 1; i < threads; ++i) {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& thread : pool) {
        thread.join();
    }
}
