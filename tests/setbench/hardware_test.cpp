#include "sb_hardware.h"

#include <gtest/gtest.h>

TEST(mode_list, keeps_four_by_three_modes_once_deepest_first_and_adds_the_standard_sizes)
{
    const t_screen_mode listed[] = {
        {1280, 1024, 32}, {1920, 1080, 32}, {2048, 1536, 32}, {2048, 1536, 32},  // refresh rates
        {512, 384, 32},   {1024, 768, 24},  {320, 240, 16},
    };
    std::vector<t_screen_mode> modes = build_mode_list(listed);
    const std::vector<t_screen_mode> expected = {
        {640, 480, 32},   {800, 600, 32},   {1024, 768, 32}, {1152, 864, 32},  {1280, 960, 32},
        {1600, 1200, 32}, {2048, 1536, 32}, {1024, 768, 24}, {640, 480, 16},   {800, 600, 16},
        {1024, 768, 16},  {1152, 864, 16},  {1280, 960, 16}, {1600, 1200, 16},
    };
    EXPECT_EQ(modes, expected);
}

TEST(mode_list, a_display_without_modes_still_offers_the_standard_sizes)
{
    EXPECT_EQ(build_mode_list({}).size(), 12u);
    EXPECT_FALSE(is_four_by_three({1280, 1024, 32}));
    EXPECT_TRUE(is_four_by_three({1600, 1200, 32}));
}

TEST(detail_defaults, follow_the_graphics_device)
{
    struct t_case {
        t_graphics_caps caps;
        int flags;
        int model_detail;
        bool high_allowed;
    };
    const t_case cases[] = {
        {{4096, 4096, 16, true, true}, DETAIL_FLAGS_ALL, DETAIL_HIGH, true},
        {{4096, 4096, 16, false, true}, DETAIL_FLAGS_ALL, DETAIL_MEDIUM, false},  // no compressed textures
        {{2048, 256, 1, false, true}, DETAIL_FLAG_EFFECTS, DETAIL_HIGH, true},    // one unit needs none
        {MINIMAL_GRAPHICS_CAPS, DETAIL_FLAG_EFFECTS, DETAIL_MEDIUM, true},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(default_detail_flags(c.caps), c.flags);
        EXPECT_EQ(default_model_detail(c.caps), c.model_detail);
        EXPECT_EQ(allows_high_model_detail(c.caps), c.high_allowed);
    }
}
