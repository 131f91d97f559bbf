// Floating-point settings and float-to-integer stores.
//
// The game's arithmetic is IEEE float in the default rounding mode (to nearest) on every
// thread; every float-to-integer store truncates explicitly. Replays depend on both.
//
// The zero-divide trap: in the checked build a t_zero_divide_trap armed around a stretch of the
// game's own arithmetic turns a float division by zero into a crash report instead of an
// infinity. It is never armed while a host library (video, sound, controllers) runs, since their
// code divides by zero on purpose, so the trap belongs around pure game computation on the game
// thread only (the physics step, the car model), never around calls that reach the host. In
// the release build it does nothing.
#pragma once

#include <cstdint>

// Rounding to nearest and every exception masked: the state all arithmetic assumes. Each thread
// sets its own at its start.
void set_fpu_defaults();

// x87 precision control to 53 bits. On this machine float and double arithmetic runs in SSE,
// which rounds to each type's own width already; only long double reads this.
void set_fpu_double_precision();

// True when the zero-divide trap is armed on this thread.
bool fpu_zero_divide_trap_armed();

// Arms the trap for its lifetime (checked build only) and restores the previous state after.
struct t_zero_divide_trap {
    t_zero_divide_trap();
    ~t_zero_divide_trap();
    t_zero_divide_trap(const t_zero_divide_trap&) = delete;
    t_zero_divide_trap& operator=(const t_zero_divide_trap&) = delete;
    bool was_armed;
};

// Truncates toward zero; values beyond the int32 range store its nearest end, NaN stores 0.
void float_to_int_current_rounding(float value, int32_t* destination);

// Two byte-sized force contributions of the physics, each 0 to 255, for the first controller.
struct t_force_feedback_bytes {
    uint8_t first;
    uint8_t second;
};
extern t_force_feedback_bytes force_feedback_bytes;

// (first + second) / 510: two full inputs give 1.0.
float get_force_feedback_from_bytes();
void add_force_feedback_from_bytes();
void clear_force_feedback_bytes();
// Nothing to prepare; the physics calls it for each player before adding forces.
void prepare_force_feedback();
