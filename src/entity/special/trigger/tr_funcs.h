// The track's triggers (suggested gears, icons, camera cues). Still to come: only the least
// that the session steps call is here.
#pragma once

// After the checkpoints: the triggers of the current track.
void load_triggers();
void free_triggers();
