// Wear and damage of a human car's parts: tyres and brakes per wheel, engine, gearbox, clutch.
// Stages that stress a part add wear; worn parts lose effect through their damage factor. A
// part wears only while the simulation option of its wear type is on.
#pragma once

#include <cstdint>

#include "physics/car_model.h"

// Wheel is 0 to 3 for brakes and tyres and ignored otherwise; a type without a part does nothing.
void accumulate_wear(t_car_model& model, int32_t type, int32_t wheel, float amount);
// 0 to 1; 1 while model_simulate_wear is 0 or the type's option is off. The gearbox's factor
// draws from the simulation's random sequence.
float get_damage_factor(t_car_model& model, int32_t type, int32_t wheel);
// The effect left to a part of the type at the value (100 new), before clamping to 0..1; 0 for
// a type without a part.
float wear_damage_factor(float value, int32_t type);
// An unknown type is fatal.
void restore_wear_item(t_car_model& model, int32_t type, int32_t wheel);
void init_car_model_wear(t_car_model& model);
