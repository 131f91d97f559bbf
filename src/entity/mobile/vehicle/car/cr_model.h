// The motion step of a computer-driven car: its two particles are moved by tyre, spring and drag
// forces on the track surface, and the car's position, velocity and attitude follow them.
#pragma once

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

// One step of the frame time: accelerate and brake are m/s^2 along the car's axis, steering a
// world direction for the front wheels.
void move_computer_car(t_entity* car, float accelerate, float brake, const t_vector4& steering);
