// The object pool, templates, handler defaults, the tree, destruction and the attribute lists.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui_fixture.h"

namespace {

constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFU;

t_ui_object* area(std::initializer_list<t_ui_attribute> list = {})
{
    return create_ui_object(UI_TYPE_AREA, list);
}

std::vector<t_ui_object*> children(const t_ui_object* parent)
{
    std::vector<t_ui_object*> list;
    for (t_ui_object* child = ui_common(parent).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        list.push_back(child);
    }
    return list;
}

}  // namespace

TEST_F(t_ui_test, templates_give_every_type_its_defaults_and_nothing_shared)
{
    EXPECT_EQ(count_ui_objects_in_use(), 7) << "the seven templates";
    EXPECT_EQ(get_ui_type_template(UI_TYPE_BASIC), get_ui_type_template(UI_TYPE_AREA));
    EXPECT_EQ(get_ui_type_template(UI_TYPE_UNKNOWN), nullptr);

    t_ui_object* neighbour = area();
    // The BUTTON template's own words stay zero even when a template somehow held neighbours.
    t_ui_object* button_template = get_ui_type_template(UI_TYPE_BUTTON);
    ui_ops(button_template).set_neighbour(button_template, UI_DIRECTION_UP, neighbour);
    t_ui_object* button = create_ui_object(UI_TYPE_BUTTON, {ui_int(UI_ATTR_USER_VALUE, 5)});
    ui_ops(button_template).set_neighbour(button_template, UI_DIRECTION_UP, nullptr);
    const t_ui_common& c = ui_common(button);
    EXPECT_EQ(ui_ops(button).get_colour(button, UI_COLOUR_FILL, UI_COLOUR_TARGET), OPAQUE_WHITE);
    EXPECT_EQ(c.visible, 1);
    EXPECT_EQ(c.number, -1);
    EXPECT_EQ(c.disabled, -1);
    EXPECT_EQ(c.select_filter, UI_SELECT_FILTER_ANY);
    EXPECT_FLOAT_EQ(c.channels[UI_CHANNEL_SIZE].duration, 1.0f);
    EXPECT_EQ(c.relative, 1);
    EXPECT_FLOAT_EQ(c.target_width, 1.0f);
    EXPECT_EQ(c.user_value, 5);
    EXPECT_EQ(ui_ops(button).get_neighbour(button, UI_DIRECTION_UP), nullptr);
    for (const t_ui_channel& channel : c.channels) {
        EXPECT_EQ(channel.active, 0) << "channel flags are not copied";
    }
    // A second font of 255 settles to the main font; a screen template enters on mode 4.
    EXPECT_EQ(ui_ops(button).get_font(button, UI_FONT_SECOND), ui_ops(button).get_font(button, UI_FONT_MAIN));
    t_ui_object* screen = create_ui_object(UI_TYPE_SCREEN, {});
    EXPECT_EQ(ui_common(screen).mode, UI_MODE_SCREEN_ENTER);
    t_ui_object* movie = create_ui_object(UI_TYPE_MOVIE, {});
    EXPECT_EQ(ui_ops(movie).get_fill_kind(movie), UI_FILL_MOVIE_FRAMES);
    EXPECT_EQ(get_ui_live_object_count(), 4);
}

TEST_F(t_ui_test, operations_a_type_does_not_install_answer_zero_and_ignore_values)
{
    t_ui_object* basic = create_ui_object(UI_TYPE_BASIC, {ui_attr(UI_ATTR_TEXT, u"ignored"),
                                                          ui_float(UI_ATTR_TAB_SPACING, 3.0f),
                                                          ui_rgba(UI_ATTR_FILL_COLOUR, 1, 2, 3, 4)});
    const t_ui_handlers& ops = ui_ops(basic);
    EXPECT_EQ(ops.get_text(basic), nullptr);
    EXPECT_FLOAT_EQ(ops.get_tab_spacing(basic), 0.0f);
    EXPECT_EQ(ops.get_current_colour(basic, UI_COLOUR_FILL), 0U);
    EXPECT_EQ(ops.get_picture(basic, UI_PICTURE_MAIN), nullptr);
    EXPECT_FLOAT_EQ(ops.get_list_box_value(basic), 0.0f);
    // Operations without a handler in any type still do nothing rather than crash.
    t_ui_object* graphic = create_ui_object(UI_TYPE_GRAPHIC, {});
    ui_ops(graphic).set_neighbour(graphic, UI_DIRECTION_LEFT, basic);
    EXPECT_EQ(ui_ops(graphic).get_neighbour(graphic, UI_DIRECTION_LEFT), nullptr);
    EXPECT_FLOAT_EQ(get_ui_handlers(UI_TYPE_UNKNOWN).get_picture_align_y(graphic), 0.0f);
}

TEST_F(t_ui_test, the_tree_links_children_in_order_and_destruction_takes_the_subtree)
{
    t_ui_object* screen = create_ui_object(UI_TYPE_SCREEN, {});
    t_ui_object* panel = area({ui_attr(UI_ATTR_PARENT, screen)});
    t_ui_object* a = area({ui_attr(UI_ATTR_PARENT, panel)});
    t_ui_object* b = area({ui_attr(UI_ATTR_PARENT, panel)});
    t_ui_object* c = area({ui_attr(UI_ATTR_PARENT, panel)});
    t_ui_object* inner = area({ui_attr(UI_ATTR_PARENT, b)});
    area({ui_attr(UI_ATTR_PARENT, inner)});
    EXPECT_EQ(children(panel), (std::vector<t_ui_object*>{a, b, c}));
    EXPECT_EQ(get_last_ui_child(panel), c);
    EXPECT_EQ(get_ui_child(panel, 1), b);
    EXPECT_EQ(get_ui_child(panel, 3), nullptr);
    EXPECT_EQ(get_ui_child(panel, -1), nullptr);

    link_ui_object(inner, panel, nullptr);  // raw links: first in the list
    unlink_ui_object(inner);
    EXPECT_EQ(children(panel), (std::vector<t_ui_object*>{a, b, c}));
    EXPECT_EQ(ui_common(inner).parent, nullptr);
    set_ui_parent(inner, b);
    EXPECT_DEATH(set_ui_parent(panel, inner), "its own subtree");

    const int32_t before = get_ui_live_object_count();
    destroy_ui_object(b);
    EXPECT_EQ(children(panel), (std::vector<t_ui_object*>{a, c}));
    EXPECT_EQ(ui_common(a).next_sibling, c);
    EXPECT_EQ(ui_common(c).previous_sibling, a);
    EXPECT_EQ(get_ui_live_object_count(), before - 3);
    destroy_ui_object(a);
    EXPECT_EQ(ui_common(panel).first_child, c);
    destroy_ui_object(screen);
    EXPECT_EQ(get_ui_live_object_count(), 0);
    EXPECT_EQ(count_ui_objects_in_use(), 7);
}

TEST_F(t_ui_test, restarting_animations_reaches_descendants_but_not_siblings_or_parent)
{
    t_ui_object* parent = area();
    t_ui_object* object = area({ui_attr(UI_ATTR_PARENT, parent)});
    t_ui_object* sibling = area({ui_attr(UI_ATTR_PARENT, parent)});
    t_ui_object* child = area({ui_attr(UI_ATTR_PARENT, object)});
    t_ui_object* grandchild = area({ui_attr(UI_ATTR_PARENT, child)});
    for (t_ui_object* each : {parent, object, sibling, child, grandchild}) {
        set_ui_attributes(each, {ui_float(UI_ATTR_ALL_TIMES, 0.7f)});
    }
    restart_ui_object_animations(object);
    for (t_ui_object* each : {object, child, grandchild}) {
        for (const t_ui_channel& channel : ui_common(each).channels) {
            EXPECT_FLOAT_EQ(channel.time, 0.0f);
            EXPECT_EQ(channel.active, 1);
        }
    }
    for (t_ui_object* each : {parent, sibling}) {
        EXPECT_FLOAT_EQ(ui_common(each).channels[UI_CHANNEL_POSITION].time, 0.7f);
        EXPECT_EQ(ui_common(each).channels[UI_CHANNEL_COLOUR].active, 0);
    }
}

TEST_F(t_ui_test, a_used_up_pool_stops_with_a_message)
{
    EXPECT_DEATH(
        {
            for (int32_t i = 0; i <= POOL_SIZE; ++i) {
                area();
            }
        },
        "UI_SYS: no free UI object");
}

TEST_F(t_ui_test, shutdown_destroys_nested_objects_and_the_stack_forgets_them)
{
    t_ui_object* screen = create_ui_object(UI_TYPE_SCREEN, {});
    for (int32_t i = 0; i < 5; ++i) {
        t_ui_object* panel = area({ui_attr(UI_ATTR_PARENT, screen), ui_attr(UI_ATTR_TEXT, u"owned text")});
        area({ui_attr(UI_ATTR_PARENT, panel)});
    }
    show_ui_screen(screen);
    ui_sys_shutdown();
    EXPECT_EQ(get_active_ui_screen(), nullptr);
    EXPECT_EQ(get_first_ui_screen(), nullptr);
    EXPECT_EQ(get_last_shown_ui_screen(), nullptr);
    EXPECT_EQ(get_ui_screen_depth(), 0);
    ui_sys_init(POOL_SIZE);  // for the fixture's own shutdown
}

TEST_F(t_ui_test, a_freed_picture_is_cleared_from_every_object_that_shows_it)
{
    t_texture_graphic picture = {};
    t_texture_graphic other = {};
    t_ui_object* screen = create_ui_object(UI_TYPE_SCREEN, {});
    t_ui_object* first = area({ui_attr(UI_ATTR_PARENT, screen), ui_attr(UI_ATTR_PICTURE, &picture)});
    t_ui_object* deep = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, first),
                                                           ui_attr(UI_ATTR_HIGHLIGHT_PICTURE, &picture),
                                                           ui_attr(UI_ATTR_PICTURE, &other)});
    t_ui_object* loose = create_ui_object(UI_TYPE_BUTTON, {ui_attr(UI_ATTR_ALTERNATE_PICTURE, &picture)});
    check_texture_not_in_ui_use(&picture);
    EXPECT_EQ(ui_ops(first).get_picture(first, UI_PICTURE_MAIN), nullptr);
    EXPECT_EQ(ui_ops(first).get_fill_kind(first), UI_FILL_PICTURE) << "no plain panel in its place";
    EXPECT_EQ(ui_ops(deep).get_picture(deep, UI_PICTURE_HIGHLIGHT), nullptr);
    EXPECT_EQ(ui_ops(deep).get_picture(deep, UI_PICTURE_MAIN), &other);
    EXPECT_EQ(ui_ops(loose).get_picture(loose, UI_PICTURE_ALTERNATE), nullptr);
}

TEST_F(t_ui_test, attribute_lists_apply_in_order_and_refuse_unknown_ids_and_wrong_forms)
{
    t_ui_object* object =
        area({ui_floats(UI_ATTR_POSITION, 10.0f, 20.0f), ui_int(UI_ATTR_POSITION_ACTIVE, 0)});
    const t_ui_common before = ui_common(object);
    set_ui_attributes(object, {ui_flag(UI_ATTR_END), ui_int(UI_ATTR_USER_VALUE, 9)});
    EXPECT_EQ(ui_common(object).user_value, before.user_value) << "the end entry ends the list";
    set_ui_attributes(object, {ui_rgba(UI_ATTR_UNUSED_COLOUR_12, 1, 2, 3, 4),
                               ui_rgba(UI_ATTR_UNUSED_COLOUR_14, 1, 2, 3, 4)});
    EXPECT_EQ(ui_ops(object).get_colour(object, UI_COLOUR_FILL, UI_COLOUR_TARGET), OPAQUE_WHITE);
    EXPECT_EQ(ui_common(object).channels[UI_CHANNEL_COLOUR].active, 0);
    set_ui_attributes(object, {ui_flag(UI_ATTR_ROW), ui_int(UI_ATTR_NUMBER, 3)});
    EXPECT_EQ(ui_common(object).row, 1);
    EXPECT_EQ(ui_common(object).number, 3);
    set_ui_attributes(nullptr, {ui_int(UI_ATTR_NUMBER, 3)});

    // A cursor stops after the end entry, so that the rest can be applied elsewhere.
    const t_ui_attribute list[] = {ui_int(UI_ATTR_USER_VALUE, 1), ui_flag(UI_ATTR_END),
                                   ui_int(UI_ATTR_NUMBER, 8)};
    std::span<const t_ui_attribute> cursor = list;
    set_ui_object_attributes(object, cursor);
    EXPECT_EQ(cursor.size(), 1U);
    EXPECT_EQ(ui_common(object).number, 3);

    // Target alone: a resting object (its channel run out) moves at once; during an animation
    // the target changes where it arrives.
    set_ui_attributes(object, {ui_int(UI_ATTR_RELATIVE, 0), ui_float(UI_ATTR_POSITION_TIME, 2.0f)});
    set_ui_attributes(object, {ui_floats(UI_ATTR_TARGET_POSITION, 100.0f, 50.0f)});
    update_ui_object_values(object);
    EXPECT_FLOAT_EQ(ui_common(object).x, 100.0f);
    EXPECT_FLOAT_EQ(ui_common(object).y, 50.0f);
    set_ui_attributes(object, {ui_float(UI_ATTR_POSITION_TIME, 0.5f)});
    update_ui_object_values(object);
    EXPECT_FLOAT_EQ(ui_common(object).x, 55.0f);

    t_ui_attribute unknown = ui_int(UI_ATTR_NUMBER, 0);
    unknown.id = static_cast<t_ui_attribute_id>(108);
    EXPECT_DEATH(set_ui_attributes(object, {unknown}), "Invalid ui_object attribute = 108");
    unknown.id = static_cast<t_ui_attribute_id>(-1);
    EXPECT_DEATH(set_ui_attributes(object, {unknown}), "Invalid ui_object attribute = -1");
    EXPECT_DEATH(set_ui_attributes(object, {ui_int(UI_ATTR_POSITION, 3)}),
                 "attribute 57 given a value of the wrong form");
    EXPECT_DEATH(set_ui_attributes(object, {ui_float(UI_ATTR_USER_VALUE, 3.0f)}), "attribute 6");
    set_ui_attributes(object, {ui_null(UI_ATTR_PICTURE), ui_null(UI_ATTR_MAIN_ACTION)});
    EXPECT_EQ(ui_ops(object).get_fill_kind(object), UI_FILL_PLAIN);
}

TEST_F(t_ui_test, texts_are_owned_copies_and_append_joins_them)
{
    char16_t source[] = u"Grid";
    t_ui_object* object = area({ui_attr(UI_ATTR_APPEND_TEXT, source)});
    source[0] = u'X';
    EXPECT_EQ(std::u16string(ui_ops(object).get_text(object)), u"Grid");
    set_ui_attributes(object, {ui_attr(UI_ATTR_APPEND_TEXT, u" walk")});
    EXPECT_EQ(std::u16string(ui_ops(object).get_text(object)), u"Grid walk");
    // A null text empties the text that was set; the buffer stays.
    const char16_t* buffer = ui_ops(object).get_text(object);
    set_ui_attributes(object, {ui_null(UI_ATTR_TEXT)});
    ASSERT_EQ(ui_ops(object).get_text(object), buffer);
    EXPECT_EQ(std::u16string(buffer), u"");
}

namespace {

int32_t hook_calls = 0;

void count_hook(t_ui_object* /*object*/, int32_t /*argument*/)
{
    ++hook_calls;
}

}  // namespace

TEST_F(t_ui_test, the_current_colour_blends_only_while_the_colour_channel_runs)
{
    t_ui_object* object =
        area({ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 200, 100, 0, 255),
              ui_rgba(UI_ATTR_FILL_START_COLOUR, 0, 0, 100, 55), ui_float(UI_ATTR_COLOUR_VALUE, 0.5f)});
    EXPECT_EQ(ui_ops(object).get_current_colour(object, UI_COLOUR_FILL), make_ui_colour(100, 50, 50, 155));
    set_ui_attributes(object, {ui_int(UI_ATTR_COLOUR_ACTIVE, 0)});
    EXPECT_EQ(ui_ops(object).get_current_colour(object, UI_COLOUR_FILL), make_ui_colour(200, 100, 0, 255));
    // Text colours do not start the channel.
    set_ui_attributes(object, {ui_rgba(UI_ATTR_TEXT_COLOUR, 1, 2, 3, 4)});
    EXPECT_EQ(ui_common(object).channels[UI_CHANNEL_COLOUR].active, 0);
    EXPECT_EQ(ui_ops(object).get_current_colour(object, UI_COLOUR_TEXT), make_ui_colour(1, 2, 3, 4));
}

TEST_F(t_ui_test, a_movie_object_without_a_playing_movie_still_finishes_its_draw)
{
    hook_calls = 0;
    t_ui_object* movie =
        create_ui_object(UI_TYPE_MOVIE, {ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(count_hook))});
    ASSERT_EQ(ui_common(movie).relayout_count, UI_RELAYOUT_MARK);
    ui_ops(movie).draw(movie);
    EXPECT_EQ(ui_common(movie).relayout_count, UI_RELAYOUT_MARK - 1);
    EXPECT_EQ(hook_calls, 1);
    ui_common(movie).relayout_count = 0;
    ui_ops(movie).draw(movie);
    EXPECT_EQ(hook_calls, 1) << "nothing while no re-layout is due";
    set_ui_attributes(movie, {ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE), ui_int(UI_ATTR_RELAYOUT, 0)});
    EXPECT_DEATH(ui_ops(movie).draw(movie), "MO_DRAW: illegal graphic type for movie 3");
}

namespace {

std::vector<int32_t> rows_taken;

void take_row(t_ui_object* /*list*/, int32_t row)
{
    rows_taken.push_back(row);
}

}  // namespace

TEST_F(t_ui_test, list_rows_stack_below_each_other_and_tell_the_list_which_was_taken)
{
    init_font_system(1);  // no font loaded: rows are the 4 extra pixels high
    t_ui_object* list = area({ui_int(UI_ATTR_RELATIVE, 0), ui_floats(UI_ATTR_SIZE, 200.0f, 100.0f),
                              ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(take_row))});
    set_ui_attributes(list, {ui_row(UI_TYPE_AREA, u"first"), ui_row(UI_TYPE_AREA, u"second")});
    t_ui_object* second = get_ui_child(list, 1);
    ASSERT_NE(second, nullptr);
    const t_ui_common& c = ui_common(second);
    EXPECT_FLOAT_EQ(c.target_x, 12.0f);
    EXPECT_FLOAT_EQ(c.target_y, 4.0f);
    EXPECT_FLOAT_EQ(c.target_width, 200.0f);
    EXPECT_EQ(c.row, 1);
    EXPECT_EQ(c.mode, UI_MODE_ORDINARY);
    EXPECT_EQ(std::u16string(ui_ops(second).get_text(second)), u"second");
    rows_taken.clear();
    call_ui_action_function(second, UI_EVENT_NORMAL);
    EXPECT_EQ(rows_taken, std::vector<int32_t>{1});
    free_fonts();
}

namespace {

int32_t drawn_after = 0;

void destroy_self(t_ui_object* object, int32_t /*argument*/)
{
    destroy_ui_object(object);
}

void count_drawn(t_ui_object* /*object*/, int32_t /*argument*/)
{
    ++drawn_after;
}

}  // namespace

TEST_F(t_ui_test, an_object_that_destroys_itself_while_drawn_leaves_the_walk_going)
{
    t_ui_object* parent = area();
    // A colour channel without a duration ends at once and calls its done action.
    area({ui_attr(UI_ATTR_PARENT, parent), ui_float(UI_ATTR_COLOUR_DURATION, 0.0f),
          ui_attr(UI_ATTR_COLOUR_DONE_ACTION, static_cast<t_ui_function>(destroy_self))});
    t_ui_object* doomed_hook = area({ui_attr(UI_ATTR_PARENT, parent),
                                     ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(destroy_self))});
    area({ui_attr(UI_ATTR_PARENT, doomed_hook)});
    area({ui_attr(UI_ATTR_PARENT, parent),
          ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(count_drawn))});
    drawn_after = 0;
    const int32_t live = get_ui_live_object_count();
    draw_ui_tree(ui_common(parent).first_child);
    EXPECT_EQ(drawn_after, 1);
    EXPECT_EQ(get_ui_live_object_count(), live - 3);
    EXPECT_EQ(children(parent).size(), 1U);
}
