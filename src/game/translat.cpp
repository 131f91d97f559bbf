#include "game/translat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "game/g_options.h"
#include "platform/files/file_tag.h"
#include "platform/files/files.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

struct t_language_file {
    int32_t index;
    const char* name;
};

// Ends with an index of -1.
constexpr std::array<t_language_file, LANGUAGE_COUNT + 1> LANGUAGE_FILES = {{
    {0, "language\\tlate_en.dat"},
    {1, "language\\tlate_us.dat"},
    {2, "language\\tlate_fr.dat"},
    {3, "language\\tlate_gr.dat"},
    {4, "language\\tlate_it.dat"},
    {5, "language\\tlate_sp.dat"},
    {6, "language\\tlate_jp.dat"},
    {7, "language\\tlate_ru.dat"},
    {8, "language\\tlate_cz.dat"},
    {9, "language\\tlate_po.dat"},
    {-1, nullptr},
}};

constexpr std::u16string_view NUMBER_MARK = u"(NUMBER)";
constexpr std::u16string_view NAME_MARK = u"<NAME>";
constexpr int32_t NUMBER_TEXT_CAPACITY = 64;

struct t_translation_state {
    std::array<char16_t*, TEXT_TYPE_COUNT> texts{};
    std::array<const char16_t*, TEXT_TYPE_COUNT> keys{};
    bool keys_ready = false;
    std::array<char16_t, LANGUAGE_TEXT_CAPACITY> number_buffer{};
    std::array<char16_t, LANGUAGE_TEXT_CAPACITY> name_buffer{};
};

t_translation_state state;

const char16_t* const* text_type_keys()
{
    if (!state.keys_ready) {
        for (int32_t type = 0; type < TEXT_TYPE_COUNT; ++type) {
            state.keys[static_cast<std::size_t>(type)] = get_text_type_key(type);
        }
        state.keys_ready = true;
    }
    return state.keys.data();
}

bool is_text_type(int32_t type)
{
    return type >= 0 && type < TEXT_TYPE_COUNT;
}

const char16_t* replace_marks(std::array<char16_t, LANGUAGE_TEXT_CAPACITY>& buffer, std::u16string_view text,
                              std::u16string_view mark, std::u16string_view insert)
{
    return replace_text_marks(buffer, text, mark, insert);
}

void narrow_key(const char16_t* key, char (&out)[128])
{
    std::size_t i = 0;
    for (; key[i] != u'\0' && i + 1 < sizeof(out); ++i) {
        out[i] = key[i] < 0x80 ? static_cast<char>(key[i]) : '?';
    }
    out[i] = '\0';
}

}  // namespace

const char16_t* replace_text_marks(std::span<char16_t> buffer, std::u16string_view text,
                                   std::u16string_view mark, std::u16string_view insert)
{
    if (buffer.empty()) {
        return nullptr;
    }
    std::size_t out = 0;
    const std::size_t room = buffer.size() - 1;
    auto put = [&](std::u16string_view part) {
        const std::size_t count = std::min(part.size(), room - out);
        std::copy_n(part.begin(), count, buffer.begin() + static_cast<std::ptrdiff_t>(out));
        out += count;
    };
    std::size_t at = 0;
    while (at < text.size() && out < room) {
        const std::size_t found = mark.empty() ? std::u16string_view::npos : text.find(mark, at);
        if (found == std::u16string_view::npos) {
            put(text.substr(at));
            break;
        }
        put(text.substr(at, found - at));
        put(insert);
        at = found + mark.size();
    }
    buffer[out] = u'\0';
    return buffer.data();
}

const char* get_language_file_name(int32_t language_index)
{
    for (const t_language_file& file : LANGUAGE_FILES) {
        if (file.index == -1) {
            break;
        }
        if (file.index == language_index) {
            return file.name;
        }
    }
    fatal_error("TRANSLAT: Unable to find language filename for index %d", language_index);
}

void set_language_text(int32_t type, const char16_t* text)
{
    if (!is_text_type(type)) {
        return;
    }
    char16_t*& slot = state.texts[static_cast<std::size_t>(type)];
    if (slot != nullptr) {
        free_memory(slot);
        slot = nullptr;
    }
    if (text != nullptr) {
        const std::size_t length = std::u16string_view(text).size();
        slot = static_cast<char16_t*>(allocate_memory((length + 1) * sizeof(char16_t)));
        std::copy_n(text, length + 1, slot);
    }
}

void free_language_texts()
{
    for (int32_t type = 0; type < TEXT_TYPE_COUNT; ++type) {
        set_language_text(type, nullptr);
    }
}

void load_language_file()
{
    const char* name = get_language_file_name(get_language_index());
    t_memory_file file{};
    if (file_exists(name) == 0 || safe_mopen(name, &file) == nullptr) {
        return;  // every text stays empty; the first one asked for is fatal
    }
    auto* line = static_cast<char16_t*>(allocate_memory(LANGUAGE_TEXT_CAPACITY * sizeof(char16_t)));
    const char16_t* const* keys = text_type_keys();
    for (;;) {
        if (read_language_text_line(line, LANGUAGE_TEXT_CAPACITY, &file, 1) == 0) {
            break;
        }
        const int32_t type = find_wide_string(line, keys, TEXT_TYPE_COUNT);
        if (read_language_text_line(line, LANGUAGE_TEXT_CAPACITY, &file, 0) == 0) {
            break;
        }
        if (type >= 0) {
            set_language_text(type, line);
        }
    }
    free_memory(line);
    free_file_buffer(file.data);
}

void set_language(int32_t language_index)
{
    free_language_texts();
    if (language_index < 0 || language_index >= LANGUAGE_COUNT) {
        language_index = read_game_language();
    }
    set_language_index(language_index);
    load_language_file();
}

const char16_t* get_language_text(int32_t type)
{
    const char16_t* text = is_text_type(type) ? state.texts[static_cast<std::size_t>(type)] : nullptr;
    if (text == nullptr && type != TXT_SYSTEM_INVALID) {
        char key[128];
        narrow_key(get_text_type_key(type), key);
        fatal_error("translat.c: no text present for text_type %s", key);
    }
    return text;
}

const char16_t* const* get_language_texts()
{
    return state.texts.data();
}

const char16_t* insert_number_in_text(int32_t type, int32_t number)
{
    char digits[NUMBER_TEXT_CAPACITY];
    const int written = std::snprintf(digits, sizeof(digits), "%d", number);
    char16_t wide[NUMBER_TEXT_CAPACITY];
    const int count = std::min(written, NUMBER_TEXT_CAPACITY - 1);
    for (int i = 0; i < count; ++i) {
        wide[i] = static_cast<char16_t>(digits[i]);
    }
    const char16_t* text = get_language_text(type);
    return replace_marks(state.number_buffer, text != nullptr ? text : u"", NUMBER_MARK,
                         std::u16string_view(wide, static_cast<std::size_t>(count)));
}

const char16_t* insert_name_in_text(int32_t type, const char16_t* name)
{
    const char16_t* text = get_language_text(type);
    return replace_marks(state.name_buffer, text != nullptr ? text : u"", NAME_MARK,
                         name != nullptr ? std::u16string_view(name) : std::u16string_view());
}

void empty_translation_hook() {}
