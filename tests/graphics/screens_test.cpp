#include <gtest/gtest.h>

#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/engine3d/debug_lines.h"
#include "graphics/engine3d/timed_debug.h"
#include "host/host_clock.h"

namespace {

TEST(LayoutScaling, FromTheLayoutSpaceToTheDisplayAndBack)
{
    display_width = 640;
    display_height = 480;
    EXPECT_EQ(scale_x_to_display(100.3f), 100.3f);
    EXPECT_EQ(scale_y_to_display(479.9f), 479.9f);
    EXPECT_EQ(scale_x_to_layout(17.7f), 17.7f);
    EXPECT_EQ(display_is_not_640_wide(), 0);

    display_width = 1024;
    display_height = 768;
    EXPECT_FLOAT_EQ(scale_x_to_display(100.0f), 160.0f);
    EXPECT_FLOAT_EQ(scale_y_to_display(100.0f), 160.0f);
    EXPECT_FLOAT_EQ(scale_x_to_display(640.0f), 1024.0f);
    EXPECT_FLOAT_EQ(scale_y_to_display(480.0f), 768.0f);
    EXPECT_FLOAT_EQ(scale_x_to_layout(160.0f), 100.0f);
    EXPECT_FLOAT_EQ(scale_y_to_layout(768.0f), 480.0f);
    EXPECT_EQ(display_is_not_640_wide(), 1);

    // Width and height scale apart: another aspect stretches the layout.
    display_width = 800;
    display_height = 480;
    EXPECT_FLOAT_EQ(scale_x_to_display(320.0f), 400.0f);
    EXPECT_EQ(scale_y_to_display(240.0f), 240.0f);
    EXPECT_EQ(get_screen_width(nullptr), 800);
    EXPECT_EQ(get_screen_height(nullptr), 480);
    EXPECT_EQ(get_video_standard(), VIDEO_STANDARD_PAL);
}

TEST(ScreenTable, AReusedRecordKeepsNoFlagOfItsLastOwner)
{
    t_screen* first = create_image_surface_screen(4, 4, 1);
    EXPECT_EQ(first->flags, SCREEN_FLAG_IN_USE | SCREEN_FLAG_IMAGE_SURFACE | SCREEN_FLAG_IMAGE_OPTION);
    first->flags |=
        SCREEN_FLAG_ALPHA | SCREEN_FLAG_CLAMP_U | SCREEN_FLAG_RENDER_TARGET | SCREEN_FLAG_MIPMAPPED;
    first->user_value = 7;
    free_screen(first);
    t_screen* second = create_image_surface_screen(8, 8, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->flags, SCREEN_FLAG_IN_USE | SCREEN_FLAG_IMAGE_SURFACE);
    EXPECT_EQ(second->user_value, 0);
    EXPECT_EQ(get_screen_width(second), 8);
    free_screen(second);
}

TEST(ScreenTable, KeptScreensSurviveFreeingUntilTheShutdown)
{
    t_screen* kept = create_image_surface_screen(4, 4, 0);
    kept->flags |= SCREEN_FLAG_KEPT;
    EXPECT_EQ(free_screen(kept), 1);
    EXPECT_NE(kept->flags & SCREEN_FLAG_IN_USE, 0);
    EXPECT_NE(kept->surface, nullptr);
    free_all_screens();
    EXPECT_EQ(kept->flags & SCREEN_FLAG_IN_USE, 0);
    EXPECT_EQ(kept->surface, nullptr);
    EXPECT_EQ(count_screens_in_use(), 0);
}

TEST(ScreenTableDeathTest, TheScreenBeyondTheTableIsFatal)
{
    EXPECT_DEATH(
        {
            for (int32_t i = 0; i <= SCREEN_CAPACITY; ++i) {
                create_image_surface_screen(1, 1, 0);
            }
        },
        "SCREENS: Unable to create a free screen");
}

TEST(ScreenTable, TheFirstFreeRecordIsFoundFirst)
{
    t_screen* a = create_image_surface_screen(1, 1, 0);
    t_screen* b = create_image_surface_screen(1, 1, 0);
    t_screen* c = create_image_surface_screen(1, 1, 0);
    free_screen(b);
    EXPECT_EQ(find_free_screen(), b);
    free_screen(a);
    EXPECT_EQ(create_image_surface_screen(1, 1, 0), a);
    free_all_screens();
    (void)c;
}

int64_t test_clock_nanoseconds;
int64_t read_test_clock()
{
    return test_clock_nanoseconds;
}

TEST(TimedDebugLines, ExpireAfterTheFrameThatDrawsThem)
{
    test_clock_nanoseconds = 5'000'000'000;
    host_set_clock_source(read_test_clock);
    clear_debug_lines();
    add_timed_debug_line({0, 0, 0, 1}, {1, 2, 3, 1}, 0xFFFF0000);
    add_timed_debug_line({4, 5, 6, 1}, {7, 8, 9, 1}, 0xFF00FF00);
    EXPECT_EQ(count_timed_debug_lines(), 2);

    // Drawn in the frame of their addition; still due, so kept.
    draw_timed_debug_lines();
    ASSERT_EQ(get_debug_lines().size(), 2U);
    EXPECT_EQ(get_debug_lines()[0].ends[1].x, 7.0f);  // newest first
    EXPECT_EQ(get_debug_lines()[1].ends[0].colour, 0xFFFF0000U);
    EXPECT_EQ(count_timed_debug_lines(), 2);

    // A millisecond on: drawn once more, then gone.
    test_clock_nanoseconds += 1'000'000;
    clear_debug_lines();
    draw_timed_debug_lines();
    EXPECT_EQ(get_debug_lines().size(), 2U);
    EXPECT_EQ(count_timed_debug_lines(), 0);

    clear_debug_lines();
    draw_timed_debug_lines();
    EXPECT_TRUE(get_debug_lines().empty());
    host_set_clock_source(nullptr);
}

TEST(TimedDebugLines, ExpiryKeepsTheOrderOfTheRest)
{
    test_clock_nanoseconds = 9'000'000'000;
    host_set_clock_source(read_test_clock);
    add_timed_debug_line({1, 0, 0, 1}, {0, 0, 0, 1}, 1);
    test_clock_nanoseconds += 2'000'000;
    add_timed_debug_line({2, 0, 0, 1}, {0, 0, 0, 1}, 2);
    add_timed_debug_line({3, 0, 0, 1}, {0, 0, 0, 1}, 3);
    expire_timed_debug_lines();
    clear_debug_lines();
    draw_timed_debug_lines();
    ASSERT_EQ(get_debug_lines().size(), 2U);
    EXPECT_EQ(get_debug_lines()[0].ends[0].colour, 3U);
    EXPECT_EQ(get_debug_lines()[1].ends[0].colour, 2U);
    free_timed_debug_lines();
    host_set_clock_source(nullptr);
}

TEST(DebugLines, TheLineBeyondTheListIsDropped)
{
    clear_debug_lines();
    for (int32_t i = 0; i < DEBUG_LINE_CAPACITY; ++i) {
        ASSERT_EQ(add_debug_line(0xFFFFFFFF, {0, 0, 0}, {1, 1, 1}), 1);
    }
    EXPECT_EQ(add_debug_line(0xFFFFFFFF, {0, 0, 0}, {1, 1, 1}), 0);
    EXPECT_EQ(get_debug_lines().size(), static_cast<std::size_t>(DEBUG_LINE_CAPACITY));
    clear_debug_lines();
}

}  // namespace
