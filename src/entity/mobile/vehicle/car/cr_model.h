// The motion step of a computer-driven car.
//
// Only the least of it is here yet: the car runs on the road at a speed that the demands change,
// along the steering direction, without tyres, spring or ground contact. The two-particle model
// of the car's motion record replaces it.
#pragma once

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

// One step of the frame time: accelerate and brake are m/s^2 along the car's axis (brake taken
// by its size), steering a world direction (its level part is followed; none keeps the axis).
// Sets the position, velocity, speed and heading, and both particles of the motion record.
void move_computer_car(t_entity* car, float accelerate, float brake, const t_vector4& steering);
