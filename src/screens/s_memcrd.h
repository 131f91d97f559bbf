// The save and load screens. Still to come: only the entry that the menus call.
#pragma once

#include <cstdint>

// Opens the save (operation 0) or load (1) screens for a save type (2 championship, 3 replay).
// The screens are not built yet: nothing opens, and nothing is saved or loaded.
void start_memory_card_screen(int32_t operation, int32_t file_type);
