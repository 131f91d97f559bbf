#include "game/g_race_loop.h"

t_game_run_state game_run_state = {
    .running = 0,
    .quit = 0,
    .timer_reset_requested = 0,
    .game_time = 0.0f,
    .exit_to_front_end = 0,
    .in_game_menu_open = 0,
    .in_game_events_popped = 1,
};

int32_t is_game_running()
{
    return game_run_state.running;
}

void set_exit_to_front_end()
{
    game_run_state.exit_to_front_end = 1;
    game_run_state.quit = 1;
}

void request_timer_reset()
{
    game_run_state.timer_reset_requested = 1;
}

int32_t in_game_events_active()
{
    return game_run_state.in_game_events_popped == 0 ? 1 : 0;
}
