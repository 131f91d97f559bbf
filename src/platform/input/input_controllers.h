// The controller records, shared by the two sources of the input module (input.cpp and
// input_poll.cpp) and by nothing else.
#pragma once

#include <cstdint>

#include "host/host_joystick.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"

inline constexpr int16_t AXIS_UNKNOWN = -1;  // a previous axis reading not taken yet

struct t_button_entry {
    bool down;
    bool release_pending;  // the button's action changed while it was down
    int32_t action_number;
    int32_t last_value;
};

// What the controls screens learn of one axis at rest.
struct t_axis_capture {
    int32_t minimum;
    int32_t maximum;
    int32_t rest_value;
    int32_t threshold;  // how far from rest a reading must go to count as moved
    int32_t object_id;  // the axis number
    bool present;
};

struct t_controller {
    t_host_joystick* device;  // null in an empty slot
    t_host_joystick_info info;
    bool attached;  // false from an unplug until the same product is back
    bool has_effect;
    bool raw_mode;  // read by the controls screens: the poll makes no events
    t_action_bindings bindings;
    int16_t previous_axes[CONTROLLER_AXIS_CAPACITY];
    uint8_t previous_buttons[CONTROLLER_BUTTON_CAPACITY];
    t_input_event steering_event;
    bool steering_valid;
    t_input_event pedal_event;
    bool pedal_valid;
    t_button_entry buttons[CONTROLLER_BUTTON_CAPACITY];
    t_force_accumulator force;
    t_axis_capture axes[CONTROLLER_AXIS_CAPACITY];
    int32_t button_object_count;  // the button list: button i has object id i
};

struct t_input_state {
    bool started;
    int32_t keyboard_mode;
    bool ready;
    float force_feedback_scale;
    int32_t controller_count;
    t_controller controllers[CONTROLLER_CAPACITY];
    t_action_format formats[PLAYER_COUNT];
    bool listing_found_controller;
    int32_t attached_device_count;  // as last seen by the poll, to notice a device coming back
    uint8_t button_baseline[CONTROLLER_BUTTON_CAPACITY];  // non-zero: down when the baseline was taken
};

extern t_input_state input_state;

// Puts a controller's previous readings back to "unknown" and its stored steering to the centre,
// so that the next poll reports every bound axis and every held button afresh.
void forget_controller_readings(t_controller& controller);
// Reopens unplugged controllers whose product is attached again; true when none is missing.
bool reattach_controllers();
bool valid_controller(int32_t controller);
