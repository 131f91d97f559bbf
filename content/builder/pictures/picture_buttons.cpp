// Buttons, bars and sliders. Most of them are tinted by the game with the front-end colours, so
// they are drawn in white and greys: the tint gives the colour, the greys the relief.
#include <array>
#include <cmath>

#include "pictures/picture_sets.h"

namespace {

constexpr double BUTTON_RADIUS = 5.0;

// A tintable button face in middle greys, so that the front end's light text stays readable on
// the tinted button and on its green highlight: a soft top gloss and a darker lower edge.
void paint_button_face(cairo_t* cairo, double x, double y, double width, double height, double radius)
{
    fill_panel(cairo, x, y, width, height, radius, {0.60, 0.61, 0.64}, {0.36, 0.37, 0.40}, 1.0);
    add_rounded_rectangle(cairo, x + 2.0, y + 2.0, width - 4.0, height * 0.45, radius - 1.0);
    set_colour(cairo, palette::WHITE, 0.16);
    cairo_fill(cairo);
}

// The footer's key caps stay light: the game fills them with its colour and they carry a symbol.
void paint_key_face(cairo_t* cairo, double x, double y, double width, double height, double radius)
{
    fill_panel(cairo, x, y, width, height, radius, {0.98, 0.98, 1.0}, {0.70, 0.72, 0.76}, 1.0);
}

// A tintable outline: a ring of the button's shape with a faint inside.
void paint_button_outline(cairo_t* cairo, double x, double y, double width, double height, double radius,
                          double line_width)
{
    add_rounded_rectangle(cairo, x + 1.0, y + 1.0, width - 2.0, height - 2.0, radius);
    set_colour(cairo, palette::WHITE, 0.12);
    cairo_fill_preserve(cairo);
    set_colour(cairo, palette::WHITE, 0.95);
    cairo_set_line_width(cairo, line_width);
    cairo_stroke(cairo);
}

// A slanted end on the right that marks the front end's buttons.
void paint_accent_cap(cairo_t* cairo, double width, double height, t_rgb colour)
{
    cairo_move_to(cairo, width - height * 0.9, 2.0);
    cairo_line_to(cairo, width - 2.0, 2.0);
    cairo_line_to(cairo, width - 2.0, height - 2.0);
    cairo_line_to(cairo, width - height * 1.3, height - 2.0);
    cairo_close_path(cairo);
    set_colour(cairo, colour, 0.9);
    cairo_fill(cairo);
}

void paint_chevron(cairo_t* cairo, double width, double height, bool left)
{
    cairo_save(cairo);
    if (left) {
        cairo_translate(cairo, width, 0.0);
        cairo_scale(cairo, -1.0, 1.0);
    }
    cairo_move_to(cairo, width * 0.15, height * 0.08);
    cairo_line_to(cairo, width * 0.92, height * 0.5);
    cairo_line_to(cairo, width * 0.15, height * 0.92);
    cairo_line_to(cairo, width * 0.32, height * 0.5);
    cairo_close_path(cairo);
    set_colour(cairo, palette::WHITE);
    cairo_fill_preserve(cairo);
    set_colour(cairo, palette::BLACK, 0.35);
    cairo_set_line_width(cairo, 1.0);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}

// The two key caps of the footer: frame 0 goes back, frame 1 accepts.
void paint_key_cap(cairo_t* cairo, double width, double height, int32_t frame)
{
    paint_key_face(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 4.0);
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    cairo_set_line_width(cairo, 2.2);
    set_colour(cairo, palette::PANEL_DARK);
    if (frame == 0) {
        // A return arrow.
        cairo_move_to(cairo, cx + 5.0, cy - 5.0);
        cairo_line_to(cairo, cx + 5.0, cy + 1.0);
        cairo_line_to(cairo, cx - 5.0, cy + 1.0);
        cairo_stroke(cairo);
        cairo_move_to(cairo, cx - 8.0, cy + 1.0);
        cairo_line_to(cairo, cx - 3.5, cy - 3.0);
        cairo_line_to(cairo, cx - 3.5, cy + 5.0);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    } else {
        // A tick.
        cairo_move_to(cairo, cx - 6.0, cy);
        cairo_line_to(cairo, cx - 1.5, cy + 4.5);
        cairo_line_to(cairo, cx + 6.5, cy - 5.0);
        cairo_stroke(cairo);
    }
}

// A level bar: the gradient behind, the fill that shows the value, the outline over both.
enum class t_bar_layer { GRADIENT, FILL, OUTLINE };

void paint_level_bar(cairo_t* cairo, double width, double height, t_bar_layer layer, bool segmented)
{
    const double radius = height / 2.5;
    switch (layer) {
    case t_bar_layer::GRADIENT: {
        add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, radius);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, 0.0, width, 0.0);
        cairo_pattern_add_color_stop_rgba(gradient, 0.0, 0.30, 0.34, 0.42, 0.85);
        cairo_pattern_add_color_stop_rgba(gradient, 1.0, 0.60, 0.66, 0.76, 0.85);
        cairo_set_source(cairo, gradient);
        cairo_fill(cairo);
        cairo_pattern_destroy(gradient);
        break;
    }
    case t_bar_layer::FILL:
        add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, radius);
        set_vertical_gradient(cairo, 0.0, height, palette::WHITE, {0.78, 0.78, 0.80});
        cairo_fill(cairo);
        if (segmented) {
            for (double x = 8.0; x < width - 2.0; x += 8.0) {
                draw_line(cairo, x, 1.0, x, height - 1.0, 1.0, palette::BLACK, 0.25);
            }
        }
        break;
    case t_bar_layer::OUTLINE:
        add_rounded_rectangle(cairo, 0.5, 0.5, width - 1.0, height - 1.0, radius);
        set_colour(cairo, palette::WHITE, 0.95);
        cairo_set_line_width(cairo, 1.0);
        cairo_stroke(cairo);
        add_rounded_rectangle(cairo, 1.5, 1.5, width - 3.0, height / 2.0 - 1.0, radius - 1.0);
        set_colour(cairo, palette::WHITE, 0.18);
        cairo_fill(cairo);
        break;
    }
}

// The title band at the top of a front-end screen and its partner at the bottom.
void paint_title_band(cairo_t* cairo, double width, double height, bool top)
{
    set_vertical_gradient(cairo, 0.0, height, top ? palette::PANEL : palette::PANEL_DARK,
                          top ? palette::PANEL_DARK : palette::NIGHT, 0.94, 0.94);
    cairo_rectangle(cairo, 0.0, 0.0, width, height);
    cairo_fill(cairo);
    const double edge = top ? height - 3.0 : 0.0;
    cairo_rectangle(cairo, 0.0, edge, width, 3.0);
    set_colour(cairo, palette::ACCENT);
    cairo_fill(cairo);
    // A sweep of darker slants gives the band its motion.
    for (int32_t i = 0; i < 6; ++i) {
        const double x = width * 0.55 + i * 26.0;
        cairo_move_to(cairo, x, top ? 0.0 : 3.0);
        cairo_line_to(cairo, x + 14.0, top ? 0.0 : 3.0);
        cairo_line_to(cairo, x + 14.0 - height * 0.5, top ? height - 3.0 : height);
        cairo_line_to(cairo, x - height * 0.5, top ? height - 3.0 : height);
        cairo_close_path(cairo);
        set_colour(cairo, palette::STEEL, 0.05 + 0.02 * i);
        cairo_fill(cairo);
    }
}

void paint_sub_band(cairo_t* cairo, double width, double height, double alpha)
{
    set_vertical_gradient(cairo, 0.0, height, palette::PANEL_LIGHT, palette::PANEL, alpha, alpha);
    cairo_rectangle(cairo, 0.0, 0.0, width, height);
    cairo_fill(cairo);
    draw_line(cairo, 0.0, height - 0.5, width, height - 0.5, 1.0, palette::STEEL, 0.6);
    draw_line(cairo, 0.0, 0.5, width, 0.5, 1.0, palette::WHITE, 0.25);
}

// A list highlight bar: a bright middle band that fades out at both ends.
void paint_list_bar(cairo_t* cairo, double width, double height)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, 0.0, width, 0.0);
    cairo_pattern_add_color_stop_rgba(gradient, 0.0, 1.0, 1.0, 1.0, 0.0);
    cairo_pattern_add_color_stop_rgba(gradient, 0.15, 1.0, 1.0, 1.0, 0.8);
    cairo_pattern_add_color_stop_rgba(gradient, 0.85, 1.0, 1.0, 1.0, 0.8);
    cairo_pattern_add_color_stop_rgba(gradient, 1.0, 1.0, 1.0, 1.0, 0.0);
    cairo_rectangle(cairo, 0.0, 2.0, width, height - 4.0);
    cairo_set_source(cairo, gradient);
    cairo_fill(cairo);
    cairo_pattern_destroy(gradient);
}

// The table edge: a rounded left corner (the right is its mirror) and the straight middle.
void paint_table_corner(cairo_t* cairo, double width, double height)
{
    cairo_move_to(cairo, width, 0.0);
    cairo_line_to(cairo, width * 0.6, 0.0);
    cairo_curve_to(cairo, 0.0, 0.0, 0.0, 0.0, 0.0, height * 0.6);
    cairo_line_to(cairo, 0.0, height);
    cairo_line_to(cairo, width, height);
    cairo_close_path(cairo);
    set_vertical_gradient(cairo, 0.0, height, palette::PANEL_LIGHT, palette::PANEL, 0.95, 0.95);
    cairo_fill(cairo);
    draw_line(cairo, width * 0.6, 0.5, width, 0.5, 1.0, palette::STEEL, 0.8);
}

void paint_table_middle(cairo_t* cairo, double width, double height)
{
    set_vertical_gradient(cairo, 0.0, height, palette::PANEL_LIGHT, palette::PANEL, 0.95, 0.95);
    cairo_rectangle(cairo, 0.0, 0.0, width, height);
    cairo_fill(cairo);
    draw_line(cairo, 0.0, 0.5, width, 0.5, 1.0, palette::STEEL, 0.8);
}

// A translucent text panel.
void paint_text_panel(cairo_t* cairo, double width, double height)
{
    fill_panel(cairo, 0.5, 0.5, width - 1.0, height - 1.0, 6.0, palette::PANEL, palette::PANEL_DARK, 0.82);
    cairo_rectangle(cairo, 6.0, 4.0, 3.0, height - 8.0);
    set_colour(cairo, palette::ACCENT, 0.9);
    cairo_fill(cairo);
}

// A controller's two sticks, as the controls screens show them; `second` lights the right stick.
void paint_sticks(cairo_t* cairo, double width, double height, bool second)
{
    fill_panel(cairo, 4.0, height * 0.2, width - 8.0, height * 0.6, height * 0.25, palette::PANEL_LIGHT,
               palette::PANEL, 0.95);
    for (int32_t stick = 0; stick < 2; ++stick) {
        const double cx = width * (stick == 0 ? 0.3 : 0.7);
        const double cy = height * 0.5;
        const bool lit = (stick == 1) == second;
        fill_circle(cairo, cx, cy, height * 0.2, palette::NIGHT, 0.9);
        fill_circle(cairo, cx, cy, height * 0.13, lit ? palette::ACCENT : palette::STEEL);
        stroke_circle(cairo, cx, cy, height * 0.2, 1.5, palette::STEEL, 0.7);
    }
}

// A keyboard drawn from key caps: the keys the game uses by default stand out in the accent.
void paint_keyboard(cairo_t* cairo, double width, double height, bool arrows_lit)
{
    fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 8.0, palette::PANEL, palette::PANEL_DARK, 0.95);
    const double key = width / 20.0;
    for (int32_t row = 0; row < 4; ++row) {
        const int32_t count = 12 - row;
        for (int32_t column = 0; column < count; ++column) {
            const double x = key * 0.6 + row * key * 0.4 + column * key * 1.1;
            const double y = key * 0.6 + row * key * 1.1;
            const bool lit =
                !arrows_lit && ((row == 1 && column >= 1 && column <= 3) || (row == 2 && column == 2));
            add_rounded_rectangle(cairo, x, y, key, key, 2.0);
            set_colour(cairo, lit ? palette::ACCENT : palette::PANEL_LIGHT);
            cairo_fill(cairo);
        }
    }
    // The arrow block and the space bar.
    const double ax = width - key * 4.4;
    const double ay = key * 0.6 + 2.0 * key * 1.1;
    const std::array<std::array<double, 2>, 4> arrows = {{{1.1, 0.0}, {0.0, 1.1}, {1.1, 1.1}, {2.2, 1.1}}};
    for (const auto& place : arrows) {
        add_rounded_rectangle(cairo, ax + place[0] * key, ay + place[1] * key, key, key, 2.0);
        set_colour(cairo, arrows_lit ? palette::ACCENT : palette::PANEL_LIGHT);
        cairo_fill(cairo);
    }
    add_rounded_rectangle(cairo, key * 4.0, key * 0.6 + 4.0 * key * 1.1, key * 7.0, key, 2.0);
    set_colour(cairo, palette::PANEL_LIGHT);
    cairo_fill(cairo);
}

// A steering wheel with its pedals, for the wheel's controls screen.
void paint_wheel_and_pedals(cairo_t* cairo, double width, double height)
{
    fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 8.0, palette::PANEL, palette::PANEL_DARK, 0.95);
    const double cx = width * 0.36;
    const double cy = height * 0.5;
    const double r = height * 0.36;
    stroke_circle(cairo, cx, cy, r, r * 0.22, palette::STEEL);
    fill_circle(cairo, cx, cy, r * 0.28, palette::PANEL_LIGHT);
    for (double angle : {FULL_TURN * 0.5, 0.0, FULL_TURN * 0.25}) {
        draw_line(cairo, cx, cy, cx + std::cos(angle) * r, cy + std::sin(angle) * r, r * 0.16,
                  palette::STEEL);
    }
    cairo_rectangle(cairo, cx - 3.0, cy - r - r * 0.11, 6.0, r * 0.22);
    set_colour(cairo, palette::ACCENT);
    cairo_fill(cairo);
    for (int32_t pedal = 0; pedal < 3; ++pedal) {
        const double px = width * 0.66 + pedal * width * 0.1;
        add_rounded_rectangle(cairo, px, height * 0.35, width * 0.07, height * 0.45, 3.0);
        set_colour(cairo, pedal == 2 ? palette::ACCENT : palette::PANEL_LIGHT);
        cairo_fill(cairo);
    }
}

struct t_button_shape {
    const char* name;
    int32_t width;
    int32_t height;
    enum { FACE, OUTLINE, THICK_OUTLINE, ACCENT_FACE, ROUND_FACE, ROUND_OUTLINE } kind;
};

constexpr std::array<t_button_shape, 14> BUTTON_SHAPES = {{
    {"button", 224, 30, t_button_shape::FACE},
    {"bu_big", 288, 40, t_button_shape::FACE},
    {"bu_title", 160, 30, t_button_shape::FACE},
    {"bu_titl2", 160, 30, t_button_shape::ACCENT_FACE},
    {"bu_outln", 224, 30, t_button_shape::OUTLINE},
    {"bu_outl2", 224, 30, t_button_shape::THICK_OUTLINE},
    {"bu_outl3", 288, 40, t_button_shape::OUTLINE},
    {"bu_sht", 112, 26, t_button_shape::FACE},
    {"bu_shtol", 112, 26, t_button_shape::OUTLINE},
    {"bu_shto2", 112, 26, t_button_shape::THICK_OUTLINE},
    {"bu_shtrd", 112, 26, t_button_shape::ACCENT_FACE},
    {"bu_rnd", 30, 30, t_button_shape::ROUND_FACE},
    {"bu_rndol", 30, 30, t_button_shape::ROUND_OUTLINE},
    {"bu_tit01", 640, 67, t_button_shape::FACE},  // replaced below by a title band
}};

void paint_button_shape(cairo_t* cairo, double width, double height, const t_button_shape& shape)
{
    switch (shape.kind) {
    case t_button_shape::FACE:
        paint_button_face(cairo, 0.5, 0.5, width - 1.0, height - 1.0, BUTTON_RADIUS);
        break;
    case t_button_shape::OUTLINE:
        paint_button_outline(cairo, 0.0, 0.0, width, height, BUTTON_RADIUS, 1.5);
        break;
    case t_button_shape::THICK_OUTLINE:
        paint_button_outline(cairo, 0.5, 0.5, width - 1.0, height - 1.0, BUTTON_RADIUS, 2.5);
        break;
    case t_button_shape::ACCENT_FACE:
        paint_button_face(cairo, 0.5, 0.5, width - 1.0, height - 1.0, BUTTON_RADIUS);
        paint_accent_cap(cairo, width, height, palette::ACCENT);
        break;
    case t_button_shape::ROUND_FACE:
        fill_circle(cairo, width / 2.0, height / 2.0, width / 2.0 - 1.0, {0.48, 0.49, 0.52});
        fill_circle(cairo, width / 2.0, height * 0.4, width * 0.3, palette::WHITE, 0.15);
        break;
    case t_button_shape::ROUND_OUTLINE:
        stroke_circle(cairo, width / 2.0, height / 2.0, width / 2.0 - 1.5, 2.0, palette::WHITE);
        break;
    }
}

}  // namespace

void add_button_and_bar_pictures(t_picture_list& list)
{
    for (const t_button_shape& shape : BUTTON_SHAPES) {
        if (std::string(shape.name) == "bu_tit01") {
            continue;
        }
        add_picture(list, std::string("graphics/buttons/") + shape.name + ".psd", shape.width, shape.height,
                    [shape](cairo_t* cairo, double width, double height) {
                        paint_button_shape(cairo, width, height, shape);
                    });
    }
    add_picture(
        list, "graphics/buttons/bu_tit01.psd", 640, 67,
        [](cairo_t* cairo, double width, double height) { paint_title_band(cairo, width, height, true); });
    add_picture(
        list, "graphics/buttons/bu_arrow.psd", 12, 16,
        [](cairo_t* cairo, double width, double height) { paint_chevron(cairo, width, height, false); });
    add_picture(
        list, "graphics/buttons/bu_larro.psd", 16, 20,
        [](cairo_t* cairo, double width, double height) { paint_chevron(cairo, width, height, true); });
    add_picture(
        list, "graphics/buttons/bu_rarro.psd", 16, 20,
        [](cairo_t* cairo, double width, double height) { paint_chevron(cairo, width, height, false); });
    add_picture(
        list, "graphics/buttons/bigarrow.psd", 32, 32,
        [](cairo_t* cairo, double width, double height) { paint_chevron(cairo, width, height, false); });
    add_strip(list, "graphics/buttons/bu_pc3.psd", 24, 20, 2, paint_key_cap);
    add_picture(
        list, "graphics/buttons/bu_stix.psd", 128, 64,
        [](cairo_t* cairo, double width, double height) { paint_sticks(cairo, width, height, false); });
    add_picture(
        list, "graphics/buttons/bu_stix2.psd", 128, 64,
        [](cairo_t* cairo, double width, double height) { paint_sticks(cairo, width, height, true); });
    add_picture(
        list, "graphics/buttons/bu_pc.psd", 320, 120,
        [](cairo_t* cairo, double width, double height) { paint_keyboard(cairo, width, height, true); });
    add_picture(list, "graphics/buttons/bu_pc2.psd", 320, 120, paint_wheel_and_pedals);

    add_picture(list, "graphics/bars/list_bar.psd", 256, 22, paint_list_bar);
    add_picture(list, "graphics/bars/lb_corn.psd", 12, 22, paint_table_corner);
    add_picture(list, "graphics/bars/lb_mid.psd", 8, 22, paint_table_middle);
    add_picture(list, "graphics/bars/titbart.psd", 640, 67, [](cairo_t* cairo, double width, double height) {
        paint_title_band(cairo, width, height, true);
    });
    add_picture(list, "graphics/bars/titbarb.psd", 640, 67, [](cairo_t* cairo, double width, double height) {
        paint_title_band(cairo, width, height, false);
    });
    add_picture(list, "graphics/bars/subbart.psd", 640, 24, [](cairo_t* cairo, double width, double height) {
        paint_sub_band(cairo, width, height, 0.9);
    });
    add_picture(list, "graphics/bars/subbarb.psd", 200, 24, [](cairo_t* cairo, double width, double height) {
        paint_sub_band(cairo, width, height, 0.9);
    });
    add_picture(list, "graphics/bars/i_subbar.psd", 640, 24, [](cairo_t* cairo, double width, double height) {
        paint_sub_band(cairo, width, height, 0.75);
    });
    add_picture(list, "graphics/bars/txt_bkg1.psd", 300, 40, paint_text_panel);
    add_picture(list, "graphics/bars/txt_bkg2.psd", 300, 120, paint_text_panel);

    // Level bars: name stem, size, segmented fill.
    struct t_level_bar {
        const char* gradient;
        const char* fill;
        const char* outline;
        int32_t width;
        int32_t height;
        bool segmented;
    };
    const std::array<t_level_bar, 6> bars = {{
        {"sld_grad", "sld_fill", "sld_outl", 160, 12, false},
        {"rt_grad", "rt_fill", "rt_outln", 120, 10, true},
        {"rt_grad2", "rt_fill2", "rt_outl2", 160, 14, true},
        {"snd_grad", "snd_fill", nullptr, 200, 14, true},
        {"ld_grad", "ld_fill", "ld_outln", 320, 16, false},
        {"ld_ntscg", "ld_ntscf", "ld_ntsco", 320, 16, false},
    }};
    for (const t_level_bar& bar : bars) {
        const std::string folder = "graphics/bars/";
        const bool segmented = bar.segmented;
        add_picture(list, folder + bar.gradient + ".psd", bar.width, bar.height,
                    [](cairo_t* cairo, double width, double height) {
                        paint_level_bar(cairo, width, height, t_bar_layer::GRADIENT, false);
                    });
        add_picture(list, folder + bar.fill + ".psd", bar.width, bar.height,
                    [segmented](cairo_t* cairo, double width, double height) {
                        paint_level_bar(cairo, width, height, t_bar_layer::FILL, segmented);
                    });
        if (bar.outline != nullptr) {
            add_picture(list, folder + bar.outline + ".psd", bar.width, bar.height,
                        [](cairo_t* cairo, double width, double height) {
                            paint_level_bar(cairo, width, height, t_bar_layer::OUTLINE, false);
                        });
        }
    }
}
