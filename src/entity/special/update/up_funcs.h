// The world entity, the root of a race that owns the update entities and the cameras, and the
// five update entities, each owning the entities stepped in its phase:
//   1 cameras; 2 cars (drawn); 3 checkpoints, drivers, players, the race, the race engineer,
//   triggers; 4 obstacles (drawn); 5 sound effects.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

enum t_update_phase : int32_t {
    UPDATE_PHASE_CAMERAS = 1,
    UPDATE_PHASE_CARS = 2,
    UPDATE_PHASE_RACE = 3,
    UPDATE_PHASE_OBSTACLES = 4,
    UPDATE_PHASE_SOUND_EFFECTS = 5,
};

void register_update_entity_class();
void register_update_entity_messages();
void register_world_entity_class();

// The session's first two steps: the world, then the five update entities.
t_entity* create_world_entity();
void create_update_entities();
// Null when no session runs.
t_entity* get_world_entity();

// Steps every member of the phase's list once. A member's update may destroy itself or any
// other member; the walk goes on with whatever follows. Not re-entrant.
void run_update_phase(int32_t phase);

// Destroys every entity hanging under the world, depth first.
void destroy_world_family();
