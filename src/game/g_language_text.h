// The game's texts in the current language, by text id (the TXT_ keys).
#pragma once

#include <cstdint>

inline constexpr int32_t LANGUAGE_TEXT_COUNT = 681;

// The text of the id, or an empty text when the id has none (or lies outside the table).
const char16_t* get_language_text(int32_t text_id);
// The language loader stores each text here; the text must outlive its use.
void set_language_text(int32_t text_id, const char16_t* text);
