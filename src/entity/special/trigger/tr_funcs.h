// The track's triggers: points along the racing line at which a human driver is shown a driving
// hint (a message icon, or the gear for the coming corner). Read from data\\triggers\\tr_game.dat
// when a session starts, for the current track only.
#pragma once

#include <vector>

#include "entity/special/trigger/tr_file.h"

// After the checkpoints: the triggers of the current track.
void load_triggers();
void free_triggers();
const std::vector<t_trigger>& get_loaded_triggers();
// The interpolant of the loaded trigger nearest to x around the lap; x when there is none.
float test_car_triggers(float x);
