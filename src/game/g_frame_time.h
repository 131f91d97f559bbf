// The time step of the current pass of the frame step.
#pragma once

// Seconds; 0 while the game is paused.
float frame_dt();
// The largest float while the step is 0.
float frame_dt_reciprocal();
void set_frame_dt(float dt);
