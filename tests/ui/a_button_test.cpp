// The front-end buttons with the pictures of the UI graphics table: the face and outline of each
// kind of button, the colours chosen by picture and place, the slider's two parts, and the
// buttons drawn through the real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/shell.h"
#include "ui/a_button.h"
#include "ui/a_pictures.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui_widgets_fixture.h"

namespace {

void no_action(t_ui_object* /*object*/, int32_t /*argument*/) {}

constexpr uint32_t FACE = 0xFF808080;     // grey, tinted by the button's colour
constexpr uint32_t OUTLINE = 0xFFFFFFFF;  // white where the ring is, clear inside
constexpr uint32_t CLEAR = 0x00000000;

class t_button_test : public t_ui_widgets_test {
protected:
    void SetUp() override
    {
        t_ui_widgets_test::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const char* face : {"button", "bu_sht", "bu_rnd", "bu_title"}) {
            write_picture(std::string("graphics/buttons/") + face + ".psd", 64, 16, {FACE});
        }
        for (const char* outline : {"bu_outln", "bu_shtol", "bu_shto2", "bu_rndol", "bu_outl2"}) {
            write_picture(std::string("graphics/buttons/") + outline + ".psd", 64, 16,
                          {OUTLINE, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, OUTLINE});
        }
        load_ui_graphics();
        menu = screen(0, 0, 0);
        show_ui_screen(menu);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            free_ui_graphics();
        }
        t_ui_widgets_test::TearDown();
    }
    t_ui_object* menu = nullptr;
};

t_texture_graphic* picture_of(const t_ui_object* object, t_ui_picture_slot slot = UI_PICTURE_MAIN)
{
    return ui_ops(object).get_picture(object, slot);
}

t_ui_object* child_of(const t_ui_object* object, int32_t index)
{
    return get_ui_child(object, index);
}

uint32_t fill_of(const t_ui_object* object)
{
    return ui_ops(object).get_colour(object, UI_COLOUR_FILL, UI_COLOUR_TARGET);
}

}  // namespace

TEST_F(t_button_test, each_kind_of_button_wears_its_face_and_its_outline)
{
    struct t_kind {
        const char* name;
        t_ui_object* (*create)(int32_t, t_ui_object*, int32_t, t_ui_function);
        t_ui_graphic_id face;
        t_ui_graphic_id outline;
    };
    const t_kind kinds[] = {
        {"plain", create_button, UI_GRAPHIC_BUTTON, UI_GRAPHIC_BU_OUTLN},
        {"with picture", create_button_with_picture, UI_GRAPHIC_BU_SHT, UI_GRAPHIC_BU_SHTOL},
        {"with action", create_button_with_action, UI_GRAPHIC_BU_SHT, UI_GRAPHIC_BU_SHTOL},
        {"round", create_round_button, UI_GRAPHIC_BU_RND, UI_GRAPHIC_BU_RNDOL},
        {"slider", create_slider_button, UI_GRAPHIC_BUTTON, UI_GRAPHIC_BU_OUTL2},
    };
    t_ui_object* with_action = nullptr;
    for (const t_kind& kind : kinds) {
        t_ui_object* button = kind.create(0, menu, TXT_ACCEPT, no_action);
        if (kind.create == create_button_with_action) {
            with_action = button;
        }
        ASSERT_NE(button, nullptr) << kind.name;
        EXPECT_NE(get_ui_graphic(kind.face), nullptr) << "the test wrote the picture";
        EXPECT_EQ(picture_of(button), get_ui_graphic(kind.face)) << kind.name;
        EXPECT_EQ(picture_of(child_of(button, 0)), get_ui_graphic(kind.outline)) << kind.name;
        EXPECT_EQ(fill_of(button), make_ui_colour(157, 174, 200, 255))
            << kind.name << ": the front end's look";
        EXPECT_EQ(fill_of(child_of(button, 0)), fill_of(button)) << kind.name;
    }
    EXPECT_EQ(picture_of(child_of(with_action, 0), UI_PICTURE_HIGHLIGHT),
              get_ui_graphic(UI_GRAPHIC_BU_SHTO2));
}

TEST_F(t_button_test, the_colour_follows_the_picture_and_the_place)
{
    t_ui_object* button = create_button(0, menu, TXT_ACCEPT, no_action);
    set_ui_attributes(button, {ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_OUTLN))});
    apply_button_colours(button);
    EXPECT_EQ(fill_of(button), 0u) << "an outline alone is not tinted";
    set_ui_attributes(button, {ui_null(UI_ATTR_PICTURE)});
    apply_button_colours(button);
    EXPECT_EQ(fill_of(button), make_ui_colour(25, 50, 110, 192)) << "without a picture";
    set_button_style(button, 0);
    EXPECT_EQ(picture_of(button), get_ui_graphic(UI_GRAPHIC_BUTTON)) << "the style gives the plain face";

    // On the race menu, screen 31, the buttons take the in-game look; on other screens not.
    for (const auto& [number, colour] : {std::pair{UI_RACE_MENU_SCREEN_NUMBER, make_ui_colour(0, 0, 66, 141)},
                                         std::pair{27, make_ui_colour(157, 174, 200, 255)}}) {
        t_ui_object* other = screen(0, 0, 0);
        set_ui_attributes(other, {ui_int(UI_ATTR_NUMBER, number)});
        show_ui_screen(other);
        t_ui_object* on_it = create_button(0, other, TXT_ACCEPT, no_action);
        apply_button_colours(on_it);
        EXPECT_EQ(fill_of(on_it), colour) << "screen " << number;
        EXPECT_EQ(fill_of(child_of(on_it, 0)), colour) << "screen " << number;
    }
}

TEST_F(t_button_test, a_round_button_stands_at_the_left_edge_a_little_taller_with_its_text_beside)
{
    t_ui_object* plain = create_button_with_label(0, menu, TXT_ACCEPT, no_action);
    t_ui_object* round = create_round_button(1, menu, TXT_ACCEPT, no_action);
    const t_ui_common& c = ui_common(round);
    EXPECT_FLOAT_EQ(c.target_x, 0.0f);
    EXPECT_FLOAT_EQ(c.target_y, ui_common(plain).target_y + BUTTON_ROW_SPACING);
    EXPECT_GT(c.target_height, ui_common(plain).target_height);
    EXPECT_EQ(ui_ops(round).get_justification(round), 1);
    EXPECT_FLOAT_EQ(ui_ops(round).get_text_offset_x(round), 0.1f);
    EXPECT_FLOAT_EQ(c.channels[UI_CHANNEL_POSITION].delay, 0.1f) << "it slides in after the button above";
}

TEST_F(t_button_test,
       a_slider_is_four_buttons_wide_within_the_margins_with_its_label_left_and_its_value_right)
{
    t_ui_object* plain = create_button(1, menu, TXT_ACCEPT, no_action);
    scale_ui_tree_to_graphics(menu);
    t_ui_object* slider = create_slider_button(0, menu, TXT_ACCEPT, no_action);
    scale_ui_tree_to_graphics(menu);  // as showing the screen does: the slider keeps its width
    const float four_wide = 4.0f * ui_common(plain).target_width;
    EXPECT_NEAR(ui_common(slider).target_width, std::min(four_wide, 1.0f - 2.0f * BUTTON_COLUMN_X), 1e-5f);
    EXPECT_NEAR(ui_common(slider).target_height, ui_common(plain).target_height, 1e-5f);

    t_ui_object* outline = child_of(slider, 0);
    t_ui_object* value = child_of(slider, 1);
    t_ui_object* label = child_of(slider, 2);
    EXPECT_FLOAT_EQ(ui_common(outline).target_x, 0.5f);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->ui_type, UI_TYPE_TEXT);
    EXPECT_FLOAT_EQ(ui_common(value).target_x, 0.5f);
    EXPECT_FLOAT_EQ(ui_common(value).target_width, 0.5f) << "the value spans the outline";
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->ui_type, UI_TYPE_AREA);
    EXPECT_FLOAT_EQ(ui_common(label).target_width, 0.5f);
    EXPECT_EQ(picture_of(label), get_ui_graphic(UI_GRAPHIC_BU_TITLE));
    EXPECT_EQ(ui_ops(label).get_text_id(label), TXT_ACCEPT);
    EXPECT_EQ(ui_ops(label).get_justification(label), 2);
    EXPECT_FLOAT_EQ(ui_ops(label).get_text_offset_x(label), 0.18f);
    set_button_enabled(slider, u"12 laps");
    EXPECT_EQ(std::u16string(ui_ops(value).get_text(value)), u"12 laps") << "the screen sets the value";
}

TEST_F(t_button_test, the_buttons_are_drawn_tinted_with_their_outlines)
{
    t_ui_object* button = create_button(0, menu, TXT_ACCEPT, no_action);
    set_ui_attributes(button, {ui_int(UI_ATTR_TEXT_ID, 0)});  // the pixels of the face alone
    draw("buttons");
    const t_ui_common& c = ui_common(button);
    const auto at = [&](float fraction) {
        return pixel(static_cast<int32_t>(c.x + c.width * fraction),
                     static_cast<int32_t>(c.y + c.height * 0.5f));
    };
    // Inside, the grey face under the tint; at the left edge the white outline over it, tinted the
    // same: brighter than the face.
    const t_rgba inside = at(0.5f);
    const t_rgba edge = at(0.03f);
    EXPECT_TRUE(pixel_near(inside, 157 * 128 / 255, 174 * 128 / 255, 200 * 128 / 255, 12));
    EXPECT_TRUE(pixel_near(edge, 157, 174, 200, 12));
}

TEST_F(t_button_test, loading_the_table_registers_its_release_at_shutdown)
{
    EXPECT_EQ(register_shutdown_function(free_ui_graphics), 0) << "already on the shutdown list";
}

TEST_F(t_button_test, laying_out_on_create_walks_every_button_once_up_to_the_last_child)
{
    set_button_layout_on_create(1);
    t_ui_object* first = create_button(0, menu, TXT_ACCEPT, no_action);
    t_ui_object* second = create_button(1, menu, TXT_ACCEPT, no_action);  // the screen's last child
    set_button_layout_on_create(0);
    for (t_ui_object* button : {first, second}) {
        EXPECT_FLOAT_EQ(ui_ops(button).get_text_offset_x(button), 0.01f);
    }
    EXPECT_EQ(next_button_child(menu, second), nullptr);
}
