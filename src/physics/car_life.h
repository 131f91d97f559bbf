// A human player's car physics over its life: the rigid body and car model made when the players
// are set up, handed to the computer and back, a reset asked for at the pit exit, and both freed
// with the car. Resetting, recovery and the end of each tick come with the wheel stages.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

// The car's body (a car body, inactive until the first reset or the race start) and its model,
// which the car's player holds; the physics tick back to its normal length.
void create_player_car_physics(t_entity* car);
// The computer drives the car: the body stops and the player's rumble is stopped. Nothing when
// the car's player has no model.
void deactivate_car_physics(t_entity* car);
// The first car of every player in the race.
void deactivate_all_car_physics();
// Frees the car's body and model and takes the model from the player.
void destroy_car_physics(t_entity* car);
// The model resets at the start of its next tick.
void request_car_model_reset(t_entity* car);
// 1 while the car's player's model waits for its reset; 0 without a player or a model.
int32_t car_model_reset_pending(t_entity* car);
// At race creation: every model takes the race's initial state again.
void clear_initial_data_flags();

// Installs the car's and the race's links to these operations; at start-up.
void install_car_physics_links();
