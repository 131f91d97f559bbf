#include "tracks/track_map.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

struct t_view {
    double scale;
    double min_x, max_z;
    double margin;
};

void move_to(cairo_t* cairo, const t_view& view, float x, float z, bool first)
{
    // North (+z) up, east (+x) right.
    const double px = view.margin + (x - view.min_x) * view.scale;
    const double py = view.margin + (view.max_z - z) * view.scale;
    if (first) {
        cairo_move_to(cairo, px, py);
    } else {
        cairo_line_to(cairo, px, py);
    }
}

void set_ground_colour(cairo_t* cairo, t_ground_kind kind)
{
    switch (kind) {
    case t_ground_kind::GRAVEL:
        cairo_set_source_rgb(cairo, 0.82, 0.74, 0.55);
        break;
    case t_ground_kind::CONCRETE:
        cairo_set_source_rgb(cairo, 0.68, 0.68, 0.66);
        break;
    case t_ground_kind::TARMAC:
        cairo_set_source_rgb(cairo, 0.45, 0.45, 0.47);
        break;
    case t_ground_kind::DIRT:
        cairo_set_source_rgb(cairo, 0.55, 0.42, 0.28);
        break;
    default:
        cairo_set_source_rgb(cairo, 0.36, 0.58, 0.28);
        break;
    }
}

// A quad between two samples at lateral offsets from..to (left positive).
void fill_band(cairo_t* cairo, const t_view& view, const t_layout_sample& a, const t_layout_sample& b,
               float a_from, float a_to, float b_from, float b_to)
{
    move_to(cairo, view, a.position[0] + a.left[0] * a_from, a.position[2] + a.left[2] * a_from, true);
    move_to(cairo, view, a.position[0] + a.left[0] * a_to, a.position[2] + a.left[2] * a_to, false);
    move_to(cairo, view, b.position[0] + b.left[0] * b_to, b.position[2] + b.left[2] * b_to, false);
    move_to(cairo, view, b.position[0] + b.left[0] * b_from, b.position[2] + b.left[2] * b_from, false);
    cairo_close_path(cairo);
    cairo_fill(cairo);
}

float side_sign(int side)
{
    return side == SIDE_LEFT ? 1.0f : -1.0f;
}

void draw_track(cairo_t* cairo, const t_view& view, const t_track_layout& layout)
{
    const std::size_t n = layout.samples.size();
    // Run-off, then kerbs, then the road over them.
    for (std::size_t i = 0; i < n; ++i) {
        const t_layout_sample& a = layout.samples[i];
        const t_layout_sample& b = layout.samples[(i + 1) % n];
        for (int side = 0; side < 2; ++side) {
            const float s = side_sign(side);
            const float a_in = a.half_width[side] + a.sides[side].kerb_width;
            const float b_in = b.half_width[side] + b.sides[side].kerb_width;
            set_ground_colour(cairo, a.sides[side].run_off);
            fill_band(cairo, view, a, b, s * a_in, s * (a_in + a.sides[side].run_off_width), s * b_in,
                      s * (b_in + b.sides[side].run_off_width));
            if (a.sides[side].kerb_width > 0.0f) {
                const bool red = static_cast<int>(a.distance / 4.0f) % 2 == 0;
                cairo_set_source_rgb(cairo, red ? 0.85 : 0.95, red ? 0.1 : 0.95, red ? 0.1 : 0.95);
                fill_band(cairo, view, a, b, s * a.half_width[side], s * a_in, s * b.half_width[side],
                          s * b_in);
            }
        }
        cairo_set_source_rgb(cairo, 0.3, 0.3, 0.32);
        fill_band(cairo, view, a, b, a.half_width[SIDE_LEFT], -a.half_width[SIDE_RIGHT],
                  b.half_width[SIDE_LEFT], -b.half_width[SIDE_RIGHT]);
    }
    // Walls.
    cairo_set_source_rgb(cairo, 0.1, 0.1, 0.6);
    cairo_set_line_width(cairo, 1.5);
    for (std::size_t i = 0; i < n; ++i) {
        const t_layout_sample& a = layout.samples[i];
        const t_layout_sample& b = layout.samples[(i + 1) % n];
        for (int side = 0; side < 2; ++side) {
            if (!a.sides[side].wall) {
                continue;
            }
            const float s = side_sign(side);
            const float ra =
                s * (a.half_width[side] + a.sides[side].kerb_width + a.sides[side].run_off_width);
            const float rb =
                s * (b.half_width[side] + b.sides[side].kerb_width + b.sides[side].run_off_width);
            move_to(cairo, view, a.position[0] + a.left[0] * ra, a.position[2] + a.left[2] * ra, true);
            move_to(cairo, view, b.position[0] + b.left[0] * rb, b.position[2] + b.left[2] * rb, false);
            cairo_stroke(cairo);
        }
    }
}

void draw_pit(cairo_t* cairo, const t_view& view, const t_track_layout& layout)
{
    const std::size_t n = layout.pit_lane.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const t_pit_sample& a = layout.pit_lane[i];
        const t_pit_sample& b = layout.pit_lane[i + 1];
        cairo_set_source_rgb(cairo, 0.38, 0.38, 0.42);
        move_to(cairo, view, a.position[0] + a.left[0] * a.half_width,
                a.position[2] + a.left[2] * a.half_width, true);
        move_to(cairo, view, a.position[0] - a.left[0] * a.half_width,
                a.position[2] - a.left[2] * a.half_width, false);
        move_to(cairo, view, b.position[0] - b.left[0] * b.half_width,
                b.position[2] - b.left[2] * b.half_width, false);
        move_to(cairo, view, b.position[0] + b.left[0] * b.half_width,
                b.position[2] + b.left[2] * b.half_width, false);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    }
    const float width = layout.source.pit.garage_width;
    const float depth = layout.source.pit.garage_depth;
    for (const t_layout_spot& garage : layout.garages) {
        const float fx = std::sin(garage.heading), fz = std::cos(garage.heading);
        const float sx = fz, sz = -fx;  // the garage's right
        cairo_set_source_rgb(cairo, 0.75, 0.3, 0.2);
        const float hw = width * 0.45f, hd = depth * 0.5f;
        move_to(cairo, view, garage.position[0] + fx * hd + sx * hw, garage.position[2] + fz * hd + sz * hw,
                true);
        move_to(cairo, view, garage.position[0] + fx * hd - sx * hw, garage.position[2] + fz * hd - sz * hw,
                false);
        move_to(cairo, view, garage.position[0] - fx * hd - sx * hw, garage.position[2] - fz * hd - sz * hw,
                false);
        move_to(cairo, view, garage.position[0] - fx * hd + sx * hw, garage.position[2] - fz * hd + sz * hw,
                false);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    }
    cairo_set_source_rgb(cairo, 1.0, 1.0, 0.0);
    for (const t_layout_spot& slot : layout.grid) {
        const double px = view.margin + (slot.position[0] - view.min_x) * view.scale;
        const double py = view.margin + (view.max_z - slot.position[2]) * view.scale;
        cairo_arc(cairo, px, py, std::max(1.5, 1.0 * view.scale), 0.0, 6.3);
        cairo_fill(cairo);
    }
}

void draw_line(cairo_t* cairo, const t_view& view, const std::vector<t_layout_vector>& points)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        move_to(cairo, view, points[i][0], points[i][2], i == 0);
    }
    cairo_close_path(cairo);
    cairo_stroke(cairo);
}

}  // namespace

bool write_track_map(const t_track_layout& layout, const t_racing_line& line, const std::string& path,
                     int pixels)
{
    const double span_x = layout.bounds[2] - layout.bounds[0];
    const double span_z = layout.bounds[3] - layout.bounds[1];
    const double margin = 20.0;
    const double scale = (pixels - 2.0 * margin) / std::max(span_x, span_z);
    const int width = static_cast<int>(span_x * scale + 2.0 * margin);
    const int height = static_cast<int>(span_z * scale + 2.0 * margin);
    const t_view view{scale, layout.bounds[0], layout.bounds[3], margin};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 0.2, 0.33, 0.18);
    cairo_paint(cairo);
    draw_track(cairo, view, layout);
    draw_pit(cairo, view, layout);
    std::vector<t_layout_vector> centre;
    for (const t_layout_sample& sample : layout.samples) {
        centre.push_back(sample.position);
    }
    cairo_set_line_width(cairo, 0.8);
    cairo_set_source_rgba(cairo, 1.0, 1.0, 1.0, 0.6);
    draw_line(cairo, view, centre);
    cairo_set_line_width(cairo, 1.6);
    cairo_set_source_rgb(cairo, 1.0, 0.15, 0.1);
    draw_line(cairo, view, line.points);
    // Where two parts of the track come too near each other.
    cairo_set_source_rgb(cairo, 1.0, 0.0, 1.0);
    cairo_set_line_width(cairo, 3.0);
    for (const float distance : layout.crowded) {
        const t_layout_sample s = sample_layout_at(layout, distance);
        cairo_arc(cairo, view.margin + (s.position[0] - view.min_x) * view.scale,
                  view.margin + (view.max_z - s.position[2]) * view.scale, 20.0, 0.0, 6.3);
        cairo_stroke(cairo);
    }
    // The start line.
    const t_layout_sample& start = layout.samples.front();
    cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
    cairo_set_line_width(cairo, 3.0);
    const float l = start.half_width[SIDE_LEFT], r = start.half_width[SIDE_RIGHT];
    move_to(cairo, view, start.position[0] + start.left[0] * l, start.position[2] + start.left[2] * l, true);
    move_to(cairo, view, start.position[0] - start.left[0] * r, start.position[2] - start.left[2] * r, false);
    cairo_stroke(cairo);
    cairo_set_font_size(cairo, 18.0);
    cairo_move_to(cairo, 10.0, 22.0);
    cairo_show_text(
        cairo,
        (layout.source.name + "  " + std::to_string(static_cast<int>(layout.lap_length)) + " m").c_str());
    cairo_destroy(cairo);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}
