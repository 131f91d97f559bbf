// The choice of an object's detail level by distance.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_records.h"

// distance: from the viewer, scaled by the current view's detail factor when a view is current.
int32_t choose_3d_object_lod(const t_3d_object_record& object, float distance);
void set_3d_object_lod_minimum(int32_t level);
void set_3d_object_lod_bias(int32_t levels);
// The last detail distance, 0.0 without distances.
float get_3d_object_draw_distance(t_3d_object_id id);
