// The race loop's game-run state: whether a game is running and how it is being left.
#pragma once

#include <cstdint>

struct t_game_run_state {
    int32_t running;                // 1 while the race loop runs
    int32_t quit;                   // ends the race loop at its next check
    int32_t timer_reset_requested;  // restart the frame clock on the next pass
    float game_time;                // seconds simulated in this session
    int32_t exit_to_front_end;      // the session was left for the front end
    int32_t in_game_menu_open;
    int32_t in_game_events_popped;  // 1 while the "In-Game events" layer is off the event stack
};

extern t_game_run_state game_run_state;

int32_t is_game_running();
void set_exit_to_front_end();
void request_timer_reset();
int32_t in_game_events_active();
