// Texts, list boxes and a table drawn through the real device and read back: justification with
// text offsets, wrapped blocks, tab fields, rows cut at a list box's edge, and a table's columns.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/timers.h"
#include "support/test_folder.h"
#include "ui/a_pictures.h"
#include "ui/a_table.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_list_box.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui/ui_text.h"
#include "ui_device_fixture.h"

namespace {

constexpr int32_t FONT_HEIGHT = 20;

struct t_lit_box {
    int32_t left = -1;  // -1 when nothing is lit
    int32_t top = -1;
    int32_t right = -1;
    int32_t bottom = -1;
};

class t_ui_text_draw_test : public t_ui_device_test {
protected:
    void SetUp() override
    {
        init_ui_colours();
        open_ui_device("ui_text_draw");
        if (IsSkipped()) {
            return;
        }
        copy_built_fonts();
        init_font_system(2);
        load_font(0, "Tahoma", 0, FONT_HEIGHT, 1.0f, 0);
        load_font(1, "Tahoma", 0, 22, 0.55f, 0);
        set_font(0);
        ui_sys_init(300);
        reset_ui_live_object_count();
        set_table_fill_mode(0);
    }
    void TearDown() override
    {
        set_table_fill_mode(1);
        ui_sys_shutdown();
        free_fonts();
        close_ui_device();
    }
    // Pixels of the white text inside the rectangle (the panels behind are dark).
    t_lit_box lit(int32_t left, int32_t top, int32_t right, int32_t bottom) const
    {
        t_lit_box box;
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x) {
                if (pixel(x, y).red > 128) {
                    box.left = box.left < 0 ? x : std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = box.top < 0 ? y : box.top;
                    box.bottom = y;
                }
            }
        }
        return box;
    }
};

t_ui_object* label(t_ui_object* parent, float x, float y, float width, float height, const char16_t* text,
                   int32_t justification, t_ui_type type = UI_TYPE_AREA)
{
    return create_ui_object(type, {ui_attr(UI_ATTR_PARENT, parent), ui_int(UI_ATTR_RELATIVE, 0),
                                   ui_floats(UI_ATTR_POSITION, x, y), ui_floats(UI_ATTR_SIZE, width, height),
                                   ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 70, 255), ui_attr(UI_ATTR_TEXT, text),
                                   ui_int(UI_ATTR_JUSTIFICATION, justification),
                                   ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255)});
}

}  // namespace

TEST_F(t_ui_text_draw_test, a_new_text_takes_the_current_font_for_all_three_looks)
{
    set_font(1);
    t_ui_object* text = create_ui_object(UI_TYPE_TEXT, {});
    for (const t_ui_font_slot slot : {UI_FONT_MAIN, UI_FONT_SECOND, UI_FONT_THIRD}) {
        EXPECT_EQ(ui_ops(text).get_font(text, slot), 1) << slot;
    }
    set_font(0);
}

TEST_F(t_ui_text_draw_test, justification_places_the_text_by_its_corners_and_the_text_offsets)
{
    t_ui_object* base = screen();
    for (t_ui_object* corner : {label(base, 20.0f, 20.0f, 200.0f, 60.0f, u"Top left", UI_JUSTIFY_TOP_LEFT),
                                label(base, 20.0f, 100.0f, 200.0f, 60.0f, u"Bottom right",
                                      UI_JUSTIFY_BOTTOM_RIGHT, UI_TYPE_TEXT)}) {
        set_ui_attributes(corner, {ui_floats(UI_ATTR_TEXT_OFFSET, 0.05f, 0.1f)});  // 10 and 6 pixels
    }
    label(base, 260.0f, 20.0f, 200.0f, 60.0f, u"Centre", UI_JUSTIFY_CENTRE, UI_TYPE_TEXT);
    show_ui_screen(base);
    draw("ui_text_justify");
    const t_lit_box top_left = lit(20, 20, 220, 80);
    ASSERT_GE(top_left.left, 0) << "the text is drawn";
    EXPECT_GE(top_left.left, 30);
    EXPECT_LE(top_left.left, 33);
    EXPECT_GE(top_left.top, 26);
    EXPECT_LE(top_left.top, 26 + FONT_HEIGHT / 2);
    const t_lit_box bottom_right = lit(20, 100, 220, 160);
    ASSERT_GE(bottom_right.left, 0) << "a TEXT object draws its text";
    EXPECT_LE(bottom_right.right, 210);
    EXPECT_GE(bottom_right.right, 205);
    EXPECT_LE(bottom_right.bottom, 154);
    EXPECT_GE(bottom_right.bottom, 154 - FONT_HEIGHT / 2);
    const t_lit_box centre = lit(260, 20, 460, 80);
    ASSERT_GE(centre.left, 0);
    EXPECT_NEAR((centre.left + centre.right) / 2.0f, 360.0f, 3.0f);
    EXPECT_NEAR((centre.top + centre.bottom) / 2.0f, 50.0f, 5.0f);
}

TEST_F(t_ui_text_draw_test, wrapped_text_is_placed_as_a_block_and_tab_fields_go_to_their_stops)
{
    t_ui_object* base = screen();
    const char16_t* words = u"Rain is expected before the final stint so plan the stop";
    t_ui_object* centred = label(base, 20.0f, 20.0f, 200.0f, 140.0f, words, UI_JUSTIFY_CENTRE);
    t_ui_object* bottom =
        label(base, 240.0f, 20.0f, 200.0f, 140.0f, words, UI_JUSTIFY_BOTTOM_LEFT, UI_TYPE_TEXT);
    for (t_ui_object* wrapped : {centred, bottom}) {
        set_ui_attributes(wrapped, {ui_int(UI_ATTR_WORD_WRAP, 1)});
    }
    // Tab stops every 150 pixels: the value goes to the first stop at or after the name's start.
    t_ui_object* tabbed = label(base, 20.0f, 200.0f, 300.0f, 40.0f, u"AB\t99", UI_JUSTIFY_LEFT);
    set_ui_attributes(tabbed, {ui_float(UI_ATTR_TAB_SPACING, 0.5f)});
    // An empty tab distance draws the fields without advancing, and nothing divides by zero.
    t_ui_object* flat = label(base, 20.0f, 260.0f, 300.0f, 40.0f, u"AB\t99", UI_JUSTIFY_LEFT);
    set_ui_attributes(flat, {ui_float(UI_ATTR_TAB_SPACING, 0.0f)});
    show_ui_screen(base);
    draw("ui_text_wrap_tabs");
    // Lines are told apart by the dark rows between them.
    const auto count_lines = [&](int32_t left, int32_t right) {
        int32_t lines = 0;
        bool in_line = false;
        for (int32_t y = 20; y < 160; ++y) {
            const bool row_lit = lit(left, y, right, y + 1).left >= 0;
            lines += row_lit && !in_line ? 1 : 0;
            in_line = row_lit;
        }
        return lines;
    };
    EXPECT_GE(count_lines(20, 220), 3) << "the text wraps";
    const t_lit_box block = lit(20, 20, 220, 160);
    EXPECT_NEAR((block.top + block.bottom) / 2.0f, 90.0f, 6.0f) << "the block is centred, not its first line";
    EXPECT_GE(block.left, 20);
    EXPECT_LE(block.right, 220);
    const t_lit_box low = lit(240, 20, 440, 160);
    EXPECT_LE(low.bottom, 160);
    EXPECT_GE(low.bottom, 160 - FONT_HEIGHT / 2) << "the last line ends at the bottom";
    EXPECT_GE(low.left, 240);
    EXPECT_LE(low.left, 243);
    const t_lit_box name = lit(20, 200, 100, 240);
    const t_lit_box value = lit(100, 200, 320, 240);
    ASSERT_GE(name.left, 0);
    ASSERT_GE(value.left, 0) << "the value after the tab is drawn";
    EXPECT_GE(value.left, 150);
    EXPECT_LE(value.left, 154);
    EXPECT_EQ(lit(100, 260, 320, 300).left, -1) << "no tab distance: both fields at the start";
}

TEST_F(t_ui_text_draw_test, list_rows_are_cut_at_the_box_and_a_box_of_no_height_shows_none)
{
    t_ui_object* base = screen();
    const auto list = [&](float y, float height) {
        return create_ui_object(UI_TYPE_LIST_BOX, {ui_attr(UI_ATTR_PARENT, base), ui_int(UI_ATTR_RELATIVE, 0),
                                                   ui_floats(UI_ATTR_POSITION, 100.0f, y),
                                                   ui_floats(UI_ATTR_SIZE, 200.0f, height),
                                                   ui_rgba(UI_ATTR_FILL_COLOUR, 60, 0, 60, 255),
                                                   ui_int(UI_ATTR_JUSTIFICATION, 1),
                                                   ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255)});
    };
    t_ui_object* box = list(40.0f, 60.0f);  // two rows of 24 pixels and a half
    t_ui_object* empty = list(300.0f, 0.0f);
    for (const char16_t* text : {u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Echo"}) {
        add_list_row(box, text, -1, make_ui_colour(255, 255, 0, 255), 0, nullptr);
        add_list_row(empty, text, -1, make_ui_colour(255, 255, 0, 255), 0, nullptr);
    }
    show_ui_screen(base);
    draw("ui_list_box");
    EXPECT_TRUE(pixel_near(pixel(290, 45), 60, 0, 60)) << "the box's panel";
    EXPECT_GE(lit(100, 40, 300, 64).left, 0) << "the first row";
    EXPECT_GE(lit(100, 88, 300, 100).left, 0) << "the third row, cut";
    EXPECT_EQ(lit(0, 100, WIDTH, 200).left, -1) << "nothing below the box";
    EXPECT_EQ(lit(0, 290, WIDTH, 460).left, -1) << "a box of no height draws no rows";
    destroy_ui_object_children(box);
    add_list_row(box, u"Again", -1, 0, 0, nullptr);
    draw("ui_list_box_refilled");
    EXPECT_GE(lit(100, 40, 300, 64).left, 0) << "a refilled list starts at the top";
    EXPECT_EQ(lit(100, 64, 300, 100).left, -1);
}

TEST_F(t_ui_text_draw_test, a_table_draws_its_columns_side_by_side)
{
    t_ui_object* base = screen();
    t_ui_object* holder =
        create_ui_object(UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, base), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                                        ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                        ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f)});
    t_ui_object* place = create_table(holder, 0.0f, 0.2f, 0.1f, 0.6f, UI_JUSTIFY_CENTRE, nullptr,
                                      make_ui_colour(102, 102, 147, 192));
    t_ui_object* driver = create_table(holder, 0.0f, 0.2f, 0.35f, 0.6f, UI_JUSTIFY_LEFT, nullptr,
                                       make_ui_colour(102, 102, 147, 192));
    t_ui_object* time = create_table(holder, 0.0f, 0.2f, 0.2f, 0.6f, UI_JUSTIFY_RIGHT, nullptr,
                                     make_ui_colour(189, 183, 74, 153));
    add_table_row(place, u"Pos");
    add_table_row(driver, u"Driver");
    add_table_row(time, u"Time");
    const char16_t* names[] = {u"A. Varga", u"L. Okafor", u"M. Lindqvist", u"T. Moreau"};
    set_table_dash_mode(1);
    for (int32_t i = 0; i < 4; ++i) {
        set_table_cell_number(place, i + 1);
        set_table_cell_colour(driver, names[i],
                              i == 1 ? make_ui_colour(87, 146, 255, 255)
                                     : make_ui_colour(200, 200, 200, 255));
        set_table_cell_time(time, 83.45f + static_cast<float>(i) * 1.5f);
    }
    set_table_cell_number(place, 0);
    set_table_dash_mode(0);
    centre_table_columns(holder);
    show_ui_screen(base);
    draw("ui_table");
    // Columns of 64, 224 and 128 pixels with 2-pixel gaps, centred: from 109.
    EXPECT_TRUE(pixel_near(pixel(112, 110), 0, 0, 0)) << "a heading has no panel";
    EXPECT_FALSE(pixel_near(pixel(112, 130), 0, 0, 0)) << "a cell has its panel";
    EXPECT_TRUE(pixel_near(pixel(105, 130), 0, 0, 0)) << "left of the first column";
    EXPECT_GE(lit(175, 123, 400, 150).left, 175) << "the first driver";
    EXPECT_GE(lit(400, 123, 530, 150).left, 400) << "the first time";
}

TEST_F(t_ui_text_draw_test, turned_texts_start_at_the_corner_their_turn_puts_first)
{
    t_ui_object* text = create_ui_object(UI_TYPE_TEXT, {ui_attr(UI_ATTR_TEXT, u"Lap")});
    const t_ui_rect rect = {100.0f, 100.0f, 300.0f, 200.0f};
    const float w = get_text_width(u"Lap");
    const float h = get_font_height();
    struct t_case {
        float angle;
        float x;
        float y;
    };
    // About the centre (200, 150); 1.56 rad counts as a quarter turn, 1.5 rad as three quarters.
    for (const t_case& c : {t_case{0.01f, 200.0f - w * 0.5f, 150.0f - h * 0.5f},
                            t_case{1.56f, 200.0f - h * 0.5f, 150.0f + w * 0.5f},
                            t_case{3.13f, 200.0f + w * 0.5f, 150.0f + h * 0.5f},
                            t_case{1.5f, 200.0f + h * 0.5f, 150.0f - w * 0.5f}}) {
        const t_ui_text_origin origin = justify_ui_text(text, u"Lap", rect, UI_JUSTIFY_CENTRE, c.angle);
        EXPECT_EQ(origin.x, std::nearbyint(c.x)) << c.angle;
        EXPECT_EQ(origin.y, std::nearbyint(c.y)) << c.angle;
    }
    // A quarter-turned text at the left keeps the text offset from the left edge.
    set_ui_attributes(text, {ui_floats(UI_ATTR_TEXT_OFFSET, 0.05f, 0.0f)});
    EXPECT_EQ(justify_ui_text(text, u"Lap", rect, UI_JUSTIFY_TOP_LEFT, 1.5708f).x, 110.0f);
    EXPECT_EQ(justify_ui_text(text, u"Lap", rect, UI_JUSTIFY_TOP_LEFT, 1.5708f).y,
              std::nearbyint(100.0f + w));
}
