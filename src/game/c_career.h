// Career seasons: the transfer window and its test sessions.
#pragma once

#include <cstdint>

// 1 while a contract's test session runs.
int32_t is_career_test_session();
void set_career_test_session(int32_t running);

// The target lap time of the team whose offer is under test, at the current skill level, seconds;
// 0 when no test is set up.
float get_test_target_lap_time();
void set_test_target_lap_time(float seconds);

// The transfer window between seasons. Only the least that the game actions call is here yet:
// opening and closing the window with their flags; the offers themselves, the moves of drivers
// and the new season's standings belong here too.
// Opens the window: game-flow flag 5.
void make_transfer_offers();
// Closes the window: the game data changed, flag 5 cleared, the season's transfers done.
void end_transfers();
// The next season: scheduled, game-flow flag 6.
void new_season();
