// The controls screen: per player the input device (stepped with left and right), the
// controller's vibration, and the way to the keyboard or controller set-up of that player.
#pragma once

#include <cstdint>

inline constexpr int32_t CTRLS_SCREEN_NUMBER = 13;

enum t_ctrls_button : int32_t {
    CTRLS_BUTTON_DEVICE_1 = 0,
    CTRLS_BUTTON_VIBRATION_1 = 1,
    CTRLS_BUTTON_CONFIGURE_1 = 2,
    CTRLS_BUTTON_DEVICE_2 = 3,
    CTRLS_BUTTON_VIBRATION_2 = 4,
    CTRLS_BUTTON_CONFIGURE_2 = 5,
    CTRLS_BUTTON_COUNT = 6,
};

// Makes the screen and takes each player's controller type from the chosen device.
void create_ctrls_screen();

// The position in the input-device list of the player's device.
int32_t get_player_device(int32_t player);
// Whether the player's device is the keyboard (its name is "keyboard", in any case).
bool is_player_device_keyboard(int32_t player);
// 0 for the keyboard and devices that are neither wheel nor joystick, 1 for a wheel or joystick,
// 2 for one with force feedback.
int32_t controller_type_for_device(int32_t device_index);
// Moves the player's device by `step` through the list. A step onto no device, or onto the other
// player's device when that is not the keyboard, is undone: false. Otherwise the player's
// controller type follows the device, its action map is applied and the game data is changed.
bool step_player_device(int32_t player, int32_t step);
