#include "entity/mobile/vehicle/car/cr_draw.h"

#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_funcs.h"

t_car_draw_state* get_car_draw_state(t_entity* car)
{
    if (car == nullptr || car->type != ENTITY_TYPE_CAR) {
        return nullptr;
    }
    return &car_record(car).draw;
}

void clear_car_draw_states()
{
    for (t_entity* entity = entity_pool.used_head; entity != nullptr; entity = entity->next) {
        if (entity->type == ENTITY_TYPE_CAR) {
            car_record(entity).draw = {};
        }
    }
}
