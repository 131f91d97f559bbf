// The tracks' pictures for the menus and their maps for the race, drawn from the laid-out
// circuits, so that every picture shows the circuit that is raced.
#include <algorithm>
#include <array>
#include <cmath>

#include "pictures/picture_sets.h"

namespace {

constexpr int32_t PICTURE_WIDTH = 256;  // the menus' track picture
constexpr int32_t PICTURE_HEIGHT = 192;
constexpr int32_t MAP_SIDE = 128;            // the race's map for one player
constexpr int32_t TWO_PLAYER_MAP_SIDE = 64;  // and for each of two
constexpr int32_t DOT_SIDE = 16;
constexpr std::size_t PATH_STEP = 4;  // samples between path points

struct t_fit {
    double scale;  // pixels per metre
    double left, top;
    float min_x, max_z;
};

// Fits the layout's centre line into a box with its aspect kept. North (+z) is up.
t_fit fit_layout(const t_track_layout& layout, double x, double y, double width, double height)
{
    float min_x = layout.samples[0].position[0];
    float max_x = min_x;
    float min_z = layout.samples[0].position[2];
    float max_z = min_z;
    for (const t_layout_sample& sample : layout.samples) {
        min_x = std::min(min_x, sample.position[0]);
        max_x = std::max(max_x, sample.position[0]);
        min_z = std::min(min_z, sample.position[2]);
        max_z = std::max(max_z, sample.position[2]);
    }
    const double scale =
        std::min(width / std::max(1.0f, max_x - min_x), height / std::max(1.0f, max_z - min_z));
    return {scale, x + (width - (max_x - min_x) * scale) / 2.0, y + (height - (max_z - min_z) * scale) / 2.0,
            min_x, max_z};
}

void fitted_point(const t_fit& fit, float world_x, float world_z, double& px, double& py)
{
    px = fit.left + (world_x - fit.min_x) * fit.scale;
    py = fit.top + (fit.max_z - world_z) * fit.scale;
}

void add_fitted_path(cairo_t* cairo, const t_track_layout& layout, const t_fit& fit)
{
    cairo_new_path(cairo);
    for (std::size_t i = 0; i < layout.samples.size(); i += PATH_STEP) {
        double px = 0.0;
        double py = 0.0;
        fitted_point(fit, layout.samples[i].position[0], layout.samples[i].position[2], px, py);
        if (i == 0) {
            cairo_move_to(cairo, px, py);
        } else {
            cairo_line_to(cairo, px, py);
        }
    }
    cairo_close_path(cairo);
}

// The map's mapping of the race: the world rectangle of the track record onto its pixel
// rectangle, each axis on its own, as the game places the cars' dots.
void map_point(const t_track_art& track, double picture_scale, float world_x, float world_z, double& px,
               double& py)
{
    const auto& world = track.map_world;
    const auto& pixels = track.map_pixels;
    const double u = (world_x - world[0]) / std::max(1.0f, world[2] - world[0]);
    const double v = (world_z - world[1]) / std::max(1.0f, world[3] - world[1]);
    px = (pixels[0] + u * (pixels[2] - pixels[0])) * picture_scale;
    py = (pixels[3] - v * (pixels[3] - pixels[1])) * picture_scale;
}

void add_map_path(cairo_t* cairo, const t_track_art& track, double picture_scale)
{
    cairo_new_path(cairo);
    for (std::size_t i = 0; i < track.layout.samples.size(); i += PATH_STEP) {
        double px = 0.0;
        double py = 0.0;
        map_point(track, picture_scale, track.layout.samples[i].position[0],
                  track.layout.samples[i].position[2], px, py);
        if (i == 0) {
            cairo_move_to(cairo, px, py);
        } else {
            cairo_line_to(cairo, px, py);
        }
    }
    cairo_close_path(cairo);
}

// A short bar across the road at lap distance 0, and an arrow a little after it for the
// direction of the race.
void paint_start_mark(cairo_t* cairo, const t_track_layout& layout, const t_fit& fit, double half_width)
{
    const t_layout_sample& start = layout.samples[0];
    double cx = 0.0;
    double cy = 0.0;
    fitted_point(fit, start.position[0], start.position[2], cx, cy);
    const double lx = start.left[0];
    const double ly = -start.left[2];
    draw_line(cairo, cx - lx * half_width, cy - ly * half_width, cx + lx * half_width, cy + ly * half_width,
              3.0, palette::WHITE);
    const std::size_t ahead =
        std::min(layout.samples.size() - 1, static_cast<std::size_t>(120.0f / layout.sample_spacing));
    const t_layout_sample& next = layout.samples[ahead];
    double ax = 0.0;
    double ay = 0.0;
    fitted_point(fit, next.position[0], next.position[2], ax, ay);
    const double fx = next.forward[0];
    const double fy = -next.forward[2];
    const double nx = next.left[0];
    const double ny = -next.left[2];
    // A chevron on the road pointing the way the race runs.
    cairo_move_to(cairo, ax - fx * 4.0 + nx * 5.0, ay - fy * 4.0 + ny * 5.0);
    cairo_line_to(cairo, ax + fx * 3.0, ay + fy * 3.0);
    cairo_line_to(cairo, ax - fx * 4.0 - nx * 5.0, ay - fy * 4.0 - ny * 5.0);
    set_colour(cairo, palette::ACCENT);
    cairo_set_line_width(cairo, 2.5);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cairo);
}

void paint_pit_lane(cairo_t* cairo, const t_track_layout& layout, const t_fit& fit)
{
    cairo_new_path(cairo);
    for (std::size_t i = 0; i < layout.pit_lane.size(); i += PATH_STEP) {
        double px = 0.0;
        double py = 0.0;
        fitted_point(fit, layout.pit_lane[i].position[0], layout.pit_lane[i].position[2], px, py);
        if (i == 0) {
            cairo_move_to(cairo, px, py);
        } else {
            cairo_line_to(cairo, px, py);
        }
    }
    set_colour(cairo, palette::STEEL, 0.7);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);
}

// The menus' picture: the circuit on a dark plate with a faint grid, road in light steel over a
// dark edge, the pit lane, the start and the direction of the race.
void paint_track_picture(cairo_t* cairo, double width, double height, const t_track_art& track)
{
    fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 10.0, palette::PANEL, palette::NIGHT, 0.92);
    for (double gx = 16.0; gx < width; gx += 16.0) {
        draw_line(cairo, gx, 4.0, gx, height - 4.0, 1.0, palette::STEEL, 0.05);
    }
    for (double gy = 16.0; gy < height; gy += 16.0) {
        draw_line(cairo, 4.0, gy, width - 4.0, gy, 1.0, palette::STEEL, 0.05);
    }
    if (!track.has_layout) {
        return;
    }
    const t_fit fit = fit_layout(track.layout, 18.0, 16.0, width - 36.0, height - 32.0);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    add_fitted_path(cairo, track.layout, fit);
    set_colour(cairo, palette::BLACK, 0.7);
    cairo_set_line_width(cairo, 8.0);
    cairo_stroke(cairo);
    paint_pit_lane(cairo, track.layout, fit);
    add_fitted_path(cairo, track.layout, fit);
    set_colour(cairo, palette::STEEL);
    cairo_set_line_width(cairo, 4.5);
    cairo_stroke(cairo);
    add_fitted_path(cairo, track.layout, fit);
    set_colour(cairo, palette::WHITE, 0.5);
    cairo_set_line_width(cairo, 1.0);
    cairo_stroke(cairo);
    paint_start_mark(cairo, track.layout, fit, 6.0);
}

// The race's map: a white road (the game tints it) over a dark edge, on nothing, so that the
// view shows through.
void paint_race_map(cairo_t* cairo, double width, const t_track_art& track)
{
    if (!track.has_layout) {
        return;
    }
    const double picture_scale = width / MAP_SIDE;
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    add_map_path(cairo, track, picture_scale);
    set_colour(cairo, palette::NIGHT, 0.75);
    cairo_set_line_width(cairo, std::max(3.0, 6.0 * picture_scale));
    cairo_stroke(cairo);
    add_map_path(cairo, track, picture_scale);
    set_colour(cairo, palette::WHITE);
    cairo_set_line_width(cairo, std::max(1.5, 3.0 * picture_scale));
    cairo_stroke(cairo);
    // The start line.
    const t_layout_sample& start = track.layout.samples[0];
    double sx = 0.0;
    double sy = 0.0;
    map_point(track, picture_scale, start.position[0], start.position[2], sx, sy);
    const double reach = 4.0 * picture_scale + 1.0;
    draw_line(cairo, sx - start.left[0] * reach, sy + start.left[2] * reach, sx + start.left[0] * reach,
              sy - start.left[2] * reach, std::max(1.5, 2.0 * picture_scale), palette::ACCENT);
}

}  // namespace

bool add_circuit_path(cairo_t* cairo, const t_track_art& track, double x, double y, double width,
                      double height)
{
    if (!track.has_layout) {
        return false;
    }
    add_fitted_path(cairo, track.layout, fit_layout(track.layout, x, y, width, height));
    return true;
}

void fit_circuit_point(const t_track_art& track, double x, double y, double width, double height,
                       float world_x, float world_z, double& px, double& py)
{
    fitted_point(fit_layout(track.layout, x, y, width, height), world_x, world_z, px, py);
}

void add_track_pictures(t_picture_list& list, const t_picture_sources& sources)
{
    for (const t_track_art& track : sources.tracks) {
        add_picture(list, "graphics/tracks/" + track.directory + ".psd", PICTURE_WIDTH, PICTURE_HEIGHT,
                    [&track](cairo_t* cairo, double width, double height) {
                        paint_track_picture(cairo, width, height, track);
                    });
        add_picture(list, "graphics/trackmap/" + track.directory + ".psd", MAP_SIDE, MAP_SIDE,
                    [&track](cairo_t* cairo, double width, double) { paint_race_map(cairo, width, track); });
        add_picture(list, "graphics/trackmap/2player/" + track.directory + ".psd", TWO_PLAYER_MAP_SIDE,
                    TWO_PLAYER_MAP_SIDE,
                    [&track](cairo_t* cairo, double width, double) { paint_race_map(cairo, width, track); });
    }
    // The cars' dots: a filled one the game tints per car and a ring for cars out of the race.
    add_picture(list, "graphics/trackmap/dot_car.psd", DOT_SIDE, DOT_SIDE,
                [](cairo_t* cairo, double width, double) {
                    fill_circle(cairo, width / 2.0, width / 2.0, width * 0.45, palette::BLACK, 0.7);
                    fill_circle(cairo, width / 2.0, width / 2.0, width * 0.34, palette::WHITE);
                });
    add_picture(list, "graphics/trackmap/dot_car2.psd", DOT_SIDE, DOT_SIDE,
                [](cairo_t* cairo, double width, double) {
                    stroke_circle(cairo, width / 2.0, width / 2.0, width * 0.32, 3.5, palette::BLACK, 0.7);
                    stroke_circle(cairo, width / 2.0, width / 2.0, width * 0.32, 2.0, palette::WHITE);
                });
}
