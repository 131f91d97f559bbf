// Lookups over the players of the session. They walk the lists of the race entity and of the
// players; nothing is stored. The player class itself is still to come.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

// The first player of the race's LIST_TYPE_PLAYER whose INT_TYPE_PLAYER_ID is id, or null (also
// without a race).
t_entity* get_player_entity_by_id(int32_t id);
// The first member of the player's LIST_TYPE_PLAYER_CAR.
t_entity* get_player_car_entity(t_entity* player);
// The first member of the player's LIST_TYPE_PLAYER_CAMERA.
t_entity* get_player_camera_entity(t_entity* player);
// The player of the first camera that views the entity; null when no camera views it or that
// camera belongs to no player.
t_entity* get_camera_player(t_entity* entity);
