// What the controls screens bind drives the car in a race of the real game: a key taken by the
// keyboard set-up and a pad button taken by the controller set-up, and both stay bound when the
// game saves its options and starts again.
#include <SDL.h>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_save.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "screens/fe_start.h"
#include "screens/s_ctrls.h"
#include "screens/s_kbctrl.h"
#include "screens/s_pcctrl.h"
#include "screens/s_sopt.h"
#include "support/session/game_harness.h"

namespace {

constexpr int64_t FRAME_NS = 16666667;  // a 60 Hz display
constexpr int32_t DRIVE_FRAMES = 900;   // the start lights, then some seconds of driving
constexpr float SPEED_GAIN = 10.0f;     // m/s a held accelerator adds to the speed the car has idle
constexpr int32_t KEY_A = 30;
constexpr int32_t KEY_UP = 200;
// SDL's virtual pad: the north face button, and its trigger axes.
constexpr int PAD_NORTH_BUTTON = 3;
constexpr int PAD_TRIGGER_AXES[] = {4, 5};

float player_car_speed()
{
    t_entity* car = get_player_car_entity(get_player_entity_by_id(0));
    if (car == nullptr) {
        return 0.0f;
    }
    t_vector4 velocity{};
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    return std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
}

// A race without computer cars in which `each_frame` runs at the start of every frame; the
// player's speed at the end.
template <typename F> float race_speed(F each_frame)
{
    t_harness_session session;
    session.human_players = 1;
    session.max_ai_cars = 0;
    session.laps = 3;
    session.draw = false;
    session.frames = DRIVE_FRAMES;
    float speed = 0.0f;
    session.on_frame = [&](int32_t frame) {
        each_frame(frame);
        if (frame == DRIVE_FRAMES - 1) {
            speed = player_car_speed();
        }
    };
    run_harness_session(session);
    return speed;
}

// The key pressed at the first frame and held after it.
float speed_holding_key(int32_t key)
{
    return race_speed(
        [key](int32_t frame) { queue_key_event(key, frame == 0 ? STATE_DOWN : STATE_HELD_DOWN); });
}

class controls_drive : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({.frame_step_ns = FRAME_NS})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        push_ui_events_overlay();  // the front end's keys, under the set-up screens' own
    }
    void TearDown() override
    {
        reset_keyboard_keys();
        init_game_options(0);
    }
};

}  // namespace

TEST_F(controls_drive, a_key_taken_by_the_keyboard_set_up_drives_the_car_and_is_saved)
{
    set_player_controller_type(0, 0);
    begin_keyboard_capture(CONTROLLER_ACTION_ACCELERATE);
    ASSERT_TRUE(is_keyboard_capture_active());
    EXPECT_FALSE(take_keyboard_capture_key(219)) << "a Windows key is passed over";
    EXPECT_TRUE(is_keyboard_capture_active());
    EXPECT_TRUE(take_keyboard_capture_key(KEY_A));
    EXPECT_FALSE(is_keyboard_capture_active());
    ASSERT_EQ(get_keyboard_key_for_action(0, CONTROLLER_ACTION_ACCELERATE), KEY_A);

    const float idle = race_speed([](int32_t) {});
    const float old_key = speed_holding_key(KEY_UP);
    const float new_key = speed_holding_key(KEY_A);
    EXPECT_GT(new_key, idle + SPEED_GAIN) << "the new key accelerates";
    EXPECT_NEAR(old_key, idle, 0.5f) << "the old key accelerates no more";

    // Saved with the options and a volume, and back when a game that starts afresh loads the
    // automatic save.
    change_sopt_volume(SOPT_SLIDER_SOUND, -SOPT_VOLUME_STEP);
    const float volume = get_sound_volume();
    ASSERT_EQ(write_save(0, 0, SAVE_TYPE_AUTOSAVE, 1), 1);
    reset_keyboard_keys();
    init_game_options(0);
    EXPECT_EQ(get_keyboard_key_for_action(0, CONTROLLER_ACTION_ACCELERATE), KEY_UP) << "the defaults";
    EXPECT_NE(get_sound_volume(), volume);
    ASSERT_EQ(load_save(0, 0, SAVE_TYPE_AUTOSAVE, 1), 1);
    EXPECT_EQ(get_keyboard_key_for_action(0, CONTROLLER_ACTION_ACCELERATE), KEY_A);
    EXPECT_FLOAT_EQ(get_sound_volume(), volume);
    EXPECT_GT(speed_holding_key(KEY_A), idle + SPEED_GAIN);
}

TEST_F(controls_drive, a_pad_button_taken_by_the_controller_set_up_drives_the_car)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = 6;
    description.nbuttons = 15;
    description.vendor_id = 0x1234;
    description.product_id = 0x0042;
    description.name = "Virtual Pad";
    const int index = SDL_JoystickAttachVirtualEx(&description);
    SDL_Joystick* pad = index < 0 ? nullptr : SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    for (int axis : PAD_TRIGGER_AXES) {
        SDL_JoystickSetVirtualAxis(pad, axis, -32768);
    }
    restart_harness_controllers();
    ASSERT_EQ(get_player_device(0), 0) << "the pad is the first player's device";
    ASSERT_FALSE(is_player_device_keyboard(0));

    // Both players may take the keyboard; the pad serves one player only.
    ASSERT_TRUE(is_player_device_keyboard(1));
    EXPECT_FALSE(step_player_device(1, -1)) << "the first player's pad";
    EXPECT_TRUE(step_player_device(0, 1));
    EXPECT_TRUE(is_player_device_keyboard(0));
    EXPECT_EQ(get_player_controller_type(0), 0);
    EXPECT_FALSE(step_player_device(0, 1)) << "nothing after the keyboard";
    EXPECT_TRUE(step_player_device(0, -1));
    ASSERT_EQ(get_player_device(0), 0);

    // The controller set-up waits for the button of the accelerate row.
    button_baseline_taken = false;
    begin_controller_capture(ACTION_ACCELERATE);
    ASSERT_TRUE(is_controller_capture_active());
    EXPECT_FALSE(poll_controller_capture()) << "the rest state first";
    SDL_JoystickSetVirtualButton(pad, PAD_NORTH_BUTTON, 1);
    EXPECT_TRUE(poll_controller_capture());
    EXPECT_FALSE(is_controller_capture_active());
    SDL_JoystickSetVirtualButton(pad, PAD_NORTH_BUTTON, 0);
    ASSERT_EQ(get_action_control(1, ACTION_ACCELERATE), PAD_NORTH_BUTTON);

    // The controllers start again from the stored map: the button stays the accelerator.
    restart_harness_controllers();
    ASSERT_EQ(get_action_control(1, ACTION_ACCELERATE), PAD_NORTH_BUTTON);
    for (int32_t action = ACTION_ACCELERATE_BRAKE_AXIS; action <= ACTION_STEER_AXIS; ++action) {
        clear_action_mapping(action, 1);  // only the button may drive
    }
    apply_player_action_map(1);

    const auto hold_button = [pad](bool down) {
        return [pad, down](int32_t /*frame*/) {
            SDL_JoystickSetVirtualButton(pad, PAD_NORTH_BUTTON, down ? 1 : 0);
            poll_controllers();
        };
    };
    const float idle = race_speed(hold_button(false));
    EXPECT_GT(race_speed(hold_button(true)), idle + SPEED_GAIN);

    SDL_JoystickClose(pad);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_JoystickDetachVirtual(i);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    restart_harness_controllers();
}
