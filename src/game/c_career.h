// Career seasons: the transfer window and its test sessions.
#pragma once

#include <cstdint>

// 1 while a contract's test session runs.
int32_t is_career_test_session();
void set_career_test_session(int32_t running);
