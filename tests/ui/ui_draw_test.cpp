// UI frames drawn through the real device and read back: clipping to parents, the screen stack
// with a fade over it, picture strips, re-parenting while the tree is drawn, and the loop.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/pictures/psd_image.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/timers.h"
#include "support/test_folder.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui_device_fixture.h"

namespace {

class t_ui_draw_test : public t_ui_device_test {
protected:
    void SetUp() override
    {
        open_ui_device("ui_draw");
        if (IsSkipped()) {
            return;
        }
        ui_sys_init(200);
        reset_ui_live_object_count();
    }
    void TearDown() override
    {
        ui_sys_shutdown();
        for (t_texture_graphic* graphic : graphics) {
            free_texture_graphic(graphic);
        }
        close_ui_device();
    }
    std::vector<t_texture_graphic*> graphics;
};

t_ui_object* panel(t_ui_object* parent, float x, float y, float width, float height, int32_t red,
                   int32_t green, int32_t blue, t_ui_type type = UI_TYPE_AREA)
{
    return create_ui_object(type,
                            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height),
                             ui_rgba(UI_ATTR_FILL_COLOUR, red, green, blue, 255)});
}

int32_t hook_calls = 0;

void count_hook(t_ui_object* /*object*/, int32_t /*argument*/)
{
    ++hook_calls;
}

}  // namespace

TEST_F(t_ui_draw_test, objects_are_drawn_inside_their_parents_and_hidden_ones_not_at_all)
{
    t_ui_object* base = screen(0, 0, 96);
    // A green panel of 128 x 96 pixels at (64, 48) with a yellow child that reaches past its corner.
    t_ui_object* box = panel(base, 0.1f, 0.1f, 0.2f, 0.2f, 0, 200, 0);
    panel(box, 0.5f, 0.5f, 1.0f, 1.0f, 255, 255, 0);
    t_ui_object* hidden = panel(base, 0.6f, 0.1f, 0.2f, 0.2f, 255, 0, 0);
    panel(hidden, 0.0f, 0.0f, 1.0f, 1.0f, 255, 0, 255);
    set_ui_visible(hidden, 0);
    panel(base, 0.6f, 0.6f, 0.2f, 0.2f, 0, 255, 255, UI_TYPE_GRAPHIC);
    // A button shows no movie: with a movie fill kind it is a plain panel, and its hook runs.
    t_ui_object* button = panel(base, 0.1f, 0.6f, 0.2f, 0.2f, 255, 128, 0, UI_TYPE_BUTTON);
    set_ui_attributes(button, {ui_int(UI_ATTR_FILL_KIND, UI_FILL_MOVIE_STREAM),
                               ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(count_hook))});
    hook_calls = 0;
    show_ui_screen(base);
    draw("ui_clip");
    EXPECT_EQ(hook_calls, 1);
    EXPECT_TRUE(pixel_near(pixel(100, 330), 255, 128, 0));
    EXPECT_TRUE(pixel_near(pixel(80, 60), 0, 200, 0));
    EXPECT_TRUE(pixel_near(pixel(180, 130), 255, 255, 0)) << "the child inside its parent";
    EXPECT_TRUE(pixel_near(pixel(200, 130), 0, 0, 96)) << "the child cut at its parent's right";
    EXPECT_TRUE(pixel_near(pixel(180, 150), 0, 0, 96)) << "and at its bottom";
    EXPECT_TRUE(pixel_near(pixel(450, 80), 0, 0, 96)) << "a hidden panel and its subtree";
    EXPECT_TRUE(pixel_near(pixel(450, 330), 0, 255, 255)) << "a later sibling is still drawn";
}

TEST_F(t_ui_draw_test, a_fade_over_the_top_screen_is_drawn_and_popping_uncovers_the_screen_below)
{
    t_ui_object* below = screen(0, 0, 160);
    t_ui_object* top = screen(40, 40, 40);
    panel(top, 0.25f, 0.25f, 0.5f, 0.5f, 255, 0, 0);
    // From opaque black to clear over one second, laid over everything on the screen.
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, top), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_STRETCH, 1),
                      ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 0, 0, 0, 0),
                      ui_rgba(UI_ATTR_FILL_START_COLOUR, 0, 0, 0, 255)});
    show_ui_screen(below);
    show_ui_screen(top);
    draw("ui_fade_start");
    EXPECT_TRUE(pixel_near(pixel(320, 240), 0, 0, 0)) << "opaque black at the start";
    frame_timer.frame_time = 0.5f;
    draw("ui_fade_half");
    EXPECT_TRUE(pixel_near(pixel(320, 240), 127, 0, 0, 4)) << "half way";
    EXPECT_TRUE(pixel_near(pixel(20, 20), 20, 20, 20, 4));
    EXPECT_FLOAT_EQ(ui_common(below).channels[UI_CHANNEL_COLOUR].time, 0.0f)
        << "a hidden screen stands still";
    draw();
    draw("ui_fade_done");
    EXPECT_TRUE(pixel_near(pixel(320, 240), 255, 0, 0));
    pop_ui_screen(0);
    draw("ui_fade_popped");
    EXPECT_TRUE(pixel_near(pixel(320, 240), 0, 0, 160));
    pop_ui_screen(0);
    draw();
    EXPECT_TRUE(pixel_near(pixel(320, 240), 0, 0, 0)) << "an empty stack draws nothing";
}

TEST_F(t_ui_draw_test, an_unstretched_picture_box_shows_the_frame_its_alignment_selects)
{
    // Two frames of 32 x 32 side by side: red, then green.
    std::vector<uint8_t> rgb(64 * 32 * 3);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            uint8_t* at = &rgb[static_cast<std::size_t>((y * 64 + x) * 3)];
            at[0] = x < 32 ? 255 : 0;
            at[1] = x < 32 ? 0 : 255;
            at[2] = 0;
        }
    }
    write_psd_rgb("strip.psd", 64, 32, rgb.data());
    set_texture_graphic_groups(1);
    t_texture_graphic* strip = load_texture_graphic_file("strip.psd", 1, TEXTURE_LOAD_SYNCHRONOUS);
    graphics.push_back(strip);
    ASSERT_NE(strip, nullptr);
    t_ui_object* base = screen(0, 0, 96);
    const auto box = [&](float x, int32_t stretch, float align) {
        return create_ui_object(
            UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, base), ui_int(UI_ATTR_RELATIVE, 0),
                              ui_floats(UI_ATTR_POSITION, x, 100.0f), ui_floats(UI_ATTR_SIZE, 32.0f, 32.0f),
                              ui_int(UI_ATTR_STRETCH, stretch), ui_floats(UI_ATTR_PICTURE_ALIGN, align, 0.0f),
                              ui_attr(UI_ATTR_PICTURE, strip)});
    };
    box(100.0f, 0, -1.0f);
    box(200.0f, 0, 0.0f);
    box(300.0f, 1, 0.0f);
    // Mirrored: the alignment is negated and the picture runs leftwards from there, so -1 shows
    // the first frame turned round.
    t_ui_object* mirrored = box(400.0f, 0, -1.0f);
    set_ui_attributes(mirrored, {ui_ints(UI_ATTR_MIRROR, 1, 0)});
    // An auto-size graphic takes the picture's size when its screen is shown.
    t_ui_object* sized =
        create_ui_object(UI_TYPE_GRAPHIC, {ui_int(UI_ATTR_AUTO_SIZE, 1), ui_attr(UI_ATTR_PARENT, base),
                                           ui_floats(UI_ATTR_RELATIVE_POSITION, 0.5f, 0.5f),
                                           ui_floats(UI_ATTR_RELATIVE_SIZE, 0.01f, 0.01f)});
    set_ui_attributes(sized, {ui_attr(UI_ATTR_PICTURE, strip)});
    show_ui_screen(base);
    draw("ui_picture_strip");
    EXPECT_NEAR(ui_common(sized).width, 64.0f, 0.01f);
    EXPECT_NEAR(ui_common(sized).height, 32.0f, 0.01f);
    for (const int32_t x : {102, 116, 129}) {
        EXPECT_TRUE(pixel_near(pixel(x, 116), 0, 255, 0, 8)) << "second frame at x " << x;
    }
    EXPECT_TRUE(pixel_near(pixel(134, 116), 0, 0, 96)) << "nothing beyond the box";
    EXPECT_TRUE(pixel_near(pixel(216, 116), 255, 0, 0, 8)) << "first frame";
    EXPECT_TRUE(pixel_near(pixel(305, 116), 255, 0, 0, 8)) << "stretched: the whole strip";
    EXPECT_TRUE(pixel_near(pixel(326, 116), 0, 255, 0, 8));
    EXPECT_TRUE(pixel_near(pixel(404, 116), 255, 0, 0, 8));
    EXPECT_TRUE(pixel_near(pixel(428, 116), 255, 0, 0, 8));

    // Freeing the picture clears it from the objects; the next frame draws no stale texture.
    free_texture_graphic(strip);
    graphics.clear();
    draw();
    EXPECT_TRUE(pixel_near(pixel(116, 116), 0, 0, 96));
}

namespace {

std::array<int32_t, 8> draws_by_object;
t_ui_object* moved_later = nullptr;
t_ui_object* later_parent = nullptr;
t_ui_object* earlier_parent = nullptr;

void count_draw(t_ui_object* object, int32_t /*argument*/)
{
    ++draws_by_object[static_cast<std::size_t>(ui_common(object).user_value)];
}

// Moves a sibling that the walk has not reached yet into another parent further on.
void move_later_sibling(t_ui_object* object, int32_t argument)
{
    count_draw(object, argument);
    if (ui_common(moved_later).parent != later_parent) {
        set_ui_parent(moved_later, later_parent);
    }
}

// Moves the object itself under a parent that was drawn already.
void move_self(t_ui_object* object, int32_t argument)
{
    count_draw(object, argument);
    if (ui_common(object).parent != earlier_parent) {
        set_ui_parent(object, earlier_parent);
    }
}

}  // namespace

TEST_F(t_ui_draw_test, objects_re_parented_while_the_tree_is_drawn_are_each_drawn_once)
{
    draws_by_object.fill(0);
    t_ui_object* base = screen(0, 0, 96);
    const auto make = [&](int32_t index, float x, int32_t red, int32_t green, int32_t blue,
                          t_ui_function hook) {
        t_ui_object* object = panel(base, x, 0.4f, 0.1f, 0.2f, red, green, blue);
        set_ui_attributes(object, {ui_int(UI_ATTR_USER_VALUE, index), ui_attr(UI_ATTR_DRAW_HOOK, hook)});
        return object;
    };
    earlier_parent = make(0, 0.05f, 0, 200, 0, count_draw);
    make(1, 0.2f, 255, 0, 0, move_later_sibling);
    make(2, 0.35f, 255, 255, 0, move_self);
    moved_later = make(3, 0.5f, 0, 255, 255, count_draw);
    later_parent = make(4, 0.65f, 255, 0, 255, count_draw);
    show_ui_screen(base);
    draw("ui_reparent_first");
    EXPECT_EQ(draws_by_object, (std::array<int32_t, 8>{1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(ui_common(moved_later).parent, later_parent);
    draw("ui_reparent_second");
    EXPECT_EQ(draws_by_object, (std::array<int32_t, 8>{2, 2, 2, 2, 2, 0, 0, 0}));
    // Now a child of the magenta panel, at its relative place within it: cut to the panel.
    // The magenta panel spans 416..480 x 192..288; the moved child sits at its middle, 6 x 19 pixels.
    EXPECT_TRUE(pixel_near(pixel(430, 220), 255, 0, 255));
    EXPECT_TRUE(pixel_near(pixel(450, 240), 0, 255, 255)) << "the moved child";
}

namespace {

int32_t loop_passes = 0;

void end_after_three_passes()
{
    if (++loop_passes == 3) {
        end_ui_loop(1);
    }
}

}  // namespace

TEST_F(t_ui_draw_test, the_loop_runs_its_callback_each_pass_and_ends_after_one_more_frame)
{
    t_ui_object* base = screen(200, 0, 0);
    show_ui_screen(base);
    loop_passes = 0;
    end_ui_loop(0);
    set_ui_loop_callback(end_after_three_passes);
    run_ui_loop();
    EXPECT_EQ(loop_passes, 3);
    // Already ended: one frame, no pass.
    run_ui_loop();
    EXPECT_EQ(loop_passes, 3);
    set_ui_loop_callback(nullptr);
    end_ui_loop(0);
    read_frame("ui_loop");
    EXPECT_TRUE(pixel_near(pixel(320, 240), 200, 0, 0));
}

namespace {

struct t_lit_span {
    int32_t first;  // columns with a bright pixel, -1 when none
    int32_t last;
};

}  // namespace

TEST_F(t_ui_draw_test, an_area_shows_its_own_text_or_the_language_text_of_its_text_id)
{
    for (const char* name : {"fonts/fontbase.dat", "fonts/fontdata.dat"}) {
        const std::string source = std::string(KVR_DIST_DIR) + "/" + name;
        std::filesystem::create_directories("fonts");
        std::filesystem::copy_file(source, name, std::filesystem::copy_options::overwrite_existing);
    }
    init_font_system(1);
    load_font(0, "Tahoma", 0, 20, 1.0f, 0);
    set_font(0);
    const char16_t* texts[] = {u"", u"WWWWWWWW"};
    set_ui_user_context(texts);
    t_ui_object* base = screen(0, 0, 0);
    const auto label = [&](float y, int32_t text_id, int32_t justification) {
        return create_ui_object(
            UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, base), ui_int(UI_ATTR_RELATIVE, 0),
                           ui_floats(UI_ATTR_POSITION, 100.0f, y), ui_floats(UI_ATTR_SIZE, 200.0f, 40.0f),
                           ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 255), ui_attr(UI_ATTR_TEXT, u"WW"),
                           ui_int(UI_ATTR_TEXT_ID, text_id), ui_int(UI_ATTR_JUSTIFICATION, justification),
                           ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255)});
    };
    label(100.0f, 0, 1);
    label(200.0f, 1, 2);
    show_ui_screen(base);
    draw("ui_texts");
    const auto span = [&](int32_t top) {
        t_lit_span lit = {-1, -1};
        for (int32_t x = 0; x < WIDTH; ++x) {
            for (int32_t y = top; y < top + 40; ++y) {
                if (pixel(x, y).red > 128) {
                    lit.first = lit.first < 0 ? x : lit.first;
                    lit.last = x;
                    break;
                }
            }
        }
        return lit;
    };
    const t_lit_span own = span(100);
    const t_lit_span language = span(200);
    ASSERT_GE(own.first, 0) << "the own text is drawn";
    ASSERT_GE(language.first, 0) << "the language text is drawn";
    EXPECT_GE(own.first, 100);
    EXPECT_LT(own.first, 110) << "left justified";
    EXPECT_LE(language.last, 300);
    EXPECT_GT(language.last, 290) << "right justified";
    EXPECT_GT(language.last - language.first, 3 * (own.last - own.first)) << "eight letters, not two";
    set_ui_user_context({});
    free_fonts();
}
