// The car's float attributes. All three float tables share one mapping; FLOAT_TYPE_LAP_TIME is
// the lap table's entry for the car's lap and the checkpoint it is heading for.
#include <algorithm>
#include <memory>

#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"

namespace {

constexpr t_float_type car_float_types[] = {
    FLOAT_TYPE_ADDITIONAL_OFFSET,
    FLOAT_TYPE_AI_CD_FACTOR,
    FLOAT_TYPE_AI_MAGIC_GRIP_MODIFIER,
    FLOAT_TYPE_AI_MECH_DRAG_FACTOR,
    FLOAT_TYPE_AI_SPEED_PREDICTION_FACTOR,
    FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_CAMBER_ANGLE,
    FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_HEADING,
    FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_POSITION,
    FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM,
    FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_CAMBER_ANGLE,
    FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_HEADING,
    FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_POSITION,
    FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM,
    FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_CAMBER_ANGLE,
    FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_HEADING,
    FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_POSITION,
    FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM,
    FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_CAMBER_ANGLE,
    FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_HEADING,
    FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_POSITION,
    FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM,
    FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE,
    FLOAT_TYPE_CATCHUP_VALUE,
    FLOAT_TYPE_DRIVER_ACCEL_INPUT,
    FLOAT_TYPE_DRIVER_BRAKE_INPUT,
    FLOAT_TYPE_ENGINE_RPM,
    FLOAT_TYPE_FLOATING_ACCEL_LIMIT,
    FLOAT_TYPE_FLOATING_BRAKE_LIMIT,
    FLOAT_TYPE_FUEL_MASS,
    FLOAT_TYPE_INDICATED_SPEED,
    FLOAT_TYPE_LAP_TIME,
    FLOAT_TYPE_LINE_PERTURBATION,
    FLOAT_TYPE_PIT_REFUEL_TIME,
    FLOAT_TYPE_PIT_REPAIR_TIME,
    FLOAT_TYPE_PIT_RESHOD_TIME,
    FLOAT_TYPE_RACING_LINE_OFFSET,
    FLOAT_TYPE_REVERSE_TIMER,
    FLOAT_TYPE_UPDATE_TIMER,
    FLOAT_TYPE_WEIGHT_TRANSFER_DAMPED_INPUT,
};

// The lap-table entry of the car's lap at the checkpoint whose list holds the car; none while
// the car is in no checkpoint's list.
float* lap_time_entry(t_entity* car)
{
    t_car_record& record = car_record(car);
    t_entity* checkpoint = get_entity_parent(car, LIST_TYPE_CHECKPOINT);
    if (checkpoint == nullptr) {
        return nullptr;
    }
    const int32_t column =
        std::clamp(get_entity_int(checkpoint, INT_TYPE_CHECKPOINT_INDEX), 0, CHECKPOINTS_PER_LAP - 1);
    const int32_t row = car_lap_row(record.lap_number);
    return &record.lap_times[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

float* car_float_field(t_entity* car, t_float_type id)
{
    t_car_record& r = car_record(car);
    switch (id) {
    case FLOAT_TYPE_ADDITIONAL_OFFSET:
        return &r.additional_offset;
    case FLOAT_TYPE_AI_CD_FACTOR:
        return &r.ai.cd_factor;
    case FLOAT_TYPE_AI_MAGIC_GRIP_MODIFIER:
        return &r.ai.magic_grip_modifier;
    case FLOAT_TYPE_AI_MECH_DRAG_FACTOR:
        return &r.ai.mech_drag_factor;
    case FLOAT_TYPE_AI_SPEED_PREDICTION_FACTOR:
        return &r.ai.speed_prediction_factor;
    case FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_HEADING:
        return &r.wheel_heading[0];
    case FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_HEADING:
        return &r.wheel_heading[1];
    case FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_HEADING:
        return &r.wheel_heading[2];
    case FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_HEADING:
        return &r.wheel_heading[3];
    case FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_POSITION:
        return &r.wheel_position[0];
    case FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_POSITION:
        return &r.wheel_position[1];
    case FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_POSITION:
        return &r.wheel_position[2];
    case FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_POSITION:
        return &r.wheel_position[3];
    case FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_CAMBER_ANGLE:
        return &r.wheel_camber[0];
    case FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_CAMBER_ANGLE:
        return &r.wheel_camber[1];
    case FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_CAMBER_ANGLE:
        return &r.wheel_camber[2];
    case FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_CAMBER_ANGLE:
        return &r.wheel_camber[3];
    case FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM:
        return &r.wheel_rpm[0];
    case FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM:
        return &r.wheel_rpm[1];
    case FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM:
        return &r.wheel_rpm[2];
    case FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM:
        return &r.wheel_rpm[3];
    case FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE:
        return &r.car_to_car_collision_value;
    case FLOAT_TYPE_CATCHUP_VALUE:
        return &r.catchup_value;
    case FLOAT_TYPE_DRIVER_ACCEL_INPUT:
        return &r.driver_accel_input;
    case FLOAT_TYPE_DRIVER_BRAKE_INPUT:
        return &r.driver_brake_input;
    case FLOAT_TYPE_ENGINE_RPM:
        return &r.engine_rpm;
    case FLOAT_TYPE_FLOATING_ACCEL_LIMIT:
        return &r.floating_accel_limit;
    case FLOAT_TYPE_FLOATING_BRAKE_LIMIT:
        return &r.floating_brake_limit;
    case FLOAT_TYPE_FUEL_MASS:
        return &r.fuel_mass;
    case FLOAT_TYPE_INDICATED_SPEED:
        return &r.indicated_speed;
    case FLOAT_TYPE_LINE_PERTURBATION:
        return &r.line_perturbation;
    case FLOAT_TYPE_PIT_REFUEL_TIME:
        return &r.pit_refuel_time;
    case FLOAT_TYPE_PIT_REPAIR_TIME:
        return &r.pit_repair_time;
    case FLOAT_TYPE_PIT_RESHOD_TIME:
        return &r.pit_reshod_time;
    case FLOAT_TYPE_RACING_LINE_OFFSET:
        return &r.racing_line_offset;
    case FLOAT_TYPE_REVERSE_TIMER:
        return &r.reverse_timer;
    case FLOAT_TYPE_UPDATE_TIMER:
        return &r.update_timer;
    case FLOAT_TYPE_WEIGHT_TRANSFER_DAMPED_INPUT:
        return &r.weight_transfer_damped_input;
    default:
        invalid_float_type(car, id);
    }
}

float get_car_float(t_entity* car, t_float_type id)
{
    if (id == FLOAT_TYPE_LAP_TIME) {
        const float* entry = lap_time_entry(car);
        return entry != nullptr ? *entry : 0.0f;
    }
    return *car_float_field(car, id);
}

void set_car_float(t_entity* car, t_float_type id, float value)
{
    if (id == FLOAT_TYPE_LAP_TIME) {
        if (float* entry = lap_time_entry(car)) {
            *entry = value;
        }
        return;
    }
    *car_float_field(car, id) = value;
}

}  // namespace

void register_car_float_accessors()
{
    // The mapping above, applied to a record made for the purpose, gives each field's place.
    const auto probe = std::make_unique<t_car_record>();
    t_entity probe_car{ENTITY_TYPE_CAR, probe.get(), nullptr, nullptr};
    for (t_float_type id : car_float_types) {
        install_float_accessors(ENTITY_TYPE_CAR, id, {set_car_float, get_car_float, set_car_float});
        if (id != FLOAT_TYPE_LAP_TIME) {
            install_float_field(ENTITY_TYPE_CAR, id,
                                record_field_offset(probe.get(), car_float_field(&probe_car, id)),
                                FIELD_ACCESS_GET_AND_SET);
        }
    }
}
