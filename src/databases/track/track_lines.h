// Queries along the loaded track's lines: the centre line by lap fraction and the track width by
// vertex.
//
// Only the least that the cameras ask is here yet; without loaded track data every query
// reports that there is none.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

// True while a track data file is loaded.
bool is_track_data_loaded();
// The centre-line point at a lap fraction (0 to 1); false and out untouched without track data.
bool get_track_centre_point_at_distance(float fraction, int32_t vertex_hint, t_vector3& out);
// The track width (metres) at a vertex; 0 without track data.
float get_track_width_at_vertex(int32_t vertex);
