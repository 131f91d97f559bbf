#include "ui/ui_text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/log.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"

namespace {

constexpr float MINIMUM_PANEL_SIDE = 1.0f;  // pixels
constexpr float WRAPPED_LINE_GAP = 2.0f;    // pixels between wrapped lines
constexpr char16_t TAB = u'\t';

struct t_text_origin {
    float x;
    float y;
};

// The placement table for text of width w in the rectangle, with the text offsets in pixels.
t_text_origin justify_text(int32_t type, const t_ui_rect& rect, float w, float h, float mx, float my)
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

// The width of the whole text up to its end (the font measures only to a tab or a line end).
float measure_line(const std::u16string& line)
{
    return get_text_width(line.c_str());
}

void draw_tabbed(const std::u16string& text, t_text_origin origin, float tab_distance, int32_t style)
{
    float x = std::nearbyint(origin.x);
    const float y = std::nearbyint(origin.y);
    std::size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        const std::size_t tab = text.find(TAB, start);
        const std::u16string field =
            text.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start);
        // Each further field goes to the first tab stop at or after the start of the field before.
        if (!first && tab_distance > 0.0f) {
            x = std::ceil(x / tab_distance) * tab_distance;
        }
        draw_text_at_pixel(field.c_str(), x, y, style, 0.0f);
        first = false;
        if (tab == std::u16string::npos) {
            break;
        }
        start = tab + 1;
    }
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
    if (rect.right - rect.left < MINIMUM_PANEL_SIDE || rect.bottom - rect.top < MINIMUM_PANEL_SIDE) {
        return;
    }
    draw_filled_rectangle(static_cast<int32_t>(std::nearbyint(rect.left)),
                          static_cast<int32_t>(std::nearbyint(rect.top)),
                          static_cast<int32_t>(std::nearbyint(rect.right)),
                          static_cast<int32_t>(std::nearbyint(rect.bottom)), colour);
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

int32_t draw_ui_object_text(t_ui_object* object, float left, float top, float right, float bottom)
{
    const char16_t* shown = get_ui_object_shown_text(object);
    if (shown == nullptr || shown[0] == 0) {
        return 1;
    }
    const t_ui_handlers& ops = ui_ops(object);
    const int32_t type = ops.get_justification(object);
    if (type < UI_JUSTIFY_CENTRE || type > UI_JUSTIFY_BOTTOM_RIGHT) {
        fatal_error("UIFONT: Invalid Text Justify Type %d", type);
    }
    save_text_state();
    set_ui_font_for_object(object);
    const std::u16string text = shown;
    const t_ui_rect rect = {left, top, right, bottom};
    const float width = right - left;
    const float mx = ops.get_text_offset_x(object) * width;
    const float my = ops.get_text_offset_y(object) * (bottom - top);
    const float h = get_font_height();
    const int32_t style = ops.get_text_flags_8(object);
    if (text.find(TAB) != std::u16string::npos) {
        const std::u16string first = text.substr(0, text.find(TAB));
        draw_tabbed(text, justify_text(type, rect, measure_line(first), h, mx, my),
                    ops.get_tab_spacing(object) * width, style);
    } else if (ops.get_text_flag_15(object) != 0) {
        // Word wrap: the lines are found first so that the block can be placed as a whole.
        const float wrap_width = width - 2.0f * mx;
        std::u16string lines[64];
        int32_t count = 0;
        const char16_t* rest = text.c_str();
        while (rest != nullptr && rest[0] != 0 && count < 64) {
            const char16_t* next = nullptr;
            int32_t characters = 0;
            find_text_line_break(rest, wrap_width, next, characters);
            if (characters <= 0) {
                characters = 1;  // a word wider than the line still moves on
                next = rest[1] != 0 ? rest + 1 : nullptr;
            }
            lines[count++] = std::u16string(rest, static_cast<std::size_t>(characters));
            rest = next;
        }
        const float line_height = h + WRAPPED_LINE_GAP;
        float shift = 0.0f;
        if (type <= UI_JUSTIFY_RIGHT) {
            shift = static_cast<float>(count - 1) * line_height * 0.5f;
        } else if (type >= UI_JUSTIFY_BOTTOM_CENTRE) {
            shift = static_cast<float>(count - 1) * line_height;
        }
        for (int32_t i = 0; i < count; ++i) {
            t_text_origin origin = justify_text(type, rect, measure_line(lines[i]), h, mx, my);
            origin.y += static_cast<float>(i) * line_height - shift;
            draw_text_at_pixel(lines[i].c_str(), std::nearbyint(origin.x), std::nearbyint(origin.y), style,
                               0.0f);
        }
    } else {
        const t_text_origin origin = justify_text(type, rect, measure_line(text), h, mx, my);
        draw_text_at_pixel(text.c_str(), std::nearbyint(origin.x), std::nearbyint(origin.y), style, 0.0f);
    }
    restore_text_state();
    return 1;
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

void draw_ui_text(float left, float top, float right, float bottom, const t_texture_graphic* picture,
                  uint32_t colour)
{
    draw_texture_graphic(left, top, right, bottom, picture, colour);
}
