// The spring items of a car set-up: setting a spring also sets its damping to match.
#pragma once

#include <cstdint>

#include "databases/g_csetup.h"

// index 0 front, 1 back.
float get_setup_spring_value(const t_car_setup* setup, int32_t index);
void set_setup_spring_value(t_car_setup* setup, int32_t index, float value);
