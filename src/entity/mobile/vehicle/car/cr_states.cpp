#include "entity/mobile/vehicle/car/cr_states.h"

#include "entity/system/en_attrib.h"
#include "platform/log.h"

float get_race_state_speed_cap(int32_t race_state)
{
    switch (race_state) {
    case CAR_RACE_STATE_WAITING:
        return 37.0f;
    case CAR_RACE_STATE_POSITION_BATTLE:
        return 30.0f;
    case CAR_RACE_STATE_GARAGE_EXIT:
        return 25.0f;
    case CAR_RACE_STATE_PIT_SERVICE:
    case CAR_RACE_STATE_GARAGE:
    case CAR_RACE_STATE_OUT_OF_RACE:
        return 0.0f;
    case CAR_RACE_STATE_PIT_ENTRY:
    case CAR_RACE_STATE_PIT_EXIT:
    case CAR_RACE_STATE_PIT_LANE_TO_GARAGE:
    case CAR_RACE_STATE_IN_LAP:
    case CAR_RACE_STATE_OUT_LAP:
    case CAR_RACE_STATE_FLYING_LAP:
    case CAR_RACE_STATE_RACING:
        return NO_SPEED_CAP;
    default:
        fatal_error("CR_UPDT: Unknown car race state %d", race_state);
    }
}

float get_race_state_speed_value(t_entity* car)
{
    return get_race_state_speed_cap(get_entity_int(car, INT_TYPE_CAR_RACE_STATE));
}

int32_t is_pit_race_state(int32_t race_state)
{
    switch (race_state) {
    case CAR_RACE_STATE_PIT_SERVICE:
    case CAR_RACE_STATE_PIT_ENTRY:
    case CAR_RACE_STATE_PIT_EXIT:
    case CAR_RACE_STATE_PIT_LANE_TO_GARAGE:
    case CAR_RACE_STATE_GARAGE_EXIT:
    case CAR_RACE_STATE_GARAGE:
        return 1;
    default:
        return 0;
    }
}

int32_t is_car_in_pit_state(t_entity* car)
{
    return is_pit_race_state(get_entity_int(car, INT_TYPE_CAR_RACE_STATE));
}
