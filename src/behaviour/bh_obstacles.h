// Two steps of the computer driver's high-level layer: the reaction to the car in front of a
// computer car, chosen by what the obstacle search found, and the grading of the wear of a human
// player's car that the pit-stop panel and service read.
#pragma once

#include <cstdint>

#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/system/en_types.h"

struct t_car_obstacle;

// INT_TYPE_CRITICAL_WEAR_*: 3 is set by the pit-stop service for a part it will see to.
enum t_critical_wear : int32_t {
    CRITICAL_WEAR_SOUND = 0,
    CRITICAL_WEAR_WORN = 1,
    CRITICAL_WEAR_CRITICAL = 2,
    CRITICAL_WEAR_SERVICE = 3,
};

// Reacts to the nearest obstacle in front of the car; with none, or a reaction that leaves the
// car alone, the car weaves about its line. Returns the reaction's result, or 1 for the weave.
int32_t ai_avoid_obstacles_step(t_entity* car, t_car_layer_target& target);
// Non-zero when a reaction took the car over. An obstacle type outside 0..5 is fatal.
int32_t handle_obstacle(t_entity* car, const t_car_obstacle& obstacle, t_car_layer_target& target);

// The five critical-wear attributes of a car whose player has a car model, from the model's
// damage factors and the console's limits; other cars are left alone.
void assess_critical_wear(t_entity* car);

// Installs the obstacle step into the car's frame steps; at start-up.
void install_obstacle_reactions();
