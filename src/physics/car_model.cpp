#include "physics/car_model.h"

#include <algorithm>

#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "physics/car_controls.h"
#include "physics/car_drivetrain.h"
#include "physics/car_engine.h"
#include "physics/car_wear.h"
#include "physics/ph_body.h"
#include "platform/console.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/memory.h"

t_car_model_settings car_model_settings{};

namespace {

constexpr float RECOVERY_TIME = 5.0f;
constexpr int32_t RUMBLE_DEVICE = 2;  // the controller type's force-feedback column  // seconds on fewer than
                                      // three wheels before the car is put back

struct t_car_model_state {
    t_car_model* head;  // newest first
    t_car_model_services services;
};

t_car_model_state state{};

constexpr const char* MODEL_LOGS[] = {
    "logfile\\testrun.log", "logfile\\model.log", "logfile\\steering.log", "logfile\\power.log",
    "logfile\\drag.log",    "logfile\\speed.tel", "logfile\\steer.tel",    "logfile\\accel.tel",
    "logfile\\brake.tel",   "logfile\\all.tel",
};

constexpr t_car_model_settings DEFAULT_SETTINGS = {
    .surface_drag_distribution = {0.0f, 0.0f, 0.0f, 0.0f},
    .additional_braking_force = 2000.0f,
    .engine_braking_force = 0.0f,
    .auto_reverse_max_time = 1.0f,
    .catchup_max_power = 0.1f,
    .digital_accelerator_full_value = 0.5f,
    .digital_brake_full_value = 0.6f,
    .steering_wheel_deadzone = 0.01f,
    .steering_deadzone = 0.0f,
    .accelerator_deadzone = 0.0f,
    .simulate_wear = 0,
    .simulate_tyre_temperature = 0,
    .analogue_steering = 1,
    .analogue_accelerator = 1,
    .blip_on_up_change = 0,
    .blip_on_down_change = 0,
};

struct t_float_variable {
    const char* name;
    float t_car_model_settings::*field;
    float minimum;
    float maximum;
};

struct t_int_variable {
    const char* name;
    int32_t t_car_model_settings::*field;
};

constexpr t_float_variable FLOAT_VARIABLES[] = {
    {"car_additional_braking_force", &t_car_model_settings::additional_braking_force, 0.0f, 10000.0f},
    {"car_engine_braking_force", &t_car_model_settings::engine_braking_force, 0.0f, 1000.0f},
    {"model_auto_reverse_max_time", &t_car_model_settings::auto_reverse_max_time, 0.0f, 10000.0f},
    {"model_catchup_max_power", &t_car_model_settings::catchup_max_power, 0.0f, 1000.0f},
    {"model_digial_accelerator_input_full_value", &t_car_model_settings::digital_accelerator_full_value, 0.0f,
     1.0f},
    {"model_digial_brake_input_full_value", &t_car_model_settings::digital_brake_full_value, 0.0f, 1.0f},
    {"model_steering_wheel_deadzone_percentage", &t_car_model_settings::steering_wheel_deadzone, 0.0f, 1.0f},
    {"model_steering_deadzone_percentage", &t_car_model_settings::steering_deadzone, 0.0f, 1.0f},
    {"model_accelerator_deadzone_percentage", &t_car_model_settings::accelerator_deadzone, 0.0f, 1.0f},
};

constexpr t_int_variable INT_VARIABLES[] = {
    {"model_simulate_wear", &t_car_model_settings::simulate_wear},
    {"model_simulate_tyre_temperature", &t_car_model_settings::simulate_tyre_temperature},
    {"model_analogue_steering", &t_car_model_settings::analogue_steering},
    {"model_analogue_accelerator", &t_car_model_settings::analogue_accelerator},
    {"car_blip_on_up_change", &t_car_model_settings::blip_on_up_change},
    {"car_blip_on_down_change", &t_car_model_settings::blip_on_down_change},
};

constexpr const char* SURFACE_DRAG_VARIABLES[] = {
    "model_surface_drag_distribution_easy",
    "model_surface_drag_distribution_medium",
    "model_surface_drag_distribution_hard",
    "model_surface_drag_distribution_extreme",
};

template <typename T> void keep_or_replace(T& installed, T given)
{
    if (given != nullptr) {
        installed = given;
    }
}

void player_model_command(int32_t player_id, const char* arguments)
{
    t_car_model* model = get_player_car_model(player_id);
    if (model != nullptr) {
        car_control_command(model, arguments);
    }
}

void player1_model_command(const char* arguments)
{
    player_model_command(0, arguments);
}

void player2_model_command(const char* arguments)
{
    player_model_command(1, arguments);
}

void register_model_console()
{
    register_console_command("player1_model", player1_model_command);
    register_console_command("player2_model", player2_model_command);
    car_model_settings = DEFAULT_SETTINGS;
    for (std::size_t level = 0; level < std::size(SURFACE_DRAG_VARIABLES); ++level) {
        register_console_float(SURFACE_DRAG_VARIABLES[level],
                               &car_model_settings.surface_drag_distribution[level], 0.0f, 1.0f, nullptr);
    }
    for (const t_float_variable& variable : FLOAT_VARIABLES) {
        register_console_float(variable.name, &(car_model_settings.*variable.field), variable.minimum,
                               variable.maximum, nullptr);
    }
    for (const t_int_variable& variable : INT_VARIABLES) {
        register_console_int(variable.name, &(car_model_settings.*variable.field), 0, 1, nullptr);
    }
}

void unlink_car_model(t_car_model* model)
{
    if (model->prev != nullptr) {
        model->prev->next = model->next;
    } else if (state.head == model) {
        state.head = model->next;
    }
    if (model->next != nullptr) {
        model->next->prev = model->prev;
    }
    model->prev = nullptr;
    model->next = nullptr;
}

// Players that hold the model lose it.
void release_model_from_players(const t_car_model* model)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        if (get_entity_ptr(player, PTR_TYPE_CAR_MODEL) == model) {
            set_entity_ptr(player, PTR_TYPE_CAR_MODEL, nullptr);
        }
    }
}

float tick_fuel_mass(const t_car_model& model)
{
    if (get_simulation_option_state(SIMULATION_OPTION_FULL) != 0) {
        return get_entity_float(model.car, FLOAT_TYPE_FUEL_MASS);
    }
    const t_car_data* car = get_car_model_car_data(model);
    return car != nullptr ? car->fuel_tank_capacity * 0.5f : 0.0f;
}

using t_stage = void (*)(t_car_model& model);

void run_stage(t_stage stage, t_car_model& model)
{
    if (stage != nullptr) {
        stage(model);
    }
}

void step_car_model(t_car_model& model)
{
    const t_car_model_services& services = state.services;
    if (model.reset_pending != 0) {
        model.reset_pending = 0;
        if (services.reset_car_model != nullptr) {
            services.reset_car_model(model.car);
        }
    }
    if (model.car == nullptr || get_entity_int(model.car, INT_TYPE_ENTITY_PLAYER_TYPE) != 1) {
        return;
    }
    int32_t player_id = -1;
    get_car_model_player(model, &player_id);
    const t_engine_data* engine = get_car_model_engine(model);
    const t_gearbox_data* gearbox = get_car_model_gearbox(model);
    if (engine == nullptr || gearbox == nullptr) {
        return;
    }
    const int32_t automatic = player_assist_on(player_id, DRIVER_ASSIST_GEAR) ? 1 : 0;
    float fuel_mass = tick_fuel_mass(model);

    run_stage(services.update_car_recovery, model);
    replay_controls_in(model, player_id);
    apply_driver_inputs(model, player_id, get_player_replay_controls(player_id));
    replay_controls_out(model, player_id);

    check_engine_stall(fuel_mass, model.engine_rpm, model.engine_running);
    apply_engine_aspiration(model.car, *engine, model.engine_rpm, model.engine_flow, model.turbo_spool,
                            model.turbo_boost, model.engine_load);
    t_vector3 position{};
    t_vector3 velocity{};
    get_car_model_body_motion(model, position, velocity);
    update_engine_combustion(model.car, *engine, model.throttle, model.engine_rpm, model.engine_flow,
                             model.gear, model.clutch, fuel_mass, model.fuel_flow, model.combustion, position,
                             velocity);
    update_engine_output(model, *engine, model.combustion, model.drivetrain_load, model.engine_torque,
                         model.engine_rpm);
    update_clutch(model, *engine, *gearbox, automatic);
    update_gearbox(model, *engine, *gearbox, automatic);

    run_stage(services.update_wheel_forces, model);
    run_stage(services.update_steering, model);
    update_differentials(model, *gearbox, get_car_model_wheel_speeds(model));
    run_stage(services.apply_brakes, model);
    run_stage(services.update_tyres, model);
    run_stage(services.apply_driving_aids, model);
    run_stage(services.update_body_forces, model);
    run_stage(services.record_model_forces, model);

    if (player_id >= 0 && get_player_practice_flag(player_id) != 0 &&
        services.update_setup_telemetry != nullptr) {
        services.update_setup_telemetry(model, player_id);
    }
    model.force_feedback_force = std::clamp(model.force_feedback_force, -1.0f, 1.0f);
    if (get_replay_mode() != REPLAY_MODE_PLAYING) {
        send_player_force_feedback(player_id, -model.force_feedback_force);
    }
    model.force_feedback_force = 0.0f;
    set_entity_float(model.car, FLOAT_TYPE_FUEL_MASS, fuel_mass);
    if (services.finish_car_model_tick != nullptr) {
        services.finish_car_model_tick(model, model.car);
    }
}

}  // namespace

void add_car_model_services(const t_car_model_services& services)
{
    t_car_model_services& s = state.services;
    keep_or_replace(s.update_car_recovery, services.update_car_recovery);
    keep_or_replace(s.update_wheel_forces, services.update_wheel_forces);
    keep_or_replace(s.update_steering, services.update_steering);
    keep_or_replace(s.apply_brakes, services.apply_brakes);
    keep_or_replace(s.update_tyres, services.update_tyres);
    keep_or_replace(s.apply_driving_aids, services.apply_driving_aids);
    keep_or_replace(s.update_body_forces, services.update_body_forces);
    keep_or_replace(s.record_model_forces, services.record_model_forces);
    keep_or_replace(s.update_setup_telemetry, services.update_setup_telemetry);
    keep_or_replace(s.finish_car_model_tick, services.finish_car_model_tick);
    keep_or_replace(s.reset_car_model, services.reset_car_model);
    keep_or_replace(s.recover_car, services.recover_car);
    keep_or_replace(s.init_car_wheel_geometry, services.init_car_wheel_geometry);
    keep_or_replace(s.play_car_model_sound, services.play_car_model_sound);
    keep_or_replace(s.record_replay_frame, services.record_replay_frame);
    keep_or_replace(s.play_replay_frame, services.play_replay_frame);
    keep_or_replace(s.clear_setup_review, services.clear_setup_review);
}

const t_car_model_services& get_car_model_services()
{
    return state.services;
}

void clear_car_model_services()
{
    state.services = {};
}

void car_model_init()
{
    destroy_all_car_models();
    for (const char* log : MODEL_LOGS) {
        create_log_file(log);
    }
    debug_printf("Speed, Steering, Accelerator, Brake");
    register_model_console();
}

t_car_model* create_car_model(t_entity* car, t_rigid_body* body)
{
    debug_printf("Creating car");
    auto* model = static_cast<t_car_model*>(allocate_memory(sizeof(t_car_model)));
    *model = t_car_model{};
    model->rigid_body = body;
    model->car = car;
    if (body != nullptr) {
        body->owner = car;
    }
    setup_car_drive_type(*model);
    if (state.services.init_car_wheel_geometry != nullptr) {
        state.services.init_car_wheel_geometry(*model);
    }
    init_car_model_wear(*model);
    init_car_model_state(*model);
    model->next = state.head;
    if (state.head != nullptr) {
        state.head->prev = model;
    }
    state.head = model;
    return model;
}

void destroy_car_model(t_car_model* model)
{
    if (model == nullptr) {
        return;
    }
    debug_printf("Destroying car");
    release_model_from_players(model);
    // Unlinked before it is freed: the freed block is filled and its links would be garbage.
    unlink_car_model(model);
    free_memory(model);
}

void destroy_all_car_models()
{
    while (state.head != nullptr) {
        destroy_car_model(state.head);
    }
    state.head = nullptr;
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        send_player_force_feedback(player, 0.0f);
    }
}

void init_car_model_state(t_car_model& model)
{
    if (state.services.clear_setup_review != nullptr) {
        state.services.clear_setup_review();
    }
    const int32_t level = std::clamp(get_skill_level(), 0, 3);
    model.surface_drag_distribution =
        car_model_settings.surface_drag_distribution[static_cast<std::size_t>(level)];
    model.recovery_timer = RECOVERY_TIME;
    model.reset_pending = 0;
    model.control_flags = CONTROL_FLAG_HOLD;
    model.throttle_byte = 0;
    model.brake_byte = 0;
    model.gear = GEAR_NEUTRAL;
    model.auto_brake_state = AUTO_BRAKE_IDLE;
    model.steering_byte = 0;
    // The control, engine, drivetrain and brake groups.
    model.turbo_spool = 0.0f;
    model.turbo_boost = 0.0f;
    model.fuel_economy_sum = 0.0f;
    model.fuel_economy_samples = 0;
    model.fuel_flow = 0.0f;
    model.engine_flow = 0.0f;
    model.combustion = 0.0f;
    model.digital_accelerator_target = 0.0f;
    model.digital_brake_target = 0.0f;
    model.analogue_pedal = 0.0f;
    model.digital_accelerator_ramp = 0.0f;
    model.analogue_accelerator = 0.0f;
    model.digital_brake_ramp = 0.0f;
    model.analogue_brake = 0.0f;
    model.throttle = 0.0f;
    model.brake = 0.0f;
    model.handbrake = 0.0f;
    model.clutch = 0.0f;
    model.steering = 0.0f;
    model.steering_damping = 0.0f;
    model.steering_acceleration = 0.0f;
    model.steering_velocity = 0.0f;
    model.engine_rpm_copy = 0.0f;
    model.engine_torque = 0.0f;
    model.engine_rpm = 0.0f;
    model.idle_phase = 0.0f;
    model.engine_load = 0.0f;
    model.drivetrain_load = 0.0f;
    model.clutch_torque = 0.0f;
    model.gearbox_input_rpm = 0.0f;
    model.gearbox_drag = 0.0f;
    model.drive_torque = 0.0f;
    model.driveline_rpm = 0.0f;
    model.overall_ratio = 0.0f;
    model.time_since_gear_change = 0.0f;
    model.driven_wheel_torques = {};
    model.brake_drag = 0.0f;
    model.tyre_drag = 0.0f;
    model.brake_base_temperature = 0.0f;
    model.brake_temperature = {};
    model.brake_forces = {};
    model.steering_angle = 0.0f;
    model.local_velocity = {};
    model.camber_forces = {};
    model.engine_running = 1;
    init_car_model_wear(model);
    model.force_feedback_force = 0.0f;
}

void car_model_step()
{
    t_car_model* model = state.head;
    while (model != nullptr) {
        // A reset may not destroy the model, but read the link first all the same.
        t_car_model* next = model->next;
        step_car_model(*model);
        model = next;
    }
}

t_car_model* get_first_car_model()
{
    return state.head;
}

t_entity* get_car_model_car(const t_car_model& model)
{
    return model.car;
}

t_entity* get_car_model_player(const t_car_model& model, int32_t* player_id)
{
    t_entity* player = model.car != nullptr ? get_entity_parent(model.car, LIST_TYPE_PLAYER_CAR) : nullptr;
    if (player_id != nullptr) {
        *player_id = player != nullptr ? get_entity_int(player, INT_TYPE_PLAYER_ID) : -1;
    }
    return player;
}

t_car_model* get_player_car_model(int32_t player_id)
{
    t_entity* player = get_player_entity_by_id(player_id);
    return player != nullptr ? static_cast<t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL))
                             : nullptr;
}

t_engine_data* get_car_model_engine(const t_car_model& model)
{
    return model.car != nullptr
               ? static_cast<t_engine_data*>(get_entity_ptr(model.car, PTR_TYPE_CAR_ENGINE_DATA))
               : nullptr;
}

t_gearbox_data* get_car_model_gearbox(const t_car_model& model)
{
    return model.car != nullptr
               ? static_cast<t_gearbox_data*>(get_entity_ptr(model.car, PTR_TYPE_CAR_GEARBOX_DATA))
               : nullptr;
}

t_car_data* get_car_model_car_data(const t_car_model& model)
{
    return model.car != nullptr ? static_cast<t_car_data*>(get_entity_ptr(model.car, PTR_TYPE_CAR_DATA))
                                : nullptr;
}

void send_player_force_feedback(int32_t player_id, float force)
{
    if (player_id < 0 || player_id >= HUMAN_PLAYER_LIMIT) {
        return;
    }
    const bool rumbles =
        get_controller_force_feedback_kind(get_player_controller_type(player_id)) == RUMBLE_DEVICE;
    if (rumbles && get_player_controller_vibration(player_id) != 0) {
        add_force_feedback_force(get_player_input_device_choice(player_id).device_index, force);
    }
}

void get_car_model_body_motion(const t_car_model& model, t_vector3& position, t_vector3& velocity)
{
    position = model.rigid_body != nullptr ? model.rigid_body->position[0] : t_vector3{};
    velocity = model.rigid_body != nullptr ? model.rigid_body->velocity[0] : t_vector3{};
}

std::array<float, CAR_WHEEL_COUNT> get_car_model_wheel_speeds(const t_car_model& model)
{
    std::array<float, CAR_WHEEL_COUNT> rpm{};
    if (model.rigid_body != nullptr && model.rigid_body->wheels != nullptr) {
        for (std::size_t wheel = 0; wheel < rpm.size(); ++wheel) {
            rpm[wheel] = model.rigid_body->wheels[wheel].rotation_speed;
        }
    }
    return rpm;
}

int32_t traction_control_acting(const t_car_model& model)
{
    return (model.assist_activity & ASSIST_ACTIVITY_TRACTION_CONTROL) != 0 ? 1 : 0;
}

int32_t anti_lock_acting(const t_car_model& model)
{
    return (model.assist_activity & ASSIST_ACTIVITY_ANTI_LOCK) != 0 ? 1 : 0;
}

float get_fuel_fraction(const t_car_model& model)
{
    const t_car_data* car = get_car_model_car_data(model);
    if (car == nullptr || car->fuel_tank_capacity <= 0.0f) {
        return 0.0f;
    }
    return std::clamp(get_entity_float(model.car, FLOAT_TYPE_FUEL_MASS) / car->fuel_tank_capacity, 0.0f,
                      1.0f);
}

int32_t analogue_controls_enabled()
{
    return car_model_settings.analogue_steering != 0 || car_model_settings.analogue_accelerator != 0 ? 1 : 0;
}
