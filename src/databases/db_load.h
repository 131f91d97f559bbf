// The one entry that loads every game database in its fixed order, and the one that frees them.
#pragma once

#include <cstdint>

// full loads everything; otherwise only teams, set-ups and drivers are rebuilt. A null
// driver_file reads data/drivers.dat.
void load_game_databases(int32_t full, const char* driver_file);
void free_game_databases(int32_t full);

// Reads the championship schedule in a full load, after the radio messages; the game flow
// registers it.
using t_championship_loader = void (*)();
void set_championship_loader(t_championship_loader loader);

int32_t count_category_drivers(int32_t category);
void update_category_driver_counts();
