#include "physics/ph_world.h"

#include <limits>

float physics_dt = 0.01f;
float physics_dt_reciprocal = 100.0f;

void physics_set_step(float step)
{
    physics_dt = step;
    physics_dt_reciprocal = step != 0.0f ? 1.0f / step : std::numeric_limits<float>::max();
}
