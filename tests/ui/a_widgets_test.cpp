// Picture boxes, the picture-strip drawing, bevels and the car set-up bars, with the frames drawn
// through the real device.
#include <array>

#include <gtest/gtest.h>

#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_gpu.h"
#include "platform/timers.h"
#include "ui/a_pictures.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui_widgets_fixture.h"

namespace {

constexpr uint32_t RED = 0xFFFF0000U;
constexpr uint32_t GREEN = 0xFF00FF00U;
constexpr uint32_t BLUE = 0xFF0000FFU;
constexpr uint32_t YELLOW = 0xFFFFFF00U;
constexpr uint32_t WHITE = 0xFFFFFFFFU;

class t_widgets_test : public t_ui_widgets_test {
protected:
    t_texture_graphic* picture(const char* path)
    {
        set_texture_graphic_groups(1);
        t_texture_graphic* graphic = load_texture_graphic_file(path, 1, TEXTURE_LOAD_SYNCHRONOUS);
        pictures.push_back(graphic);
        return graphic;
    }
    void TearDown() override
    {
        ui_sys_shutdown();
        for (t_texture_graphic* graphic : pictures) {
            free_texture_graphic(graphic);
        }
        t_ui_widgets_test::TearDown();
    }
    // A plain panel in display pixels.
    t_ui_object* panel(t_ui_object* parent, float x, float y, float width, float height)
    {
        return create_ui_object(UI_TYPE_AREA,
                                {ui_attr(UI_ATTR_PARENT, parent), ui_int(UI_ATTR_RELATIVE, 0),
                                 ui_floats(UI_ATTR_POSITION, x, y), ui_floats(UI_ATTR_SIZE, width, height),
                                 ui_rgba(UI_ATTR_FILL_COLOUR, 20, 30, 60, 255)});
    }
    std::vector<t_texture_graphic*> pictures;
};

t_ui_button_block& button_block(const t_ui_object* object)
{
    return *reinterpret_cast<t_ui_button_block*>(object->data);
}

}  // namespace

TEST_F(t_widgets_test, a_picture_box_is_one_frame_of_its_strip_and_shows_the_frame_it_is_given)
{
    write_picture("strip.psd", 64, 32, {RED, GREEN});
    t_texture_graphic* strip = picture("strip.psd");
    ASSERT_NE(strip, nullptr);
    t_ui_object* base = screen(0, 0, 96);
    t_ui_object* first = create_picture_box(base, 0.1f, 0.2f, strip, 2, 0);
    t_ui_object* second = create_picture_box(base, 0.3f, 0.2f, strip, 2, 0);
    set_ui_object_negated_value(second, 1);
    EXPECT_NEAR(ui_common(first).target_width, 0.05f, 1e-6f);
    EXPECT_NEAR(ui_common(first).target_height, 32.0f / 480.0f, 1e-6f);
    EXPECT_FLOAT_EQ(ui_ops(second).get_picture_align_x(second), -1.0f);
    show_ui_screen(base);
    draw("widgets_picture_boxes");
    EXPECT_TRUE(pixel_near(pixel(64 + 16, 96 + 16), 255, 0, 0, 8)) << "frame 0";
    EXPECT_TRUE(pixel_near(pixel(192 + 16, 96 + 16), 0, 255, 0, 8)) << "frame 1";
    EXPECT_TRUE(pixel_near(pixel(192 + 40, 96 + 16), 0, 0, 96)) << "one frame wide";

    // A parent not laid out yet, or a strip of no frames, gives a box without size.
    t_ui_object* flat = create_ui_object(UI_TYPE_AREA, {ui_floats(UI_ATTR_RELATIVE_SIZE, 0.0f, 0.0f)});
    t_ui_object* box = create_picture_box(flat, 0.0f, 0.0f, strip, 2, 0);
    EXPECT_FLOAT_EQ(ui_common(box).target_width, 0.0f);
    EXPECT_FLOAT_EQ(ui_common(box).target_height, 0.0f);
    EXPECT_FLOAT_EQ(ui_common(create_picture_box(base, 0.0f, 0.0f, strip, 0, 0)).target_width, 0.0f);
}

TEST_F(t_widgets_test, graphic_cells_and_parts_cut_their_rectangle_out_of_the_picture)
{
    // Four frames of 32 pixels, each red-green, green-blue, blue-yellow, yellow-red left to right.
    write_picture("cells.psd", 128, 16, {RED, GREEN, GREEN, BLUE, BLUE, YELLOW, YELLOW, RED}, true);
    t_texture_graphic* cells = picture("cells.psd");
    ASSERT_NE(cells, nullptr);
    host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, 0xFF000000U, 1.0f);
    draw_graphic_cell(cells, 100, 50, 2, 4, WHITE);
    draw_graphic_cell_ex(cells, 200, 50, 2, 4, WHITE, 1, 0);
    draw_graphic_cell_ex(cells, 300, 50, 0, 4, WHITE, 0, 1);
    draw_graphic_part(cells, 400, 50, 40, 0, 20, 8, WHITE);
    const t_clip_rectangle& clip = get_clip_rectangle();
    EXPECT_FLOAT_EQ(clip.right, static_cast<float>(WIDTH)) << "the clip rectangle is restored";
    read_frame("widgets_cells");
    EXPECT_TRUE(pixel_near(pixel(104, 58), 0, 0, 255, 8)) << "frame 2 starts at x 100";
    EXPECT_TRUE(pixel_near(pixel(127, 58), 255, 255, 0, 8));
    EXPECT_TRUE(pixel_near(pixel(134, 58), 0, 0, 0)) << "cut at x 132";
    EXPECT_TRUE(pixel_near(pixel(96, 58), 0, 0, 0)) << "nothing before x 100";
    EXPECT_TRUE(pixel_near(pixel(204, 58), 255, 255, 0, 8)) << "mirrored: the same frame turned round";
    EXPECT_TRUE(pixel_near(pixel(227, 58), 0, 0, 255, 8));
    EXPECT_TRUE(pixel_near(pixel(304, 58), 255, 0, 0, 8)) << "turned upside down, still frame 0";
    EXPECT_TRUE(pixel_near(pixel(404, 54), 0, 255, 0, 8)) << "the part from x 40 (green)";
    EXPECT_TRUE(pixel_near(pixel(412, 54), 0, 0, 255, 8)) << "and blue from x 48 of the picture";
    EXPECT_TRUE(pixel_near(pixel(404, 62), 0, 0, 0)) << "eight rows high";
    EXPECT_TRUE(pixel_near(pixel(424, 54), 0, 0, 0)) << "twenty pixels wide";
}

TEST_F(t_widgets_test, a_bevel_frame_fades_with_its_object_and_shows_nothing_while_clear)
{
    t_ui_object* base = screen(128, 128, 128);
    t_ui_object* framed = panel(base, 100.0f, 100.0f, 200.0f, 100.0f);
    set_ui_attributes(framed, {ui_rgba(UI_ATTR_FILL_START_COLOUR, 128, 128, 128, 0),
                               ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 128, 128, 128, 200),
                               ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_bevel_frame))});
    show_ui_screen(base);
    draw("widgets_bevel_start");
    EXPECT_TRUE(pixel_near(pixel(200, 100), 128, 128, 128, 1)) << "no bevel while the fill is clear";
    // The fade takes a second; frame steps above half a second count as short ones.
    frame_timer.frame_time = 0.4f;
    for (int32_t i = 0; i < 3; ++i) {
        draw();
    }
    draw("widgets_bevel_done");
    const t_rgba top = pixel(200, 100);
    const t_rgba bottom = pixel(200, 199);
    const t_rgba inside = pixel(200, 150);
    EXPECT_GT(top.red, inside.red) << "a light edge on top";
    EXPECT_LT(bottom.red, inside.red) << "a dark edge below";
    EXPECT_NEAR(top.red - inside.red, (255 - 128) * 32 / 255, 3) << "alpha 32 at full fade";
}

TEST_F(t_widgets_test, set_up_rows_are_centred_and_set_up_bars_hold_their_value_inside_the_track)
{
    struct t_row {
        int32_t row;
        int32_t rows;
        float offset;
        float y;
    };
    for (const t_row& r : {t_row{0, 7, 0.0f, 0.185f}, t_row{6, 7, 0.0f, 0.725f}, t_row{0, 6, 0.0f, 0.23f},
                           t_row{2, 7, 0.1f, 0.465f}}) {
        set_setup_row_offset(r.offset);
        EXPECT_NEAR(setup_row_y(r.row, r.rows), r.y, 1e-6f) << r.row << " of " << r.rows;
    }
    set_setup_row_offset(0.0f);

    t_ui_object* base = screen(0, 0, 0);
    std::array<t_ui_object*, 3> bars{};
    for (int32_t i = 0; i < 3; ++i) {
        bars[static_cast<std::size_t>(i)] = create_setup_bar(base, 40 + i, i, 3, 0, 0, 0, nullptr);
    }
    // A ring for the cursor: each bar above the next, the last above the first.
    EXPECT_EQ(button_block(bars[1]).neighbours[UI_DIRECTION_DOWN], bars[2]);
    EXPECT_EQ(button_block(bars[2]).neighbours[UI_DIRECTION_UP], bars[1]);
    EXPECT_EQ(button_block(bars[2]).neighbours[UI_DIRECTION_DOWN], bars[0]);
    EXPECT_EQ(button_block(bars[0]).neighbours[UI_DIRECTION_UP], bars[2]);
    EXPECT_EQ(ui_common(bars[1]).number, 41);

    t_ui_object* bar = bars[0];
    t_ui_object* track = nullptr;
    t_ui_object* fill = nullptr;
    t_ui_object* marker = nullptr;
    t_ui_object* mark = nullptr;
    get_setup_bar_parts(bar, &track, &fill, &marker, &mark);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(ui_common(track).visible, 0);
    EXPECT_NEAR(ui_common(fill).target_x, 1.0f / ui_common(track).width, 1e-6f) << "one pixel inside";
    // A marker of a tenth of the track's width.
    set_ui_relative_size(marker, 0.1f, 1.0f);
    set_setup_bar_value(bar, 0.0f);
    EXPECT_FLOAT_EQ(ui_common(fill).target_width, 0.0f);
    EXPECT_NEAR(ui_common(marker).target_x, 1.0f / ui_common(bar).width, 1e-6f);
    set_setup_bar_value(bar, 1.0f);
    EXPECT_FLOAT_EQ(ui_common(fill).target_width, 1.0f);
    EXPECT_NEAR(ui_common(marker).target_x, 0.9f, 1e-6f);
    set_setup_bar_value(bar, 0.5f);
    EXPECT_NEAR(ui_common(marker).target_x, 0.45f, 1e-6f);
    set_setup_bar_mark(bar, 0.5f);
    EXPECT_NEAR(ui_common(mark).target_x, 0.4925f, 1e-6f);
    EXPECT_NEAR(ui_common(mark).target_width, 0.015f, 1e-6f);
    EXPECT_EQ(ui_common(mark).visible, 1);
    get_setup_bar_parts(bar, nullptr, nullptr, nullptr, nullptr);  // every out pointer may be null
}

TEST_F(t_widgets_test, a_set_up_bar_draws_its_slider_from_its_value_in_the_look_of_its_highlight)
{
    write_frame_pictures();
    load_ui_graphics();
    t_ui_object* base = screen(16, 24, 48);
    t_ui_object* bar = create_setup_bar(base, 1, 0, 1, 0, 0, 0, nullptr);
    set_setup_bar_value(bar, 0.5f);
    set_setup_bar_mark(bar, 0.75f);
    t_ui_object* track = nullptr;
    t_ui_object* fill = nullptr;
    get_setup_bar_parts(bar, &track, &fill, nullptr, nullptr);
    setup_bar_highlight_notice(bar, UI_EVENT_HIGHLIGHT);
    EXPECT_EQ(ui_ops(track).get_colour(track, UI_COLOUR_FILL, UI_COLOUR_START), get_ui_colour_word(23));
    EXPECT_EQ(ui_ops(fill).get_colour(fill, UI_COLOUR_FILL, UI_COLOUR_TARGET),
              make_ui_colour(123, 179, 86, 255));
    show_ui_screen(base);
    draw("widgets_setup_bar_highlighted");
    const t_ui_common& b = ui_common(bar);
    const auto px = static_cast<int32_t>(b.x + 12.0f);
    const auto py = static_cast<int32_t>(b.y + 20.0f);
    EXPECT_TRUE(pixel_near(pixel(px + 50, py + 6), 123, 179, 86, 4)) << "the filled half";
    EXPECT_TRUE(pixel_near(pixel(px + 120, py + 6), 55, 127, 0, 4)) << "the rest of the track";
    EXPECT_TRUE(pixel_near(pixel(px + 10, py + 6), 0, 0, 0, 4)) << "the outline's end";
    // The mark's middle at 0.75 of the slider.
    EXPECT_TRUE(pixel_near(pixel(px + 149, py + 6), 118, 136, 162, 4)) << "the mark at 0.75";

    setup_bar_highlight_notice(bar, UI_EVENT_NORMAL);
    set_setup_bar_value(bar, 0.25f);
    draw("widgets_setup_bar_normal");
    EXPECT_TRUE(pixel_near(pixel(px + 25, py + 6), 60, 86, 123, 4));
    EXPECT_TRUE(pixel_near(pixel(px + 100, py + 6), 44, 49, 87, 4));
    const uint32_t before = ui_ops(track).get_colour(track, UI_COLOUR_FILL, UI_COLOUR_TARGET);
    setup_bar_highlight_notice(bar, 5);
    EXPECT_EQ(ui_ops(track).get_colour(track, UI_COLOUR_FILL, UI_COLOUR_TARGET), before)
        << "other notices: nothing";
}

TEST_F(t_widgets_test, a_selector_button_spans_its_parent_with_two_arrows_that_fade_in)
{
    write_frame_pictures();
    load_ui_graphics();
    t_ui_object* base = screen(16, 24, 48);
    t_ui_object* selector = create_selector_button(base, nullptr);
    EXPECT_FLOAT_EQ(ui_common(selector).target_width, 1.0f);
    t_ui_object* left = get_ui_child(selector, 0);
    t_ui_object* right = get_ui_child(selector, 1);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(ui_ops(left).get_picture_flag(left, UI_PICTURE_FLAG_MIRROR_X), 0);
    EXPECT_EQ(ui_ops(right).get_picture_flag(right, UI_PICTURE_FLAG_MIRROR_X), 1);
    EXPECT_EQ(ui_ops(left).get_colour(left, UI_COLOUR_FILL, UI_COLOUR_START) >> 24, 0U);
    show_ui_screen(base);
    frame_timer.frame_time = 0.4f;
    for (int32_t i = 0; i < 3; ++i) {
        draw();
    }
    draw("widgets_selector");
    const t_ui_common& l = ui_common(left);
    const t_ui_common& r = ui_common(right);
    EXPECT_TRUE(pixel_near(pixel(static_cast<int32_t>(l.x + 2), static_cast<int32_t>(l.y + l.height / 2)),
                           255, 255, 255, 8));
    EXPECT_TRUE(pixel_near(pixel(static_cast<int32_t>(r.x + 2), static_cast<int32_t>(r.y + r.height / 2)),
                           128, 128, 128, 8))
        << "the right arrow is the left one turned round";
}
