// The front end's and the HUD's drawing style: one palette (dark blue-grey panels, light text, one
// warm accent) and the shapes every picture is made of. Sizes are pixels of the 640 x 480 layout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

struct t_rgb {
    double red, green, blue;  // 0..1
};

// Pictures that the game tints (buttons, bars, key caps, HUD strips) are drawn in white and greys
// so that the tint gives them their colour; the rest use these.
namespace palette {
inline constexpr t_rgb NIGHT = {0.047, 0.059, 0.078};       // behind everything
inline constexpr t_rgb PANEL_DARK = {0.090, 0.110, 0.145};  // panels
inline constexpr t_rgb PANEL = {0.150, 0.180, 0.230};
inline constexpr t_rgb PANEL_LIGHT = {0.345, 0.384, 0.494};  // the front end's blue-grey
inline constexpr t_rgb STEEL = {0.616, 0.682, 0.784};        // light blue-grey lines
inline constexpr t_rgb TEXT = {0.890, 0.910, 0.940};
inline constexpr t_rgb ACCENT = {0.918, 0.557, 0.180};  // the warm accent
inline constexpr t_rgb ACCENT_DARK = {0.561, 0.216, 0.153};
inline constexpr t_rgb SIGNAL_RED = {0.820, 0.160, 0.150};
inline constexpr t_rgb SIGNAL_GREEN = {0.250, 0.720, 0.300};
inline constexpr t_rgb SIGNAL_AMBER = {0.960, 0.760, 0.200};
inline constexpr t_rgb WHITE = {1.0, 1.0, 1.0};
inline constexpr t_rgb BLACK = {0.0, 0.0, 0.0};
}  // namespace palette

inline constexpr double FULL_TURN = 6.283185307179586;  // radians

// Draws one picture on a cleared, transparent surface of its size.
using t_picture_painter = std::function<void(cairo_t* cairo, double width, double height)>;

// A picture file of the game and how it is drawn. `frames` equal frames stand side by side.
struct t_picture {
    std::string name;  // under the game folder, '/' between folders, ".psd" included
    int32_t width;
    int32_t height;
    int32_t frames;
    t_picture_painter paint;
};

using t_picture_list = std::vector<t_picture>;

// Adds a picture; a strip's painter is called once per frame with the frame's origin moved to 0.
void add_picture(t_picture_list& list, std::string name, int32_t width, int32_t height,
                 t_picture_painter paint);
void add_strip(t_picture_list& list, std::string name, int32_t frame_width, int32_t height, int32_t frames,
               std::function<void(cairo_t* cairo, double width, double height, int32_t frame)> paint);

t_rgb mix(t_rgb a, t_rgb b, double amount);  // amount 0 gives a, 1 gives b
t_rgb scale_rgb(t_rgb colour, double factor);
void set_colour(cairo_t* cairo, t_rgb colour, double alpha = 1.0);
void add_rounded_rectangle(cairo_t* cairo, double x, double y, double width, double height, double radius);
// A vertical gradient from `top` to `bottom` over the box, as the current source.
void set_vertical_gradient(cairo_t* cairo, double y0, double y1, t_rgb top, t_rgb bottom,
                           double alpha_top = 1.0, double alpha_bottom = 1.0);
// A rounded panel: gradient body, a light line along its top and a thin outline.
void fill_panel(cairo_t* cairo, double x, double y, double width, double height, double radius, t_rgb top,
                t_rgb bottom, double alpha);
void fill_circle(cairo_t* cairo, double x, double y, double radius, t_rgb colour, double alpha = 1.0);
void stroke_circle(cairo_t* cairo, double x, double y, double radius, double line_width, t_rgb colour,
                   double alpha = 1.0);
void draw_line(cairo_t* cairo, double x0, double y0, double x1, double y1, double line_width, t_rgb colour,
               double alpha = 1.0);
// Text in the style's face; `size` in pixels. Centred on x, or left at x, or right at x.
enum class t_text_anchor { LEFT, CENTRE, RIGHT };
void draw_text(cairo_t* cairo, const std::string& text, double x, double baseline, double size, bool bold,
               t_rgb colour, t_text_anchor anchor = t_text_anchor::CENTRE, double alpha = 1.0);
// The largest size up to `size` at which the text fits `width`.
double fit_text_size(cairo_t* cairo, const std::string& text, double size, double width, bool bold);
// A chequered field of `columns` square cells across the box.
void draw_chequer(cairo_t* cairo, double x, double y, double width, double height, int32_t columns,
                  t_rgb light, t_rgb dark);
// A racing car seen from the side, facing right, filling the box: body, cockpit, wheels and a
// stripe. `shape` 0 is an open prototype, 1 a closed prototype, 2 a grand tourer, 3 a
// single-seater.
void draw_car_side(cairo_t* cairo, double x, double y, double width, double height, t_rgb body, t_rgb stripe,
                   int32_t shape);
// A filled arrow pointing right with its tip at (x + width, y + height / 2).
void fill_arrow_right(cairo_t* cairo, double x, double y, double width, double height, t_rgb colour,
                      double alpha = 1.0);
// 0..1, the same for the same seed and index on every run.
double seeded_unit(uint32_t seed, uint32_t index);
uint32_t hash_name(const std::string& text);
