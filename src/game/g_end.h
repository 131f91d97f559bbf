// The end of a session: leaving it from the in-game menu or once it is over, with its results
// booked, and the front-end screen that follows it.
#pragma once

#include <cstdint>

// Leaves the current session (the argument is not used). A finished qualifying turns into a
// practice session in place, paused; a race goes on until the results or the in-game menu leave
// it; the demo race and a replay from the front end return to the front end.
void exit_session(int32_t unused);

// The screen shown once a session has returned to the front end.
void show_screen_after_session();
