#include <gtest/gtest.h>

#include "car_model_fixture.h"
#include "databases/db_engine.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "host/host_keys.h"
#include "host/host_window.h"
#include "physics/car_controls.h"
#include "physics/ph_world.h"
#include "platform/console.h"
#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"

namespace {

t_input_event value_event(int32_t value)
{
    t_input_event event{};
    event.value = static_cast<int16_t>(value);
    return event;
}

void apply_inputs(t_car_model& model)
{
    replay_controls_in(model, 0);
    apply_driver_inputs(model, 0, get_player_replay_controls(0));
    replay_controls_out(model, 0);
}

TEST_F(car_model_test, a_full_accelerator_press_ramps_the_throttle_at_the_engines_rate)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    const float rate = get_car_model_engine(model)->accelerator_speed;
    accelerate_pressed(&model, value_event(FULL_KEY_VALUE));
    EXPECT_EQ(model.digital_accelerator_target, 1.0f)
        << "the full value 0.5 makes a press worth 2, held at 1";
    const int32_t ticks = static_cast<int32_t>(1.0f / (rate * physics_dt));
    for (int32_t tick = 1; tick <= ticks; ++tick) {
        apply_inputs(model);
        EXPECT_NEAR(model.throttle, std::min(rate * physics_dt * static_cast<float>(tick), 1.0f),
                    0.5f / 255.0f)
            << tick;
    }
    apply_inputs(model);
    EXPECT_EQ(model.throttle, 1.0f);
    accelerate_released(&model);
    apply_inputs(model);
    EXPECT_EQ(model.throttle, 0.0f);
    // A half press of an analogue button reaches the full target too.
    accelerate_pressed(&model, value_event(128));
    EXPECT_EQ(model.digital_accelerator_target, 1.0f);
    accelerate_pressed(&model, value_event(51));
    EXPECT_NEAR(model.digital_accelerator_target, 0.4f, 1e-6f);
}

TEST_F(car_model_test, controls_are_rounded_to_what_a_replay_stores)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    struct t_case {
        float steering;
        int8_t byte;
    };
    constexpr t_case cases[] = {{-0.5f, -64}, {0.5f, 64}, {1.0f, 127}, {-1.0f, -127}, {0.0f, 0}, {0.004f, 1}};
    for (const t_case& c : cases) {
        model.steering = c.steering;
        apply_inputs(model);
        EXPECT_EQ(model.steering_byte, c.byte) << c.steering;
        EXPECT_FLOAT_EQ(model.steering, static_cast<float>(c.byte) / 127.0f) << c.steering;
    }
}

TEST_F(car_model_test, analogue_axes_take_their_dead_zones_and_a_resting_pedal_gives_way_to_a_held_key)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    set_player_controller_type(0, 0);
    struct t_case {
        float dead_zone;
        int32_t value;
        float steering;
    };
    constexpr t_case steering_cases[] = {
        {0.0f, 0, -1.0f},  {0.0f, 255, 0.9921875f}, {0.0f, 128, 0.0f},   {0.0f, 64, -0.5f},
        {0.2f, 140, 0.0f}, {0.2f, 192, 0.375f},     {0.2f, 64, -0.375f}, {0.2f, 0, -1.0f},
    };
    for (const t_case& c : steering_cases) {
        car_model_settings.steering_deadzone = c.dead_zone;
        analogue_steering(&model, value_event(c.value));
        EXPECT_FLOAT_EQ(model.steering, c.steering) << "dead zone " << c.dead_zone << " value " << c.value;
    }
    car_model_settings.analogue_steering = 0;
    analogue_steering(&model, value_event(255));
    EXPECT_FLOAT_EQ(model.steering, -1.0f) << "analogue steering off leaves the steering alone";

    analogue_accelerator(&model, 255, model.analogue_accelerator);
    EXPECT_EQ(model.analogue_accelerator, 1.0f);
    analogue_accelerator(&model, 0, model.analogue_accelerator);
    EXPECT_EQ(model.analogue_accelerator, 0.0f);
    model.analogue_accelerator = 0.7f;
    accelerate_pressed(&model, value_event(FULL_KEY_VALUE));
    analogue_accelerator(&model, 0, model.analogue_accelerator);
    EXPECT_EQ(model.analogue_accelerator, 0.7f) << "left alone while the key is held";

    // One axis for both pedals: below the centre throttle, above it brake.
    combined_pedal_axis(&model, 0);
    EXPECT_EQ(model.analogue_pedal, 1.0f);
    combined_pedal_axis(&model, 64);
    EXPECT_NEAR(model.analogue_pedal, 128.0f / 255.0f, 1e-6f);
    combined_pedal_axis(&model, 255);
    EXPECT_NEAR(model.analogue_pedal, -254.0f / 255.0f, 1e-6f);
    accelerate_released(&model);
    model.analogue_accelerator = 0.0f;
    apply_inputs(model);
    EXPECT_EQ(model.throttle, 0.0f);
    EXPECT_NEAR(model.brake, 254.0f / 255.0f, 1e-6f);
}

TEST_F(car_model_test, releasing_one_steering_key_centres_the_steering_while_the_other_is_held)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    steer_right_pressed(&model, value_event(FULL_KEY_VALUE));
    steer_left_pressed(&model, value_event(FULL_KEY_VALUE));
    EXPECT_EQ(model.steering, -1.0f);
    steer_left_released(&model);
    EXPECT_EQ(model.steering, 0.0f);
    steer_right_pressed(&model, value_event(FULL_KEY_VALUE));
    EXPECT_EQ(model.steering, 1.0f);
}

TEST_F(car_model_test, the_player_model_commands_drive_the_players_car_and_ignore_other_texts)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    const auto run = [](const char* line) {
        set_console_line(line);
        run_console_line();
    };
    run("player1_model +accelerate");
    EXPECT_NE(model.control_flags & CONTROL_FLAG_ACCELERATE_KEY, 0u);
    run("player1_model +HAND_BRAKE");
    EXPECT_NE(model.control_flags & CONTROL_FLAG_HANDBRAKE_KEY, 0u);
    EXPECT_NE(model.control_flags & CONTROL_FLAG_CLUTCH_OUT, 0u) << "the handbrake drops the clutch";
    run("player1_model +STEER_RIGHT");
    EXPECT_EQ(model.steering, 1.0f);
    const t_car_model before = model;
    run("player1_model +WARP_SPEED");
    run("player2_model -STEER_RIGHT");  // player 2 has no car
    EXPECT_EQ(model.steering, before.steering);
    EXPECT_EQ(model.control_flags, before.control_flags);
    // The car's place is kept in a file and taken back from it.
    const t_vector3 at = get_mobile_position(model.car);
    run("player1_model +SAVE_MODEL_POSITION");
    set_mobile_position(model.car, {at.x + 10.0f, at.y, at.z});
    run("player1_model +load_model_position");
    EXPECT_NEAR(get_mobile_position(model.car).x, at.x, 1e-3f);
    run("player1_model -Accelerate");
    run("player1_model -hand_brake");
    EXPECT_EQ(model.control_flags & (CONTROL_FLAG_ACCELERATE_KEY | CONTROL_FLAG_HANDBRAKE_KEY), 0u);
}

t_host_message key_message(t_host_message_kind kind, int32_t key)
{
    t_host_message message{};
    message.kind = kind;
    message.key_code = key;
    return message;
}

class car_keys_test : public car_model_test {
protected:
    void SetUp() override
    {
        car_model_test::SetUp();
        init_input_events();
        init_keyboard();
    }
    void TearDown() override
    {
        release_keyboard_device();
        init_input_events();
        clear_key_handlers();
        car_model_test::TearDown();
    }
};

TEST_F(car_keys_test, held_keys_reach_the_car_through_the_input_layer_and_are_read_again_after_a_reset)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    const t_car_control_key_handlers& h = car_control_key_handlers;
    register_key_handler(0, 0, KEY_UP, STATE_HELD_DOWN, h.accelerate_down);
    register_key_handler(0, 0, KEY_UP, STATE_UP, h.accelerate_up);
    register_key_handler(0, 0, KEY_LEFT, STATE_HELD_DOWN, h.steer_left_down);
    register_key_handler(0, 0, KEY_LEFT, STATE_UP, h.steer_left_up);
    register_key_handler(1, 0, KEY_DOWN, STATE_HELD_DOWN, h.brake_down);  // player 1 has no car

    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_UP));
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_LEFT));
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_DOWN));
    for (int32_t frame = 0; frame < 3; ++frame) {
        process_input_events();
        apply_inputs(model);
    }
    EXPECT_NE(model.control_flags & CONTROL_FLAG_ACCELERATE_KEY, 0u);
    EXPECT_GT(model.throttle, 0.0f);
    EXPECT_EQ(model.steering, -1.0f);
    EXPECT_EQ(model.control_flags & CONTROL_FLAG_BRAKE_KEY, 0u) << "another player's key";

    // A reset clears the controls; the held keys are read again, the keyboard's Right arrow last.
    init_car_model_state(model);
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_RIGHT));
    sync_car_controls_with_held_keys(&model);
    EXPECT_NE(model.control_flags & CONTROL_FLAG_ACCELERATE_KEY, 0u);
    EXPECT_NE(model.control_flags & CONTROL_FLAG_BRAKE_KEY, 0u) << "the keyboard's Down arrow brakes";
    EXPECT_EQ(model.steering, 1.0f);
    EXPECT_EQ(model.control_flags & CONTROL_FLAG_HANDBRAKE_KEY, 0u);

    for (int32_t key : {KEY_UP, KEY_LEFT, KEY_DOWN, KEY_RIGHT}) {
        handle_key_message(key_message(HOST_MESSAGE_KEY_UP, key));
    }
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_C));
    process_input_events();
    EXPECT_EQ(model.control_flags & CONTROL_FLAG_ACCELERATE_KEY, 0u);
    EXPECT_EQ(model.steering, 0.0f);
    sync_car_controls_with_held_keys(&model);
    EXPECT_EQ(model.control_flags & CONTROL_FLAG_BRAKE_KEY, 0u);
    EXPECT_NE(model.control_flags & CONTROL_FLAG_HANDBRAKE_KEY, 0u);
    apply_inputs(model);
    EXPECT_EQ(model.handbrake, 1.0f);
    EXPECT_EQ(model.clutch, 0.0f);
}

TEST_F(car_model_test, the_braking_assist_holds_a_car_that_rolls_backwards_in_a_forward_gear)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    const float max_dcc = 10.0f;
    set_entity_float(model.car, FLOAT_TYPE_MAX_DCC, max_dcc);
    model.gear = GEAR_FIRST;
    model.local_velocity = {0.0f, 0.0f, -2.0f};
    model.analogue_accelerator = 1.0f;
    apply_inputs(model);
    EXPECT_EQ(model.auto_brake_state, AUTO_BRAKE_ROLLING) << "without the assist";
    EXPECT_EQ(model.throttle, 1.0f);

    set_player_assist(0, DRIVER_ASSIST_BRAKE, 0);
    apply_inputs(model);
    EXPECT_EQ(model.auto_brake_state, AUTO_BRAKE_HOLDING);
    EXPECT_EQ(model.throttle, 0.0f);
    EXPECT_NEAR(model.brake, 0.2f, 0.5f / 255.0f);
    EXPECT_FLOAT_EQ(get_entity_float(model.car, FLOAT_TYPE_DRIVER_BRAKE_INPUT), -0.2f);

    model.gear = GEAR_REVERSE;
    apply_inputs(model);
    EXPECT_EQ(model.auto_brake_state, AUTO_BRAKE_IDLE) << "in reverse rolling back is driving";

    // Without a deceleration limit the assist cannot work out a brake: it holds the throttle off.
    set_entity_float(model.car, FLOAT_TYPE_MAX_DCC, 0.0f);
    model.gear = GEAR_FIRST;
    apply_inputs(model);
    EXPECT_EQ(model.throttle, 0.0f);
    EXPECT_EQ(model.brake, 0.0f);
}
}  // namespace

namespace {

int32_t recorded_frames = 0;
t_car_model recorded{};

void record_frame(t_car_model& model)
{
    ++recorded_frames;
    recorded = model;
}

// Plays back what the recorder kept.
void play_frame(t_car_model& model)
{
    model.throttle_byte = recorded.throttle_byte;
    model.brake_byte = recorded.brake_byte;
    model.steering_byte = recorded.steering_byte;
}

TEST_F(car_model_test, a_replay_plays_back_exactly_the_controls_that_were_recorded)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    recorded_frames = 0;
    t_car_model_services services{};
    services.record_replay_frame = record_frame;
    services.play_replay_frame = play_frame;
    add_car_model_services(services);

    set_replay_mode(REPLAY_MODE_RECORDING);
    model.steering = -0.5f;
    model.analogue_brake = 0.3f;
    model.analogue_accelerator = 0.8f;
    accelerate_pressed(&model, value_event(FULL_KEY_VALUE));
    apply_inputs(model);
    EXPECT_EQ(recorded_frames, 1);
    EXPECT_EQ(recorded.steering_byte, -64);
    EXPECT_EQ(recorded.throttle_byte, 204);
    EXPECT_EQ(recorded.brake_byte, 77);
    EXPECT_EQ(get_player_replay_controls(0).control_flags, model.control_flags)
        << "the tick reads the flags from the player's record";
    const float throttle = model.throttle;
    const float brake = model.brake;
    const float steering = model.steering;

    // Playing back: whatever the live controls say, the recorded bytes drive the car.
    set_replay_mode(REPLAY_MODE_PLAYING);
    model.steering = 1.0f;
    model.analogue_accelerator = 0.0f;
    model.analogue_brake = 0.0f;
    apply_inputs(model);
    EXPECT_EQ(recorded_frames, 1) << "nothing is recorded while a replay plays";
    EXPECT_EQ(model.throttle, throttle);
    EXPECT_EQ(model.brake, brake);
    EXPECT_EQ(model.steering, steering);
    set_replay_mode(REPLAY_MODE_IDLE);
}
}  // namespace
