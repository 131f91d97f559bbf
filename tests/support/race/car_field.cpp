#include "support/race/car_field.h"

#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"

void start_field_car(t_mobile_record& mobile)
{
    set_identity_matrix(mobile.attitude);
    mobile.flags = MOBILE_FLAG_ALIVE;
}

void join_race_field(t_entity* car)
{
    entity_list_insert(car, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_CARS), nullptr);
    t_entity* race = get_race_entity();
    entity_list_insert(car, LIST_TYPE_CAR, race, get_last_in_entity_list(race, LIST_TYPE_CAR));
}

void leave_race_field(t_entity* car)
{
    clear_entity_list(car, LIST_TYPE_CAMERA_VIEWING);
    clear_entity_list(car, LIST_TYPE_DRIVER);
    for (t_list_type list_type :
         {LIST_TYPE_UPDATE, LIST_TYPE_CAR, LIST_TYPE_PLAYER_CAR, LIST_TYPE_CHECKPOINT}) {
        entity_list_remove(car, list_type);
    }
    free_entity(car);
}
