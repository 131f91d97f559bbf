// The session runners: the only way the front end starts play. Each sets the session type,
// builds the session, runs the race loop, tears the session down and shows the next front-end
// screen; a runner called while a game runs (a restart from the in-game menu) restarts the
// running session in place instead. Also the beginning and the end of a race weekend around the
// sessions, and the qualifying order of the cars that set no time.
#pragma once

#include <cstdint>

// The common runner. With a non-zero argument the race loop starts without its layer and paused.
void run_session(int32_t start_without_layer);
void run_practice_session(int32_t start_without_layer);
void run_qualifying_session();
// Fills a missing qualifying first; with end_now set the race is booked at once, unraced.
void run_race(int32_t end_now);
// A whole weekend of one race, as the race menu's quick race runs it; from_replay 1 views the
// recorded replay of one.
void run_quick_weekend(int32_t from_replay);
// The attract race of the title screen on one of four tracks, with no human player; the
// selected track is kept.
void start_attract_race();
// A race without human players under the title screen's own loop: the front end is neither left
// nor entered again.
void run_demo_race();
// From the front end, a whole viewing of the recorded replay; inside a running game, playback
// starts again from its beginning.
void start_replay_viewing();

// The time trial of a career contract test, between the two halves of the test session: the
// player drives the offering team's car; the session's end shows the team manager again.
void run_career_test_session();

int32_t is_demo_race();
int32_t is_replay_from_front_end();

// Before the grid is set up: the challenge drivers, the human players in their teams with their
// names, and game-flow flag 0.
void begin_race_weekend(int32_t from_replay);
// After end_race_weekend: every change the weekend made to the databases and the players is
// undone, and the game type and track go back to their front-end values.
void after_race_weekend();

// The qualifying value of every car that will not set a time of its own, then the qualifying
// order; the results are not marked valid.
void fill_qualifying_results();
