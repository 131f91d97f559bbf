#include <SDL.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/host_joystick.h"

namespace {

struct t_virtual_device {
    SDL_JoystickType type;
    int axes;
    int buttons;
    int hats;
    const char* name;
};

// Attaches SDL's software joystick, opened so that the test can move its controls.
SDL_Joystick* attach_virtual(const t_virtual_device& device)
{
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = static_cast<Uint16>(device.type);
    description.naxes = static_cast<Uint16>(device.axes);
    description.nbuttons = static_cast<Uint16>(device.buttons);
    description.nhats = static_cast<Uint16>(device.hats);
    description.vendor_id = 0x1234;
    description.product_id = 0x5678;
    description.name = device.name;
    const int index = SDL_JoystickAttachVirtualEx(&description);
    return index < 0 ? nullptr : SDL_JoystickOpen(index);
}

void detach_virtual(SDL_Joystick* joystick)
{
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
        }
    }
}

class host_joystick : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_init_joysticks()) << SDL_GetError(); }
    void TearDown() override { host_quit_joysticks(); }
};

}  // namespace

TEST(host_joystick_scale, axis_readings_span_0_to_255_with_the_centre_at_128)
{
    EXPECT_EQ(host_scale_axis(-32768), 0);
    EXPECT_EQ(host_scale_axis(0), 128);
    EXPECT_EQ(host_scale_axis(32767), 255);
    EXPECT_EQ(host_scale_axis(-129), 127);
}

TEST_F(host_joystick, describes_pads_and_wheels)
{
    // SDL maps a virtual pad in its standard button order, with the directional pad on buttons.
    SDL_Joystick* pad = attach_virtual({SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0, "Virtual Pad"});
    SDL_Joystick* wheel = attach_virtual({SDL_JOYSTICK_TYPE_WHEEL, 3, 10, 0, "Virtual Wheel"});
    SDL_Joystick* stick = attach_virtual({SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 1, "Virtual Stick"});
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_NE(wheel, nullptr) << SDL_GetError();
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    ASSERT_EQ(host_joystick_device_count(), 3);

    t_host_joystick_info info{};
    ASSERT_TRUE(host_describe_joystick(0, info));
    EXPECT_STREQ(info.name, "Virtual Pad");
    EXPECT_EQ(std::strlen(info.guid), 32u);
    EXPECT_EQ(std::string(info.guid).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(info.kind, HOST_JOYSTICK_PAD);
    EXPECT_EQ(info.axis_count, 6);
    EXPECT_EQ(info.button_count, 15);
    EXPECT_FALSE(info.has_force_feedback);
    EXPECT_EQ(info.layout.left_x, 0);
    EXPECT_EQ(info.layout.right_trigger, 5);
    EXPECT_EQ(info.layout.south, 0);
    EXPECT_EQ(info.layout.start, 6);
    EXPECT_EQ(info.layout.dpad_left, 13);
    EXPECT_EQ(info.layout.dpad_right, 14);

    ASSERT_TRUE(host_describe_joystick(1, info));
    EXPECT_STREQ(info.name, "Virtual Wheel");
    EXPECT_EQ(info.kind, HOST_JOYSTICK_WHEEL);
    EXPECT_EQ(info.button_count, 10);

    // Without a known mapping the usual order is assumed; the hat's directions follow the buttons.
    ASSERT_TRUE(host_describe_joystick(2, info));
    EXPECT_EQ(info.kind, HOST_JOYSTICK_STICK);
    EXPECT_EQ(info.button_count, 8 + HOST_JOYSTICK_HAT_DIRECTIONS);
    EXPECT_EQ(info.layout.left_y, 1);
    EXPECT_EQ(info.layout.right_trigger, HOST_NO_CONTROL);
    EXPECT_EQ(info.layout.dpad_left, 8 + 3);
    EXPECT_EQ(info.layout.dpad_right, 8 + 1);
    EXPECT_FALSE(host_describe_joystick(3, info));

    detach_virtual(pad);
    detach_virtual(wheel);
    detach_virtual(stick);
}

TEST_F(host_joystick, counts_and_names_are_cut_at_their_bounds)
{
    const std::string long_name = std::string(300, 'x') + "\xC3\xA9";
    SDL_Joystick* big = attach_virtual({SDL_JOYSTICK_TYPE_GAMECONTROLLER, 12, 40, 2, long_name.c_str()});
    ASSERT_NE(big, nullptr) << SDL_GetError();
    t_host_joystick_info info{};
    ASSERT_TRUE(host_describe_joystick(0, info));
    EXPECT_EQ(info.axis_count, HOST_JOYSTICK_AXIS_CAPACITY);
    EXPECT_EQ(info.button_count, HOST_JOYSTICK_BUTTON_CAPACITY);
    EXPECT_LT(std::strlen(info.name), HOST_JOYSTICK_NAME_SIZE);

    t_host_joystick* joystick = host_open_joystick(0);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(big, 31, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(big, 11, 32767);
    host_update_joysticks();
    t_host_joystick_state state{};
    ASSERT_TRUE(host_read_joystick(*joystick, state));
    EXPECT_EQ(state.button_count, HOST_JOYSTICK_BUTTON_CAPACITY);
    EXPECT_EQ(state.buttons[31], 1);
    host_close_joystick(joystick);
    detach_virtual(big);
}

TEST_F(host_joystick, reads_axes_buttons_and_hats_until_unplugged)
{
    SDL_Joystick* pad = attach_virtual({SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 3, 1, "Virtual Pad"});
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    t_host_joystick* joystick = host_open_joystick(0);
    ASSERT_NE(joystick, nullptr);

    SDL_JoystickSetVirtualAxis(pad, 0, -32768);
    SDL_JoystickSetVirtualAxis(pad, 1, 32767);
    SDL_JoystickSetVirtualButton(pad, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_LEFTUP);
    host_update_joysticks();
    t_host_joystick_state state{};
    ASSERT_TRUE(host_read_joystick(*joystick, state));
    EXPECT_EQ(state.axis_count, 2);
    EXPECT_EQ(state.axes[0], 0);
    EXPECT_EQ(state.axes[1], 255);
    EXPECT_EQ(state.button_count, 3 + HOST_JOYSTICK_HAT_DIRECTIONS);
    const uint8_t expected_buttons[] = {0, 0, 1, 1, 0, 0, 1};  // buttons, then hat up, right, down, left
    for (int button = 0; button < state.button_count; ++button) {
        EXPECT_EQ(state.buttons[button], expected_buttons[button]) << "button " << button;
    }

    detach_virtual(pad);
    host_update_joysticks();
    state.axes[0] = 77;
    EXPECT_FALSE(host_read_joystick(*joystick, state));
    EXPECT_EQ(state.axes[0], 77);
    EXPECT_FALSE(host_create_constant_force(*joystick));
    EXPECT_FALSE(host_set_constant_force(*joystick, HOST_FORCE_FULL));
    host_close_joystick(joystick);
}
