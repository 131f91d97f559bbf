// The game's shared pseudo-random generator: one 32-bit state stepped by
// state = state * 1103515245 + 12345 (wrapping), each value (state >> 16) & 0x7FFF.
// Replays depend on every draw, so nothing else may stand in for it.
#pragma once

#include <cstdint>

constexpr uint32_t RANDOM_MULTIPLIER = 1103515245u;
constexpr uint32_t RANDOM_INCREMENT = 12345u;
constexpr int32_t RANDOM_VALUE_MAX = 0x7FFF;
constexpr uint32_t RANDOM_INITIAL_STATE = 1u;

// Steps a state by the shared rule and returns the next value, 0 to RANDOM_VALUE_MAX. For the
// generators that follow the same rule with a state of their own.
int32_t next_random_value(uint32_t& state);

// The next value of the shared generator, 0 to RANDOM_VALUE_MAX.
int32_t random_value();

// Stores the seed, for get_random_seed, and restarts the shared generator from it.
void set_random_seed(uint32_t seed);
uint32_t get_random_seed();

// Seeds the shared generator from the read timer; a reading of 0 becomes 1.
void seed_random_from_timer();
