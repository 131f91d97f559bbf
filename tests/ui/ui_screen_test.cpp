// The screen stack: who becomes the top, who is told, and what destroying a screen leaves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"
#include "ui_fixture.h"

namespace {

// "A+" when a screen's action ran while it was visible (entered), "A-" while hidden (left).
std::string events;
std::vector<t_ui_object*> screens_named;

void screen_action(t_ui_object* screen, int32_t /*creation_count*/)
{
    for (std::size_t i = 0; i < screens_named.size(); ++i) {
        if (screens_named[i] == screen) {
            events += static_cast<char>('A' + i);
            events += ui_common(screen).visible != 0 ? "+" : "-";
        }
    }
}

class t_screen_stack_test : public t_ui_test {
protected:
    void SetUp() override
    {
        t_ui_test::SetUp();
        events.clear();
        screens_named.clear();
    }
    t_ui_object* make_screen(int32_t mode = UI_MODE_ANY)
    {
        t_ui_object* screen = create_ui_object(
            UI_TYPE_SCREEN,
            {ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(screen_action)),
             ui_int(UI_ATTR_MODE, mode), ui_int(UI_ATTR_NUMBER, static_cast<int32_t>(screens_named.size()))});
        screens_named.push_back(screen);
        return screen;
    }
};

}  // namespace

TEST_F(t_screen_stack_test, pushing_hides_the_old_top_and_popping_uncovers_it)
{
    t_ui_object* a = make_screen();
    t_ui_object* b = make_screen();
    show_ui_screen(a);
    show_ui_screen(b);
    EXPECT_EQ(events, "A+A-B+");
    EXPECT_EQ(get_active_ui_screen(), b);
    EXPECT_EQ(get_first_ui_screen(), a);
    EXPECT_EQ(a->stack_next, b);
    EXPECT_EQ(b->stack_prev, a);
    EXPECT_EQ(a->stack_depth, 0);
    EXPECT_EQ(b->stack_depth, 1);
    EXPECT_EQ(ui_common(a).visible, 0);

    events.clear();
    pop_ui_screen(0);
    EXPECT_EQ(events, "B-A+");
    EXPECT_EQ(get_active_ui_screen(), a);
    EXPECT_EQ(get_last_shown_ui_screen(), a);
    EXPECT_EQ(a->stack_next, nullptr);
    EXPECT_EQ(ui_common(a).visible, 1);
    pop_ui_screen(1);
    EXPECT_EQ(get_active_ui_screen(), nullptr);
    EXPECT_EQ(get_first_ui_screen(), nullptr);
    EXPECT_EQ(get_ui_screen_depth(), 0);
    pop_ui_screen(0);  // an empty stack: nothing
    EXPECT_EQ(get_ui_screen_depth(), 0);
}

TEST_F(t_screen_stack_test, showing_a_screen_on_the_stack_pops_down_to_it_and_tells_only_the_old_top)
{
    t_ui_object* a = make_screen();
    t_ui_object* b = make_screen();
    t_ui_object* c = make_screen();
    show_ui_screen(a);
    show_ui_screen(b);
    show_ui_screen(c);
    events.clear();
    show_ui_screen(a);
    EXPECT_EQ(events, "C-A+") << "B is popped quietly";
    EXPECT_EQ(get_active_ui_screen(), a);
    EXPECT_EQ(get_ui_screen_depth(), 1);

    // The top shown again: nothing popped, its action once.
    events.clear();
    show_ui_screen(a);
    EXPECT_EQ(events, "A+");
    EXPECT_EQ(get_active_ui_screen(), a);
}

TEST_F(t_screen_stack_test, the_mode_decides_which_changes_call_the_action)
{
    t_ui_object* plain = make_screen(UI_MODE_ORDINARY);
    t_ui_object* enter = make_screen(UI_MODE_SCREEN_ENTER);
    t_ui_object* leave = make_screen(UI_MODE_SCREEN_LEAVE);
    show_ui_screen(plain);
    show_ui_screen(enter);
    show_ui_screen(leave);
    pop_ui_screen(0);
    pop_ui_screen(0);
    pop_ui_screen(0);
    EXPECT_EQ(events, "B+C-B+");
}

TEST_F(t_screen_stack_test, a_screen_shown_again_on_an_empty_stack_is_visible_and_unlinked)
{
    t_ui_object* a = make_screen();
    t_ui_object* b = make_screen();
    show_ui_screen(a);
    show_ui_screen(b);
    pop_ui_screen(1);
    pop_ui_screen(1);
    ASSERT_EQ(ui_common(b).visible, 0);
    show_ui_screen(b);
    EXPECT_EQ(ui_common(b).visible, 1);
    EXPECT_EQ(b->stack_prev, nullptr);
    EXPECT_EQ(get_first_ui_screen(), b);
}

TEST_F(t_screen_stack_test, a_destroyed_screen_leaves_no_reference_on_the_stack)
{
    t_ui_object* a = make_screen();
    t_ui_object* b = make_screen();
    show_ui_screen(a);
    show_ui_screen(b);
    destroy_ui_object(b);
    EXPECT_EQ(get_active_ui_screen(), a);
    EXPECT_EQ(a->stack_next, nullptr);
    EXPECT_EQ(get_last_shown_ui_screen(), nullptr);
    EXPECT_EQ(get_ui_screen_depth(), 1);
    destroy_ui_object(a);
    EXPECT_EQ(get_active_ui_screen(), nullptr);
    EXPECT_EQ(get_first_ui_screen(), nullptr);
    EXPECT_EQ(get_ui_screen_depth(), 0);
}

TEST_F(t_screen_stack_test, a_screen_records_the_live_objects_at_its_creation)
{
    create_ui_object(UI_TYPE_AREA, {});
    t_ui_object* screen = make_screen();
    EXPECT_EQ(get_ui_screen_creation_count(screen), 2);
}
