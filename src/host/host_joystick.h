// Game controllers (pads, wheels, sticks) and their force feedback.
//
// The game thread reads the controllers: once a frame `host_update_joysticks` brings every
// device's state up to date, then `host_read_joystick` copies one device's state. Joystick input
// is not delivered through the window's message queue, so the window thread's pump neither
// needs nor sees it, and devices keep reporting while the window is in the background.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t HOST_JOYSTICK_AXIS_CAPACITY = 8;
// The device's own buttons, then four per hat (up, right, down, left); more are cut.
inline constexpr int32_t HOST_JOYSTICK_BUTTON_CAPACITY = 32;
inline constexpr int32_t HOST_JOYSTICK_HAT_DIRECTIONS = 4;
inline constexpr std::size_t HOST_JOYSTICK_NAME_SIZE = 256;  // UTF-8, cut on a character boundary
inline constexpr std::size_t HOST_JOYSTICK_GUID_SIZE = 33;   // 32 lower-case hex digits and a zero
inline constexpr int32_t HOST_AXIS_MINIMUM = 0;
inline constexpr int32_t HOST_AXIS_CENTRE = 128;
inline constexpr int32_t HOST_AXIS_MAXIMUM = 255;
inline constexpr int32_t HOST_FORCE_FULL = 10000;  // constant-force magnitude of full force
inline constexpr int16_t HOST_NO_CONTROL = -1;

enum t_host_joystick_kind : int32_t {
    HOST_JOYSTICK_PAD = 0,
    HOST_JOYSTICK_WHEEL,
    HOST_JOYSTICK_STICK,  // flight and arcade sticks, throttles and devices of no known kind
};

// Where a pad's standard controls are, as axis and button numbers of the device (button numbers
// count hat directions as above); HOST_NO_CONTROL where the pad has none.
struct t_host_pad_layout {
    int16_t left_x;
    int16_t left_y;
    int16_t right_x;
    int16_t right_y;
    int16_t left_trigger;
    int16_t right_trigger;
    int16_t south;  // the bottom face button
    int16_t east;
    int16_t west;
    int16_t north;
    int16_t left_shoulder;
    int16_t right_shoulder;
    int16_t back;
    int16_t start;
    int16_t dpad_left;
    int16_t dpad_right;
};

struct t_host_joystick_info {
    char name[HOST_JOYSTICK_NAME_SIZE];
    char guid[HOST_JOYSTICK_GUID_SIZE];  // the same for every device of one product
    int32_t instance_id;                 // unique while the device stays attached
    int32_t axis_count;                  // cut at HOST_JOYSTICK_AXIS_CAPACITY
    int32_t button_count;                // with the hat directions, cut at HOST_JOYSTICK_BUTTON_CAPACITY
    t_host_joystick_kind kind;
    bool has_force_feedback;  // a constant force can be played
    t_host_pad_layout layout;
};

// Axes 0 (low) to 255 (high), centre 128; buttons 1 while down.
struct t_host_joystick_state {
    int32_t axis_count;
    int32_t button_count;
    uint8_t axes[HOST_JOYSTICK_AXIS_CAPACITY];
    uint8_t buttons[HOST_JOYSTICK_BUTTON_CAPACITY];
};

struct t_host_joystick;  // an open device

// Starts the controller services; false when they cannot run (then no device is ever listed).
bool host_init_joysticks();
void host_quit_joysticks();

// Reads every attached device once; the game thread calls it once a frame before reading.
void host_update_joysticks();

int32_t host_joystick_device_count();
// Describes the attached device at a position 0 to count - 1; false when there is none.
bool host_describe_joystick(int32_t device_index, t_host_joystick_info& info);

// Null when the device cannot be opened. Closing takes its force feedback with it.
t_host_joystick* host_open_joystick(int32_t device_index);
void host_close_joystick(t_host_joystick* joystick);
int32_t host_joystick_instance_id(const t_host_joystick& joystick);

// False, with the state untouched, once the device has been unplugged.
bool host_read_joystick(t_host_joystick& joystick, t_host_joystick_state& state);

// A constant force along the device's first force axis, created silent (magnitude 0) with the
// device's own centring spring switched off. False when the device cannot play one.
bool host_create_constant_force(t_host_joystick& joystick);
// Magnitude from -HOST_FORCE_FULL to HOST_FORCE_FULL; beyond is clamped.
bool host_set_constant_force(t_host_joystick& joystick, int32_t magnitude);
// Plays the force until the device is closed; further calls do nothing.
bool host_start_constant_force(t_host_joystick& joystick);

// Scales a device's axis reading (-32768 to 32767) to 0 to 255 with 0 at 128.
constexpr uint8_t host_scale_axis(int32_t reading)
{
    return static_cast<uint8_t>((reading + 32768) >> 8);
}
