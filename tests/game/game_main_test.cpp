#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_main.h"
#include "game/run_flags.h"
#include "support/test_folder.h"

TEST(run_flags, every_switch_matches_the_start_of_a_word_ignoring_case)
{
    struct t_case {
        std::vector<const char*> words;
        int32_t width, height, full_screen;
        t_run_flags flags;
    };
    const t_run_flags d = DEFAULT_RUN_FLAGS;
    // Settings ask for 800 x 600 full screen before the switches.
    const t_case cases[] = {
        {{"fs:0", "1024"}, 1024, 768, 0, d},
        {{"FS", "640x480"}, 640, 480, 1, d},
        {{"Fs:1", "1600x1200"}, 1600, 1200, 1, d},
        {{"pal"}, 640, 512, 1, d},
        {{"NTSC", "320"}, 320, 240, 1, d},
        {{"1280"}, 1280, 1024, 1, d},
        {{"xcars", "XTRACKS", "xcocks", "xui"}, 800, 600, 1, {1, 1, 1, 1, 1, 0, 1.0f, 0}},
        {{"nomusic"}, 800, 600, 1, {0, 0, 0, 0, 0, 0, 1.0f, 0}},
        {{"nostream"}, 800, 600, 1, {0, 0, 0, 0, 0, 1, 1.0f, 0}},
        {{"ff_scale", "0.5", "nothing"}, 800, 600, 1, {0, 0, 0, 0, 1, 0, 0.5f, 0}},
        // The value after ff_scale is not scanned as a switch; as the last word it is ignored.
        {{"ff_scale", "1024"}, 800, 600, 1, {0, 0, 0, 0, 1, 0, 1024.0f, 0}},
        {{"ff_scale"}, 800, 600, 1, d},
    };
    for (const t_case& c : cases) {
        std::vector<const char*> arguments = {"kvr"};
        arguments.insert(arguments.end(), c.words.begin(), c.words.end());
        t_run_flags flags = DEFAULT_RUN_FLAGS;
        int32_t width = 800, height = 600, full_screen = 1;
        read_run_switches(static_cast<int32_t>(arguments.size()), arguments.data(), flags,
                          {width, height, full_screen});
        SCOPED_TRACE(c.words[0]);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(full_screen, c.full_screen);
        EXPECT_EQ(flags.packed_cars, c.flags.packed_cars);
        EXPECT_EQ(flags.packed_tracks, c.flags.packed_tracks);
        EXPECT_EQ(flags.packed_cockpits, c.flags.packed_cockpits);
        EXPECT_EQ(flags.packed_ui, c.flags.packed_ui);
        EXPECT_EQ(flags.music_enabled, c.flags.music_enabled);
        EXPECT_EQ(flags.no_streaming, c.flags.no_streaming);
        EXPECT_FLOAT_EQ(flags.force_feedback_scale, c.flags.force_feedback_scale);
    }
}

TEST(settings, the_ten_lines_are_read_and_missing_ones_keep_their_defaults)
{
    t_test_folder folder = make_test_folder("settings");
    t_display_settings settings{};
    EXPECT_EQ(read_setbench_ini(settings), 0);

    write_test_file("config/setbench.ini",
                    "Example Adapter\r\n1024\r\n768\r\n32\r\nHAL\r\nF\r\nLoopback\r\n3\r\n1\r\n2\r\n");
    ASSERT_EQ(read_setbench_ini(settings), 1);
    EXPECT_STREQ(settings.adapter, "Example Adapter");
    EXPECT_EQ(settings.width, 1024);
    EXPECT_EQ(settings.height, 768);
    EXPECT_EQ(settings.colour_depth, 32);
    EXPECT_EQ(settings.full_screen, 1);
    EXPECT_STREQ(settings.sound_device, "Loopback");
    EXPECT_EQ(settings.detail_flags, 3);
    EXPECT_EQ(settings.model_detail, 1);
    EXPECT_EQ(settings.visual_range, 2);

    write_test_file("config/setbench.ini", "Short\n640\n");
    settings = {};
    settings.colour_depth = DEFAULT_COLOUR_DEPTH;
    ASSERT_EQ(read_setbench_ini(settings), 1);
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.height, 0);
    EXPECT_EQ(settings.colour_depth, DEFAULT_COLOUR_DEPTH);
    EXPECT_EQ(settings.full_screen, 0);

    // Blank lines do not move the fields up; a name longer than a line keeps its start only; a
    // garbled or out-of-range value keeps the default.
    const std::string long_name(300, 'n');
    write_test_file("config/setbench.ini",
                    long_name + "\n\n  \r\n1280\n\n720x\n24\nHAL\nW\n  Loopback\n7\n2\n-1\n");
    settings = DEFAULT_STARTUP_SETTINGS;
    ASSERT_EQ(read_setbench_ini(settings), 1);
    EXPECT_EQ(std::string(settings.adapter), long_name.substr(0, SETTINGS_TEXT_SIZE - 1));
    EXPECT_EQ(settings.width, 1280);
    EXPECT_EQ(settings.height, DEFAULT_STARTUP_SETTINGS.height);
    EXPECT_EQ(settings.colour_depth, 24);
    EXPECT_EQ(settings.full_screen, 0);
    EXPECT_STREQ(settings.sound_device, "Loopback");
    EXPECT_EQ(settings.detail_flags, DEFAULT_STARTUP_SETTINGS.detail_flags);
    EXPECT_EQ(settings.model_detail, 2);
    EXPECT_EQ(settings.visual_range, DEFAULT_STARTUP_SETTINGS.visual_range);
    remove_test_folder(folder);
}
