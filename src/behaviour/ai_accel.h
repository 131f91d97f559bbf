// The computer car's acceleration limits and its engine and gear step.
#pragma once

#include "entity/system/en_types.h"

struct t_ai_car_forces {
    float drive;         // newtons the engine can put down
    float braking_grip;  // newtons
    float tyre_grip;     // newtons
};

// Sets the engine revolutions from the back wheels and gives the car's force limits. For now the
// limits are the car's weight (one g of grip and drive) and the gear is left as it stands.
t_ai_car_forces update_ai_engine_and_gear(t_entity* car, float accelerator_input);
