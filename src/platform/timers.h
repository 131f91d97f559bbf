// The frame timer, the read timer and the window's tick counter.
#pragma once

#include <cstdint>

struct t_frame_timer {
    uint32_t last_milliseconds;
    int64_t last_counter;
    double seconds_per_tick;
    bool has_counter;
    float frame_time;  // seconds
    float frame_rate;  // frames per second
};

extern t_frame_timer frame_timer;

void init_timers();
void update_frame_timer();

// Time since the read timer's base, in tenths of a millisecond.
int32_t read_timer();

// now - then across the 32-bit wrap of the millisecond clock.
uint32_t elapsed_milliseconds(uint32_t now, uint32_t then);

// Starts the 100 ms window timer that counts the tick counter; returns 1 when it runs.
int32_t start_timer_services();

// Hundredths of a second of active time since start_timer_services.
int32_t get_timer_tick_count();

void sleep_milliseconds(uint32_t milliseconds);

// Paces a loop to frames of a given length: updates the frame timer, then sleeps away what is left
// of the frame that began when the last call returned, so that a loop with little to do does not
// keep a core busy. The sleep counts into the next frame's time.
struct t_frame_pacer {
    uint32_t frame_start;  // milliseconds of the host clock
};
void pace_frame(t_frame_pacer& pacer, uint32_t frame_milliseconds);
