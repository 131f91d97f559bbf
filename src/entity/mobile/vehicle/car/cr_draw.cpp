#include "entity/mobile/vehicle/car/cr_draw.h"

#include "entity/system/en_funcs.h"

namespace {

// By pool index, so that a handle finds its state without a record layout.
std::array<t_car_draw_state, ENTITY_POOL_CAPACITY> car_draw_states{};

}  // namespace

t_car_draw_state* get_car_draw_state(t_entity* car)
{
    if (car == nullptr || car->type != ENTITY_TYPE_CAR) {
        return nullptr;
    }
    const int32_t index = get_entity_index(car);
    if (index < 0 || index >= ENTITY_POOL_CAPACITY) {
        return nullptr;
    }
    return &car_draw_states[static_cast<std::size_t>(index)];
}

void clear_car_draw_states()
{
    car_draw_states.fill(t_car_draw_state{});
}
