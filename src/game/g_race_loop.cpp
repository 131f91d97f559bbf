#include "game/g_race_loop.h"

namespace {

struct t_race_loop_state {
    int32_t game_running;
    int32_t in_game_events;
};

t_race_loop_state race_loop_state;

}  // namespace

int32_t is_game_running()
{
    return race_loop_state.game_running;
}

void set_game_running(int32_t running)
{
    race_loop_state.game_running = running;
}

int32_t in_game_events_active()
{
    return race_loop_state.in_game_events;
}

void set_in_game_events_active(int32_t active)
{
    race_loop_state.in_game_events = active;
}
