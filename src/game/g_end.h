// The end of a session: leaving it from the in-game menu or once it is over, with its results
// booked, and the front-end screen that follows it.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"

// Leaves the current session (the argument is not used). A finished qualifying turns into a
// practice session in place, paused; a race goes on until the results or the in-game menu leave
// it; the demo race and a replay from the front end return to the front end.
void exit_session(int32_t unused);

// The key that ends the attract race and a replay viewed from the front end: exit_session.
void exit_session_key(t_input_event& event);

// The screen shown once a session has returned to the front end.
void show_screen_after_session();
