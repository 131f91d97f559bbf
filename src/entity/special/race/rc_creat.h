// Starting a session's race: the race entity itself, and its set-up each time a session starts
// or restarts.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

// The race entity and its sound effect; before the track data and the checkpoints.
t_entity* create_race_entities();
// Also when a session or a replay restarts.
void init_race_for_session();
// Places the cars of the session on the grid, in the pit lane or behind the line.
void place_cars_for_session(int32_t session_type);
