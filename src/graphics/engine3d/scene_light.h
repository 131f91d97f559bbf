// The light the 3D scene draws with: the current view's sun, or an instance's own light set for
// as long as that instance draws.
#pragma once

#include "platform/maths/maths_vector.h"

struct t_3d_view;

struct t_3d_light_set {
    t_vector3 ambient;    // r, g, b in 0..1
    t_vector3 colour;     // the directional light's r, g, b
    float colour_weight;  // the light colour's fourth component (reflections scale by it)
    t_vector3 direction;  // world space, pointing away from the light
};

// No light: lighting is off until a light is made current.
void clear_current_3d_light();
// The set is copied; it reaches the device and the shader registers at once.
void set_current_3d_light(const t_3d_light_set& light);
// Null while no light is current.
const t_3d_light_set* get_current_3d_light();
// The light of a view whose light mode is 1 (its sun and ambient); null leaves no light.
void set_current_3d_light_from_view(const t_3d_view* view);
