// The race entity of a session: its creation with the race's sound effect, and its set-up for
// the current session type.
//
// The race class is still to come: only the least that the session steps call is here.
#pragma once

// Creates the race entity and its sound effect; before the track data and the checkpoints.
void create_race_entities();
// Sets the race entity up for the current session type (also when a session restarts).
void init_race_for_session();
