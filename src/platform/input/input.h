// Game controllers: the start-up of the input layer, the per-frame poll that turns controller
// input into input events, force feedback, and what the controls screens need to bind controls.
//
// Each controller reads through an action map: the game's 14 driving actions, each on one axis or
// button of the device. A player's map comes from `config/actionmap.ini` (see
// docs/data-formats.md) over the defaults for the kind of device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/host_joystick.h"

inline constexpr int32_t CONTROLLER_CAPACITY = 16;
inline constexpr int32_t CONTROLLER_AXIS_CAPACITY = HOST_JOYSTICK_AXIS_CAPACITY;
inline constexpr int32_t CONTROLLER_BUTTON_CAPACITY = HOST_JOYSTICK_BUTTON_CAPACITY;
inline constexpr int32_t ACTION_COUNT = 14;
inline constexpr int32_t FIRST_BUTTON_ACTION = 4;  // actions below take an axis
inline constexpr int32_t PLAYER_COUNT = 2;         // players are numbered 1 and 2
inline constexpr int32_t DEVICE_LIST_CAPACITY = 16;
inline constexpr std::size_t DEVICE_NAME_SIZE = 256;
inline constexpr int32_t NO_CONTROL = -1;
inline constexpr const char* ACTION_MAP_FILE = "config\\actionmap.ini";
inline constexpr const char* ACTION_FORMAT_NAME = "Game Controls";

// Positions in the action table.
enum t_action : int32_t {
    ACTION_ACCELERATE_BRAKE_AXIS = 0,
    ACTION_ACCELERATE_AXIS,
    ACTION_BRAKE_AXIS,
    ACTION_STEER_AXIS,
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_ACCELERATE,
    ACTION_BRAKE,
    ACTION_SHIFT_UP,
    ACTION_SHIFT_DOWN,
    ACTION_VIEW,
    ACTION_REVERSE_VIEW,
    ACTION_EMOTIONS,
    ACTION_RACE_MENU,
};

// The numbers the actions carry in events: a button's key slot is KEY_SLOT_FIRST_ACTION plus its
// number, so Left and Right land on the arrow keys' slots 203 and 205; axes use their number as
// the slot.
enum t_action_number : int32_t {
    ACTION_NUMBER_PEDALS = 268,  // one axis for both pedals, passed as read
    ACTION_NUMBER_ACCELERATE_PEDAL = 269,
    ACTION_NUMBER_BRAKE_PEDAL = 270,
    ACTION_NUMBER_STEERING = 264,
    ACTION_NUMBER_LEFT = -68,
    ACTION_NUMBER_RIGHT = -66,
    ACTION_NUMBER_ACCELERATE = 5,
    ACTION_NUMBER_BRAKE = 4,
    ACTION_NUMBER_SHIFT_UP = 0,
    ACTION_NUMBER_SHIFT_DOWN = 1,
    ACTION_NUMBER_VIEW = 7,
    ACTION_NUMBER_REVERSE_VIEW = 3,
    ACTION_NUMBER_EMOTIONS = 6,
    ACTION_NUMBER_RACE_MENU = 8,
};

enum t_action_mapping : uint8_t {
    ACTION_UNMAPPED = 0,  // no control wanted
    ACTION_MAPPED_BY_DEFAULT,
    ACTION_MAPPED_BY_USER,
};

enum t_control_kind : uint8_t {
    CONTROL_NONE = 0,
    CONTROL_AXIS,
    CONTROL_BUTTON,
};

struct t_action_binding {
    t_action_mapping mapping;
    t_control_kind kind;
    int16_t control;  // axis or button number of the device
};

using t_action_bindings = std::array<t_action_binding, ACTION_COUNT>;

// One player's action format: the bindings in force for the player's controller.
struct t_action_format {
    t_action_bindings bindings;
};

struct t_player_device {
    int32_t controller_index;                   // position in the device list and controller number
    char device_guid[HOST_JOYSTICK_GUID_SIZE];  // from the action-map file; empty when none
};

// The game controllers' names, then "Keyboard", then an empty name as end mark.
struct t_input_device_list {
    char names[DEVICE_LIST_CAPACITY][DEVICE_NAME_SIZE];
    int32_t count;  // game controllers listed
};

// Kept by the controls screens beside the live records.
extern t_player_device player_devices[PLAYER_COUNT];
extern t_player_device saved_player_devices[PLAYER_COUNT];
extern t_input_device_list input_device_list;
extern t_input_device_list saved_input_device_list;
extern bool button_baseline_taken;

// Start-up: mode 1 reads the keyboard as a device, any other mode through window messages.
void init_controllers(int32_t mode);
int32_t get_keyboard_input_mode();
// The input shutdown (registered by init_controllers): closes every controller.
void shutdown_controllers();

// The force-feedback scale, 1.0 unless the command line sets another.
void set_force_feedback_scale(float scale);

void build_player_action_map(int32_t player);
void apply_player_action_map(int32_t player);
void rebuild_player_action_maps();

// Once a frame, from the input pump.
void poll_controllers();
// After a focus change or a lost device: brings the button entries back in line with the
// devices and applies both players' maps again. Controllers that cannot be read stay not ready,
// and the poll then retries every frame.
void resynchronise_controllers();
bool controllers_ready();

float get_input_idle_time();
void reset_input_idle_time();

int32_t add_force_feedback_force(int32_t controller, float force);

// Sums forces and says when to send: at most once per FORCE_FEEDBACK_INTERVAL timer units.
inline constexpr int32_t FORCE_FEEDBACK_INTERVAL = 1000;  // read_timer units, tenths of milliseconds
struct t_force_accumulator {
    float force;
    int32_t last_send_time;  // read_timer units
};
// True, with the summed force in `force_to_send` and the sum cleared, when the send is due.
bool accumulate_force(t_force_accumulator& accumulator, float force, int32_t now, float& force_to_send);
// The constant force's magnitude for a summed force.
int32_t force_feedback_magnitude(float force, float scale);

// 1 or 0; -1 when the slot holds no device.
int32_t controller_has_force_feedback(int32_t controller);
int32_t controller_is_wheel_or_joystick(int32_t controller);
int32_t get_controller_count();
int32_t get_action_count();
const char* get_action_name(int32_t action, int32_t player);
// The number an action carries in events (t_action_number).
int32_t get_action_number(int32_t action);
int32_t is_button_down(int32_t controller, int32_t entry);
int32_t controller_config_available();

// The bindings of a player's format, and the defaults for a kind of device.
const t_action_format& get_player_action_format(int32_t player);
t_action_bindings default_action_bindings(const t_host_joystick_info& info);

// Controls screens.
void build_input_device_list();
void find_player_devices();
void set_controller_raw_data_format(int32_t controller);
void capture_controller_rest_state(int32_t controller);
void clear_control_capture();
// Mode 0 takes an axis for an axis action, mode 1 a button for a button action; answers the
// control now bound to the action, or -1 when nothing was taken.
int32_t capture_control(int32_t player, int32_t mode, int32_t action);
int32_t get_action_control(int32_t player, int32_t action);
void clear_action_mapping(int32_t action, int32_t player);

enum t_capture_mode : int32_t {
    CAPTURE_AXIS = 0,
    CAPTURE_BUTTON = 1,
};
