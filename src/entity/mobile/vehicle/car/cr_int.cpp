// The car's int attributes. The plain and creation-time setters share one mapping, except that
// the plain setter of the race state tells the car, and that of the brake lights ramps their
// intensity by the frame time.
#include <algorithm>
#include <memory>

#include "databases/db_car.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_msgs.h"
#include "game/g_timeaccl.h"
#include "platform/log.h"

namespace {

constexpr t_int_type car_int_types[] = {
    INT_TYPE_BEHAVIOUR_TYPE,
    INT_TYPE_CAR_AVERAGE_SURFACE_TYPE,
    INT_TYPE_CAR_BACK_TYRE_TYPE,
    INT_TYPE_CAR_BRAKE_LIGHTS,
    INT_TYPE_CAR_BRAKE_TYPE,
    INT_TYPE_CAR_CURRENT_GEAR,
    INT_TYPE_CAR_ENGINE_TYPE,
    INT_TYPE_CAR_EXHAUST_FLASH,
    INT_TYPE_CAR_FRONT_TYRE_TYPE,
    INT_TYPE_CAR_GEARBOX_TYPE,
    INT_TYPE_CAR_HEADLIGHTS,
    INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED,
    INT_TYPE_CAR_RACE_STATE,
    INT_TYPE_CAR_TYPE,
    INT_TYPE_CATEGORY_RACE_POSITION,
    INT_TYPE_CRITICAL_WEAR_BRAKES,
    INT_TYPE_CRITICAL_WEAR_CLUTCH,
    INT_TYPE_CRITICAL_WEAR_ENGINE,
    INT_TYPE_CRITICAL_WEAR_GEARBOX,
    INT_TYPE_CRITICAL_WEAR_TYRES,
    INT_TYPE_CURRENT_GAP,
    INT_TYPE_DRIVER_INDEX,
    INT_TYPE_ENTITY_PLAYER_TYPE,
    INT_TYPE_ID,
    INT_TYPE_LAP_NUMBER,
    INT_TYPE_LAST_LAP_FLAG,
    INT_TYPE_PLAYER_CAR,
    INT_TYPE_RACE_POSITION,
    INT_TYPE_TARGET_ID,
    INT_TYPE_TEAM_INDEX,
};

int32_t* car_int_field(t_entity* car, t_int_type id)
{
    t_car_record& r = car_record(car);
    switch (id) {
    case INT_TYPE_BEHAVIOUR_TYPE:
        return &r.behaviour_type;
    case INT_TYPE_CAR_AVERAGE_SURFACE_TYPE:
        return &r.average_surface_type;
    case INT_TYPE_CAR_BACK_TYRE_TYPE:
        return &r.components.back_tyre_type;
    case INT_TYPE_CAR_BRAKE_LIGHTS:
        return &r.brake_lights_on;
    case INT_TYPE_CAR_BRAKE_TYPE:
        return &r.components.brake_type;
    case INT_TYPE_CAR_CURRENT_GEAR:
        return &r.current_gear;
    case INT_TYPE_CAR_ENGINE_TYPE:
        return &r.components.engine_type;
    case INT_TYPE_CAR_EXHAUST_FLASH:
        return &r.exhaust_flash;
    case INT_TYPE_CAR_FRONT_TYRE_TYPE:
        return &r.components.front_tyre_type;
    case INT_TYPE_CAR_GEARBOX_TYPE:
        return &r.components.gearbox_type;
    case INT_TYPE_CAR_HEADLIGHTS:
        return &r.headlights_on;
    case INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED:
        return &r.mandatory_pitstops_completed;
    case INT_TYPE_CAR_RACE_STATE:
        return &r.race_state;
    case INT_TYPE_CAR_TYPE:
        return &r.components.car_type;
    case INT_TYPE_CATEGORY_RACE_POSITION:
        return &r.category_race_position;
    case INT_TYPE_CRITICAL_WEAR_BRAKES:
        return &r.critical_wear_brakes;
    case INT_TYPE_CRITICAL_WEAR_CLUTCH:
        return &r.critical_wear_clutch;
    case INT_TYPE_CRITICAL_WEAR_ENGINE:
        return &r.critical_wear_engine;
    case INT_TYPE_CRITICAL_WEAR_GEARBOX:
        return &r.critical_wear_gearbox;
    case INT_TYPE_CRITICAL_WEAR_TYRES:
        return &r.critical_wear_tyres;
    case INT_TYPE_CURRENT_GAP:
        return &r.current_gap;
    case INT_TYPE_DRIVER_INDEX:
        return &r.driver_index;
    case INT_TYPE_ENTITY_PLAYER_TYPE:
        return &r.player_type;
    case INT_TYPE_ID:
        return &r.id;
    case INT_TYPE_LAP_NUMBER:
        return &r.lap_number;
    case INT_TYPE_LAST_LAP_FLAG:
        return &r.last_lap_flag;
    case INT_TYPE_PLAYER_CAR:
        return &r.player_car;
    case INT_TYPE_RACE_POSITION:
        return &r.race_position;
    case INT_TYPE_TARGET_ID:
        return &r.target_id;
    case INT_TYPE_TEAM_INDEX:
        return &r.team_index;
    default:
        invalid_int_type(car, id);
    }
}

int32_t get_car_int(t_entity* car, t_int_type id)
{
    switch (id) {
    case INT_TYPE_WALL_COLLISION_LATCH:
        return car_record(car).wall_collision_latch;
    case INT_TYPE_CAR_CATEGORY: {
        const int32_t type = car_record(car).components.car_type;
        if (type < 0 || type >= CAR_TYPE_COUNT) {
            fatal_error("CR_INT: car type %d out of range", type);
        }
        return get_car_data(type)->category;
    }
    default:
        return *car_int_field(car, id);
    }
}

void store_car_int(t_entity* car, t_int_type id, int32_t value)
{
    if (id == INT_TYPE_WALL_COLLISION_LATCH) {
        car_record(car).wall_collision_latch = static_cast<uint8_t>(value);
        return;
    }
    *car_int_field(car, id) = value;
}

void set_car_int(t_entity* car, t_int_type id, int32_t value)
{
    store_car_int(car, id, value);
    if (id == INT_TYPE_CAR_RACE_STATE) {
        send_entity_message(ENTITY_MESSAGE_CAR_RACE_STATE_CHANGED, car, value);
    } else if (id == INT_TYPE_CAR_BRAKE_LIGHTS) {
        float& intensity = car_record(car).brake_light_intensity;
        const float step = BRAKE_LIGHT_RAMP_RATE * get_frame_dt();
        intensity = std::clamp(value != 0 ? intensity + step : intensity - step, 0.0f, 1.0f);
    }
}

}  // namespace

void register_car_int_accessors()
{
    // The mapping above, applied to a record made for the purpose, gives each field's place. The
    // race state and the brake lights do more than store when set.
    const auto probe = std::make_unique<t_car_record>();
    t_entity probe_car{ENTITY_TYPE_CAR, probe.get(), nullptr, nullptr};
    for (t_int_type id : car_int_types) {
        install_int_accessors(ENTITY_TYPE_CAR, id, {store_car_int, set_car_int, get_car_int});
        const bool plain_set = id != INT_TYPE_CAR_RACE_STATE && id != INT_TYPE_CAR_BRAKE_LIGHTS;
        install_int_field(ENTITY_TYPE_CAR, id,
                          record_field_offset(probe.get(), car_int_field(&probe_car, id)),
                          plain_set ? FIELD_ACCESS_GET_AND_SET : FIELD_ACCESS_GET);
    }
    install_int_accessors(ENTITY_TYPE_CAR, INT_TYPE_WALL_COLLISION_LATCH,
                          {store_car_int, set_car_int, get_car_int});
    install_int_accessors(ENTITY_TYPE_CAR, INT_TYPE_CAR_CATEGORY, {nullptr, nullptr, get_car_int});
}
