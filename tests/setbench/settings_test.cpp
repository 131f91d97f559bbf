#include "sb_settings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string GOOD_FILE = "Main Screen\n1024\n768\n32\nHAL\nW\nSpeakers\n1\n0\n2\n";

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line has no line end";
    return lines;
}

}  // namespace

TEST(settings_file, reads_every_field_of_a_whole_file)
{
    t_loaded_settings loaded = parse_tool_settings(GOOD_FILE);
    EXPECT_EQ(loaded.adapter, "Main Screen");
    EXPECT_EQ(loaded.mode, (t_screen_mode{1024, 768, 32}));
    EXPECT_EQ(loaded.full_screen, false);
    EXPECT_EQ(loaded.sound_device, "Speakers");
    EXPECT_EQ(loaded.detail_flags, 1);
    EXPECT_EQ(loaded.model_detail, 0);
    EXPECT_EQ(loaded.visual_range, 2);
}

TEST(settings_file, short_garbled_or_out_of_range_values_are_left_to_the_defaults)
{
    // A file cut after the mode: what is there counts, the rest is missing.
    t_loaded_settings cut = parse_tool_settings("Main Screen\n800\n600\n16\n");
    EXPECT_EQ(cut.mode, (t_screen_mode{800, 600, 16}));
    EXPECT_FALSE(cut.full_screen);
    EXPECT_FALSE(cut.sound_device);
    EXPECT_FALSE(cut.detail_flags);
    EXPECT_FALSE(cut.model_detail);

    t_loaded_settings wild = parse_tool_settings("A\n800\n600x\n16\nHAL\nF\nB\n7\n3\n-1\n");
    EXPECT_FALSE(wild.mode) << "a height of 600x is no number";
    EXPECT_EQ(wild.full_screen, true);
    EXPECT_FALSE(wild.detail_flags) << "flags hold two bits";
    EXPECT_FALSE(wild.model_detail);
    EXPECT_FALSE(wild.visual_range);

    t_loaded_settings bad_depth = parse_tool_settings("A\n800\n600\n15\n");
    EXPECT_FALSE(bad_depth.mode);

    const std::string binary("\x01\xff\x00\x13garbage\n\x7f\x80\n", 16);
    t_loaded_settings garbage = parse_tool_settings(binary);
    EXPECT_FALSE(garbage.adapter);
    EXPECT_FALSE(garbage.mode);
    EXPECT_FALSE(parse_tool_settings("").adapter);
}

TEST(settings_file, blank_lines_are_passed_over_as_the_game_passes_over_them)
{
    // The game's line ends match any run of white space: every field below a blank line moves up.
    t_loaded_settings loaded =
        parse_tool_settings("Main Screen\n\n  \n1024\n768\n32\nHAL\nW\n\n  Speakers\n1\n0\n2\n");
    EXPECT_EQ(loaded.mode, (t_screen_mode{1024, 768, 32}));
    EXPECT_EQ(loaded.full_screen, false);
    EXPECT_EQ(loaded.sound_device, "Speakers");
    EXPECT_EQ(loaded.visual_range, 2);

    // An empty sound device line: the game takes the flags for the device, and so on down.
    t_loaded_settings shifted = parse_tool_settings("A\n640\n480\n16\nHAL\nW\n\n3\n1\n2\n");
    EXPECT_EQ(shifted.sound_device, "3");
    EXPECT_EQ(shifted.detail_flags, 1);
    EXPECT_EQ(shifted.model_detail, 2);
    EXPECT_FALSE(shifted.visual_range);
}

TEST(settings_file, only_an_f_means_full_screen)
{
    const std::pair<const char*, bool> cases[] = {
        {"F", true}, {"Fullscreen", true}, {"W", false}, {"x", false}, {"f", false}};
    for (auto [letter, full_screen] : cases) {
        std::string text = "A\n640\n480\n16\nHAL\n" + std::string(letter) + "\nB\n3\n1\n2\n";
        EXPECT_EQ(parse_tool_settings(text).full_screen, full_screen) << letter;
    }
}

TEST(settings_file, overlong_text_lines_are_cut_on_a_character_boundary)
{
    std::string long_name(300, 'a');
    long_name[254] = '\xc3';  // "ä" straddling the limit
    long_name[255] = '\xa4';
    t_loaded_settings loaded = parse_tool_settings(long_name + "\n640\n480\n16\n");
    ASSERT_TRUE(loaded.adapter);
    EXPECT_EQ(loaded.adapter->size(), 254u);
    EXPECT_EQ(loaded.mode, (t_screen_mode{640, 480, 16}));
}

TEST(settings_file, writes_ten_lines_that_read_back)
{
    t_tool_settings settings{"Main Screen", {1024, 768, 32}, false, "Speakers", 1, 0, 2};
    std::string text = format_tool_settings(settings);
    EXPECT_EQ(text, GOOD_FILE);
    EXPECT_EQ(lines_of(text).size(), 10u);
}

TEST(settings_file, an_empty_name_is_written_as_a_placeholder_so_no_line_is_empty)
{
    t_tool_settings settings{"", {640, 480, 16}, true, "  ", 3, 1, 1};
    std::vector<std::string> lines = lines_of(format_tool_settings(settings));
    ASSERT_EQ(lines.size(), 10u);
    for (const std::string& line : lines)
        EXPECT_FALSE(line.empty());
    EXPECT_EQ(lines[0], SETTINGS_TEXT_PLACEHOLDER);
    EXPECT_EQ(lines[4], "HAL");
    EXPECT_EQ(lines[5], "F");
    EXPECT_EQ(lines[6], SETTINGS_TEXT_PLACEHOLDER);
    // The placeholder reads back as no stored name.
    EXPECT_FALSE(parse_tool_settings(format_tool_settings(settings)).sound_device);
}

TEST(settings_file, a_name_with_line_breaks_stays_on_one_line)
{
    t_tool_settings settings{"Left\nRight", {640, 480, 16}, true, "Card\r\n", 3, 1, 1};
    std::vector<std::string> lines = lines_of(format_tool_settings(settings));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "LeftRight");
    EXPECT_EQ(lines[6], "Card");
}

TEST(settings_file, scans_resolutions_as_typed)
{
    const std::pair<const char*, std::optional<t_screen_mode>> cases[] = {
        {"800 x 600 x 32", t_screen_mode{800, 600, 32}},
        {"  1280x960x16", t_screen_mode{1280, 960, 16}},
        {"1024 X 768 X 32 (current)", t_screen_mode{1024, 768, 32}},
        {"800 x 600", std::nullopt},
        {"big", std::nullopt},
        {"", std::nullopt},
        {"-800 x 600 x 32", std::nullopt},
        {"800 x 600 x 12", std::nullopt},
        {"99999999999 x 600 x 32", std::nullopt},
    };
    for (const auto& [text, mode] : cases)
        EXPECT_EQ(scan_screen_mode(text), mode) << text;
}
