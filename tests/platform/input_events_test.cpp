#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"

namespace {

// What the handlers saw, in order.
struct t_seen {
    int32_t handler;  // which handler
    t_input_event event;
};

std::vector<t_seen> seen;

template <int32_t N> void record(t_input_event& event)
{
    seen.push_back({N, event});
}

constexpr int32_t KEY_Q = 0x10;
constexpr int32_t KEY_W = 0x11;

class input_events : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_input_events();
        set_input_poll_function(nullptr);
        disable_mouse();
        seen.clear();
    }
    void TearDown() override { clear_key_handlers(); }

    static void drain()
    {
        // The pump's own poll adds held events for keys down in the keyboard table; these tests
        // queue directly, so they leave the table empty.
        ASSERT_EQ(process_input_events(), 1);
    }
};

TEST_F(input_events, the_ring_keeps_order_across_the_wrap_and_drops_when_full)
{
    t_input_event event{};
    // Move the indices near the end first, so the full ring wraps.
    for (int32_t i = 0; i < 200; ++i) {
        queue_key_event(1 + i % 200, STATE_UP);
        ASSERT_EQ(pop_input_event(event), 1);
    }
    for (int32_t i = 0; i < INPUT_RING_CAPACITY + 1; ++i) {
        queue_action_event(i % 7, i % 32, STATE_DOWN);
    }
    for (int32_t i = 0; i < INPUT_RING_CAPACITY; ++i) {
        ASSERT_EQ(pop_input_event(event), 1);
        EXPECT_EQ(event.source, INPUT_SOURCE_CONTROLLER_ACTION);
        EXPECT_EQ(event.player, i % 7);
        EXPECT_EQ(event.key_slot, KEY_SLOT_FIRST_ACTION + i % 32);
    }
    EXPECT_EQ(pop_input_event(event), 0);

    // Out-of-range codes and slots are refused, never stored.
    queue_key_event(256, STATE_DOWN);
    queue_key_event(-1, STATE_DOWN);
    queue_mouse_button_event(258, STATE_DOWN);
    queue_action_event(0, 40, STATE_DOWN);
    EXPECT_EQ(pop_input_event(event), 0);

    queue_key_event(KEY_Q, STATE_DOWN);
    clear_input_events();
    EXPECT_EQ(pop_input_event(event), 0);
}

TEST_F(input_events, the_window_thread_queues_while_the_game_thread_drains)
{
    constexpr int32_t ROUNDS = 2000;
    constexpr int32_t BATCH = 200;  // below the capacity, so nothing is dropped
    std::atomic<int32_t> drained{0};
    std::thread producer([&] {
        for (int32_t round = 0; round < ROUNDS; ++round) {
            for (int32_t i = 0; i < BATCH; ++i) {
                queue_key_event(1 + i, i % 2 == 0 ? STATE_UP : STATE_HELD_DOWN);
            }
            while (drained.load() < (round + 1) * BATCH) {
                std::this_thread::yield();
            }
        }
    });
    int32_t expected = 0;
    bool in_order = true;
    t_input_event event{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (expected < ROUNDS * BATCH && std::chrono::steady_clock::now() < deadline) {
        if (pop_input_event(event) == 0) {
            std::this_thread::yield();
            continue;
        }
        const int32_t i = expected % BATCH;
        in_order = in_order && event.source == INPUT_SOURCE_KEYBOARD && event.key_slot == 1 + i &&
                   event.state == (i % 2 == 0 ? STATE_UP : STATE_HELD_DOWN);
        drained = ++expected;
    }
    const int32_t received = expected;
    drained = ROUNDS * BATCH;  // lets the producer finish even when events were lost
    producer.join();
    EXPECT_EQ(received, ROUNDS * BATCH);
    EXPECT_TRUE(in_order);
    EXPECT_EQ(pop_input_event(event), 0);
}

TEST_F(input_events, bindings_overwrite_the_event_and_match_by_state)
{
    register_key_handler(3, 7, KEY_Q, STATE_EITHER, record<1>);
    for (int32_t state : {STATE_DOWN, STATE_HELD_DOWN, STATE_UP}) {
        queue_key_event(KEY_Q, state);
    }
    drain();
    ASSERT_EQ(seen.size(), 3u);
    constexpr int16_t values[] = {255, 255, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].event.player, 3);
        EXPECT_EQ(seen[i].event.tag, 7);
        EXPECT_EQ(seen[i].event.modifier, MODIFIER_NONE);
        EXPECT_EQ(seen[i].event.value, values[i]);
    }

    // The newest binding is looked at first; a state it does not want falls through to the older.
    seen.clear();
    register_key_handler(0, 9, KEY_Q, STATE_DOWN, record<2>);
    queue_key_event(KEY_Q, STATE_DOWN);
    queue_key_event(KEY_Q, STATE_UP);
    drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].handler, 2);
    EXPECT_EQ(seen[0].event.tag, 9);
    EXPECT_EQ(seen[1].handler, 1);

    // The same modifier, state and player replace the binding in place.
    seen.clear();
    register_key_handler(0, 4, KEY_Q, STATE_DOWN, record<3>);
    EXPECT_EQ(find_key_handler(0, KEY_Q, MODIFIER_NONE, STATE_DOWN), record<3>);
    EXPECT_EQ(find_key_handler(1, KEY_Q, MODIFIER_NONE, STATE_DOWN), nullptr);
    queue_key_event(KEY_Q, STATE_DOWN);
    drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].handler, 3);
    EXPECT_EQ(seen[0].event.tag, 4);
}

TEST_F(input_events, a_key_already_down_is_not_pressed_again)
{
    register_key_handler(0, 0, KEY_Q, STATE_EITHER, record<1>);
    queue_key_event(KEY_Q, STATE_DOWN);
    drain();
    queue_key_event(KEY_Q, STATE_DOWN);  // a repeat
    queue_key_event(KEY_Q, STATE_HELD_DOWN);
    drain();
    queue_key_event(KEY_Q, STATE_DOWN);  // still held
    queue_key_event(KEY_Q, STATE_UP);
    drain();
    queue_key_event(KEY_Q, STATE_DOWN);
    drain();
    std::vector<int32_t> states;
    for (const t_seen& s : seen) {
        states.push_back(s.event.state);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{STATE_DOWN, STATE_HELD_DOWN, STATE_UP, STATE_DOWN}));
}

TEST_F(input_events, bindings_before_the_start_are_ignored)
{
    clear_key_handlers();
    register_key_handler(0, 0, 300, STATE_DOWN, record<1>);  // slot in range
    register_key_handler(0, 0, 303, STATE_DOWN, record<1>);  // beyond the last slot
    EXPECT_EQ(find_key_handler(0, 300, MODIFIER_NONE, STATE_DOWN), record<1>);
    EXPECT_EQ(find_key_handler(0, 303, MODIFIER_NONE, STATE_DOWN), nullptr);
}

TEST_F(input_events, a_held_mouse_button_silences_plain_keys_until_released)
{
    enable_mouse();
    register_key_handler(0, 0, KEY_SLOT_MOUSE_LEFT, STATE_EITHER, record<1>);
    register_key_handler(0, 0, KEY_Q, STATE_DOWN, record<2>);
    register_key_handler_with_modifiers(0, 0, KEY_W, MODIFIER_MOUSE_LEFT_BUTTON, STATE_DOWN, record<3>);

    queue_mouse_button_event(KEY_SLOT_MOUSE_LEFT, STATE_DOWN);
    queue_key_event(KEY_Q, STATE_DOWN);
    queue_key_event(KEY_W, STATE_DOWN);
    drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].handler, 1);
    EXPECT_EQ(seen[0].event.value, 0);  // mouse events reach the handler unchanged
    EXPECT_EQ(seen[1].handler, 3);      // only the binding that wants the button fires
    EXPECT_EQ(modifier_mask, 1u << MODIFIER_MOUSE_LEFT_BUTTON);

    seen.clear();
    queue_mouse_button_event(KEY_SLOT_MOUSE_LEFT, STATE_UP);
    queue_key_event(KEY_Q, STATE_UP);
    drain();
    queue_key_event(KEY_Q, STATE_DOWN);
    drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].handler, 2);
    EXPECT_EQ(modifier_mask, 0u);
}

TEST_F(input_events, a_release_without_its_press_leaves_plain_keys_working)
{
    enable_mouse();
    register_key_handler(0, 0, KEY_SLOT_MOUSE_RIGHT, STATE_UP, record<1>);
    register_key_handler(0, 0, KEY_Q, STATE_DOWN, record<2>);
    // The press went to another window; only the release arrives.
    queue_mouse_button_event(KEY_SLOT_MOUSE_RIGHT, STATE_UP);
    queue_key_event(KEY_Q, STATE_DOWN);
    drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].handler, 2);
    EXPECT_EQ(modifier_mask, 0u);
}

TEST_F(input_events, mouse_events_are_dropped_while_the_mouse_is_off)
{
    register_key_handler(0, 0, KEY_SLOT_MOUSE_LEFT, STATE_DOWN, record<1>);
    queue_mouse_button_event(KEY_SLOT_MOUSE_LEFT, STATE_DOWN);
    drain();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(modifier_mask, 0u);
}

TEST_F(input_events, controller_events_keep_their_player)
{
    constexpr int32_t ACTION_SHIFT_UP = 0;
    const int32_t slot = KEY_SLOT_FIRST_ACTION + ACTION_SHIFT_UP;
    register_key_handler(1, 5, slot, STATE_DOWN, record<1>);
    register_key_handler(0, 6, slot, STATE_DOWN, record<2>);
    queue_action_event(1, ACTION_SHIFT_UP, STATE_DOWN);
    queue_action_event(2, ACTION_SHIFT_UP, STATE_DOWN);  // nobody's
    drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].handler, 1);
    EXPECT_EQ(seen[0].event.player, 1);
    EXPECT_EQ(seen[0].event.tag, 5);
    EXPECT_EQ(seen[0].event.value, 255);

    // The "Left" button of a pad lands on the left-arrow slot.
    seen.clear();
    register_key_handler(0, 0, 0xCB, STATE_DOWN, record<3>);
    queue_action_event(0, -68, STATE_DOWN);
    drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].handler, 3);
}

TEST_F(input_events, axis_events_want_their_exact_state_and_keep_their_reading)
{
    constexpr int32_t STEERING_SLOT = 264;
    register_key_handler(0, 1, STEERING_SLOT, STATE_EITHER, record<1>);
    register_key_handler(0, 2, STEERING_SLOT, STATE_HELD_DOWN, record<2>);
    t_input_event steering{INPUT_SOURCE_STEERING_AXIS, 0, 0, 0, STATE_HELD_DOWN, STEERING_SLOT, 40};
    EXPECT_EQ(dispatch_action_event(steering), 0);
    steering.state = STATE_DOWN;  // centred: no binding wants it exactly
    dispatch_action_event(steering);
    t_input_event other{99, 0, 0, 0, STATE_HELD_DOWN, STEERING_SLOT, 40};
    dispatch_action_event(other);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].handler, 2);
    EXPECT_EQ(seen[0].event.tag, 2);
    EXPECT_EQ(seen[0].event.value, 40);
}

TEST(key_characters, tables_and_lookup)
{
    EXPECT_EQ(get_key_character(0x10), 'Q');
    EXPECT_EQ(get_key_character(0x39), ' ');
    EXPECT_EQ(get_key_character(0x95), '.');
    EXPECT_EQ(get_key_character(0x3B), 0x3B);  // F1 names no character
    EXPECT_EQ(get_shifted_key_character(0x04), 163);
    EXPECT_EQ(get_shifted_key_character(0x28), '\'');
    EXPECT_EQ(get_shifted_key_character(0x1E), 'A');
    EXPECT_EQ(find_key_for_character('Q'), 0x10);
    EXPECT_EQ(find_key_for_character(0x10), 0);
}

}  // namespace
