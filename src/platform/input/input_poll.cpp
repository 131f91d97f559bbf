// The per-frame controller poll and the re-synchronisation: the input module's only producers
// of input events.
#include <algorithm>

#include "platform/input/input.h"
#include "platform/input/input_controllers.h"
#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"
#include "platform/log.h"
#include "platform/timers.h"

namespace {

constexpr uint8_t BUTTON_DOWN = 1;

int32_t steering_state(int32_t value)
{
    return value == HOST_AXIS_CENTRE ? STATE_DOWN : STATE_HELD_DOWN;
}

t_input_event axis_event(int32_t source, int32_t controller, int32_t key_slot, int32_t state, int32_t value)
{
    t_input_event event{};
    event.source = source;
    event.player = static_cast<uint8_t>(controller);
    event.state = static_cast<uint8_t>(state);
    event.key_slot = static_cast<uint16_t>(key_slot);
    event.value = static_cast<int16_t>(value);
    return event;
}

void report_steering(t_controller& controller, int32_t index, int32_t value)
{
    const int32_t stored = controller.steering_valid ? controller.steering_event.value : HOST_AXIS_CENTRE;
    controller.steering_event =
        axis_event(INPUT_SOURCE_STEERING_AXIS, index, ACTION_NUMBER_STEERING, steering_state(stored), value);
    controller.steering_valid = true;
    t_input_event event = controller.steering_event;
    dispatch_action_event(event);
}

void report_pedal(t_controller& controller, int32_t index, int32_t action_number, int32_t data)
{
    // The separate pedals read 255 at rest and 0 fully pressed; the combined axis passes as read.
    const int32_t value = action_number == ACTION_NUMBER_PEDALS ? data : HOST_AXIS_MAXIMUM - data;
    controller.pedal_event =
        axis_event(INPUT_SOURCE_PEDAL_AXIS, index, action_number, STATE_HELD_DOWN, value);
    controller.pedal_valid = true;
    t_input_event event = controller.pedal_event;
    dispatch_action_event(event);
}

void report_button(t_controller& controller, int32_t index, int32_t action_number, int32_t button, bool down)
{
    queue_action_event(index, action_number, down ? STATE_DOWN : STATE_UP);
    t_button_entry& entry = controller.buttons[button];
    entry.down = down;
    entry.release_pending = false;
    entry.action_number = action_number;
    entry.last_value = down ? BUTTON_DOWN : 0;
}

void release_stale_buttons(t_controller& controller, int32_t index)
{
    for (t_button_entry& entry : controller.buttons) {
        if (entry.release_pending) {
            queue_action_event(index, entry.action_number, STATE_UP);
            entry = {};
        }
    }
}

// A controller that can no longer be read lets go of its held buttons and waits for its return.
void lose_controller(t_controller& controller, int32_t index)
{
    debug_log_printf("input: controller %d (%s) was unplugged", index, controller.info.name);
    controller.attached = false;
    for (t_button_entry& entry : controller.buttons) {
        entry.release_pending = entry.down;
    }
    release_stale_buttons(controller, index);
}

// Turns the controls that changed since the last frame into events, in the order of the actions.
void report_changes(t_controller& controller, int32_t index, const t_host_joystick_state& state)
{
    bool steering_reported = false;
    bool pedal_reported = false;
    for (int32_t action = 0; action < ACTION_COUNT; ++action) {
        const t_action_binding& binding = controller.bindings[action];
        if (binding.mapping == ACTION_UNMAPPED || binding.kind == CONTROL_NONE) {
            continue;
        }
        const int32_t control = binding.control;
        const int32_t action_number = get_action_number(action);
        bool fresh = false;
        if (binding.kind == CONTROL_AXIS) {
            if (control >= state.axis_count || controller.previous_axes[control] == state.axes[control]) {
                continue;
            }
            // An axis reported afresh after a map change or a resynchronisation is not input.
            fresh = controller.previous_axes[control] == AXIS_UNKNOWN;
            if (action == ACTION_STEER_AXIS) {
                report_steering(controller, index, state.axes[control]);
                steering_reported = true;
            } else {
                report_pedal(controller, index, action_number, state.axes[control]);
                pedal_reported = true;
            }
        } else {
            if (control >= state.button_count ||
                controller.previous_buttons[control] == state.buttons[control]) {
                continue;
            }
            report_button(controller, index, action_number, control, state.buttons[control] != 0);
        }
        if (!fresh) {
            input_idle_time = 0.0f;
        }
    }
    std::copy_n(state.axes, state.axis_count, controller.previous_axes);
    std::copy_n(state.buttons, state.button_count, controller.previous_buttons);

    // Handlers hear every held button and both axes of every controller every frame.
    for (const t_button_entry& entry : controller.buttons) {
        if (entry.down) {
            queue_action_event(index, entry.action_number, STATE_HELD_DOWN);
        }
    }
    if (!steering_reported && controller.steering_valid) {
        t_input_event event = controller.steering_event;
        event.state = static_cast<uint8_t>(steering_state(event.value));
        dispatch_action_event(event);
    }
    if (!pedal_reported && controller.pedal_valid) {
        t_input_event event = controller.pedal_event;
        dispatch_action_event(event);
    }
}

// The action now bound to a button, or none.
bool bound_button_action(const t_controller& controller, int32_t button, int32_t& action_number)
{
    for (int32_t action = FIRST_BUTTON_ACTION; action < ACTION_COUNT; ++action) {
        const t_action_binding& binding = controller.bindings[action];
        if (binding.mapping != ACTION_UNMAPPED && binding.kind == CONTROL_BUTTON &&
            binding.control == button) {
            action_number = get_action_number(action);
            return true;
        }
    }
    return false;
}

bool resynchronise_controller(t_controller& controller, int32_t index)
{
    t_host_joystick_state state{};
    if (!host_read_joystick(*controller.device, state)) {
        lose_controller(controller, index);
        return false;
    }
    release_stale_buttons(controller, index);
    for (int32_t button = 0; button < state.button_count; ++button) {
        const bool down = state.buttons[button] != 0;
        t_button_entry& entry = controller.buttons[button];
        if (entry.down != down) {
            int32_t action_number = entry.action_number;
            // A button no action uses stays up, so that it is never reported as held.
            if (entry.down || bound_button_action(controller, button, action_number)) {
                queue_action_event(index, action_number, down ? STATE_DOWN : STATE_UP);
                entry = {down, false, action_number, down ? BUTTON_DOWN : 0};
            }
        }
        controller.previous_buttons[button] = state.buttons[button];
    }
    // The stored axis values go back to the centre; the next poll reports the axes afresh.
    std::fill(std::begin(controller.previous_axes), std::end(controller.previous_axes), AXIS_UNKNOWN);
    controller.steering_valid = false;
    controller.pedal_valid = false;
    return true;
}

}  // namespace

void resynchronise_controllers()
{
    host_update_joysticks();
    reattach_controllers();
    input_state.attached_device_count = host_joystick_device_count();
    bool ready = true;
    for (int32_t index = 0; index < input_state.controller_count && ready; ++index) {
        t_controller& controller = input_state.controllers[index];
        // A controller that is still unplugged waits for its return without holding up the others.
        if (controller.device != nullptr && controller.attached && !controller.raw_mode) {
            ready = resynchronise_controller(controller, index);
        }
    }
    if (ready) {
        rebuild_player_action_maps();
    }
    input_state.ready = ready;
}

void poll_controllers()
{
    poll_keyboard();
    input_idle_time += frame_timer.frame_time;
    if (!input_state.started) {
        return;
    }
    host_update_joysticks();
    if (!input_state.ready) {
        resynchronise_controllers();
        return;
    }
    const int32_t devices = host_joystick_device_count();
    if (devices != input_state.attached_device_count) {
        input_state.attached_device_count = devices;
        reattach_controllers();
    }
    for (int32_t index = 0; index < input_state.controller_count; ++index) {
        t_controller& controller = input_state.controllers[index];
        if (controller.device == nullptr || !controller.attached || controller.raw_mode) {
            continue;
        }
        t_host_joystick_state state{};
        if (!host_read_joystick(*controller.device, state)) {
            lose_controller(controller, index);
            input_state.ready = false;
            return;
        }
        release_stale_buttons(controller, index);
        report_changes(controller, index, state);
    }
}
