// The results of a session, written into the weekend's result rows when the session is left:
// the human players' cars after practice and qualifying, every car in finishing order after a
// race, the unfinished cars' results completed first.
#pragma once

// Called when a session is left, while its cars still exist: by the end of the session and, when
// the session is booked before that, by its exit. Only the first call after the session (or its
// restart) began stores the rows, so a race is completed and booked once. Stores nothing while a
// replay plays; always clears the game-flow flag that the race was set up.
void record_session_results();
// A session starts or restarts: its results are still to be recorded.
void begin_session_results();
// The rows of the current session type.
void store_session_results();
