#include "game/g_keys.h"

void bind_in_game_events() {}
