// The physics world's global step: the length of one physics tick.
#pragma once

// Seconds of one physics tick; 0.01 unless the frame step stretches it.
extern float physics_dt;
// Its reciprocal; the largest float while the step is 0.
extern float physics_dt_reciprocal;

void physics_set_step(float step);
