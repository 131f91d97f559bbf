// Whether the player's game data has changed since it was last saved.
#pragma once

#include <cstdint>

void set_game_data_changed(int32_t changed);
// The flag while saving is enabled, else 0.
int32_t game_data_needs_saving();
void set_saving_enabled(int32_t enabled);
int32_t get_saving_enabled();
