#include "physics/car_controls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <strings.h>

#include "databases/db_brake.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"
#include "game/view/g_view3d.h"
#include "host/host_keys.h"
#include "physics/car_wear.h"
#include "physics/ph_world.h"
#include "platform/input/input.h"
#include "platform/input/keyboard.h"
#include "platform/log.h"

namespace {

constexpr float REPLAY_COUNTDOWN_RESTART = 0.0001f;  // seconds
constexpr float REFUSED_THROTTLE = 0.3f;     // what an automatic gearbox lets through with the clutch out
constexpr int32_t STEERING_WHEEL_INPUT = 2;  // the controller-type column of a steering wheel

enum t_control_sound : int32_t {
    SOUND_GEAR_CHANGE = 3,
    SOUND_GEAR_KEY_RELEASED = 4,
    SOUND_GEAR_REFUSED = 5,
};

std::array<t_player_replay_controls, HUMAN_PLAYER_LIMIT> replay_controls{};

int32_t model_player_id(const t_car_model& model)
{
    int32_t id = -1;
    get_car_model_player(model, &id);
    return id;
}

bool automatic_gears(const t_car_model& model)
{
    return player_assist_on(model_player_id(model), DRIVER_ASSIST_GEAR);
}

void play_sound(t_car_model& model, int32_t sound)
{
    const t_car_model_services& services = get_car_model_services();
    if (services.play_car_model_sound == nullptr) {
        return;
    }
    t_vector3 position{};
    t_vector3 velocity{};
    get_car_model_body_motion(model, position, velocity);
    services.play_car_model_sound(model.car, sound, position, velocity, 1.0f);
}

// A throttle blip to match the engine to the next gear.
void blip_throttle(t_car_model& model)
{
    model.fuel_flow = model.engine_flow / 44100.0f;
    model.combustion = 1.0f;
}

void release_gear_key(t_car_model& model, uint32_t flag)
{
    model.control_flags &= ~flag;
    clutch_in(&model);
    play_sound(model, SOUND_GEAR_KEY_RELEASED);
    // Letting the key go before the clutch time is over grinds the gears.
    const t_gearbox_data* gearbox = get_car_model_gearbox(model);
    if (gearbox != nullptr && gearbox->clutch_speed > 0.0f &&
        model.time_since_gear_change < gearbox->clutch_speed) {
        accumulate_wear(model, WEAR_TYPE_GEARBOX, 0,
                        (1.0f - model.time_since_gear_change / gearbox->clutch_speed) * 0.00005f *
                            model.gearbox_input_rpm * 0.5f);
    }
}

float key_fraction(const t_input_event& event)
{
    return static_cast<float>(event.value) / static_cast<float>(FULL_KEY_VALUE);
}

float analogue_pedal_output(t_car_model& model, int32_t value, float out, uint32_t key_flag)
{
    const float dead_zone = car_model_settings.accelerator_deadzone;
    const float v = static_cast<float>(value) / static_cast<float>(FULL_KEY_VALUE);
    if (v > dead_zone) {
        return (v - dead_zone) / (1.0f - dead_zone);
    }
    return (model.control_flags & key_flag) != 0 ? out : 0.0f;
}

t_input_event full_press()
{
    t_input_event event{};
    event.value = FULL_KEY_VALUE;
    event.state = STATE_DOWN;
    return event;
}

int8_t steering_to_byte(float steering)
{
    const float sign = steering < 0.0f ? -1.0f : 1.0f;
    return static_cast<int8_t>(std::trunc(steering * 127.0f + 0.5f * sign));
}

void controls_to_bytes(t_car_model& model)
{
    // The braking assist may ask for more than a full pedal; a byte holds at most that.
    model.throttle_byte =
        static_cast<uint8_t>(std::trunc(std::clamp(model.throttle, 0.0f, 1.0f) * 255.0f + 0.5f));
    model.brake_byte = static_cast<uint8_t>(std::trunc(std::clamp(model.brake, 0.0f, 1.0f) * 255.0f + 0.5f));
    model.steering_byte = steering_to_byte(std::clamp(model.steering, -1.0f, 1.0f));
}

void bytes_to_controls(t_car_model& model)
{
    model.throttle = static_cast<float>(model.throttle_byte) / 255.0f;
    model.brake = static_cast<float>(model.brake_byte) / 255.0f;
    model.steering = static_cast<float>(model.steering_byte) / 127.0f;
}

// Key handlers: the model of the event's player.
t_car_model* event_model(const t_input_event& event)
{
    t_entity* player = get_player_entity_by_id(event.player);
    return player != nullptr ? static_cast<t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL))
                             : nullptr;
}

t_input_event forced_full(const t_input_event& event)
{
    t_input_event forced = event;
    forced.value = FULL_KEY_VALUE;
    return forced;
}

void handle_steer_left_down(t_input_event& event)
{
    steer_left_pressed(event_model(event), forced_full(event));
}
void handle_steer_left_up(t_input_event& event)
{
    steer_left_released(event_model(event));
}
void handle_steer_right_down(t_input_event& event)
{
    steer_right_pressed(event_model(event), forced_full(event));
}
void handle_steer_right_up(t_input_event& event)
{
    steer_right_released(event_model(event));
}
void handle_steering_axis(t_input_event& event)
{
    analogue_steering(event_model(event), event);
}
void handle_combined_pedal_axis(t_input_event& event)
{
    combined_pedal_axis(event_model(event), event.value);
}
void handle_accelerator_axis(t_input_event& event)
{
    t_car_model* model = event_model(event);
    if (model != nullptr) {
        analogue_accelerator(model, event.value, model->analogue_accelerator);
    }
}
void handle_brake_axis(t_input_event& event)
{
    t_car_model* model = event_model(event);
    if (model != nullptr) {
        analogue_brake(model, event.value, model->analogue_brake);
    }
}
void handle_accelerate_down(t_input_event& event)
{
    accelerate_pressed(event_model(event), event);
}
void handle_accelerate_up(t_input_event& event)
{
    accelerate_released(event_model(event));
}
void handle_brake_down(t_input_event& event)
{
    brake_pressed(event_model(event), event);
}
void handle_brake_up(t_input_event& event)
{
    brake_released(event_model(event));
}
void handle_handbrake_down(t_input_event& event)
{
    handbrake_pressed(event_model(event));
}
void handle_handbrake_up(t_input_event& event)
{
    handbrake_released(event_model(event));
}
void handle_clutch_down(t_input_event& event)
{
    clutch_out(event_model(event));
}
void handle_clutch_up(t_input_event& event)
{
    clutch_in(event_model(event));
}
void handle_gear_up_down(t_input_event& event)
{
    gear_up_pressed(event_model(event));
}
void handle_gear_up_up(t_input_event& event)
{
    gear_up_released(event_model(event));
}
void handle_gear_down_down(t_input_event& event)
{
    gear_down_pressed(event_model(event));
}
void handle_gear_down_up(t_input_event& event)
{
    gear_down_released(event_model(event));
}
void handle_recover(t_input_event& event)
{
    t_car_model* model = event_model(event);
    const t_car_model_services& services = get_car_model_services();
    if (model != nullptr && services.recover_car != nullptr) {
        services.recover_car(*model);
    }
}

using t_press = void (*)(t_car_model*, const t_input_event&);
using t_release = void (*)(t_car_model*);

void gear_up_pressed_by_event(t_car_model* model, const t_input_event& /*event*/)
{
    gear_up_pressed(model);
}
void gear_down_pressed_by_event(t_car_model* model, const t_input_event& /*event*/)
{
    gear_down_pressed(model);
}
void handbrake_pressed_by_event(t_car_model* model, const t_input_event& /*event*/)
{
    handbrake_pressed(model);
}

struct t_control_command {
    const char* text;
    t_press press;  // null for a release
    t_release release;
};

constexpr std::array<t_control_command, 14> CONTROL_COMMANDS = {{
    {"+STEER_LEFT", steer_left_pressed, nullptr},
    {"-STEER_LEFT", nullptr, steer_left_released},
    {"+STEER_RIGHT", steer_right_pressed, nullptr},
    {"-STEER_RIGHT", nullptr, steer_right_released},
    {"+ACCELERATE", accelerate_pressed, nullptr},
    {"-ACCELERATE", nullptr, accelerate_released},
    {"+BRAKE", brake_pressed, nullptr},
    {"-BRAKE", nullptr, brake_released},
    {"+HAND_BRAKE", handbrake_pressed_by_event, nullptr},
    {"-HAND_BRAKE", nullptr, handbrake_released},
    {"+GEARUP", gear_up_pressed_by_event, nullptr},
    {"-GEARUP", nullptr, gear_up_released},
    {"+GEARDOWN", gear_down_pressed_by_event, nullptr},
    {"-GEARDOWN", nullptr, gear_down_released},
}};

struct t_held_control {
    int32_t key;
    t_press press;
    t_release release;
};

void sync_control(t_car_model* model, bool held, t_press press, t_release release)
{
    if (held) {
        press(model, full_press());
    } else {
        release(model);
    }
}

// A mapped control below 256 is a keyboard key; pad codes from the first action slot on are
// buttons of the player's device.
bool is_mapped_control_held(int32_t player_id, int32_t key)
{
    if (key == UNBOUND_KEY) {
        return false;
    }
    if (key >= 0 && key < KEY_SLOT_MOUSE_LEFT) {
        return is_key_down(key) != 0;
    }
    const int32_t device = get_player_input_device_choice(player_id).device_index;
    return is_button_down(device, key - KEY_SLOT_FIRST_ACTION) != 0;
}

}  // namespace

const t_car_control_key_handlers car_control_key_handlers = {
    handle_steer_left_down, handle_steer_left_up,       handle_steer_right_down, handle_steer_right_up,
    handle_steering_axis,   handle_combined_pedal_axis, handle_accelerator_axis, handle_brake_axis,
    handle_accelerate_down, handle_accelerate_up,       handle_brake_down,       handle_brake_up,
    handle_handbrake_down,  handle_handbrake_up,        handle_clutch_down,      handle_clutch_up,
    handle_gear_up_down,    handle_gear_up_up,          handle_gear_down_down,   handle_gear_down_up,
    handle_recover,
};

t_player_replay_controls& get_player_replay_controls(int32_t player_id)
{
    return replay_controls[static_cast<std::size_t>(std::clamp(player_id, 0, HUMAN_PLAYER_LIMIT - 1))];
}

bool player_assist_on(int32_t player_id, int32_t assist)
{
    return player_id >= 0 && player_id < HUMAN_PLAYER_LIMIT && get_player_assist(player_id, assist) == 0;
}

void steer_left_pressed(t_car_model* model, const t_input_event& event)
{
    if (model != nullptr) {
        model->steering = -key_fraction(event);
    }
}

void steer_left_released(t_car_model* model)
{
    if (model != nullptr) {
        model->steering = 0.0f;
    }
}

void steer_right_pressed(t_car_model* model, const t_input_event& event)
{
    if (model != nullptr) {
        model->steering = key_fraction(event);
    }
}

void steer_right_released(t_car_model* model)
{
    if (model != nullptr) {
        model->steering = 0.0f;
    }
}

void accelerate_pressed(t_car_model* model, const t_input_event& event)
{
    if (model == nullptr) {
        return;
    }
    model->control_flags |= CONTROL_FLAG_ACCELERATE_KEY;
    const float full = car_model_settings.digital_accelerator_full_value;
    model->digital_accelerator_target =
        full > 0.0f ? std::clamp(key_fraction(event) / full, 0.0f, 1.0f) : 1.0f;
}

void accelerate_released(t_car_model* model)
{
    if (model != nullptr) {
        model->control_flags &= ~CONTROL_FLAG_ACCELERATE_KEY;
        model->digital_accelerator_ramp = 0.0f;
    }
}

void brake_pressed(t_car_model* model, const t_input_event& event)
{
    if (model == nullptr) {
        return;
    }
    model->control_flags |= CONTROL_FLAG_BRAKE_KEY;
    const float full = car_model_settings.digital_brake_full_value;
    model->digital_brake_target = full > 0.0f ? std::clamp(key_fraction(event) / full, 0.0f, 1.0f) : 1.0f;
}

void brake_released(t_car_model* model)
{
    if (model != nullptr) {
        model->control_flags &= ~CONTROL_FLAG_BRAKE_KEY;
        model->digital_brake_ramp = 0.0f;
    }
}

void handbrake_pressed(t_car_model* model)
{
    if (model != nullptr) {
        model->control_flags |= CONTROL_FLAG_HANDBRAKE_KEY;
        clutch_out(model);
    }
}

void handbrake_released(t_car_model* model)
{
    if (model != nullptr) {
        model->control_flags &= ~CONTROL_FLAG_HANDBRAKE_KEY;
        clutch_in(model);
    }
}

void clutch_out(t_car_model* model)
{
    if (model != nullptr) {
        model->control_flags |= CONTROL_FLAG_CLUTCH_OUT;
    }
}

void clutch_in(t_car_model* model)
{
    if (model != nullptr) {
        model->control_flags &= ~CONTROL_FLAG_CLUTCH_OUT;
    }
}

void gear_up_pressed(t_car_model* model)
{
    if (model == nullptr || automatic_gears(*model)) {
        return;
    }
    model->control_flags |= CONTROL_FLAG_GEAR_UP;
    clutch_out(model);
    if (car_model_settings.blip_on_up_change != 0) {
        blip_throttle(*model);
    }
    play_sound(*model, SOUND_GEAR_CHANGE);
    model->time_since_gear_change = 0.0f;
}

void gear_up_released(t_car_model* model)
{
    if (model != nullptr && !automatic_gears(*model)) {
        release_gear_key(*model, CONTROL_FLAG_GEAR_UP);
    }
}

void gear_down_pressed(t_car_model* model)
{
    if (model == nullptr || automatic_gears(*model)) {
        return;
    }
    model->control_flags |= CONTROL_FLAG_GEAR_DOWN;
    clutch_out(model);
    play_sound(*model, SOUND_GEAR_CHANGE);
    model->time_since_gear_change = 0.0f;
    if (car_model_settings.blip_on_down_change != 0) {
        blip_throttle(*model);
    }
}

void gear_down_released(t_car_model* model)
{
    if (model != nullptr && !automatic_gears(*model)) {
        release_gear_key(*model, CONTROL_FLAG_GEAR_DOWN);
    }
}

void analogue_steering(t_car_model* model, const t_input_event& event)
{
    if (model == nullptr || car_model_settings.analogue_steering == 0) {
        return;
    }
    const int32_t id = model_player_id(*model);
    const bool wheel = id >= 0 && id < HUMAN_PLAYER_LIMIT &&
                       get_controller_input_kind(get_player_controller_type(id)) == STEERING_WHEEL_INPUT;
    const float dead_zone =
        wheel ? car_model_settings.steering_wheel_deadzone : car_model_settings.steering_deadzone;
    const float x = static_cast<float>(event.value - AXIS_CENTRE) / static_cast<float>(AXIS_CENTRE);
    float steering = 0.0f;
    if (dead_zone < 1.0f) {
        if (x > dead_zone) {
            steering = (x - dead_zone) / (1.0f - dead_zone);
        } else if (x < -dead_zone) {
            steering = (x + dead_zone) / (1.0f - dead_zone);
        }
    }
    model->steering = std::clamp(steering, -1.0f, 1.0f);
}

void analogue_accelerator(t_car_model* model, int32_t value, float& out)
{
    if (model != nullptr && car_model_settings.analogue_accelerator != 0) {
        out = analogue_pedal_output(*model, value, out, CONTROL_FLAG_ACCELERATE_KEY);
    }
}

void analogue_brake(t_car_model* model, int32_t value, float& out)
{
    if (model != nullptr && car_model_settings.analogue_accelerator != 0) {
        out = analogue_pedal_output(*model, value, out, CONTROL_FLAG_BRAKE_KEY);
    }
}

void combined_pedal_axis(t_car_model* model, int32_t value)
{
    if (model == nullptr) {
        return;
    }
    if (value < AXIS_CENTRE) {
        analogue_accelerator(model, std::clamp((AXIS_CENTRE - value) * 2, 0, FULL_KEY_VALUE),
                             model->analogue_pedal);
    } else {
        analogue_brake(model, std::clamp((value - AXIS_CENTRE) * 2, 0, FULL_KEY_VALUE),
                       model->analogue_pedal);
        model->analogue_pedal = -model->analogue_pedal;
    }
}

void car_control_command(t_car_model* model, const char* text)
{
    if (text == nullptr) {
        return;
    }
    if (strcasecmp(text, "+SAVE_MODEL_POSITION") == 0) {
        if (model != nullptr) {
            save_camera_position(model->car);
        }
        return;
    }
    if (strcasecmp(text, "+LOAD_MODEL_POSITION") == 0) {
        if (model != nullptr) {
            load_camera_position(model->car);
        }
        return;
    }
    for (const t_control_command& command : CONTROL_COMMANDS) {
        if (strcasecmp(text, command.text) != 0) {
            continue;
        }
        if (command.press != nullptr) {
            command.press(model, full_press());
        } else {
            command.release(model);
        }
        return;
    }
}

void sync_car_controls_with_held_keys(t_car_model* model)
{
    if (model == nullptr) {
        return;
    }
    const int32_t id = model_player_id(*model);
    if (id >= 0 && id < HUMAN_PLAYER_LIMIT) {
        const std::array<t_held_control, 4> mapped = {{
            {get_player_action_key(id, CONTROLLER_ACTION_ACCELERATE), accelerate_pressed,
             accelerate_released},
            {get_player_action_key(id, CONTROLLER_ACTION_BRAKE), brake_pressed, brake_released},
            {get_player_action_key(id, CONTROLLER_ACTION_STEER_LEFT), steer_left_pressed,
             steer_left_released},
            {get_player_action_key(id, CONTROLLER_ACTION_STEER_RIGHT), steer_right_pressed,
             steer_right_released},
        }};
        for (const t_held_control& control : mapped) {
            sync_control(model, is_mapped_control_held(id, control.key), control.press, control.release);
        }
    }
    // The keyboard has the last word.
    const std::array<t_held_control, 7> keyboard = {{
        {KEY_UP, accelerate_pressed, accelerate_released},
        {KEY_DOWN, brake_pressed, brake_released},
        {KEY_LEFT, steer_left_pressed, steer_left_released},
        {KEY_RIGHT, steer_right_pressed, steer_right_released},
        {KEY_E, gear_up_pressed_by_event, gear_up_released},
        {KEY_D, gear_down_pressed_by_event, gear_down_released},
        {KEY_C, handbrake_pressed_by_event, handbrake_released},
    }};
    for (const t_held_control& control : keyboard) {
        sync_control(model, is_key_down(control.key) != 0, control.press, control.release);
    }
}

void replay_controls_in(t_car_model& model, int32_t player_id)
{
    t_player_replay_controls& record = get_player_replay_controls(player_id);
    set_debug_log_time_suppressed(1);
    if (record.countdown <= 0.0f) {
        record.countdown = REPLAY_COUNTDOWN_RESTART;
        if (get_replay_mode() == REPLAY_MODE_PLAYING) {
            const t_car_model_services& services = get_car_model_services();
            if (services.play_replay_frame != nullptr) {
                services.play_replay_frame(model);
            }
            model.analogue_accelerator = static_cast<float>(model.throttle_byte) / 255.0f;
            model.analogue_brake = static_cast<float>(model.brake_byte) / 255.0f;
            model.steering = static_cast<float>(model.steering_byte) / 127.0f;
        } else {
            record.control_flags = model.control_flags;
        }
    }
    record.countdown -= physics_dt * frame_timing.time_acceleration;
    set_debug_log_time_suppressed(0);
}

void replay_controls_out(t_car_model& model, int32_t player_id)
{
    t_player_replay_controls& record = get_player_replay_controls(player_id);
    set_debug_log_time_suppressed(1);
    if (record.countdown <= 0.0f) {
        record.countdown = REPLAY_COUNTDOWN_RESTART;
        if (get_replay_mode() != REPLAY_MODE_PLAYING) {
            controls_to_bytes(model);
            const t_car_model_services& services = get_car_model_services();
            if (services.record_replay_frame != nullptr) {
                services.record_replay_frame(model);
            }
        }
        // Recorded or played back, the step goes on with the controls as a replay stores them,
        // whatever the driver inputs made of the played-back bytes.
        bytes_to_controls(model);
    }
    record.countdown -= physics_dt;
    set_debug_log_time_suppressed(0);
}

void apply_driver_inputs(t_car_model& model, int32_t player_id, const t_player_replay_controls& replay)
{
    const float h = physics_dt;
    const uint32_t flags = replay.control_flags;
    const bool automatic = player_assist_on(player_id, DRIVER_ASSIST_GEAR);
    const t_gearbox_data* gearbox = get_car_model_gearbox(model);
    const t_engine_data* engine = get_car_model_engine(model);
    const auto* brakes = static_cast<const t_brake_data*>(get_entity_ptr(model.car, PTR_TYPE_CAR_BRAKE_DATA));

    // A worn gearbox can refuse a change at random; it grinds whether or not one is asked for.
    if (get_damage_factor(model, WEAR_TYPE_GEARBOX, 0) <= 0.0f) {
        play_sound(model, SOUND_GEAR_REFUSED);
    } else {
        int32_t gear = model.gear;
        if ((flags & CONTROL_FLAG_GEAR_UP) != 0) {
            ++gear;
            if (automatic && gear == GEAR_NEUTRAL) {
                gear = GEAR_FIRST;
            }
        }
        if ((flags & CONTROL_FLAG_GEAR_DOWN) != 0) {
            --gear;
            if (automatic && gear == GEAR_NEUTRAL) {
                gear = GEAR_REVERSE;
            }
        }
        model.gear = static_cast<int8_t>(gear);
    }
    const int32_t top = gearbox != nullptr ? static_cast<int32_t>(gearbox->max_gear) - 2 : GEAR_NEUTRAL;
    model.gear = static_cast<int8_t>(
        std::clamp<int32_t>(model.gear, GEAR_REVERSE, std::max<int32_t>(top, GEAR_NEUTRAL)));

    if ((flags & CONTROL_FLAG_CLUTCH_OUT) != 0) {
        model.clutch = 0.0f;
    } else {
        const float clutch_time = gearbox != nullptr ? gearbox->clutch_speed : 0.0f;
        model.clutch = clutch_time > 0.0f ? std::clamp(model.clutch + h / clutch_time, 0.0f, 1.0f) : 1.0f;
    }

    if ((flags & CONTROL_FLAG_ACCELERATE_KEY) != 0) {
        const float rate = engine != nullptr ? engine->accelerator_speed : 0.0f;
        model.digital_accelerator_ramp =
            std::clamp(model.digital_accelerator_ramp + rate * h, 0.0f, model.digital_accelerator_target);
    }
    model.throttle =
        std::max({model.analogue_pedal, model.analogue_accelerator, model.digital_accelerator_ramp});
    if (automatic && model.clutch == 0.0f) {
        model.throttle = REFUSED_THROTTLE;
        model.fuel_flow = 0.0f;
    }
    model.throttle = std::clamp(model.throttle, 0.0f, 1.0f);

    if ((flags & CONTROL_FLAG_BRAKE_KEY) != 0) {
        const float rate = brakes != nullptr ? brakes->speed : 0.0f;
        model.digital_brake_ramp =
            std::clamp(model.digital_brake_ramp + rate * h, 0.0f, model.digital_brake_target);
    }
    model.brake = std::clamp(
        std::max({-model.analogue_pedal, model.analogue_brake, model.digital_brake_ramp}), 0.0f, 1.0f);
    model.handbrake = (flags & CONTROL_FLAG_HANDBRAKE_KEY) != 0 ? 1.0f : 0.0f;

    // With automatic gears the brake pedal drives backwards.
    if (automatic && model.gear == GEAR_REVERSE) {
        std::swap(model.throttle, model.brake);
    }

    model.auto_brake_state = AUTO_BRAKE_IDLE;
    const float forward = model.local_velocity.z;
    if (forward < 0.0f && model.gear != GEAR_REVERSE) {
        if (player_assist_on(player_id, DRIVER_ASSIST_BRAKE)) {
            const float max_dcc = get_entity_float(model.car, FLOAT_TYPE_MAX_DCC);
            const float hold = max_dcc != 0.0f ? forward / max_dcc : 0.0f;
            model.throttle = 0.0f;
            model.brake = std::max(model.brake, -hold);
            set_entity_float(model.car, FLOAT_TYPE_DRIVER_BRAKE_INPUT, hold);
            set_entity_float(model.car, FLOAT_TYPE_DRIVER_ACCEL_INPUT, 0.0f);
            model.auto_brake_state = AUTO_BRAKE_HOLDING;
        } else {
            model.auto_brake_state = AUTO_BRAKE_ROLLING;
        }
    }

    // Live driving uses exactly the values a replay stores.
    if (get_replay_mode() != REPLAY_MODE_PLAYING) {
        controls_to_bytes(model);
    }
    bytes_to_controls(model);
}
