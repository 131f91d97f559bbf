// SDL's software joysticks for the controller tests, and a fixture that starts the controllers
// over them in a temporary game folder.
#pragma once

#include <SDL.h>

#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "support/test_folder.h"

struct t_virtual_device {
    SDL_JoystickType type;
    int axes;
    int buttons;
    int hats;
    const char* name;
};

// SDL maps a virtual pad in its standard order: axes left x, left y, right x, right y, left and
// right trigger; buttons south, east, west, north, back, guide, start, left and right stick,
// left and right shoulder, then the directional pad up, down, left, right.
inline constexpr t_virtual_device VIRTUAL_PAD = {SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0, "Virtual Pad"};
inline constexpr t_virtual_device VIRTUAL_WHEEL = {SDL_JOYSTICK_TYPE_WHEEL, 3, 10, 1, "Virtual Wheel"};
inline constexpr int PAD_STEERING_AXIS = 0;
inline constexpr int PAD_BRAKE_AXIS = 4;
inline constexpr int PAD_ACCELERATE_AXIS = 5;
inline constexpr int PAD_SOUTH = 0;
inline constexpr int PAD_EAST = 1;
inline constexpr int PAD_WEST = 2;
inline constexpr int PAD_NORTH = 3;
inline constexpr int PAD_DPAD_LEFT = 13;
inline constexpr int PAD_DPAD_RIGHT = 14;

class virtual_joysticks : public testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("controllers");
        write_test_file("config/readme.txt", "");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }

    void TearDown() override
    {
        shutdown_controllers();
        while (!devices.empty()) {
            unplug(0);
        }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        remove_test_folder(folder);
    }

    SDL_Joystick* plug(const t_virtual_device& device)
    {
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = static_cast<Uint16>(device.type);
        description.naxes = static_cast<Uint16>(device.axes);
        description.nbuttons = static_cast<Uint16>(device.buttons);
        description.nhats = static_cast<Uint16>(device.hats);
        description.vendor_id = 0x1234;
        description.product_id = static_cast<Uint16>(device.type);
        description.name = device.name;
        const int index = SDL_JoystickAttachVirtualEx(&description);
        SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        devices.push_back(joystick);
        return joystick;
    }

    void unplug(std::size_t position)
    {
        SDL_Joystick* joystick = devices[position];
        devices.erase(devices.begin() + static_cast<std::ptrdiff_t>(position));
        if (joystick == nullptr) {
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) {
                SDL_JoystickDetachVirtual(index);
            }
        }
    }

    t_test_folder folder;
    std::vector<SDL_Joystick*> devices;
};
