// The language texts: the texts of the chosen language's file, by text type, and the two
// substitutions that put a number or a name into a text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/translat_keys.h"

inline constexpr int32_t LANGUAGE_COUNT = 10;
inline constexpr int32_t LANGUAGE_TEXT_CAPACITY = 8192;  // 16-bit units of a key, a text or a result

// Frees every loaded text, stores the language index in the game options (an index outside
// 0..9 is replaced by the language the configuration program chose) and loads its file.
void set_language(int32_t language_index);
// Loads the file of the current language index; a missing file leaves every text empty.
void load_language_file();
// Replaces the text of a type with an allocated copy of the text (none clears it).
void set_language_text(int32_t type, const char16_t* text);
void free_language_texts();

// The text of the current language. A missing text is fatal, except for TXT_SYSTEM_INVALID.
const char16_t* get_language_text(int32_t type);
// The table of all loaded texts (null where none), by text type.
const char16_t* const* get_language_texts();

// The text with every "(NUMBER)" replaced by the number; valid until the next number insertion.
const char16_t* insert_number_in_text(int32_t type, int32_t number);
// The text with every "<NAME>" replaced by the name; valid until the next name insertion.
const char16_t* insert_name_in_text(int32_t type, const char16_t* name);

// Copies the text into the buffer with every mark replaced by the insert, in one pass from the
// start: an insert that itself holds the mark is not replaced again. The result is cut to fit and
// always ended; it is the buffer's start (none for an empty buffer).
const char16_t* replace_text_marks(std::span<char16_t> buffer, std::u16string_view text,
                                   std::u16string_view mark, std::u16string_view insert);

// "language\tlate_en.dat" and the others; an index with no file is fatal.
const char* get_language_file_name(int32_t language_index);

void empty_translation_hook();
