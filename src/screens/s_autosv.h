// The autosave check on the way along a game path. Still to come: only the entry that the menus
// call.
#pragma once

#include <cstdint>

// Saves what needs saving when the player has autosave on. Not built yet: nothing is saved.
void start_autosave(int32_t kind);
