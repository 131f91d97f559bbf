// Buttons and the highlight cursor: the ring that create_button builds, movement along the links
// by the arrow keys, stepping over hidden and disabled buttons, and the players' own highlights.
#include <gtest/gtest.h>

#include "front_end_fixture.h"
#include "game/g_keys.h"
#include "ui/a_button.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_screen.h"

namespace {

int32_t accepted = 0;
void count_accept(t_input_event& /*event*/)
{
    ++accepted;
}
void no_action(t_ui_object* /*object*/, int32_t /*argument*/) {}

void bind_front_end_keys()
{
    bind_highlight_keys(0);
}

class t_hilite_test : public t_front_end_test {
protected:
    void SetUp() override
    {
        t_front_end_test::SetUp();
        screen = create_screen(3, nullptr);
        show_ui_screen(screen);
        push_event(bind_front_end_keys, "UI events");
    }
    t_ui_object* button() { return create_button(count_shown_buttons(screen), screen, 0, no_action); }
    t_ui_object* screen = nullptr;
};

t_ui_object* down_of(t_ui_object* b)
{
    return get_button_neighbour(b, UI_DIRECTION_DOWN);
}
t_ui_object* up_of(t_ui_object* b)
{
    return get_button_neighbour(b, UI_DIRECTION_UP);
}

}  // namespace

TEST_F(t_hilite_test, buttons_form_a_ring_in_creation_order_one_row_per_shown_button)
{
    t_ui_object* a = button();
    EXPECT_EQ(down_of(a), nullptr);
    EXPECT_EQ(up_of(a), nullptr);
    t_ui_object* b = button();
    EXPECT_EQ(down_of(a), b);
    EXPECT_EQ(up_of(a), b);
    EXPECT_EQ(down_of(b), a);
    set_ui_visible(b, 0);
    t_ui_object* c = button();
    EXPECT_EQ(down_of(b), c);
    EXPECT_EQ(down_of(c), a);
    EXPECT_EQ(up_of(a), c);
    EXPECT_FLOAT_EQ(ui_common(a).target_y, BUTTON_FIRST_ROW_Y);
    EXPECT_FLOAT_EQ(ui_common(b).target_y, BUTTON_FIRST_ROW_Y + BUTTON_ROW_SPACING);
    EXPECT_FLOAT_EQ(ui_common(c).target_y, BUTTON_FIRST_ROW_Y + BUTTON_ROW_SPACING) << "b is hidden";
    EXPECT_EQ(get_last_button_child(screen), c);
    EXPECT_EQ(count_shown_buttons(screen), 2);
}

TEST_F(t_hilite_test, arrows_follow_the_links_and_step_over_hidden_and_disabled_buttons)
{
    t_ui_object* a = button();
    t_ui_object* b = button();
    t_ui_object* c = button();
    t_ui_object* d = button();
    t_ui_object* side = button();
    link_buttons_left_right(a, side);
    set_highlight(a, 0);
    EXPECT_EQ(ui_common(a).alternate, 1);

    ASSERT_TRUE(press(0, 208));
    EXPECT_EQ(get_highlight(0), b);
    EXPECT_EQ(ui_common(a).alternate, 0);
    EXPECT_EQ(ui_common(b).alternate, 1);

    set_button_disabled_state(c, 1, 0);
    set_ui_visible(d, 0);
    press(0, 208);
    EXPECT_EQ(get_highlight(0), side) << "c disabled and d hidden are jumped over in one press";
    press(0, 203);
    EXPECT_EQ(get_highlight(0), a) << "left link";
    press(0, 203);
    EXPECT_EQ(get_highlight(0), a) << "no link: stays";
    press(0, 205);
    EXPECT_EQ(get_highlight(0), side);
    press(0, 200);
    EXPECT_EQ(get_highlight(0), b) << "up over d and c";
    EXPECT_EQ(get_previous_highlight(0), side);
    press(0, 200);
    press(0, 200);
    EXPECT_EQ(get_highlight(0), side) << "up wraps through the ring";
}

TEST_F(t_hilite_test, a_loop_of_unusable_buttons_stops_the_search_without_moving)
{
    t_ui_object* a = button();
    t_ui_object* b = button();
    t_ui_object* c = button();
    set_button_disabled_state(b, 1, 0);
    set_button_disabled_state(c, 1, 0);
    set_highlight(a, 0);
    press(0, 208);
    EXPECT_EQ(get_highlight(0), a) << "a ring back to the start";
    // A loop that never comes back to the start: b and c point at each other.
    link_buttons_up_down(c, b);
    press(0, 208);
    EXPECT_EQ(get_highlight(0), a);
    EXPECT_EQ(ui_common(a).alternate, 1);
}

TEST_F(t_hilite_test, each_player_moves_an_own_highlight_and_further_players_share_the_second)
{
    t_ui_object* a = button();
    t_ui_object* b = button();
    t_ui_object* c = button();
    set_highlight_on(0, a, 1);
    set_highlight_on(1, b, 1);
    t_input_event third{};
    third.player = 2;
    move_highlight(third, UI_DIRECTION_DOWN);
    EXPECT_EQ(get_highlight(1), c);
    EXPECT_EQ(get_highlight(0), a);
    EXPECT_EQ(ui_common(a).alternate, 1);
}

TEST_F(t_hilite_test, without_force_a_highlight_on_the_screen_stays)
{
    t_ui_object* a = button();
    t_ui_object* b = button();
    set_highlight(b, 0);
    set_highlight(a, 0);
    EXPECT_EQ(get_highlight(0), b);
    set_highlight(a, 1);
    EXPECT_EQ(get_highlight(0), a);
    EXPECT_EQ(ui_common(b).alternate, 0);
    EXPECT_EQ(find_highlight_in_screen(nullptr), a);
}

TEST_F(t_hilite_test, a_controller_action_runs_what_the_accept_key_runs_or_nothing)
{
    accepted = 0;
    t_input_event event{};
    clear_key_handlers();
    forward_accept_key(event);
    EXPECT_EQ(accepted, 0);
    register_key_handler(0, 0, 272, STATE_DOWN, count_accept);
    forward_accept_key(event);
    EXPECT_EQ(accepted, 1);
    register_key_handler(0, 0, 272, STATE_DOWN, forward_accept_key);
    forward_accept_key(event);  // bound to itself: no endless call
    EXPECT_EQ(accepted, 1);
}

TEST_F(t_hilite_test, disabled_buttons_fade_to_alpha_72_and_enabling_restores_the_look)
{
    t_ui_object* a = button();
    const uint32_t normal = ui_ops(a).get_colour(a, UI_COLOUR_FILL, UI_COLOUR_TARGET);
    set_button_disabled_state(a, 1, 0);
    EXPECT_EQ(ui_common(a).disabled, 1);
    const uint32_t faded = ui_ops(a).get_colour(a, UI_COLOUR_FILL, UI_COLOUR_TARGET);
    EXPECT_EQ(faded >> 24, static_cast<uint32_t>(DISABLED_BUTTON_ALPHA));
    EXPECT_EQ(faded & 0xFFFFFFu, normal & 0xFFFFFFu);
    set_button_disabled_state(a, 0, 0);
    EXPECT_EQ(ui_common(a).disabled, 0);
    EXPECT_EQ(ui_ops(a).get_colour(a, UI_COLOUR_FILL, UI_COLOUR_TARGET), normal);
    set_button_enabled(a, u"label");  // no label child: nothing happens
    set_button_enabled(nullptr, u"label");
}

TEST_F(t_hilite_test, a_highlighted_button_glows_green_and_turns_back)
{
    t_ui_object* a = button();
    t_ui_object* b = button();
    const uint32_t normal = ui_ops(a).get_colour(a, UI_COLOUR_FILL, UI_COLOUR_START);
    set_highlight(a, 1);
    EXPECT_EQ(ui_ops(a).get_colour(a, UI_COLOUR_FILL, UI_COLOUR_START), make_ui_colour(55, 127, 0, 255));
    EXPECT_EQ(ui_ops(a).get_colour(a, UI_COLOUR_FILL, UI_COLOUR_TARGET), make_ui_colour(27, 63, 0, 255));
    press(0, 208);
    EXPECT_EQ(get_highlight(0), b);
    EXPECT_EQ(ui_ops(a).get_colour(a, UI_COLOUR_FILL, UI_COLOUR_START), normal);
}
