#include "ui/ui_text_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/log.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"

namespace {

constexpr float WRAPPED_LINE_GAP = 2.0f;        // pixels between wrapped lines
constexpr float RIGHT_ANGLE_TOLERANCE = 0.02f;  // radians
constexpr char16_t TAB = u'\t';

enum t_text_turn : int32_t {
    TEXT_TURN_NONE = 0,
    TEXT_TURN_QUARTER = 1,
    TEXT_TURN_HALF = 2,
    TEXT_TURN_THREE_QUARTERS = 3,
};

// Angles near no turn, a quarter or a half turn count as those; any other as three quarters.
t_text_turn classify_turn(float angle)
{
    const auto near = [&](float value) { return std::fabs(angle - value) <= RIGHT_ANGLE_TOLERANCE; };
    if (near(0.0f)) {
        return TEXT_TURN_NONE;
    }
    if (near(std::numbers::pi_v<float> * 0.5f)) {
        return TEXT_TURN_QUARTER;
    }
    if (near(std::numbers::pi_v<float>)) {
        return TEXT_TURN_HALF;
    }
    return TEXT_TURN_THREE_QUARTERS;
}

// The top-left corner of a box of w x h placed in the rectangle, with the text offsets in pixels.
t_ui_text_origin place_box(int32_t type, const t_ui_rect& rect, float w, float h, float mx, float my)
{
    const float centre_x = (rect.left + rect.right) * 0.5f - w * 0.5f;
    const float centre_y = (rect.top + rect.bottom) * 0.5f - h * 0.5f;
    const float left = rect.left + mx;
    const float right = rect.right - w - mx;
    const float top = rect.top + my;
    const float bottom = rect.bottom - h - my;
    switch (type) {
    case UI_JUSTIFY_CENTRE:
        return {centre_x, centre_y};
    case UI_JUSTIFY_LEFT:
        return {left, centre_y};
    case UI_JUSTIFY_RIGHT:
        return {right, centre_y};
    case UI_JUSTIFY_TOP_CENTRE:
        return {centre_x, top};
    case UI_JUSTIFY_TOP_LEFT:
        return {left, top};
    case UI_JUSTIFY_TOP_RIGHT:
        return {right, top};
    case UI_JUSTIFY_BOTTOM_CENTRE:
        return {centre_x, bottom};
    case UI_JUSTIFY_BOTTOM_LEFT:
        return {left, bottom};
    case UI_JUSTIFY_BOTTOM_RIGHT:
        return {right, bottom};
    default:
        fatal_error("UIFONT: Invalid Text Justify Type %d", type);
    }
}

// A text drawn turned starts at a different corner of its box: for a quarter turn the lower left
// (it runs upwards), for a half turn the lower right, for three quarters the upper right.
t_ui_text_origin place_text(int32_t type, const t_ui_rect& rect, float w, float h, float mx, float my,
                            float angle)
{
    t_ui_text_origin origin{};
    switch (classify_turn(angle)) {
    case TEXT_TURN_NONE:
        origin = place_box(type, rect, w, h, mx, my);
        break;
    case TEXT_TURN_QUARTER:
        origin = place_box(type, rect, h, w, mx, my);
        origin.y += w;
        break;
    case TEXT_TURN_HALF:
        origin = place_box(type, rect, w, h, mx, my);
        origin.x += w;
        origin.y += h;
        break;
    case TEXT_TURN_THREE_QUARTERS:
        origin = place_box(type, rect, h, w, mx, my);
        origin.x += h;
        break;
    }
    return {std::nearbyint(origin.x), std::nearbyint(origin.y)};
}

bool is_justification(int32_t type)
{
    return type >= UI_JUSTIFY_CENTRE && type <= UI_JUSTIFY_BOTTOM_RIGHT;
}

// The fields of a tabbed text on one line: the first at the origin, the second at the first tab
// stop at or after the start of the first, each later one at the first stop at or after the end
// of the field before it, so that later fields never pile up on one stop.
void draw_tabbed(const char16_t* text, t_ui_text_origin origin, float tab_distance, int32_t style)
{
    std::u16string field;
    const char16_t* rest = text;
    float x = origin.x;
    float end = origin.x;
    int32_t index = 0;
    while (rest != nullptr) {
        const char16_t* next = nullptr;
        next_tab_field(field, rest, next);
        if (index == 1) {
            x = next_tab_stop(x, tab_distance);
        } else if (index > 1) {
            x = next_tab_stop(end, tab_distance);
        }
        const float width = draw_text_at_pixel(field.c_str(), x, origin.y, style, 0.0f);
        end = x + width;
        ++index;
        rest = next;
    }
}

// The lines of a wrapped text, as many as the text makes.
std::vector<std::u16string> wrap_lines(const char16_t* text, float width)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    const char16_t* rest = text;
    while (rest != nullptr && rest[0] != 0) {
        const char16_t* next = nullptr;
        next_wrapped_line(line, rest, width, next);
        lines.push_back(line);
        rest = next;
    }
    return lines;
}

}  // namespace

t_ui_rect get_ui_clip_rect()
{
    const t_clip_rectangle& clip = get_clip_rectangle();
    return {clip.left, clip.top, clip.right, clip.bottom};
}

void set_ui_clip_rect(const t_ui_rect& rect)
{
    set_clip_rectangle(rect.left, rect.top, rect.right, rect.bottom);
}

int32_t clip_ui_rect(t_ui_rect& rect)
{
    const t_ui_rect before = rect;
    const t_ui_rect clip = get_ui_clip_rect();
    const auto surface_width = static_cast<float>(get_screen_width(get_current_screen()));
    const auto surface_height = static_cast<float>(get_screen_height(get_current_screen()));
    rect.left = std::clamp(rect.left, std::max(clip.left, 0.0f), std::min(clip.right, surface_width));
    rect.right = std::clamp(rect.right, std::max(clip.left, 0.0f), std::min(clip.right, surface_width));
    rect.top = std::clamp(rect.top, std::max(clip.top, 0.0f), std::min(clip.bottom, surface_height));
    rect.bottom = std::clamp(rect.bottom, std::max(clip.top, 0.0f), std::min(clip.bottom, surface_height));
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    return before.left != rect.left || before.top != rect.top || before.right != rect.right ||
                   before.bottom != rect.bottom
               ? 1
               : 0;
}

void draw_ui_panel(float left, float top, float right, float bottom, uint32_t colour)
{
    t_ui_rect rect = {left, top, right, bottom};
    clip_ui_rect(rect);
    if (rect.right - rect.left < UI_MINIMUM_DRAWN_SIDE || rect.bottom - rect.top < UI_MINIMUM_DRAWN_SIDE) {
        return;
    }
    draw_filled_rectangle(static_cast<int32_t>(std::nearbyint(rect.left)),
                          static_cast<int32_t>(std::nearbyint(rect.top)),
                          static_cast<int32_t>(std::nearbyint(rect.right)),
                          static_cast<int32_t>(std::nearbyint(rect.bottom)), colour);
}

namespace {

const t_texture_graphic* picture_of_look(const t_ui_object* object)
{
    const t_ui_handlers& ops = ui_ops(object);
    const t_texture_graphic* picture = nullptr;
    if (ui_common(object).highlight_state == UI_HIGHLIGHT_ALTERNATE) {
        picture = ops.get_picture(object, UI_PICTURE_HIGHLIGHT);
    }
    if (picture == nullptr) {
        picture = ops.get_picture(object, UI_PICTURE_MAIN);
    }
    return picture != nullptr && texture_graphic_is_loaded(picture) != 0 ? picture : nullptr;
}

// Clipped, or null when too little is left to draw.
bool clip_drawn_rect(t_ui_rect& rect)
{
    clip_ui_rect(rect);
    return rect.right - rect.left >= UI_MINIMUM_DRAWN_SIDE && rect.bottom - rect.top >= UI_MINIMUM_DRAWN_SIDE;
}

}  // namespace

void draw_clipped_ui_box(float left, float top, float right, float bottom, const t_ui_object* object)
{
    t_ui_rect rect = {left, top, right, bottom};
    if (!clip_drawn_rect(rect)) {
        return;
    }
    const uint32_t colour = ui_ops(object).get_current_colour(object, UI_COLOUR_FILL);
    if (const t_texture_graphic* picture = picture_of_look(object)) {
        draw_texture_graphic(rect.left, rect.top, rect.right, rect.bottom, picture, colour);
        return;
    }
    draw_ui_panel(rect.left, rect.top, rect.right, rect.bottom, colour);
}

void draw_clipped_ui_picture(float left, float top, float right, float bottom, const t_ui_object* object)
{
    t_ui_rect rect = {left, top, right, bottom};
    if (!clip_drawn_rect(rect)) {
        return;
    }
    if (const t_texture_graphic* picture = picture_of_look(object)) {
        draw_texture_graphic(rect.left, rect.top, rect.right, rect.bottom, picture,
                             ui_ops(object).get_current_colour(object, UI_COLOUR_FILL));
    }
}

void set_ui_font_for_object(const t_ui_object* object)
{
    const t_ui_common& c = ui_common(object);
    const t_ui_handlers& ops = ui_ops(object);
    t_ui_font_slot font = UI_FONT_MAIN;
    t_ui_colour_pair colour = UI_COLOUR_TEXT;
    if (c.highlight_state == UI_HIGHLIGHT_ON) {
        font = UI_FONT_THIRD;
        colour = UI_COLOUR_THIRD_TEXT;
    } else if (c.alternate != 0) {
        font = UI_FONT_SECOND;
        colour = UI_COLOUR_SECOND_TEXT;
    }
    const int32_t font_index = ops.get_font(object, font);
    if (font_is_loaded(font_index) != 0) {
        set_font(font_index);
    }
    set_text_colour(ops.get_current_colour(object, colour));
}

const char16_t* get_ui_object_shown_text(const t_ui_object* object)
{
    const int32_t text_id = ui_ops(object).get_text_id(object);
    if (text_id > 0) {
        return get_ui_context_text(text_id);
    }
    return ui_ops(object).get_text(object);
}

t_ui_text_origin justify_ui_text(const t_ui_object* object, const char16_t* text, const t_ui_rect& rect,
                                 int32_t type, float angle)
{
    if (!is_justification(type)) {
        fatal_error("UIFONT: Invalid Text Justify Type %d", type);
    }
    const t_ui_handlers& ops = ui_ops(object);
    const float mx = ops.get_text_offset_x(object) * (rect.right - rect.left);
    const float my = ops.get_text_offset_y(object) * (rect.bottom - rect.top);
    return place_text(type, rect, get_text_width(text), get_font_height(), mx, my, angle);
}

int32_t next_wrapped_line(std::u16string& line, const char16_t* text, float width, const char16_t*& next)
{
    line.clear();
    next = nullptr;
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    int32_t characters = 0;
    find_text_line_break(text, width, next, characters);
    if (next == text) {
        // Nothing fitted and no break was found: one character, so that the text still moves on.
        characters = 1;
        next = text[1] != 0 ? text + 1 : nullptr;
    }
    line.assign(text, static_cast<std::size_t>(characters));
    return characters;
}

int32_t next_tab_field(std::u16string& field, const char16_t* text, const char16_t*& next)
{
    field.clear();
    next = nullptr;
    if (text == nullptr) {
        return 0;
    }
    const char16_t* at = text;
    while (*at != 0 && *at != TAB) {
        ++at;
    }
    field.assign(text, static_cast<std::size_t>(at - text));
    if (*at == TAB) {
        next = at + 1;
    }
    return static_cast<int32_t>(field.size());
}

float next_tab_stop(float x, float distance)
{
    if (!(distance > 0.0f)) {
        return x;
    }
    return std::ceil(x / distance) * distance;
}

int32_t draw_ui_object_text(t_ui_object* object, float left, float top, float right, float bottom)
{
    const char16_t* text = get_ui_object_shown_text(object);
    if (text == nullptr || text[0] == 0) {
        return 1;
    }
    const t_ui_handlers& ops = ui_ops(object);
    const int32_t type = ops.get_justification(object);
    if (!is_justification(type)) {
        fatal_error("UIFONT: Invalid Text Justify Type %d", type);
    }
    save_text_state();
    set_ui_font_for_object(object);
    const t_ui_rect rect = {left, top, right, bottom};
    const float width = right - left;
    const int32_t style = ops.get_text_flags_8(object);
    // A text size value turns the text: the font drawing takes it as its angle.
    const float angle = ops.get_text_size(object);
    const t_ui_text_origin origin = justify_ui_text(object, text, rect, type, angle);
    bool has_tab = false;
    for (const char16_t* at = text; *at != 0; ++at) {
        has_tab = has_tab || *at == TAB;
    }
    if (has_tab) {
        draw_tabbed(text, origin, ops.get_tab_spacing(object) * width, style);
    } else if (angle != 0.0f) {
        draw_text_at_pixel(text, origin.x, origin.y, style, angle);
    } else if (ops.get_text_flag_15(object) != 0) {
        // The lines are found first so that the block is placed as a whole.
        const float mx = ops.get_text_offset_x(object) * width;
        const std::vector<std::u16string> lines = wrap_lines(text, width - 2.0f * mx);
        const float line_height = get_font_height() + WRAPPED_LINE_GAP;
        const auto spare_lines = static_cast<float>(lines.size()) - 1.0f;
        float shift = 0.0f;
        if (type <= UI_JUSTIFY_RIGHT) {
            shift = spare_lines * line_height * 0.5f;
        } else if (type >= UI_JUSTIFY_BOTTOM_CENTRE) {
            shift = spare_lines * line_height;
        }
        float y = origin.y - shift;
        for (const std::u16string& line : lines) {
            const t_ui_text_origin at = justify_ui_text(object, line.c_str(), rect, type, 0.0f);
            draw_text_at_pixel(line.c_str(), at.x, std::nearbyint(y), style, 0.0f);
            y += line_height;
        }
    } else {
        draw_text_at_pixel(text, origin.x, origin.y, style, 0.0f);
    }
    restore_text_state();
    return 1;
}

void draw_ui_text(float left, float top, float right, float bottom, const t_texture_graphic* picture,
                  uint32_t colour)
{
    draw_texture_graphic(left, top, right, bottom, picture, colour);
}

namespace {

uint32_t default_text_colour = 0;

}  // namespace

void set_ui_object_defaults()
{
    default_text_colour = make_ui_colour(255, 255, 255, 255);
}

uint32_t get_ui_default_text_colour()
{
    return default_text_colour;
}
