// The controller poll against the input events' key handlers.

#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/timers.h"
#include "virtual_joysticks.h"

namespace {

struct t_heard {
    int32_t player;
    int32_t key_slot;
    int32_t state;
    int32_t value;
    bool operator==(const t_heard&) const = default;
};

std::vector<t_heard> heard;

void remember(t_input_event& event)
{
    heard.push_back({event.player, event.key_slot, event.state, event.value});
}

constexpr int32_t slot_of(t_action_number number)
{
    return KEY_SLOT_FIRST_ACTION + number;
}

class poll : public virtual_joysticks {
protected:
    void SetUp() override
    {
        virtual_joysticks::SetUp();
        init_input_events();
        heard.clear();
    }

    void listen(int32_t player, int32_t key_slot, std::initializer_list<int32_t> states)
    {
        for (int32_t state : states) {
            register_key_handler(player, 0, key_slot, state, remember);
        }
    }

    // One frame: the poll, then the queued events to their handlers.
    std::vector<t_heard> frame()
    {
        heard.clear();
        process_input_events();  // polls the controllers first, as in a frame of the game
        return heard;
    }
};

}  // namespace

TEST_F(poll, steering_and_separate_pedals_reach_their_handlers_every_frame)
{
    SDL_Joystick* pad = plug(VIRTUAL_PAD);
    init_controllers(1);
    listen(0, ACTION_NUMBER_STEERING, {STATE_DOWN, STATE_HELD_DOWN});
    listen(0, ACTION_NUMBER_ACCELERATE_PEDAL, {STATE_HELD_DOWN});
    listen(0, ACTION_NUMBER_BRAKE_PEDAL, {STATE_HELD_DOWN});

    // At rest: steering centred, both pedals released.
    std::vector<t_heard> expected = {{0, ACTION_NUMBER_ACCELERATE_PEDAL, STATE_HELD_DOWN, 255},
                                     {0, ACTION_NUMBER_BRAKE_PEDAL, STATE_HELD_DOWN, 255},
                                     {0, ACTION_NUMBER_STEERING, STATE_DOWN, 128}};
    EXPECT_EQ(frame(), expected);

    SDL_JoystickSetVirtualAxis(pad, PAD_ACCELERATE_AXIS, 32767);
    SDL_JoystickSetVirtualAxis(pad, PAD_STEERING_AXIS, 32767);
    expected = {{0, ACTION_NUMBER_ACCELERATE_PEDAL, STATE_HELD_DOWN, 0},
                {0, ACTION_NUMBER_STEERING, STATE_DOWN, 255}};
    EXPECT_EQ(frame(), expected);

    // Nothing moves: the stored steering and pedal are heard again.
    expected = {{0, ACTION_NUMBER_STEERING, STATE_HELD_DOWN, 255},
                {0, ACTION_NUMBER_ACCELERATE_PEDAL, STATE_HELD_DOWN, 0}};
    EXPECT_EQ(frame(), expected);

    SDL_JoystickSetVirtualAxis(pad, PAD_STEERING_AXIS, 0);
    EXPECT_EQ(frame().front(), (t_heard{0, ACTION_NUMBER_STEERING, STATE_HELD_DOWN, 128}));
    EXPECT_EQ(frame().front(), (t_heard{0, ACTION_NUMBER_STEERING, STATE_DOWN, 128}));  // centred
    EXPECT_FLOAT_EQ(get_input_idle_time(), frame_timer.frame_time);

    // A resynchronisation puts the stored steering back to the centre; the fresh report of the
    // axes that follows is not input.
    SDL_JoystickSetVirtualAxis(pad, PAD_STEERING_AXIS, 32767);
    frame();
    resynchronise_controllers();
    const float idle = get_input_idle_time();
    expected = {{0, ACTION_NUMBER_ACCELERATE_PEDAL, STATE_HELD_DOWN, 0},
                {0, ACTION_NUMBER_BRAKE_PEDAL, STATE_HELD_DOWN, 255},
                {0, ACTION_NUMBER_STEERING, STATE_DOWN, 255}};
    EXPECT_EQ(frame(), expected);
    EXPECT_FLOAT_EQ(get_input_idle_time(), idle + frame_timer.frame_time);
}

TEST_F(poll, a_combined_pedal_axis_passes_unchanged)
{
    SDL_Joystick* pad = plug({SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 15, 0, "Pad Without Triggers"});
    init_controllers(1);
    listen(0, ACTION_NUMBER_PEDALS, {STATE_HELD_DOWN});
    SDL_JoystickSetVirtualAxis(pad, 3, 32767);
    EXPECT_EQ(frame(), (std::vector<t_heard>{{0, ACTION_NUMBER_PEDALS, STATE_HELD_DOWN, 255}}));
    SDL_JoystickSetVirtualAxis(pad, 3, -32768);
    EXPECT_EQ(frame(), (std::vector<t_heard>{{0, ACTION_NUMBER_PEDALS, STATE_HELD_DOWN, 0}}));
}

TEST_F(poll, buttons_go_down_are_held_and_come_up_and_left_and_right_are_the_arrow_slots)
{
    SDL_Joystick* pad = plug(VIRTUAL_PAD);
    init_controllers(1);
    listen(0, slot_of(ACTION_NUMBER_LEFT), {STATE_EITHER});
    listen(0, slot_of(ACTION_NUMBER_RIGHT), {STATE_EITHER});
    listen(0, slot_of(ACTION_NUMBER_SHIFT_UP), {STATE_EITHER});
    ASSERT_EQ(slot_of(ACTION_NUMBER_LEFT), 203);
    ASSERT_EQ(slot_of(ACTION_NUMBER_RIGHT), 205);
    frame();

    SDL_JoystickSetVirtualButton(pad, PAD_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualButton(pad, PAD_SOUTH, 1);
    EXPECT_EQ(frame(), (std::vector<t_heard>{{0, 203, STATE_DOWN, 255},
                                             {0, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_DOWN, 255},
                                             {0, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_HELD_DOWN, 255},
                                             {0, 203, STATE_HELD_DOWN, 255}}));
    EXPECT_EQ(is_button_down(0, PAD_SOUTH), 1);

    SDL_JoystickSetVirtualButton(pad, PAD_SOUTH, 0);
    SDL_JoystickSetVirtualButton(pad, PAD_DPAD_LEFT, 0);
    SDL_JoystickSetVirtualButton(pad, PAD_DPAD_RIGHT, 1);
    EXPECT_EQ(frame(), (std::vector<t_heard>{{0, 203, STATE_UP, 0},
                                             {0, 205, STATE_DOWN, 255},
                                             {0, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_UP, 0},
                                             {0, 205, STATE_HELD_DOWN, 255}}));
    EXPECT_EQ(is_button_down(0, PAD_SOUTH), 0);
}

TEST_F(poll, an_unplugged_controller_stops_the_frame_and_the_others_go_on)
{
    plug(VIRTUAL_PAD);
    SDL_Joystick* second = plug(VIRTUAL_PAD);
    init_controllers(1);
    listen(0, slot_of(ACTION_NUMBER_SHIFT_UP), {STATE_UP, STATE_DOWN});
    listen(1, slot_of(ACTION_NUMBER_SHIFT_UP), {STATE_DOWN});
    frame();
    SDL_JoystickSetVirtualButton(devices[0], PAD_SOUTH, 1);
    EXPECT_EQ(frame().front(), (t_heard{0, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_DOWN, 255}));

    unplug(0);
    // The held button is let go; nothing else is heard this frame.
    EXPECT_EQ(frame(), (std::vector<t_heard>{{0, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_UP, 0}}));
    EXPECT_FALSE(controllers_ready());
    frame();
    EXPECT_TRUE(controllers_ready());
    SDL_JoystickSetVirtualButton(second, PAD_SOUTH, 1);
    EXPECT_EQ(frame().front(), (t_heard{1, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_DOWN, 255}));

    // The same product plugged in again takes the old controller's place.
    SDL_Joystick* back = plug(VIRTUAL_PAD);
    frame();
    SDL_JoystickSetVirtualButton(back, PAD_SOUTH, 1);
    EXPECT_EQ(frame().front(), (t_heard{0, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_DOWN, 255}));
}

TEST_F(poll, resynchronisation_reports_buttons_changed_meanwhile_once)
{
    SDL_Joystick* pad = plug(VIRTUAL_PAD);
    init_controllers(1);
    listen(0, slot_of(ACTION_NUMBER_VIEW), {STATE_EITHER});
    listen(0, slot_of(ACTION_NUMBER_SHIFT_UP), {STATE_EITHER});
    frame();
    SDL_JoystickSetVirtualButton(pad, PAD_NORTH, 1);
    SDL_JoystickSetVirtualButton(pad, 8, 1);  // a button no action uses
    heard.clear();
    resynchronise_controllers();
    process_input_events();  // the frame's own poll then reports the button as held
    EXPECT_EQ(heard, (std::vector<t_heard>{{0, slot_of(ACTION_NUMBER_VIEW), STATE_DOWN, 255},
                                           {0, slot_of(ACTION_NUMBER_VIEW), STATE_HELD_DOWN, 255}}));
    EXPECT_TRUE(controllers_ready());
    EXPECT_EQ(frame(), (std::vector<t_heard>{{0, slot_of(ACTION_NUMBER_VIEW), STATE_HELD_DOWN, 255}}));
}

TEST_F(poll, a_controller_lost_during_resynchronisation_lets_go_of_its_buttons)
{
    plug(VIRTUAL_PAD);
    init_controllers(1);
    listen(0, slot_of(ACTION_NUMBER_SHIFT_UP), {STATE_EITHER});
    frame();
    SDL_JoystickSetVirtualButton(devices[0], PAD_SOUTH, 1);
    frame();

    unplug(0);
    heard.clear();
    resynchronise_controllers();
    process_input_events();
    EXPECT_EQ(heard, (std::vector<t_heard>{{0, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_UP, 0}}));

    // Back with the button up: it is not reported as held.
    plug(VIRTUAL_PAD);
    frame();
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(is_button_down(0, PAD_SOUTH), 0);
}

TEST_F(poll, the_controls_screens_switch_a_controller_off_until_its_map_is_applied)
{
    SDL_Joystick* pad = plug(VIRTUAL_PAD);
    init_controllers(1);
    listen(0, slot_of(ACTION_NUMBER_SHIFT_UP), {STATE_EITHER});
    frame();
    set_controller_raw_data_format(0);
    SDL_JoystickSetVirtualButton(pad, PAD_SOUTH, 1);
    EXPECT_TRUE(frame().empty());
    apply_player_action_map(1);
    EXPECT_EQ(frame().front(), (t_heard{0, slot_of(ACTION_NUMBER_SHIFT_UP), STATE_DOWN, 255}));
}
