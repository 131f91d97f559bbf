// The physics world's global step: the length of one physics tick.
#pragma once

#include <cstdint>

// Seconds of one physics tick; 0.01 unless the frame step stretches it.
extern float physics_dt;
// Its reciprocal; the largest float while the step is 0.
extern float physics_dt_reciprocal;

void physics_set_step(float step);

// The rigid bodies are still to come: the world's start-up, its tick and
// the release of every body are the least that the race loop and the session steps call. The
// world counts the ticks it is stepped, which a test reads to see the frame step's cut.
void physics_init();
// One tick at tick time t (seconds into the sub-step).
void physics_step(float t);
void release_all_rigid_bodies();
int64_t get_physics_tick_count();
