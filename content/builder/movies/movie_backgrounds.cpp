#include "movies/movie_backgrounds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pictures/picture_sets.h"

namespace {

constexpr int32_t STREAKS = 36;
constexpr int32_t CONFETTI = 120;

// 0 at the first frame, approaching 1 at the last; frame count equals 1 again, so a loop joins.
double loop_phase(const t_movie_layout& layout, int32_t index)
{
    return static_cast<double>(index) / layout.frame_count;
}

// Streaks of light that cross the picture a whole number of times per loop.
void paint_moving_streaks(cairo_t* cairo, double width, double height, double phase, uint32_t seed)
{
    for (int32_t i = 0; i < STREAKS; ++i) {
        const uint32_t n = static_cast<uint32_t>(i);
        const double laps = 1.0 + std::floor(seeded_unit(seed, n + 400) * 3.0);
        const double length = 30.0 + seeded_unit(seed, n + 200) * width * 0.4;
        const double span = width + length;
        const double x = std::fmod(seeded_unit(seed, n + 100) * span + phase * laps * span, span) - length;
        const double y = seeded_unit(seed, n) * height;
        cairo_pattern_t* streak = cairo_pattern_create_linear(x, 0.0, x + length, 0.0);
        cairo_pattern_add_color_stop_rgba(streak, 0.0, 0.62, 0.68, 0.78, 0.0);
        cairo_pattern_add_color_stop_rgba(streak, 0.8, 0.62, 0.68, 0.78, 0.16);
        cairo_pattern_add_color_stop_rgba(streak, 1.0, 0.62, 0.68, 0.78, 0.0);
        cairo_set_source(cairo, streak);
        cairo_set_line_width(cairo, 0.8 + seeded_unit(seed, n + 300) * 1.5);
        cairo_move_to(cairo, x, y);
        cairo_line_to(cairo, x + length, y - length * 0.08);
        cairo_stroke(cairo);
        cairo_pattern_destroy(streak);
    }
}

void paint_night(cairo_t* cairo, double width, double height, double phase)
{
    set_vertical_gradient(cairo, 0.0, height, {0.10, 0.125, 0.165}, palette::NIGHT);
    cairo_paint(cairo);
    // A slow glow that drifts round and back once per loop.
    const double gx = width * (0.6 + 0.15 * std::cos(phase * FULL_TURN));
    const double gy = height * (0.35 + 0.08 * std::sin(phase * FULL_TURN));
    cairo_pattern_t* glow = cairo_pattern_create_radial(gx, gy, 0.0, gx, gy, width * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 0.30, 0.36, 0.50, 0.4);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 0.30, 0.36, 0.50, 0.0);
    cairo_set_source(cairo, glow);
    cairo_paint(cairo);
    cairo_pattern_destroy(glow);
}

}  // namespace

void paint_default_loop(cairo_t* cairo, const t_movie_layout& layout, int32_t index)
{
    const double phase = loop_phase(layout, index);
    paint_night(cairo, layout.width, layout.height, phase);
    paint_moving_streaks(cairo, layout.width, layout.height, phase, 21);
}

void paint_start_loop(cairo_t* cairo, const t_movie_layout& layout, int32_t index)
{
    const double phase = loop_phase(layout, index);
    const double width = layout.width;
    const double height = layout.height;
    paint_night(cairo, width, height, phase);
    paint_moving_streaks(cairo, width, height, phase, 22);
    // A chequered band that scrolls one cell pair per loop along the foot of the picture.
    const double cell = height / 20.0;
    cairo_save(cairo);
    cairo_rectangle(cairo, 0.0, height - cell * 2.0, width, cell * 2.0);
    cairo_clip(cairo);
    draw_chequer(cairo, -phase * cell * 2.0, height - cell * 2.0, width + cell * 2.0, cell * 2.0,
                 static_cast<int32_t>(std::ceil((width + cell * 2.0) / cell)), palette::PANEL_LIGHT,
                 palette::PANEL_DARK);
    cairo_restore(cairo);
}

void paint_winner_loop(cairo_t* cairo, const t_movie_layout& layout, int32_t index)
{
    const double phase = loop_phase(layout, index);
    const double width = layout.width;
    const double height = layout.height;
    paint_night(cairo, width, height, phase);
    // Rays that turn a sixteenth of a turn per loop, so the loop joins.
    for (int32_t ray = 0; ray < 16; ++ray) {
        const double a0 = FULL_TURN * (ray + phase) / 16.0;
        cairo_move_to(cairo, width / 2.0, height * 0.45);
        cairo_line_to(cairo, width / 2.0 + std::cos(a0) * width, height * 0.45 + std::sin(a0) * width);
        cairo_line_to(cairo, width / 2.0 + std::cos(a0 + 0.15) * width,
                      height * 0.45 + std::sin(a0 + 0.15) * width);
        cairo_close_path(cairo);
        set_colour(cairo, palette::SIGNAL_AMBER, 0.08);
        cairo_fill(cairo);
    }
    // Confetti falling the picture's height a whole number of times per loop.
    const std::array<t_rgb, 4> colours = {palette::ACCENT, palette::SIGNAL_AMBER, palette::TEXT,
                                          palette::STEEL};
    for (int32_t i = 0; i < CONFETTI; ++i) {
        const uint32_t n = static_cast<uint32_t>(i);
        const double falls = 1.0 + std::floor(seeded_unit(31, n + 700) * 2.0);
        const double y =
            std::fmod(seeded_unit(31, n + 500) * (height + 10.0) + phase * falls * (height + 10.0),
                      height + 10.0) -
            5.0;
        const double x = seeded_unit(31, n) * width + 6.0 * std::sin(phase * FULL_TURN * falls + i);
        cairo_save(cairo);
        cairo_translate(cairo, x, y);
        cairo_rotate(cairo, seeded_unit(31, n + 900) * FULL_TURN + phase * FULL_TURN * falls);
        cairo_rectangle(cairo, -3.0, -1.2, 6.0, 2.4);
        set_colour(cairo, colours[n % colours.size()], 0.85);
        cairo_fill(cairo);
        cairo_restore(cairo);
    }
}

void paint_track_preview(cairo_t* cairo, const t_movie_layout& layout, int32_t index,
                         const t_track_art& track)
{
    const double phase = loop_phase(layout, index);
    const double width = layout.width;
    const double height = layout.height;
    paint_night(cairo, width, height, phase);
    if (!track.has_layout) {
        return;
    }
    const double margin = height * 0.1;
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    add_circuit_path(cairo, track, margin, margin, width - 2.0 * margin, height - 2.0 * margin);
    set_colour(cairo, palette::BLACK, 0.7);
    cairo_set_line_width(cairo, 9.0);
    cairo_stroke(cairo);
    add_circuit_path(cairo, track, margin, margin, width - 2.0 * margin, height - 2.0 * margin);
    set_colour(cairo, palette::STEEL, 0.85);
    cairo_set_line_width(cairo, 5.0);
    cairo_stroke(cairo);
    // One lap per loop: the car's dot with a fading trail behind it.
    const std::vector<t_layout_sample>& samples = track.layout.samples;
    constexpr int32_t TRAIL = 24;
    const std::size_t step = std::max<std::size_t>(1, samples.size() / 400);
    for (int32_t k = TRAIL; k >= 0; --k) {
        const double at = phase * samples.size() - static_cast<double>(k * step) * 2.0;
        const std::size_t i = static_cast<std::size_t>(std::fmod(at + samples.size(), samples.size()));
        double x = 0.0;
        double y = 0.0;
        fit_circuit_point(track, margin, margin, width - 2.0 * margin, height - 2.0 * margin,
                          samples[i].position[0], samples[i].position[2], x, y);
        const double fade = 1.0 - static_cast<double>(k) / TRAIL;
        fill_circle(cairo, x, y, k == 0 ? 5.0 : 2.0 + 2.0 * fade, k == 0 ? palette::WHITE : palette::ACCENT,
                    k == 0 ? 1.0 : 0.8 * fade);
    }
}
