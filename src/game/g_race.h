// The race weekend: the run of sessions that share one grid of cars.
#pragma once

#include <cstdint>

enum t_session_type : int32_t {
    SESSION_TYPE_PRACTICE = 0,
    SESSION_TYPE_QUALIFYING = 1,
    SESSION_TYPE_RACE = 2,
    SESSION_TYPE_NONE = 3,
};

// Empties the entry list and every session's rows; no session is current.
void clear_race_weekend();
void set_session_type(int32_t type);
int32_t get_session_type();
