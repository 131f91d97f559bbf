#include "physics/car_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "physics/car_wear.h"
#include "physics/ph_world.h"
#include "platform/log.h"
#include "platform/maths/random.h"

namespace {

constexpr float RPM_PER_TORQUE_ENTRY = 1000.0f;
constexpr float OVER_REV_TORQUE = -300.0f;       // newton metres just past the maximum rpm
constexpr float OVER_REV_TORQUE_END = -1000.0f;  // and 1000 rpm further on
constexpr float ENGINE_RPM_LIMIT = 20000.0f;
constexpr float REV_CUT_FRACTION = 0.99f;
constexpr float SPOOL_DEMAND = 0.75f;
constexpr float SPOOL_UP_RATE = 8.0f;
constexpr float SPOOL_DOWN_RATE = 20.0f;
constexpr float BLOW_OFF_SPOOL = 90000.0f;
constexpr float LARGE_TURBO = 5.0f;
constexpr float FUEL_FLOW_RESPONSE = 10.0f;  // per second
constexpr float COMBUSTION_RESPONSE = 4.0f;  // per second
constexpr float PLAYER_BACKFIRE_THRESHOLD = -0.5f;
constexpr float COMPUTER_BACKFIRE_THRESHOLD = 0.001f;
constexpr float STRONG_ENGINE_FACTOR = 1.5f;
constexpr float BOOST_TORQUE_PER_BAR = 0.1f;

enum t_car_model_sound : int32_t {
    SOUND_BLOW_OFF_SMALL = 6,
    SOUND_BLOW_OFF_SMALL_TWIN = 7,
    SOUND_BLOW_OFF_LARGE = 8,
    SOUND_BLOW_OFF_LARGE_TWIN = 9,
    SOUND_BACKFIRE_FIRST = 15,
    SOUND_BACKFIRE_COUNT = 5,
};

t_vector3 entity_vector(t_entity* car, t_vector_type id)
{
    t_vector4 v{};
    get_entity_vector(car, id, v);
    return {v.x, v.y, v.z};
}

void play_sound(t_entity* car, int32_t sound, const t_vector3& position, const t_vector3& velocity,
                float volume)
{
    const t_car_model_services& services = get_car_model_services();
    if (services.play_car_model_sound != nullptr) {
        services.play_car_model_sound(car, sound, position, velocity, volume);
    }
}

void play_blow_off(t_entity* car, const t_engine_data& engine, float spool)
{
    const float volume = 0.5f + 0.5f * (1.0f - (TURBO_SPOOL_FULL - spool) * 0.0001f);
    const t_vector3 position = entity_vector(car, VECTOR_TYPE_POSITION);
    const t_vector3 velocity = entity_vector(car, VECTOR_TYPE_VELOCITY);
    const bool large = engine.max_airflow >= LARGE_TURBO;
    play_sound(car, large ? SOUND_BLOW_OFF_LARGE : SOUND_BLOW_OFF_SMALL, position, velocity, volume);
    if (engine.number_of_turbos > 1) {
        play_sound(car, large ? SOUND_BLOW_OFF_LARGE_TWIN : SOUND_BLOW_OFF_SMALL_TWIN, position, velocity,
                   volume);
    }
}

float consumption(const t_engine_data& engine, float rpm)
{
    return std::min(rpm * engine.max_rpm_reciprocal, 1.0f);
}

}  // namespace

float lookup_engine_torque(const t_engine_data& engine, float rpm)
{
    constexpr int32_t last = TORQUE_CURVE_COUNT - 1;
    // The index is clamped at both ends: below -1500 rpm it would fall before the table, and a
    // maximum rpm beyond the table's last entry would read past it.
    const int32_t i = std::max(static_cast<int32_t>(std::trunc((rpm + 500.0f) * 0.001f)), 0);
    const float t = std::clamp((rpm - RPM_PER_TORQUE_ENTRY * static_cast<float>(i)) * 0.001f, 0.0f, 1.0f);
    const int32_t n = static_cast<int32_t>(std::trunc(engine.max_rpm * 0.001f));
    float a = OVER_REV_TORQUE;
    float b = OVER_REV_TORQUE_END;
    if (i < n) {
        a = engine.torque_curve[static_cast<std::size_t>(std::min(i, last))];
        b = engine.torque_curve[static_cast<std::size_t>(std::min(i + 1, last))];
    } else if (i == n) {
        a = engine.torque_curve[static_cast<std::size_t>(std::min(n, last))];
        b = 0.0f;
    }
    return (a + (b - a) * t) * engine.torque_modifier;
}

float get_engine_torque_at_rpm(int32_t engine_type, float rpm)
{
    const t_engine_data* engine = get_engine_data(engine_type);
    return engine != nullptr ? lookup_engine_torque(*engine, rpm) : 0.0f;
}

void check_engine_stall(float fuel_mass, float& engine_rpm, uint8_t& engine_running)
{
    if (engine_rpm <= ENGINE_STALL_RPM) {
        engine_rpm = 0.0f;
        engine_running = 0;
    }
    if (engine_rpm <= 0.0f && fuel_mass > 0.0f) {
        engine_rpm = ENGINE_RESTART_RPM;
        engine_running = 1;
    }
}

void apply_engine_aspiration(t_entity* car, const t_engine_data& engine, float engine_rpm, float& engine_flow,
                             float& turbo_spool, float& turbo_boost, float turbo_demand)
{
    engine_flow = engine_rpm / 60.0f * engine.capacity * 0.001f;
    switch (engine.aspiration) {
    case ASPIRATION_NORMAL:
    case ASPIRATION_SUPER_CHARGER:
        return;
    case ASPIRATION_TURBO:
        break;
    default:
        fatal_error("MODEL: unknown aspiration type %d", engine.aspiration);
    }
    const float h = physics_dt;
    const float target = turbo_demand > SPOOL_DEMAND ? TURBO_SPOOL_FULL : 0.0f;
    if (turbo_spool < target) {
        turbo_spool += (target - turbo_spool) * h * SPOOL_UP_RATE * engine.turbo_mass;
    } else {
        turbo_spool += (target - turbo_spool) * h * SPOOL_DOWN_RATE * engine.turbo_mass;
        if (turbo_spool > BLOW_OFF_SPOOL) {
            play_blow_off(car, engine, turbo_spool);
        }
    }
    turbo_spool = std::clamp(turbo_spool, 0.0f, TURBO_SPOOL_FULL);
    turbo_boost += ((target - turbo_spool) * 0.0001f - turbo_boost) * h;
    turbo_boost = std::clamp(turbo_boost, 0.0f, engine.max_turbo_pressure);
}

void update_engine_combustion(t_entity* car, const t_engine_data& engine, float throttle, float engine_rpm,
                              float engine_flow, int32_t gear, float clutch, float& fuel_mass,
                              float& fuel_flow, float& combustion, const t_vector3& position,
                              const t_vector3& velocity)
{
    const float h = physics_dt;
    const float idle = engine.tickover_rpm;
    // The idle governor keeps a free engine from dying.
    if ((gear == GEAR_NEUTRAL || clutch == 0.0f) && engine_rpm <= idle && idle > 0.0f) {
        throttle = std::max(throttle, (idle - engine_rpm) / idle);
    }
    float target = 0.0f;
    if (engine.fuelling == FUELLING_CARBURETTOR) {
        target = throttle / 3.0f;
    } else if (engine.fuelling == FUELLING_INJECTION) {
        target = engine_flow * FUEL_FLOW_PER_ENGINE_FLOW * throttle;
    }
    const float rate = std::clamp((target - fuel_flow) * FUEL_FLOW_RESPONSE, -engine.max_delta_fuel_flow,
                                  engine.max_delta_fuel_flow);
    fuel_flow += rate * h;
    if (get_simulation_option_state(SIMULATION_OPTION_FULL) != 0) {
        fuel_mass -= fuel_flow * 1000.0f * h;
        fuel_mass -= engine_flow * FUEL_FLOW_PER_ENGINE_FLOW * 1000.0f * consumption(engine, engine_rpm) * h;
        if (fuel_mass <= 0.0f) {
            fuel_mass = 0.0f;
            fuel_flow = 0.0f;
        }
    }
    uint32_t& seed = get_simulation_random_state();
    if (engine_rpm > REV_CUT_FRACTION * engine.max_rpm) {
        next_random_value(seed);
        fuel_flow = 0.0f;
    }
    const float ratio = engine_flow > 0.0f ? fuel_flow / engine_flow / FUEL_FLOW_PER_ENGINE_FLOW : 0.0f;
    const float d = ratio - combustion;
    combustion += d * COMBUSTION_RESPONSE * h;
    const bool player = get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) == 1;
    const float threshold = player ? PLAYER_BACKFIRE_THRESHOLD : COMPUTER_BACKFIRE_THRESHOLD;
    if (d < threshold && engine_rpm > 0.75f * engine.max_rpm && throttle < 0.5f) {
        set_entity_int(car, INT_TYPE_CAR_EXHAUST_FLASH, 1);
        const int32_t sound = SOUND_BACKFIRE_FIRST + next_random_value(seed) % SOUND_BACKFIRE_COUNT;
        const t_vector3 back = entity_vector(car, VECTOR_TYPE_ZV);
        const t_vector3 at{position.x - 2.0f * back.x, position.y - 2.0f * back.y,
                           position.z - 2.0f * back.z};
        play_sound(car, sound, at, velocity, 1.0f);
    } else {
        set_entity_int(car, INT_TYPE_CAR_EXHAUST_FLASH, 0);
    }
    combustion = std::clamp(combustion, 0.0f, 1.0f);
}

void update_engine_output(t_car_model& model, const t_engine_data& engine, float combustion,
                          float drivetrain_load, float& engine_torque, float& engine_rpm)
{
    const float h = physics_dt;
    float q = combustion;
    if (q > 0.0f) {
        q += model.throttle * std::max(1.0f - get_damage_factor(model, WEAR_TYPE_ENGINE, 0), 0.0f);
    }
    if (model.wear.engine.value == 0.0f) {
        q = 0.0f;
    }
    // A slow engine runs unevenly.
    model.idle_phase += engine_rpm * 2.0f * std::numbers::pi_v<float> / 60.0f;
    const float m = std::clamp(1.0f - engine_rpm * engine.max_rpm_reciprocal, 0.0f, 1.0f);
    q += (1.0f - model.throttle) * engine.roughness * std::sin(model.idle_phase * 0.001f) * m;
    engine_rpm = std::clamp(engine_rpm, -ENGINE_RPM_LIMIT, ENGINE_RPM_LIMIT);

    float tau = get_engine_torque_at_rpm(get_entity_int(model.car, INT_TYPE_CAR_ENGINE_TYPE), engine_rpm);
    if (get_cheat_flag(CHEAT_FLAG_STRONG_ENGINES) != 0) {
        tau *= STRONG_ENGINE_FACTOR;
    }
    tau += car_model_settings.catchup_max_power * tau * get_entity_float(model.car, FLOAT_TYPE_CATCHUP_VALUE);
    if (engine.aspiration == ASPIRATION_TURBO) {
        tau *= 1.0f + model.turbo_boost * BOOST_TORQUE_PER_BAR;
    }
    const float drive = tau > 0.0f ? tau * q : tau;

    const float idle = engine.tickover_rpm;
    const float k = idle > 0.0f ? std::clamp((engine_rpm - idle) / idle * 0.2f, 0.0f, 0.2f) : 0.0f;
    float b = (1.0f + (1.0f - model.throttle) * car_model_settings.engine_braking_force) * k;
    b *= model.engine_running != 0 ? engine_rpm * 0.05f : engine_rpm;
    engine_torque = drive - drivetrain_load * 0.1f - b;
    model.engine_rpm_copy = engine_rpm;

    accumulate_wear(model, WEAR_TYPE_ENGINE, 0, 0.75f * 0.00001f * engine_rpm * h);
    if (engine_rpm > REV_CUT_FRACTION * engine.max_rpm) {
        accumulate_wear(model, WEAR_TYPE_ENGINE, 0,
                        (engine_rpm - REV_CUT_FRACTION * engine.max_rpm) * 0.0005f);
    }
    engine_torque *= get_damage_factor(model, WEAR_TYPE_ENGINE, 0);
}

float get_fuel_distance_per_unit(const t_car_model& model)
{
    const t_engine_data* engine = get_car_model_engine(model);
    if (model.fuel_flow <= 0.0f || engine == nullptr) {
        return 0.0f;
    }
    const float burn =
        (model.engine_flow * FUEL_FLOW_PER_ENGINE_FLOW * consumption(*engine, model.engine_rpm) +
         model.fuel_flow) *
        1000.0f;
    return burn > 0.0f ? std::fabs(model.speed) * 0.001f / burn : 0.0f;
}

float get_average_fuel_economy(t_car_model& model)
{
    if (frame_timing.time_acceleration > 0.0f) {
        model.fuel_economy_sum += get_fuel_distance_per_unit(model);
        ++model.fuel_economy_samples;
    }
    if (model.fuel_economy_samples > 1000) {
        return model.fuel_economy_sum / static_cast<float>(model.fuel_economy_samples);
    }
    const t_engine_data* engine = get_car_model_engine(model);
    return engine != nullptr ? engine->average_kpl : 0.0f;
}

float get_fuel_range(t_car_model& model)
{
    return get_entity_float(model.car, FLOAT_TYPE_FUEL_MASS) * get_average_fuel_economy(model);
}
