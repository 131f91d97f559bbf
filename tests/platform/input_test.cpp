#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/input/action_map.h"
#include "platform/input/input.h"
#include "support/test_folder.h"
#include "virtual_joysticks.h"

namespace {

struct t_expected_binding {
    int32_t action;
    t_control_kind kind;
    int32_t control;
};

void expect_bindings(const t_action_bindings& bindings, std::initializer_list<t_expected_binding> expected)
{
    for (const t_expected_binding& binding : expected) {
        EXPECT_EQ(static_cast<int>(bindings[binding.action].kind), static_cast<int>(binding.kind))
            << "action " << binding.action;
        EXPECT_EQ(bindings[binding.action].control, binding.control) << "action " << binding.action;
    }
}

using controllers = virtual_joysticks;

}  // namespace

TEST_F(controllers, are_listed_with_numbered_duplicates_then_the_keyboard)
{
    plug(VIRTUAL_PAD);
    plug(VIRTUAL_PAD);
    plug({SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0, "Virtual Pad Pro"});
    plug({SDL_JOYSTICK_TYPE_WHEEL, 3, 10, 0, "Virtual"});
    init_controllers(1);

    ASSERT_EQ(get_controller_count(), 4);
    EXPECT_EQ(input_device_list.count, 4);
    const char* expected[] = {"Virtual Pad", "Virtual Pad (2)", "Virtual Pad Pro",
                              "Virtual (4)", "Keyboard",        ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(input_device_list.names[i], expected[i]) << "entry " << i;
    }
    EXPECT_EQ(controller_is_wheel_or_joystick(0), 0);
    EXPECT_EQ(controller_is_wheel_or_joystick(3), 1);
    EXPECT_EQ(controller_has_force_feedback(0), 0);
    EXPECT_EQ(controller_has_force_feedback(4), -1);
    EXPECT_EQ(controller_is_wheel_or_joystick(-1), -1);
    EXPECT_EQ(player_devices[0].controller_index, 0);
    EXPECT_EQ(player_devices[1].controller_index, 1);
    EXPECT_EQ(get_action_count(), 14);
    EXPECT_STREQ(get_action_name(ACTION_REVERSE_VIEW, 2), "Reverse View");
}

TEST_F(controllers, one_pad_leaves_player_two_on_the_keyboard_and_none_leaves_both_on_zero)
{
    init_controllers(1);
    EXPECT_EQ(get_controller_count(), 0);
    EXPECT_STREQ(input_device_list.names[0], "Keyboard");
    EXPECT_EQ(player_devices[0].controller_index, 0);
    EXPECT_EQ(player_devices[1].controller_index, 0);
    shutdown_controllers();

    plug(VIRTUAL_PAD);
    init_controllers(1);
    EXPECT_EQ(player_devices[0].controller_index, 0);
    EXPECT_EQ(player_devices[1].controller_index, 1);
    EXPECT_STREQ(input_device_list.names[1], "Keyboard");
}

TEST_F(controllers, more_than_the_list_holds_are_cut)
{
    for (int i = 0; i < CONTROLLER_CAPACITY + 1; ++i) {
        plug(VIRTUAL_PAD);
    }
    init_controllers(1);
    EXPECT_EQ(get_controller_count(), CONTROLLER_CAPACITY);
    EXPECT_EQ(input_device_list.count, DEVICE_LIST_CAPACITY - 2);
    EXPECT_STREQ(input_device_list.names[DEVICE_LIST_CAPACITY - 2], "Keyboard");
    EXPECT_STREQ(input_device_list.names[DEVICE_LIST_CAPACITY - 1], "");
}

TEST_F(controllers, pads_and_wheels_get_default_maps)
{
    plug(VIRTUAL_PAD);
    plug(VIRTUAL_WHEEL);
    plug({SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 15, 0, "Pad Without Triggers"});
    plug({SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 15, 0, "Pad Without Right Stick"});
    init_controllers(1);

    t_host_joystick_info info{};
    ASSERT_TRUE(host_describe_joystick(0, info));
    expect_bindings(default_action_bindings(info),
                    {{ACTION_STEER_AXIS, CONTROL_AXIS, PAD_STEERING_AXIS},
                     {ACTION_ACCELERATE_AXIS, CONTROL_AXIS, PAD_ACCELERATE_AXIS},
                     {ACTION_BRAKE_AXIS, CONTROL_AXIS, PAD_BRAKE_AXIS},
                     {ACTION_ACCELERATE_BRAKE_AXIS, CONTROL_NONE, 0},
                     {ACTION_LEFT, CONTROL_BUTTON, PAD_DPAD_LEFT},
                     {ACTION_RIGHT, CONTROL_BUTTON, PAD_DPAD_RIGHT},
                     {ACTION_SHIFT_UP, CONTROL_BUTTON, PAD_SOUTH},
                     {ACTION_SHIFT_DOWN, CONTROL_BUTTON, PAD_WEST},
                     {ACTION_VIEW, CONTROL_BUTTON, PAD_NORTH},
                     {ACTION_REVERSE_VIEW, CONTROL_BUTTON, PAD_EAST},
                     {ACTION_RACE_MENU, CONTROL_BUTTON, 6},
                     {ACTION_ACCELERATE, CONTROL_NONE, 0}});
    // Player one's format is the pad's defaults, as no map is stored.
    EXPECT_EQ(get_player_action_format(1).bindings[ACTION_STEER_AXIS].mapping, ACTION_MAPPED_BY_DEFAULT);

    ASSERT_TRUE(host_describe_joystick(1, info));
    expect_bindings(default_action_bindings(info), {{ACTION_STEER_AXIS, CONTROL_AXIS, 0},
                                                    {ACTION_ACCELERATE_AXIS, CONTROL_AXIS, 1},
                                                    {ACTION_BRAKE_AXIS, CONTROL_AXIS, 2},
                                                    {ACTION_SHIFT_UP, CONTROL_BUTTON, 0},
                                                    {ACTION_SHIFT_DOWN, CONTROL_BUTTON, 1},
                                                    {ACTION_LEFT, CONTROL_BUTTON, 10 + 3},  // the hat's left
                                                    {ACTION_RIGHT, CONTROL_BUTTON, 10 + 1}});

    ASSERT_TRUE(host_describe_joystick(2, info));
    expect_bindings(default_action_bindings(info), {{ACTION_ACCELERATE_BRAKE_AXIS, CONTROL_AXIS, 3},
                                                    {ACTION_ACCELERATE_AXIS, CONTROL_NONE, 0},
                                                    {ACTION_BRAKE_AXIS, CONTROL_NONE, 0}});

    ASSERT_TRUE(host_describe_joystick(3, info));
    expect_bindings(default_action_bindings(info), {{ACTION_ACCELERATE, CONTROL_BUTTON, 10},
                                                    {ACTION_BRAKE, CONTROL_BUTTON, 9},
                                                    {ACTION_ACCELERATE_BRAKE_AXIS, CONTROL_NONE, 0}});
}

TEST(action_map_file, reads_what_it_writes_and_passes_over_what_it_does_not_know)
{
    const std::string text = "# a comment\n"
                             "[player2]\n"
                             "device=00112233445566778899aabbccddeeff\n"
                             "name = Someone's Pad \r\n"
                             "3=axis:2\n"
                             "4=button:13\n"
                             "12=none\n"
                             "5=button:-1\n"
                             "6=button:256\n"
                             "7=axis:\n"
                             "14=button:1\n"
                             "colour=blue\n"
                             "[somebody]\n"
                             "8=button:3\n"
                             "[player1]\n"
                             "device=NOT-A-GUID\n"
                             "0=axis:1\n";
    const t_stored_action_map map = parse_action_map(text);
    const t_stored_player_map& one = map.players[0];
    const t_stored_player_map& two = map.players[1];
    EXPECT_EQ(one.device, "");
    EXPECT_EQ(one.bindings[0].kind, STORED_BINDING_AXIS);
    EXPECT_EQ(one.bindings[0].control, 1);
    EXPECT_EQ(one.bindings[8].kind, STORED_BINDING_DEFAULT);
    EXPECT_EQ(two.device, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(two.name, "Someone's Pad");
    EXPECT_EQ(two.bindings[3].kind, STORED_BINDING_AXIS);
    EXPECT_EQ(two.bindings[3].control, 2);
    EXPECT_EQ(two.bindings[4].kind, STORED_BINDING_BUTTON);
    EXPECT_EQ(two.bindings[4].control, 13);
    EXPECT_EQ(two.bindings[12].kind, STORED_BINDING_NONE);
    for (int malformed : {5, 6, 7}) {
        EXPECT_EQ(two.bindings[malformed].kind, STORED_BINDING_DEFAULT) << "action " << malformed;
    }

    const std::string written = format_action_map(map);
    const t_stored_action_map again = parse_action_map(written);
    EXPECT_EQ(format_action_map(again), written);
    EXPECT_NE(
        written.find("[player2]\ndevice=00112233445566778899aabbccddeeff\nname=Someone's Pad\n3=axis:2\n"),
        std::string::npos);
}

TEST_F(controllers, a_stored_map_applies_to_its_own_product_only)
{
    plug(VIRTUAL_PAD);
    plug(VIRTUAL_WHEEL);
    init_controllers(1);
    t_host_joystick_info wheel{};
    ASSERT_TRUE(host_describe_joystick(1, wheel));
    shutdown_controllers();

    // Player one names the wheel, which is controller 1; player two names a product not attached.
    write_test_file("config/actionmap.ini",
                    std::string("[player1]\ndevice=") + wheel.guid +
                        "\n3=axis:1\n8=button:5\n9=none\n10=button:200\n11=axis:0\n"
                        "[player2]\ndevice=ffffffffffffffffffffffffffffffff\n3=axis:2\n");
    init_controllers(1);
    EXPECT_EQ(player_devices[0].controller_index, 1);
    EXPECT_EQ(player_devices[1].controller_index, 1);  // the default: the second listed device
    const t_action_bindings& one = get_player_action_format(1).bindings;
    expect_bindings(one, {{ACTION_STEER_AXIS, CONTROL_AXIS, 1},
                          {ACTION_SHIFT_UP, CONTROL_BUTTON, 5},
                          {ACTION_SHIFT_DOWN, CONTROL_NONE, 0},
                          {ACTION_VIEW, CONTROL_NONE, 0},          // the wheel has no button 200
                          {ACTION_REVERSE_VIEW, CONTROL_NONE, 0},  // an axis cannot serve a button action
                          {ACTION_BRAKE_AXIS, CONTROL_AXIS, 2}});  // no line: the wheel's default
    EXPECT_EQ(one[ACTION_STEER_AXIS].mapping, ACTION_MAPPED_BY_USER);
    EXPECT_EQ(one[ACTION_SHIFT_DOWN].mapping, ACTION_UNMAPPED);
    EXPECT_EQ(one[ACTION_BRAKE_AXIS].mapping, ACTION_MAPPED_BY_DEFAULT);
    // Player two's lines were for another product: the wheel's defaults.
    EXPECT_EQ(get_player_action_format(2).bindings[ACTION_STEER_AXIS].control, 0);
}

TEST_F(controllers, two_players_with_the_same_product_get_one_device_each)
{
    plug(VIRTUAL_PAD);
    plug(VIRTUAL_PAD);
    init_controllers(1);
    t_host_joystick_info pad{};
    ASSERT_TRUE(host_describe_joystick(0, pad));
    shutdown_controllers();
    write_test_file("config/actionmap.ini",
                    std::string("[player1]\ndevice=") + pad.guid + "\n[player2]\ndevice=" + pad.guid + "\n");
    init_controllers(1);
    EXPECT_EQ(player_devices[0].controller_index, 0);
    EXPECT_EQ(player_devices[1].controller_index, 1);
}

namespace {

// Controls-screen captures on player one's pad.
class capture : public virtual_joysticks {
protected:
    void SetUp() override
    {
        virtual_joysticks::SetUp();
        pad = plug(VIRTUAL_PAD);
        init_controllers(1);
        clear_control_capture();
        find_player_devices();
        set_controller_raw_data_format(0);
        rebuild_player_action_maps();
    }

    void set_button(int button, bool down) { SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0); }
    void set_axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(pad, axis, value); }
    const t_action_bindings& bindings() { return get_player_action_format(1).bindings; }

    SDL_Joystick* pad = nullptr;
};

}  // namespace

TEST_F(capture, takes_a_button_pressed_after_the_baseline_and_exchanges_bindings)
{
    button_baseline_taken = false;
    set_button(PAD_NORTH, true);  // held while the baseline is taken
    set_controller_raw_data_format(0);
    EXPECT_EQ(capture_control(1, CAPTURE_BUTTON, ACTION_SHIFT_UP), NO_CONTROL);
    EXPECT_TRUE(button_baseline_taken);
    EXPECT_EQ(capture_control(1, CAPTURE_BUTTON, ACTION_SHIFT_UP), NO_CONTROL);
    set_button(PAD_NORTH, false);
    EXPECT_EQ(capture_control(1, CAPTURE_BUTTON, ACTION_SHIFT_UP), NO_CONTROL);
    set_button(PAD_NORTH, true);
    // The north button was View's: View takes Shiftup's old button.
    EXPECT_EQ(capture_control(1, CAPTURE_BUTTON, ACTION_SHIFT_UP), PAD_NORTH);
    expect_bindings(bindings(),
                    {{ACTION_SHIFT_UP, CONTROL_BUTTON, PAD_NORTH}, {ACTION_VIEW, CONTROL_BUTTON, PAD_SOUTH}});
    EXPECT_EQ(bindings()[ACTION_SHIFT_UP].mapping, ACTION_MAPPED_BY_USER);
    EXPECT_EQ(get_action_control(1, ACTION_SHIFT_UP), PAD_NORTH);

    // Written back, and read again as the same map.
    const t_stored_player_map stored = read_action_map_file(ACTION_MAP_FILE).players[0];
    t_host_joystick_info info{};
    ASSERT_TRUE(host_describe_joystick(0, info));
    EXPECT_EQ(stored.device, info.guid);
    EXPECT_EQ(stored.name, "Virtual Pad");
    EXPECT_EQ(stored.bindings[ACTION_SHIFT_UP].kind, STORED_BINDING_BUTTON);
    EXPECT_EQ(stored.bindings[ACTION_SHIFT_UP].control, PAD_NORTH);
    EXPECT_EQ(stored.bindings[ACTION_VIEW].control, PAD_SOUTH);
    const t_action_bindings captured = bindings();
    build_player_action_map(1);
    for (int action = 0; action < ACTION_COUNT; ++action) {
        EXPECT_EQ(bindings()[action].kind, captured[action].kind) << "action " << action;
        EXPECT_EQ(bindings()[action].control, captured[action].control) << "action " << action;
    }
}

TEST_F(capture, refuses_a_mode_that_does_not_suit_the_action)
{
    button_baseline_taken = true;
    set_button(PAD_EAST, true);
    set_axis(PAD_STEERING_AXIS, 32767);
    EXPECT_EQ(capture_control(1, CAPTURE_AXIS, ACTION_VIEW), NO_CONTROL);
    EXPECT_EQ(capture_control(1, CAPTURE_BUTTON, ACTION_STEER_AXIS), NO_CONTROL);
    EXPECT_EQ(capture_control(1, 2, ACTION_VIEW), NO_CONTROL);
    EXPECT_EQ(capture_control(1, CAPTURE_BUTTON, ACTION_COUNT), NO_CONTROL);
    EXPECT_EQ(capture_control(3, CAPTURE_BUTTON, ACTION_VIEW), NO_CONTROL);
}

TEST_F(capture, takes_an_axis_moved_past_its_threshold)
{
    // Rest states: an axis centred, one at its low end and one at its high end.
    set_axis(0, 0);
    set_axis(1, -32768);
    set_axis(2, 32767);
    set_controller_raw_data_format(0);
    struct t_case {
        int axis;
        Sint16 reading;  // scaled reading = (reading + 32768) / 256
        bool moved;
    };
    constexpr t_case CASES[] = {
        {0, -32768 + 65 * 256, false},
        {0, -32768 + 64 * 256, true},
        {0, -32768 + 191 * 256, false},
        {0, -32768 + 192 * 256, true},
        {1, -32768 + 127 * 256, false},
        {1, -32768 + 128 * 256, true},
        {2, 32767, false},
        {2, -32768 + 254 * 256, true},
    };
    for (const t_case& c : CASES) {
        set_axis(0, 0);
        set_axis(1, -32768);
        set_axis(2, 32767);
        set_axis(c.axis, c.reading);
        EXPECT_EQ(capture_control(1, CAPTURE_AXIS, ACTION_STEER_AXIS), c.moved ? c.axis : NO_CONTROL)
            << "axis " << c.axis << " reading " << c.reading;
    }
}

TEST_F(capture, the_combined_pedal_axis_and_the_separate_ones_exclude_each_other)
{
    set_axis(3, 32767);  // right stick down
    EXPECT_EQ(capture_control(1, CAPTURE_AXIS, ACTION_ACCELERATE_BRAKE_AXIS), 3);
    expect_bindings(bindings(), {{ACTION_ACCELERATE_BRAKE_AXIS, CONTROL_AXIS, 3},
                                 {ACTION_ACCELERATE_AXIS, CONTROL_NONE, 0},
                                 {ACTION_BRAKE_AXIS, CONTROL_NONE, 0},
                                 {ACTION_STEER_AXIS, CONTROL_AXIS, PAD_STEERING_AXIS}});
    EXPECT_EQ(get_action_control(1, ACTION_ACCELERATE_AXIS), NO_CONTROL);
    EXPECT_EQ(get_action_control(1, ACTION_ACCELERATE_BRAKE_AXIS), 3);

    set_axis(3, 0);
    set_axis(PAD_ACCELERATE_AXIS, 32767);  // a trigger rests at its low end
    EXPECT_EQ(capture_control(1, CAPTURE_AXIS, ACTION_ACCELERATE_AXIS), PAD_ACCELERATE_AXIS);
    EXPECT_EQ(bindings()[ACTION_ACCELERATE_BRAKE_AXIS].kind, CONTROL_NONE);

    // Steering on the accelerate axis: the accelerate action takes the steering's old axis.
    EXPECT_EQ(capture_control(1, CAPTURE_AXIS, ACTION_STEER_AXIS), PAD_ACCELERATE_AXIS);
    expect_bindings(bindings(), {{ACTION_STEER_AXIS, CONTROL_AXIS, PAD_ACCELERATE_AXIS},
                                 {ACTION_ACCELERATE_AXIS, CONTROL_AXIS, PAD_STEERING_AXIS}});
}

TEST_F(capture, axes_without_a_rest_state_are_never_taken)
{
    // Cleared records stand for no axis: a reading far from their zeroed rest must not count.
    clear_control_capture();
    set_axis(0, 32767);
    EXPECT_EQ(capture_control(1, CAPTURE_AXIS, ACTION_STEER_AXIS), NO_CONTROL);
    EXPECT_EQ(get_action_control(1, ACTION_STEER_AXIS), NO_CONTROL);
}

TEST_F(capture, a_cleared_action_answers_no_control_and_is_stored_as_none)
{
    EXPECT_EQ(get_action_control(1, ACTION_RACE_MENU), 6);
    clear_action_mapping(ACTION_RACE_MENU, 1);
    EXPECT_EQ(get_action_control(1, ACTION_RACE_MENU), NO_CONTROL);
    EXPECT_EQ(read_action_map_file(ACTION_MAP_FILE).players[0].bindings[ACTION_RACE_MENU].kind,
              STORED_BINDING_NONE);
    build_player_action_map(1);
    EXPECT_EQ(get_action_control(1, ACTION_RACE_MENU), NO_CONTROL);
}

TEST_F(capture, an_unplugged_controller_answers_no_control)
{
    unplug(0);
    button_baseline_taken = true;
    EXPECT_EQ(capture_control(1, CAPTURE_BUTTON, ACTION_VIEW), NO_CONTROL);
    set_controller_raw_data_format(0);  // no crash, nothing read
}

TEST(force_feedback, forces_are_summed_and_sent_at_most_once_an_interval)
{
    t_force_accumulator accumulator{};
    float sent = 0.0f;
    EXPECT_TRUE(accumulate_force(accumulator, 0.25f, 5000, sent));
    EXPECT_FLOAT_EQ(sent, 0.25f);
    EXPECT_FALSE(accumulate_force(accumulator, 0.5f, 5500, sent));
    EXPECT_FALSE(accumulate_force(accumulator, -0.125f, 5999, sent));
    EXPECT_TRUE(accumulate_force(accumulator, 0.25f, 6000, sent));
    EXPECT_FLOAT_EQ(sent, 0.625f);
    EXPECT_FLOAT_EQ(accumulator.force, 0.0f);

    EXPECT_EQ(force_feedback_magnitude(0.33333f, 1.0f), 3333);
    EXPECT_EQ(force_feedback_magnitude(-0.33333f, 1.0f), -3333);
    EXPECT_EQ(force_feedback_magnitude(0.5f, 0.5f), 2500);
    EXPECT_EQ(force_feedback_magnitude(3.0f, 1.0f), HOST_FORCE_FULL);
    EXPECT_EQ(force_feedback_magnitude(-1.0e30f, 1.0f), -HOST_FORCE_FULL);
    EXPECT_EQ(force_feedback_magnitude(std::nanf(""), 1.0f), 0);
}

TEST_F(controllers, forces_for_any_slot_are_taken_without_harm)
{
    plug(VIRTUAL_WHEEL);
    init_controllers(1);
    set_force_feedback_scale(2.0f);
    for (int controller : {-1, 0, 1, CONTROLLER_CAPACITY - 1, CONTROLLER_CAPACITY, 1000}) {
        EXPECT_EQ(add_force_feedback_force(controller, 0.5f), 1);
    }
    set_force_feedback_scale(1.0f);
}
