// The tyre tables: coefficients by slip angle (rows) and longitudinal slip (columns).
#pragma once

#include <cstdint>

// Slip in percent, slip angle in radians. The longitudinal and the lateral coefficient.
float interpolate_tyre_table_1(float slip, float slip_angle, int32_t tyre_type);
float interpolate_tyre_table_2(float slip, float slip_angle, int32_t tyre_type);
