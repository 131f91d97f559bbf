#include "game/g_setup_spring.h"

#include <cmath>

namespace {

// The damping that goes with a spring: twice the root of the stiffness times this corner mass.
constexpr float DAMPING_CORNER_MASS = 250.0f;  // kilograms
constexpr float DAMPING_SCALE = 2.0f;

}  // namespace

float get_setup_spring_value(const t_car_setup* setup, int32_t index)
{
    return setup->suspension_moment[index];
}

void set_setup_spring_value(t_car_setup* setup, int32_t index, float value)
{
    setup->suspension_moment[index] = value;
    setup->damping[index] = std::sqrt(value * DAMPING_CORNER_MASS) * DAMPING_SCALE;
}
