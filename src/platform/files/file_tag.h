// The tokenizer of the tagged text that every data file is written in, and the reader of the
// 16-bit text lines of the language files.
//
// A tagged file is 8-bit text: tags (":MASS"), values (integers, decimals without exponents,
// quoted or bare strings, names from a list) and "//" comments, which may stand only where a tag
// is expected. A file must end with a line end after its last word. Keywords are matched before
// the caller's tags, so a database cannot use a keyword as a tag name.
//
// Language files are UTF-16LE with a byte-order mark: ":TAG" words followed by their text lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/memory.h"

// Results of file_tag_get_next_tag below zero: the built-in keywords, -k for entry k of
// file_tag_keyword_names. Only -2 to -40 are ever matched; 0, -1 and -41 are names only.
enum t_file_tag_keyword : int32_t {
    FILE_TAG_UNUSED = 0,
    FILE_TAG_INVALID = -1,  // also the result for an unmatched word when no tag list is given
    FILE_TAG_ARRAY = -2,
    FILE_TAG_ARRAY_START = -3,  // "["
    FILE_TAG_ASSERT = -4,
    FILE_TAG_CALCULATE = -5,
    FILE_TAG_EQUALS = -6,  // "="
    FILE_TAG_CREATE_EVENT = -7,
    FILE_TAG_CREATE_TRIGGER = -8,
    FILE_TAG_CREATE_VARIABLE = -9,
    FILE_TAG_DEBUG_LOG = -10,
    FILE_TAG_DESTROY_EVENT = -11,
    FILE_TAG_DESTROY_TRIGGER = -12,
    FILE_TAG_DESTROY_VARIABLE = -13,
    FILE_TAG_ELSE = -14,
    FILE_TAG_END = -15,        // the word "END", or the end of the file
    FILE_TAG_ARRAY_END = -16,  // "]"
    FILE_TAG_BLOCK_END = -17,  // "}"
    FILE_TAG_ENDEVENT = -18,
    FILE_TAG_ENDIF = -19,
    FILE_TAG_ENDTRIGGER = -20,
    FILE_TAG_ENDWHILE = -21,
    FILE_TAG_EVENT = -22,
    FILE_TAG_FLOAT = -23,
    FILE_TAG_IF = -24,
    FILE_TAG_INCLUDE = -25,
    FILE_TAG_INT = -26,
    FILE_TAG_KEY_CODE = -27,
    FILE_TAG_KEY_STATE = -28,
    FILE_TAG_RESET_TRIGGER = -29,
    FILE_TAG_RETURN = -30,
    FILE_TAG_RUN_SCRIPT = -31,
    FILE_TAG_SET_VARIABLE = -32,
    FILE_TAG_START = -33,
    FILE_TAG_TYPE = -34,
    FILE_TAG_UNKNOWN_ALPHA = -35,   // a word that is neither keyword nor tag; the position is
                                    // left at its start so that it can be read as a value
    FILE_TAG_UNKNOWN_NUMBER = -36,  // a number where a tag was expected; left unread
    FILE_TAG_VALUE = -37,
    FILE_TAG_VARIABLE = -38,
    FILE_TAG_WHILE = -39,
    FILE_TAG_UNKNOWN = -40,
    FILE_TAG_INVALID_OPERATOR = -41,
};

inline constexpr int32_t FILE_TAG_KEYWORD_COUNT = 42;
inline constexpr std::array<std::string_view, FILE_TAG_KEYWORD_COUNT> file_tag_keyword_names = {
    "UNUSED",
    "INVALID",
    "ARRAY",
    "[",
    "ASSERT",
    "CALCULATE",
    "=",
    "CREATE_EVENT",
    "CREATE_TRIGGER",
    "CREATE_VARIABLE",
    "DEBUG_LOG",
    "DESTROY_EVENT",
    "DESTROY_TRIGGER",
    "DESTROY_VARIABLE",
    "ELSE",
    "END",
    "]",
    "}",
    "ENDEVENT",
    "ENDIF",
    "ENDTRIGGER",
    "ENDWHILE",
    "EVENT",
    "FLOAT",
    "IF",
    "INCLUDE",
    "INT",
    "KEY_CODE",
    "KEY_STATE",
    "RESET_TRIGGER",
    "RETURN",
    "RUN_SCRIPT",
    "SET_VARIABLE",
    "START",
    "TYPE",
    "UNKNOWN_ALPHA",
    "UNKNOWN_NUMBER",
    "VALUE",
    "VARIABLE",
    "WHILE",
    "UNKNOWN",
    "FILE_TAG_INVALID_OPERATOR",
};

// Operators of the script files; the readers here do not consume them.
enum t_file_tag_operator : int32_t {
    FILE_TAG_OPERATOR_EQUAL = 0,
    FILE_TAG_OPERATOR_NOT_EQUAL,
    FILE_TAG_OPERATOR_LESS,
    FILE_TAG_OPERATOR_GREATER,
    FILE_TAG_OPERATOR_ADD,
    FILE_TAG_OPERATOR_SUBTRACT,
    FILE_TAG_OPERATOR_MULTIPLY,
    FILE_TAG_OPERATOR_DIVIDE,
    FILE_TAG_OPERATOR_COUNT,
};
inline constexpr std::array<std::string_view, FILE_TAG_OPERATOR_COUNT> file_tag_operator_names = {
    "==", "!=", "<", ">", "+", "-", "*", "/",
};

inline constexpr int32_t FILE_TAG_WORD_LENGTH = 260;     // characters of a tag
inline constexpr int32_t FILE_TAG_VALUE_LENGTH = 256;    // characters of an integer or a list name
inline constexpr int32_t LANGUAGE_WORD_CAPACITY = 1024;  // 16-bit units of a language tag

// A tag index 0 to tag_count - 1 (matched without regard to case), a keyword code, or one of
// FILE_TAG_END, FILE_TAG_UNKNOWN_ALPHA and FILE_TAG_UNKNOWN_NUMBER. tag_names may be null.
int32_t file_tag_get_next_tag(t_memory_file* file, const char* const* tag_names, int32_t tag_count);
// The same, with the read position restored.
int32_t file_tag_peek_next_tag(t_memory_file* file, const char* const* tag_names, int32_t tag_count);

// Decimal integer up to the next word end, which is left unread ("12.5" gives 12). Values
// beyond the 32-bit range saturate.
int32_t file_tag_get_next_int(t_memory_file* file);

// Decimal number with optional sign and fraction (".5" gives 0.5); characters before it that
// are neither digits, "-" nor "." are skipped. The end of the file before any digit is fatal.
float file_tag_get_next_float(t_memory_file* file);

// A quoted string (the closing quote consumed, cut to fit the destination) or else the rest of
// the line, of which at most capacity - 2 characters are read: a longer line leaves its rest
// for the next read. Returns 1, or 0 when nothing is left in the file.
int32_t file_tag_get_next_string(t_memory_file* file, char* destination, int32_t capacity);

// A quoted string (the closing quote left for the next tag read) or a word up to the next word
// end (left unread), cut to fit the destination. Returns 1.
int32_t file_tag_get_next_word(t_memory_file* file, char* destination, int32_t capacity);

// Index of the next word in names[0] to names[count] (the list's own counting name last);
// an empty word gives count. Any other word is fatal.
int32_t file_tag_get_next_enum(t_memory_file* file, const char* const* names, int32_t count);

// Steps over separators; at the end of the file the position stays at the end.
void file_tag_skip_white_space(t_memory_file* file);

// Reads the next text line (or the next word when stop_at_space is non-zero) of a language file,
// skipping the byte-order mark, blank lines and "//" comment lines. Returns the units stored
// plus one, or 0 at the end of the file. A text that does not fit is fatal.
int32_t read_language_text_line(char16_t* destination, int32_t capacity, t_memory_file* file,
                                int32_t stop_at_space);
// The next word must be ":NAME"; returns NAME's index in names, or -1.
int32_t read_language_tag(t_memory_file* file, const char16_t* const* names, int32_t count);
// The next word's index in names, or -1.
int32_t read_language_word_index(t_memory_file* file, const char16_t* const* names, int32_t count);
int32_t peek_language_tag(t_memory_file* file, const char16_t* const* names, int32_t count);
// Exact, case-sensitive search; -1 when absent.
int32_t find_wide_string(const char16_t* text, const char16_t* const* names, int32_t count);
