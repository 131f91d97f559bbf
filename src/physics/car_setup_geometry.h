// Set-up values that change the car record's geometry.
#pragma once

#include <cstdint>

// Turns the leading edge of the car type's aerofoil of that kind (AEROFOIL_FRONT_SPOILER or
// AEROFOIL_REAR_SPOILER) about its trailing edge to the angle (radians, from the aerofoil as read;
// negative lowers the leading edge) and renews its normal. A car without such an aerofoil is left
// alone.
void update_car_setup_derived_values(int32_t car_type, int32_t aerofoil_kind, float angle);
