// What the race engineer says at the player's line crossings, at a computer car's, and each
// frame of a race or practice session.
#pragma once

#include "entity/system/en_types.h"

// The player's first car reached the line (the race's checkpoint handler).
void check_player_line_crossing(t_entity* car);
// A computer car reached the line in a race.
void check_computer_line_crossing(t_entity* car);
