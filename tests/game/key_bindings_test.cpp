// The pad key tables the controls screens cycle through, and the stick that moves the menu
// highlight like a d-pad.
#include <string>

#include <gtest/gtest.h>

#include "game/g_keys.h"

TEST(key_bindings, buttons_cycle_with_wrap_around_and_never_offer_left_or_right)
{
    struct t_case {
        int32_t from;
        int32_t next;
        int32_t previous;
    };
    const t_case cases[] = {
        {PAD_KEY_DOWN, PAD_KEY_R1, PAD_KEY_UP},          // skips nothing forward
        {PAD_KEY_CROSS, PAD_KEY_SQUARE, PAD_KEY_L2},     // wraps backward
        {PAD_KEY_L2, PAD_KEY_CROSS, PAD_KEY_L1},         // wraps forward
        {PAD_KEY_TRIANGLE, PAD_KEY_UP, PAD_KEY_CIRCLE},  // Left and Right skipped
        {PAD_KEY_UP, PAD_KEY_DOWN, PAD_KEY_TRIANGLE},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(next_button_key_type(c.from), c.next) << c.from;
        EXPECT_EQ(previous_button_key_type(c.from), c.previous) << c.from;
    }
    // A full turn either way visits the ten offered buttons once each.
    for (int32_t direction : {1, -1}) {
        int32_t code = PAD_KEY_CROSS;
        for (int32_t step = 0; step < 10; ++step) {
            code = direction > 0 ? next_button_key_type(code) : previous_button_key_type(code);
            EXPECT_NE(code, PAD_KEY_LEFT);
            EXPECT_NE(code, PAD_KEY_RIGHT);
        }
        EXPECT_EQ(code, PAD_KEY_CROSS);
    }
}

TEST(key_bindings, axes_cycle_with_wrap_around)
{
    EXPECT_EQ(next_axis_key_type(PAD_KEY_RIGHT_STICK_Y), PAD_KEY_LEFT_STICK_X);
    EXPECT_EQ(previous_axis_key_type(PAD_KEY_LEFT_STICK_X), PAD_KEY_RIGHT_STICK_Y);
    EXPECT_EQ(next_axis_key_type(PAD_KEY_LEFT_STICK_Y), PAD_KEY_RIGHT_STICK_X);
}

TEST(key_bindings, pad_codes_have_names_and_unknown_codes_are_fatal)
{
    EXPECT_EQ(std::string(get_pad_key_name(PAD_KEY_LEFT_STICK_X)), "Left stick X");
    EXPECT_EQ(std::string(get_pad_key_name(PAD_KEY_R2)), "R2");
    EXPECT_DEATH(get_pad_key_name(201), "unknown key type 201");
    EXPECT_DEATH(find_key_type_index(PAD_KEY_LEFT_STICK_X), "unknown key type 264");
    EXPECT_DEATH(next_axis_key_type(PAD_KEY_CROSS), "unknown key type 272");
}

TEST(key_bindings, a_pushed_stick_gives_one_press_held_calls_and_one_release)
{
    struct t_step {
        bool vertical;
        int32_t value;
        int32_t code;
        int32_t state;
    };
    const t_step steps[] = {
        {false, 128 + 80, 0, STATE_INVALID},  // at the threshold: not yet pushed
        {false, 128 + 81, PAD_KEY_RIGHT, STATE_DOWN},
        {false, 255, PAD_KEY_RIGHT, STATE_HELD_DOWN},
        {false, 255, PAD_KEY_RIGHT, STATE_HELD_DOWN},
        {false, 130, PAD_KEY_RIGHT, STATE_UP},
        {false, 130, 0, STATE_INVALID},
        {true, 0, PAD_KEY_UP, STATE_DOWN},
        {true, 128, PAD_KEY_UP, STATE_UP},
        {true, 255, PAD_KEY_DOWN, STATE_DOWN},
    };
    t_stick_latch latch{};
    int32_t index = 0;
    for (const t_step& s : steps) {
        const t_stick_press press = convert_stick_to_dpad(latch, s.vertical, s.value);
        EXPECT_EQ(press.state, s.state) << "step " << index;
        if (s.state != STATE_INVALID) {
            EXPECT_EQ(press.code, s.code) << "step " << index;
        }
        ++index;
    }
}
