#include <gtest/gtest.h>

#include "graphics/device/screens.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/draw2d/pixel_formats.h"

namespace {

struct t_packing_case {
    t_pixel_format format;
    uint32_t argb;
    uint32_t packed;
    uint32_t unpacked;  // what the packed pixel reads back as
    int32_t bytes;
};

// Every format of the engine's table, and one outside it.
constexpr t_packing_case PACKING_CASES[] = {
    {FORMAT_A8R8G8B8, 0x80FF4020, 0x80FF4020, 0x80FF4020, 4},
    {FORMAT_X8R8G8B8, 0x80FF4020, 0x00FF4020, 0x00FF4020, 4},
    {FORMAT_R5G6B5, 0xFFFFFFFF, 0xFFFF, 0x00F8FCF8, 2},
    {FORMAT_R5G6B5, 0xFF00FF00, 0x07E0, 0x0000FC00, 2},
    {FORMAT_R5G6B5, 0xFF0000FF, 0x001F, 0x000000F8, 2},
    {FORMAT_A1R5G5B5, 0x80FF0000, 0xFC00, 0x80F80000, 2},
    {FORMAT_A1R5G5B5, 0x7F00FF00, 0x03E0, 0x0000F800, 2},
    {FORMAT_A4R4G4B4, 0xFFFFFFFF, 0xFFFF, 0xF0F0F0F0, 2},
    {FORMAT_A4R4G4B4, 0x80F0A050, 0x8FA5, 0x80F0A050, 2},
    {FORMAT_X1R5G5B5, 0xFFFFFFFF, 0, 0, 0},
};

TEST(PixelFormats, PackAndUnpackEveryFormat)
{
    for (const t_packing_case& test : PACKING_CASES) {
        SCOPED_TRACE(testing::Message() << "format " << test.format << " colour " << std::hex << test.argb);
        const t_pixel_layout layout = describe_pixel_format(test.format);
        EXPECT_EQ(layout.bytes_per_pixel, test.bytes);
        EXPECT_EQ(pack_colour(layout, test.argb), test.packed);
        EXPECT_EQ(unpack_colour(layout, test.packed), test.unpacked);
    }
}

TEST(PixelFormats, BytesPerPixelOfTextureFormats)
{
    EXPECT_EQ(get_format_bytes_per_pixel(FORMAT_Q8W8V8U8), 4);
    EXPECT_EQ(get_format_bytes_per_pixel(FORMAT_R8G8B8), 3);
    EXPECT_EQ(get_format_bytes_per_pixel(FORMAT_DXT3), 2);
    EXPECT_EQ(get_format_bytes_per_pixel(FORMAT_P8), 1);
    EXPECT_EQ(get_format_bytes_per_pixel(FORMAT_V16U16), 0);
}

class ImageSurfaceDrawing : public testing::Test {
protected:
    static constexpr int32_t SIDE = 32;  // pixels
    void SetUp() override
    {
        screen = create_image_surface_screen(SIDE, SIDE, 0);
        ASSERT_NE(screen->surface, nullptr);
        set_current_screen(screen);
    }
    void TearDown() override
    {
        if (screen_is_locked(screen) != 0) {
            unlock_screen(screen, 0);
        }
        set_current_screen(nullptr);
        free_screen(screen);
    }
    int32_t count_pixels()
    {
        int32_t count = 0;
        for (int32_t y = 0; y < SIDE; ++y) {
            for (int32_t x = 0; x < SIDE; ++x) {
                count += get_pixel_16_raw(x, y) != 0 ? 1 : 0;
            }
        }
        return count;
    }
    t_screen* screen = nullptr;
};

TEST_F(ImageSurfaceDrawing, PixelsGoOnlyIntoALockedScreen)
{
    put_pixel(3, 4, 0xFFFFFFFF);
    ASSERT_EQ(lock_screen(screen, 0), 1);
    EXPECT_EQ(count_pixels(), 0);
    put_pixel(3, 4, 0xFFFF0000);
    EXPECT_EQ(get_pixel_16_raw(3, 4), 0xF800);
    EXPECT_EQ(get_pixel_16(3, 4), 0x00F80000U);
    // Outside the surface nothing is written (the sanitizer sees any stray write).
    put_pixel(SIDE, 0, 0xFFFFFFFF);
    put_pixel(-1, 5, 0xFFFFFFFF);
    put_pixel(0, SIDE, 0xFFFFFFFF);
    EXPECT_EQ(count_pixels(), 1);
}

TEST_F(ImageSurfaceDrawing, LockedLinesIncludeBothEndsAndStayInTheSurface)
{
    ASSERT_EQ(lock_screen(screen, 0), 1);
    draw_screen_line(5.0f, 6.0f, 5.0f, 6.0f, 0xFFFFFFFF);
    EXPECT_EQ(count_pixels(), 1);
    EXPECT_EQ(get_pixel_16_raw(5, 6), 0xFFFF);

    draw_screen_line(2.0f, 20.0f, 12.0f, 25.0f, 0xFF00FF00);
    EXPECT_EQ(get_pixel_16_raw(2, 20), 0x07E0);
    EXPECT_EQ(get_pixel_16_raw(12, 25), 0x07E0);
    EXPECT_EQ(count_pixels(), 1 + 11);

    // A diagonal through the whole surface and far beyond it writes only the surface's own
    // diagonal.
    draw_screen_line(-100.0f, -100.0f, 200.0f, 200.0f, 0xFF0000FF);
    for (int32_t i = 0; i < SIDE; ++i) {
        EXPECT_EQ(get_pixel_16_raw(i, i), 0x001F) << i;
    }
}

}  // namespace
