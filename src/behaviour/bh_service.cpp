#include "behaviour/bh_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/g_csetup.h"
#include "databases/track/track_data.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_ai_console.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_timeaccl.h"
#include "physics/car_model.h"
#include "physics/car_wear.h"
#include "platform/log.h"

namespace {

constexpr float METRES_PER_KILOMETRE = 1000.0f;
constexpr int32_t SPARE_LAPS = 2;         // refuelling covers the laps to run and two more
constexpr float FULL_CONDITION = 100.0f;  // a new part's wear value

struct t_part_service {
    t_int_type mark;          // INT_TYPE_CRITICAL_WEAR_*
    const char* repair_time;  // console variable: seconds to repair the part from worn out
};
constexpr t_part_service part_services[SERVICE_PART_COUNT] = {
    {INT_TYPE_CRITICAL_WEAR_BRAKES, "ai_console_max_time_to_fix_brakes"},
    {INT_TYPE_CRITICAL_WEAR_CLUTCH, "ai_console_max_time_to_fix_clutch"},
    {INT_TYPE_CRITICAL_WEAR_ENGINE, "ai_console_max_time_to_fix_engine"},
    {INT_TYPE_CRITICAL_WEAR_GEARBOX, "ai_console_max_time_to_fix_gearbox"},
    {INT_TYPE_CRITICAL_WEAR_TYRES, nullptr},
};

bool is_human_car(t_entity* car)
{
    return get_entity_int(car, INT_TYPE_PLAYER_CAR) != 0;
}

bool is_selected(const t_service_selection& selection, int32_t part)
{
    const int32_t entry = selection[static_cast<std::size_t>(part)];
    return part == SERVICE_PART_TYRES ? entry == 1 : entry != 0;
}

t_car_model* human_car_model(t_entity* car)
{
    t_entity* player = get_entity_parent(car, LIST_TYPE_PLAYER_CAR);
    return player != nullptr ? static_cast<t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL))
                             : nullptr;
}

// Kilometres the engine runs on one unit of fuel; 0 without an engine record.
float engine_distance_per_fuel(t_entity* car)
{
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    return engine != nullptr && engine->average_kpl > 0.0f ? engine->average_kpl : 0.0f;
}

// The part's condition in percent (100 new); brakes count by their most worn wheel.
float part_condition(const t_car_model& model, int32_t part)
{
    switch (part) {
    case SERVICE_PART_BRAKES: {
        float lowest = FULL_CONDITION;
        for (const t_wear_item& brake : model.wear.brake) {
            lowest = std::min(lowest, brake.value);
        }
        return lowest;
    }
    case SERVICE_PART_CLUTCH:
        return model.wear.clutch.value;
    case SERVICE_PART_ENGINE:
        return model.wear.engine.value;
    case SERVICE_PART_GEARBOX:
        return model.wear.gearbox.value;
    default:
        return FULL_CONDITION;
    }
}

float part_repair_time(const t_car_model& model, int32_t part)
{
    const char* variable = part_services[part].repair_time;
    if (variable == nullptr) {
        return 0.0f;
    }
    return (FULL_CONDITION - part_condition(model, part)) * 0.01f * get_ai_console_float(variable);
}

void restore_part(t_car_model& model, int32_t part)
{
    switch (part) {
    case SERVICE_PART_BRAKES:
        for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
            restore_wear_item(model, WEAR_TYPE_BRAKE, wheel);
        }
        break;
    case SERVICE_PART_CLUTCH:
        restore_wear_item(model, WEAR_TYPE_CLUTCH, 0);
        break;
    case SERVICE_PART_ENGINE:
        restore_wear_item(model, WEAR_TYPE_ENGINE, 0);
        break;
    case SERVICE_PART_GEARBOX:
        restore_wear_item(model, WEAR_TYPE_GEARBOX, 0);
        break;
    case SERVICE_PART_TYRES:
        for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
            restore_wear_item(model, WEAR_TYPE_TYRE, wheel);
        }
        break;
    default:
        break;
    }
}

// The parts marked for service get new wear items once their work is done; then the mark goes.
void finish_marked_parts(t_entity* car, int32_t first_part, int32_t last_part)
{
    t_car_model* model = human_car_model(car);
    for (int32_t part = first_part; part <= last_part; ++part) {
        const t_int_type mark = part_services[part].mark;
        if (get_entity_int(car, mark) != CRITICAL_WEAR_IN_SERVICE) {
            continue;
        }
        if (model != nullptr) {
            restore_part(*model, part);
        }
        set_entity_int(car, mark, 0);
    }
}

float car_length(t_entity* car)
{
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    return data != nullptr ? data->dimensions[2] : 0.0f;
}

bool is_pit_lane_state(int32_t state)
{
    return state == CAR_RACE_STATE_PIT_ENTRY || state == CAR_RACE_STATE_PIT_EXIT ||
           state == CAR_RACE_STATE_PIT_LANE_TO_GARAGE || state == CAR_RACE_STATE_GARAGE_EXIT;
}

float distance_between(const t_vector3& a, const t_vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float remaining_service_time(t_entity* car)
{
    return get_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME) +
           std::max(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME),
                    get_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME));
}

// Non-zero while the car must stay: parked, held by its player's pit panel, or a computer car
// whose race is over.
int32_t service_hold(t_entity* car)
{
    int32_t hold = get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_GARAGE ? 1 : 0;
    if (is_human_car(car)) {
        const auto notify = get_car_frame_steps().notify_player_pit_panel;
        t_entity* player = get_entity_parent(car, LIST_TYPE_PLAYER_CAR);
        if (notify != nullptr && player != nullptr) {
            hold += notify(get_entity_int(player, INT_TYPE_PLAYER_ID));
        }
    } else if (get_session_type() == SESSION_TYPE_RACE &&
               get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED) {
        hold = 1;
    }
    return hold;
}

// Fuel goes in only for the refuelling time that this frame still had.
float run_refuel_step(t_entity* car, float dt)
{
    const float before = get_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME);
    const float refuel = std::max(0.0f, before - dt);
    set_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME, refuel);
    const float filled =
        std::clamp(before, 0.0f, dt) * get_ai_console_float("ai_console_refuel_litres_per_second");
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS, get_entity_float(car, FLOAT_TYPE_FUEL_MASS) + filled);
    return refuel;
}

float run_tyre_step(t_entity* car, float dt)
{
    const float tyre = std::max(0.0f, get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME) - dt);
    set_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME, tyre);
    if (tyre == 0.0f && is_human_car(car)) {
        finish_marked_parts(car, SERVICE_PART_TYRES, SERVICE_PART_TYRES);
    }
    return tyre;
}

float run_repair_step(t_entity* car, float dt)
{
    const float repair = std::max(0.0f, get_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME) - dt);
    set_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME, repair);
    if (repair == 0.0f && is_human_car(car)) {
        finish_marked_parts(car, SERVICE_PART_BRAKES, SERVICE_PART_GEARBOX);
    }
    return repair;
}

}  // namespace

float get_refuel_time(t_entity* car)
{
    const t_track_data* track = get_session_track_data();
    const float distance_per_fuel = engine_distance_per_fuel(car);
    if (track == nullptr || !(track->lap_length > 0.0f) || distance_per_fuel == 0.0f) {
        return 0.0f;
    }
    const float lap_kilometres = track->lap_length / METRES_PER_KILOMETRE;
    const float fuel_laps = get_entity_float(car, FLOAT_TYPE_FUEL_MASS) * distance_per_fuel / lap_kilometres;
    const int32_t laps_needed = get_car_laps_remaining(car) + SPARE_LAPS;
    const float fraction = get_car_lap_fraction(car);
    float deficit = 0.0f;  // laps
    if (is_human_car(car)) {
        if (fuel_laps < static_cast<float>(laps_needed)) {
            deficit = static_cast<float>(laps_needed) - (fraction + fuel_laps);
        }
    } else if (fuel_laps <= 1.0f) {
        deficit = static_cast<float>(laps_needed) - (fraction + fuel_laps);
    } else if (laps_needed == 1 && get_mandatory_pit_stops() != 0 &&
               get_entity_int(car, INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED) == 0) {
        deficit = 1.0f;
    }
    if (!(deficit > 0.0f)) {
        return 0.0f;
    }
    float fuel = std::max(0.0f, lap_kilometres / distance_per_fuel * deficit);
    if (const auto* setup = static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER))) {
        fuel = std::min(fuel, setup->max_fuel_mass);
    }
    return fuel / get_ai_console_float("ai_console_refuel_litres_per_second");
}

void set_pit_service_times(t_entity* car, const t_service_selection& selection)
{
    set_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME, get_refuel_time(car));
    set_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME,
                     is_selected(selection, SERVICE_PART_TYRES)
                         ? get_ai_console_float("ai_console_reshod_basic_time")
                         : 0.0f);
    set_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME, get_repair_time(car, selection));
    for (int32_t part = 0; part < SERVICE_PART_COUNT; ++part) {
        if (is_selected(selection, part)) {
            set_entity_int(car, part_services[part].mark, CRITICAL_WEAR_IN_SERVICE);
        }
    }
}

float get_pit_stop_time(t_entity* car, const t_service_selection& selection)
{
    if (get_session_type() != SESSION_TYPE_RACE) {
        return 0.0f;
    }
    const float tyre = is_selected(selection, SERVICE_PART_TYRES)
                           ? get_ai_console_float("ai_console_reshod_basic_time")
                           : 0.0f;
    return get_refuel_time(car) + std::max(tyre, get_repair_time(car, selection));
}

float get_repair_time(t_entity* car, const t_service_selection& selection)
{
    const t_car_model* model = is_human_car(car) ? human_car_model(car) : nullptr;
    if (model == nullptr) {
        return 0.0f;
    }
    float longest = 0.0f;
    for (int32_t part = SERVICE_PART_BRAKES; part <= SERVICE_PART_GEARBOX; ++part) {
        if (is_selected(selection, part)) {
            longest = std::max(longest, part_repair_time(*model, part));
        }
    }
    return longest;
}

void set_pit_service_state(t_entity* car)
{
    set_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME, 0.0f);
    set_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME, 0.0f);
    set_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME, 0.0f);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_SERVICE);
}

void plan_tyre_stop(t_entity* car)
{
    set_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME, PLANNED_TYRE_STOP_TIME);
}

int32_t plan_fuel_stop(t_entity* car)
{
    const float refuel = get_refuel_time(car);
    set_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME, refuel);
    set_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME, 0.0f);
    set_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME, 0.0f);
    // Whole seconds, but a stop of less than one is still a stop: without it a car whose tank
    // takes a few litres at a time would run dry.
    return refuel > 0.0f ? std::max(static_cast<int32_t>(std::trunc(refuel)), 1) : 0;
}

float update_pit_stop_service(t_entity* car)
{
    if (service_hold(car) != 0) {
        return remaining_service_time(car);
    }
    if (is_human_car(car)) {
        set_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME, get_refuel_time(car));
    }
    const float dt = get_frame_dt();
    float left = run_refuel_step(car, dt);
    if (left == 0.0f) {
        // The tyres and the repairs begin once the refuelling is done, and run side by side.
        const float tyre = run_tyre_step(car, dt);
        const float repair = run_repair_step(car, dt);
        left = std::max(tyre, repair);
    }
    if (left == 0.0f && is_pit_exit_clear(car) != 0) {
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_GARAGE_EXIT);
    }
    return left;
}

int32_t is_pit_exit_clear(t_entity* car)
{
    t_entity* behind = find_nearest_car_in_pit_lane(car, PIT_LANE_SEARCH_BEHIND);
    if (behind == nullptr) {
        return 1;
    }
    const float clearance = 0.5f * (car_length(car) + car_length(behind)) +
                            get_ai_console_float("ai_console_test_distance_behind_for_pit_exit");
    return distance_between(get_mobile_position(car), get_mobile_position(behind)) >= clearance ? 1 : 0;
}

void increment_mandatory_pit_stops(t_entity* car)
{
    set_entity_int(car, INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED,
                   get_entity_int(car, INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED) + 1);
}

t_entity* find_nearest_car_in_pit_lane(t_entity* car, int32_t search_type)
{
    if (search_type != PIT_LANE_SEARCH_AHEAD && search_type != PIT_LANE_SEARCH_BEHIND) {
        fatal_error("BH_LOWL: Nearest car search type %d is illegal", search_type);
    }
    t_entity* race = get_entity_parent(car, LIST_TYPE_CAR);
    if (race == nullptr) {
        return nullptr;
    }
    const float own = get_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT);
    const t_vector3 position = get_mobile_position(car);
    t_entity* nearest = nullptr;
    float nearest_distance = std::numeric_limits<float>::max();
    // Once round the race's list from the car, predecessors for the cars ahead.
    t_entity* other = car;
    for (int32_t guard = 0; guard <= RACE_POSITION_CAPACITY * 4; ++guard) {
        other =
            search_type == PIT_LANE_SEARCH_AHEAD ? get_prev_car_wrapped(other) : get_next_car_wrapped(other);
        if (other == nullptr || other == car) {
            break;
        }
        if (!is_pit_lane_state(get_entity_int(other, INT_TYPE_CAR_RACE_STATE))) {
            continue;
        }
        const float pit = get_entity_float(other, FLOAT_TYPE_PIT_INTERPOLANT);
        if (search_type == PIT_LANE_SEARCH_AHEAD ? !(pit > own) : !(pit < own)) {
            continue;
        }
        const float distance = distance_between(position, get_mobile_position(other));
        if (distance < nearest_distance) {
            nearest_distance = distance;
            nearest = other;
        }
    }
    return nearest;
}
