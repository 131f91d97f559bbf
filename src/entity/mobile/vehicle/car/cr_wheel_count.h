// The four wheels of every car, numbered alike by the car, its motion model and the car model.
#pragma once

#include <cstdint>

inline constexpr int32_t CAR_WHEEL_COUNT = 4;  // 0 front left, 1 front right, 2 back left, 3 back right
