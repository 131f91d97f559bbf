// The 3D engine's lighting state: the ambient light of the current view, reset when the engine
// starts. The light that lit geometry is drawn with is the scene layer's (scene_light.h).
#pragma once

#include "platform/maths/maths_vector.h"

struct t_3d_lighting_state {
    t_vector4 ambient;     // r, g, b and a fourth value; 1.0 each at reset
    float diffuse_scale;   // 1.0 at reset
    float specular_scale;  // 1.0 at reset
};

void reset_3d_lighting_state();
// r, g, b in 0..1; the fourth value becomes 1.0.
void set_3d_ambient_lighting(float red, float green, float blue);
const t_3d_lighting_state& get_3d_lighting_state();
