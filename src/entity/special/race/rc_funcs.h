// The race entity of the running session, which nearly every race module reaches the cars,
// players and checkpoints through. The race class itself is still to come; this is the global
// that its create and destroy operations keep.
#pragma once

#include "entity/system/en_types.h"

// Null before the first race entity and after its destruction.
t_entity* get_race_entity();
void set_race_entity(t_entity* race);
