#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/input/action_map.h"
#include "platform/input/input_controllers.h"
#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"
#include "platform/log.h"
#include "platform/shell.h"
#include "platform/timers.h"

t_input_state input_state;
t_player_device player_devices[PLAYER_COUNT];
t_player_device saved_player_devices[PLAYER_COUNT];
t_input_device_list input_device_list;
t_input_device_list saved_input_device_list;
bool button_baseline_taken = false;

namespace {

struct t_action_definition {
    int32_t action_number;
    const char* name;
};

constexpr t_action_definition ACTIONS[ACTION_COUNT] = {
    {ACTION_NUMBER_PEDALS, "Accelerate / Brake"},
    {ACTION_NUMBER_ACCELERATE_PEDAL, "Accelerate"},
    {ACTION_NUMBER_BRAKE_PEDAL, "Brake"},
    {ACTION_NUMBER_STEERING, "Steer"},
    {ACTION_NUMBER_LEFT, "Left"},
    {ACTION_NUMBER_RIGHT, "Right"},
    {ACTION_NUMBER_ACCELERATE, "Accelerate"},
    {ACTION_NUMBER_BRAKE, "Brake"},
    {ACTION_NUMBER_SHIFT_UP, "Shiftup"},
    {ACTION_NUMBER_SHIFT_DOWN, "Shiftdown"},
    {ACTION_NUMBER_VIEW, "View"},
    {ACTION_NUMBER_REVERSE_VIEW, "Reverse View"},
    {ACTION_NUMBER_EMOTIONS, "Emotions"},
    {ACTION_NUMBER_RACE_MENU, "Race Menu"},
};

constexpr float DEFAULT_FORCE_FEEDBACK_SCALE = 1.0f;
constexpr float AXIS_THRESHOLD_FRACTION = 0.5f;  // of the travel from rest to the maximum
constexpr const char* KEYBOARD_DEVICE_NAME = "Keyboard";
constexpr int32_t LISTED_CONTROLLER_CAPACITY = DEVICE_LIST_CAPACITY - 2;  // "Keyboard" and the end mark

// The wheel's conventional controls: the wheel, then the pedals; the paddles on the first buttons.
constexpr int16_t WHEEL_STEERING_AXIS = 0;
constexpr int16_t WHEEL_ACCELERATE_AXIS = 1;
constexpr int16_t WHEEL_BRAKE_AXIS = 2;
struct t_wheel_button {
    t_action action;
    int16_t button;
};
constexpr t_wheel_button WHEEL_BUTTONS[] = {
    {ACTION_SHIFT_UP, 0},     {ACTION_SHIFT_DOWN, 1}, {ACTION_VIEW, 2},
    {ACTION_REVERSE_VIEW, 3}, {ACTION_EMOTIONS, 4},   {ACTION_RACE_MENU, 7},
};

float force_feedback_scale = DEFAULT_FORCE_FEEDBACK_SCALE;
bool shutdown_registered = false;

int32_t player_slot(int32_t player)
{
    return player >= 1 && player <= PLAYER_COUNT ? player - 1 : -1;
}

bool is_axis_action(int32_t action)
{
    return action < FIRST_BUTTON_ACTION;
}

// Binds an action by default when the device has the control.
void bind_default(t_action_bindings& bindings, int32_t action, int32_t control, int32_t count)
{
    if (control >= 0 && control < count) {
        bindings[action] = {ACTION_MAPPED_BY_DEFAULT, is_axis_action(action) ? CONTROL_AXIS : CONTROL_BUTTON,
                            static_cast<int16_t>(control)};
    }
}

t_action_bindings default_wheel_bindings(const t_host_joystick_info& info)
{
    t_action_bindings bindings{};
    const int32_t axes = info.axis_count;
    const int32_t buttons = info.button_count;
    bind_default(bindings, ACTION_STEER_AXIS, WHEEL_STEERING_AXIS, axes);
    if (axes > WHEEL_BRAKE_AXIS) {
        bind_default(bindings, ACTION_ACCELERATE_AXIS, WHEEL_ACCELERATE_AXIS, axes);
        bind_default(bindings, ACTION_BRAKE_AXIS, WHEEL_BRAKE_AXIS, axes);
    } else {
        bind_default(bindings, ACTION_ACCELERATE_BRAKE_AXIS, WHEEL_ACCELERATE_AXIS, axes);
    }
    for (const t_wheel_button& wheel_button : WHEEL_BUTTONS) {
        bind_default(bindings, wheel_button.action, wheel_button.button, buttons);
    }
    bind_default(bindings, ACTION_LEFT, info.layout.dpad_left, buttons);
    bind_default(bindings, ACTION_RIGHT, info.layout.dpad_right, buttons);
    return bindings;
}

t_action_bindings default_pad_bindings(const t_host_joystick_info& info)
{
    t_action_bindings bindings{};
    const t_host_pad_layout& layout = info.layout;
    const int32_t axes = info.axis_count;
    const int32_t buttons = info.button_count;
    bind_default(bindings, ACTION_STEER_AXIS, layout.left_x, axes);
    if (layout.left_trigger != HOST_NO_CONTROL && layout.right_trigger != HOST_NO_CONTROL) {
        bind_default(bindings, ACTION_ACCELERATE_AXIS, layout.right_trigger, axes);
        bind_default(bindings, ACTION_BRAKE_AXIS, layout.left_trigger, axes);
    } else if (layout.right_y != HOST_NO_CONTROL) {
        bind_default(bindings, ACTION_ACCELERATE_BRAKE_AXIS, layout.right_y, axes);
    } else {
        // Without analogue pedals the shoulders serve as all-or-nothing ones.
        bind_default(bindings, ACTION_ACCELERATE, layout.right_shoulder, buttons);
        bind_default(bindings, ACTION_BRAKE, layout.left_shoulder, buttons);
    }
    bind_default(bindings, ACTION_LEFT, layout.dpad_left, buttons);
    bind_default(bindings, ACTION_RIGHT, layout.dpad_right, buttons);
    bind_default(bindings, ACTION_SHIFT_UP, layout.south, buttons);
    bind_default(bindings, ACTION_SHIFT_DOWN, layout.west, buttons);
    bind_default(bindings, ACTION_VIEW, layout.north, buttons);
    bind_default(bindings, ACTION_REVERSE_VIEW, layout.east, buttons);
    bind_default(bindings, ACTION_EMOTIONS, layout.back, buttons);
    bind_default(bindings, ACTION_RACE_MENU, layout.start, buttons);
    return bindings;
}

// A stored line over a default binding; a control the device lacks, or of the wrong kind, is
// refused and leaves the action without a control.
t_action_binding stored_binding(const t_stored_binding& stored, int32_t action,
                                const t_host_joystick_info& info)
{
    constexpr t_action_binding REFUSED{ACTION_UNMAPPED, CONTROL_NONE, 0};
    switch (stored.kind) {
    case STORED_BINDING_NONE:
        return REFUSED;
    case STORED_BINDING_AXIS:
        return is_axis_action(action) && stored.control < info.axis_count
                   ? t_action_binding{ACTION_MAPPED_BY_USER, CONTROL_AXIS,
                                      static_cast<int16_t>(stored.control)}
                   : REFUSED;
    case STORED_BINDING_BUTTON:
        return !is_axis_action(action) && stored.control < info.button_count
                   ? t_action_binding{ACTION_MAPPED_BY_USER, CONTROL_BUTTON,
                                      static_cast<int16_t>(stored.control)}
                   : REFUSED;
    default:
        return REFUSED;
    }
}

t_controller* player_controller(int32_t slot)
{
    const int32_t index = player_devices[slot].controller_index;
    return valid_controller(index) ? &input_state.controllers[index] : nullptr;
}

// Writes a player's format back to the action-map file, keeping the other player's section.
void store_player_map(int32_t slot)
{
    const t_controller* controller = player_controller(slot);
    if (controller == nullptr) {
        return;
    }
    t_stored_action_map map = read_action_map_file(ACTION_MAP_FILE);
    t_stored_player_map& stored = map.players[slot];
    stored.device = controller->info.guid;
    stored.name = controller->info.name;
    std::replace_if(
        stored.name.begin(), stored.name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    const t_action_bindings& bindings = input_state.formats[slot].bindings;
    for (int32_t action = 0; action < ACTION_COUNT; ++action) {
        const t_action_binding& binding = bindings[action];
        if (binding.mapping == ACTION_UNMAPPED || binding.kind == CONTROL_NONE) {
            stored.bindings[action] = {STORED_BINDING_NONE, 0};
        } else {
            stored.bindings[action] = {
                binding.kind == CONTROL_AXIS ? STORED_BINDING_AXIS : STORED_BINDING_BUTTON, binding.control};
        }
    }
    if (!write_action_map_file(ACTION_MAP_FILE, map)) {
        debug_log_printf("input: could not write %s", ACTION_MAP_FILE);
    }
}

void open_controller(int32_t device_index)
{
    t_controller& controller = input_state.controllers[input_state.controller_count];
    controller = {};
    if (!host_describe_joystick(device_index, controller.info)) {
        return;
    }
    controller.device = host_open_joystick(device_index);
    if (controller.device == nullptr) {
        return;
    }
    controller.attached = true;
    if (controller.info.has_force_feedback) {
        controller.has_effect = host_create_constant_force(*controller.device);
    }
    controller.bindings = default_action_bindings(controller.info);
    forget_controller_readings(controller);
    ++input_state.controller_count;
}

bool instance_is_open(int32_t instance_id)
{
    for (int32_t index = 0; index < input_state.controller_count; ++index) {
        const t_controller& controller = input_state.controllers[index];
        if (controller.attached && host_joystick_instance_id(*controller.device) == instance_id) {
            return true;
        }
    }
    return false;
}

// Copies a name with a suffix into a device-list entry, cutting the name, never inside a UTF-8
// character, so that the suffix fits.
void write_device_name(char (&entry)[DEVICE_NAME_SIZE], std::string_view name, std::string_view suffix)
{
    std::size_t length = std::min(name.size(), DEVICE_NAME_SIZE - 1 - suffix.size());
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(entry, name.data(), length);
    std::memcpy(entry + length, suffix.data(), suffix.size());
    entry[length + suffix.size()] = '\0';
}

void take_button_binding(t_action_bindings& bindings, int32_t action, int16_t button)
{
    const t_action_binding previous = bindings[action];
    for (int32_t other = FIRST_BUTTON_ACTION; other < ACTION_COUNT; ++other) {
        const t_action_binding& binding = bindings[other];
        if (other != action && binding.mapping != ACTION_UNMAPPED && binding.kind == CONTROL_BUTTON &&
            binding.control == button) {
            bindings[other] = previous;
        }
    }
    bindings[action] = {ACTION_MAPPED_BY_USER, CONTROL_BUTTON, button};
}

void take_axis_binding(t_action_bindings& bindings, int32_t action, int16_t axis)
{
    constexpr t_action_binding UNBOUND{ACTION_UNMAPPED, CONTROL_NONE, 0};
    // One combined pedal axis or two separate ones, never both.
    if (action == ACTION_ACCELERATE_BRAKE_AXIS) {
        bindings[ACTION_ACCELERATE_AXIS] = UNBOUND;
        bindings[ACTION_BRAKE_AXIS] = UNBOUND;
    } else if (action == ACTION_ACCELERATE_AXIS || action == ACTION_BRAKE_AXIS) {
        bindings[ACTION_ACCELERATE_BRAKE_AXIS] = UNBOUND;
    }
    const t_action_binding previous = bindings[action];
    for (int32_t other = 0; other < FIRST_BUTTON_ACTION; ++other) {
        const t_action_binding& binding = bindings[other];
        if (other != action && binding.mapping != ACTION_UNMAPPED && binding.kind == CONTROL_AXIS &&
            binding.control == axis) {
            bindings[other] = previous;
        }
    }
    bindings[action] = {ACTION_MAPPED_BY_USER, CONTROL_AXIS, axis};
}

int32_t capture_button(const t_host_joystick_state& state, t_action_bindings& bindings, int32_t action)
{
    const int32_t count = std::min(state.button_count, CONTROLLER_BUTTON_CAPACITY);
    if (!button_baseline_taken) {
        std::copy_n(state.buttons, count, input_state.button_baseline);
        std::fill(input_state.button_baseline + count,
                  input_state.button_baseline + CONTROLLER_BUTTON_CAPACITY, 0);
        button_baseline_taken = true;
        return NO_CONTROL;
    }
    for (int32_t button = 0; button < count; ++button) {
        if (state.buttons[button] != 0 && input_state.button_baseline[button] == 0) {
            take_button_binding(bindings, action, static_cast<int16_t>(button));
            return button;
        }
        input_state.button_baseline[button] = state.buttons[button];
    }
    return NO_CONTROL;
}

int32_t capture_axis(const t_controller& controller, const t_host_joystick_state& state,
                     t_action_bindings& bindings, int32_t action)
{
    for (int32_t axis = 0; axis < std::min(state.axis_count, CONTROLLER_AXIS_CAPACITY); ++axis) {
        const t_axis_capture& record = controller.axes[axis];
        if (!record.present) {
            continue;
        }
        const int32_t value = state.axes[axis];
        if (value < record.rest_value - record.threshold || value > record.rest_value + record.threshold) {
            take_axis_binding(bindings, action, static_cast<int16_t>(record.object_id));
            return axis;
        }
    }
    return NO_CONTROL;
}

}  // namespace

bool valid_controller(int32_t controller)
{
    return controller >= 0 && controller < input_state.controller_count &&
           input_state.controllers[controller].device != nullptr;
}

void forget_controller_readings(t_controller& controller)
{
    std::fill(std::begin(controller.previous_axes), std::end(controller.previous_axes), AXIS_UNKNOWN);
    std::fill(std::begin(controller.previous_buttons), std::end(controller.previous_buttons), 0);
    controller.steering_valid = false;  // the stored steering value reads as centred
    controller.pedal_valid = false;
}

bool reattach_controllers()
{
    bool all_attached = true;
    for (int32_t index = 0; index < input_state.controller_count; ++index) {
        t_controller& controller = input_state.controllers[index];
        if (controller.device == nullptr || controller.attached) {
            continue;
        }
        all_attached = false;
        for (int32_t device_index = 0; device_index < host_joystick_device_count(); ++device_index) {
            t_host_joystick_info info{};
            if (!host_describe_joystick(device_index, info) ||
                std::strcmp(info.guid, controller.info.guid) != 0 || instance_is_open(info.instance_id)) {
                continue;
            }
            t_host_joystick* device = host_open_joystick(device_index);
            if (device == nullptr) {
                continue;
            }
            host_close_joystick(controller.device);
            controller.device = device;
            controller.info.instance_id = info.instance_id;
            controller.attached = true;
            controller.has_effect = controller.info.has_force_feedback && host_create_constant_force(*device);
            forget_controller_readings(controller);
            debug_log_printf("input: controller %d (%s) is back", index, controller.info.name);
            break;
        }
    }
    return all_attached;
}

void init_controllers(int32_t mode)
{
    if (input_state.started) {
        return;
    }
    input_state = {};
    input_state.started = true;
    input_state.keyboard_mode = mode;
    input_state.ready = true;
    player_devices[0] = {};
    player_devices[1] = {};
    if (!host_init_joysticks()) {
        debug_log_printf("input: game controllers are not available");
    }
    const int32_t devices = host_joystick_device_count();
    input_state.attached_device_count = devices;
    for (int32_t device_index = 0; device_index < devices; ++device_index) {
        if (input_state.controller_count == CONTROLLER_CAPACITY) {
            debug_log_printf("input: only the first %d game controllers are used", CONTROLLER_CAPACITY);
            break;
        }
        open_controller(device_index);
    }
    build_input_device_list();
    find_player_devices();
    rebuild_player_action_maps();
    init_keyboard();
    set_input_poll_function(poll_controllers);
    if (!shutdown_registered) {
        shutdown_registered = register_shutdown_function(shutdown_controllers) != 0;
    }
}

int32_t get_keyboard_input_mode()
{
    return input_state.keyboard_mode;
}

void shutdown_controllers()
{
    if (!input_state.started) {
        return;
    }
    for (int32_t index = 0; index < input_state.controller_count; ++index) {
        host_close_joystick(input_state.controllers[index].device);
        input_state.controllers[index].device = nullptr;
    }
    input_state.controller_count = 0;
    host_quit_joysticks();
    release_keyboard_device();
    input_state.started = false;
}

void set_force_feedback_scale(float scale)
{
    force_feedback_scale = scale;
}

t_action_bindings default_action_bindings(const t_host_joystick_info& info)
{
    return info.kind == HOST_JOYSTICK_WHEEL ? default_wheel_bindings(info) : default_pad_bindings(info);
}

void build_player_action_map(int32_t player)
{
    const int32_t slot = player_slot(player);
    if (slot < 0) {
        return;
    }
    const t_controller* controller = player_controller(slot);
    if (controller == nullptr) {
        return;
    }
    t_action_bindings bindings = default_action_bindings(controller->info);
    const t_stored_player_map stored = read_action_map_file(ACTION_MAP_FILE).players[slot];
    if (stored.device.empty() || stored.device == controller->info.guid) {
        for (int32_t action = 0; action < ACTION_COUNT; ++action) {
            if (stored.bindings[action].kind != STORED_BINDING_DEFAULT) {
                bindings[action] = stored_binding(stored.bindings[action], action, controller->info);
            }
        }
    }
    input_state.formats[slot].bindings = bindings;
}

void apply_player_action_map(int32_t player)
{
    const int32_t slot = player_slot(player);
    if (slot < 0) {
        return;
    }
    t_controller* controller = player_controller(slot);
    if (controller == nullptr) {
        return;
    }
    const t_action_bindings& bindings = input_state.formats[slot].bindings;
    const bool changed = std::memcmp(&bindings, &controller->bindings, sizeof bindings) != 0;
    if (changed || controller->raw_mode) {
        // Held buttons are released under their old actions by the next poll, then reported
        // afresh under the new ones.
        for (t_button_entry& entry : controller->buttons) {
            entry.release_pending = entry.down;
        }
        controller->bindings = bindings;
        forget_controller_readings(*controller);
    }
    controller->raw_mode = false;
}

void rebuild_player_action_maps()
{
    for (int32_t player = 1; player <= PLAYER_COUNT; ++player) {
        if (player_controller(player - 1) != nullptr) {
            build_player_action_map(player);
            apply_player_action_map(player);
        }
    }
}

bool controllers_ready()
{
    return input_state.ready;
}

float get_input_idle_time()
{
    return input_idle_time;
}

void reset_input_idle_time()
{
    input_idle_time = 0.0f;
}

bool accumulate_force(t_force_accumulator& accumulator, float force, int32_t now, float& force_to_send)
{
    accumulator.force += force;
    const uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(accumulator.last_send_time);
    if (elapsed < static_cast<uint32_t>(FORCE_FEEDBACK_INTERVAL)) {
        return false;
    }
    force_to_send = accumulator.force;
    accumulator.force = 0.0f;
    accumulator.last_send_time = now;
    return true;
}

int32_t force_feedback_magnitude(float force, float scale)
{
    const float magnitude = force * scale * static_cast<float>(HOST_FORCE_FULL);
    const float full = static_cast<float>(HOST_FORCE_FULL);
    if (std::isnan(magnitude)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(magnitude, -full, full));
}

int32_t add_force_feedback_force(int32_t controller, float force)
{
    if (controller < 0 || controller >= CONTROLLER_CAPACITY) {
        return 1;
    }
    t_controller& record = input_state.controllers[controller];
    float force_to_send = 0.0f;
    if (!accumulate_force(record.force, force, read_timer(), force_to_send)) {
        return 1;
    }
    // Only the first controller plays forces.
    if (controller == 0 && valid_controller(0) && record.attached && record.has_effect) {
        host_set_constant_force(*record.device,
                                force_feedback_magnitude(force_to_send, force_feedback_scale));
        host_start_constant_force(*record.device);
    }
    return 1;
}

int32_t controller_has_force_feedback(int32_t controller)
{
    if (!valid_controller(controller)) {
        return -1;
    }
    return input_state.controllers[controller].info.has_force_feedback ? 1 : 0;
}

int32_t controller_is_wheel_or_joystick(int32_t controller)
{
    if (!valid_controller(controller)) {
        return -1;
    }
    return input_state.controllers[controller].info.kind != HOST_JOYSTICK_PAD ? 1 : 0;
}

int32_t get_controller_count()
{
    return input_state.controller_count;
}

int32_t get_action_count()
{
    return ACTION_COUNT;
}

const char* get_action_name(int32_t action, int32_t player)
{
    if (action < 0 || action >= ACTION_COUNT || player_slot(player) < 0) {
        return "";
    }
    return ACTIONS[action].name;
}

int32_t get_action_number(int32_t action)
{
    return action >= 0 && action < ACTION_COUNT ? ACTIONS[action].action_number : 0;
}

int32_t is_button_down(int32_t controller, int32_t entry)
{
    if (!valid_controller(controller) || entry < 0 || entry >= CONTROLLER_BUTTON_CAPACITY) {
        return 0;
    }
    return input_state.controllers[controller].buttons[entry].down ? 1 : 0;
}

int32_t controller_config_available()
{
    return 1;
}

const t_action_format& get_player_action_format(int32_t player)
{
    const int32_t slot = player_slot(player);
    return input_state.formats[slot < 0 ? 0 : slot];
}

void build_input_device_list()
{
    input_device_list = {};
    for (int32_t index = 0; index < input_state.controller_count; ++index) {
        if (input_device_list.count == LISTED_CONTROLLER_CAPACITY) {
            break;
        }
        input_state.listing_found_controller = true;
        const std::string_view name = input_state.controllers[index].info.name;
        int32_t same_start = 0;
        for (int32_t listed = 0; listed < input_device_list.count; ++listed) {
            if (std::string_view(input_device_list.names[listed]).starts_with(name)) {
                ++same_start;
            }
        }
        char suffix[16] = "";
        if (same_start > 0) {
            std::snprintf(suffix, sizeof suffix, " (%d)", same_start + 1);
        }
        write_device_name(input_device_list.names[input_device_list.count], name, suffix);
        ++input_device_list.count;
    }
    write_device_name(input_device_list.names[input_device_list.count], KEYBOARD_DEVICE_NAME, "");
    input_device_list.names[input_device_list.count + 1][0] = '\0';
}

void find_player_devices()
{
    saved_input_device_list = {};
    const t_stored_action_map stored = read_action_map_file(ACTION_MAP_FILE);
    // A player's stored product is the first such controller that the other player has not taken.
    int32_t matched[PLAYER_COUNT] = {-1, -1};
    for (int32_t slot = 0; slot < PLAYER_COUNT; ++slot) {
        t_player_device& device = player_devices[slot];
        device.controller_index = input_state.listing_found_controller ? slot : 0;
        std::snprintf(device.device_guid, sizeof device.device_guid, "%s",
                      stored.players[slot].device.c_str());
        for (int32_t index = 0; index < input_state.controller_count && device.device_guid[0] != '\0';
             ++index) {
            if (index != matched[0] &&
                std::strcmp(input_state.controllers[index].info.guid, device.device_guid) == 0) {
                matched[slot] = index;
                device.controller_index = index;
                break;
            }
        }
    }
}

void set_controller_raw_data_format(int32_t controller)
{
    if (!valid_controller(controller)) {
        return;
    }
    input_state.controllers[controller].raw_mode = true;
    capture_controller_rest_state(controller);
}

void capture_controller_rest_state(int32_t controller)
{
    if (!valid_controller(controller)) {
        return;
    }
    t_controller& record = input_state.controllers[controller];
    record.button_object_count = 0;
    t_host_joystick_state state{};
    host_update_joysticks();
    if (!record.attached || !host_read_joystick(*record.device, state)) {
        return;
    }
    for (int32_t axis = 0; axis < CONTROLLER_AXIS_CAPACITY; ++axis) {
        t_axis_capture& capture = record.axes[axis];
        capture = {};
        if (axis >= state.axis_count) {
            continue;
        }
        capture.minimum = HOST_AXIS_MINIMUM;
        capture.maximum = HOST_AXIS_MAXIMUM;
        capture.rest_value = state.axes[axis];
        capture.threshold = static_cast<int32_t>(static_cast<float>(capture.maximum - capture.rest_value) *
                                                 AXIS_THRESHOLD_FRACTION);
        capture.object_id = axis;
        capture.present = true;
    }
    record.button_object_count = std::min(state.button_count, CONTROLLER_BUTTON_CAPACITY);
}

void clear_control_capture()
{
    std::fill(std::begin(input_state.button_baseline), std::end(input_state.button_baseline), 0);
    for (t_axis_capture& capture : input_state.controllers[0].axes) {
        capture = {};
    }
}

int32_t capture_control(int32_t player, int32_t mode, int32_t action)
{
    const int32_t slot = player_slot(player);
    if (slot < 0 || action < 0 || action >= ACTION_COUNT) {
        return NO_CONTROL;
    }
    const bool axis_mode = mode == CAPTURE_AXIS;
    if ((mode != CAPTURE_AXIS && mode != CAPTURE_BUTTON) || axis_mode != is_axis_action(action)) {
        return NO_CONTROL;
    }
    t_controller* controller = player_controller(slot);
    t_host_joystick_state state{};
    host_update_joysticks();
    if (controller == nullptr || !controller->attached || !host_read_joystick(*controller->device, state)) {
        return NO_CONTROL;
    }
    t_action_bindings& bindings = input_state.formats[slot].bindings;
    const int32_t taken = axis_mode ? capture_axis(*controller, state, bindings, action)
                                    : capture_button(state, bindings, action);
    if (taken != NO_CONTROL) {
        store_player_map(slot);
    }
    return taken;
}

int32_t get_action_control(int32_t player, int32_t action)
{
    const int32_t slot = player_slot(player);
    if (slot < 0 || action < 0 || action >= ACTION_COUNT) {
        return NO_CONTROL;
    }
    const t_action_binding& binding = input_state.formats[slot].bindings[action];
    if (binding.mapping == ACTION_UNMAPPED || binding.kind == CONTROL_NONE) {
        return NO_CONTROL;
    }
    if (!is_axis_action(action)) {
        return binding.control;
    }
    const t_controller* controller = player_controller(slot);
    if (controller == nullptr) {
        return NO_CONTROL;
    }
    for (int32_t axis = 0; axis < CONTROLLER_AXIS_CAPACITY; ++axis) {
        if (controller->axes[axis].present && controller->axes[axis].object_id == binding.control) {
            return axis;
        }
    }
    return NO_CONTROL;
}

void clear_action_mapping(int32_t action, int32_t player)
{
    const int32_t slot = player_slot(player);
    if (slot < 0 || action < 0 || action >= ACTION_COUNT) {
        return;
    }
    input_state.formats[slot].bindings[action] = {ACTION_UNMAPPED, CONTROL_NONE, 0};
    store_player_map(slot);
}
