#include <gtest/gtest.h>

#include "graphics/device/device.h"

namespace {

TEST(DeviceNames, NameKnownCodesAndFallBackForOthers)
{
    EXPECT_STREQ(d3d_error_name(DEVICE_ERROR_DEVICE_LOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(d3d_error_name(DEVICE_ERROR_OUT_OF_VIDEO_MEMORY), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_STREQ(d3d_error_name(0x80004005U), "NO ERROR");
    EXPECT_STREQ(d3d_error_name(0), "NO ERROR");
    EXPECT_STREQ(d3d_format_name(FORMAT_A1R5G5B5), "D3DFMT_A1R5G5B5");
    EXPECT_STREQ(d3d_format_name(FORMAT_DXT3), "D3DFMT_DXT3");
    EXPECT_STREQ(d3d_format_name(FORMAT_YUY2), "D3DFMT_YUY2");
    EXPECT_STREQ(d3d_format_name(12345), "NO FORMAT");
}

constexpr t_host_display_mode MODES[] = {
    {640, 480, 60, HOST_PIXEL_R5G6B5},   {800, 600, 60, HOST_PIXEL_X8R8G8B8},
    {800, 600, 85, HOST_PIXEL_X8R8G8B8}, {800, 600, 75, HOST_PIXEL_X8R8G8B8},
    {800, 600, 100, HOST_PIXEL_R5G6B5},  {1024, 768, 60, HOST_PIXEL_X8R8G8B8},
};
constexpr t_host_display_mode DESKTOP = {1280, 1024, 70, HOST_PIXEL_X8R8G8B8};

TEST(DisplayModeChoice, FullScreenTakesTheLastMatchAndTheHighestRate)
{
    struct t_case {
        int32_t width, height, depth;
        int32_t found, index, refresh;
    };
    constexpr t_case cases[] = {
        {800, 600, 32, 1, 3, 85},                            // three listings: the last one, the best rate
        {800, 600, 16, 1, 4, 100},                           // the depth picks the format
        {640, 480, 16, 1, 0, 60},  {640, 480, 32, 0, 0, 0},  // not listed
        {1600, 1200, 32, 0, 0, 0},
    };
    for (const t_case& c : cases) {
        const t_display_mode_choice choice =
            choose_display_mode(MODES, c.width, c.height, c.depth, false, DESKTOP);
        EXPECT_EQ(choice.found, c.found) << c.width << "x" << c.height << "x" << c.depth;
        if (c.found != 0) {
            EXPECT_EQ(choice.mode_index, c.index);
            EXPECT_EQ(choice.refresh_rate, c.refresh);
            EXPECT_EQ(choice.depth, c.depth);
        }
    }
}

TEST(DisplayModeChoice, WindowTakesTheDesktopFormatWhateverTheDepth)
{
    const t_display_mode_choice choice = choose_display_mode(MODES, 640, 480, 16, true, DESKTOP);
    EXPECT_EQ(choice.found, 1);
    EXPECT_EQ(choice.mode_index, 1);
    EXPECT_EQ(choice.depth, 32);
    EXPECT_EQ(choice.refresh_rate, 70);
}

void first_lost() {}
void first_restored() {}
void other() {}

TEST(FocusChangeDeathTest, TheSameFunctionTwiceIsFatal)
{
    register_focus_change_function(nullptr, nullptr);
    register_focus_change_function(nullptr, nullptr);
    register_focus_change_function(first_lost, first_restored);
    EXPECT_DEATH(register_focus_change_function(first_lost, other),
                 "DIRDRAW: Registering same function for focus loss/gain twice");
    EXPECT_DEATH(register_focus_change_function(other, first_restored),
                 "DIRDRAW: Registering same function for focus loss/gain twice");
}

TEST(FocusChangeDeathTest, TheThirtyThirdPairIsFatal)
{
    while (get_focus_change_count() < FOCUS_CHANGE_CAPACITY) {
        register_focus_change_function(nullptr, nullptr);
    }
    EXPECT_DEATH(register_focus_change_function(nullptr, nullptr),
                 "DIRDRAW: Too many functions registered for focus loss/gain");
}

}  // namespace
