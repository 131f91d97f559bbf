#include "game/g_replay.h"

namespace {

struct t_replay_state {
    int32_t mode = REPLAY_MODE_IDLE;
};

t_replay_state state;

}  // namespace

int32_t get_replay_mode()
{
    return state.mode;
}

void set_replay_mode(int32_t mode)
{
    state.mode = mode;
}
