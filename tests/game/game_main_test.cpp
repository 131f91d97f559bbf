#include <string>

#include <gtest/gtest.h>

#include "game/game_main.h"
#include "game/run_flags.h"
#include "support/test_folder.h"

TEST(run_flags, switches_match_the_start_of_a_word_ignoring_case)
{
    const char* arguments[] = {"APPLICATION", "NoStreamPlease", "ff_scale", "0.5",
                               "nostrea",     "0.25",           "XTracks"};
    t_run_flags flags = DEFAULT_RUN_FLAGS;
    read_run_switches(7, arguments, flags);
    EXPECT_EQ(flags.no_streaming, 1);
    EXPECT_FLOAT_EQ(flags.force_feedback_scale, 0.5f);
    EXPECT_EQ(flags.packed_tracks, 1);

    const char* last[] = {"APPLICATION", "ff_scale"};  // no value follows: the scale stays
    flags = DEFAULT_RUN_FLAGS;
    read_run_switches(2, last, flags);
    EXPECT_EQ(flags.no_streaming, 0);
    EXPECT_EQ(flags.packed_tracks, 0);
    EXPECT_FLOAT_EQ(flags.force_feedback_scale, 1.0f);
}

TEST(settings, the_ten_lines_are_read_and_missing_ones_keep_their_defaults)
{
    t_test_folder folder = make_test_folder("settings");
    t_startup_settings settings{};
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
