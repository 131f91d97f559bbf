// The 3D engine's lighting state: the ambient light of the current view and the light object
// that the scene layer draws lit geometry with.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

// One directional light as the scene layer keeps it (a view's light, or an instance's own set).
struct t_3d_light {
    t_vector4 ambient;    // r, g, b, a in 0..1
    t_vector4 diffuse;    // r, g, b, a in 0..1
    t_vector4 specular;   // r, g, b, a in 0..1
    t_vector4 direction;  // world space, pointing away from the light, w 0
    // Set by the scene layer once it has handed the light to the device and to the shader
    // constants; cleared when the light becomes current, so that it is handed over again.
    int32_t device_light_set;
    int32_t shader_constants_set;
};

struct t_3d_lighting_state {
    t_vector4 ambient;     // r, g, b and a fourth value; 1.0 each at reset
    float diffuse_scale;   // 1.0 at reset
    float specular_scale;  // 1.0 at reset
    t_3d_light* current_light;  // null: unlit by any light object
};

void reset_3d_lighting_state();
// r, g, b in 0..1; the fourth value becomes 1.0.
void set_3d_ambient_lighting(float red, float green, float blue);
void clear_current_3d_light();
void set_current_3d_light(t_3d_light* light);
const t_3d_lighting_state& get_3d_lighting_state();
