// The players of a session: one per human player, made after the grid cars and the TV camera
// list, each with its car and a chase camera that views it; without human players one that
// watches through the TV director.
//
// The player class is still to come: this is the least of it that a session needs to be driven
// and drawn: its id, its place in the race's player list and the race phase, and its car and
// camera lists. It handles no keys and keeps no mirror or HUD state.
#pragma once

#include <cstdint>

void register_player_entity_class();
void setup_race_players(int32_t human_players);

// Puts every player's camera into the mode: 0 while the race's own input layer is pushed, 1
// once it is popped. Nothing changes yet.
void set_player_cameras_mode(int32_t mode);
