#include "ui/a_widgets.h"

#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/pictures/texture_graphics.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_movie.h"
#include "ui/ui_text.h"

namespace {

constexpr float SETUP_ROW_SPACING = 0.09f;  // fraction of the panel
constexpr float SETUP_MARK_WIDTH = 0.015f;  // fraction of the track
constexpr float SETUP_BAR_INSET_X = 12.0f;  // layout pixels from the bar's corner to the slider
constexpr float SETUP_BAR_INSET_Y = 20.0f;
constexpr uint32_t SLIDER_OUTLINE_COLOUR = make_ui_colour(118, 136, 162, 255);
constexpr uint32_t TRACK_OUTLINE_COLOUR = make_ui_colour(0, 0, 0, 255);
constexpr uint32_t TRACK_HIGHLIGHT_FILL = make_ui_colour(123, 179, 86, 255);
constexpr uint32_t TRACK_NORMAL_COLOUR = make_ui_colour(44, 49, 87, 255);
constexpr uint32_t FILL_NORMAL_COLOUR = make_ui_colour(60, 86, 123, 255);
constexpr int32_t TRACK_HIGHLIGHT_ENTRY = 23;
constexpr int32_t BEVEL_OUTER_ALPHA = 32;
constexpr int32_t BEVEL_INNER_ALPHA = 16;

struct t_widgets_state {
    float setup_row_offset;
    // The colours of a new bar's track and of its fill and marker.
    t_ui_rgba setup_track_colour;
    t_ui_rgba setup_fill_colour;
};

t_widgets_state state = {0.0f, {0, 0, 0, 0}, {0, 0, 0, 0}};

// a / b, or 0 where b is 0: a parent not yet laid out gives no size rather than a fault.
float fraction(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

uint8_t alpha_of(uint32_t colour)
{
    return static_cast<uint8_t>(colour >> 24);
}

// A marker of relative width w at `value`, kept inside the track: at least one display pixel of
// the bar from the left, at most its own width from the right.
float marker_x(const t_ui_object* bar, float value, float w)
{
    const float x = value - w * 0.5f;
    const float lowest = fraction(1.0f, ui_common(bar).width);
    if (x < lowest) {
        return lowest;
    }
    if (x > 1.0f - w) {
        return 1.0f - w;
    }
    return x;
}

void set_both_fill_colours(t_ui_object* object, uint32_t colour)
{
    t_ui_handlers& ops = ui_ops(object);
    ops.set_colour(object, UI_COLOUR_FILL, UI_COLOUR_TARGET, colour, 0);
    ops.set_colour(object, UI_COLOUR_FILL, UI_COLOUR_START, colour, 0);
}

t_ui_attribute rgba_of(t_ui_attribute_id id, const t_ui_rgba& c)
{
    return ui_rgba(id, c.red, c.green, c.blue, c.alpha);
}

}  // namespace

// ---- Picture boxes and small widgets

t_ui_object* create_picture_box(t_ui_object* parent, float x, float y, t_texture_graphic* picture,
                                int32_t frames, int32_t shift)
{
    float pw = 0.0f;
    float ph = 0.0f;
    if (picture != nullptr) {
        get_texture_graphic_size_float(picture, pw, ph);
    }
    const float parent_width =
        parent != nullptr ? ui_common(parent).width : static_cast<float>(get_screen_width(nullptr));
    const float parent_height =
        parent != nullptr ? ui_common(parent).height : static_cast<float>(get_screen_height(nullptr));
    const float frame_width = frames > 0 ? pw / static_cast<float>(frames) : 0.0f;
    // Unstretched, so that the alignment selects the frame.
    return create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
         ui_floats(UI_ATTR_RELATIVE_SIZE, fraction(frame_width, parent_width), fraction(ph, parent_height)),
         ui_int(UI_ATTR_STRETCH, 0), ui_floats(UI_ATTR_PICTURE_ALIGN, -static_cast<float>(shift), 0.0f),
         ui_attr(UI_ATTR_PICTURE, picture)});
}

void set_ui_object_negated_value(t_ui_object* object, int32_t n)
{
    t_ui_handlers& ops = ui_ops(object);
    ops.set_picture_align(object, -static_cast<float>(n), ops.get_picture_align_y(object));
}

t_ui_object* create_selector_button(t_ui_object* parent, t_ui_function press_action)
{
    t_ui_object* button = create_ui_object(
        UI_TYPE_BUTTON,
        {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.1025f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 0.08125f), ui_attr(UI_ATTR_MAIN_ACTION, press_action),
         ui_attr(UI_ATTR_TEXT, u""), ui_int(UI_ATTR_PROPAGATE_UP, 1), ui_int(UI_ATTR_JUSTIFICATION, 0)});
    t_texture_graphic* arrow = get_ui_graphic(UI_GRAPHIC_BU_ARROW);
    for (const float x : {0.271859f, 0.712928f}) {
        t_ui_object* graphic = create_ui_object(
            UI_TYPE_GRAPHIC,
            {ui_attr(UI_ATTR_PARENT, button), ui_floats(UI_ATTR_RELATIVE_POSITION, x, 0.2f),
             ui_floats(UI_ATTR_RELATIVE_SIZE, 0.037f, 0.615f), ui_attr(UI_ATTR_PICTURE, arrow),
             ui_rgba(UI_ATTR_FILL_START_COLOUR, 255, 255, 255, 0),
             ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 255, 255, 255, 255)});
        if (x > 0.5f) {
            set_ui_attributes(graphic, {ui_ints(UI_ATTR_MIRROR, 1, 0)});
        }
    }
    return button;
}

void play_frame_movie(const char* file_name)
{
    t_ui_object* frame = get_title_bar_frame();
    if (frame == nullptr) {
        return;
    }
    set_ui_attributes(frame,
                      {ui_int(UI_ATTR_PROPAGATE_UP, 0), ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 255),
                       ui_int(UI_ATTR_FILL_KIND, UI_FILL_MOVIE_STREAM)});
    set_ui_movie_stream(frame, file_name);
}

void centre_ui_object_vertically(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    set_ui_relative_position(object, c.target_x, (1.0f - c.target_height) * 0.5f);
}

// ---- Drawing from picture strips

void draw_graphic_cell(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t frame, int32_t frames,
                       uint32_t colour)
{
    draw_graphic_cell_ex(picture, x, y, frame, frames, colour, 0, 0);
}

void draw_graphic_cell_ex(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t frame,
                          int32_t frames, uint32_t colour, int32_t mirror_x, int32_t mirror_y)
{
    if (picture == nullptr || frames <= 0) {
        return;
    }
    const t_clip_rectangle saved = get_clip_rectangle();
    // The picture's size in display pixels.
    float fw = 0.0f;
    float fh = 0.0f;
    get_texture_graphic_size_float(picture, fw, fh);
    const float cw = fw / static_cast<float>(frames);
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    set_clip_rectangle(fx, fy, fx + cw, fy + fh);
    float left = fx - static_cast<float>(frame) * cw;
    float right = left + fw;
    float top = fy;
    float bottom = fy + fh;
    if (mirror_x != 0) {
        const auto k = static_cast<float>(frames - 1 - frame);
        right = fx - k * cw;
        left = right + fw;
    }
    if (mirror_y != 0) {
        top = fy + fh;
        bottom = fy;
    }
    draw_ui_text(left, top, right, bottom, picture, colour);
    set_clip_rectangle(saved.left, saved.top, saved.right, saved.bottom);
}

void draw_graphic_part(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t src_x, int32_t src_y,
                       int32_t width, int32_t height, uint32_t colour)
{
    if (picture == nullptr) {
        return;
    }
    const t_clip_rectangle saved = get_clip_rectangle();
    float pw = 0.0f;
    float ph = 0.0f;
    get_texture_graphic_size_float(picture, pw, ph);
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    set_clip_rectangle(fx, fy, fx + static_cast<float>(width), fy + static_cast<float>(height));
    const float left = fx - static_cast<float>(src_x);
    const float top = fy - static_cast<float>(src_y);
    draw_ui_text(left, top, left + pw, top + ph, picture, colour);
    set_clip_rectangle(saved.left, saved.top, saved.right, saved.bottom);
}

void draw_bevel_frame(t_ui_object* object, int32_t /*argument*/)
{
    const t_ui_common& c = ui_common(object);
    const t_ui_handlers& ops = ui_ops(object);
    const uint8_t current = alpha_of(ops.get_current_colour(object, UI_COLOUR_FILL));
    if (c.visible == 0 || current == 0) {
        return;
    }
    const uint8_t target = alpha_of(ops.get_colour(object, UI_COLOUR_FILL, UI_COLOUR_TARGET));
    const float progress = target > 0 ? static_cast<float>(current) / static_cast<float>(target) : 1.0f;
    const auto outer = static_cast<int32_t>(static_cast<float>(BEVEL_OUTER_ALPHA) * progress);
    const auto inner = static_cast<int32_t>(static_cast<float>(BEVEL_INNER_ALPHA) * progress);
    const uint32_t light_outer = make_ui_colour(255, 255, 255, outer);
    const uint32_t light_inner = make_ui_colour(255, 255, 255, inner);
    const uint32_t dark_outer = make_ui_colour(0, 0, 0, outer);
    const uint32_t dark_inner = make_ui_colour(0, 0, 0, inner);
    const float l = c.x;
    const float t = c.y;
    const float r = l + c.width;
    const float b = t + c.height;
    draw_screen_line(l, t, r, t, light_outer);
    draw_screen_line(l, t + 1.0f, r, t + 1.0f, light_inner);
    draw_screen_line(l, t, l, b, light_outer);
    draw_screen_line(l + 1.0f, t, l + 1.0f, b, light_inner);
    draw_screen_line(l, b, r, b, dark_outer);
    draw_screen_line(l, b - 1.0f, r, b - 1.0f, dark_inner);
    draw_screen_line(r, t, r, b, dark_outer);
    draw_screen_line(r - 1.0f, t, r - 1.0f, b, dark_inner);
}

void bind_no_keys() {}

// ---- Car set-up bars

void set_setup_row_offset(float offset)
{
    state.setup_row_offset = offset;
}

float get_setup_row_offset()
{
    return state.setup_row_offset;
}

float setup_row_y(int32_t row, int32_t rows)
{
    return 0.5f - SETUP_ROW_SPACING * static_cast<float>(rows) * 0.5f + state.setup_row_offset +
           SETUP_ROW_SPACING * static_cast<float>(row);
}

// The end texts over the bar's track, fractions of the bar: top-aligned on the bar's top edge, as
// its label is, since a child is cut at its parent's rectangle; over the track's ends rather than
// over the arrows, which stand just below the texts.
constexpr float END_TEXT_TOP = 0.0f;
constexpr float END_TEXT_HEIGHT = 1.0f;
constexpr float END_TEXT_WIDTH = 0.2f;
constexpr float END_TEXT_INSET = 0.05f;  // the arrow's place at either end

t_ui_object* create_setup_bar(t_ui_object* parent, int32_t number, int32_t row, int32_t rows,
                              int32_t label_text, int32_t left_text, int32_t right_text,
                              t_ui_function press_action)
{
    t_ui_object* first = find_button_child(parent, nullptr);
    t_ui_object* last = get_last_button_child(parent);
    state.setup_track_colour = {88, 123, 65, 255};
    state.setup_fill_colour = {123, 179, 86, 255};
    t_ui_object* bar = create_ui_object(
        UI_TYPE_BUTTON,
        {ui_attr(UI_ATTR_PARENT, parent), ui_int(UI_ATTR_NUMBER, number),
         ui_floats(UI_ATTR_RELATIVE_POSITION, 0.05f, setup_row_y(row, rows)),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.385f, 0.08f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
         ui_int(UI_ATTR_JUSTIFICATION, 3), ui_int(UI_ATTR_MAIN_FONT, 4), ui_int(UI_ATTR_SECOND_FONT, 4),
         ui_int(UI_ATTR_TEXT_ID, label_text), ui_attr(UI_ATTR_MAIN_ACTION, press_action),
         ui_attr(UI_ATTR_SELECT_ACTION, static_cast<t_ui_function>(setup_bar_highlight_notice)),
         ui_int(UI_ATTR_SELECT_FILTER, UI_SELECT_FILTER_ANY),
         ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_setup_bar))});
    t_ui_object* track = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, bar), ui_int(UI_ATTR_NUMBER, number),
         ui_floats(UI_ATTR_RELATIVE_POSITION, 0.05f, 0.5f), ui_floats(UI_ATTR_RELATIVE_SIZE, 0.9f, 0.5f),
         rgba_of(UI_ATTR_FILL_COLOUR, state.setup_track_colour),
         ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_setup_track_outline)),
         ui_int(UI_ATTR_VISIBLE, 0)});
    // One pixel inside the track.
    const float tw = ui_common(track).width;
    const float th = ui_common(track).height;
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, track),
                      ui_floats(UI_ATTR_RELATIVE_POSITION, fraction(1.0f, tw), fraction(1.0f, th)),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f - fraction(1.0f, th)),
                      rgba_of(UI_ATTR_FILL_COLOUR, state.setup_fill_colour), ui_int(UI_ATTR_VISIBLE, 0)});
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, track), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                      ui_rgba(UI_ATTR_FILL_COLOUR, 64, 64, 64, 255), ui_int(UI_ATTR_VISIBLE, 0)});
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, track), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                      ui_int(UI_ATTR_AUTO_SIZE, 1), rgba_of(UI_ATTR_FILL_COLOUR, state.setup_fill_colour),
                      ui_int(UI_ATTR_VISIBLE, 0)});
    create_ui_object(UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, bar),
                                    ui_floats(UI_ATTR_RELATIVE_POSITION, END_TEXT_INSET, END_TEXT_TOP),
                                    ui_floats(UI_ATTR_RELATIVE_SIZE, END_TEXT_WIDTH, END_TEXT_HEIGHT),
                                    ui_int(UI_ATTR_PROPAGATE_UP, 1), ui_int(UI_ATTR_TEXT_ID, left_text),
                                    ui_int(UI_ATTR_JUSTIFICATION, 4), ui_int(UI_ATTR_MAIN_FONT, 4)});
    create_ui_object(UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, bar),
                                    ui_floats(UI_ATTR_RELATIVE_POSITION,
                                              1.0f - END_TEXT_INSET - END_TEXT_WIDTH, END_TEXT_TOP),
                                    ui_floats(UI_ATTR_RELATIVE_SIZE, END_TEXT_WIDTH, END_TEXT_HEIGHT),
                                    ui_int(UI_ATTR_PROPAGATE_UP, 1), ui_int(UI_ATTR_TEXT_ID, right_text),
                                    ui_int(UI_ATTR_JUSTIFICATION, 5), ui_int(UI_ATTR_MAIN_FONT, 4)});
    t_texture_graphic* arrow = get_ui_graphic(UI_GRAPHIC_BU_ARROW);
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, bar), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.56f),
                      ui_int(UI_ATTR_AUTO_SIZE, 1), ui_int(UI_ATTR_STRETCH, 1),
                      ui_attr(UI_ATTR_PICTURE, arrow), ui_ints(UI_ATTR_MIRROR, 1, 0)});
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, bar), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.95f, 0.56f),
                      ui_int(UI_ATTR_AUTO_SIZE, 1), ui_int(UI_ATTR_STRETCH, 1),
                      ui_attr(UI_ATTR_PICTURE, arrow)});
    if (last != nullptr) {
        link_buttons_up_down(last, bar);
    }
    if (first != nullptr) {
        link_buttons_up_down(bar, first);
    }
    return bar;
}

t_ui_object* create_setup_label(t_ui_object* parent, int32_t row, int32_t rows, int32_t text_id)
{
    return create_ui_object(UI_TYPE_TEXT,
                            {ui_attr(UI_ATTR_PARENT, parent),
                             ui_floats(UI_ATTR_RELATIVE_POSITION, 0.05f, setup_row_y(row, rows)),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, 0.5f, 0.09f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                             ui_int(UI_ATTR_JUSTIFICATION, 1), ui_int(UI_ATTR_TEXT_ID, text_id)});
}

void get_setup_bar_parts(const t_ui_object* bar, t_ui_object** track, t_ui_object** fill,
                         t_ui_object** marker, t_ui_object** reference_mark)
{
    // The track is the bar's first child; under it the fill, the reference mark and the marker.
    t_ui_object* track_object = ui_common(bar).first_child;
    t_ui_object* fill_object = track_object != nullptr ? get_ui_child(track_object, 0) : nullptr;
    t_ui_object* mark_object = track_object != nullptr ? get_ui_child(track_object, 1) : nullptr;
    t_ui_object* marker_object = track_object != nullptr ? get_ui_child(track_object, 2) : nullptr;
    if (track != nullptr) {
        *track = track_object;
    }
    if (fill != nullptr) {
        *fill = fill_object;
    }
    if (marker != nullptr) {
        *marker = marker_object;
    }
    if (reference_mark != nullptr) {
        *reference_mark = mark_object;
    }
}

void set_setup_bar_value(t_ui_object* bar, float value)
{
    t_ui_object* fill = nullptr;
    t_ui_object* marker = nullptr;
    get_setup_bar_parts(bar, nullptr, &fill, &marker, nullptr);
    if (fill == nullptr || marker == nullptr) {
        return;
    }
    const t_ui_common& f = ui_common(fill);
    set_ui_relative_size(fill, value, f.target_height);
    const t_ui_common& m = ui_common(marker);
    set_ui_relative_position(marker, marker_x(bar, value, m.target_width), m.target_y);
}

void set_setup_bar_mark(t_ui_object* bar, float value)
{
    t_ui_object* mark = nullptr;
    get_setup_bar_parts(bar, nullptr, nullptr, nullptr, &mark);
    if (mark == nullptr) {
        return;
    }
    set_ui_relative_size(mark, SETUP_MARK_WIDTH, 1.0f);
    set_ui_relative_position(mark, marker_x(bar, value, SETUP_MARK_WIDTH), ui_common(mark).target_y);
    set_ui_visible(mark, 1);
}

void setup_bar_highlight_notice(t_ui_object* bar, int32_t notice)
{
    t_ui_object* track = nullptr;
    t_ui_object* fill = nullptr;
    get_setup_bar_parts(bar, &track, &fill, nullptr, nullptr);
    if (track == nullptr || fill == nullptr) {
        return;
    }
    if (notice == UI_EVENT_HIGHLIGHT) {
        set_both_fill_colours(track, get_ui_colour_word(TRACK_HIGHLIGHT_ENTRY));
        set_both_fill_colours(fill, TRACK_HIGHLIGHT_FILL);
        restart_ui_object_animations(bar);
    } else if (notice == UI_EVENT_NORMAL) {
        set_both_fill_colours(track, TRACK_NORMAL_COLOUR);
        set_both_fill_colours(fill, FILL_NORMAL_COLOUR);
    }
}

void draw_setup_bar(t_ui_object* bar, int32_t /*argument*/)
{
    t_ui_object* track = nullptr;
    t_ui_object* fill = nullptr;
    t_ui_object* mark = nullptr;
    get_setup_bar_parts(bar, &track, &fill, nullptr, &mark);
    t_texture_graphic* slider = get_ui_graphic(UI_GRAPHIC_SLD_FILL);
    if (track == nullptr || fill == nullptr || mark == nullptr || slider == nullptr) {
        return;
    }
    const t_ui_common& b = ui_common(bar);
    const auto px = static_cast<int32_t>(b.x + scale_x_to_display(SETUP_BAR_INSET_X));
    const auto py = static_cast<int32_t>(b.y + scale_y_to_display(SETUP_BAR_INSET_Y));
    int32_t gw = 0;
    int32_t gh = 0;
    get_texture_graphic_size(slider, gw, gh);
    const auto x0 = static_cast<float>(px);
    const auto y0 = static_cast<float>(py);
    const float x1 = x0 + static_cast<float>(gw);
    const float y1 = y0 + static_cast<float>(gh);
    draw_ui_text(x0, y0, x1, y1, slider, ui_ops(track).get_current_colour(track, UI_COLOUR_FILL));
    const auto filled = static_cast<int32_t>(ui_common(fill).target_width * static_cast<float>(gw));
    draw_graphic_part(slider, px, py, 0, 0, filled, gh,
                      ui_ops(fill).get_current_colour(fill, UI_COLOUR_FILL));
    draw_ui_text(x0, y0, x1, y1, get_ui_graphic(UI_GRAPHIC_SLD_OUTL), SLIDER_OUTLINE_COLOUR);
    // Drawn from its values whether or not the mark was shown.
    const float mark_left = x0 + ui_common(mark).target_x * static_cast<float>(gw);
    draw_filled_rectangle(static_cast<int32_t>(mark_left), py,
                          static_cast<int32_t>(mark_left + ui_common(mark).width), py + gh,
                          SLIDER_OUTLINE_COLOUR);
}

void draw_setup_track_outline(t_ui_object* track, int32_t /*argument*/)
{
    const t_ui_common& c = ui_common(track);
    if (c.visible == 0) {
        return;
    }
    const float l = c.x;
    const float t = c.y;
    const float r = l + c.width - 1.0f;
    const float b = t + c.height;
    draw_screen_line(l, t, r, t, TRACK_OUTLINE_COLOUR);
    draw_screen_line(r, t, r, b, TRACK_OUTLINE_COLOUR);
    draw_screen_line(l, t, l, b, TRACK_OUTLINE_COLOUR);
    draw_screen_line(l, b, r, b, TRACK_OUTLINE_COLOUR);
}
