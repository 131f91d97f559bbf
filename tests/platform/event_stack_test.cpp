#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"

namespace {

// Each layer binds its own key (slot = 100 + layer) and notes that its callback ran.
std::string calls;

void key_handler(t_input_event&) {}

template <int32_t N> void layer()
{
    calls += std::to_string(N);
    register_key_handler(0, N, 100 + N, STATE_DOWN, key_handler);
}

// The layers whose bindings are in force, lowest key first.
std::string bound_layers()
{
    std::string result;
    for (int32_t n = 1; n <= 9; ++n) {
        if (find_key_handler(0, 100 + n, MODIFIER_NONE, STATE_DOWN) != nullptr) {
            result += std::to_string(n);
        }
    }
    return result;
}

class event_stack : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_input_events();
        calls.clear();
    }
    void TearDown() override
    {
        init_input_events();  // frees what a test left on the stack
        clear_key_handlers();
    }
};

TEST_F(event_stack, overlays_add_to_the_ordinary_event_beneath)
{
    push_event(layer<1>, "E1");
    push_overlay_event(layer<2>, "E2");
    push_overlay_event(layer<3>, "E3");
    EXPECT_EQ(bound_layers(), "123");
    EXPECT_EQ(calls, "123");

    calls.clear();
    pop_event(layer<3>);
    EXPECT_EQ(bound_layers(), "12");
    EXPECT_EQ(calls, "12");  // rebuilt from the ordinary event up

    calls.clear();
    push_event(layer<4>, "E4");
    EXPECT_EQ(bound_layers(), "4");
    pop_event(nullptr);
    EXPECT_EQ(bound_layers(), "12");
    EXPECT_EQ(calls, "412");
}

TEST_F(event_stack, pushing_an_event_already_there_pops_back_to_it)
{
    push_event(layer<1>, "E1");
    push_overlay_event(layer<2>, "E2");
    push_overlay_event(layer<3>, "E3");
    calls.clear();
    push_event(layer<1>, "E1 again");
    EXPECT_EQ(bound_layers(), "1");
    EXPECT_EQ(calls, "121");  // the two pops rebuilt; the push itself called nobody
    EXPECT_TRUE(is_top_event(layer<1>));
    pop_event(layer<1>);
    EXPECT_FALSE(is_top_event(layer<1>));  // no second entry for E1 was made
}

TEST_F(event_stack, removing_an_overlay_from_the_middle_keeps_the_others)
{
    push_event(layer<1>, "E1");
    push_overlay_event(layer<2>, "E2");
    push_overlay_event(layer<3>, "E3");
    calls.clear();
    remove_overlay_event(layer<2>);
    EXPECT_EQ(bound_layers(), "13");
    EXPECT_EQ(calls, "13");
    remove_overlay_event(layer<5>);  // not on the stack
    EXPECT_EQ(bound_layers(), "13");
}

TEST_F(event_stack, a_pop_for_another_entry_or_the_last_pop_changes_no_bindings)
{
    push_event(layer<1>, "E1");
    push_overlay_event(layer<2>, nullptr);
    queue_key_event(101, STATE_DOWN);
    pop_event(layer<1>);  // not the top
    EXPECT_EQ(bound_layers(), "12");
    t_input_event event{};
    EXPECT_EQ(pop_input_event(event), 1);  // the ring is only emptied by a real pop

    queue_key_event(101, STATE_DOWN);
    pop_event(layer<2>);
    EXPECT_EQ(pop_input_event(event), 0);
    pop_event(layer<1>);
    EXPECT_EQ(bound_layers(), "1");  // the last entry's bindings stay
}

TEST(event_stack_death, an_overlay_needs_an_ordinary_event_beneath)
{
    EXPECT_DEATH(
        {
            init_input_events();
            push_overlay_event(layer<2>, "Lonely");
        },
        "EV_STACK: Overlay event Lonely at root of list");
    EXPECT_DEATH(
        {
            init_input_events();
            push_event(layer<1>, "E1");
            remove_overlay_event(layer<1>);
        },
        "EV_STACK: Overlay event at root of list");
}

TEST(wide_text, conversions_cut_at_the_destination)
{
    char16_t wide[6];
    ascii_to_wide("Grid\xA3", wide);
    EXPECT_EQ(std::u16string(wide), u"Grid\u00A3");
    EXPECT_EQ(wide_string_length(wide), 5);
    ascii_to_wide("overlong text", wide);
    EXPECT_EQ(std::u16string(wide), u"overl");

    const char16_t source[] = u"Lap\u0141";  // the high byte is dropped
    char narrow[8];
    EXPECT_EQ(wide_to_ascii(source, narrow), narrow);
    EXPECT_EQ(std::string(narrow), "Lap\x41");
    char small[3];
    EXPECT_EQ(std::string(wide_to_ascii(source, small)), "La");
}

}  // namespace
