#include "screens/i_hud_draw.h"

#include <algorithm>

#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "screens/i_hud.h"
#include "ui/a_pictures.h"

namespace {

constexpr int32_t LARGEST_TWO_DIGITS = 99;
constexpr float SHADOW_OFFSET = 1.0f;  // layout pixels

const t_texture_graphic* big_digit(int32_t digit)
{
    return get_ui_big_digit(std::clamp(digit, 0, UI_DIGIT_COUNT - 1));
}

}  // namespace

void begin_hud_drawing()
{
    set_render_state_flushing(HOST_GPU_DEPTH_FUNCTION, HOST_COMPARE_ALWAYS);
}

float hud_text_width(const char16_t* text, int32_t font)
{
    set_font(font);
    return text != nullptr ? get_text_width(text) : 0.0f;
}

float hud_font_height(int32_t font)
{
    set_font(font);
    return get_font_height();
}

float draw_hud_text(const char16_t* text, float x, float y, int32_t font, uint32_t colour)
{
    if (text == nullptr || text[0] == u'\0') {
        return 0.0f;
    }
    set_font(font);
    // A drop shadow keeps the text readable over a bright scene; it fades with the text.
    const float offset = std::max(1.0f, scale_x_to_display(SHADOW_OFFSET));
    set_text_colour((HUD_SHADOW_COLOUR & 0x00FFFFFFU) | (((colour >> 24) * 3U / 4U) << 24));
    draw_text(text, x + offset, y + offset, 0);
    set_text_colour(colour);
    return draw_text(text, x, y, 0);
}

void draw_hud_text_centred(const char16_t* text, float x, float y, int32_t font, uint32_t colour)
{
    draw_hud_text(text, x - hud_text_width(text, font) * 0.5f, y, font, colour);
}

void draw_hud_text_right(const char16_t* text, float x, float y, int32_t font, uint32_t colour)
{
    draw_hud_text(text, x - hud_text_width(text, font), y, font, colour);
}

float hud_picture_width(const t_texture_graphic* picture)
{
    float w = 0.0f;
    float h = 0.0f;
    if (picture != nullptr) {
        get_texture_graphic_size_float(picture, w, h);
    }
    return w;
}

float hud_picture_height(const t_texture_graphic* picture)
{
    float w = 0.0f;
    float h = 0.0f;
    if (picture != nullptr) {
        get_texture_graphic_size_float(picture, w, h);
    }
    return h;
}

void draw_hud_picture(const t_texture_graphic* picture, float x, float y, uint32_t colour)
{
    if (picture == nullptr) {
        return;
    }
    draw_texture_graphic(x, y, x + hud_picture_width(picture), y + hud_picture_height(picture), picture,
                         colour);
}

float big_number_width(int32_t number)
{
    number = std::clamp(number, 0, LARGEST_TWO_DIGITS);
    float width = hud_picture_width(big_digit(number % 10));
    if (number >= 10) {
        width += hud_picture_width(big_digit(number / 10));
    }
    return width;
}

float big_digit_height()
{
    return hud_picture_height(big_digit(0));
}

float draw_big_number(int32_t number, float x, float y, uint32_t colour)
{
    number = std::clamp(number, 0, LARGEST_TWO_DIGITS);
    float pen = x;
    if (number >= 10) {
        draw_hud_picture(big_digit(number / 10), pen, y, colour);
        pen += hud_picture_width(big_digit(number / 10));
    }
    draw_hud_picture(big_digit(number % 10), pen, y, colour);
    return pen + hud_picture_width(big_digit(number % 10)) - x;
}
