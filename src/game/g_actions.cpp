#include "game/g_actions.h"

#include <array>

#include "platform/log.h"

namespace {

struct t_game_flow_state {
    std::array<int32_t, GAME_FLOW_FLAG_COUNT> flags{};
    int32_t repeat_weekend = 0;
};

t_game_flow_state state;

void check_flag(int32_t flag)
{
    if (flag < 0 || flag >= GAME_FLOW_FLAG_COUNT) {
        fatal_error("g_action.c: unknown game flow flag %d", flag);
    }
}

}  // namespace

void set_game_flow_flag(int32_t flag, int32_t value)
{
    check_flag(flag);
    state.flags[static_cast<std::size_t>(flag)] = value;
}

int32_t get_game_flow_flag(int32_t flag)
{
    check_flag(flag);
    return state.flags[static_cast<std::size_t>(flag)];
}

void clear_game_flow_flags()
{
    state.flags.fill(0);
}

void set_weekend_repeat_flag(int32_t value)
{
    state.repeat_weekend = value;
}

int32_t get_weekend_repeat_flag()
{
    return state.repeat_weekend;
}
