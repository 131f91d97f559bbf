#include "movies/movie_intro.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

constexpr double FULL_TURN = 6.283185307179586;  // radians
constexpr double QUARTER_TURN = FULL_TURN / 4.0;
constexpr double REFERENCE_WIDTH = 512.0;  // pixels: sizes below are drawn for this width
constexpr const char* FACE = "DejaVu Sans";

struct t_colour {
    double red, green, blue;
};

constexpr t_colour SILVER = {0.82, 0.84, 0.88};
constexpr t_colour AMBER = {0.95, 0.62, 0.18};
constexpr t_colour PALE_GREY = {0.75, 0.78, 0.82};
constexpr t_colour ASPHALT = {0.20, 0.21, 0.23};

// 0 before `start`, 1 after `end`, eased in between. Times are fractions of the movie.
double ease_between(double t, double start, double end)
{
    const double x = std::clamp((t - start) / (end - start), 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

double movie_fraction(const t_movie_layout& layout, int32_t index)
{
    return layout.frame_count > 1 ? static_cast<double>(index) / (layout.frame_count - 1) : 0.0;
}

void set_colour(cairo_t* cairo, t_colour colour, double alpha)
{
    cairo_set_source_rgba(cairo, colour.red, colour.green, colour.blue, alpha);
}

// Text centred on `centre_x` with `spacing` pixels between letters.
void show_spaced_text(cairo_t* cairo, std::string_view text, double centre_x, double baseline, double spacing)
{
    double width = 0.0;
    std::array<char, 2> letter = {};
    for (char c : text) {
        letter[0] = c;
        cairo_text_extents_t extents;
        cairo_text_extents(cairo, letter.data(), &extents);
        width += extents.x_advance + spacing;
    }
    double x = centre_x - (width - spacing) / 2.0;
    for (char c : text) {
        letter[0] = c;
        cairo_text_extents_t extents;
        cairo_text_extents(cairo, letter.data(), &extents);
        cairo_move_to(cairo, x, baseline);
        cairo_show_text(cairo, letter.data());
        x += extents.x_advance + spacing;
    }
}

void fade_to_black(cairo_t* cairo, const t_movie_layout& layout, double amount)
{
    if (amount > 0.0) {
        cairo_set_source_rgba(cairo, 0.0, 0.0, 0.0, amount);
        cairo_rectangle(cairo, 0.0, 0.0, layout.width, layout.height);
        cairo_fill(cairo);
    }
}

// A sine partial at `frequency` Hz, `time` seconds in.
double partial(double frequency, double time)
{
    return std::sin(FULL_TURN * frequency * time);
}

// Rises over `attack` seconds from the start and falls over `release` seconds to the end.
double swell(double time, double duration, double attack, double release)
{
    return std::clamp(std::min(time / attack, (duration - time) / release), 0.0, 1.0);
}

double movie_seconds(const t_movie_layout& layout)
{
    return static_cast<double>(layout.frame_count) / layout.frame_rate;
}

}  // namespace

// A ring drawn in one stroke, two amber bars set into it, then the studio's name.
void paint_studio_logo(cairo_t* cairo, const t_movie_layout& layout, int32_t index)
{
    const double t = movie_fraction(layout, index);
    const double w = layout.width;
    const double h = layout.height;
    const double k = w / REFERENCE_WIDTH;

    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0.0, w / 2.0, h / 2.0, w * 0.75);
    cairo_pattern_add_color_stop_rgb(glow, 0.0, 0.10, 0.11, 0.13);
    cairo_pattern_add_color_stop_rgb(glow, 1.0, 0.03, 0.03, 0.04);
    cairo_set_source(cairo, glow);
    cairo_paint(cairo);
    cairo_pattern_destroy(glow);

    const double cx = w / 2.0;
    const double cy = h * 0.42;
    const double radius = 58.0 * k;
    const double sweep = ease_between(t, 0.05, 0.45);
    if (sweep > 0.0) {
        const double end_angle = -QUARTER_TURN + sweep * FULL_TURN;
        cairo_set_line_width(cairo, 5.0 * k);
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
        set_colour(cairo, SILVER, 1.0);
        cairo_arc(cairo, cx, cy, radius, -QUARTER_TURN, end_angle);
        cairo_stroke(cairo);
        if (sweep < 1.0) {
            set_colour(cairo, AMBER, 1.0);
            cairo_arc(cairo, cx + radius * std::cos(end_angle), cy + radius * std::sin(end_angle), 4.0 * k,
                      0.0, FULL_TURN);
            cairo_fill(cairo);
        }
    }

    const double bars = ease_between(t, 0.30, 0.50);
    set_colour(cairo, AMBER, bars);
    for (double offset : {-14.0 * k, 14.0 * k}) {
        // Slanted bars, leaning forward like a car at speed.
        cairo_move_to(cairo, cx + offset - 6.0 * k, cy + 30.0 * k);
        cairo_line_to(cairo, cx + offset + 10.0 * k, cy - 30.0 * k);
        cairo_line_to(cairo, cx + offset + 20.0 * k, cy - 30.0 * k);
        cairo_line_to(cairo, cx + offset + 4.0 * k, cy + 30.0 * k);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    }

    cairo_select_font_face(cairo, FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, 26.0 * k);
    set_colour(cairo, SILVER, ease_between(t, 0.40, 0.65));
    const double baseline = cy + radius + 50.0 * k;
    show_spaced_text(cairo, "HALDEN WORKS", cx, baseline, 7.0 * k);

    const double rule = ease_between(t, 0.50, 0.75) * 90.0 * k;
    if (rule > 0.0) {
        set_colour(cairo, PALE_GREY, 0.6);
        cairo_rectangle(cairo, cx - rule, baseline + 14.0 * k, 2.0 * rule, 1.5 * k);
        cairo_fill(cairo);
    }
    fade_to_black(cairo, layout, ease_between(t, 0.85, 1.0));
}

// A chime as the ring closes over a low hum.
void write_studio_logo_sound(std::span<float> stereo, const t_movie_layout& layout, int64_t first)
{
    constexpr std::array<std::array<double, 2>, 3> CHIME = {{{523.25, 0.30}, {784.0, 0.18}, {1046.5, 0.10}}};
    constexpr double HUM_FREQUENCY = 130.81;  // Hz
    constexpr double CHIME_DECAY = 2.2;       // per second
    constexpr double CHIME_ATTACK = 0.005;    // seconds
    const double duration = movie_seconds(layout);
    const double chime_start = duration * 0.45;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const double time = static_cast<double>(first + static_cast<int64_t>(i / 2)) / layout.sample_rate;
        const double hum = 0.08 * swell(time, duration, 0.6, 0.6);
        double left = hum * partial(HUM_FREQUENCY, time);
        double right = hum * partial(HUM_FREQUENCY + 0.4, time);
        if (time >= chime_start) {
            const double since = time - chime_start;
            const double envelope = std::min(1.0, since / CHIME_ATTACK) * std::exp(-since * CHIME_DECAY);
            for (const auto& [frequency, amplitude] : CHIME) {
                const double tone = amplitude * envelope * partial(frequency, since);
                left += tone;
                right += tone;
            }
        }
        const double fade = swell(time, duration, 0.02, 0.4);
        stereo[i] = static_cast<float>(left * fade);
        stereo[i + 1] = static_cast<float>(right * fade);
    }
}

// A racing line drawn across the dusk, the title settling above it, then the strapline.
void paint_title_sequence(cairo_t* cairo, const t_movie_layout& layout, int32_t index)
{
    const double t = movie_fraction(layout, index);
    const double w = layout.width;
    const double h = layout.height;
    const double k = w / REFERENCE_WIDTH;

    cairo_pattern_t* sky = cairo_pattern_create_linear(0.0, 0.0, 0.0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.04, 0.06, 0.12);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.02, 0.10, 0.12);
    cairo_set_source(cairo, sky);
    cairo_paint(cairo);
    cairo_pattern_destroy(sky);

    const double drawn = ease_between(t, 0.05, 0.50);
    if (drawn > 0.0) {
        cairo_save(cairo);
        cairo_rectangle(cairo, 0.0, 0.0, drawn * w * 1.1, h);
        cairo_clip(cairo);
        cairo_move_to(cairo, -0.05 * w, 0.80 * h);
        cairo_curve_to(cairo, 0.30 * w, 0.97 * h, 0.55 * w, 0.62 * h, 1.05 * w, 0.70 * h);
        cairo_path_t* line = cairo_copy_path(cairo);
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_width(cairo, 16.0 * k);
        set_colour(cairo, ASPHALT, 1.0);
        cairo_stroke(cairo);
        cairo_append_path(cairo, line);
        cairo_set_line_width(cairo, 2.5 * k);
        set_colour(cairo, AMBER, 1.0);
        cairo_stroke(cairo);
        cairo_path_destroy(line);
        cairo_restore(cairo);
    }

    const double title = ease_between(t, 0.30, 0.55);
    if (title > 0.0) {
        cairo_save(cairo);
        const double scale = 0.94 + 0.06 * title;
        cairo_translate(cairo, w / 2.0, h * 0.45);
        cairo_scale(cairo, scale, scale);
        cairo_select_font_face(cairo, FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cairo, 60.0 * k);
        set_colour(cairo, SILVER, title);
        show_spaced_text(cairo, "KORVANTA", 0.0, 0.0, 8.0 * k);
        cairo_restore(cairo);
    }
    cairo_select_font_face(cairo, FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, 15.0 * k);
    set_colour(cairo, PALE_GREY, ease_between(t, 0.50, 0.70));
    show_spaced_text(cairo, "CIRCUIT RACING", w / 2.0, h * 0.45 + 40.0 * k, 6.0 * k);

    fade_to_black(cairo, layout, std::max(1.0 - ease_between(t, 0.0, 0.08), ease_between(t, 0.88, 1.0)));
}

// An open A chord that swells in and dies away.
void write_title_sound(std::span<float> stereo, const t_movie_layout& layout, int64_t first)
{
    constexpr std::array<std::array<double, 2>, 4> CHORD = {
        {{110.0, 0.12}, {164.81, 0.09}, {220.0, 0.07}, {277.18, 0.05}}};
    constexpr double DETUNE = 0.3;  // Hz, right channel
    const double duration = movie_seconds(layout);
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const double time = static_cast<double>(first + static_cast<int64_t>(i / 2)) / layout.sample_rate;
        const double envelope = swell(time, duration, 1.2, 0.8);
        double left = 0.0;
        double right = 0.0;
        for (const auto& [frequency, amplitude] : CHORD) {
            left += amplitude * partial(frequency, time);
            right += amplitude * partial(frequency + DETUNE, time);
        }
        stereo[i] = static_cast<float>(left * envelope);
        stereo[i + 1] = static_cast<float>(right * envelope);
    }
}
