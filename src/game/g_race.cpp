#include "game/g_race.h"

namespace {

struct t_race_weekend_state {
    int32_t session_type = SESSION_TYPE_NONE;
};

t_race_weekend_state state;

}  // namespace

void clear_race_weekend()
{
    state = {};
}

void set_session_type(int32_t type)
{
    state.session_type = type;
}

int32_t get_session_type()
{
    return state.session_type;
}
