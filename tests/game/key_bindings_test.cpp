// The pad key tables the controls screens cycle through, and the stick that moves the menu
// highlight like a d-pad.
#include <string>

#include <gtest/gtest.h>

#include "entity/mobile/camera/ca_modes.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "physics/car_controls.h"
#include "support/test_folder.h"

namespace {

void exit_session_key(t_input_event&) {}
void show_menu_key(t_input_event&) {}

class in_game_bindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("in_game_bindings");
        init_game_options(0);
        init_input_events();
        set_in_game_key_hooks({show_menu_key, exit_session_key, nullptr, nullptr, nullptr});
    }
    void TearDown() override
    {
        clear_key_handlers();
        reset_keyboard_keys();
        set_in_game_key_hooks({});
        set_in_game_binding_mode(IN_GAME_BINDING_RACE);
        remove_test_folder(folder);
    }
    t_test_folder folder;
};

}  // namespace

TEST_F(in_game_bindings, each_situation_binds_its_own_keys)
{
    struct t_binding {
        int32_t player;
        int32_t key;
        int32_t state;
        t_key_handler_function handler;
    };
    set_human_player_count(2);
    set_keyboard_key_for_action(1, CONTROLLER_ACTION_STEER_LEFT, 30);
    set_keyboard_key_for_action(1, CONTROLLER_ACTION_BRAKE, 45);
    set_in_game_binding_mode(IN_GAME_BINDING_RACE);
    bind_in_game_events();
    const t_car_control_key_handlers& car = car_control_key_handlers;
    const t_binding racing[] = {
        {1, 30, STATE_HELD_DOWN, car.steer_left_down},
        {1, 30, STATE_UP, car.steer_left_up},
        {1, 45, STATE_HELD_DOWN, car.brake_down},
        // The keyboard drives by its own map, not the pad's: the up arrow accelerates.
        {0, 200, STATE_HELD_DOWN, car.accelerate_down},
        {0, 208, STATE_UP, car.brake_up},
        {0, 1, STATE_DOWN, show_menu_key},
        {0, get_player_action_key(0, CONTROLLER_ACTION_GEAR_UP), STATE_DOWN, car.gear_up_down},
    };
    for (const t_binding& b : racing) {
        EXPECT_EQ(find_key_handler(b.player, b.key, MODIFIER_NONE, b.state), b.handler)
            << "racing: player " << b.player << " key " << b.key;
    }
    // Player 0's steer-left key is not player 1's.
    EXPECT_EQ(find_key_handler(0, 30, MODIFIER_NONE, STATE_HELD_DOWN), nullptr);

    clear_key_handlers();
    init_input_events();
    set_in_game_binding_mode(IN_GAME_BINDING_ATTRACT);
    bind_in_game_events();
    for (int32_t key : {static_cast<int32_t>(PAD_KEY_CROSS), static_cast<int32_t>(PAD_KEY_L1), 255}) {
        EXPECT_EQ(find_key_handler(0, key, MODIFIER_NONE, STATE_DOWN), exit_session_key)
            << "attract: " << key;
    }

    // In replay viewing a player without a change-view key still changes the camera with R1.
    clear_key_handlers();
    init_input_events();
    set_player_action_key(1, CONTROLLER_ACTION_CHANGE_VIEW, -1);
    set_in_game_binding_mode(IN_GAME_BINDING_REPLAY);
    bind_in_game_events();
    EXPECT_EQ(find_key_handler(1, PAD_KEY_R1, MODIFIER_NONE, STATE_DOWN), change_camera_view_key);
    EXPECT_EQ(find_key_handler(0, 1, MODIFIER_NONE, STATE_DOWN), show_menu_key);
    EXPECT_EQ(find_key_handler(1, 30, MODIFIER_NONE, STATE_HELD_DOWN), nullptr) << "no driving in a replay";
}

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
