// The race loop and its frame step, and the game-run state that the rest of the game asks:
// whether a game is running and how it is being left.
#pragma once

#include <cstdint>

struct t_game_run_state {
    int32_t running;                // 1 while the race loop runs
    int32_t quit;                   // ends the race loop at its next check
    int32_t timer_reset_requested;  // restart the frame clock on the next pass
    float game_time;                // seconds simulated in this session
    int32_t exit_to_front_end;      // the session was left for the front end
    int32_t in_game_menu_open;
    int32_t in_game_events_popped;    // 1 while the "In-Game events" layer is off the event stack
    int32_t physics_ticks_per_frame;  // of the frame-rate row; ticks per sub-step during a step
};

extern t_game_run_state game_run_state;

int32_t is_game_running();
void set_exit_to_front_end();
void request_timer_reset();
int32_t in_game_events_active();

void push_in_game_events();
// Does nothing while the layer is not pushed.
void pop_in_game_events();

float get_game_run_float();
void clear_game_run_float();
int32_t get_physics_ticks_per_frame();

// Called when the in-game menu closes.
void resume_race_from_menu();

// Whether the race loop draws and presents its frames: always for a player; a simulation-only
// run (benchmarks, tests) turns it off, and the frames then only simulate.
void set_race_loop_drawing(int32_t enabled);

// Runs the session until quit is set. With a non-zero argument the in-game layer is not pushed,
// time starts paused and all sounds stop.
void run_race_loop(int32_t start_without_layer);

// One pass: the simulation of one frame's time cut into sub-steps of at most 0.05 s, drawn or
// not.
void run_frame_step(int32_t draw, int32_t simulate);

// The cut of a frame of dt seconds with N physics ticks of h seconds each: k sub-steps of d
// seconds, t ticks each, of h' seconds.
struct t_frame_cut {
    int32_t sub_steps;       // k
    float sub_step_time;     // d, seconds
    int32_t ticks_per_step;  // t
    float tick_time;         // h', seconds
};
// Compared as a float, so that a frame of exactly 0.05 s is one sub-step.
inline constexpr float LONGEST_SUB_STEP = 0.05f;  // seconds
t_frame_cut cut_frame_time(float dt, int32_t ticks, float tick_time);
