// The game's own databases for the tests of the rules: folders of the built game folder copied
// into the current (temporary) folder, every database loaded from them, and the console and the
// game options fresh.
#pragma once

#include <initializer_list>

// Copies the built game's folders ("data", "language", ...) into the current folder.
void copy_built_folders(std::initializer_list<const char*> folders);
// Loads every database of data/, every car shape found (the rules draw no car), then starts the
// console and the game options afresh. A championship loader set before it reads the schedule.
void load_built_databases();
// Frees the databases and forgets the car shape lookup.
void free_built_databases();
