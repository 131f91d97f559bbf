#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/pictures/texture_levels.h"

namespace {

constexpr uint32_t BACKGROUND = 0xFF0000FFU;  // ARGB blue

// The screens, 2D drawing and texture formats on a real device.
class t_draw_2d_test : public t_device_test {
protected:
    bool open(int32_t width, int32_t height)
    {
        set_device_hooks(
            {nullptr, init_screens, release_render_target_screens, recreate_render_target_screens, nullptr});
        if (!open_device(width, height)) {
            return false;
        }
        choose_texture_formats();
        return true;
    }
    void TearDown() override
    {
        set_current_screen(nullptr);
        free_all_screens();
        t_device_test::TearDown();
        set_device_hooks({});
    }
    void begin_frame()
    {
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, BACKGROUND, 1.0f);
        ASSERT_EQ(begin_device_scene(), 1);
        set_plain_state();
    }
};

#define OPEN_OR_SKIP(width, height)                                                                          \
    do {                                                                                                     \
        if (!open(width, height)) {                                                                          \
            GTEST_SKIP() << "no display with OpenGL 3.3";                                                    \
        }                                                                                                    \
    } while (false)

// A picture cut into square tiles of its own texture screens, as the texture graphics cut theirs;
// the last column and row show only the part of their tile that the picture covers.
struct t_tiled_picture {
    static constexpr int32_t TILE = 64;  // pixels
    int32_t width;
    int32_t height;
    int32_t columns;
    int32_t rows;
    std::vector<t_screen*> tiles;
};

// Red grows to the right, green downward, blue stays at 128.
void picture_pixel(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgb)
{
    rgb[0] = static_cast<uint8_t>(x * 255 / (width - 1));
    rgb[1] = static_cast<uint8_t>(y * 255 / (height - 1));
    rgb[2] = 128;
}

t_tiled_picture make_tiled_picture(int32_t width, int32_t height)
{
    t_tiled_picture picture{width,
                            height,
                            (width + t_tiled_picture::TILE - 1) / t_tiled_picture::TILE,
                            (height + t_tiled_picture::TILE - 1) / t_tiled_picture::TILE,
                            {}};
    constexpr int32_t TILE = t_tiled_picture::TILE;
    std::vector<uint8_t> source(static_cast<std::size_t>(TILE * TILE * 3));
    for (int32_t row = 0; row < picture.rows; ++row) {
        for (int32_t column = 0; column < picture.columns; ++column) {
            // Past the picture's edge a tile repeats the edge pixel, so that filtering at the
            // edge finds the picture's own colours.
            for (int32_t y = 0; y < TILE; ++y) {
                for (int32_t x = 0; x < TILE; ++x) {
                    const int32_t px = std::min(column * TILE + x, width - 1);
                    const int32_t py = std::min(row * TILE + y, height - 1);
                    picture_pixel(px, py, width, height,
                                  &source[static_cast<std::size_t>((y * TILE + x) * 3)]);
                }
            }
            t_screen* tile = create_managed_texture_screen(TILE, TILE, TEXTURE_KIND_PICTURE, 1, 0);
            EXPECT_EQ(lock_screen(tile, 0), 1);
            EXPECT_EQ(fill_texture_level_rgb(source, TILE, TILE, tile), 1);
            unlock_screen(tile, 0);
            picture.tiles.push_back(tile);
        }
    }
    return picture;
}

// Corners in layout pixels; linear filtering off the 640-wide display, as texture graphics draw.
void draw_tiled_picture(const t_tiled_picture& picture, float left, float top, float right, float bottom,
                        uint32_t tint)
{
    constexpr float TILE = t_tiled_picture::TILE;
    const float x0 = scale_x_to_display(left) - 0.5f;
    const float y0 = scale_y_to_display(top) - 0.5f;
    const float step_x = (scale_x_to_display(right) - 0.5f - x0) / static_cast<float>(picture.width) * TILE;
    const float step_y = (scale_y_to_display(bottom) - 0.5f - y0) / static_cast<float>(picture.height) * TILE;
    const uint32_t filter = display_is_not_640_wide() != 0 ? HOST_FILTER_LINEAR : HOST_FILTER_POINT;
    for (int32_t row = 0; row < picture.rows; ++row) {
        for (int32_t column = 0; column < picture.columns; ++column) {
            const float u = std::min(1.0f, (static_cast<float>(picture.width) - column * TILE) / TILE);
            const float v = std::min(1.0f, (static_cast<float>(picture.height) - row * TILE) / TILE);
            // After the bind, which sets the sampling of the tile screen's flags.
            set_flat_textured_mode(picture.tiles[static_cast<std::size_t>(row * picture.columns + column)]);
            set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_U, HOST_ADDRESS_CLAMP);
            set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_V, HOST_ADDRESS_CLAMP);
            set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER, filter);
            set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER, filter);
            const float x = x0 + step_x * column;
            const float y = y0 + step_y * row;
            t_polygon_node nodes[4] = {};
            const float xs[4] = {x, x + step_x * u, x + step_x * u, x};
            const float ys[4] = {y, y, y + step_y * v, y + step_y * v};
            const float us[4] = {0, u, u, 0};
            const float vs[4] = {0, 0, v, v};
            for (int32_t i = 0; i < 4; ++i) {
                nodes[i].x = xs[i];
                nodes[i].y = ys[i];
                nodes[i].u = us[i];
                nodes[i].v = vs[i];
                nodes[i].z = 10.0f;
                nodes[i].rhw = 0.1f;
                nodes[i].next = i < 3 ? &nodes[i + 1] : nullptr;
            }
            if (const t_polygon_node* polygon = clip_screen_polygon(nodes)) {
                draw_textured_polygon(polygon, tint, fog_settings.vertex_colour);
            }
        }
    }
}

class t_tiled_picture_test : public t_draw_2d_test,
                             public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(t_tiled_picture_test, ATintedTiledPictureHasNoSeams)
{
    const auto [width, height] = GetParam();
    OPEN_OR_SKIP(width, height);
    const t_tiled_picture picture = make_tiled_picture(150, 100);
    ASSERT_EQ(picture.tiles.size(), 6U);
    begin_frame();
    set_blend_mode(0, 0, 0, 0);
    // Layout 100..400 x 100..300: twice the picture's size in layout pixels.
    constexpr uint32_t TINT = 0xFFFFFF80U;  // blue halved
    draw_tiled_picture(picture, 100.0f, 100.0f, 400.0f, 300.0f, TINT);
    end_device_scene();
    read_frame(width == 640 ? "tiled_picture_640" : "tiled_picture_1024");

    const auto left = static_cast<int32_t>(scale_x_to_display(100.0f));
    const auto top = static_cast<int32_t>(scale_y_to_display(100.0f));
    const auto right = static_cast<int32_t>(scale_x_to_display(400.0f));
    const auto bottom = static_cast<int32_t>(scale_y_to_display(300.0f));
    EXPECT_TRUE(pixel_near(pixel(left - 1, top + 10), 0, 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(right, top + 10), 0, 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(left + 10, top - 1), 0, 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(left + 10, bottom), 0, 0, 255, 0));
    // Every pixel of the picture is the tinted picture: blue 128 x 128 / 255 everywhere, and the
    // red and green gradients rise with no step larger than the 16-bit texels make.
    int32_t seam_pixels = 0;
    int32_t largest_step = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            const t_rgba p = pixel(x, y);
            if (std::abs(p.blue - 64) > 6) {
                ++seam_pixels;
            }
            if (x > left) {
                largest_step = std::max(largest_step, std::abs(p.red - pixel(x - 1, y).red));
            }
            if (y > top) {
                largest_step = std::max(largest_step, std::abs(p.green - pixel(x, y - 1).green));
            }
        }
    }
    EXPECT_EQ(seam_pixels, 0);
    EXPECT_LE(largest_step, 12);
    EXPECT_TRUE(pixel_near(pixel(left, top), 0, 0, 64, 6));
    EXPECT_TRUE(pixel_near(pixel(right - 1, bottom - 1), 255, 255, 64, 8));
}

INSTANTIATE_TEST_SUITE_P(Displays, t_tiled_picture_test,
                         testing::Values(std::pair{640, 480}, std::pair{1024, 768}));

TEST_F(t_draw_2d_test, RectanglesAndLinesAreClippedAtTheScreenEdges)
{
    constexpr int32_t WIDTH = 160;
    constexpr int32_t HEIGHT = 120;
    OPEN_OR_SKIP(WIDTH, HEIGHT);
    begin_frame();
    draw_filled_rectangle(-50, -40, 60, 50, 0xFFFF0000U);          // over the top-left corner
    draw_filled_rectangle(120, 90, 4000, 3000, 0xFF00FF00U);       // far over the bottom-right
    draw_filled_rectangle(-300, 10, -200, 20, 0xFFFFFFFFU);        // wholly left: nothing
    draw_screen_line(-500.0f, 70.0f, 900.0f, 70.0f, 0xFFFFFF00U);  // across both sides
    draw_screen_line(80.0f, -100.0f, 80.0f, 60.0f, 0xFFFF00FFU);   // from above
    draw_screen_line(-90.0f, 0.0f, -10.0f, 119.0f, 0xFFFFFFFFU);   // wholly left: nothing
    end_device_scene();
    read_frame("clipped_edges");

    EXPECT_TRUE(pixel_near(pixel(0, 0), 255, 0, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(59, 49), 255, 0, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(60, 30), 0, 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(WIDTH - 1, HEIGHT - 1), 0, 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(120, 90), 0, 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(119, 90), 0, 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(0, 70), 255, 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(WIDTH - 1, 70), 255, 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(100, 70), 255, 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(80, 0), 255, 0, 255, 0));
    // A device line leaves out its last pixel.
    EXPECT_TRUE(pixel_near(pixel(80, 59), 255, 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(80, 61), 0, 0, 255, 0));
    int32_t white = 0;
    for (int32_t y = 0; y < HEIGHT; ++y) {
        for (int32_t x = 0; x < WIDTH; ++x) {
            white += pixel_near(pixel(x, y), 255, 255, 255, 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(white, 0);
}

TEST_F(t_draw_2d_test, FilledRectanglesBlendOnlyBelowFullAlpha)
{
    OPEN_OR_SKIP(160, 120);
    begin_frame();
    draw_filled_rectangle(10, 10, 50, 50, 0xFFFFFFFFU);
    EXPECT_EQ(get_cached_render_state(HOST_GPU_BLEND), 0U);
    draw_filled_rectangle(60, 10, 100, 50, 0x80FFFFFFU);
    EXPECT_EQ(get_cached_render_state(HOST_GPU_BLEND), 1U);
    end_device_scene();
    read_frame("filled_rectangles");
    EXPECT_TRUE(pixel_near(pixel(30, 30), 255, 255, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(80, 30), 128, 128, 255));
}

TEST_F(t_draw_2d_test, TheDisplayIsNotClearedWhileATextureIsCurrentWithoutATarget)
{
    OPEN_OR_SKIP(160, 120);
    host_gpu_clear(HOST_CLEAR_COLOUR, BACKGROUND, 1.0f);
    t_screen* texture = create_texture_screen(16, 16, TEXTURE_KIND_PICTURE, 1);
    set_current_screen(texture);
    clear_back_buffer_to_colour(0xFFFF0000U);
    read_frame();
    EXPECT_TRUE(pixel_near(pixel(5, 5), 0, 0, 255, 0));
    set_current_screen(nullptr);
    clear_back_buffer_to_colour(0xFFFF0000U);
    read_frame();
    EXPECT_TRUE(pixel_near(pixel(5, 5), 255, 0, 0, 0));
}

TEST_F(t_draw_2d_test, TextureLevelsTakeEveryNthSourcePixel)
{
    OPEN_OR_SKIP(160, 120);
    // 256 x 256 into a 64 x 64 level: every fourth pixel of every fourth row.
    std::vector<uint8_t> source(256 * 256 * 4);
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            uint8_t* p = &source[static_cast<std::size_t>((y * 256 + x) * 4)];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0;
            p[3] = static_cast<uint8_t>(x == 4 && y == 8 ? 0 : 255);  // transparency
        }
    }
    t_screen* level = create_managed_texture_screen(64, 64, TEXTURE_KIND_ALPHA, 1, 0);
    ASSERT_EQ(lock_screen(level, 0), 1);
    ASSERT_EQ(fill_texture_level_alpha(source, 256, 256, level), 1);
    set_current_screen(level);
    const uint8_t* bits = get_screen_lock_bits(level);
    const int32_t pitch = get_screen_lock_pitch(level);
    auto texel = [&](int32_t x, int32_t y) {
        uint32_t word = 0;
        std::memcpy(&word, bits + y * pitch + x * 4, 4);
        return word;
    };
    EXPECT_EQ(texel(0, 0), 0x00000000U);
    EXPECT_EQ(texel(1, 2), 0xFF040000U | (8U << 8));
    EXPECT_EQ(texel(63, 63), 0x00FCFC00U);
    unlock_screen(level, 0);

    // Halving can never turn 100 columns into 64: refused, nothing written.
    std::vector<uint8_t> odd(100 * 64 * 3, 0xFF);
    t_screen* picture = create_managed_texture_screen(64, 64, TEXTURE_KIND_PICTURE, 1, 0);
    ASSERT_EQ(lock_screen(picture, 0), 1);
    EXPECT_EQ(fill_texture_level_rgb(odd, 100, 64, picture), 0);
    EXPECT_EQ(fill_texture_level_rgb(std::span(odd).first(10), 64, 64, picture), 0);
    unlock_screen(picture, 0);
}

TEST_F(t_draw_2d_test, AWideSourceOnASquareOnlyDeviceRepeatsItsRows)
{
    OPEN_OR_SKIP(160, 120);
    graphics_state.caps.non_square_textures = 0;
    std::vector<uint8_t> source(128 * 64 * 3);
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 128; ++x) {
            uint8_t* p = &source[static_cast<std::size_t>((y * 128 + x) * 3)];
            p[0] = static_cast<uint8_t>(y * 4);
            p[1] = 0;
            p[2] = static_cast<uint8_t>(x * 2);
        }
    }
    t_screen* level = create_managed_texture_screen(128, 128, TEXTURE_KIND_PICTURE, 1, 0);
    ASSERT_EQ(lock_screen(level, 0), 1);
    ASSERT_EQ(fill_texture_level_rgb(source, 128, 64, level), 1);
    set_current_screen(level);
    for (int32_t row = 0; row < 128; ++row) {
        EXPECT_EQ(get_pixel_16(64, row), (static_cast<uint32_t>((row / 2) * 4 & 0xF8) << 16) | 0x80U) << row;
    }
    unlock_screen(level, 0);
}

}  // namespace
