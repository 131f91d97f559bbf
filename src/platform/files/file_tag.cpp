#include "platform/files/file_tag.h"

#include <cfloat>
#include <cstring>
#include <string_view>

#include "platform/log.h"

namespace {

constexpr int32_t END_OF_FILE = -1;
constexpr int32_t NO_CHARACTER = -2;
constexpr int32_t ONE_CHARACTER_CAPACITY = 2;  // one character and its terminating zero
constexpr int32_t FIRST_MATCHED_KEYWORD = 2;
constexpr int32_t LAST_MATCHED_KEYWORD = 40;

constexpr int32_t LINE_FEED = '\n';
constexpr int32_t CARRIAGE_RETURN = '\r';

constexpr std::string_view WORD_END_CHARACTERS = "\t\n\r ),.:;[]";
constexpr std::string_view SEPARATOR_CHARACTERS = "\t\n\r (),;{";

static_assert(file_tag_keyword_names[-FILE_TAG_ARRAY_START] == "[");
static_assert(file_tag_keyword_names[-FILE_TAG_END] == "END");
static_assert(file_tag_keyword_names[-FILE_TAG_UNKNOWN_NUMBER] == "UNKNOWN_NUMBER");
static_assert(file_tag_keyword_names[-FILE_TAG_INVALID_OPERATOR] == "FILE_TAG_INVALID_OPERATOR");

constexpr char16_t BYTE_ORDER_MARK = 0xFEFF;
constexpr char16_t WIDE_LINE_FEED = u'\n';
constexpr char16_t WIDE_CARRIAGE_RETURN = u'\r';
constexpr char16_t WIDE_SPACE = u' ';
constexpr char16_t WIDE_TAB = u'\t';
constexpr char16_t WIDE_SLASH = u'/';
constexpr char16_t WIDE_COLON = u':';

bool is_in(std::string_view set, int32_t character)
{
    return character > 0 && character < 256 &&
           set.find(static_cast<char>(character)) != std::string_view::npos;
}

bool is_word_end(int32_t character)
{
    return is_in(WORD_END_CHARACTERS, character);
}

bool is_separator(int32_t character)
{
    return is_in(SEPARATOR_CHARACTERS, character);
}

bool is_letter(int32_t character)
{
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool is_digit(int32_t character)
{
    return character >= '0' && character <= '9';
}

bool is_line_end(int32_t character)
{
    return character == LINE_FEED || character == CARRIAGE_RETURN;
}

char to_upper(char character)
{
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (to_upper(a[i]) != to_upper(b[i])) {
            return false;
        }
    }
    return true;
}

// One character through the memory file's line reader, so that CR LF and LF LF arrive as one LF.
// start receives the position before the character: restoring it puts the whole character back.
int32_t read_character(t_memory_file* file, uint8_t*& start)
{
    start = file->position;
    char buffer[ONE_CHARACTER_CAPACITY];
    if (read_memory_file_line(buffer, ONE_CHARACTER_CAPACITY, file) == 0) {
        return END_OF_FILE;
    }
    return static_cast<unsigned char>(buffer[0]);
}

int32_t read_character(t_memory_file* file)
{
    uint8_t* start = nullptr;
    return read_character(file, start);
}

// Drops the rest of a comment line, however long, with its line end.
void skip_to_line_end(t_memory_file* file)
{
    int32_t character = read_character(file);
    while (character != END_OF_FILE && !is_line_end(character)) {
        character = read_character(file);
    }
}

// Reads the text of a quoted string after its opening quote, cut to fit the destination (which
// the caller has cleared); the closing quote is consumed or left unread.
void read_quoted_text(t_memory_file* file, char* destination, int32_t capacity, bool consume_closing_quote)
{
    int32_t length = 0;
    for (;;) {
        uint8_t* start = nullptr;
        const int32_t character = read_character(file, start);
        if (character == END_OF_FILE) {
            fatal_error("FILE_TAG: unfinished String, missing end quote");
        }
        if (character == '"') {
            if (!consume_closing_quote) {
                file->position = start;
            }
            return;
        }
        if (is_line_end(character) || character == 0) {
            fatal_error("FILE_TAG: unfinished String, missing end quote after (%s)", destination);
        }
        if (length < capacity - 1) {
            destination[length++] = static_cast<char>(character);
        }
    }
}

// Collects characters up to a word end into text (of length_limit characters and a zero);
// the word end is consumed or put back. More than length_limit characters is fatal.
int32_t read_value_word(t_memory_file* file, char* text, int32_t length_limit, bool consume_word_end,
                        const char* too_long_message)
{
    int32_t length = 0;
    for (;;) {
        uint8_t* start = nullptr;
        const int32_t character = read_character(file, start);
        if (character == END_OF_FILE) {
            break;
        }
        if (is_word_end(character)) {
            if (!consume_word_end) {
                file->position = start;
            }
            break;
        }
        if (length >= length_limit) {
            fatal_error("%s", too_long_message);
        }
        text[length++] = static_cast<char>(character);
    }
    text[length] = '\0';
    return length;
}

// Like the standard conversion: leading white space, an optional sign, digits up to the first
// other character; saturates at the 32-bit range instead of overflowing.
int32_t parse_decimal_int(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    int64_t value = 0;
    constexpr int64_t limit = static_cast<int64_t>(INT32_MAX) + 1;
    for (; is_digit(*text); ++text) {
        value = value * 10 + (*text - '0');
        if (value > limit) {
            value = limit;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        value = INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

bool read_unit(t_memory_file* file, char16_t& unit, bool advance)
{
    const uint8_t* end = file->data + file->size;
    if (end - file->position < static_cast<std::ptrdiff_t>(sizeof(char16_t))) {
        return false;  // a final odd byte is not a unit
    }
    unit = static_cast<char16_t>(file->position[0] | (file->position[1] << 8));
    if (advance) {
        file->position += sizeof(char16_t);
    }
    return true;
}

}  // namespace

void file_tag_skip_white_space(t_memory_file* file)
{
    for (;;) {
        uint8_t* start = nullptr;
        const int32_t character = read_character(file, start);
        if (character == END_OF_FILE) {
            return;
        }
        if (!is_separator(character)) {
            file->position = start;
            return;
        }
    }
}

int32_t file_tag_get_next_tag(t_memory_file* file, const char* const* tag_names, int32_t tag_count)
{
    file_tag_skip_white_space(file);
    int32_t result = FILE_TAG_END;
    int32_t previous = NO_CHARACTER;
    uint8_t* word_start = nullptr;
    int32_t first = NO_CHARACTER;
    while (first == NO_CHARACTER) {
        uint8_t* start = nullptr;
        const int32_t character = read_character(file, start);
        const bool hidden = previous == '\\';
        if (character == END_OF_FILE) {
            return FILE_TAG_END;
        }
        if (character == '/' && previous == '/') {
            skip_to_line_end(file);
            previous = NO_CHARACTER;
        } else if ((is_letter(character) || character == '!') && !hidden) {
            word_start = start;
            result = FILE_TAG_UNKNOWN_ALPHA;
            first = character;
        } else if ((is_digit(character) || character == '+' || character == '-') && !hidden) {
            file->position = start;
            return FILE_TAG_UNKNOWN_NUMBER;
        } else if (character == '[' || character == '=' || character == '}' || character == ']') {
            first = character;
        } else {
            previous = character;
        }
    }

    char word[FILE_TAG_WORD_LENGTH + 1];
    int32_t length = 0;
    word[length++] = static_cast<char>(first);
    if (!is_word_end(first)) {
        for (;;) {
            const int32_t character = read_character(file);
            if (character == END_OF_FILE) {
                return FILE_TAG_END;  // a last word without a word end after it is lost
            }
            if (is_word_end(character)) {
                break;
            }
            if (length >= FILE_TAG_WORD_LENGTH) {
                word[length] = '\0';
                fatal_error("FILE_TAG: tag too long %s", word);
            }
            word[length++] = static_cast<char>(character);
        }
    }
    word[length] = '\0';
    const std::string_view text(word, static_cast<std::size_t>(length));

    for (int32_t k = LAST_MATCHED_KEYWORD; k >= FIRST_MATCHED_KEYWORD; --k) {
        if (equals_ignoring_case(text, file_tag_keyword_names[static_cast<std::size_t>(k)])) {
            return -k;
        }
    }
    if (tag_names == nullptr) {
        return FILE_TAG_INVALID;
    }
    for (int32_t i = 0; i < tag_count; ++i) {
        if (tag_names[i] != nullptr && equals_ignoring_case(text, tag_names[i])) {
            return i;
        }
    }
    if (result == FILE_TAG_UNKNOWN_ALPHA) {
        file->position = word_start;
    }
    return result;
}

int32_t file_tag_peek_next_tag(t_memory_file* file, const char* const* tag_names, int32_t tag_count)
{
    uint8_t* const position = file->position;
    const int32_t result = file_tag_get_next_tag(file, tag_names, tag_count);
    file->position = position;
    return result;
}

int32_t file_tag_get_next_int(t_memory_file* file)
{
    file_tag_skip_white_space(file);
    char text[FILE_TAG_VALUE_LENGTH + 1];
    read_value_word(file, text, FILE_TAG_VALUE_LENGTH, false, "FILE_TAG: get next int too long");
    return parse_decimal_int(text);
}

float file_tag_get_next_float(t_memory_file* file)
{
    file_tag_skip_white_space(file);
    uint8_t* start = nullptr;
    int32_t character = read_character(file, start);
    while (character != END_OF_FILE && !is_digit(character) && character != '-' && character != '.') {
        character = read_character(file, start);
    }
    double sign = 1.0;
    if (character == '-') {
        sign = -1.0;
        character = read_character(file, start);
    }
    if (character == END_OF_FILE) {
        fatal_error("FILE_TAG: get next float found the end of the file");
    }
    double value = 0.0;
    while (is_digit(character)) {
        value = value * 10.0 + (character - '0');
        character = read_character(file, start);
    }
    if (character == '.') {
        character = read_character(file, start);
        if (character == END_OF_FILE) {
            fatal_error("FILE_TAG: unfinished String, missing end quote");
        }
        double scale = 1.0;
        while (is_digit(character)) {
            scale *= 10.0;
            value += (character - '0') / scale;
            character = read_character(file, start);
        }
        // Another character ends the number: a word end is left unread, anything else consumed.
        if (is_word_end(character)) {
            file->position = start;
        }
    } else if (character != END_OF_FILE) {
        file->position = start;
    }
    // A value beyond the float range is garbage; keep the conversion defined.
    if (value > FLT_MAX) {
        value = FLT_MAX;
    }
    return static_cast<float>(sign * value);
}

int32_t file_tag_get_next_string(t_memory_file* file, char* destination, int32_t capacity)
{
    KVR_ASSERT(capacity >= ONE_CHARACTER_CAPACITY);
    file_tag_skip_white_space(file);
    std::memset(destination, 0, static_cast<std::size_t>(capacity));
    uint8_t* start = nullptr;
    const int32_t character = read_character(file, start);
    if (character == END_OF_FILE) {
        return 0;
    }
    if (character == '"') {
        read_quoted_text(file, destination, capacity, true);
        return 1;
    }
    // The rest of the line, at most capacity - 2 characters of it: what does not fit stays in
    // the file for the next read, and the line end is consumed only when the line fits.
    file->position = start;
    read_memory_file_line(destination, capacity - 1, file);
    for (int32_t i = 0; destination[i] != '\0'; ++i) {
        if (is_line_end(static_cast<unsigned char>(destination[i]))) {
            destination[i] = '\0';
            break;
        }
    }
    return 1;
}

int32_t file_tag_get_next_word(t_memory_file* file, char* destination, int32_t capacity)
{
    KVR_ASSERT(capacity >= 1);
    file_tag_skip_white_space(file);
    std::memset(destination, 0, static_cast<std::size_t>(capacity));
    uint8_t* start = nullptr;
    int32_t character = read_character(file, start);
    if (character == '"') {
        read_quoted_text(file, destination, capacity, false);
        return 1;
    }
    int32_t length = 0;
    while (character != END_OF_FILE) {
        if (is_word_end(character)) {
            file->position = start;
            break;
        }
        if (length < capacity - 1) {
            destination[length++] = static_cast<char>(character);
        }
        character = read_character(file, start);
    }
    return 1;
}

int32_t file_tag_get_next_enum(t_memory_file* file, const char* const* names, int32_t count)
{
    file_tag_skip_white_space(file);
    char text[FILE_TAG_VALUE_LENGTH + 1];
    const int32_t length =
        read_value_word(file, text, FILE_TAG_VALUE_LENGTH, true, "FILE_TAG: get next enum too long");
    if (length == 0) {
        return count;
    }
    const std::string_view word(text, static_cast<std::size_t>(length));
    for (int32_t i = 0; i <= count; ++i) {
        if (names[i] != nullptr && equals_ignoring_case(word, names[i])) {
            return i;
        }
    }
    fatal_error("FILE_TAG: unrecognised tag %s", text);
}

int32_t read_language_text_line(char16_t* destination, int32_t capacity, t_memory_file* file,
                                int32_t stop_at_space)
{
    KVR_ASSERT(capacity >= 1);
    char16_t unit = 0;
    if (file->position == file->data && read_unit(file, unit, false) && unit == BYTE_ORDER_MARK) {
        file->position += sizeof(char16_t);
    }
    int32_t stored = 0;
    bool in_comment = false;
    while (read_unit(file, unit, true)) {
        const bool line_end = unit == WIDE_LINE_FEED || unit == WIDE_CARRIAGE_RETURN;
        const bool blank = unit == WIDE_SPACE || unit == WIDE_TAB;
        if (line_end || blank) {
            bool ends_line = line_end;
            char16_t next = 0;
            if (read_unit(file, next, false) && next == WIDE_LINE_FEED) {
                file->position += sizeof(char16_t);
                ends_line = true;
            }
            if (in_comment) {
                in_comment = !ends_line;
                continue;
            }
            if (stored == 0) {
                continue;  // leading blanks and empty lines
            }
            if (ends_line || stop_at_space != 0) {
                break;
            }
        } else if (in_comment) {
            continue;
        }
        if (stored >= capacity - 1) {
            fatal_error("file_tag: text string in language data file is too longer than %d", capacity);
        }
        destination[stored++] = unit;
        if (stored == 2 && destination[0] == WIDE_SLASH && destination[1] == WIDE_SLASH) {
            in_comment = true;
            stored = 0;
        }
    }
    destination[stored] = u'\0';
    return stored == 0 ? 0 : stored + 1;
}

int32_t find_wide_string(const char16_t* text, const char16_t* const* names, int32_t count)
{
    const std::u16string_view wanted(text);
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] != nullptr && wanted == names[i]) {
            return i;
        }
    }
    return -1;
}

int32_t read_language_tag(t_memory_file* file, const char16_t* const* names, int32_t count)
{
    char16_t word[LANGUAGE_WORD_CAPACITY];
    if (read_language_text_line(word, LANGUAGE_WORD_CAPACITY, file, 1) == 0 || word[0] != WIDE_COLON) {
        return -1;
    }
    return find_wide_string(word + 1, names, count);
}

int32_t read_language_word_index(t_memory_file* file, const char16_t* const* names, int32_t count)
{
    char16_t word[LANGUAGE_WORD_CAPACITY];
    if (read_language_text_line(word, LANGUAGE_WORD_CAPACITY, file, 1) == 0) {
        return -1;
    }
    return find_wide_string(word, names, count);
}

int32_t peek_language_tag(t_memory_file* file, const char16_t* const* names, int32_t count)
{
    uint8_t* const position = file->position;
    const int32_t result = read_language_tag(file, names, count);
    file->position = position;
    return result;
}
