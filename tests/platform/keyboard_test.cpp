#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/memory_card.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"

namespace {

constexpr int32_t KEY_A = 0x1E;

std::vector<int32_t> states;

void note_state(t_input_event& event)
{
    states.push_back(event.state);
}

// What the shell hands the window thread's handlers.
t_host_message key_message(t_host_message_kind kind, int32_t key_code)
{
    t_host_message message{};
    message.kind = kind;
    message.key_code = key_code;
    return message;
}

t_host_message mouse_message(t_host_message_kind kind, int32_t x = 0, int32_t y = 0)
{
    t_host_message message{};
    message.kind = kind;
    message.x = x;
    message.y = y;
    return message;
}

void game_layer()
{
    register_key_handler(0, 0, KEY_A, STATE_EITHER, note_state);
    register_key_handler(0, 0, KEY_RIGHT_CONTROL, STATE_DOWN, note_state);
    register_key_handler(0, 0, KEY_SLOT_MOUSE_LEFT, STATE_EITHER, note_state);
}

class keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_input_events();
        set_input_poll_function(nullptr);
        init_keyboard();
        init_mouse();
        push_event(game_layer, "game");
        states.clear();
    }
    void TearDown() override
    {
        release_keyboard_device();
        release_mouse_device();
        set_mouse_display_size(0, 0);
        init_input_events();
        clear_key_handlers();
    }
};

TEST_F(keyboard, a_held_key_is_pressed_once_then_held_each_frame_then_released)
{
    EXPECT_EQ(handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_A)), 0);
    EXPECT_EQ(is_key_down(KEY_A), 1);
    process_input_events();
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_A));  // the keyboard's repeat
    process_input_events();
    process_input_events();
    handle_key_message(key_message(HOST_MESSAGE_KEY_UP, KEY_A));
    process_input_events();
    process_input_events();
    EXPECT_EQ(is_key_down(KEY_A), 0);
    EXPECT_EQ(states, (std::vector<int32_t>{STATE_DOWN, STATE_HELD_DOWN, STATE_HELD_DOWN, STATE_UP}));
}

void next_screen()
{
    register_key_handler(0, 0, KEY_A, STATE_EITHER, note_state);
}

// A key held across a change of layer must not press the new layer's binding, which starts
// out as if the key were up.
TEST_F(keyboard, the_keyboard_repeat_does_not_press_again_after_a_layer_change)
{
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_A));
    process_input_events();
    push_event(next_screen, "next screen");
    t_host_message repeat = key_message(HOST_MESSAGE_KEY_DOWN, KEY_A);
    repeat.repeat = 1;
    handle_key_message(repeat);
    process_input_events();
    EXPECT_EQ(states, (std::vector<int32_t>{STATE_DOWN, STATE_HELD_DOWN}));
}

TEST_F(keyboard, alt_keys_and_right_control_arrive_as_their_own_codes)
{
    handle_key_message(key_message(HOST_MESSAGE_SYSTEM_KEY_DOWN, KEY_RIGHT_CONTROL));
    EXPECT_EQ(is_key_down(KEY_RIGHT_CONTROL), 1);
    EXPECT_EQ(is_key_down(KEY_LEFT_CONTROL), 0);
    handle_key_message(key_message(HOST_MESSAGE_SYSTEM_KEY_UP, KEY_RIGHT_CONTROL));
    process_input_events();
    EXPECT_EQ(states, std::vector<int32_t>{STATE_DOWN});
    // Codes outside the table are ignored.
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, 0));
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, 300));
    poll_keyboard();
    t_input_event event{};
    EXPECT_EQ(pop_input_event(event), 0);
}

TEST_F(keyboard, losing_the_focus_releases_the_keys_still_down)
{
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_A));
    process_input_events();
    process_input_events();
    input_idle_time = 5.0f;
    handle_keyboard_activation(0);
    EXPECT_EQ(is_key_down(KEY_A), 0);
    process_input_events();
    EXPECT_EQ(input_idle_time.load(), 0.0f);
    handle_keyboard_activation(1);
    process_input_events();
    EXPECT_EQ(states, (std::vector<int32_t>{STATE_DOWN, STATE_HELD_DOWN, STATE_UP}));
}

TEST_F(keyboard, a_released_keyboard_queues_nothing)
{
    release_keyboard_device();
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_A));
    process_input_events();
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(is_key_down(KEY_A), 0);
}

TEST_F(keyboard, the_mouse_moves_and_clicks_only_while_enabled)
{
    handle_mouse_message(mouse_message(HOST_MESSAGE_MOUSE_MOVE, 50, 60));
    handle_mouse_message(mouse_message(HOST_MESSAGE_LEFT_BUTTON_DOWN));
    process_input_events();
    EXPECT_EQ(get_mouse_x(), 0);
    EXPECT_TRUE(states.empty());

    enable_mouse();
    set_mouse_display_size(640, 480);
    handle_mouse_message(mouse_message(HOST_MESSAGE_MOUSE_MOVE, 50, 60));
    EXPECT_EQ(get_mouse_x(), 50);
    EXPECT_EQ(get_mouse_y(), 60);
    handle_mouse_message(mouse_message(HOST_MESSAGE_MOUSE_MOVE, 900, -5));
    EXPECT_EQ(get_mouse_x(), 639);
    EXPECT_EQ(get_mouse_y(), 0);
    handle_mouse_message(mouse_message(HOST_MESSAGE_LEFT_BUTTON_DOWN));
    handle_mouse_message(mouse_message(HOST_MESSAGE_LEFT_BUTTON_UP));
    process_input_events();
    EXPECT_EQ(states, (std::vector<int32_t>{STATE_DOWN, STATE_UP}));
    disable_mouse();
    EXPECT_EQ(is_mouse_enabled(), 0);
}

TEST(key_names, lookup_both_ways)
{
    EXPECT_EQ(find_key_by_name("f1"), 59);
    EXPECT_EQ(find_key_by_name("KP_5"), 76);
    EXPECT_EQ(find_key_by_name("apps"), 221);
    EXPECT_EQ(find_key_by_name("F16"), -1);
    EXPECT_EQ(find_key_by_name(""), -1);
    EXPECT_STREQ(get_console_key_name(0x9D), "RCONTROL");
    EXPECT_EQ(get_console_key_name(0x59), nullptr);
    // Every name leads back to its own code.
    for (int32_t key = 0; key < KEY_CODE_COUNT; ++key) {
        if (const char* name = get_console_key_name(key); name != nullptr) {
            EXPECT_EQ(find_key_by_name(name), key) << name;
        }
    }
}

TEST(memory_card, kilobytes_round_up_over_all_files)
{
    constexpr std::array<int32_t, 2> sizes = {1, 1024};
    EXPECT_EQ(kilobytes_needed(2, sizes), 2);
    EXPECT_EQ(kilobytes_needed(1, sizes), 1);
    EXPECT_EQ(kilobytes_needed(0, sizes), 0);
    EXPECT_EQ(kilobytes_needed(5, sizes), 2);  // no more sizes than given are read
}

}  // namespace
