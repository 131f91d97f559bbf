// The machine's clocks. Tests and benchmarks may supply the time instead, so that a race runs
// as fast as the processor allows and the same way every time.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start; wraps at 2^32 like any 32-bit millisecond clock.
uint32_t host_milliseconds();

// A fine counter and its ticks per second; false when the machine has none.
bool host_read_counter(int64_t& ticks);
int64_t host_counter_frequency();

// A supplied clock: every read returns `now_nanoseconds()`. Null restores the machine's clock.
using t_host_clock_source = int64_t (*)();
void host_set_clock_source(t_host_clock_source now_nanoseconds);

void host_sleep_milliseconds(uint32_t milliseconds);

// With a supplied clock, sleeping calls this instead (so that the supplied time can move on);
// null sleeps for real.
using t_host_sleep_function = void (*)(uint32_t milliseconds);
void host_set_sleep_function(t_host_sleep_function sleep);
