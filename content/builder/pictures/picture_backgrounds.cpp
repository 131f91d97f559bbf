// Backdrops of the front end: the screens' backgrounds, the title bar's curves, the boot and
// loading pictures, the team and results panels and the victory pictures.
#include <array>
#include <cmath>

#include "pictures/picture_sets.h"

namespace {

constexpr const char* WORDMARK = "KORVANTA";

// A sweeping road band across the picture, seen in perspective from low down.
void paint_road_sweep(cairo_t* cairo, double width, double height, double alpha)
{
    cairo_move_to(cairo, -width * 0.1, height * 1.05);
    cairo_curve_to(cairo, width * 0.35, height * 0.70, width * 0.55, height * 0.62, width * 1.1,
                   height * 0.58);
    cairo_line_to(cairo, width * 1.1, height * 0.66);
    cairo_curve_to(cairo, width * 0.62, height * 0.72, width * 0.45, height * 0.86, width * 0.25,
                   height * 1.05);
    cairo_close_path(cairo);
    set_colour(cairo, palette::PANEL_LIGHT, 0.22 * alpha);
    cairo_fill(cairo);
    cairo_move_to(cairo, width * 0.02, height * 1.02);
    cairo_curve_to(cairo, width * 0.40, height * 0.72, width * 0.58, height * 0.64, width * 1.1,
                   height * 0.615);
    set_colour(cairo, palette::ACCENT, 0.45 * alpha);
    cairo_set_line_width(cairo, 2.0);
    cairo_stroke(cairo);
}

void paint_speed_lines(cairo_t* cairo, double width, double height, uint32_t seed, double alpha)
{
    for (uint32_t i = 0; i < 40; ++i) {
        const double y = seeded_unit(seed, i) * height;
        const double x = seeded_unit(seed, i + 100) * width;
        const double length = 40.0 + seeded_unit(seed, i + 200) * width * 0.4;
        const double line_width = 0.6 + seeded_unit(seed, i + 300) * 1.6;
        cairo_pattern_t* streak = cairo_pattern_create_linear(x, 0.0, x + length, 0.0);
        cairo_pattern_add_color_stop_rgba(streak, 0.0, 0.62, 0.68, 0.78, 0.0);
        cairo_pattern_add_color_stop_rgba(streak, 0.7, 0.62, 0.68, 0.78, 0.10 * alpha);
        cairo_pattern_add_color_stop_rgba(streak, 1.0, 0.62, 0.68, 0.78, 0.0);
        cairo_set_source(cairo, streak);
        cairo_set_line_width(cairo, line_width);
        cairo_move_to(cairo, x, y);
        cairo_line_to(cairo, x + length, y - length * 0.08);
        cairo_stroke(cairo);
        cairo_pattern_destroy(streak);
    }
}

void paint_vignette(cairo_t* cairo, double width, double height, double strength)
{
    cairo_pattern_t* shade = cairo_pattern_create_radial(width * 0.5, height * 0.45, height * 0.2,
                                                         width * 0.5, height * 0.5, width * 0.75);
    cairo_pattern_add_color_stop_rgba(shade, 0.0, 0.0, 0.0, 0.0, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 1.0, 0.0, 0.0, 0.0, strength);
    cairo_set_source(cairo, shade);
    cairo_paint(cairo);
    cairo_pattern_destroy(shade);
}

// The title bar's backdrop: a broad curve that sweeps down the right side of the screen.
void paint_title_curve(cairo_t* cairo, double width, double height, double reach, t_rgb edge)
{
    cairo_move_to(cairo, width * reach, 0.0);
    cairo_curve_to(cairo, width * (reach - 0.25), height * 0.35, width * (reach - 0.1), height * 0.75,
                   width * (reach + 0.1), height);
    cairo_line_to(cairo, width, height);
    cairo_line_to(cairo, width, 0.0);
    cairo_close_path(cairo);
    cairo_pattern_t* body = cairo_pattern_create_linear(width * reach, 0.0, width, 0.0);
    cairo_pattern_add_color_stop_rgba(body, 0.0, 0.15, 0.18, 0.23, 0.75);
    cairo_pattern_add_color_stop_rgba(body, 1.0, 0.09, 0.11, 0.145, 0.92);
    cairo_set_source(cairo, body);
    cairo_fill(cairo);
    cairo_pattern_destroy(body);
    for (int32_t line = 0; line < 3; ++line) {
        const double offset = line * 0.035;
        cairo_move_to(cairo, width * (reach - offset), 0.0);
        cairo_curve_to(cairo, width * (reach - 0.25 - offset), height * 0.35, width * (reach - 0.1 - offset),
                       height * 0.75, width * (reach + 0.1 - offset), height);
        set_colour(cairo, line == 0 ? edge : palette::STEEL, line == 0 ? 0.9 : 0.18);
        cairo_set_line_width(cairo, line == 0 ? 3.0 : 1.0);
        cairo_stroke(cairo);
    }
}

// A dark side panel that fades towards the middle of the screen.
void paint_dark_side(cairo_t* cairo, double width, double height, bool left)
{
    cairo_pattern_t* shade = cairo_pattern_create_linear(left ? 0.0 : width, 0.0, left ? width : 0.0, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 0.0, 0.047, 0.059, 0.078, 0.92);
    cairo_pattern_add_color_stop_rgba(shade, 0.75, 0.047, 0.059, 0.078, 0.6);
    cairo_pattern_add_color_stop_rgba(shade, 1.0, 0.047, 0.059, 0.078, 0.0);
    cairo_set_source(cairo, shade);
    cairo_rectangle(cairo, 0.0, 0.0, width, height);
    cairo_fill(cairo);
    cairo_pattern_destroy(shade);
}

// The team screen's car panel.
void paint_team_panel(cairo_t* cairo, double width, double height, t_rgb band)
{
    fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 10.0, palette::PANEL, palette::PANEL_DARK, 0.85);
    cairo_rectangle(cairo, 1.0, height * 0.62, width - 2.0, 3.0);
    set_colour(cairo, band, 0.8);
    cairo_fill(cairo);
    // A turntable for the car to stand on.
    cairo_save(cairo);
    cairo_translate(cairo, width / 2.0, height * 0.5);
    cairo_scale(cairo, 1.0, 0.28);
    cairo_pattern_t* floor = cairo_pattern_create_radial(0, 0, 0, 0, 0, width * 0.42);
    cairo_pattern_add_color_stop_rgba(floor, 0.0, 0.62, 0.68, 0.78, 0.35);
    cairo_pattern_add_color_stop_rgba(floor, 1.0, 0.62, 0.68, 0.78, 0.0);
    cairo_set_source(cairo, floor);
    cairo_arc(cairo, 0, 0, width * 0.42, 0, FULL_TURN);
    cairo_fill(cairo);
    cairo_pattern_destroy(floor);
    cairo_restore(cairo);
}

// Results backdrop: three podium steps with laurel arcs.
void paint_podium(cairo_t* cairo, double width, double height, double alpha)
{
    const std::array<double, 3> heights = {0.34, 0.26, 0.20};  // first, second, third
    const std::array<double, 3> places = {0.5, 0.28, 0.72};
    const std::array<t_rgb, 3> colours = {palette::SIGNAL_AMBER, palette::STEEL, palette::ACCENT};
    for (std::size_t i = 0; i < 3; ++i) {
        const double w = width * 0.2;
        const double h = height * heights[i];
        const double x = width * places[i] - w / 2.0;
        fill_panel(cairo, x, height * 0.92 - h, w, h, 3.0, palette::PANEL_LIGHT, palette::PANEL, alpha);
        cairo_rectangle(cairo, x, height * 0.92 - h, w, 4.0);
        set_colour(cairo, colours[i], alpha);
        cairo_fill(cairo);
        for (std::size_t dot = 0; dot <= i; ++dot) {
            fill_circle(cairo, width * places[i] - i * 6.0 + dot * 12.0, height * 0.92 - h * 0.5, 4.0,
                        colours[i], alpha);
        }
    }
}

void paint_confetti(cairo_t* cairo, double width, double height, uint32_t seed)
{
    const std::array<t_rgb, 4> colours = {palette::ACCENT, palette::SIGNAL_AMBER, palette::TEXT,
                                          palette::STEEL};
    for (uint32_t i = 0; i < 140; ++i) {
        cairo_save(cairo);
        cairo_translate(cairo, seeded_unit(seed, i) * width, seeded_unit(seed, i + 500) * height * 0.8);
        cairo_rotate(cairo, seeded_unit(seed, i + 900) * FULL_TURN);
        cairo_rectangle(cairo, -4.0, -1.5, 8.0, 3.0);
        set_colour(cairo, colours[i % 4], 0.8);
        cairo_fill(cairo);
        cairo_restore(cairo);
    }
}

// A large cup with light rays behind it.
void paint_trophy(cairo_t* cairo, double cx, double cy, double size)
{
    for (int32_t ray = 0; ray < 16; ++ray) {
        const double a0 = FULL_TURN * ray / 16.0;
        cairo_move_to(cairo, cx, cy);
        cairo_line_to(cairo, cx + std::cos(a0) * size * 2.0, cy + std::sin(a0) * size * 2.0);
        cairo_line_to(cairo, cx + std::cos(a0 + 0.15) * size * 2.0, cy + std::sin(a0 + 0.15) * size * 2.0);
        cairo_close_path(cairo);
        set_colour(cairo, palette::SIGNAL_AMBER, 0.07);
        cairo_fill(cairo);
    }
    cairo_save(cairo);
    cairo_translate(cairo, cx - size / 2.0, cy - size / 2.0);
    cairo_scale(cairo, size / 100.0, size / 100.0);
    cairo_move_to(cairo, 28, 10);
    cairo_line_to(cairo, 72, 10);
    cairo_curve_to(cairo, 72, 46, 62, 58, 50, 58);
    cairo_curve_to(cairo, 38, 58, 28, 46, 28, 10);
    cairo_close_path(cairo);
    set_vertical_gradient(cairo, 10, 58, {1.0, 0.88, 0.45}, {0.78, 0.52, 0.12});
    cairo_fill(cairo);
    cairo_move_to(cairo, 28, 18);
    cairo_curve_to(cairo, 10, 18, 12, 42, 32, 44);
    cairo_move_to(cairo, 72, 18);
    cairo_curve_to(cairo, 90, 18, 88, 42, 68, 44);
    set_colour(cairo, {0.90, 0.70, 0.25});
    cairo_set_line_width(cairo, 5.0);
    cairo_stroke(cairo);
    cairo_rectangle(cairo, 45, 58, 10, 14);
    set_colour(cairo, {0.85, 0.62, 0.2});
    cairo_fill(cairo);
    cairo_rectangle(cairo, 30, 72, 40, 8);
    cairo_rectangle(cairo, 26, 80, 48, 12);
    set_colour(cairo, palette::PANEL_LIGHT);
    cairo_fill(cairo);
    cairo_move_to(cairo, 36, 16);
    cairo_curve_to(cairo, 36, 36, 40, 46, 46, 50);
    set_colour(cairo, palette::WHITE, 0.45);
    cairo_set_line_width(cairo, 3.0);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}

void paint_chequered_flags(cairo_t* cairo, double width, double height)
{
    for (int32_t side = 0; side < 2; ++side) {
        cairo_save(cairo);
        if (side == 1) {
            cairo_translate(cairo, width, 0.0);
            cairo_scale(cairo, -1.0, 1.0);
        }
        cairo_translate(cairo, width * 0.08, height * 0.2);
        cairo_rotate(cairo, -0.35);
        draw_line(cairo, 0.0, 0.0, 0.0, height * 0.55, 4.0, palette::STEEL);
        cairo_move_to(cairo, 2.0, 0.0);
        cairo_curve_to(cairo, width * 0.08, -height * 0.03, width * 0.12, height * 0.05, width * 0.2, 0.0);
        cairo_line_to(cairo, width * 0.2, height * 0.16);
        cairo_curve_to(cairo, width * 0.12, height * 0.21, width * 0.08, height * 0.13, 2.0, height * 0.16);
        cairo_close_path(cairo);
        cairo_clip(cairo);
        draw_chequer(cairo, 0.0, -height * 0.05, width * 0.2, height * 0.26, 6, palette::TEXT,
                     palette::NIGHT);
        cairo_restore(cairo);
    }
}

struct t_victory {
    const char* name;
    uint32_t seed;
    int32_t kind;  // 0 cup, 1 podium, 2 flags
};

constexpr std::array<t_victory, 3> VICTORIES = {{
    {"graphics/game/victory1.psd", 11, 0},
    {"graphics/game/victory2.psd", 12, 1},
    {"graphics/game/victory3.psd", 13, 2},
}};

void paint_victory(cairo_t* cairo, double width, double height, const t_victory& victory)
{
    paint_backdrop(cairo, width, height, victory.seed);
    paint_confetti(cairo, width, height, victory.seed);
    switch (victory.kind) {
    case 0:
        paint_trophy(cairo, width / 2.0, height * 0.45, height * 0.5);
        break;
    case 1:
        paint_podium(cairo, width, height, 0.95);
        paint_trophy(cairo, width / 2.0, height * 0.3, height * 0.26);
        break;
    default:
        paint_chequered_flags(cairo, width, height);
        paint_trophy(cairo, width / 2.0, height * 0.5, height * 0.36);
        break;
    }
    paint_vignette(cairo, width, height, 0.5);
}

}  // namespace

void paint_backdrop(cairo_t* cairo, double width, double height, uint32_t seed)
{
    set_vertical_gradient(cairo, 0.0, height, {0.10, 0.125, 0.165}, palette::NIGHT);
    cairo_paint(cairo);
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(width * 0.72, height * 0.3, 0.0, width * 0.72, height * 0.3, width * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 0.30, 0.36, 0.50, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 0.30, 0.36, 0.50, 0.0);
    cairo_set_source(cairo, glow);
    cairo_paint(cairo);
    cairo_pattern_destroy(glow);
    paint_speed_lines(cairo, width, height, seed, 1.0);
    paint_road_sweep(cairo, width, height, 1.0);
    paint_vignette(cairo, width, height, 0.55);
}

void draw_game_wordmark(cairo_t* cairo, double centre_x, double baseline, double width, double alpha)
{
    const double size = fit_text_size(cairo, WORDMARK, width * 0.2, width * 0.92, true);
    cairo_save(cairo);
    cairo_translate(cairo, centre_x, baseline);
    cairo_matrix_t lean;
    cairo_matrix_init(&lean, 1.0, 0.0, -0.18, 1.0, 0.0, 0.0);
    cairo_transform(cairo, &lean);
    draw_text(cairo, WORDMARK, 2.0, 2.0, size, true, palette::BLACK, t_text_anchor::CENTRE, 0.5 * alpha);
    draw_text(cairo, WORDMARK, 0.0, 0.0, size, true, palette::TEXT, t_text_anchor::CENTRE, alpha);
    cairo_restore(cairo);
    // The sweep: a tapering accent stroke under the name.
    const double half = width * 0.46;
    cairo_move_to(cairo, centre_x - half, baseline + size * 0.32);
    cairo_curve_to(cairo, centre_x - half * 0.3, baseline + size * 0.12, centre_x + half * 0.4,
                   baseline + size * 0.16, centre_x + half, baseline + size * 0.05);
    cairo_curve_to(cairo, centre_x + half * 0.4, baseline + size * 0.26, centre_x - half * 0.3,
                   baseline + size * 0.24, centre_x - half, baseline + size * 0.32);
    cairo_close_path(cairo);
    set_colour(cairo, palette::ACCENT, alpha);
    cairo_fill(cairo);
}

void add_background_pictures(t_picture_list& list)
{
    add_picture(list, "graphics/bkgs/bg_a.psd", 640, 480,
                [](cairo_t* cairo, double width, double height) { paint_backdrop(cairo, width, height, 1); });
    add_picture(list, "graphics/bkgs/start.psd", 640, 480, [](cairo_t* cairo, double width, double height) {
        paint_backdrop(cairo, width, height, 2);
        draw_game_wordmark(cairo, width / 2.0, height * 0.42, width * 0.7);
        // The start prompt is a symbol: the accept key cap, pulsing in the game.
        add_rounded_rectangle(cairo, width / 2.0 - 22.0, height * 0.7, 44.0, 34.0, 6.0);
        set_colour(cairo, palette::TEXT, 0.9);
        cairo_fill(cairo);
        cairo_move_to(cairo, width / 2.0 - 9.0, height * 0.7 + 17.0);
        cairo_line_to(cairo, width / 2.0 - 2.0, height * 0.7 + 24.0);
        cairo_line_to(cairo, width / 2.0 + 11.0, height * 0.7 + 9.0);
        set_colour(cairo, palette::PANEL_DARK);
        cairo_set_line_width(cairo, 3.5);
        cairo_stroke(cairo);
    });
    add_picture(list, "graphics/bkgs/boot1.psd", 640, 480, [](cairo_t* cairo, double width, double height) {
        set_colour(cairo, palette::NIGHT);
        cairo_paint(cairo);
        paint_speed_lines(cairo, width, height, 3, 0.6);
        draw_game_wordmark(cairo, width / 2.0, height * 0.53, width * 0.6);
        paint_vignette(cairo, width, height, 0.6);
    });
    add_picture(list, "graphics/bkgs/loading.psd", 640, 480, [](cairo_t* cairo, double width, double height) {
        paint_backdrop(cairo, width, height, 4);
        draw_chequer(cairo, 0.0, height * 0.94, width, height * 0.06, 40, palette::PANEL_LIGHT,
                     palette::PANEL_DARK);
    });
    add_picture(list, "graphics/big_logo.psd", 320, 120, [](cairo_t* cairo, double width, double height) {
        draw_game_wordmark(cairo, width / 2.0, height * 0.62, width * 0.94);
    });
    add_picture(list, "graphics/bkgs/cv_main.psd", 410, 480, [](cairo_t* cairo, double width, double height) {
        paint_title_curve(cairo, width, height, 0.35, palette::ACCENT);
    });
    add_picture(list, "graphics/bkgs/cv_onepl.psd", 410, 480,
                [](cairo_t* cairo, double width, double height) {
                    paint_title_curve(cairo, width, height, 0.55, palette::ACCENT);
                });
    add_picture(list, "graphics/bkgs/cv_twopl.psd", 352, 480,
                [](cairo_t* cairo, double width, double height) {
                    paint_title_curve(cairo, width, height, 0.3, palette::STEEL);
                });
    add_picture(list, "graphics/bkgs/cv_drkl.psd", 320, 480, [](cairo_t* cairo, double width, double height) {
        paint_dark_side(cairo, width, height, true);
    });
    add_picture(list, "graphics/bkgs/cv_drkr.psd", 320, 480, [](cairo_t* cairo, double width, double height) {
        paint_dark_side(cairo, width, height, false);
    });
    add_picture(list, "graphics/bkgs/bg_team.psd", 300, 330, [](cairo_t* cairo, double width, double height) {
        paint_team_panel(cairo, width, height, palette::ACCENT);
    });
    add_picture(list, "graphics/bkgs/bg_team2.psd", 300, 330,
                [](cairo_t* cairo, double width, double height) {
                    paint_team_panel(cairo, width, height, palette::STEEL);
                });
    add_picture(list, "graphics/bkgs/pos_scr.psd", 320, 240, [](cairo_t* cairo, double width, double height) {
        fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 10.0, palette::PANEL, palette::PANEL_DARK,
                   0.8);
        paint_podium(cairo, width, height, 0.6);
    });
    add_picture(
        list, "graphics/bkgs/unlocked.psd", 256, 128, [](cairo_t* cairo, double width, double height) {
            fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 12.0, palette::PANEL, palette::PANEL_DARK,
                       0.9);
            for (int32_t ray = 0; ray < 20; ++ray) {
                const double angle = FULL_TURN * ray / 20.0;
                draw_line(cairo, width / 2.0 + std::cos(angle) * 30.0, height / 2.0 + std::sin(angle) * 30.0,
                          width / 2.0 + std::cos(angle) * 58.0, height / 2.0 + std::sin(angle) * 58.0, 3.0,
                          palette::SIGNAL_AMBER, 0.5);
            }
            // An open padlock.
            cairo_new_sub_path(cairo);
            cairo_arc(cairo, width / 2.0 + 10.0, height / 2.0 - 12.0, 14.0, FULL_TURN / 2.0, FULL_TURN);
            set_colour(cairo, palette::STEEL);
            cairo_set_line_width(cairo, 6.0);
            cairo_stroke(cairo);
            add_rounded_rectangle(cairo, width / 2.0 - 22.0, height / 2.0 - 6.0, 36.0, 30.0, 4.0);
            set_colour(cairo, palette::ACCENT);
            cairo_fill(cairo);
            fill_circle(cairo, width / 2.0 - 4.0, height / 2.0 + 8.0, 4.0, palette::NIGHT);
        });
    for (const t_victory& victory : VICTORIES) {
        add_picture(list, victory.name, 640, 480, [victory](cairo_t* cairo, double width, double height) {
            paint_victory(cairo, width, height, victory);
        });
    }
}
