// The replay module's mode word.
#pragma once

#include <cstdint>

enum t_replay_mode : int32_t {
    REPLAY_MODE_IDLE = 1,
    REPLAY_MODE_RECORDING = 2,
    REPLAY_MODE_PLAYING = 3,
};

int32_t get_replay_mode();
void set_replay_mode(int32_t mode);
