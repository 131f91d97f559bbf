// A line of text for a screen's text objects, built from language texts, names, times and
// numbers. It cuts what does not fit and always ends with a zero.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t SCREEN_TEXT_CAPACITY = 160;  // 16-bit units, the end included

struct t_screen_text {
    std::array<char16_t, SCREEN_TEXT_CAPACITY> chars{};
    int32_t length = 0;
};

void clear_screen_text(t_screen_text& line);
// A null text appends nothing.
void append_screen_text(t_screen_text& line, const char16_t* text);
void append_screen_ascii(t_screen_text& line, const char* text);
void append_screen_number(t_screen_text& line, int32_t number);
// Appends the text, or as much of it as fits the width (a fraction of the display width) in the
// font with a closing "." when it had to be cut.
void append_screen_text_fitted(t_screen_text& line, const char16_t* text, int32_t font, float width);
inline const char16_t* screen_text(const t_screen_text& line)
{
    return line.chars.data();
}
