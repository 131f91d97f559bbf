#include "game/c_career.h"

namespace {

struct t_career_state {
    int32_t test_session_running = 0;
};

t_career_state state;

}  // namespace

int32_t is_career_test_session()
{
    return state.test_session_running;
}

void set_career_test_session(int32_t running)
{
    state.test_session_running = running;
}
