#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/translat.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

struct t_selectable_language {
    int32_t index;
    const char* file;  // under language/
};

// The languages the configuration program can choose, and the US variant of English.
constexpr std::array<t_selectable_language, 7> LANGUAGES = {{
    {0, "tlate_en.dat"},
    {1, "tlate_us.dat"},
    {2, "tlate_fr.dat"},
    {3, "tlate_gr.dat"},
    {4, "tlate_it.dat"},
    {5, "tlate_sp.dat"},
    {9, "tlate_po.dat"},
}};

int count_of(const std::u16string& text, const std::u16string& mark)
{
    int count = 0;
    for (std::size_t at = text.find(mark); at != std::u16string::npos; at = text.find(mark, at + 1)) {
        ++count;
    }
    return count;
}

// The lines of a built language file: its bytes must be UTF-16LE with a byte-order mark and every
// line must end in CR LF. Empty lines and "//" comments are left out.
std::vector<std::u16string> read_text_lines(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::u16string units;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                              static_cast<unsigned char>(bytes[at + 1]) << 8));
    }
    EXPECT_FALSE(units.empty());
    if (units.empty() || units[0] != u'\uFEFF') {
        ADD_FAILURE() << "no byte-order mark";
        return {};
    }
    std::vector<std::u16string> lines;
    std::size_t start = 1;
    for (std::size_t end = units.find(u'\n', start); end != std::u16string::npos;
         start = end + 1, end = units.find(u'\n', start)) {
        EXPECT_TRUE(end > start && units[end - 1] == u'\r') << "a line does not end in CR LF";
        std::u16string line = units.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        if (!line.empty() && line.rfind(u"//", 0) != 0) {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(start, units.size()) << "the last line does not end in CR LF";
    return lines;
}

std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text) {
        out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return out;
}

int32_t read_int(const std::vector<char>& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

std::vector<char> read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The characters that every built texture font has a glyph for.
std::set<char16_t> characters_of_every_font()
{
    constexpr std::size_t RECORD_BYTES = 168;
    constexpr std::size_t GLYPH_COUNT_AT = 128;
    constexpr std::size_t GLYPH_OFFSET_AT = 164;
    constexpr std::size_t GLYPH_HEADER_BYTES = 24;
    const std::vector<char> index = read_file(fs::path(KVR_DIST_DIR) / "fonts" / "fontbase.dat");
    const std::vector<char> data = read_file(fs::path(KVR_DIST_DIR) / "fonts" / "fontdata.dat");
    std::set<char16_t> common;
    for (std::size_t record = 0; record + RECORD_BYTES <= index.size(); record += RECORD_BYTES) {
        std::set<char16_t> font;
        auto at = static_cast<std::size_t>(read_int(index, record + GLYPH_OFFSET_AT));
        const int32_t count = read_int(index, record + GLYPH_COUNT_AT);
        for (int32_t glyph = 0; glyph < count && at + GLYPH_HEADER_BYTES <= data.size(); ++glyph) {
            const int32_t code = read_int(data, at);
            font.insert(static_cast<char16_t>(code));
            at += GLYPH_HEADER_BYTES;
            if (code != u' ') {  // the space has no bitmap
                at += static_cast<std::size_t>(read_int(data, at - 20)) *
                      static_cast<std::size_t>(read_int(data, at - 16));
            }
        }
        if (record == 0) {
            common = font;
        } else {
            std::erase_if(common, [&](char16_t c) { return !font.contains(c); });
        }
    }
    return common;
}

}  // namespace

// Each file names every text type after TXT_SYSTEM_INVALID exactly once and nothing else: the
// game's reader would quietly skip an unknown key and keep the last of two.
TEST(language_files, every_file_names_each_key_once_and_no_other)
{
    std::map<std::u16string, int32_t> types;
    for (int32_t type = 1; type < TEXT_TYPE_COUNT; ++type) {
        types.emplace(get_text_type_key(type), type);
    }
    ASSERT_EQ(types.size(), static_cast<std::size_t>(TEXT_TYPE_COUNT - 1));
    for (const t_selectable_language& language : LANGUAGES) {
        SCOPED_TRACE(language.file);
        std::vector<int> seen(TEXT_TYPE_COUNT, 0);
        for (const std::u16string& line :
             read_text_lines(fs::path(KVR_DIST_DIR) / "language" / language.file)) {
            const std::u16string key = line.substr(0, line.find(u' '));
            const auto found = types.find(key);
            if (found == types.end()) {
                ADD_FAILURE() << "unknown key " << narrow(key);
                continue;
            }
            ++seen[static_cast<std::size_t>(found->second)];
        }
        for (int32_t type = 1; type < TEXT_TYPE_COUNT; ++type) {
            EXPECT_EQ(seen[static_cast<std::size_t>(type)], 1) << narrow(get_text_type_key(type));
        }
    }
}

// A character that a font lacks is drawn as a white square.
TEST(language_files, every_character_of_every_text_is_in_every_font)
{
    const std::set<char16_t> drawable = characters_of_every_font();
    ASSERT_TRUE(drawable.contains(u'A') && drawable.contains(u'\u00E9')) << "no fonts built";
    for (const t_selectable_language& language : LANGUAGES) {
        SCOPED_TRACE(language.file);
        for (const std::u16string& line :
             read_text_lines(fs::path(KVR_DIST_DIR) / "language" / language.file)) {
            for (char16_t c : line) {
                EXPECT_TRUE(drawable.contains(c)) << "U+" << std::hex << static_cast<int>(c) << " in "
                                                  << narrow(line.substr(0, line.find(u' ')));
            }
        }
    }
}

TEST(language_files, every_language_has_every_text_with_the_same_placeholders)
{
    t_test_folder folder = make_test_folder("language_files");
    fs::create_directories("language");
    for (const t_selectable_language& language : LANGUAGES) {
        fs::copy_file(fs::path(KVR_DIST_DIR) / "language" / language.file,
                      fs::path("language") / language.file);
    }
    std::array<std::u16string, TEXT_TYPE_COUNT> english;
    set_language(0);
    for (int32_t type = 1; type < TEXT_TYPE_COUNT; ++type) {
        const char16_t* text = get_language_texts()[type];
        ASSERT_NE(text, nullptr) << "English lacks a text";
        english[static_cast<std::size_t>(type)] = text;
    }
    for (const t_selectable_language& language : LANGUAGES) {
        SCOPED_TRACE(language.file);
        set_language(language.index);
        int missing = 0;
        for (int32_t type = 1; type < TEXT_TYPE_COUNT; ++type) {
            const char16_t* text = get_language_texts()[type];
            if (text == nullptr || text[0] == u'\0') {
                ++missing;
                continue;
            }
            const std::u16string translated = text;
            const std::u16string& original = english[static_cast<std::size_t>(type)];
            EXPECT_EQ(count_of(translated, u"(NUMBER)"), count_of(original, u"(NUMBER)")) << type;
            EXPECT_EQ(count_of(translated, u"<NAME>"), count_of(original, u"<NAME>")) << type;
        }
        EXPECT_EQ(missing, 0);
    }
    free_language_texts();
    remove_test_folder(folder);
}
