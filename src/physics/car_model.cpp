#include "physics/car_model.h"

void car_model_init() {}

void car_model_step(float /*t*/) {}

// No model drives a controller's rumble yet, so there is none to stop.
void release_all_car_models() {}

t_car_model* get_player_car_model(int /*player*/)
{
    return nullptr;
}

void sync_car_controls_with_held_keys(t_car_model* /*model*/) {}
