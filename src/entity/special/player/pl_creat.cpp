#include "entity/special/player/pl_creat.h"

void setup_race_players(int32_t /*human_players*/) {}

void set_player_cameras_mode(int32_t /*mode*/) {}
