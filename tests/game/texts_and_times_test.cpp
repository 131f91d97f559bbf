#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "game/g_options.h"
#include "game/g_timetext.h"
#include "game/translat.h"
#include "platform/memory.h"
#include "support/test_folder.h"

namespace {

// A language file as the game's files are written: UTF-16 little-endian with a byte-order mark.
std::string utf16_file(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

class language_texts : public ::testing::Test {
protected:
    void SetUp() override { folder = make_test_folder("language_texts"); }
    void TearDown() override
    {
        free_language_texts();
        remove_test_folder(folder);
    }
    t_test_folder folder;
};

}  // namespace

TEST_F(language_texts, pairs_load_in_every_layout_the_files_use)
{
    write_test_file("language/tlate_en.dat",
                    utf16_file(u"TXT_OK OK\r\n"
                               u"TXT_CANCEL\r\n"
                               u"// a comment between key and text\r\n"
                               u"   Cancel this\r\n"
                               u"\r\n"
                               u"TXT_UNKNOWN_KEY ignored\r\n"
                               u"TXT_LAPS (NUMBER) laps of (NUMBER)\r\n"
                               u"TXT_DRIVER <NAME> drives\r\n"
                               u"TXT_YES"));  // the last key has no text
    set_language(0);
    EXPECT_EQ(get_language_index(), 0);
    EXPECT_EQ(std::u16string(get_language_text(TXT_OK)), u"OK");
    EXPECT_EQ(std::u16string(get_language_text(TXT_CANCEL)), u"Cancel this");
    EXPECT_EQ(std::u16string(insert_number_in_text(TXT_LAPS, 3)), u"3 laps of 3");
    // The name is put in once: a name that holds the mark itself is not scanned again.
    EXPECT_EQ(std::u16string(insert_name_in_text(TXT_DRIVER, u"<NAME>")), u"<NAME> drives");
    EXPECT_EQ(get_language_text(TXT_SYSTEM_INVALID), nullptr);
    EXPECT_DEATH(get_language_text(TXT_YES), "translat.c: no text present for text_type TXT_YES");
}

TEST_F(language_texts, a_missing_file_leaves_every_text_empty_and_frees_all_blocks)
{
    const int32_t blocks_before = memory_statistics.live_blocks;
    set_language(2);
    EXPECT_DEATH(get_language_text(TXT_OK), "no text present for text_type TXT_OK");
    set_language_text(TXT_OK, u"D'accord");
    EXPECT_EQ(std::u16string(get_language_text(TXT_OK)), u"D'accord");
    free_language_texts();
    EXPECT_EQ(memory_statistics.live_blocks, blocks_before);
    EXPECT_STREQ(get_language_file_name(9), "language\\tlate_po.dat");
    EXPECT_DEATH(get_language_file_name(10), "TRANSLAT: Unable to find language filename for index 10");
}

TEST_F(language_texts, a_substitution_never_writes_past_its_buffer)
{
    std::u16string long_text(LANGUAGE_TEXT_CAPACITY - 10, u'x');
    long_text += u"(NUMBER)";
    set_language_text(TXT_LAPS, long_text.c_str());
    const std::u16string result = insert_number_in_text(TXT_LAPS, -2147483647);
    EXPECT_EQ(result.size(), static_cast<std::size_t>(LANGUAGE_TEXT_CAPACITY - 1));
    EXPECT_EQ(result.substr(LANGUAGE_TEXT_CAPACITY - 10), u"-21474836");
}

TEST(race_times, texts_truncate_and_keep_the_clock_formats)
{
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {83.456f, "1:23.45"},
        {3725.5f, "1:02:05.50"},
        {36000.0f, "9:59:59.59"},
        {0.0f, "0:00.00"},
        {3600.0f, "1:00:00.00"},
        {1.999f, "0:01.99"},
        {59.999f, "0:59.99"},
        // Times never set stay inside the longest text.
        {std::numeric_limits<float>::max(), "9:59:59.59"},
        {std::numeric_limits<float>::infinity(), "9:59:59.59"},
        {std::numeric_limits<float>::quiet_NaN(), "9:59:59.59"},
    };
    for (const auto& test_case : cases) {
        char text[RACE_TIME_TEXT_CAPACITY];
        format_race_time(text, test_case.seconds);
        EXPECT_STREQ(text, test_case.text) << test_case.seconds;
    }
    char16_t wide[RACE_TIME_TEXT_CAPACITY];
    format_race_time_wide(wide, 83.456f);
    EXPECT_EQ(std::u16string(wide), u"1:23.45");
}

TEST(race_times, speeds_follow_the_first_players_units)
{
    init_game_options(0);
    set_player_speed_in_mph(0, 0);
    EXPECT_EQ(speed_to_display_units(27.78f), 100);
    set_player_speed_in_mph(0, 1);
    EXPECT_EQ(speed_to_display_units(27.78f), 62);
}
