// The players of a session, made after the grid cars and the TV camera list. Still to come:
// only the least that the session start calls is here.
#pragma once

#include <cstdint>

void setup_race_players(int32_t human_players);

// Puts every player's camera into the mode: 0 while the race's own input layer is pushed, 1
// once it is popped.
void set_player_cameras_mode(int32_t mode);
