// The state of the race loop that other modules ask about.
//
// Only the least of it is here yet: the flags that the race loop and the in-game input layer
// will keep.
#pragma once

#include <cstdint>

// 1 while a race session runs.
int32_t is_game_running();
void set_game_running(int32_t running);
// 1 while the "In-Game events" layer is pushed (a race not shown behind a menu).
int32_t in_game_events_active();
void set_in_game_events_active(int32_t active);
