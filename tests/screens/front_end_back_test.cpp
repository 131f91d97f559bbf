// The front end's back key: it returns to the screen the active one was entered from, through the
// fade, only where going back is allowed and never from the front end's own first screen.
#include <gtest/gtest.h>

#include "screens/fe_start.h"
#include "ui/a_screen.h"
#include "ui/front_end_fixture.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

class front_end_back_test : public t_front_end_test {
protected:
    void TearDown() override
    {
        set_current_ui_object(nullptr);
        t_front_end_test::TearDown();
    }
};

}  // namespace

TEST_F(front_end_back_test, back_returns_along_the_screens_entered_where_it_is_allowed)
{
    t_ui_object* menu = create_screen(20, nullptr);
    t_ui_object* game_type = create_screen(16, nullptr);
    t_ui_object* skill = create_screen(35, nullptr);
    for (t_ui_object* screen : {menu, game_type, skill}) {
        show_ui_screen(screen);
    }
    set_current_ui_object(menu);
    t_input_event event{};

    set_back_allowed(0);
    go_back_screen(event);
    EXPECT_EQ(is_screen_change_pending(), 0) << "back not allowed here";

    set_back_allowed(1);
    go_back_screen(event);
    EXPECT_EQ(get_pending_screen(), game_type);
    finish_screen_change(nullptr, 0);
    EXPECT_EQ(get_active_ui_screen(), game_type);
    EXPECT_EQ(get_screen_below(game_type), menu) << "the screen left is off the stack";

    go_back_screen(event);
    finish_screen_change(nullptr, 0);
    EXPECT_EQ(get_active_ui_screen(), menu);
    go_back_screen(event);
    EXPECT_EQ(is_screen_change_pending(), 0) << "the front end's current screen goes back nowhere";
}
