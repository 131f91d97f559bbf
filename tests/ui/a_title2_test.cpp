// The title-bar and header frames: their set-up per kind, the footers' modes and layout, the
// slide of a screen change, and the frames drawn through the real device.
#include <gtest/gtest.h>

#include "databases/db_track.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "platform/timers.h"
#include "ui/a_button.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui_widgets_fixture.h"

namespace {

class t_title2_test : public t_ui_widgets_test {
protected:
    void SetUp() override
    {
        t_ui_widgets_test::SetUp();
        if (IsSkipped()) {
            return;
        }
        write_frame_pictures();
        load_ui_graphics();
        init_game_options(0);
        set_back_allowed(1);
    }
    void TearDown() override
    {
        set_current_ui_object(nullptr);
        set_previous_screen(nullptr);
        set_pending_screen(nullptr);
        set_main_menu_screen(nullptr);
        t_ui_widgets_test::TearDown();
    }
    // The frame under a screen of its own, shown.
    t_ui_object* show_under_screen(t_ui_object* frame)
    {
        t_ui_object* base = screen(0, 0, 0);
        set_ui_parent(frame, base);
        show_ui_screen(base);
        return base;
    }
};

// The frame's children in creation order.
t_ui_object* child(const t_ui_object* frame, int32_t index)
{
    return get_ui_child(frame, index);
}

int32_t text_id_of(const t_ui_object* object)
{
    return ui_ops(object).get_text_id(object);
}

t_texture_graphic* picture_of(const t_ui_object* object)
{
    return ui_ops(object).get_picture(object, UI_PICTURE_MAIN);
}

// Title-bar children: backdrop, picture area, top band, title text, bottom text, bottom band,
// two side parts, the accept and back footers.
enum : int32_t {
    BACKDROP = 0,
    PICTURE_AREA = 1,
    TOP_BAND = 2,
    TITLE_TEXT = 3,
    BOTTOM_TEXT = 4,
    BOTTOM_BAND = 5,
    FIRST_SIDE = 6,
    SECOND_SIDE = 7,
    FOOTER_ACCEPT = 8,
    FOOTER_BACK = 9,
};

// Header children: backdrop, title, sub-text, band, logo, sub-bar, accept and back footers.
enum : int32_t {
    HEADER_TITLE = 1,
    HEADER_SUB_TEXT = 2,
    HEADER_LOGO = 4,
    HEADER_SUB_BAR = 5,
    HEADER_ACCEPT = 6,
    HEADER_BACK = 7,
};

}  // namespace

TEST_F(t_title2_test, the_footers_read_by_mode_show_back_only_where_it_is_allowed_and_stand_right_aligned)
{
    t_ui_object* frame = create_title_bar_frame();
    t_ui_object* base = show_under_screen(frame);
    t_ui_object* accept = child(frame, FOOTER_ACCEPT);
    t_ui_object* back = child(frame, FOOTER_BACK);
    ASSERT_EQ(accept->ui_type, UI_TYPE_TEXT);
    set_current_ui_object(frame);
    // The texts are language text ids, which a TEXT object keeps once its type stores texts.
    set_ui_attributes(accept, {ui_int(UI_ATTR_TEXT_ID, TXT_BACK)});
    const bool texts_kept = text_id_of(accept) == TXT_BACK;
    struct t_case {
        int32_t mode;
        int32_t accept_text;
        int32_t accept_shown;
    };
    for (const t_case& c : {t_case{0, TXT_ACCEPT, 1}, t_case{1, TXT_ACCEPT, 1}, t_case{2, TXT_CONTINUE, 1},
                            t_case{3, TXT_CONTINUE, 1}, t_case{4, TXT_ACCEPT, 0}}) {
        set_footer_texts(c.mode, accept, back);
        EXPECT_EQ(ui_common(accept).visible, c.accept_shown) << "mode " << c.mode;
        EXPECT_EQ(ui_common(get_ui_child(accept, 0)).visible, c.accept_shown)
            << "its key cap, mode " << c.mode;
        EXPECT_EQ(ui_common(back).visible, 1);
        if (texts_kept) {
            EXPECT_EQ(text_id_of(accept), c.accept_text) << "mode " << c.mode;
            EXPECT_EQ(text_id_of(back), TXT_BACK);
        }
    }
    // Right-aligned, back rightmost: each text's right end at the edge the one beside it leaves.
    set_footer_texts(0, accept, back);
    const float back_x = ui_common(back).target_x;
    const float accept_x = ui_common(accept).target_x;
    EXPECT_LE(back_x, 0.95f - 0.05f + 1e-6f);
    EXPECT_LE(accept_x, back_x - 0.015f - 0.05f + 1e-6f);

    set_back_allowed(0);
    set_footer_texts(0, accept, back);
    EXPECT_EQ(ui_common(back).visible, 0) << "back not allowed";
    EXPECT_NEAR(ui_common(accept).target_x - accept_x, 0.95f - back_x + 0.015f, 1e-6f)
        << "the accept text takes the right edge";
    set_back_allowed(1);
    set_current_ui_object(base);
    set_footer_texts(0, accept, back);
    EXPECT_EQ(ui_common(back).visible, 0) << "nothing to go back to from the active screen itself";

    set_current_ui_object(frame);
    set_footer_text_2_visible(0);
    EXPECT_EQ(ui_common(back).visible, 0);
    EXPECT_EQ(ui_common(get_ui_child(back, 0)).visible, 0) << "its key cap goes with it";

    // A text longer than the footer widens it, the text and its key cap keeping their places.
    const t_ui_common& a = ui_common(accept);
    const t_ui_common& cap = ui_common(get_ui_child(accept, 0));
    const float cap_width = cap.target_width * a.target_width;
    set_ui_attributes(accept, {ui_int(UI_ATTR_TEXT_ID, 0)});  // its own text shows
    set_footer_text_1(u"Press the accept key to carry on with the season");
    EXPECT_GT(a.target_width, 0.2f);
    EXPECT_NEAR(ui_ops(accept).get_text_offset_x(accept) * a.target_width, 0.05f, 1e-6f);
    EXPECT_NEAR(cap.target_width * a.target_width, cap_width, 1e-6f);
    EXPECT_LE(a.target_x + a.target_width, 0.95f + 0.01f) << "and stands whole inside the right edge";
}

TEST_F(t_title2_test, each_kind_sets_up_the_title_bar_and_a_screen_change_slides_its_parts)
{
    t_ui_object* frame = create_title_bar_frame();
    show_under_screen(frame);
    setup_title_bar(TXT_ACCEPT, 3, 0);
    EXPECT_EQ(text_id_of(child(frame, TITLE_TEXT)), TXT_ACCEPT);
    EXPECT_EQ(picture_of(child(frame, TOP_BAND)), get_ui_graphic(UI_GRAPHIC_CL_GREY));
    EXPECT_EQ(picture_of(child(frame, BOTTOM_BAND)), get_ui_graphic(UI_GRAPHIC_TITBARB));
    EXPECT_EQ(picture_of(child(frame, BACKDROP)), get_ui_graphic(UI_GRAPHIC_CV_MAIN));
    EXPECT_EQ(ui_common(child(frame, FIRST_SIDE)).visible, 0);
    EXPECT_EQ(ui_common(child(frame, FOOTER_ACCEPT)).visible, 1);

    setup_title_bar(0, 0, 4);
    for (const int32_t bare : {TITLE_TEXT, BOTTOM_BAND, TOP_BAND, BOTTOM_TEXT}) {
        EXPECT_EQ(picture_of(child(frame, bare)), nullptr) << "kind 0 is a bare screen: " << bare;
        EXPECT_EQ(ui_ops(child(frame, bare)).get_fill_kind(child(frame, bare)), UI_FILL_PICTURE)
            << "and draws no plain panel in its place";
    }
    EXPECT_EQ(ui_common(child(frame, FOOTER_ACCEPT)).visible, 0) << "footer mode 4";
    setup_title_bar(0, 1, 0);
    EXPECT_EQ(ui_common(child(frame, FOOTER_ACCEPT)).visible, 0);
    EXPECT_EQ(ui_common(child(frame, FOOTER_BACK)).visible, 0);

    set_title_curve(TITLE_CURVE_ONE_PLAYER);
    EXPECT_EQ(picture_of(child(frame, BACKDROP)), get_ui_graphic(UI_GRAPHIC_CV_ONEPL));
    set_title_3d_model(get_ui_graphic(UI_GRAPHIC_CV_TWOPL));
    EXPECT_EQ(picture_of(child(frame, PICTURE_AREA)), get_ui_graphic(UI_GRAPHIC_CV_TWOPL));

    struct t_slide {
        int32_t part;
        bool along_x;
        float start;
        float target;
    };
    const float d = 0.0504167f;
    const float f = get_title_bar_width_fraction();
    animate_title_bar(nullptr, 1, 0);
    for (const t_slide& s :
         {t_slide{PICTURE_AREA, true, 1.6f, 0.6f}, t_slide{TITLE_TEXT, true, -1.0f, 0.0f},
          t_slide{BOTTOM_BAND, true, 1.0f, 0.0f}, t_slide{TOP_BAND, false, -(0.19f + d), -(d - 0.001f)},
          t_slide{BOTTOM_TEXT, false, 1.0f + d, 1.0f - (0.19f - d)}, t_slide{FIRST_SIDE, true, -1.0f, 0.0f},
          t_slide{SECOND_SIDE, true, 2.0f - f, 1.0f - f}}) {
        const t_ui_common& c = ui_common(child(frame, s.part));
        EXPECT_NEAR(s.along_x ? c.start_x : c.start_y, s.start, 1e-5f) << "entering, part " << s.part;
        EXPECT_NEAR(s.along_x ? c.target_x : c.target_y, s.target, 1e-5f) << "entering, part " << s.part;
    }
    animate_title_bar(nullptr, 0, 1);
    EXPECT_NEAR(ui_common(child(frame, TITLE_TEXT)).target_x, -1.0f, 1e-6f) << "leaving";
    EXPECT_NEAR(ui_common(child(frame, TOP_BAND)).target_y, -0.19f, 1e-6f) << "variant 1: no sub-text offset";
    EXPECT_NEAR(ui_common(child(frame, SECOND_SIDE)).start_x, 1.0f - f, 1e-6f);

    // A change to or from the main menu puts the title text and the bottom band in place at once.
    t_ui_object* main_menu = screen(0, 0, 0);
    set_main_menu_screen(main_menu);
    set_pending_screen(main_menu);
    animate_title_bar(nullptr, 0, 0);
    EXPECT_FLOAT_EQ(ui_common(child(frame, TITLE_TEXT)).target_x, 0.0f);
    EXPECT_FLOAT_EQ(ui_common(child(frame, TITLE_TEXT)).start_x, 0.0f);
    EXPECT_FLOAT_EQ(ui_common(child(frame, BOTTOM_BAND)).target_x, 0.0f);
    EXPECT_NEAR(ui_common(child(frame, PICTURE_AREA)).target_x, 1.6f, 1e-6f) << "the others still slide";
}

TEST_F(t_title2_test, the_slide_lays_out_again_the_buttons_of_the_button_list_screens)
{
    show_under_screen(create_title_bar_frame());
    for (const auto& [number, laid_out] : {std::pair{16, true}, std::pair{44, true}, std::pair{20, false}}) {
        t_ui_object* list = screen(0, 0, 0);
        set_ui_attributes(list, {ui_int(UI_ATTR_NUMBER, number)});
        t_ui_object* button = create_button(0, list, TXT_ACCEPT, nullptr);
        ui_common(button).relayout_count = 0;
        animate_title_bar(list, 1, 0);
        EXPECT_EQ(ui_common(button).relayout_count != 0, laid_out) << "screen " << number;
    }
}

TEST_F(t_title2_test, the_header_shows_the_track_or_the_challenge_round_with_the_track_logo)
{
    write_picture("graphics/logos/tracks/" + std::string(get_track(0)->directory) + ".psd", 64, 32,
                  {0xFFC03030});
    free_ui_graphics();
    load_ui_graphics();
    t_ui_object* frame = create_header_frame();
    show_under_screen(frame);
    set_current_ui_object(frame);
    set_selected_track(get_track(0));
    draw_screen_header(TXT_CONTINUE, 2);
    EXPECT_EQ(text_id_of(child(frame, HEADER_TITLE)), TXT_CONTINUE);
    const char16_t* line = ui_ops(child(frame, HEADER_SUB_TEXT)).get_text(child(frame, HEADER_SUB_TEXT));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::u16string(line), std::u16string(get_track(0)->name));
    EXPECT_EQ(picture_of(child(frame, HEADER_LOGO)), get_ui_track_logo(0));
    EXPECT_EQ(ui_common(child(frame, HEADER_SUB_BAR)).visible, 0);

    // In a challenge: the event, its round and its number of rounds.
    reset_challenge_data();
    set_challenge_index(1);
    for (int32_t race = 0; race < 3; ++race) {
        get_challenge_record(1).races[race].track = race;
    }
    set_language_text(TXT_CHALLENGE_EVENT_GT_CUP, u"Coast Cup");
    set_language_text(TXT_CHAMPIONSHIP_ROUND, u"Round");
    set_language_text(TXT_OUT_OF, u"of");
    set_game_type(GAME_TYPE_CHALLENGE);
    draw_screen_header(TXT_CONTINUE, 0);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    free_language_texts();
    reset_challenge_data();
    line = ui_ops(child(frame, HEADER_SUB_TEXT)).get_text(child(frame, HEADER_SUB_TEXT));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::u16string(line), u"Coast Cup: Round 1 of 3");

    set_header_sub_bar_visible(1);
    EXPECT_EQ(ui_common(child(frame, HEADER_SUB_BAR)).visible, 1);
    set_header_logo(0);
    EXPECT_EQ(picture_of(child(frame, HEADER_LOGO)), nullptr);
    EXPECT_NE(get_ui_track_logo(0), nullptr) << "the preloaded logo stays";
}

TEST_F(t_title2_test, the_frames_are_drawn_with_their_bands_backdrops_and_key_caps)
{
    t_ui_object* title_bar = create_title_bar_frame();
    t_ui_object* base = show_under_screen(title_bar);
    set_current_ui_object(title_bar);
    setup_title_bar(0, 3, 0);
    draw("title_bar_frame");
    EXPECT_TRUE(pixel_near(pixel(20, 20), 0x2A, 0x3A, 0x66, 6)) << "the title band";
    EXPECT_TRUE(pixel_near(pixel(600, 240), 0x30, 0x50, 0x7A, 6)) << "the backdrop on the right";
    EXPECT_TRUE(pixel_near(pixel(20, 470), 0x1C, 0x28, 0x50, 6)) << "the bottom band";
    EXPECT_TRUE(pixel_near(pixel(100, 240), 0, 0, 0, 2)) << "the empty left side";
    const t_ui_common& accept_cap = ui_common(get_ui_child(get_ui_child(title_bar, FOOTER_ACCEPT), 0));
    const t_ui_common& back_cap = ui_common(get_ui_child(get_ui_child(title_bar, FOOTER_BACK), 0));
    const t_rgba accept =
        pixel(static_cast<int32_t>(accept_cap.x + 4), static_cast<int32_t>(accept_cap.y + 8));
    const t_rgba back = pixel(static_cast<int32_t>(back_cap.x + 4), static_cast<int32_t>(back_cap.y + 8));
    EXPECT_GT(accept.green, accept.red + 40) << "the accept key cap is the strip's second frame";
    EXPECT_NEAR(back.red, back.green, 12) << "the back key cap the first";
    EXPECT_LT(accept_cap.x, back_cap.x) << "back rightmost";

    // Half way into a screen: the bands and the picture area on their way in.
    set_title_3d_model(get_ui_graphic(UI_GRAPHIC_CV_TWOPL));
    animate_title_bar(base, 1, 0);
    frame_timer.frame_time = 0.0f;
    draw();
    frame_timer.frame_time = 0.5f;
    draw("title_bar_sliding_in");
    EXPECT_NEAR(ui_common(get_ui_child(title_bar, TITLE_TEXT)).x, -0.5f * WIDTH, 2.0f)
        << "half way from the left";
    EXPECT_TRUE(pixel_near(pixel(20, 20), 0x5A, 0x5A, 0x64, 6)) << "the title band not there yet";
    frame_timer.frame_time = 0.4f;
    draw();
    draw("title_bar_slid_in");
    EXPECT_TRUE(pixel_near(pixel(20, 20), 0x2A, 0x3A, 0x66, 6)) << "and in place at the end";
    frame_timer.frame_time = 0.0f;

    set_ui_parent(title_bar, nullptr);
    t_ui_object* header = create_header_frame();
    set_ui_parent(header, base);
    set_current_ui_object(header);
    draw_screen_header(TXT_BACK, 0);
    draw("header_frame");
    EXPECT_TRUE(pixel_near(pixel(20, 20), 0, 0, 66, 3)) << "the title band in entry 14";
    EXPECT_TRUE(pixel_near(pixel(20, 470), 0, 0, 66, 3)) << "the bottom band";
    EXPECT_TRUE(pixel_near(pixel(320, 77), 157, 174, 200, 3)) << "the sub-text band in entry 22";
}

TEST(title_curve_test, an_unknown_backdrop_stops_the_game)
{
    EXPECT_DEATH(set_title_curve(4), "a_title2.c: unknown curve type");
}
