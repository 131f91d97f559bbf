// The challenge events' pictures and the team managers' portraits.
#include <array>
#include <cmath>

#include "pictures/picture_sets.h"

namespace {

constexpr int32_t EVENT_WIDTH = 128;
constexpr int32_t EVENT_HEIGHT = 96;
constexpr int32_t PORTRAIT_WIDTH = 96;
constexpr int32_t PORTRAIT_HEIGHT = 128;

enum class t_event_motif {
    CAR,      // one car, the event's own
    CUP,      // a cup race
    FLAGS,    // a contest between nations
    SPRINT,   // short and fast
    STORM,    // rain and lightning
    WAVES,    // across the ocean
    SUNRISE,  // the far east
    TRAFFIC,  // a crowded field
    SPEED,    // top speed
    FLAMES,   // flat out
    STAR,     // the bonus event
    CLOCK,    // endurance into the night
    OVAL,     // the banked oval
};

struct t_event_picture {
    const char* name;  // under graphics/
    t_event_motif motif;
    t_rgb colour;
    int32_t shape;  // the car's body for CAR, else a variant
};

constexpr t_rgb RED = {0.78, 0.14, 0.14};
constexpr t_rgb BLUE = {0.12, 0.32, 0.72};
constexpr t_rgb SILVER = {0.72, 0.75, 0.80};
constexpr t_rgb GREEN = {0.12, 0.52, 0.30};
constexpr t_rgb ORANGE = {0.92, 0.52, 0.12};
constexpr t_rgb YELLOW = {0.90, 0.80, 0.16};
constexpr t_rgb BLACK = {0.14, 0.15, 0.17};
constexpr t_rgb PURPLE = {0.45, 0.22, 0.62};
constexpr t_rgb TEAL = {0.06, 0.58, 0.66};

constexpr std::array<t_event_picture, 37> EVENTS = {{
    {"chall/cars/auditt", t_event_motif::CAR, SILVER, 2},
    {"chall/gtcup", t_event_motif::CUP, BLUE, 0},
    {"chall/cars/noble", t_event_motif::CAR, ORANGE, 2},
    {"chall/ukgerm", t_event_motif::FLAGS, RED, 0},
    {"chall/cars/quaife", t_event_motif::CAR, GREEN, 2},
    {"chall/eurocup", t_event_motif::CUP, TEAL, 1},
    {"chall/cars/bmwm3", t_event_motif::CAR, BLUE, 2},
    {"chall/germgt", t_event_motif::FLAGS, YELLOW, 1},
    {"chall/sprint", t_event_motif::SPRINT, ORANGE, 0},
    {"chall/cars/sintura", t_event_motif::CAR, RED, 2},
    {"chall/gtscup", t_event_motif::CUP, PURPLE, 2},
    {"chall/cars/panozesp", t_event_motif::CAR, BLACK, 1},
    {"chall/storm", t_event_motif::STORM, BLUE, 0},
    {"chall/cars/vemac", t_event_motif::CAR, YELLOW, 2},
    {"chall/sebcup", t_event_motif::CUP, ORANGE, 3},
    {"chall/cars/lister", t_event_motif::CAR, GREEN, 1},
    {"chall/atlantic", t_event_motif::WAVES, TEAL, 0},
    {"chall/cars/mclaren", t_event_motif::CAR, ORANGE, 1},
    {"chall/ukcup", t_event_motif::CUP, RED, 4},
    {"chall/fareast", t_event_motif::SUNRISE, RED, 0},
    {"chall/cars/bmw", t_event_motif::CAR, SILVER, 0},
    {"chall/procup", t_event_motif::CUP, SILVER, 5},
    {"chall/cars/dome", t_event_motif::CAR, BLUE, 1},
    {"chall/highspd", t_event_motif::SPEED, ORANGE, 0},
    {"chall/cars/panoz", t_event_motif::CAR, RED, 0},
    {"chall/fastfuri", t_event_motif::FLAMES, ORANGE, 0},
    {"chall/cars/bentley", t_event_motif::CAR, GREEN, 1},
    {"chall/traffic", t_event_motif::TRAFFIC, YELLOW, 0},
    {"chall/cars/audi", t_event_motif::CAR, BLACK, 0},
    {"chall/audibent", t_event_motif::TRAFFIC, SILVER, 1},
    {"chall/cars/pilbeam", t_event_motif::CAR, PURPLE, 0},
    {"chall/sebring", t_event_motif::CLOCK, BLUE, 0},
    {"chall/cars/listerlm", t_event_motif::CAR, TEAL, 0},
    {"chall/bonus", t_event_motif::STAR, YELLOW, 0},
    {"chall/usjapeur", t_event_motif::FLAGS, BLUE, 2},
    {"chall/rockov", t_event_motif::OVAL, RED, 0},
    {"chall/cars/champcar", t_event_motif::CAR, RED, 3},
}};

// Road and horizon.
void paint_event_road(cairo_t* cairo, double width, double height, t_rgb colour)
{
    cairo_move_to(cairo, 0.0, height * 0.72);
    cairo_line_to(cairo, width, height * 0.66);
    cairo_line_to(cairo, width, height);
    cairo_line_to(cairo, 0.0, height);
    cairo_close_path(cairo);
    set_colour(cairo, palette::PANEL_DARK, 0.9);
    cairo_fill(cairo);
    draw_line(cairo, 0.0, height * 0.72, width, height * 0.66, 1.5, colour, 0.8);
}

void paint_event_backdrop(cairo_t* cairo, double width, double height, t_rgb colour)
{
    set_vertical_gradient(cairo, 0.0, height, mix(palette::PANEL, colour, 0.35), palette::NIGHT);
    add_rounded_rectangle(cairo, 0.0, 0.0, width, height, 6.0);
    cairo_fill(cairo);
    paint_event_road(cairo, width, height, colour);
}

void paint_cup(cairo_t* cairo, double cx, double cy, double size, t_rgb band)
{
    cairo_save(cairo);
    cairo_translate(cairo, cx - size / 2.0, cy - size / 2.0);
    cairo_scale(cairo, size / 100.0, size / 100.0);
    cairo_move_to(cairo, 28, 8);
    cairo_line_to(cairo, 72, 8);
    cairo_curve_to(cairo, 72, 44, 62, 56, 50, 56);
    cairo_curve_to(cairo, 38, 56, 28, 44, 28, 8);
    cairo_close_path(cairo);
    set_vertical_gradient(cairo, 8, 56, {1.0, 0.88, 0.45}, {0.78, 0.52, 0.12});
    cairo_fill(cairo);
    cairo_rectangle(cairo, 45, 56, 10, 14);
    cairo_rectangle(cairo, 30, 70, 40, 20);
    set_colour(cairo, palette::PANEL_LIGHT);
    cairo_fill(cairo);
    cairo_rectangle(cairo, 30, 76, 40, 6);
    set_colour(cairo, band);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

// The nations of a contest, by the event's variant.
constexpr std::array<std::array<const char*, 3>, 4> NATIONS = {{
    {"uk", "germany", nullptr},
    {"germany", "austria", nullptr},
    {"usa", "japan", "italy"},
    {"usa", "uk", nullptr},
}};

void paint_flag_on_pole(cairo_t* cairo, double x, double y, double width, double height, const char* nation)
{
    draw_line(cairo, x, y, x, y + height * 2.4, 2.0, palette::STEEL);
    cairo_save(cairo);
    cairo_translate(cairo, x + 1.0, y);
    paint_country_flag(cairo, width, height, nation);
    cairo_restore(cairo);
}

void paint_event_motif(cairo_t* cairo, double width, double height, const t_event_picture& event)
{
    const uint32_t seed = hash_name(event.name);
    switch (event.motif) {
    case t_event_motif::CAR:
        draw_car_side(cairo, width * 0.08, height * 0.42, width * 0.84, height * 0.4, event.colour,
                      mix(event.colour, palette::WHITE, 0.7), event.shape);
        break;
    case t_event_motif::CUP:
        paint_cup(cairo, width / 2.0, height * 0.45, height * 0.72, event.colour);
        for (int32_t i = 0; i <= event.shape % 3; ++i) {
            fill_circle(cairo, width * 0.2 + i * 10.0, height * 0.2, 3.5, palette::SIGNAL_AMBER);
        }
        break;
    case t_event_motif::FLAGS: {
        const auto& nations = NATIONS[static_cast<std::size_t>(event.shape)];
        const int32_t count = nations[2] == nullptr ? 2 : 3;
        for (int32_t i = 0; i < count; ++i) {
            const double fx = width * (0.5 + (i - (count - 1) / 2.0) * 0.3) - 17.0;
            paint_flag_on_pole(cairo, fx, height * 0.2, 33.0, 22.0, nations[static_cast<std::size_t>(i)]);
        }
        break;
    }
    case t_event_motif::SPRINT:
        for (int32_t i = 0; i < 6; ++i) {
            draw_line(cairo, width * 0.1, height * (0.35 + i * 0.05), width * (0.35 + i * 0.04),
                      height * (0.35 + i * 0.05), 2.0, palette::STEEL, 0.6);
        }
        draw_car_side(cairo, width * 0.38, height * 0.4, width * 0.56, height * 0.3, event.colour,
                      palette::TEXT, 0);
        break;
    case t_event_motif::STORM:
        for (uint32_t drop = 0; drop < 40; ++drop) {
            const double x = seeded_unit(seed, drop) * width;
            const double y = seeded_unit(seed, drop + 50) * height * 0.7;
            draw_line(cairo, x, y, x - 3.0, y + 9.0, 1.0, palette::STEEL, 0.6);
        }
        for (int32_t cloud = 0; cloud < 4; ++cloud) {
            fill_circle(cairo, width * (0.25 + cloud * 0.17), height * 0.2, height * 0.13,
                        palette::PANEL_LIGHT, 0.95);
        }
        cairo_move_to(cairo, width * 0.55, height * 0.25);
        cairo_line_to(cairo, width * 0.47, height * 0.45);
        cairo_line_to(cairo, width * 0.54, height * 0.45);
        cairo_line_to(cairo, width * 0.46, height * 0.66);
        set_colour(cairo, palette::SIGNAL_AMBER);
        cairo_set_line_width(cairo, 3.0);
        cairo_stroke(cairo);
        break;
    case t_event_motif::WAVES:
        for (int32_t row = 0; row < 3; ++row) {
            cairo_move_to(cairo, 0.0, height * (0.35 + row * 0.1));
            for (int32_t i = 0; i <= 8; ++i) {
                cairo_curve_to(cairo, width * (i + 0.25) / 8.0, height * (0.3 + row * 0.1),
                               width * (i + 0.75) / 8.0, height * (0.4 + row * 0.1), width * (i + 1.0) / 8.0,
                               height * (0.35 + row * 0.1));
            }
            set_colour(cairo, event.colour, 0.8 - row * 0.2);
            cairo_set_line_width(cairo, 3.0);
            cairo_stroke(cairo);
        }
        paint_flag_on_pole(cairo, width * 0.1, height * 0.08, 24.0, 16.0, NATIONS[3][0]);
        paint_flag_on_pole(cairo, width * 0.72, height * 0.08, 24.0, 16.0, NATIONS[3][1]);
        break;
    case t_event_motif::SUNRISE:
        fill_circle(cairo, width / 2.0, height * 0.62, height * 0.3, event.colour);
        for (int32_t ray = 0; ray < 9; ++ray) {
            const double angle = FULL_TURN * (0.5 + ray / 16.0);
            draw_line(cairo, width / 2.0 + std::cos(angle) * height * 0.36,
                      height * 0.62 + std::sin(angle) * height * 0.36,
                      width / 2.0 + std::cos(angle) * height * 0.55,
                      height * 0.62 + std::sin(angle) * height * 0.55, 3.0, event.colour, 0.7);
        }
        paint_event_road(cairo, width, height, event.colour);  // the road over the sun's lower half
        break;
    case t_event_motif::TRAFFIC:
        for (int32_t car = 0; car < 4; ++car) {
            const t_rgb body = mix(event.colour, car % 2 == 0 ? palette::SIGNAL_RED : palette::STEEL, 0.5);
            draw_car_side(cairo, width * (0.02 + car * 0.22), height * (0.36 + (car % 2) * 0.14),
                          width * 0.42, height * 0.22, body, palette::TEXT, (car + event.shape) % 3);
        }
        break;
    case t_event_motif::SPEED: {
        const double cx = width / 2.0;
        const double cy = height * 0.58;
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, cx, cy, height * 0.36, FULL_TURN * 0.5, FULL_TURN);
        set_colour(cairo, palette::STEEL);
        cairo_set_line_width(cairo, 5.0);
        cairo_stroke(cairo);
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, cx, cy, height * 0.36, FULL_TURN * 0.85, FULL_TURN);
        set_colour(cairo, palette::SIGNAL_RED);
        cairo_stroke(cairo);
        draw_line(cairo, cx, cy, cx + height * 0.3, cy - height * 0.12, 3.5, event.colour);
        fill_circle(cairo, cx, cy, 5.0, palette::TEXT);
        break;
    }
    case t_event_motif::FLAMES:
        for (int32_t flame = 0; flame < 5; ++flame) {
            const double x = width * (0.15 + flame * 0.17);
            cairo_move_to(cairo, x - 10.0, height * 0.7);
            cairo_curve_to(cairo, x - 14.0, height * 0.4, x + 4.0, height * 0.35, x,
                           height * (0.1 + 0.05 * (flame % 2)));
            cairo_curve_to(cairo, x + 14.0, height * 0.35, x + 12.0, height * 0.5, x + 10.0, height * 0.7);
            cairo_close_path(cairo);
            set_vertical_gradient(cairo, height * 0.1, height * 0.7, palette::SIGNAL_AMBER,
                                  palette::SIGNAL_RED);
            cairo_fill(cairo);
        }
        draw_car_side(cairo, width * 0.15, height * 0.5, width * 0.7, height * 0.3, palette::NIGHT,
                      event.colour, 1);
        break;
    case t_event_motif::STAR:
        for (int32_t i = 0; i < 10; ++i) {
            const double angle = FULL_TURN * i / 10.0 - FULL_TURN / 4.0;
            const double r = i % 2 == 0 ? height * 0.36 : height * 0.15;
            const double x = width / 2.0 + std::cos(angle) * r;
            const double y = height * 0.45 + std::sin(angle) * r;
            if (i == 0) {
                cairo_move_to(cairo, x, y);
            } else {
                cairo_line_to(cairo, x, y);
            }
        }
        cairo_close_path(cairo);
        set_colour(cairo, event.colour);
        cairo_fill_preserve(cairo);
        set_colour(cairo, palette::WHITE, 0.8);
        cairo_set_line_width(cairo, 1.5);
        cairo_stroke(cairo);
        break;
    case t_event_motif::CLOCK: {
        fill_circle(cairo, width * 0.78, height * 0.2, height * 0.1, palette::TEXT, 0.9);
        fill_circle(cairo, width * 0.81, height * 0.17, height * 0.1,
                    mix(palette::PANEL, event.colour, 0.35));
        const double cx = width * 0.4;
        const double cy = height * 0.45;
        fill_circle(cairo, cx, cy, height * 0.28, palette::PANEL_DARK);
        stroke_circle(cairo, cx, cy, height * 0.28, 3.0, palette::STEEL);
        draw_line(cairo, cx, cy, cx, cy - height * 0.2, 3.0, palette::TEXT);
        draw_line(cairo, cx, cy, cx + height * 0.14, cy + height * 0.06, 3.0, palette::ACCENT);
        break;
    }
    case t_event_motif::OVAL:
        cairo_save(cairo);
        cairo_translate(cairo, width / 2.0, height * 0.45);
        cairo_scale(cairo, 1.0, 0.45);
        cairo_arc(cairo, 0.0, 0.0, width * 0.36, 0.0, FULL_TURN);
        cairo_restore(cairo);
        set_colour(cairo, palette::STEEL);
        cairo_set_line_width(cairo, 7.0);
        cairo_stroke(cairo);
        draw_car_side(cairo, width * 0.36, height * 0.5, width * 0.3, height * 0.16, event.colour,
                      palette::TEXT, 3);
        break;
    }
}

void paint_event(cairo_t* cairo, double width, double height, const t_event_picture& event)
{
    paint_event_backdrop(cairo, width, height, event.colour);
    paint_event_motif(cairo, width, height, event);
    add_rounded_rectangle(cairo, 0.5, 0.5, width - 1.0, height - 1.0, 6.0);
    set_colour(cairo, palette::STEEL, 0.7);
    cairo_set_line_width(cairo, 1.0);
    cairo_stroke(cairo);
}

// ---- managers ----

enum t_mood : int32_t { MOOD_HAPPY, MOOD_NORMAL, MOOD_MAD };

constexpr std::array<t_rgb, 5> SKINS = {
    {{0.96, 0.80, 0.68}, {0.88, 0.68, 0.52}, {0.74, 0.54, 0.38}, {0.55, 0.38, 0.26}, {0.40, 0.27, 0.18}}};
constexpr std::array<t_rgb, 5> HAIRS = {
    {{0.12, 0.10, 0.09}, {0.36, 0.24, 0.14}, {0.66, 0.50, 0.28}, {0.62, 0.62, 0.64}, {0.50, 0.20, 0.10}}};

void paint_portrait(cairo_t* cairo, double width, double height, const t_team_art& team, t_mood mood)
{
    const uint32_t seed = hash_name(team.file_name + team.name);
    const t_rgb skin = SKINS[static_cast<std::size_t>(seeded_unit(seed, 1) * SKINS.size())];
    const t_rgb hair = HAIRS[static_cast<std::size_t>(seeded_unit(seed, 2) * HAIRS.size())];
    const t_rgb jacket = team_colour(team, 0);
    const t_rgb collar = team_colour(team, 1);
    const bool long_hair = seeded_unit(seed, 3) < 0.35;
    const bool glasses = seeded_unit(seed, 4) < 0.4;
    const bool cap = seeded_unit(seed, 5) < 0.3;
    const t_rgb backdrop =
        mood == MOOD_HAPPY
            ? mix(palette::PANEL, palette::SIGNAL_GREEN, 0.25)
            : (mood == MOOD_MAD ? mix(palette::PANEL, palette::SIGNAL_RED, 0.35) : palette::PANEL);
    fill_panel(cairo, 0.5, 0.5, width - 1.0, height - 1.0, 8.0, backdrop, palette::NIGHT, 1.0);
    const double cx = width / 2.0;
    const double head_y = height * 0.4;
    const double head_rx = width * 0.24;
    const double head_ry = height * 0.21;
    // Long hair behind the head.
    if (long_hair) {
        cairo_save(cairo);
        cairo_translate(cairo, cx, head_y + height * 0.05);
        cairo_scale(cairo, head_rx * 1.25, head_ry * 1.25);
        cairo_arc(cairo, 0.0, 0.0, 1.0, 0.0, FULL_TURN);
        cairo_restore(cairo);
        set_colour(cairo, hair);
        cairo_fill(cairo);
    }
    // Shoulders in the team's jacket.
    cairo_move_to(cairo, width * 0.04, height);
    cairo_curve_to(cairo, width * 0.06, height * 0.72, width * 0.3, height * 0.68, cx, height * 0.68);
    cairo_curve_to(cairo, width * 0.7, height * 0.68, width * 0.94, height * 0.72, width * 0.96, height);
    cairo_close_path(cairo);
    set_colour(cairo, jacket);
    cairo_fill(cairo);
    cairo_move_to(cairo, cx - width * 0.14, height * 0.69);
    cairo_line_to(cairo, cx, height * 0.84);
    cairo_line_to(cairo, cx + width * 0.14, height * 0.69);
    set_colour(cairo, collar);
    cairo_set_line_width(cairo, 4.0);
    cairo_stroke(cairo);
    // Neck and head.
    cairo_rectangle(cairo, cx - width * 0.08, head_y + head_ry * 0.7, width * 0.16, height * 0.12);
    set_colour(cairo, scale_rgb(skin, 0.88));
    cairo_fill(cairo);
    cairo_save(cairo);
    cairo_translate(cairo, cx, head_y);
    cairo_scale(cairo, head_rx, head_ry);
    cairo_arc(cairo, 0.0, 0.0, 1.0, 0.0, FULL_TURN);
    cairo_restore(cairo);
    set_colour(cairo, skin);
    cairo_fill(cairo);
    // Hair or a cap on top: the top of a slightly larger head, down to the brow.
    cairo_save(cairo);
    cairo_rectangle(cairo, 0.0, 0.0, width, head_y - head_ry * (cap ? 0.42 : 0.38));
    cairo_clip(cairo);
    cairo_save(cairo);
    cairo_translate(cairo, cx, head_y);
    cairo_scale(cairo, head_rx * (cap ? 1.1 : 1.06), head_ry * (cap ? 1.12 : 1.06));
    cairo_arc(cairo, 0.0, 0.0, 1.0, 0.0, FULL_TURN);
    cairo_restore(cairo);
    set_colour(cairo, cap ? jacket : hair);
    cairo_fill(cairo);
    cairo_restore(cairo);
    if (cap) {
        // The peak, over the brow.
        cairo_move_to(cairo, cx - head_rx * 1.05, head_y - head_ry * 0.5);
        cairo_line_to(cairo, cx + head_rx * 1.05, head_y - head_ry * 0.5);
        cairo_curve_to(cairo, cx + head_rx * 1.3, head_y - head_ry * 0.36, cx + head_rx * 0.4,
                       head_y - head_ry * 0.32, cx - head_rx * 1.05, head_y - head_ry * 0.42);
        cairo_close_path(cairo);
        set_colour(cairo, collar);
        cairo_fill(cairo);
    }
    // Eyes, brows and mouth by mood.
    const double eye_y = head_y - head_ry * 0.05;
    const double eye_dx = head_rx * 0.42;
    for (const double side : {-1.0, 1.0}) {
        fill_circle(cairo, cx + side * eye_dx, eye_y, 2.6, palette::NIGHT);
        const double inner_y = mood == MOOD_MAD ? eye_y - head_ry * 0.18 : eye_y - head_ry * 0.3;
        const double outer_y = mood == MOOD_MAD ? eye_y - head_ry * 0.34 : eye_y - head_ry * 0.3;
        const double lift = mood == MOOD_HAPPY ? -head_ry * 0.05 : 0.0;
        draw_line(cairo, cx + side * eye_dx * 0.45, inner_y + lift, cx + side * eye_dx * 1.5, outer_y + lift,
                  2.5, scale_rgb(hair, 0.8));
        if (glasses) {
            stroke_circle(cairo, cx + side * eye_dx, eye_y, head_rx * 0.3, 1.5, palette::NIGHT, 0.9);
        }
    }
    const double mouth_y = head_y + head_ry * 0.5;
    const double mouth_w = head_rx * 0.5;
    const double bend =
        mood == MOOD_HAPPY ? head_ry * 0.22 : (mood == MOOD_MAD ? -head_ry * 0.16 : head_ry * 0.02);
    cairo_move_to(cairo, cx - mouth_w, mouth_y);
    cairo_curve_to(cairo, cx - mouth_w * 0.4, mouth_y + bend, cx + mouth_w * 0.4, mouth_y + bend,
                   cx + mouth_w, mouth_y);
    set_colour(cairo, {0.45, 0.16, 0.14});
    cairo_set_line_width(cairo, 2.5);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cairo);
    // The team's mark on the jacket.
    fill_circle(cairo, cx + width * 0.24, height * 0.86, 5.0, collar);
}

}  // namespace

void add_event_and_people_pictures(t_picture_list& list, const t_picture_sources& sources)
{
    for (const t_event_picture& event : EVENTS) {
        add_picture(list, std::string("graphics/") + event.name + ".psd", EVENT_WIDTH, EVENT_HEIGHT,
                    [event](cairo_t* cairo, double width, double height) {
                        paint_event(cairo, width, height, event);
                    });
    }
    constexpr std::array<const char*, 3> MOODS = {"happy", "normal", "mad"};
    for (const t_team_art& team : sources.teams) {
        const std::string folder = "graphics/managers/" + team.file_name + "/";
        for (std::size_t mood = 0; mood < MOODS.size(); ++mood) {
            add_picture(list, folder + MOODS[mood] + ".psd", PORTRAIT_WIDTH, PORTRAIT_HEIGHT,
                        [&team, mood](cairo_t* cairo, double width, double height) {
                            paint_portrait(cairo, width, height, team, static_cast<t_mood>(mood));
                        });
        }
        // The second picture: the team's car in its colours.
        add_picture(list, folder + "car.psd", 128, 64, [&team](cairo_t* cairo, double width, double height) {
            fill_panel(cairo, 0.5, 0.5, width - 1.0, height - 1.0, 6.0, palette::PANEL, palette::NIGHT, 0.95);
            draw_car_side(cairo, width * 0.06, height * 0.3, width * 0.88, height * 0.55,
                          team_colour(team, 0), team_colour(team, 1), team.category == 0 ? 1 : 2);
        });
    }
}
