#include "behaviour/ai_accel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_surface.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_config.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"
#include "physics/car_drivetrain.h"
#include "physics/car_engine.h"

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// Catch-up: a car behind gains drive, a car ahead loses drive (above walking pace) and grip.
constexpr float CATCHUP_DRIVE_GAIN = 0.6f * 3.0f;
constexpr float CATCHUP_WET_GAIN_SHARE = 0.25f;
constexpr float CATCHUP_DRIVE_LOSS = 0.8f;
constexpr float CATCHUP_GRIP_LOSS = 0.1f;
constexpr float CATCHUP_LOSS_MIN_SPEED = 20.0f;  // metres per second

constexpr float SLIPSTREAM_DRAG_CUT = 0.4f;
constexpr float REV_LIMIT_MARGIN = 1000.0f;  // rpm the wheels may drive the engine past its limit

constexpr float GEAR_CHANGE_PAUSE = 1.0f;     // seconds
constexpr float STARTING_GEAR_SHARE = 0.75f;  // of the maximum revolutions
constexpr int32_t REVERSE_AND_NEUTRAL = 2;    // gears of a gearbox's count that are not forward
constexpr int32_t FINAL_DRIVE_INDEX = 1;      // in the set-up's ratio table; gear g is g + 1

const t_car_data* car_data_of(t_entity* car)
{
    return static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
}
const t_engine_data* engine_of(t_entity* car)
{
    return static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
}
const t_gearbox_data* gearbox_of(t_entity* car)
{
    return static_cast<const t_gearbox_data*>(get_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA));
}
const t_car_setup* setup_of(t_entity* car)
{
    return static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
}
float tyre_radius_of(t_entity* car, t_ptr_type tyre)
{
    const auto* data = static_cast<const t_tyre_data*>(get_entity_ptr(car, tyre));
    return data != nullptr ? data->radius : 0.0f;
}

// The set-up's ratio of a gear (-1 reverse, 0 neutral, which reads the final drive's entry).
float gear_ratio(const t_car_setup& setup, int32_t gear)
{
    return setup.gear_ratios[std::clamp(gear + 1, 0, GEAR_RATIO_COUNT - 1)];
}

float overall_ratio(t_entity* car, int32_t gear)
{
    const t_car_setup* setup = setup_of(car);
    return setup != nullptr ? gear_ratio(*setup, gear) * setup->gear_ratios[FINAL_DRIVE_INDEX] : 0.0f;
}

int32_t top_forward_gear(const t_gearbox_data& gearbox)
{
    return static_cast<int32_t>(std::trunc(gearbox.max_gear)) - REVERSE_AND_NEUTRAL;
}

// 0 alone; 1 right behind another car on the same line, less with the gap in time and across.
float compute_slipstream(t_entity* car)
{
    t_entity* race = get_entity_parent(car, LIST_TYPE_CAR);
    const t_track_data* track = get_session_track_data();
    const t_car_data* data = car_data_of(car);
    if (race == nullptr || track == nullptr || data == nullptr) {
        return 0.0f;
    }
    t_entity* ahead = get_entity_predecessor(car, LIST_TYPE_CAR);
    if (ahead == nullptr) {
        ahead = get_last_in_entity_list(race, LIST_TYPE_CAR);
    }
    const float half_width = 0.5f * data->dimensions[0];
    if (ahead == nullptr || ahead == car || !(half_width > 0.0f)) {
        return 0.0f;
    }
    // The gap in time is how long the car ahead took over the gap; a standing car leaves no wake.
    const float ahead_speed = std::fabs(get_entity_float(ahead, FLOAT_TYPE_SPEED));
    const float across = std::fabs(get_car_total_line_offset(ahead) - get_car_total_line_offset(car));
    if (!(get_entity_float(ahead, FLOAT_TYPE_SPEED) > 0.0f) || !(across < 2.0f * half_width)) {
        return 0.0f;
    }
    const float a = across / (2.0f * half_width);
    float gap = get_car_lap_fraction(ahead) - get_car_lap_fraction(car);
    if (gap < 0.0f) {
        gap += 1.0f;
    }
    const float gap_time = gap * track->lap_length / ahead_speed;
    return std::clamp(1.0f - gap_time, 0.0f, 1.0f) * (1.0f - a) * (1.0f - a);
}

// The grip value of the car's place: its surface's friction, 1 on dry tarmac.
float surface_grip(t_entity* car)
{
    const int32_t type = car_record(car).average_surface_type;
    const t_surface_data* surface =
        type >= 0 && type < SURFACE_TYPE_COUNT ? get_surface_data(type) : get_surface_data(SURFACE_TARMAC);
    return surface != nullptr ? surface->friction : 1.0f;
}

t_car_start_limits start_limits(t_entity* car, float accelerator_input)
{
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const t_starting_gear start = choose_starting_gear(car, speed);
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, start.gear);
    set_wheel_revolutions_from_speed(car);
    const t_ai_car_limits limits = compute_ai_acceleration_limits(car, accelerator_input);
    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, limits.engine_rpm);
    return {speed, limits.forces.drive, limits.forces.braking_grip, limits.forces.tyre_grip};
}

}  // namespace

t_ai_drag_terms get_ai_drag_terms(t_entity* car)
{
    t_ai_drag_terms terms{};
    if (const t_car_data* data = car_data_of(car)) {
        terms.has_car_data = true;
        terms.aero_coefficient = get_entity_int(car, INT_TYPE_PLAYER_CAR) != 0 ? data->model_downforce_factor
                                                                               : data->ai_downforce_factor;
    }
    terms.surface_term = 5.4f * surface_grip(car) + 0.8f;
    terms.magic_grip = get_entity_float(car, FLOAT_TYPE_AI_MAGIC_GRIP_MODIFIER);
    return terms;
}

float compute_ai_aero_drag(t_entity* car, float speed, float factor)
{
    return ai_aero_drag(get_ai_drag_terms(car), speed, factor);
}

float compute_ai_mechanical_drag(t_entity* car, float a, float b, float c)
{
    return ai_mechanical_drag(get_ai_drag_terms(car), a, b, c);
}

t_ai_car_limits compute_ai_acceleration_limits(t_entity* car, [[maybe_unused]] float accelerator_input)
{
    // Run for every car every step: the car's own fields are read from its record.
    t_car_record& record = car_record(car);
    const t_vehicle_fields& vehicle = record.vehicle.vehicle;
    const float mass = vehicle.mass;
    const float speed = vehicle.speed;
    const int32_t gear = get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR);
    const float ratio = overall_ratio(car, gear);
    const t_engine_data* engine = engine_of(car);

    // The engine's full output, less the drivetrain's own losses, through the gears: a torque at
    // the wheels, which pushes the car by the driven wheels' radius. A computer car burns no
    // mixture of its own, so its engine gives all it has at any throttle: the limits are the
    // most the car can do, which is what its driver paces the pedals by (a drive that followed
    // the pedal would hold a car that lifted at no drive for ever).
    float drive = 0.0f;
    const float radius = tyre_radius_of(car, PTR_TYPE_CAR_BACK_TYRE_DATA);
    if (engine != nullptr && radius > 0.0f) {
        constexpr float FULL_OUTPUT = 1.0f;
        drive = lookup_engine_torque(*engine, record.engine_rpm) * FULL_OUTPUT;
        drive -= std::clamp(record.ai.mech_drag_factor, 0.0f, 1.0f) * drive;
        drive *= ratio / radius;
    }

    const float wheels = 0.5f * (record.wheel_rpm[2] + record.wheel_rpm[3]);
    float rpm = std::fabs(wheels * ratio);
    if (engine != nullptr) {
        rpm = std::min(std::max(rpm, engine->tickover_rpm), engine->max_rpm + REV_LIMIT_MARGIN);
    }

    const float c = record.catchup_value;
    const bool wet = track_config.track_wetness > 0.0f;
    const float wet_catchup = std::clamp(2.0f * c, -1.0f, 0.0f);
    if (c >= 0.0f) {
        drive += drive * CATCHUP_DRIVE_GAIN * c * (wet ? CATCHUP_WET_GAIN_SHARE : 1.0f);
    } else if (speed > CATCHUP_LOSS_MIN_SPEED) {
        drive += drive * CATCHUP_DRIVE_LOSS * (wet ? wet_catchup : c);
    }

    const float slipstream = compute_slipstream(car);
    const t_ai_drag_terms terms = get_ai_drag_terms(car);
    const float aero = ai_aero_drag(terms, speed, mass);
    const float max_speed = vehicle.max_speed;
    // Without a known top speed the car meets its full drag at any speed.
    const float r = max_speed > 0.0f ? std::min(std::fabs(speed) / max_speed, 1.0f) : 1.0f;
    record.ai_drag_value = record.ai.cd_factor * r * r * (1.0f - SLIPSTREAM_DRAG_CUT * slipstream) * mass;

    float grip = ai_mechanical_drag(terms, mass, aero, 1.0f);
    if (c < 0.0f) {
        grip += grip * CATCHUP_GRIP_LOSS * (wet ? wet_catchup : c);
    }
    return {{drive, grip, grip}, rpm};
}

t_ai_car_forces update_ai_engine_and_gear(t_entity* car, float accelerator_input)
{
    const t_ai_car_limits limits = compute_ai_acceleration_limits(car, accelerator_input);
    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, limits.engine_rpm);
    t_car_record& r = car_record(car);
    r.gear_change_timer = std::max(r.gear_change_timer - get_frame_dt(), 0.0f);
    const t_engine_data* engine = engine_of(car);
    const t_gearbox_data* gearbox = gearbox_of(car);
    const t_car_setup* setup = setup_of(car);
    if (r.gear_change_timer > 0.0f || engine == nullptr || gearbox == nullptr || setup == nullptr) {
        return limits.forces;
    }
    const int32_t gear = get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR);
    const int32_t decision = auto_gear_shift_decision(car, get_entity_int(car, INT_TYPE_CAR_ENGINE_TYPE),
                                                      get_entity_int(car, INT_TYPE_CAR_GEARBOX_TYPE),
                                                      limits.engine_rpm, gear, r.team_index);
    if (decision != GEAR_DECISION_HOLD) {
        const int32_t next = gear + (decision == GEAR_DECISION_UP ? 1 : -1);
        set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, std::clamp(next, -1, top_forward_gear(*gearbox)));
        r.gear_change_timer = GEAR_CHANGE_PAUSE;
    }
    return limits.forces;
}

t_starting_gear choose_starting_gear(t_entity* car, float speed)
{
    t_starting_gear start{0, std::numeric_limits<float>::max()};
    const float radius = tyre_radius_of(car, PTR_TYPE_CAR_BACK_TYRE_DATA);
    const t_engine_data* engine = engine_of(car);
    const t_gearbox_data* gearbox = gearbox_of(car);
    if (!(radius > 0.0f) || engine == nullptr || gearbox == nullptr || setup_of(car) == nullptr) {
        return start;
    }
    const float wheel_rpm = speed * 60.0f / (TWO_PI * radius);
    const float limit = STARTING_GEAR_SHARE * engine->max_rpm;
    while (start.engine_rpm > limit && start.gear < top_forward_gear(*gearbox)) {
        ++start.gear;
        start.engine_rpm = overall_ratio(car, start.gear) * wheel_rpm;
    }
    return start;
}

void set_wheel_revolutions_from_speed(t_entity* car)
{
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const auto wheel_rpm = [speed](float radius) {
        return radius > 0.0f ? speed * 60.0f / (TWO_PI * radius) : 0.0f;
    };
    const float front = wheel_rpm(tyre_radius_of(car, PTR_TYPE_CAR_FRONT_TYRE_DATA));
    const float back = wheel_rpm(tyre_radius_of(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM, front);
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM, front);
    set_entity_float(car, FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM, back);
    set_entity_float(car, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM, back);
}

void install_ai_acceleration_links()
{
    get_car_links().start_limits = start_limits;
}
