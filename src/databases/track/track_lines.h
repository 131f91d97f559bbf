// Positions and directions along a track's lines as functions of the lap fraction: the centre
// line and the ideal line of the closed loop, and the open pit and garage lines. Closed-loop
// queries take the node that holds the fraction (find_float_table_interval) from the caller, so
// each is constant-time; a node outside 0..N-1 is taken modulo N.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_track_data;

// Centre line.
void get_track_centre_point_at_distance(const t_track_data& track, float fraction, int32_t node,
                                        t_vector3& out);
// Unit direction; zero where the line has no length.
void get_track_direction_at_distance(const t_track_data& track, float fraction, int32_t node, t_vector3& out);
// The direction turned about y by -pi/2: to the left, the way the side vectors point.
void get_track_side_at_distance(const t_track_data& track, float fraction, int32_t node, t_vector3& out);

// Ideal line: each node's centre point moved along its side vector by its ideal-line offset.
void get_ideal_line_point_at_distance(const t_track_data& track, float fraction, int32_t node,
                                      t_vector3& out);
// With a further lateral offset (metres, positive to the left).
void get_ideal_line_offset_point(const t_track_data& track, float fraction, int32_t node, float extra_offset,
                                 t_vector3& out);
// As get_ideal_line_offset_point with each node's total offset held within +-50 m, or, when
// width_limited is set, within half the road width at `node` less 1 m.
void get_track_offset_point(const t_track_data& track, float fraction, int32_t node, float extra_offset,
                            int32_t width_limited, t_vector3& out);
void get_ideal_line_direction_at_distance(const t_track_data& track, float fraction, int32_t node,
                                          t_vector3& out);
// The ideal line's direction turned about y by -pi/2.
void get_ideal_line_normal_at_distance(const t_track_data& track, float fraction, int32_t node,
                                       t_vector3& out);
// The ideal-line offset at the fraction, on a spline through the nodes' offsets.
float interpolate_track_value_at_distance(const t_track_data& track, float fraction, int32_t node);

// Pit line, by pit-line fraction; held at its ends. A line without points gives zero.
void get_secondary_line_point_at_distance(const t_track_data& track, float fraction, t_vector3& out);
void get_secondary_line_direction_at_distance(const t_track_data& track, float fraction, t_vector3& out);
// The pit line's direction turned about y by +pi/2: to the right, toward the garages.
void get_secondary_line_normal_at_distance(const t_track_data& track, float fraction, t_vector3& out);
// Garage line, by pit-line fraction.
void get_tertiary_line_point_at_distance(const t_track_data& track, float fraction, t_vector3& out);

// Metres along the lap to a lap fraction.
float track_distance_to_node_position(const t_track_data& track, float distance);

// The lap fraction of the point nearest to `point` on the centre line, judged from the two
// nearest nodes of first..last (callers pass 0 and N - 1); 0.0 when the range holds no node.
float get_track_position_of_point(const t_track_data& track, const t_vector3& point, int32_t first_node,
                                  int32_t last_node);
