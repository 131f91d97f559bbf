// Scene cameras evaluated at a time: an attitude and position, and a field of view.
//
// The least of it is here yet: static cameras in full; keyed cameras hold each key's values
// until the next key, without the curves between them.
#pragma once

#include "graphics/objects/object_records.h"
#include "platform/maths/maths_matrix.h"

// Writes the attitude (rows side, up, forward) and position (row 3) at the time (seconds) and
// returns the view angle in radians.
float get_3d_camera_view(const t_3d_scene_camera& camera, float time, t_matrix& out);
// The time of the last key; 0 without keys.
float get_3d_camera_animation_length(const t_3d_scene_camera& camera);
