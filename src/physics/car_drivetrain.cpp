#include "physics/car_drivetrain.h"

#include <algorithm>
#include <cmath>

#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/g_csetup.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_replay.h"
#include "physics/car_wear.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"
#include "platform/log.h"

namespace {

constexpr int32_t REVERSE_ENTRY = 0;
constexpr int32_t FINAL_DRIVE_ENTRY = 1;
constexpr float GEARBOX_FRICTION = 0.01f;  // newton metres the gearbox always takes
constexpr int32_t SOUND_GEAR_CHANGE = 3;
constexpr float REST_SPEED = 1.0f;           // metres per second below which the car counts as stopped
constexpr float LIMITED_SLIP_GAIN = 0.005f;  // share per rpm of difference across the axle

enum t_axle : int32_t { AXLE_FRONT = 0, AXLE_BACK = 1 };

float engine_inertia(const t_engine_data& engine)
{
    return engine.flywheel_mass * engine.flywheel_radius;
}

const t_car_setup* car_setup(t_entity* car)
{
    return car != nullptr ? static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER)) : nullptr;
}

int32_t top_gear(const t_gearbox_data& gearbox)
{
    return static_cast<int32_t>(gearbox.max_gear) - 2;
}

void play_gear_change_sound(t_car_model& model)
{
    const t_car_model_services& services = get_car_model_services();
    if (services.play_car_model_sound == nullptr) {
        return;
    }
    t_vector3 position{};
    t_vector3 velocity{};
    get_car_model_body_motion(model, position, velocity);
    services.play_car_model_sound(model.car, SOUND_GEAR_CHANGE, position, velocity, 1.0f);
}

// Shares of one axle's two wheels.
void share_axle(const t_gearbox_data& gearbox, float sign, float left_rpm, float right_rpm, float& left,
                float& right)
{
    const float d = std::clamp((left_rpm - right_rpm) * LIMITED_SLIP_GAIN, -1.0f, 1.0f);
    switch (gearbox.differential) {
    case DIFFERENTIAL_LOCKED:
        left = 1.0f;
        right = 1.0f;
        return;
    case DIFFERENTIAL_TORSON:
        left = 1.0f - sign * d;
        right = 1.0f + sign * d;
        return;
    default:
        fatal_error("MODEL: unknown diff type %d", gearbox.differential);
    }
}

}  // namespace

float get_gear_ratio(const t_car_setup& setup, int32_t gear)
{
    const int32_t entry = gear == GEAR_REVERSE ? REVERSE_ENTRY : gear + 1;
    if (gear < GEAR_REVERSE || entry >= GEAR_RATIO_COUNT) {
        return 0.0f;
    }
    return setup.gear_ratios[entry];
}

float get_final_drive_ratio(const t_car_setup& setup)
{
    return setup.gear_ratios[FINAL_DRIVE_ENTRY];
}

std::array<uint8_t, CAR_WHEEL_COUNT> get_driven_wheels(int32_t drive_type)
{
    switch (drive_type) {
    case DRIVE_FRONT_WHEELS:
        return {1, 1, 0, 0};
    case DRIVE_REAR_WHEELS:
        return {0, 0, 1, 1};
    case DRIVE_ALL_WHEELS:
        return {1, 1, 1, 1};
    default:
        fatal_error("MODEL: invalid drive type");
    }
}

void setup_car_drive_type(t_car_model& model)
{
    const t_gearbox_data* gearbox = get_car_model_gearbox(model);
    const std::array<uint8_t, CAR_WHEEL_COUNT> driven =
        get_driven_wheels(gearbox != nullptr ? gearbox->drive : 0);
    t_rigid_body* body = model.rigid_body;
    if (body != nullptr && body->wheels != nullptr) {
        for (std::size_t wheel = 0; wheel < driven.size(); ++wheel) {
            body->wheels[wheel].driven = driven[wheel];
        }
    }
    model.gear = GEAR_NEUTRAL;
    model.drivetrain_load = 0.0f;
    model.gearbox_drag = 0.0f;
    model.brake_drag = 0.0f;
    model.tyre_drag = 0.0f;
    if (body != nullptr) {
        compute_mass_properties(*body, nullptr);
    }
}

void update_clutch(t_car_model& model, const t_engine_data& engine, const t_gearbox_data& gearbox,
                   int32_t automatic_gears)
{
    const float h = physics_dt;
    const float inertia = engine_inertia(engine);
    const float idle = engine.tickover_rpm;
    // An engine without inertia has no speed of its own to integrate: those terms are 0.
    const float free = inertia > 0.0f ? model.engine_torque / inertia * 60.0f * h : 0.0f;
    const float target = std::max(model.combustion * engine.max_rpm, idle);
    const float clutch_torque_in = std::min(model.engine_torque, gearbox.clutch_max_power);
    const float drag = std::min(model.gearbox_drag, gearbox.clutch_max_power);
    const float w = model.gear == GEAR_NEUTRAL ? target : model.driveline_rpm * model.overall_ratio;
    const float u = model.gearbox_input_rpm - model.engine_rpm;

    if (model.engine_running != 0) {
        const bool stalling = automatic_gears != 0
                                  ? model.engine_rpm <= 1.1f * idle
                                  : model.gear != GEAR_NEUTRAL && model.engine_rpm <= 0.9f * idle;
        if (stalling) {
            model.clutch = 0.0f;
            model.clutch_byte = 0;
        }
    }
    const bool slipping = w < idle || (model.gear == GEAR_FIRST && model.throttle > 0.95f);
    if (slipping && std::fabs(w - target) * 0.8f > model.engine_rpm) {
        model.clutch = 0.5f;
    } else {
        model.clutch = std::clamp(model.clutch, 0.0f, 1.0f);
    }
    model.clutch *= get_damage_factor(model, WEAR_TYPE_CLUTCH, 0);

    if (inertia > 0.0f) {
        model.engine_rpm += (target + (w - target) * model.clutch - model.engine_rpm) *
                            (1.0f + 5.0f * model.clutch) / inertia * h;
    }
    model.clutch_torque = clutch_torque_in * std::max(model.clutch, 0.7f);
    model.drivetrain_load = GEARBOX_FRICTION * model.gearbox_input_rpm +
                            (drag - GEARBOX_FRICTION * model.gearbox_input_rpm) * model.clutch;
    if (model.gear != GEAR_NEUTRAL && model.clutch > 0.5f) {
        accumulate_wear(model, WEAR_TYPE_CLUTCH, 0, std::fabs(free - u) * 0.0001f * h);
    }
}

void update_gearbox(t_car_model& model, const t_engine_data& engine, const t_gearbox_data& gearbox,
                    int32_t automatic_gears)
{
    const float h = physics_dt;
    const t_car_setup* setup = car_setup(model.car);
    const float final_drive = setup != nullptr ? get_final_drive_ratio(*setup) : 0.0f;
    model.time_since_gear_change += h;
    if (model.gear != GEAR_NEUTRAL && model.clutch > 0.0f) {
        model.overall_ratio = (setup != nullptr ? get_gear_ratio(*setup, model.gear) : 0.0f) * final_drive;
        model.drive_torque = (model.clutch_torque - GEARBOX_FRICTION) * model.overall_ratio;
        model.gearbox_input_rpm = std::max(model.driveline_rpm * model.overall_ratio, 0.0f);
        model.gearbox_drag = GEARBOX_FRICTION + model.brake_drag + std::fabs(model.tyre_drag);
        accumulate_wear(model, WEAR_TYPE_GEARBOX, 0, model.gearbox_input_rpm * 0.000005f * 0.5f * h);
    } else {
        const float inertia = engine_inertia(engine);
        model.overall_ratio = final_drive;
        model.drive_torque = -GEARBOX_FRICTION;
        model.gearbox_drag = GEARBOX_FRICTION * model.gearbox_input_rpm;
        if (inertia > 0.0f) {
            model.gearbox_input_rpm += model.clutch_torque / inertia * 60.0f * h;
        }
        model.gearbox_input_rpm = std::max(model.gearbox_input_rpm, 0.0f);
    }
    if (get_replay_mode() == REPLAY_MODE_PLAYING) {
        return;
    }
    if (automatic_gears != 0 &&
        (model.clutch == 0.0f || (model.control_flags & CONTROL_FLAG_CLUTCH_OUT) != 0) &&
        model.time_since_gear_change >= gearbox.clutch_speed) {
        model.control_flags &= ~CONTROL_FLAG_CLUTCH_OUT;
    }
    // A request is acted on once, by the driver inputs of the tick that sees it.
    constexpr uint32_t requests = CONTROL_FLAG_GEAR_UP | CONTROL_FLAG_GEAR_DOWN | CONTROL_FLAG_GEAR_BLOCK;
    if ((model.control_flags & requests) != 0) {
        model.control_flags &= ~(CONTROL_FLAG_GEAR_UP | CONTROL_FLAG_GEAR_DOWN);
        return;
    }
    int32_t d = auto_gear_shift_decision(model.car, get_entity_int(model.car, INT_TYPE_CAR_ENGINE_TYPE),
                                         get_entity_int(model.car, INT_TYPE_CAR_GEARBOX_TYPE),
                                         model.driveline_rpm * model.overall_ratio, model.gear,
                                         get_entity_int(model.car, INT_TYPE_TEAM_INDEX));
    const float wait = (d == GEAR_DECISION_UP ? 5.0f : 2.0f) * gearbox.clutch_speed;
    if (model.time_since_gear_change <= wait && model.gear != GEAR_REVERSE) {
        return;
    }
    if (automatic_gears == 0) {
        model.suggested_gear = d == GEAR_DECISION_UP || d == GEAR_DECISION_DOWN ? d : GEAR_DECISION_HOLD;
        return;
    }
    if (std::fabs(model.speed) < REST_SPEED && model.brake > 0.5f) {
        // At rest the brake pedal chooses the direction: from reverse up to neutral, else down.
        d = model.gear == GEAR_REVERSE ? d + GEAR_DECISION_UP : GEAR_DECISION_DOWN;
    }
    if (driven_axle_grips(model.car) == 0) {
        d = GEAR_DECISION_HOLD;
    }
    model.control_flags |= static_cast<uint32_t>(d);
    if (d != GEAR_DECISION_HOLD) {
        play_gear_change_sound(model);
        model.control_flags |= CONTROL_FLAG_CLUTCH_OUT;
        model.time_since_gear_change = 0.0f;
    }
    model.gear = static_cast<int8_t>(std::clamp<int32_t>(model.gear, GEAR_REVERSE, top_gear(gearbox)));
}

void update_differentials(t_car_model& model, const t_gearbox_data& gearbox,
                          const std::array<float, CAR_WHEEL_COUNT>& wheel_rpm)
{
    const float torque = model.drive_torque;
    const bool all_wheels = gearbox.drive == DRIVE_ALL_WHEELS;
    const float s = all_wheels ? 0.25f : 0.5f;
    const float sign = torque < 0.0f ? -1.0f : 1.0f;
    std::array<float, CAR_WHEEL_COUNT> share{};
    if (gearbox.drive == DRIVE_FRONT_WHEELS || all_wheels) {
        share_axle(gearbox, sign, wheel_rpm[WHEEL_FRONT_LEFT], wheel_rpm[WHEEL_FRONT_RIGHT],
                   share[WHEEL_FRONT_LEFT], share[WHEEL_FRONT_RIGHT]);
    }
    if (gearbox.drive == DRIVE_REAR_WHEELS || all_wheels) {
        share_axle(gearbox, sign, wheel_rpm[WHEEL_BACK_LEFT], wheel_rpm[WHEEL_BACK_RIGHT],
                   share[WHEEL_BACK_LEFT], share[WHEEL_BACK_RIGHT]);
    }
    for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
        const auto i = static_cast<std::size_t>(wheel);
        model.driven_wheel_torques[i] = s * torque * share[i];
    }
    if (all_wheels) {
        model.driven_wheel_torques[WHEEL_FRONT_LEFT] *= 2.0f * gearbox.drive_split;
        model.driven_wheel_torques[WHEEL_FRONT_RIGHT] *= 2.0f * gearbox.drive_split;
        model.driven_wheel_torques[WHEEL_BACK_LEFT] *= 2.0f - 2.0f * gearbox.drive_split;
        model.driven_wheel_torques[WHEEL_BACK_RIGHT] *= 2.0f - 2.0f * gearbox.drive_split;
    }
}

int32_t auto_gear_shift_decision(t_entity* car, int32_t engine_type, int32_t gearbox_type, float rpm,
                                 int32_t gear, int32_t /*team_index*/)
{
    const t_engine_data* engine = get_engine_data(engine_type);
    const t_gearbox_data* gearbox = get_gearbox_data(gearbox_type);
    if (gear == GEAR_NEUTRAL) {
        return GEAR_DECISION_UP;
    }
    if (engine == nullptr || gearbox == nullptr) {
        return GEAR_DECISION_HOLD;
    }
    if (get_entity_float(car, FLOAT_TYPE_ENGINE_RPM) > 0.9f * engine->max_rpm && gear >= GEAR_FIRST &&
        static_cast<float>(gear + 1) < gearbox->max_gear - 1.0f) {
        return GEAR_DECISION_UP;
    }
    // The gear is tested before the ratios are read: below second gear the next lower one is
    // neutral or reverse, and in reverse it would lie before the table.
    const t_car_setup* setup = car_setup(car);
    if (gear >= 2 && setup != nullptr) {
        const float ratio = get_gear_ratio(*setup, gear);
        const float lower = ratio != 0.0f ? rpm * get_gear_ratio(*setup, gear - 1) / ratio : 0.0f;
        if (ratio != 0.0f && 0.9f * engine->peak_power_rpm > lower) {
            return GEAR_DECISION_DOWN;
        }
    }
    return GEAR_DECISION_HOLD;
}

int32_t driven_axle_grips(t_entity* car)
{
    const auto* gearbox = static_cast<const t_gearbox_data*>(get_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA));
    const int32_t axle = gearbox != nullptr && gearbox->drive == DRIVE_FRONT_WHEELS ? AXLE_FRONT : AXLE_BACK;
    return get_car_axle_wheel_state(car, axle) != 0 ? 0 : 1;
}
