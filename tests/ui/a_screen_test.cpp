// Screen records: the frame, colour and background that build_screen chooses, the change through
// the fade with its key blocker, the highlight remembered between visits, the popup box and the
// error box.
#include <string>

#include <gtest/gtest.h>

#include "front_end_fixture.h"
#include "game/g_keys.h"
#include "game/g_race_loop.h"
#include "platform/timers.h"
#include "ui/a_button.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_screen.h"

namespace {

int32_t build_kind = SCREEN_KIND_MENU;
std::string log_text;
int32_t pressed = 0;

void build_callback(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        log_text += "u" + std::to_string(ui_common(screen).number);
        unbuild_screen(screen);
        return;
    }
    log_text += "b" + std::to_string(ui_common(screen).number);
    build_screen(screen, 0, 1, build_kind, 0, 1, 1);
    set_highlight(find_button_child(screen, nullptr), 0);
}

void count_press(t_ui_object* /*object*/, int32_t /*argument*/)
{
    ++pressed;
}

void bind_front_end_keys()
{
    bind_highlight_keys(0);
}

class t_screen_test : public t_front_end_test {
protected:
    void SetUp() override
    {
        t_front_end_test::SetUp();
        log_text.clear();
        pressed = 0;
        build_kind = SCREEN_KIND_MENU;
        saved_step = frame_timer.frame_time;
        frame_timer.frame_time = 0.1f;
        load_backgrounds();
        push_event(bind_front_end_keys, "UI events");
    }
    void TearDown() override
    {
        frame_timer.frame_time = saved_step;
        t_front_end_test::TearDown();
    }
    t_ui_object* screen_with_buttons(int32_t number, int32_t buttons)
    {
        t_ui_object* screen = create_screen(number, build_callback);
        for (int32_t i = 0; i < buttons; ++i) {
            create_button(i, screen, 0, count_press);
        }
        return screen;
    }
    // Runs the fade's channels until the change is over.
    void run_fade()
    {
        for (int32_t frame = 0; frame < 20 && is_screen_change_pending() != 0; ++frame) {
            animate_ui_channels(get_screen_fade());
        }
    }
    float saved_step = 0.0f;
};

uint32_t fill(const t_ui_object* object, t_ui_colour_end end = UI_COLOUR_TARGET)
{
    return ui_ops(object).get_colour(object, UI_COLOUR_FILL, end);
}

}  // namespace

TEST_F(t_screen_test, the_kind_chooses_frame_and_colour)
{
    struct t_case {
        int32_t kind;
        int32_t frame;
        uint32_t colour;
    };
    constexpr t_case cases[] = {
        {SCREEN_KIND_BARE, SCREEN_FRAME_PLAIN, make_ui_colour(49, 76, 118, 255)},
        {SCREEN_KIND_MENU, SCREEN_FRAME_TITLE_BAR, make_ui_colour(49, 76, 118, 255)},
        {SCREEN_KIND_NO_BACKGROUND, SCREEN_FRAME_TITLE_BAR, make_ui_colour(0, 0, 0, 255)},
        {SCREEN_KIND_RACE_MENU, SCREEN_FRAME_HEADER, make_ui_colour(19, 37, 82, 179)},
        {SCREEN_KIND_STANDINGS, SCREEN_FRAME_HEADER, make_ui_colour(19, 37, 82, 179)},
        {SCREEN_KIND_IN_GAME, SCREEN_FRAME_HEADER, make_ui_colour(19, 37, 82, 179)},
    };
    t_ui_object* screen = create_screen(5, nullptr);
    show_ui_screen(screen);
    for (const t_case& c : cases) {
        build_screen(screen, 0, 1, c.kind, 0, 1, -1);
        EXPECT_EQ(ui_common(screen).first_child, get_screen_frame(c.frame)) << "kind " << c.kind;
        EXPECT_EQ(fill(screen), c.colour) << "kind " << c.kind;
        EXPECT_EQ(fill(screen, UI_COLOUR_START), c.colour);
        EXPECT_EQ(get_last_ui_child(screen), get_screen_fade()) << "the fade lies over everything";
        EXPECT_EQ(get_current_screen_kind(), c.kind);
    }
    for (int32_t frame = 0; frame < NUM_SCREEN_FRAMES; ++frame) {
        const t_ui_object* parent = ui_common(get_screen_frame(frame)).parent;
        EXPECT_EQ(parent, frame == SCREEN_FRAME_HEADER ? screen : nullptr) << "only one frame is attached";
    }
    EXPECT_EQ(get_ui_action(get_screen_frame(SCREEN_FRAME_HEADER), UI_ACTION_DRAW_HOOK), nullptr)
        << "the race menu's kind drops the frame's hook";
    EXPECT_EQ(get_background_graphic(-1), nullptr);
    EXPECT_EQ(get_background_graphic(3), nullptr);
}

TEST_F(t_screen_test, the_back_flag_is_set_by_zero_or_more_and_left_by_a_negative_value)
{
    t_ui_object* screen = create_screen(5, nullptr);
    show_ui_screen(screen);
    build_screen(screen, 0, 0, SCREEN_KIND_MENU, 0, 0, 1);
    EXPECT_EQ(is_back_allowed(), 1);
    build_screen(screen, 0, 0, SCREEN_KIND_MENU, 0, 0, -1);
    EXPECT_EQ(is_back_allowed(), 1);
    build_screen(screen, 0, 0, SCREEN_KIND_MENU, 0, 0, 0);
    EXPECT_EQ(is_back_allowed(), 0);
}

TEST_F(t_screen_test, a_change_fades_out_blocks_every_key_and_ends_on_the_newest_target)
{
    t_ui_object* a = screen_with_buttons(1, 2);
    t_ui_object* b = screen_with_buttons(2, 2);
    t_ui_object* c = screen_with_buttons(3, 2);
    show_ui_screen(a);
    run_fade();
    log_text.clear();
    EXPECT_TRUE(press(0, 208));

    go_to_screen(b);
    EXPECT_EQ(is_screen_change_pending(), 1);
    EXPECT_EQ(fill(get_screen_fade(), UI_COLOUR_START), make_ui_colour(0, 0, 0, 0));
    EXPECT_EQ(fill(get_screen_fade(), UI_COLOUR_TARGET), make_ui_colour(0, 0, 0, 255)) << "clear to black";
    EXPECT_FALSE(press(0, 208)) << "no key reaches a screen during the fade";
    EXPECT_FALSE(press(0, 272));
    go_to_screen(c);
    EXPECT_TRUE(is_top_event(bind_no_screen_keys));
    animate_ui_channels(get_screen_fade());
    EXPECT_EQ(get_active_ui_screen(), a) << "the fade takes its time";
    run_fade();

    EXPECT_EQ(is_screen_change_pending(), 0);
    EXPECT_EQ(get_active_ui_screen(), c);
    EXPECT_EQ(get_previous_screen(), a);
    EXPECT_EQ(log_text, "u1b3");
    EXPECT_TRUE(is_top_event(bind_front_end_keys)) << "one blocker, popped";
    EXPECT_EQ(fill(get_screen_fade(), UI_COLOUR_START), make_ui_colour(0, 0, 0, 255));
    EXPECT_EQ(fill(get_screen_fade(), UI_COLOUR_TARGET), make_ui_colour(0, 0, 0, 0)) << "black to clear";
    EXPECT_TRUE(press(0, 208)) << "the first key after the change goes to the new screen";
    EXPECT_EQ(get_highlight(0), find_button_child(c, get_highlight(0)));
    finish_screen_change(nullptr, 0);  // nothing pending: nothing happens
    EXPECT_EQ(get_active_ui_screen(), c);
}

TEST_F(t_screen_test, coming_back_to_a_screen_restores_its_highlight)
{
    t_ui_object* a = screen_with_buttons(1, 3);
    t_ui_object* b = screen_with_buttons(2, 2);
    show_ui_screen(a);
    t_ui_object* first = find_button_child(a, nullptr);
    EXPECT_EQ(get_highlight(0), first);
    press(0, 208);
    press(0, 208);
    t_ui_object* third = get_highlight(0);
    EXPECT_NE(third, first);
    go_to_screen(b);
    run_fade();
    EXPECT_EQ(get_highlight(0), find_button_child(b, nullptr));
    go_to_screen(a);
    run_fade();
    EXPECT_EQ(get_highlight(0), third);
    EXPECT_EQ(ui_common(third).alternate, 1);
}

TEST_F(t_screen_test, in_game_changes_run_the_same_callbacks_without_a_visible_fade)
{
    t_ui_object* a = screen_with_buttons(1, 1);
    t_ui_object* b = screen_with_buttons(2, 1);
    show_ui_screen(a);
    game_run_state.running = 1;
    go_to_screen(b);
    EXPECT_EQ(fill(get_screen_fade(), UI_COLOUR_TARGET), make_ui_colour(0, 0, 0, 0));
    EXPECT_EQ(fill(get_screen_fade(), UI_COLOUR_START), make_ui_colour(0, 0, 0, 0));
    run_fade();
    game_run_state.running = 0;
    EXPECT_EQ(get_active_ui_screen(), b);
}

TEST_F(t_screen_test, the_popup_takes_the_keys_starts_on_no_and_gives_the_highlight_back)
{
    t_ui_object* a = screen_with_buttons(1, 3);
    create_popup_box(a);
    show_ui_screen(a);
    press(0, 208);
    t_ui_object* before = get_highlight(0);

    show_popup_message(u"Quit?", 1, count_press, 1);
    EXPECT_EQ(popup_box_is_open(), 1);
    EXPECT_EQ(get_highlight(0), get_popup_button(1)) << "a question starts on No";
    EXPECT_FALSE(press(0, 274) && pressed != 0);
    EXPECT_EQ(popup_box_is_open(), 1) << "the back keys do nothing";
    press(0, 203);
    EXPECT_EQ(get_highlight(0), get_popup_button(0));
    EXPECT_TRUE(press(0, 1, STATE_UP)) << "Escape accepts";
    EXPECT_EQ(pressed, 1);

    show_popup_message(u"Sure?", 0, nullptr, 1);  // reopened while open
    EXPECT_EQ(get_highlight(0), get_popup_button(0)) << "one button: OK";
    EXPECT_EQ(ui_common(get_popup_button(1)).visible, 0);
    press(0, 272);  // the default action closes the box
    EXPECT_EQ(popup_box_is_open(), 0);
    EXPECT_EQ(get_highlight(0), before) << "the first remembered highlight comes back";
    EXPECT_TRUE(is_top_event(bind_front_end_keys)) << "the single overlay is gone";
}

TEST_F(t_screen_test, a_popup_without_buttons_takes_no_keys_and_moves_over_the_active_screen)
{
    t_ui_object* a = screen_with_buttons(1, 2);
    t_ui_object* b = screen_with_buttons(2, 2);
    create_popup_box(a);
    show_ui_screen(b);
    show_popup_message_at_once(u"Loading", 0, nullptr, 0);
    EXPECT_EQ(ui_common(get_popup_dim_layer()).parent, b);
    EXPECT_EQ(get_last_ui_child(b), get_popup_dim_layer());
    EXPECT_EQ(get_popup_box_player(), -1);
    EXPECT_TRUE(is_top_event(bind_front_end_keys));
    close_popup_box();
    EXPECT_EQ(popup_box_is_open(), 0);
}

TEST_F(t_screen_test, player_twos_popup_takes_controller_one)
{
    t_ui_object* a = screen_with_buttons(1, 2);
    create_popup_box(a);
    show_ui_screen(a);
    show_popup_box(1, u"Ready?", 0, count_press, 1, 1);
    EXPECT_EQ(get_highlight(1), get_popup_button(0));
    EXPECT_TRUE(press(1, 272));
    EXPECT_EQ(pressed, 1);
    close_popup_box();
}

TEST_F(t_screen_test, the_error_box_keeps_its_first_message_and_only_its_controller_closes_it)
{
    t_ui_object* a = screen_with_buttons(1, 2);
    create_error_box(a);
    t_ui_object* b = screen_with_buttons(2, 2);
    show_ui_screen(b);
    show_error_box(u"The save failed", 1, MODIFIER_NONE);
    EXPECT_EQ(error_box_is_open(), 1);
    EXPECT_EQ(ui_common(get_error_layer()).parent, b);
    show_error_box(u"Second", 0, MODIFIER_NONE);  // ignored: controller 1 still closes it
    EXPECT_FALSE(press(0, 208)) << "no key of the screen below acts";
    EXPECT_FALSE(press(0, 272));
    EXPECT_TRUE(press(1, 272));
    EXPECT_EQ(error_box_is_open(), 0);
    EXPECT_TRUE(is_top_event(bind_front_end_keys));
}
