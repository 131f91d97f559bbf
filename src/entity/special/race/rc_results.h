// The results of a session, written into the weekend's result rows when the session is left:
// the human players' cars after practice and qualifying, every car in finishing order after a
// race, the unfinished cars' results completed first.
#pragma once

// Called once when a session is left, while its cars still exist. Stores nothing while a replay
// plays; always clears the game-flow flag that the race was set up.
void record_session_results();
// The rows of the current session type.
void store_session_results();
