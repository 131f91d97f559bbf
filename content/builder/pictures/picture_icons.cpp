// Icons, flags, the mode pictures of the menus and the car set-up icons. Pictograms are drawn in
// a 100 x 100 box scaled to the picture, in the light steel of the panels with the accent.
#include <array>
#include <cmath>

#include "pictures/picture_sets.h"

namespace {

constexpr double BOX = 100.0;  // pictogram units across

using t_pictogram = void (*)(cairo_t* cairo);

void stroke_units(cairo_t* cairo, double line_width, t_rgb colour, double alpha = 1.0)
{
    set_colour(cairo, colour, alpha);
    cairo_set_line_width(cairo, line_width);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cairo);
}

void fill_units(cairo_t* cairo, t_rgb colour, double alpha = 1.0)
{
    set_colour(cairo, colour, alpha);
    cairo_fill(cairo);
}

void circle_path(cairo_t* cairo, double x, double y, double r)
{
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x, y, r, 0.0, FULL_TURN);
}

// A gear wheel of `teeth` round (x, y).
void gear_path(cairo_t* cairo, double x, double y, double outer, double inner, int32_t teeth)
{
    cairo_new_sub_path(cairo);
    for (int32_t i = 0; i < teeth * 4; ++i) {
        const double angle = FULL_TURN * i / (teeth * 4);
        const double r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const double px = x + std::cos(angle) * r;
        const double py = y + std::sin(angle) * r;
        if (i == 0) {
            cairo_move_to(cairo, px, py);
        } else {
            cairo_line_to(cairo, px, py);
        }
    }
    cairo_close_path(cairo);
}

void tyre(cairo_t* cairo, double x, double y, double r)
{
    circle_path(cairo, x, y, r);
    fill_units(cairo, {0.10, 0.11, 0.13});
    circle_path(cairo, x, y, r);
    stroke_units(cairo, 3.0, palette::STEEL);
    circle_path(cairo, x, y, r * 0.55);
    fill_units(cairo, palette::STEEL);
    circle_path(cairo, x, y, r * 0.18);
    fill_units(cairo, palette::PANEL);
}

// ---- menu mode pictures ----

void pictogram_race(cairo_t* cairo)
{
    // A chequered flag on its pole.
    cairo_move_to(cairo, 22, 90);
    cairo_line_to(cairo, 22, 12);
    stroke_units(cairo, 5.0, palette::STEEL);
    cairo_save(cairo);
    cairo_move_to(cairo, 24, 14);
    cairo_curve_to(cairo, 45, 6, 60, 24, 84, 14);
    cairo_line_to(cairo, 84, 54);
    cairo_curve_to(cairo, 60, 64, 45, 46, 24, 54);
    cairo_close_path(cairo);
    cairo_clip_preserve(cairo);
    fill_units(cairo, palette::TEXT);
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t column = 0; column < 8; ++column) {
            if ((row + column) % 2 == 0) {
                cairo_rectangle(cairo, 24 + column * 7.5, 8 + row * 10 + std::sin(column * 0.8) * 3.0, 7.5,
                                10);
            }
        }
    }
    fill_units(cairo, palette::NIGHT);
    cairo_restore(cairo);
}

void pictogram_career(cairo_t* cairo)
{
    // A cup on a plinth.
    cairo_move_to(cairo, 30, 14);
    cairo_line_to(cairo, 70, 14);
    cairo_curve_to(cairo, 70, 46, 60, 58, 50, 58);
    cairo_curve_to(cairo, 40, 58, 30, 46, 30, 14);
    cairo_close_path(cairo);
    fill_units(cairo, palette::ACCENT);
    cairo_move_to(cairo, 30, 22);
    cairo_curve_to(cairo, 14, 22, 16, 42, 34, 44);
    cairo_move_to(cairo, 70, 22);
    cairo_curve_to(cairo, 86, 22, 84, 42, 66, 44);
    stroke_units(cairo, 4.0, palette::ACCENT);
    cairo_rectangle(cairo, 46, 58, 8, 14);
    cairo_rectangle(cairo, 32, 72, 36, 8);
    cairo_rectangle(cairo, 28, 80, 44, 8);
    fill_units(cairo, palette::STEEL);
}

void pictogram_time_trial(cairo_t* cairo)
{
    // A stopwatch.
    circle_path(cairo, 50, 56, 32);
    fill_units(cairo, palette::PANEL_DARK);
    circle_path(cairo, 50, 56, 32);
    stroke_units(cairo, 6.0, palette::STEEL);
    cairo_rectangle(cairo, 44, 12, 12, 8);
    fill_units(cairo, palette::STEEL);
    for (int32_t i = 0; i < 12; ++i) {
        const double angle = FULL_TURN * i / 12.0;
        cairo_move_to(cairo, 50 + std::cos(angle) * 24, 56 + std::sin(angle) * 24);
        cairo_line_to(cairo, 50 + std::cos(angle) * 28, 56 + std::sin(angle) * 28);
    }
    stroke_units(cairo, 2.5, palette::STEEL);
    cairo_move_to(cairo, 50, 56);
    cairo_line_to(cairo, 66, 40);
    stroke_units(cairo, 4.0, palette::ACCENT);
    circle_path(cairo, 50, 56, 4);
    fill_units(cairo, palette::ACCENT);
}

void pictogram_challenge(cairo_t* cairo)
{
    // A target with a medal ribbon.
    for (int32_t ring = 0; ring < 4; ++ring) {
        circle_path(cairo, 50, 50, 38 - ring * 10);
        fill_units(cairo, ring % 2 == 0 ? palette::STEEL : palette::PANEL_DARK);
    }
    circle_path(cairo, 50, 50, 6);
    fill_units(cairo, palette::ACCENT);
    cairo_move_to(cairo, 88, 12);
    cairo_line_to(cairo, 54, 46);
    stroke_units(cairo, 4.0, palette::ACCENT);
    cairo_move_to(cairo, 88, 12);
    cairo_line_to(cairo, 78, 12);
    cairo_move_to(cairo, 88, 12);
    cairo_line_to(cairo, 88, 22);
    stroke_units(cairo, 4.0, palette::ACCENT);
}

void helmet(cairo_t* cairo, double x, double y, double scale, t_rgb colour)
{
    cairo_save(cairo);
    cairo_translate(cairo, x, y);
    cairo_scale(cairo, scale, scale);
    cairo_move_to(cairo, -26, 18);
    cairo_curve_to(cairo, -30, -20, 10, -34, 26, -6);
    cairo_line_to(cairo, 28, 10);
    cairo_line_to(cairo, 8, 10);
    cairo_line_to(cairo, 4, 22);
    cairo_line_to(cairo, -24, 22);
    cairo_close_path(cairo);
    fill_units(cairo, colour);
    cairo_move_to(cairo, -2, -4);
    cairo_line_to(cairo, 26, -4);
    cairo_line_to(cairo, 28, 6);
    cairo_line_to(cairo, 2, 6);
    cairo_close_path(cairo);
    fill_units(cairo, palette::NIGHT);
    cairo_move_to(cairo, -24, 8);
    cairo_line_to(cairo, -4, 8);
    stroke_units(cairo, 3.0, palette::WHITE, 0.6);
    cairo_restore(cairo);
}

void pictogram_one_player(cairo_t* cairo)
{
    helmet(cairo, 50, 54, 1.3, palette::ACCENT);
}

void pictogram_two_players(cairo_t* cairo)
{
    helmet(cairo, 36, 46, 0.95, palette::STEEL);
    helmet(cairo, 62, 62, 0.95, palette::ACCENT);
}

// The skill pictures: a rev gauge whose needle and lit segments rise with the level.
void skill_gauge(cairo_t* cairo, int32_t level)
{
    for (int32_t segment = 0; segment < 4; ++segment) {
        const double a0 = FULL_TURN * (0.5 + segment * 0.125) + 0.04;
        const double a1 = FULL_TURN * (0.5 + (segment + 1) * 0.125) - 0.04;
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, 50, 64, 40, a0, a1);
        const t_rgb lit =
            segment == 3 ? palette::SIGNAL_RED : (segment == 2 ? palette::ACCENT : palette::STEEL);
        stroke_units(cairo, 10.0, segment <= level ? lit : palette::PANEL_LIGHT,
                     segment <= level ? 1.0 : 0.5);
    }
    const double angle = FULL_TURN * (0.5 + (level + 0.5) * 0.125);
    cairo_move_to(cairo, 50, 64);
    cairo_line_to(cairo, 50 + std::cos(angle) * 32, 64 + std::sin(angle) * 32);
    stroke_units(cairo, 5.0, palette::TEXT);
    circle_path(cairo, 50, 64, 6);
    fill_units(cairo, palette::TEXT);
    for (int32_t chevron = 0; chevron <= level; ++chevron) {
        const double x = 50 - level * 7 + chevron * 14;
        cairo_move_to(cairo, x - 5, 92);
        cairo_line_to(cairo, x, 84);
        cairo_line_to(cairo, x + 5, 92);
        stroke_units(cairo, 3.5, palette::ACCENT);
    }
}

void pictogram_easy(cairo_t* cairo)
{
    skill_gauge(cairo, 0);
}
void pictogram_medium(cairo_t* cairo)
{
    skill_gauge(cairo, 1);
}
void pictogram_hard(cairo_t* cairo)
{
    skill_gauge(cairo, 2);
}
void pictogram_extreme(cairo_t* cairo)
{
    skill_gauge(cairo, 3);
}

void pictogram_visual(cairo_t* cairo)
{
    // A screen with mountains and a sun.
    add_rounded_rectangle(cairo, 12, 18, 76, 52, 5);
    fill_units(cairo, palette::PANEL_DARK);
    add_rounded_rectangle(cairo, 12, 18, 76, 52, 5);
    stroke_units(cairo, 4.0, palette::STEEL);
    cairo_move_to(cairo, 16, 66);
    cairo_line_to(cairo, 38, 38);
    cairo_line_to(cairo, 52, 54);
    cairo_line_to(cairo, 64, 44);
    cairo_line_to(cairo, 84, 66);
    cairo_close_path(cairo);
    fill_units(cairo, palette::STEEL);
    circle_path(cairo, 70, 32, 6);
    fill_units(cairo, palette::ACCENT);
    cairo_rectangle(cairo, 44, 70, 12, 10);
    cairo_rectangle(cairo, 32, 80, 36, 5);
    fill_units(cairo, palette::STEEL);
}

void pictogram_sound(cairo_t* cairo)
{
    cairo_move_to(cairo, 16, 40);
    cairo_line_to(cairo, 30, 40);
    cairo_line_to(cairo, 48, 22);
    cairo_line_to(cairo, 48, 78);
    cairo_line_to(cairo, 30, 60);
    cairo_line_to(cairo, 16, 60);
    cairo_close_path(cairo);
    fill_units(cairo, palette::STEEL);
    for (int32_t wave = 0; wave < 3; ++wave) {
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, 48, 50, 14 + wave * 11, -0.8, 0.8);
        stroke_units(cairo, 4.5, wave == 2 ? palette::ACCENT : palette::STEEL);
    }
}

void pictogram_controls(cairo_t* cairo)
{
    circle_path(cairo, 50, 50, 34);
    stroke_units(cairo, 9.0, palette::STEEL);
    circle_path(cairo, 50, 50, 10);
    fill_units(cairo, palette::STEEL);
    cairo_move_to(cairo, 16, 50);
    cairo_line_to(cairo, 84, 50);
    cairo_move_to(cairo, 50, 50);
    cairo_line_to(cairo, 50, 84);
    stroke_units(cairo, 7.0, palette::STEEL);
    cairo_rectangle(cairo, 47, 12, 6, 10);
    fill_units(cairo, palette::ACCENT);
}

void pictogram_assists(cairo_t* cairo)
{
    // A tyre with a guiding arrow round it.
    tyre(cairo, 50, 52, 26);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 50, 52, 38, FULL_TURN * 0.6, FULL_TURN * 0.95);
    stroke_units(cairo, 5.0, palette::ACCENT);
    const double angle = FULL_TURN * 0.95;
    const double tx = 50 + std::cos(angle) * 38;
    const double ty = 52 + std::sin(angle) * 38;
    cairo_move_to(cairo, tx + 8, ty - 2);
    cairo_line_to(cairo, tx - 1, ty + 9);
    cairo_line_to(cairo, tx - 6, ty - 6);
    cairo_close_path(cairo);
    fill_units(cairo, palette::ACCENT);
}

void folder_with_arrow(cairo_t* cairo, bool into)
{
    cairo_move_to(cairo, 12, 30);
    cairo_line_to(cairo, 38, 30);
    cairo_line_to(cairo, 44, 38);
    cairo_line_to(cairo, 88, 38);
    cairo_line_to(cairo, 88, 84);
    cairo_line_to(cairo, 12, 84);
    cairo_close_path(cairo);
    fill_units(cairo, palette::STEEL);
    cairo_rectangle(cairo, 12, 44, 76, 40);
    fill_units(cairo, palette::PANEL_LIGHT);
    const double y0 = into ? 8 : 70;
    const double y1 = into ? 70 : 8;
    cairo_move_to(cairo, 50, y0);
    cairo_line_to(cairo, 50, y1 + (into ? -10 : 10));
    stroke_units(cairo, 7.0, palette::ACCENT);
    cairo_move_to(cairo, 38, y1 + (into ? -14 : 14));
    cairo_line_to(cairo, 50, y1);
    cairo_line_to(cairo, 62, y1 + (into ? -14 : 14));
    cairo_close_path(cairo);
    fill_units(cairo, palette::ACCENT);
}

void pictogram_load(cairo_t* cairo)
{
    folder_with_arrow(cairo, false);
}
void pictogram_save(cairo_t* cairo)
{
    folder_with_arrow(cairo, true);
}

void pictogram_big_cross(cairo_t* cairo)
{
    cairo_move_to(cairo, 20, 20);
    cairo_line_to(cairo, 80, 80);
    cairo_move_to(cairo, 80, 20);
    cairo_line_to(cairo, 20, 80);
    stroke_units(cairo, 16.0, palette::SIGNAL_RED);
}

void pictogram_lock(cairo_t* cairo)
{
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 50, 40, 20, FULL_TURN / 2.0, FULL_TURN);
    cairo_line_to(cairo, 70, 48);
    cairo_move_to(cairo, 30, 48);
    cairo_line_to(cairo, 30, 40);
    stroke_units(cairo, 9.0, palette::STEEL);
    add_rounded_rectangle(cairo, 20, 46, 60, 44, 6);
    fill_units(cairo, palette::ACCENT);
    circle_path(cairo, 50, 64, 6);
    fill_units(cairo, palette::NIGHT);
    cairo_rectangle(cairo, 47, 64, 6, 14);
    fill_units(cairo, palette::NIGHT);
}

void pictogram_question(cairo_t* cairo)
{
    circle_path(cairo, 50, 50, 44);
    fill_units(cairo, palette::PANEL_LIGHT);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 50, 36, 16, FULL_TURN * 0.5, FULL_TURN * 1.12);
    cairo_curve_to(cairo, 60, 50, 50, 52, 50, 62);
    stroke_units(cairo, 9.0, palette::TEXT);
    circle_path(cairo, 50, 78, 6);
    fill_units(cairo, palette::TEXT);
}

// ---- car set-up icons ----

void setup_tyre_compound(cairo_t* cairo)
{
    tyre(cairo, 50, 50, 38);
    for (int32_t band = 0; band < 3; ++band) {
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, 50, 50, 31, FULL_TURN * (0.05 + band * 0.33), FULL_TURN * (0.25 + band * 0.33));
        const std::array<t_rgb, 3> compounds = {palette::SIGNAL_RED, palette::SIGNAL_AMBER, palette::TEXT};
        stroke_units(cairo, 5.0, compounds[static_cast<std::size_t>(band)]);
    }
}

void setup_tyre_pressure(cairo_t* cairo)
{
    tyre(cairo, 40, 56, 32);
    circle_path(cairo, 74, 28, 18);
    fill_units(cairo, palette::PANEL_DARK);
    circle_path(cairo, 74, 28, 18);
    stroke_units(cairo, 4.0, palette::TEXT);
    cairo_move_to(cairo, 74, 28);
    cairo_line_to(cairo, 84, 20);
    stroke_units(cairo, 3.5, palette::ACCENT);
}

void setup_gears(cairo_t* cairo)
{
    gear_path(cairo, 40, 58, 30, 23, 10);
    circle_path(cairo, 40, 58, 9);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    fill_units(cairo, palette::STEEL);
    gear_path(cairo, 74, 26, 19, 14, 8);
    circle_path(cairo, 74, 26, 6);
    fill_units(cairo, palette::ACCENT);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
}

void setup_brakes(cairo_t* cairo)
{
    circle_path(cairo, 50, 54, 36);
    fill_units(cairo, palette::STEEL);
    for (int32_t hole = 0; hole < 12; ++hole) {
        const double angle = FULL_TURN * hole / 12.0;
        circle_path(cairo, 50 + std::cos(angle) * 26, 54 + std::sin(angle) * 26, 2.5);
    }
    circle_path(cairo, 50, 54, 13);
    fill_units(cairo, palette::PANEL_DARK);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 50, 54, 33, FULL_TURN * 0.62, FULL_TURN * 0.88);
    stroke_units(cairo, 14.0, palette::ACCENT);
}

void setup_wings(cairo_t* cairo)
{
    for (int32_t element = 0; element < 2; ++element) {
        const double y = 40 + element * 20;
        cairo_move_to(cairo, 12, y + 6);
        cairo_curve_to(cairo, 30, y - 14, 70, y - 10, 90, y - 2 - element * 4);
        cairo_curve_to(cairo, 70, y + 2, 30, y + 4, 12, y + 6);
        cairo_close_path(cairo);
        fill_units(cairo, element == 0 ? palette::STEEL : palette::ACCENT);
    }
    cairo_move_to(cairo, 8, 84);
    cairo_line_to(cairo, 40, 84);
    cairo_move_to(cairo, 8, 92);
    cairo_line_to(cairo, 56, 92);
    stroke_units(cairo, 3.0, palette::TEXT, 0.6);
}

void vertical_double_arrow(cairo_t* cairo, double x, double y0, double y1)
{
    cairo_move_to(cairo, x, y0 + 6);
    cairo_line_to(cairo, x, y1 - 6);
    stroke_units(cairo, 3.5, palette::ACCENT);
    for (const double tip : {y0, y1}) {
        const double back = tip == y0 ? 9 : -9;
        cairo_move_to(cairo, x - 6, tip + back);
        cairo_line_to(cairo, x, tip);
        cairo_line_to(cairo, x + 6, tip + back);
        cairo_close_path(cairo);
        fill_units(cairo, palette::ACCENT);
    }
}

void setup_ride_height(cairo_t* cairo)
{
    draw_car_side(cairo, 6, 22, 76, 32, palette::STEEL, palette::PANEL_LIGHT, 1);
    cairo_move_to(cairo, 4, 84);
    cairo_line_to(cairo, 96, 84);
    stroke_units(cairo, 3.0, palette::TEXT, 0.7);
    vertical_double_arrow(cairo, 90, 52, 84);
}

void setup_roll_bar(cairo_t* cairo)
{
    cairo_move_to(cairo, 16, 30);
    cairo_line_to(cairo, 16, 66);
    cairo_curve_to(cairo, 16, 74, 22, 76, 30, 76);
    cairo_line_to(cairo, 70, 76);
    cairo_curve_to(cairo, 78, 76, 84, 74, 84, 66);
    cairo_line_to(cairo, 84, 30);
    stroke_units(cairo, 8.0, palette::STEEL);
    for (const double x : {34.0, 66.0}) {
        cairo_rectangle(cairo, x - 5, 70, 10, 12);
    }
    fill_units(cairo, palette::ACCENT);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 50, 50, 16, FULL_TURN * 0.6, FULL_TURN * 0.9);
    stroke_units(cairo, 3.0, palette::TEXT, 0.7);
}

void setup_suspension(cairo_t* cairo)
{
    cairo_move_to(cairo, 50, 8);
    for (int32_t coil = 0; coil < 7; ++coil) {
        cairo_line_to(cairo, coil % 2 == 0 ? 30 : 70, 18 + coil * 10);
    }
    cairo_line_to(cairo, 50, 92);
    stroke_units(cairo, 6.0, palette::STEEL);
    cairo_rectangle(cairo, 44, 30, 12, 40);
    fill_units(cairo, palette::ACCENT);
    cairo_rectangle(cairo, 30, 6, 40, 6);
    cairo_rectangle(cairo, 30, 88, 40, 6);
    fill_units(cairo, palette::TEXT);
}

void setup_camber(cairo_t* cairo)
{
    cairo_save(cairo);
    cairo_translate(cairo, 50, 52);
    cairo_rotate(cairo, -0.22);
    add_rounded_rectangle(cairo, -14, -34, 28, 68, 8);
    fill_units(cairo, {0.10, 0.11, 0.13});
    add_rounded_rectangle(cairo, -14, -34, 28, 68, 8);
    stroke_units(cairo, 3.0, palette::STEEL);
    cairo_move_to(cairo, 0, -44);
    cairo_line_to(cairo, 0, 40);
    stroke_units(cairo, 2.5, palette::ACCENT);
    cairo_restore(cairo);
    cairo_move_to(cairo, 50, 6);
    cairo_line_to(cairo, 50, 92);
    stroke_units(cairo, 2.0, palette::TEXT, 0.5);
    cairo_move_to(cairo, 10, 90);
    cairo_line_to(cairo, 90, 90);
    stroke_units(cairo, 3.0, palette::TEXT, 0.7);
}

void setup_toe_in(cairo_t* cairo)
{
    // Two front wheels seen from above, turned in towards each other.
    for (int32_t side = 0; side < 2; ++side) {
        cairo_save(cairo);
        cairo_translate(cairo, side == 0 ? 26 : 74, 52);
        cairo_rotate(cairo, side == 0 ? 0.25 : -0.25);
        add_rounded_rectangle(cairo, -9, -26, 18, 52, 5);
        fill_units(cairo, palette::STEEL);
        cairo_move_to(cairo, 0, -36);
        cairo_line_to(cairo, 0, 32);
        stroke_units(cairo, 2.5, palette::ACCENT);
        cairo_restore(cairo);
    }
    cairo_move_to(cairo, 34, 52);
    cairo_line_to(cairo, 66, 52);
    stroke_units(cairo, 4.0, palette::TEXT, 0.7);
}

void setup_fuel_mass(cairo_t* cairo)
{
    cairo_move_to(cairo, 24, 20);
    cairo_line_to(cairo, 60, 20);
    cairo_line_to(cairo, 78, 36);
    cairo_line_to(cairo, 78, 90);
    cairo_line_to(cairo, 24, 90);
    cairo_close_path(cairo);
    fill_units(cairo, palette::STEEL);
    cairo_rectangle(cairo, 28, 54, 46, 32);
    fill_units(cairo, palette::ACCENT);
    cairo_move_to(cairo, 64, 14);
    cairo_line_to(cairo, 84, 8);
    cairo_line_to(cairo, 88, 20);
    stroke_units(cairo, 5.0, palette::STEEL);
    cairo_rectangle(cairo, 30, 26, 20, 8);
    fill_units(cairo, palette::PANEL_DARK);
}

void setup_fuel_mix(cairo_t* cairo)
{
    cairo_move_to(cairo, 38, 10);
    cairo_curve_to(cairo, 50, 30, 62, 42, 62, 56);
    cairo_curve_to(cairo, 62, 72, 50, 80, 38, 80);
    cairo_curve_to(cairo, 26, 80, 14, 72, 14, 56);
    cairo_curve_to(cairo, 14, 42, 26, 30, 38, 10);
    cairo_close_path(cairo);
    fill_units(cairo, palette::ACCENT);
    circle_path(cairo, 74, 66, 18);
    fill_units(cairo, palette::PANEL_DARK);
    circle_path(cairo, 74, 66, 18);
    stroke_units(cairo, 4.0, palette::STEEL);
    cairo_move_to(cairo, 62, 66);
    cairo_line_to(cairo, 86, 66);
    cairo_move_to(cairo, 74, 54);
    cairo_line_to(cairo, 74, 78);
    stroke_units(cairo, 3.0, palette::STEEL);
}

void setup_ballast(cairo_t* cairo)
{
    cairo_move_to(cairo, 26, 34);
    cairo_line_to(cairo, 74, 34);
    cairo_line_to(cairo, 88, 88);
    cairo_line_to(cairo, 12, 88);
    cairo_close_path(cairo);
    fill_units(cairo, palette::STEEL);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 50, 26, 12, FULL_TURN / 2.0, FULL_TURN);
    stroke_units(cairo, 6.0, palette::STEEL);
    cairo_rectangle(cairo, 30, 56, 40, 8);
    fill_units(cairo, palette::ACCENT);
}

// Small line icons of the lists.
void icon_tick(cairo_t* cairo)
{
    cairo_move_to(cairo, 16, 52);
    cairo_line_to(cairo, 40, 76);
    cairo_line_to(cairo, 86, 24);
    stroke_units(cairo, 14.0, palette::SIGNAL_GREEN);
}

void icon_cross(cairo_t* cairo)
{
    cairo_move_to(cairo, 22, 22);
    cairo_line_to(cairo, 78, 78);
    cairo_move_to(cairo, 78, 22);
    cairo_line_to(cairo, 22, 78);
    stroke_units(cairo, 14.0, palette::SIGNAL_RED);
}

void icon_spanner(cairo_t* cairo)
{
    cairo_save(cairo);
    cairo_translate(cairo, 50, 50);
    cairo_rotate(cairo, FULL_TURN / 8.0);
    add_rounded_rectangle(cairo, -7, -10, 14, 52, 6);
    fill_units(cairo, palette::STEEL);
    circle_path(cairo, 0, -24, 20);
    fill_units(cairo, palette::STEEL);
    cairo_rectangle(cairo, -7, -48, 14, 22);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    cairo_restore(cairo);
}

void icon_star(cairo_t* cairo)
{
    for (int32_t i = 0; i < 10; ++i) {
        const double angle = FULL_TURN * i / 10.0 - FULL_TURN / 4.0;
        const double r = i % 2 == 0 ? 46.0 : 19.0;
        if (i == 0) {
            cairo_move_to(cairo, 50 + std::cos(angle) * r, 52 + std::sin(angle) * r);
        } else {
            cairo_line_to(cairo, 50 + std::cos(angle) * r, 52 + std::sin(angle) * r);
        }
    }
    cairo_close_path(cairo);
    fill_units(cairo, palette::SIGNAL_AMBER);
}

void icon_arrow_up(cairo_t* cairo)
{
    cairo_move_to(cairo, 50, 12);
    cairo_line_to(cairo, 90, 80);
    cairo_line_to(cairo, 10, 80);
    cairo_close_path(cairo);
    fill_units(cairo, palette::WHITE);
}

void icon_arrow_right(cairo_t* cairo)
{
    cairo_move_to(cairo, 20, 10);
    cairo_line_to(cairo, 88, 50);
    cairo_line_to(cairo, 20, 90);
    cairo_close_path(cairo);
    fill_units(cairo, palette::WHITE);
}

// Draws a pictogram scaled to the picture, keeping its aspect.
t_picture_painter pictogram_painter(t_pictogram pictogram)
{
    return [pictogram](cairo_t* cairo, double width, double height) {
        const double scale = std::min(width, height) / BOX;
        cairo_translate(cairo, (width - BOX * scale) / 2.0, (height - BOX * scale) / 2.0);
        cairo_scale(cairo, scale, scale);
        pictogram(cairo);
    };
}

// A pictogram on a round panel, as the menus' title pictures stand.
t_picture_painter emblem_painter(t_pictogram pictogram)
{
    return [pictogram](cairo_t* cairo, double width, double height) {
        const double side = std::min(width, height);
        cairo_pattern_t* glow = cairo_pattern_create_radial(width / 2.0, height / 2.0, side * 0.1,
                                                            width / 2.0, height / 2.0, side / 2.0);
        cairo_pattern_add_color_stop_rgba(glow, 0.0, 0.34, 0.38, 0.49, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 0.8, 0.15, 0.18, 0.23, 0.35);
        cairo_pattern_add_color_stop_rgba(glow, 1.0, 0.15, 0.18, 0.23, 0.0);
        cairo_set_source(cairo, glow);
        cairo_paint(cairo);
        cairo_pattern_destroy(glow);
        const double scale = side * 0.72 / BOX;
        cairo_translate(cairo, (width - BOX * scale) / 2.0, (height - BOX * scale) / 2.0);
        cairo_scale(cairo, scale, scale);
        pictogram(cairo);
    };
}

struct t_named_pictogram {
    const char* name;
    t_pictogram pictogram;
};

constexpr std::array<t_named_pictogram, 16> MODE_PICTURES = {{
    {"race", pictogram_race},
    {"career", pictogram_career},
    {"tt", pictogram_time_trial},
    {"chall", pictogram_challenge},
    {"onepl", pictogram_one_player},
    {"twopl", pictogram_two_players},
    {"easy", pictogram_easy},
    {"medium", pictogram_medium},
    {"hard", pictogram_hard},
    {"extreme", pictogram_extreme},
    {"visual", pictogram_visual},
    {"sound", pictogram_sound},
    {"controls", pictogram_controls},
    {"assists", pictogram_assists},
    {"load", pictogram_load},
    {"save", pictogram_save},
}};

constexpr std::array<t_named_pictogram, 13> SETUP_ICONS = {{
    {"tyrecomp", setup_tyre_compound},
    {"tyrepres", setup_tyre_pressure},
    {"gears", setup_gears},
    {"brakes", setup_brakes},
    {"wings", setup_wings},
    {"rideht", setup_ride_height},
    {"rollbar", setup_roll_bar},
    {"suspen", setup_suspension},
    {"camber", setup_camber},
    {"toe_in", setup_toe_in},
    {"fuelmass", setup_fuel_mass},
    {"fuelmix", setup_fuel_mix},
    {"ballast", setup_ballast},
}};

// ---- flags ----

enum class t_flag_kind { STRIPES_HORIZONTAL, STRIPES_VERTICAL, DISC, CROSSES, STARS_AND_STRIPES };

struct t_flag {
    const char* name;
    t_flag_kind kind;
    std::array<t_rgb, 3> colours;
    std::array<double, 3> shares;  // of the height (or width) per stripe
};

constexpr t_rgb FLAG_RED = {0.80, 0.10, 0.16};
constexpr t_rgb FLAG_BLUE = {0.0, 0.14, 0.45};
constexpr t_rgb FLAG_GREEN = {0.0, 0.55, 0.27};
constexpr t_rgb FLAG_GOLD = {1.0, 0.80, 0.0};
constexpr t_rgb FLAG_WHITE = {0.97, 0.97, 0.97};
constexpr t_rgb FLAG_BLACK = {0.05, 0.05, 0.05};

constexpr std::array<t_flag, 11> FLAGS = {{
    {"langUK", t_flag_kind::CROSSES, {FLAG_BLUE, FLAG_WHITE, FLAG_RED}, {}},
    {"langGER", t_flag_kind::STRIPES_HORIZONTAL, {FLAG_BLACK, FLAG_RED, FLAG_GOLD}, {1, 1, 1}},
    {"langFRA", t_flag_kind::STRIPES_VERTICAL, {FLAG_BLUE, FLAG_WHITE, FLAG_RED}, {1, 1, 1}},
    {"langITA", t_flag_kind::STRIPES_VERTICAL, {FLAG_GREEN, FLAG_WHITE, FLAG_RED}, {1, 1, 1}},
    {"langESP", t_flag_kind::STRIPES_HORIZONTAL, {FLAG_RED, FLAG_GOLD, FLAG_RED}, {1, 2, 1}},
    {"austria", t_flag_kind::STRIPES_HORIZONTAL, {FLAG_RED, FLAG_WHITE, FLAG_RED}, {1, 1, 1}},
    {"germany", t_flag_kind::STRIPES_HORIZONTAL, {FLAG_BLACK, FLAG_RED, FLAG_GOLD}, {1, 1, 1}},
    {"italy", t_flag_kind::STRIPES_VERTICAL, {FLAG_GREEN, FLAG_WHITE, FLAG_RED}, {1, 1, 1}},
    {"japan", t_flag_kind::DISC, {FLAG_WHITE, FLAG_RED, FLAG_WHITE}, {}},
    {"uk", t_flag_kind::CROSSES, {FLAG_BLUE, FLAG_WHITE, FLAG_RED}, {}},
    {"usa", t_flag_kind::STARS_AND_STRIPES, {FLAG_RED, FLAG_WHITE, FLAG_BLUE}, {}},
}};

void paint_flag_body(cairo_t* cairo, double width, double height, const t_flag& flag)
{
    switch (flag.kind) {
    case t_flag_kind::STRIPES_HORIZONTAL:
    case t_flag_kind::STRIPES_VERTICAL: {
        const double total = flag.shares[0] + flag.shares[1] + flag.shares[2];
        double start = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            const double share = flag.shares[i] / total;
            if (flag.kind == t_flag_kind::STRIPES_HORIZONTAL) {
                cairo_rectangle(cairo, 0.0, start * height, width, share * height + 0.5);
            } else {
                cairo_rectangle(cairo, start * width, 0.0, share * width + 0.5, height);
            }
            set_colour(cairo, flag.colours[i]);
            cairo_fill(cairo);
            start += share;
        }
        break;
    }
    case t_flag_kind::DISC:
        set_colour(cairo, flag.colours[0]);
        cairo_paint(cairo);
        fill_circle(cairo, width / 2.0, height / 2.0, height * 0.3, flag.colours[1]);
        break;
    case t_flag_kind::CROSSES: {
        set_colour(cairo, flag.colours[0]);
        cairo_paint(cairo);
        const double unit = height / 10.0;
        draw_line(cairo, 0.0, 0.0, width, height, unit * 2.0, flag.colours[1]);
        draw_line(cairo, width, 0.0, 0.0, height, unit * 2.0, flag.colours[1]);
        draw_line(cairo, 0.0, 0.0, width, height, unit * 0.8, flag.colours[2]);
        draw_line(cairo, width, 0.0, 0.0, height, unit * 0.8, flag.colours[2]);
        draw_line(cairo, width / 2.0, 0.0, width / 2.0, height, unit * 3.2, flag.colours[1]);
        draw_line(cairo, 0.0, height / 2.0, width, height / 2.0, unit * 3.2, flag.colours[1]);
        draw_line(cairo, width / 2.0, 0.0, width / 2.0, height, unit * 2.0, flag.colours[2]);
        draw_line(cairo, 0.0, height / 2.0, width, height / 2.0, unit * 2.0, flag.colours[2]);
        break;
    }
    case t_flag_kind::STARS_AND_STRIPES:
        for (int32_t stripe = 0; stripe < 13; ++stripe) {
            cairo_rectangle(cairo, 0.0, stripe * height / 13.0, width, height / 13.0 + 0.5);
            set_colour(cairo, stripe % 2 == 0 ? flag.colours[0] : flag.colours[1]);
            cairo_fill(cairo);
        }
        cairo_rectangle(cairo, 0.0, 0.0, width * 0.42, height * 7.0 / 13.0);
        set_colour(cairo, flag.colours[2]);
        cairo_fill(cairo);
        for (int32_t row = 0; row < 4; ++row) {
            for (int32_t column = 0; column < 5; ++column) {
                fill_circle(cairo, width * 0.42 * (column + 0.5) / 5.0,
                            height * 7.0 / 13.0 * (row + 0.5) / 4.0, height * 0.025, flag.colours[1]);
            }
        }
        break;
    }
}

void paint_flag(cairo_t* cairo, double width, double height, const t_flag& flag)
{
    cairo_save(cairo);
    add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 2.0);
    cairo_clip(cairo);
    cairo_translate(cairo, 1.0, 1.0);
    paint_flag_body(cairo, width - 2.0, height - 2.0, flag);
    cairo_restore(cairo);
    // A soft shine and a frame, so that a white flag still reads on a light panel.
    set_vertical_gradient(cairo, 0.0, height, palette::WHITE, palette::BLACK, 0.18, 0.12);
    add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 2.0);
    cairo_fill(cairo);
    add_rounded_rectangle(cairo, 0.5, 0.5, width - 1.0, height - 1.0, 2.0);
    set_colour(cairo, palette::NIGHT, 0.8);
    cairo_set_line_width(cairo, 1.0);
    cairo_stroke(cairo);
}

// The three categories' marks (prototype, GTS, GT) as three frames: one, two or three chevrons in
// the category's colour on a dark plate.
void paint_category_mark(cairo_t* cairo, double width, double height, int32_t frame, double style)
{
    const std::array<t_rgb, 3> colours = {palette::ACCENT, palette::STEEL, palette::SIGNAL_GREEN};
    add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, height * 0.25 * style);
    set_colour(cairo, palette::PANEL_DARK, 0.9);
    cairo_fill_preserve(cairo);
    set_colour(cairo, colours[static_cast<std::size_t>(frame)]);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);
    const int32_t chevrons = 3 - frame;
    const double step = height * 0.32;
    const double start = width / 2.0 - (chevrons - 1) * step / 2.0;
    for (int32_t i = 0; i < chevrons; ++i) {
        const double x = start + i * step;
        cairo_move_to(cairo, x - step * 0.35, height * 0.25);
        cairo_line_to(cairo, x + step * 0.2, height * 0.5);
        cairo_line_to(cairo, x - step * 0.35, height * 0.75);
        set_colour(cairo, colours[static_cast<std::size_t>(frame)]);
        cairo_set_line_width(cairo, height * 0.12);
        cairo_stroke(cairo);
    }
}

}  // namespace

void paint_country_flag(cairo_t* cairo, double width, double height, const std::string& name)
{
    for (const t_flag& flag : FLAGS) {
        if (name == flag.name) {
            paint_flag(cairo, width, height, flag);
        }
    }
}

void add_icon_and_flag_pictures(t_picture_list& list)
{
    add_picture(list, "graphics/ln_vert.psd", 2, 64, [](cairo_t* cairo, double width, double height) {
        cairo_pattern_t* line = cairo_pattern_create_linear(0.0, 0.0, 0.0, height);
        cairo_pattern_add_color_stop_rgba(line, 0.0, 1, 1, 1, 0.0);
        cairo_pattern_add_color_stop_rgba(line, 0.5, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(line, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cairo, line);
        cairo_rectangle(cairo, 0.0, 0.0, width, height);
        cairo_fill(cairo);
        cairo_pattern_destroy(line);
    });
    add_picture(list, "graphics/ln_horiz.psd", 64, 2, [](cairo_t* cairo, double width, double height) {
        cairo_pattern_t* line = cairo_pattern_create_linear(0.0, 0.0, width, 0.0);
        cairo_pattern_add_color_stop_rgba(line, 0.0, 1, 1, 1, 0.0);
        cairo_pattern_add_color_stop_rgba(line, 0.5, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(line, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cairo, line);
        cairo_rectangle(cairo, 0.0, 0.0, width, height);
        cairo_fill(cairo);
        cairo_pattern_destroy(line);
    });
    add_picture(list, "graphics/tick.psd", 24, 24, pictogram_painter(icon_tick));
    add_picture(list, "graphics/cross.psd", 24, 24, pictogram_painter(icon_cross));
    add_picture(list, "graphics/spanner.psd", 24, 24, pictogram_painter(icon_spanner));
    add_picture(list, "graphics/arrow_up.psd", 12, 12, pictogram_painter(icon_arrow_up));
    add_picture(list, "graphics/arrow_rt.psd", 12, 12, pictogram_painter(icon_arrow_right));
    add_picture(list, "graphics/star.psd", 24, 24, pictogram_painter(icon_star));
    // Plain swatches that the front end stretches into bands and tints.
    add_picture(list, "graphics/cl_beige.psd", 8, 8, [](cairo_t* cairo, double, double) {
        set_colour(cairo, {0.84, 0.79, 0.68});
        cairo_paint(cairo);
    });
    add_picture(list, "graphics/cl_grey.psd", 8, 8, [](cairo_t* cairo, double, double) {
        set_colour(cairo, palette::PANEL_DARK, 0.9);
        cairo_paint(cairo);
    });
    add_picture(list, "graphics/faded.psd", 64, 64, [](cairo_t* cairo, double width, double height) {
        cairo_pattern_t* shade =
            cairo_pattern_create_radial(width / 2, height / 2, 0, width / 2, height / 2, width * 0.7);
        cairo_pattern_add_color_stop_rgba(shade, 0.0, 0.0, 0.0, 0.0, 0.0);
        cairo_pattern_add_color_stop_rgba(shade, 1.0, 0.0, 0.0, 0.0, 0.85);
        cairo_set_source(cairo, shade);
        cairo_paint(cairo);
        cairo_pattern_destroy(shade);
    });
    // Category marks in three sizes.
    const std::array<std::array<int32_t, 2>, 3> category_sizes = {{{48, 24}, {64, 32}, {32, 16}}};
    const std::array<const char*, 3> category_names = {"ic_cats", "ic_cats2", "ic_cats3"};
    for (std::size_t i = 0; i < 3; ++i) {
        const double style = i == 1 ? 0.5 : 1.0;
        add_strip(list, std::string("graphics/logos/") + category_names[i] + ".psd", category_sizes[i][0],
                  category_sizes[i][1], 3,
                  [style](cairo_t* cairo, double width, double height, int32_t frame) {
                      paint_category_mark(cairo, width, height, frame, style);
                  });
    }
    for (const t_named_pictogram& mode : MODE_PICTURES) {
        add_picture(list, std::string("graphics/game/") + mode.name + ".psd", 256, 256,
                    emblem_painter(mode.pictogram));
    }
    add_picture(list, "graphics/game/bigcross.psd", 64, 64, pictogram_painter(pictogram_big_cross));
    add_picture(list, "graphics/game/ic_lock.psd", 32, 32, pictogram_painter(pictogram_lock));
    add_picture(list, "graphics/game/ic_quest.psd", 32, 32, pictogram_painter(pictogram_question));
    for (const t_named_pictogram& icon : SETUP_ICONS) {
        add_picture(list, std::string("graphics/csetup/") + icon.name + ".psd", 96, 96,
                    emblem_painter(icon.pictogram));
    }
    for (const t_flag& flag : FLAGS) {
        add_picture(
            list, std::string("graphics/flags/") + flag.name + ".psd", 48, 32,
            [flag](cairo_t* cairo, double width, double height) { paint_flag(cairo, width, height, flag); });
    }
}
