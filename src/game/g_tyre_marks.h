// Tyre marks laid by the cars: a wheel that slides, spins or locks on a hard surface draws a dark
// strip behind it in the track cell under it, which the track drawing shows while the cell is in
// view. The strips come from the 3D engine's pool and are taken back, oldest first, when it runs
// out; every session starts with a clean track.
#pragma once

#include <cstdint>

#include "game/g_particles.h"

inline constexpr float TYRE_MARK_HALF_WIDTH = 0.12f;  // metres across the mark, each side
inline constexpr float TYRE_MARK_SEGMENT = 0.8f;      // metres a wheel runs between two pairs
inline constexpr float TYRE_MARK_MAX_GAP = 3.0f;      // metres; a longer jump starts a new mark
inline constexpr float TYRE_MARK_MIN_SPEED = 2.0f;    // metres per second
inline constexpr uint32_t TYRE_MARK_COLOUR = 0x90141414u;

// One frame of a car's wheels (the inputs of update_car_particle_emitters).
void lay_car_tyre_marks(t_entity* car, const t_wheel_effect_inputs& inputs);
// Every car forgets its marks and every strip goes back to the pool. Run while the track whose
// cells own the strips is still loaded, and before a new one is laid on.
void reset_car_tyre_marks();
