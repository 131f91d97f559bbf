#include "physics/ph_world.h"

#include <limits>

float physics_dt = 0.01f;
float physics_dt_reciprocal = 100.0f;

void physics_set_step(float step)
{
    physics_dt = step;
    physics_dt_reciprocal = step != 0.0f ? 1.0f / step : std::numeric_limits<float>::max();
}

namespace {

int64_t physics_tick_count = 0;

}  // namespace

void physics_init()
{
    physics_tick_count = 0;
}

void physics_step(float /*t*/)
{
    ++physics_tick_count;
}

void release_all_rigid_bodies() {}

int64_t get_physics_tick_count()
{
    return physics_tick_count;
}
