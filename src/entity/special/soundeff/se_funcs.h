// The sound effects' data: the race's samples, loaded once at start-up. Still to come: only
// the least that the game's start calls is here.
#pragma once

void load_sound_data();
