// Particle effects: smoke, sparks and spray. Still to come: only the session and frame steps
// that the race calls are here, and they hold no particles yet.
#pragma once

void reset_particle_emitters();
// Once a simulated sub-step, seconds.
void update_particles(float delta_time);
void release_particle_system();
