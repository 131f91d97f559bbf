// A front-end screen drawn through the real device: its colour and buttons, the fade over it
// half way, and the popup box and the error box laid over it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/timers.h"
#include "support/test_folder.h"
#include "ui/a_button.h"
#include "ui/a_error.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui_device_fixture.h"

namespace {

void build_menu(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, 0, 0, SCREEN_KIND_MENU, 0, 0, 1);
    set_highlight(find_button_child(screen, nullptr), 0);
}

void no_action(t_ui_object* /*object*/, int32_t /*argument*/) {}

void no_keys() {}

class t_frame_draw_test : public t_ui_device_test {
protected:
    void SetUp() override
    {
        open_ui_device("frame_draw");
        if (IsSkipped()) {
            return;
        }
        copy_built_fonts();
        init_font_system(2);
        load_font(0, "Tahoma", 0, 20, 1.0f, 0);
        load_font(1, "Tahoma", 0, 20, 1.0f, 0);
        set_font(0);
        set_ui_user_context(TEXTS);
        ui_sys_init(200);
        reset_ui_live_object_count();
        reset_highlights();
        reset_screen_framework();
        reset_popup_box();
        reset_error_box();
        init_input_events();
        push_event(no_keys, "UI events");
        load_backgrounds();
        menu = create_screen(4, build_menu);
        for (int32_t i = 0; i < 4; ++i) {
            t_ui_object* button = create_button(i, menu, 5 + i, no_action);
            // No button pictures are loaded here: the buttons take a size of their own.
            set_ui_attributes(button,
                              {ui_int(UI_ATTR_AUTO_SIZE, 0), ui_floats(UI_ATTR_RELATIVE_SIZE, 0.35f, 0.06f)});
        }
        create_popup_box(menu);
        create_error_box(menu);
        show_ui_screen(menu);
    }
    void TearDown() override
    {
        if (video_started) {
            ui_sys_shutdown();
            reset_highlights();
            reset_screen_framework();
            reset_popup_box();
            reset_error_box();
            init_input_events();
            clear_key_handlers();
            set_ui_user_context({});
            free_fonts();
        }
        close_ui_device();
    }
    // Runs the fade in and the boxes' own channels to their end.
    void settle()
    {
        frame_timer.frame_time = 0.1f;
        for (int32_t i = 0; i < 10; ++i) {
            draw(nullptr);
        }
        frame_timer.frame_time = 0.0f;
    }
    static constexpr const char16_t* TEXTS[] = {u"",     u"OK",      u"",        u"Yes", u"No",
                                                u"Race", u"Options", u"Records", u"Quit"};
    t_ui_object* menu = nullptr;
};

bool near(t_rgba p, int32_t red, int32_t green, int32_t blue, int32_t tolerance = 12)
{
    return std::abs(p.red - red) <= tolerance && std::abs(p.green - green) <= tolerance &&
           std::abs(p.blue - blue) <= tolerance;
}

}  // namespace

TEST_F(t_frame_draw_test, the_fade_in_starts_black_and_clears_to_the_screen_colour)
{
    frame_timer.frame_time = 0.0f;  // the title bar's build restarted the clock
    draw("frame_fade_start");
    EXPECT_TRUE(near(pixel(600, 450), 0, 0, 0)) << "opaque black when the screen comes in";
    frame_timer.frame_time = 0.2f;
    draw("frame_fade_half");
    const t_rgba half = pixel(600, 450);
    EXPECT_GT(half.blue, 20);
    EXPECT_LT(half.blue, 110) << "half way: the colour shows through darkened";
    settle();
    draw("frame_menu");
    EXPECT_TRUE(near(pixel(600, 450), 49, 76, 118)) << "the menu's plain colour";
}

TEST_F(t_frame_draw_test, the_popup_and_the_error_box_lie_over_the_screen)
{
    settle();
    show_popup_message_at_once(u"Leave the race?", 1, nullptr, 1);
    settle();
    draw("frame_popup");
    EXPECT_TRUE(near(pixel(20, 20), 12, 19, 30, 14)) << "the screen dimmed by the popup's layer";
    close_popup_box();
    settle();
    show_error_box(u"The memory card is full", 0, MODIFIER_NONE);
    settle();
    draw("frame_error");
    EXPECT_TRUE(near(pixel(20, 20), 12, 19, 30, 14)) << "dimmed by the error layer";
    close_error_box();
    settle();
    draw(nullptr);
    EXPECT_TRUE(near(pixel(20, 20), 49, 76, 118)) << "both boxes gone";
}
