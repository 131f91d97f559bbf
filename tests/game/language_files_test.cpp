#include <array>
#include <filesystem>
#include <string>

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

}  // namespace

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
