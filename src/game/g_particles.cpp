#include "game/g_particles.h"

void reset_particle_emitters() {}

void update_particles(float /*delta_time*/) {}

void release_particle_system() {}
