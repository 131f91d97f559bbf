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
