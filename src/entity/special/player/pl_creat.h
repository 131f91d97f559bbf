// The players of a session: one per human player, made after the grid cars and the TV camera
// list, each with its car (and the car's physics) and a chase camera that views it.
//
// The player keeps its id, the race engineer's radio state and its emotion display; it is a child
// of the race (LIST_TYPE_PLAYER) and of the race phase, and owns its car, camera and mirror lists.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

void register_player_entity_class();
void setup_race_players(int32_t human_players);

// Makes the physics of a player's car when the players are set up; the car physics installs it.
using t_player_car_physics_hook = void (*)(t_entity* car);
void set_player_car_physics_hook(t_player_car_physics_hook hook);
