// The race's head-up display: start lights, driving-aid icons, dials, gears, digits, the fuel
// strip and the rear-view panel; and the emotion sprites that the race view draws over the cars. Pictures the
// game tints are white; the rest carry their colours.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "pictures/picture_sets.h"

namespace {

constexpr int32_t CORNER_CELL = 64;    // pixels a side of one driving-aid icon
constexpr int32_t CORNER_COLUMNS = 4;  // icons side by side in corners.psd
constexpr int32_t CORNER_TYPES = 30;
constexpr int32_t CORNER_ROWS = (CORNER_TYPES + CORNER_COLUMNS - 1) / CORNER_COLUMNS;
constexpr int32_t FUEL_FRAMES = 6;
constexpr int32_t START_LIGHT_STATES = 5;  // 0 dark, 1 to 3 red, 4 green
constexpr int32_t REV_NUMBERS = 12;        // thousands of revolutions a minute, 0 to 11
constexpr int32_t REV_NUMBER_FRAMES =
    21;  // the dial's labels, 0 to 20 thousand: its scale follows the engine
constexpr std::array<const char*, 9> GEAR_LABELS = {"R", "N", "1", "2", "3", "4", "5", "6", "7"};

void paint_outlined_text(cairo_t* cairo, const std::string& text, double x, double baseline, double size,
                         t_rgb colour)
{
    cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cairo, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, text.c_str(), &extents);
    cairo_move_to(cairo, x - extents.width / 2.0 - extents.x_bearing, baseline);
    cairo_text_path(cairo, text.c_str());
    set_colour(cairo, palette::BLACK, 0.75);
    cairo_set_line_width(cairo, std::max(2.0, size / 9.0));
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cairo);
    set_colour(cairo, colour);
    cairo_fill(cairo);
}

void paint_digit(cairo_t* cairo, double width, double height, int32_t digit)
{
    paint_outlined_text(cairo, std::to_string(digit), width / 2.0, height * 0.86, height * 0.95,
                        palette::WHITE);
}

// ---- start lights ----

void paint_start_lights(cairo_t* cairo, double width, double height, int32_t state)
{
    fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 10.0, palette::PANEL_DARK, palette::NIGHT, 0.9);
    constexpr int32_t COLUMNS = 3;
    for (int32_t column = 0; column < COLUMNS; ++column) {
        const double cx = width * (column + 0.5) / COLUMNS;
        for (int32_t row = 0; row < 2; ++row) {
            const double cy = height * (row == 0 ? 0.3 : 0.7);
            const double r = height * 0.16;
            const bool red = state >= 1 && state <= 3 && column < state;
            const bool green = state == 4;
            const t_rgb lamp = green ? palette::SIGNAL_GREEN : (red ? palette::SIGNAL_RED : palette::PANEL);
            if (red || green) {
                cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r * 1.8);
                cairo_pattern_add_color_stop_rgba(glow, 0.0, lamp.red, lamp.green, lamp.blue, 0.6);
                cairo_pattern_add_color_stop_rgba(glow, 1.0, lamp.red, lamp.green, lamp.blue, 0.0);
                cairo_set_source(cairo, glow);
                cairo_arc(cairo, cx, cy, r * 1.8, 0.0, FULL_TURN);
                cairo_fill(cairo);
                cairo_pattern_destroy(glow);
            }
            fill_circle(cairo, cx, cy, r, lamp);
            fill_circle(cairo, cx - r * 0.3, cy - r * 0.3, r * 0.35, palette::WHITE,
                        red || green ? 0.55 : 0.12);
            stroke_circle(cairo, cx, cy, r, 1.5, palette::BLACK, 0.8);
        }
    }
}

// ---- driving-aid icons ----

// The bend of each pair of types: how far the road turns (radians) and whether it turns back.
struct t_bend {
    double turn;
    bool chicane;
};

constexpr std::array<t_bend, 5> BENDS = {{
    {3.0, false},  // hairpin
    {1.9, false},  // tight
    {1.3, false},  // medium
    {0.7, false},  // fast
    {1.0, true},   // chicane
}};

// Type t: shape t / 3 (a bend, left for even shapes and right for odd ones), class t % 3, which
// also picks the game's tint: 0 brake hard, 2 brake, 1 lift.
void paint_corner_icon(cairo_t* cairo, double side, int32_t type)
{
    const int32_t shape = type / 3;
    const int32_t severity = type % 3 == 0 ? 3 : (type % 3 == 2 ? 2 : 1);
    const t_bend bend = BENDS[static_cast<std::size_t>(shape / 2 % 5)];
    const double direction = shape % 2 == 0 ? -1.0 : 1.0;
    // Walk the arrow's centre line in unit steps: straight up, the bend, and on.
    constexpr std::size_t COUNT = 48;
    std::array<std::array<double, 2>, COUNT> points = {};
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;  // 0 up, positive to the right
    for (std::size_t i = 0; i < COUNT; ++i) {
        points[i] = {x, y};
        const double t = static_cast<double>(i) / (COUNT - 1);
        double turn_rate = 0.0;
        if (t > 0.3 && t < 0.8) {
            turn_rate = bend.turn / (0.5 * (COUNT - 1));
            if (bend.chicane && t > 0.55) {
                turn_rate = -turn_rate;
            }
        }
        heading += direction * turn_rate;
        x += std::sin(heading);
        y -= std::cos(heading);
    }
    // Fit the line, with room for its width and head, into the part of the cell above the bars.
    double min_x = 0.0;
    double max_x = 0.0;
    double min_y = 0.0;
    double max_y = 0.0;
    for (const auto& point : points) {
        min_x = std::min(min_x, point[0]);
        max_x = std::max(max_x, point[0]);
        min_y = std::min(min_y, point[1]);
        max_y = std::max(max_y, point[1]);
    }
    const double room = side * 0.62;
    const double scale = room / std::max(max_x - min_x, max_y - min_y);
    cairo_save(cairo);
    cairo_translate(cairo, side / 2.0 - (min_x + max_x) / 2.0 * scale,
                    side * 0.45 - (min_y + max_y) / 2.0 * scale);
    cairo_new_path(cairo);
    for (std::size_t i = 0; i + 4 < COUNT; ++i) {
        cairo_line_to(cairo, points[i][0] * scale, points[i][1] * scale);
    }
    const double line = side * 0.11;
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    set_colour(cairo, palette::BLACK, 0.7);
    cairo_set_line_width(cairo, line + 4.0);
    cairo_stroke_preserve(cairo);
    set_colour(cairo, palette::WHITE);
    cairo_set_line_width(cairo, line);
    cairo_stroke(cairo);
    // The arrow head along the last heading.
    const auto& tip = points[COUNT - 1];
    const auto& base = points[COUNT - 5];
    const double length = std::max(1e-6, std::hypot(tip[0] - base[0], tip[1] - base[1]));
    const double ux = (tip[0] - base[0]) / length;
    const double uy = (tip[1] - base[1]) / length;
    const double bx = base[0] * scale;
    const double by = base[1] * scale;
    const double head = line * 1.6;
    cairo_move_to(cairo, bx + ux * head * 1.3, by + uy * head * 1.3);
    cairo_line_to(cairo, bx - uy * head, by + ux * head);
    cairo_line_to(cairo, bx + uy * head, by - ux * head);
    cairo_close_path(cairo);
    set_colour(cairo, palette::BLACK, 0.7);
    cairo_set_line_width(cairo, 3.0);
    cairo_stroke_preserve(cairo);
    set_colour(cairo, palette::WHITE);
    cairo_fill(cairo);
    cairo_restore(cairo);
    // How hard to brake: one to three bars along the bottom.
    for (int32_t bar = 0; bar < severity; ++bar) {
        add_rounded_rectangle(cairo, side * (0.34 + bar * 0.12), side * 0.84, side * 0.08, side * 0.08, 1.5);
        set_colour(cairo, palette::WHITE);
        cairo_fill_preserve(cairo);
        set_colour(cairo, palette::BLACK, 0.6);
        cairo_set_line_width(cairo, 1.0);
        cairo_stroke(cairo);
    }
}

void paint_corner_sheet(cairo_t* cairo, double, double)
{
    for (int32_t type = 0; type < CORNER_TYPES; ++type) {
        cairo_save(cairo);
        cairo_translate(cairo, (type % CORNER_COLUMNS) * CORNER_CELL, (type / CORNER_COLUMNS) * CORNER_CELL);
        cairo_rectangle(cairo, 0.0, 0.0, CORNER_CELL, CORNER_CELL);
        cairo_clip(cairo);
        paint_corner_icon(cairo, CORNER_CELL, type);
        cairo_restore(cairo);
    }
}

void paint_corner_base(cairo_t* cairo, double width, double height)
{
    add_rounded_rectangle(cairo, 2.0, 2.0, width - 4.0, height - 4.0, 10.0);
    set_vertical_gradient(cairo, 0.0, height, palette::PANEL, palette::NIGHT, 0.75, 0.75);
    cairo_fill_preserve(cairo);
    set_colour(cairo, palette::WHITE, 0.8);
    cairo_set_line_width(cairo, 2.0);
    cairo_stroke(cairo);
}

// ---- dials ----

constexpr double DIAL_START = FULL_TURN * 0.375;  // angle of 0 revolutions, clockwise from +x
constexpr double DIAL_SWEEP = FULL_TURN * 0.75;

void paint_dial(cairo_t* cairo, double width, double height)
{
    // Drawn round and squeezed to the picture's shape (the widescreen dial is narrower).
    cairo_save(cairo);
    cairo_scale(cairo, width / height, 1.0);
    const double c = height / 2.0;
    const double r = height * 0.47;
    cairo_pattern_t* face = cairo_pattern_create_radial(c, c * 0.8, r * 0.1, c, c, r);
    cairo_pattern_add_color_stop_rgba(face, 0.0, 0.17, 0.20, 0.26, 0.92);
    cairo_pattern_add_color_stop_rgba(face, 1.0, 0.05, 0.06, 0.08, 0.92);
    cairo_set_source(cairo, face);
    cairo_arc(cairo, c, c, r, 0.0, FULL_TURN);
    cairo_fill(cairo);
    cairo_pattern_destroy(face);
    stroke_circle(cairo, c, c, r, 3.0, palette::STEEL);
    stroke_circle(cairo, c, c, r - 3.0, 1.0, palette::BLACK, 0.6);
    // The red zone over the last sixth.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, c, c, r * 0.86, DIAL_START + DIAL_SWEEP * 0.83, DIAL_START + DIAL_SWEEP);
    set_colour(cairo, palette::SIGNAL_RED, 0.9);
    cairo_set_line_width(cairo, r * 0.09);
    cairo_stroke(cairo);
    // Ticks: a long one per thousand, short ones between.
    constexpr int32_t MARKS = (REV_NUMBERS - 1) * 2;
    for (int32_t mark = 0; mark <= MARKS; ++mark) {
        const double angle = DIAL_START + DIAL_SWEEP * mark / MARKS;
        const double inner = mark % 2 == 0 ? r * 0.74 : r * 0.8;
        draw_line(cairo, c + std::cos(angle) * inner, c + std::sin(angle) * inner,
                  c + std::cos(angle) * r * 0.9, c + std::sin(angle) * r * 0.9, mark % 2 == 0 ? 2.5 : 1.2,
                  palette::TEXT);
    }
    fill_circle(cairo, c, c, r * 0.09, palette::PANEL_LIGHT);
    stroke_circle(cairo, c, c, r * 0.09, 1.5, palette::ACCENT);
    cairo_restore(cairo);
}

void paint_lamp(cairo_t* cairo, double width, double height, bool traction)
{
    add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 3.0);
    set_colour(cairo, palette::NIGHT, 0.85);
    cairo_fill(cairo);
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double r = height * 0.28;
    set_colour(cairo, palette::SIGNAL_AMBER);
    cairo_set_line_width(cairo, 1.6);
    if (!traction) {
        // A wheel between brackets: the anti-lock lamp.
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, cx, cy, r, 0.0, FULL_TURN);
        cairo_stroke(cairo);
        for (const double side : {-1.0, 1.0}) {
            cairo_new_sub_path(cairo);
            cairo_arc(cairo, cx, cy, r * 1.6, side < 0 ? FULL_TURN * 0.35 : -FULL_TURN * 0.15,
                      side < 0 ? FULL_TURN * 0.65 : FULL_TURN * 0.15);
            cairo_stroke(cairo);
        }
    } else {
        // A car with two skid lines: the traction-control lamp.
        add_rounded_rectangle(cairo, cx - r * 1.1, cy - r * 1.2, r * 2.2, r * 1.6, 2.0);
        cairo_stroke(cairo);
        for (const double side : {-1.0, 1.0}) {
            cairo_move_to(cairo, cx + side * r * 0.7, cy + r * 0.6);
            cairo_curve_to(cairo, cx + side * r * 1.3, cy + r * 0.9, cx + side * r * 0.2, cy + r * 1.2,
                           cx + side * r * 0.8, cy + r * 1.6);
            cairo_stroke(cairo);
        }
    }
}

// The digital speed panel of the two-player display and its rev bar.
void paint_digital_panel(cairo_t* cairo, double width, double height)
{
    fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 6.0, palette::PANEL, palette::NIGHT, 0.85);
    cairo_rectangle(cairo, 4.0, height - 5.0, width - 8.0, 2.0);
    set_colour(cairo, palette::ACCENT, 0.9);
    cairo_fill(cairo);
}

void paint_rev_bar(cairo_t* cairo, double width, double height)
{
    add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 3.0);
    set_colour(cairo, palette::NIGHT, 0.85);
    cairo_fill(cairo);
    constexpr int32_t SEGMENTS = 20;
    const double step = (width - 6.0) / SEGMENTS;
    for (int32_t segment = 0; segment < SEGMENTS; ++segment) {
        const t_rgb colour = segment >= 17 ? palette::SIGNAL_RED
                                           : (segment >= 13 ? palette::SIGNAL_AMBER : palette::SIGNAL_GREEN);
        cairo_rectangle(cairo, 3.0 + segment * step, 3.0, step - 1.5, height - 6.0);
        set_colour(cairo, colour, 0.9);
        cairo_fill(cairo);
    }
}

// ---- fuel ----

void paint_fuel_frame(cairo_t* cairo, double width, double height, int32_t frame)
{
    const double squeeze = width / height / 2.0;  // the 4:3 frame is twice as wide as high
    add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 4.0);
    set_colour(cairo, palette::NIGHT, 0.8);
    cairo_fill(cairo);
    // The pump.
    cairo_save(cairo);
    cairo_scale(cairo, squeeze, 1.0);
    const double u = height / 28.0;
    add_rounded_rectangle(cairo, 5.0 * u, 6.0 * u, 9.0 * u, 16.0 * u, 1.5 * u);
    set_colour(cairo, frame == FUEL_FRAMES - 1 ? palette::SIGNAL_RED : palette::TEXT);
    cairo_fill(cairo);
    cairo_rectangle(cairo, 6.5 * u, 8.0 * u, 6.0 * u, 4.0 * u);
    set_colour(cairo, palette::NIGHT);
    cairo_fill(cairo);
    cairo_move_to(cairo, 14.0 * u, 9.0 * u);
    cairo_line_to(cairo, 17.0 * u, 12.0 * u);
    cairo_line_to(cairo, 17.0 * u, 19.0 * u);
    set_colour(cairo, frame == FUEL_FRAMES - 1 ? palette::SIGNAL_RED : palette::TEXT);
    cairo_set_line_width(cairo, 1.5 * u);
    cairo_stroke(cairo);
    cairo_restore(cairo);
    // Five cells: full in frame 0, none in frame 5.
    const int32_t lit = FUEL_FRAMES - 1 - frame;
    const double left = 21.0 * squeeze * height / 28.0;
    const double cell = (width - left - 4.0) / 5.0;
    for (int32_t i = 0; i < 5; ++i) {
        cairo_rectangle(cairo, left + i * cell, height * 0.3, cell - 1.5, height * 0.4);
        const t_rgb colour =
            lit <= 1 ? palette::SIGNAL_RED : (lit == 2 ? palette::SIGNAL_AMBER : palette::SIGNAL_GREEN);
        set_colour(cairo, i < lit ? colour : palette::PANEL_LIGHT, i < lit ? 1.0 : 0.45);
        cairo_fill(cairo);
    }
}

// ---- rear view ----

void paint_rear_view(cairo_t* cairo, double width, double height)
{
    add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 8.0);
    set_vertical_gradient(cairo, 0.0, height, palette::PANEL, palette::NIGHT, 0.55, 0.7);
    cairo_fill_preserve(cairo);
    set_colour(cairo, palette::STEEL, 0.6);
    cairo_set_line_width(cairo, 1.0);
    cairo_stroke(cairo);
    // Lanes either side of the player's car.
    for (const double x : {width * 0.36, width * 0.64}) {
        for (double y = 5.0; y < height - 5.0; y += 7.0) {
            draw_line(cairo, x, y, x, y + 3.5, 1.0, palette::STEEL, 0.45);
        }
    }
    // The player's car from above.
    const double cw = height * 0.28;
    const double ch = height * 0.6;
    add_rounded_rectangle(cairo, width / 2.0 - cw / 2.0, height / 2.0 - ch / 2.0, cw, ch, cw * 0.35);
    set_colour(cairo, palette::ACCENT);
    cairo_fill(cairo);
    cairo_rectangle(cairo, width / 2.0 - cw * 0.3, height / 2.0 - ch * 0.15, cw * 0.6, ch * 0.25);
    set_colour(cairo, palette::NIGHT, 0.8);
    cairo_fill(cairo);
}

void paint_sector(cairo_t* cairo, double width, double height)
{
    add_rounded_rectangle(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 4.0);
    set_colour(cairo, palette::NIGHT, 0.7);
    cairo_fill(cairo);
    cairo_rectangle(cairo, 1.0, 1.0, 4.0, height - 2.0);
    set_colour(cairo, palette::ACCENT);
    cairo_fill(cairo);
    // A small chequered flag at the left end stands for the timing line.
    draw_chequer(cairo, 9.0, height * 0.25, height * 0.75, height * 0.5, 3, palette::TEXT, palette::NIGHT);
}

// ---- the race view's sprites over the cars ----

// The emotion bubble: its body (tinted with the driver's emotion colour) and its white outline
// with a face, drawn over the body.
void paint_emotion_bubble(cairo_t* cairo, double side, bool outline)
{
    const double c = side / 2.0;
    const double r = side * 0.38;
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, c, c * 0.9, r, 0.0, FULL_TURN);
    cairo_move_to(cairo, c - r * 0.35, c * 0.9 + r * 0.9);
    cairo_line_to(cairo, c, side * 0.97);
    cairo_line_to(cairo, c + r * 0.35, c * 0.9 + r * 0.9);
    cairo_close_path(cairo);
    if (!outline) {
        set_colour(cairo, palette::WHITE);
        cairo_fill(cairo);
        return;
    }
    set_colour(cairo, palette::WHITE);
    cairo_set_line_width(cairo, side * 0.06);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cairo);
    fill_circle(cairo, c - r * 0.35, c * 0.8, side * 0.05, palette::WHITE);
    fill_circle(cairo, c + r * 0.35, c * 0.8, side * 0.05, palette::WHITE);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, c, c * 0.9, r * 0.5, FULL_TURN * 0.1, FULL_TURN * 0.4);
    cairo_set_line_width(cairo, side * 0.05);
    cairo_stroke(cairo);
}

// The grudge mark: a jagged burst, white for the game's tint.
void paint_grudge(cairo_t* cairo, double side)
{
    const double c = side / 2.0;
    for (int32_t i = 0; i < 16; ++i) {
        const double angle = FULL_TURN * i / 16.0;
        const double r = i % 2 == 0 ? side * 0.46 : side * 0.26;
        if (i == 0) {
            cairo_move_to(cairo, c + std::cos(angle) * r, c + std::sin(angle) * r);
        } else {
            cairo_line_to(cairo, c + std::cos(angle) * r, c + std::sin(angle) * r);
        }
    }
    cairo_close_path(cairo);
    set_colour(cairo, palette::WHITE);
    cairo_fill_preserve(cairo);
    set_colour(cairo, palette::BLACK, 0.6);
    cairo_set_line_width(cairo, 2.0);
    cairo_stroke(cairo);
    // Two frowning brows in the middle.
    draw_line(cairo, c - side * 0.16, c - side * 0.08, c - side * 0.03, c + side * 0.0, side * 0.06,
              palette::BLACK, 0.8);
    draw_line(cairo, c + side * 0.16, c - side * 0.08, c + side * 0.03, c + side * 0.0, side * 0.06,
              palette::BLACK, 0.8);
}

}  // namespace

void add_hud_pictures(t_picture_list& list)
{
    add_picture(list, "sprites/emoticon/bemot.psd", 64, 64,
                [](cairo_t* cairo, double width, double) { paint_emotion_bubble(cairo, width, false); });
    add_picture(list, "sprites/emoticon/oemot.psd", 64, 64,
                [](cairo_t* cairo, double width, double) { paint_emotion_bubble(cairo, width, true); });
    add_picture(list, "sprites/emoticon/grudge.psd", 64, 64,
                [](cairo_t* cairo, double width, double) { paint_grudge(cairo, width); });
    for (int32_t state = 0; state < START_LIGHT_STATES; ++state) {
        add_picture(list, "graphics/ingame/start" + std::to_string(state) + ".psd", 192, 64,
                    [state](cairo_t* cairo, double width, double height) {
                        paint_start_lights(cairo, width, height, state);
                    });
    }
    add_picture(list, "graphics/ingame/corners.psd", CORNER_CELL * CORNER_COLUMNS, CORNER_CELL * CORNER_ROWS,
                paint_corner_sheet);
    add_picture(list, "graphics/ingame/cornbase.psd", CORNER_CELL, CORNER_CELL, paint_corner_base);
    add_picture(list, "graphics/ingame/sector.psd", 96, 20, paint_sector);
    add_strip(list, "graphics/ingame/biggears.psd", 32, 44, static_cast<int32_t>(GEAR_LABELS.size()),
              [](cairo_t* cairo, double width, double height, int32_t frame) {
                  paint_outlined_text(cairo, GEAR_LABELS[static_cast<std::size_t>(frame)], width / 2.0,
                                      height * 0.84, height * 0.9,
                                      frame == 0 ? palette::SIGNAL_RED : palette::WHITE);
              });
    add_strip(list, "graphics/ingame/medgears.psd", 22, 30, static_cast<int32_t>(GEAR_LABELS.size()),
              [](cairo_t* cairo, double width, double height, int32_t frame) {
                  paint_outlined_text(cairo, GEAR_LABELS[static_cast<std::size_t>(frame)], width / 2.0,
                                      height * 0.84, height * 0.9,
                                      frame == 0 ? palette::SIGNAL_RED : palette::WHITE);
              });
    add_strip(list, "graphics/speedo/revnum.psd", 16, 16, REV_NUMBER_FRAMES,
              [](cairo_t* cairo, double width, double height, int32_t frame) {
                  draw_text(cairo, std::to_string(frame), width / 2.0, height * 0.8, frame >= 10 ? 9.0 : 11.0,
                            true, frame >= 9 ? palette::SIGNAL_RED : palette::TEXT);
              });
    add_picture(list, "graphics/speedo/digital0.psd", 128, 40, paint_digital_panel);
    add_picture(list, "graphics/speedo/digital1.psd", 128, 16, paint_rev_bar);
    add_picture(list, "graphics/speedo/dialpal.psd", 160, 160, paint_dial);
    add_picture(list, "graphics/speedo/dialwpal.psd", 120, 160, paint_dial);
    add_picture(list, "graphics/speedo/abs.psd", 32, 18,
                [](cairo_t* cairo, double width, double height) { paint_lamp(cairo, width, height, false); });
    add_picture(list, "graphics/speedo/abswd.psd", 24, 18,
                [](cairo_t* cairo, double width, double height) { paint_lamp(cairo, width, height, false); });
    add_picture(list, "graphics/speedo/tcs.psd", 32, 18,
                [](cairo_t* cairo, double width, double height) { paint_lamp(cairo, width, height, true); });
    add_picture(list, "graphics/speedo/tcswd.psd", 24, 18,
                [](cairo_t* cairo, double width, double height) { paint_lamp(cairo, width, height, true); });
    for (int32_t digit = 0; digit <= 9; ++digit) {
        add_picture(list, "graphics/numbers/med" + std::to_string(digit) + ".psd", 14, 20,
                    [digit](cairo_t* cairo, double width, double height) {
                        paint_digit(cairo, width, height, digit);
                    });
        add_picture(list, "graphics/numbers/big" + std::to_string(digit) + ".psd", 28, 40,
                    [digit](cairo_t* cairo, double width, double height) {
                        paint_digit(cairo, width, height, digit);
                    });
    }
    struct t_fuel_strip {
        const char* name;
        int32_t frame_width;
        int32_t height;
    };
    const std::array<t_fuel_strip, 4> fuel_strips = {{
        {"graphics/ingame/fuel.psd", 56, 28},
        {"graphics/ingame/fuelw.psd", 42, 28},
        {"graphics/ingame/fuelntsc.psd", 56, 24},
        {"graphics/ingame/fuelwnts.psd", 42, 24},
    }};
    for (const t_fuel_strip& strip : fuel_strips) {
        add_strip(list, strip.name, strip.frame_width, strip.height, FUEL_FRAMES, paint_fuel_frame);
    }
    add_picture(list, "graphics/ingame/rearview.psd", 160, 40, paint_rear_view);
}
