// The autosave check on the way into the front end: whether savedata has room for the automatic
// save and a career save, with a warning to free space, or to go on without, when it has not.
#pragma once

#include <cstdint>

inline constexpr int32_t AUTOSAVE_SCREEN_NUMBER = 0;

void create_autosave_screen();

// Flag 0: the game data count as saved. Otherwise the automatic save is written at once; a
// failed write says so in a popup and leaves the data marked as unsaved.
void start_autosave(int32_t flag);

// Whether the check passes: no card to save on, the automatic save and a career save already
// there, or room for both. free_kilobytes is what the card has left.
bool autosave_check_passes(int32_t formatted, int32_t autosave_exists, int32_t championship_exists,
                           int32_t free_kilobytes);
// Runs the check: passes on to the screen below, or asks with the warning popup.
void run_autosave_check();
