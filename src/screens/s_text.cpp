#include "screens/s_text.h"

#include <cstdio>
#include <string>

#include "graphics/device/screens.h"
#include "graphics/pictures/texture_fonts.h"

namespace {

void append_unit(t_screen_text& line, char16_t unit)
{
    if (line.length + 1 < SCREEN_TEXT_CAPACITY) {
        line.chars[static_cast<std::size_t>(line.length)] = unit;
        ++line.length;
    }
    line.chars[static_cast<std::size_t>(line.length)] = u'\0';
}

}  // namespace

void clear_screen_text(t_screen_text& line)
{
    line.length = 0;
    line.chars[0] = u'\0';
}

void append_screen_text(t_screen_text& line, const char16_t* text)
{
    for (const char16_t* c = text; c != nullptr && *c != u'\0'; ++c) {
        append_unit(line, *c);
    }
}

void append_screen_ascii(t_screen_text& line, const char* text)
{
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        append_unit(line, static_cast<char16_t>(static_cast<unsigned char>(*c)));
    }
}

void append_screen_number(t_screen_text& line, int32_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(number));
    append_screen_ascii(line, digits);
}

void append_screen_text_fitted(t_screen_text& line, const char16_t* text, int32_t font, float width)
{
    const auto screen_width = static_cast<float>(get_screen_width(nullptr));
    if (text == nullptr || screen_width <= 0.0f) {
        append_screen_text(line, text);
        return;
    }
    const int32_t previous_font = get_current_font_index();
    set_font(font);
    // Widths in the pixels of the surface the front end draws on.
    const float limit = width * screen_width;
    std::u16string fitted = text;
    if (get_text_width(fitted.c_str()) > limit) {
        do {
            fitted.pop_back();
        } while (!fitted.empty() && get_text_width((fitted + u".").c_str()) > limit);
        while (!fitted.empty() && fitted.back() == u' ') {
            fitted.pop_back();
        }
        fitted += u".";
    }
    set_font(previous_font);
    append_screen_text(line, fitted.c_str());
}
