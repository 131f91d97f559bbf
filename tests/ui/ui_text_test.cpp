// TEXT objects, list boxes and tables without a display: text buffers, fonts, tab stops, row
// stacking and the table writers' cells, modes and placement.
#include <string>

#include <gtest/gtest.h>

#include "graphics/device/device.h"
#include "graphics/pictures/texture_fonts.h"
#include "ui/a_pictures.h"
#include "ui/a_table.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_fixture.h"
#include "ui/ui_handlers.h"
#include "ui/ui_list_box.h"
#include "ui/ui_text.h"

namespace {

class t_ui_text_test : public t_ui_test {
protected:
    void SetUp() override
    {
        t_ui_test::SetUp();
        init_ui_colours();
        init_font_system(4);
        set_table_fill_mode(1);
        set_table_dash_mode(0);
    }
    void TearDown() override
    {
        set_table_fill_mode(1);
        set_table_dash_mode(0);
        free_fonts();
        t_ui_test::TearDown();
    }
    // An absolute panel of the given pixel size at the display's top-left.
    t_ui_object* container(float width, float height)
    {
        return create_ui_object(UI_TYPE_AREA,
                                {ui_int(UI_ATTR_RELATIVE, 0), ui_floats(UI_ATTR_POSITION, 0.0f, 0.0f),
                                 ui_floats(UI_ATTR_SIZE, width, height)});
    }
};

std::u16string text_of(const t_ui_object* object)
{
    const char16_t* text = ui_ops(object).get_text(object);
    return text != nullptr ? std::u16string(text) : std::u16string(u"<null>");
}

}  // namespace

TEST_F(t_ui_text_test, a_text_buffer_is_reused_until_a_longer_text_needs_a_new_one)
{
    for (const t_ui_type type : {UI_TYPE_TEXT, UI_TYPE_AREA}) {
        SCOPED_TRACE(type);
        t_ui_object* object = create_ui_object(type, {});
        EXPECT_EQ(ui_ops(object).get_text(object), nullptr) << "never set";
        set_ui_attributes(object, {ui_null(UI_ATTR_TEXT)});
        EXPECT_EQ(ui_ops(object).get_text(object), nullptr) << "a null text on no text stays none";
        set_ui_attributes(object, {ui_attr(UI_ATTR_APPEND_TEXT, u"Pole")});
        EXPECT_EQ(text_of(object), u"Pole") << "appending to no text sets it";
        const char16_t* buffer = ui_ops(object).get_text(object);
        set_ui_attributes(object, {ui_attr(UI_ATTR_TEXT, u"P1")});
        EXPECT_EQ(ui_ops(object).get_text(object), buffer) << "a shorter text reuses the buffer";
        EXPECT_EQ(text_of(object), u"P1");
        set_ui_attributes(object, {ui_attr(UI_ATTR_APPEND_TEXT, u" and fastest lap")});
        EXPECT_EQ(text_of(object), u"P1 and fastest lap");
        set_ui_attributes(object, {ui_null(UI_ATTR_TEXT)});
        EXPECT_EQ(text_of(object), u"") << "a null text empties, not nulls";
        set_ui_attributes(object, {ui_attr(UI_ATTR_APPEND_TEXT, u"Grid")});
        EXPECT_EQ(text_of(object), u"Grid") << "appending to an empty text equals setting it";
        destroy_ui_object(object);
    }
    EXPECT_EQ(get_ui_live_object_count(), 0);
}

TEST_F(t_ui_text_test, a_text_has_its_own_block_and_the_text_attributes_of_an_area)
{
    EXPECT_GE(get_ui_block_size(UI_TYPE_TEXT), sizeof(t_ui_text_block));
    const t_ui_handlers& ops = get_ui_handlers(UI_TYPE_TEXT);
    t_ui_object* given =
        create_ui_object(UI_TYPE_TEXT, {ui_int(UI_ATTR_MAIN_FONT, 1), ui_int(UI_ATTR_THIRD_FONT, 3)});
    EXPECT_EQ(ops.get_font(given, UI_FONT_MAIN), 1);
    EXPECT_EQ(ops.get_font(given, UI_FONT_SECOND), 1) << "the second font follows the main one";
    EXPECT_EQ(ops.get_font(given, UI_FONT_THIRD), 3);
    // The text attributes mean the same on a text as on an area.
    set_ui_attributes(given, {ui_int(UI_ATTR_TEXT_ID, 7), ui_int(UI_ATTR_JUSTIFICATION, 5),
                              ui_int(UI_ATTR_WORD_WRAP, 1), ui_float(UI_ATTR_TAB_SPACING, 0.25f),
                              ui_int(UI_ATTR_TEXT_STYLE, 2), ui_rgba(UI_ATTR_THIRD_TEXT_COLOUR, 1, 2, 3, 4)});
    EXPECT_EQ(ops.get_text_id(given), 7);
    EXPECT_EQ(ops.get_justification(given), 5);
    EXPECT_EQ(ops.get_text_flag_15(given), 1);
    EXPECT_FLOAT_EQ(ops.get_tab_spacing(given), 0.25f);
    EXPECT_EQ(ops.get_text_flags_8(given), 2);
    EXPECT_EQ(ops.get_current_colour(given, UI_COLOUR_THIRD_TEXT), make_ui_colour(1, 2, 3, 4));
}

TEST_F(t_ui_text_test, a_text_id_above_zero_shows_the_language_text_and_others_the_own_text)
{
    const char16_t* texts[] = {u"zero", u"Pit lane open"};
    set_ui_user_context(texts);
    t_ui_object* object = create_ui_object(UI_TYPE_TEXT, {ui_attr(UI_ATTR_TEXT, u"own")});
    for (const auto& [id, shown] :
         {std::pair{1, u"Pit lane open"}, std::pair{0, u"own"}, std::pair{-3, u"own"}}) {
        set_ui_attributes(object, {ui_int(UI_ATTR_TEXT_ID, id)});
        EXPECT_EQ(std::u16string(get_ui_object_shown_text(object)), shown) << id;
    }
    set_ui_attributes(object, {ui_int(UI_ATTR_TEXT_ID, 99)});
    EXPECT_EQ(get_ui_object_shown_text(object), nullptr) << "an id past the table shows nothing";
    set_ui_user_context({});
}

TEST_F(t_ui_text_test, tab_fields_and_tab_stops)
{
    struct t_case {
        float x;
        float distance;
        float stop;
    };
    for (const t_case& c :
         {t_case{0.0f, 64.0f, 0.0f}, t_case{1.0f, 64.0f, 64.0f}, t_case{64.0f, 64.0f, 64.0f},
          t_case{100.5f, 50.0f, 150.0f}, t_case{37.0f, 0.0f, 37.0f}, t_case{37.0f, -5.0f, 37.0f}}) {
        EXPECT_FLOAT_EQ(next_tab_stop(c.x, c.distance), c.stop) << c.x << " by " << c.distance;
    }
    std::u16string field;
    const char16_t* next = nullptr;
    const char16_t* text = u"Name\t\t12";
    EXPECT_EQ(next_tab_field(field, text, next), 4);
    EXPECT_EQ(field, u"Name");
    ASSERT_EQ(next, text + 5);
    EXPECT_EQ(next_tab_field(field, next, next), 0) << "an empty field between two tabs";
    EXPECT_EQ(next_tab_field(field, next, next), 2);
    EXPECT_EQ(field, u"12");
    EXPECT_EQ(next, nullptr) << "the end";
    EXPECT_EQ(next_tab_field(field, u"", next), 0);
    EXPECT_EQ(next, nullptr);
    // A field longer than any fixed buffer is whole.
    const std::u16string long_text(5000, u'x');
    EXPECT_EQ(next_tab_field(field, long_text.c_str(), next), 5000);
}

TEST_F(t_ui_text_test, list_rows_stack_from_the_top_and_a_refilled_list_starts_there_again)
{
    t_ui_object* box = create_ui_object(
        UI_TYPE_LIST_BOX, {ui_int(UI_ATTR_RELATIVE, 0), ui_floats(UI_ATTR_POSITION, 10.0f, 20.0f),
                           ui_floats(UI_ATTR_SIZE, 200.0f, 100.0f), ui_int(UI_ATTR_JUSTIFICATION, 2),
                           ui_rgba(UI_ATTR_TEXT_COLOUR, 9, 8, 7, 255)});
    EXPECT_EQ(walk_ui_children(box), 0);
    EXPECT_FLOAT_EQ(get_list_content_height(box), 0.0f);
    EXPECT_FLOAT_EQ(get_list_fill_fraction(box), 0.0f);
    t_ui_object* first = add_list_row(box, u"first", -1, make_ui_colour(1, 1, 1, 255), 5, nullptr);
    t_ui_object* second = add_list_row(box, u"second", -1, make_ui_colour(1, 1, 1, 255), 6, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(walk_ui_children(box), 2);
    const t_ui_common& a = ui_common(first);
    const t_ui_common& b = ui_common(second);
    EXPECT_FLOAT_EQ(a.target_y, 0.0f);
    EXPECT_FLOAT_EQ(b.target_y, a.target_y + a.target_height) << "no gap between rows";
    EXPECT_FLOAT_EQ(a.target_width, 1.0f) << "as wide as the box";
    EXPECT_FLOAT_EQ(a.target_height * 100.0f, 4.0f) << "no font loaded: the row is only its margin";
    EXPECT_EQ(a.number, 5);
    EXPECT_EQ(ui_ops(first).get_justification(first), 2) << "the box's justification";
    EXPECT_EQ(ui_ops(first).get_current_colour(first, UI_COLOUR_TEXT), make_ui_colour(9, 8, 7, 255));
    EXPECT_EQ(ui_ops(first).get_current_colour(first, UI_COLOUR_SECOND_TEXT), make_ui_colour(1, 1, 1, 255));
    set_list_row_spacing(box, 0.1f);
    EXPECT_FLOAT_EQ(get_list_row_spacing(box), 0.1f);
    EXPECT_FLOAT_EQ(get_list_content_height(box), 8.0f - 1.0f + 10.0f);
    EXPECT_FLOAT_EQ(get_list_fill_fraction(box), (8.0f + 10.0f) / 100.0f);
    destroy_ui_object_children(box);
    EXPECT_EQ(walk_ui_children(box), 0);
    t_ui_object* again = add_list_row(box, u"again", -1, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(ui_common(again).target_y, 0.0f);
    // A box of no height places rows without dividing by zero.
    t_ui_object* flat = create_ui_object(UI_TYPE_LIST_BOX,
                                         {ui_int(UI_ATTR_RELATIVE, 0), ui_floats(UI_ATTR_SIZE, 50.0f, 0.0f)});
    t_ui_object* row = add_list_row(flat, u"x", -1, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(ui_common(row).target_height, 0.0f);
    EXPECT_FLOAT_EQ(get_list_fill_fraction(flat), 0.0f);
}

namespace {

int32_t accepted_place = -1;

void note_accepted_row(t_ui_object* /*list_box*/, int32_t place)
{
    accepted_place = place;
}

}  // namespace

TEST_F(t_ui_text_test, accepting_a_row_runs_the_list_action_with_the_rows_place)
{
    t_ui_object* box = create_ui_object(
        UI_TYPE_LIST_BOX, {ui_int(UI_ATTR_RELATIVE, 0), ui_floats(UI_ATTR_SIZE, 100.0f, 100.0f),
                           ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(note_accepted_row))});
    add_list_row(box, u"a", -1, 0, 0, nullptr);
    t_ui_object* row = add_list_row(box, u"b", -1, 0, 0, nullptr);
    add_list_row(box, u"c", -1, 0, 0, nullptr);
    accepted_place = -1;
    call_ui_action_function(row, UI_EVENT_NORMAL);
    EXPECT_EQ(accepted_place, 1);
}

TEST_F(t_ui_text_test, table_cells_numbers_dashes_times_and_colours)
{
    t_ui_object* column = create_table(container(640.0f, 480.0f), 0.1f, 0.1f, 0.3f, 0.5f, 1, nullptr,
                                       make_ui_colour(102, 102, 147, 192));
    ASSERT_NE(column, nullptr);
    for (const auto& [dash, value, shown] :
         {std::tuple{0, 0, u"0"}, std::tuple{1, 0, u"-"}, std::tuple{1, 12, u"12"},
          std::tuple{0, -2147483647 - 1, u"-2147483648"}}) {
        set_table_dash_mode(dash);
        EXPECT_EQ(text_of(set_table_cell_number(column, value)), shown) << dash << " " << value;
    }
    EXPECT_EQ(text_of(set_table_cell_time(column, 83.25f)), u"1:23.25");
    set_table_fill_mode(0);
    t_ui_object* coloured = set_table_cell_colour(column, u"Pereira", make_ui_colour(143, 55, 39, 255));
    EXPECT_EQ(ui_ops(coloured).get_current_colour(coloured, UI_COLOUR_TEXT),
              make_ui_colour(143, 55, 39, 255));
    t_ui_object* heading = add_table_row(column, u"Driver");
    EXPECT_EQ(ui_ops(heading).get_current_colour(heading, UI_COLOUR_TEXT),
              make_ui_colour(157, 174, 200, 255));
    EXPECT_EQ(ui_ops(heading).get_justification(heading), 1);
    EXPECT_EQ(ui_common(heading).propagate_up, 1) << "no panel behind a heading";
    t_ui_object* cell = add_table_row_text(column, u"cell");
    EXPECT_EQ(ui_common(cell).propagate_up, 0);
    EXPECT_EQ(ui_ops(cell).get_current_colour(cell, UI_COLOUR_TEXT), make_ui_colour(200, 200, 200, 255));
    EXPECT_EQ(ui_ops(cell).get_text_flags_8(cell), 1) << "the column's draw style";
    EXPECT_NEAR(ui_common(cell).target_height * ui_common(column).height, 27.0f, 1e-3f) << "27 layout units";
    EXPECT_NEAR(ui_ops(cell).get_text_offset_x(cell) * ui_common(cell).width, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ui_common(cell).target_y, 7.0f * 27.0f / ui_common(column).height) << "below seven cells";
}

TEST_F(t_ui_text_test, fill_mode_fades_each_row_in_after_the_one_before)
{
    t_ui_object* column = create_table(container(640.0f, 480.0f), 0.0f, 0.0f, 0.5f, 1.0f, 0, nullptr,
                                       make_ui_colour(10, 20, 30, 200));
    t_ui_object* rows[10] = {};
    for (t_ui_object*& row : rows) {
        row = add_table_row_text(column, u"row");
    }
    const t_ui_channel& third = ui_common(rows[2]).channels[UI_CHANNEL_COLOUR];
    EXPECT_NEAR(third.delay, 0.18f, 1e-6f);
    EXPECT_NEAR(ui_common(rows[9]).channels[UI_CHANNEL_COLOUR].delay, 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(third.duration, 0.2f);
    EXPECT_EQ(third.active, 1);
    EXPECT_EQ(ui_ops(rows[2]).get_current_colour(rows[2], UI_COLOUR_FILL) >> 24, 0U)
        << "clear before its fade";
    EXPECT_EQ(ui_ops(rows[2]).get_current_colour(rows[2], UI_COLOUR_TEXT) >> 24, 0U);
    set_table_fill_mode(0);
    t_ui_object* at_once = add_table_row_text(column, u"at once");
    EXPECT_EQ(ui_ops(at_once).get_current_colour(at_once, UI_COLOUR_FILL), make_ui_colour(10, 20, 30, 200));
    EXPECT_EQ(ui_ops(at_once).get_current_colour(at_once, UI_COLOUR_TEXT),
              make_ui_colour(200, 200, 200, 255));
}

TEST_F(t_ui_text_test, columns_snap_to_whole_pixels_and_centre_side_by_side)
{
    t_ui_object* tall = container(640.0f, 479.0f);
    t_ui_object* column = create_table(tall, 0.0f, 0.0f, 0.25f, 0.5f, 0, nullptr, 0);
    EXPECT_NEAR(ui_common(column).height, 239.01f, 1e-3f);
    EXPECT_NEAR(ui_common(column).width, 160.01f, 1e-3f);
    t_ui_object* row = container(640.0f, 480.0f);
    t_ui_object* columns[3] = {};
    const float widths[3] = {100.0f, 50.0f, 80.0f};
    for (int32_t i = 0; i < 3; ++i) {
        columns[i] = create_table(row, 0.0f, 0.0f, widths[i] / 640.0f, 0.5f, 0, nullptr, 0);
    }
    t_ui_object* hidden = create_table(row, 0.0f, 0.0f, 0.5f, 0.5f, 0, nullptr, 0);
    set_ui_visible(hidden, 0);
    centre_table_columns(row);
    const float starts[3] = {202.0f, 304.0f, 356.0f};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(ui_common(columns[i]).target_x * 640.0f, starts[i] + 0.1f, 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(ui_common(hidden).target_x, 0.0f) << "a hidden column keeps its place";
}

TEST_F(t_ui_text_test, more_than_24_columns_centre_only_the_first_24)
{
    t_ui_object* row = container(640.0f, 480.0f);
    t_ui_object* columns[26] = {};
    for (t_ui_object*& column : columns) {
        column = create_table(row, 0.0f, 0.0f, 10.0f / 640.0f, 0.5f, 0, nullptr, 0);
    }
    centre_table_columns(row);
    // 24 columns of 10 pixels with 2-pixel gaps span 288 pixels, from 176.
    EXPECT_NEAR(ui_common(columns[0]).target_x * 640.0f, 176.1f, 1e-3f);
    EXPECT_NEAR(ui_common(columns[23]).target_x * 640.0f, 176.1f + 23.0f * 12.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ui_common(columns[24]).target_x, 0.0f);
}

TEST_F(t_ui_text_test, table_edges_frame_the_first_visible_column)
{
    t_ui_object* box = container(640.0f, 480.0f);
    t_ui_object* top = create_table_edge(box, 1);
    t_ui_object* bottom = create_table_edge(box, 0);
    ASSERT_EQ(walk_ui_children(top), 4) << "two corners, the middle and the arrow";
    EXPECT_EQ(
        ui_ops(get_ui_child(bottom, 0)).get_picture_flag(get_ui_child(bottom, 0), UI_PICTURE_FLAG_MIRROR_Y),
        1);
    EXPECT_EQ(ui_common(get_last_ui_child(top)).visible, 0) << "the arrow starts hidden";
    set_table_edge_arrow(top, 1);
    EXPECT_EQ(ui_common(get_last_ui_child(top)).visible, 1);
    // No visible column: the edges stay where they are.
    const float before = ui_common(bottom).target_y;
    layout_table(box, top, bottom);
    EXPECT_FLOAT_EQ(ui_common(bottom).target_y, before);
    t_ui_object* left = create_table(box, 0.25f, 0.25f, 0.25f, 0.5f, 0, nullptr, 0);
    t_ui_object* right = create_table(box, 0.5f, 0.25f, 0.25f, 0.5f, 0, nullptr, 0);
    layout_table(box, top, bottom);
    EXPECT_FLOAT_EQ(ui_common(top).target_x, 0.25f);
    EXPECT_NEAR(ui_common(top).target_width,
                ui_common(right).target_x + ui_common(right).target_width - 0.25f, 1e-6f);
    EXPECT_NEAR(ui_common(bottom).target_y, ui_common(left).target_y + ui_common(left).target_height, 1e-6f)
        << "below a column without rows: at its lower side";
    for (int32_t i = 0; i < 3; ++i) {
        add_table_row_text(left, u"row");
    }
    add_table_row_text(right, u"only the first column counts");
    layout_table(box, top, bottom);
    // Three rows of 27 pixels from y 120, then the 2-pixel row spacing.
    EXPECT_NEAR(ui_common(bottom).target_y * 480.0f, 120.0f + 81.0f + 2.0f + 0.01f, 1e-3f);
    EXPECT_NEAR(ui_common(top).target_y * 480.0f, 120.0f + 27.0f + 0.01f, 1e-3f)
        << "no picture: no edge height";
    EXPECT_NEAR(ui_common(get_ui_child(bottom, 0)).channels[UI_CHANNEL_COLOUR].delay, 0.18f, 1e-6f)
        << "the bottom edge fades in with the last row";
}

TEST_F(t_ui_text_test, a_justification_type_above_8_stops_the_game)
{
    t_ui_object* text =
        create_ui_object(UI_TYPE_TEXT, {ui_attr(UI_ATTR_TEXT, u"x"), ui_int(UI_ATTR_JUSTIFICATION, 9)});
    EXPECT_DEATH(draw_ui_object_text(text, 0.0f, 0.0f, 100.0f, 40.0f), "UIFONT: Invalid Text Justify Type 9");
}
