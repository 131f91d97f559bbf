// The per-scene pool of temporary 3D instances, and the drawing of one object outside the
// render lists with it.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"

struct t_3d_object;

inline constexpr int32_t TEMPORARY_3D_OBJECT_CAPACITY = 2000;

// At engine start-up, and at the start and end of every 3D scene.
void reset_temporary_3d_objects();
void reset_temporary_3d_objects_scene();
int32_t count_temporary_3d_objects();

// The next instance of the pool, at the origin with unit scale, no node states and no texture
// lists; null when the pool is used up for this scene (the caller draws nothing). The caller
// fills the matrix.
t_3d_object* create_temporary_3d_object(t_3d_object_id id);

// Draws the object at once at the origin of the screen-space transforms, lit, inside the open 3D
// scene, through the material passes.
void draw_single_3d_object(t_3d_object_id id);
