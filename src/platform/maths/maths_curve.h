// Catmull-Rom splines over closed loops of points, and lines on the ground.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

// The four points of a spline span; current is the caller's input.
struct t_spline_indices {
    int32_t previous;
    int32_t current;
    int32_t next;
    int32_t next_after;
};

// Cubic Hermite weights: h00 of the start point, h01 of the end point, h10 and h11 of the start
// and end tangents.
struct t_spline_weights {
    float h00;
    float h01;
    float h10;
    float h11;
};

// Fills previous, next and next_after around current on a closed loop of point_count points
// (at least 3). A current of 0 or less gets the neighbours of 0; one of point_count - 1 or more gets
// next 0 and next_after 1. current itself is never changed.
void get_spline_neighbours(t_spline_indices& indices, int32_t point_count);

t_spline_weights spline_basis(float t);

// From p1 (t = 0) to p2 (t = 1), with p0 and p3 shaping the tangents.
void spline_interpolate_float(float& out, float p0, float p1, float p2, float p3, float t);
void spline_interpolate_vector(t_vector3& out, const t_vector3& p0, const t_vector3& p1, const t_vector3& p2,
                               const t_vector3& p3, float t);

// Crossing of line A (a0, a1) with line B (b0, b1) on the ground. Returns 1 and writes point.x,
// point.z (y untouched) and the line parameters, 0 at a0 and 1 at a1 (ta) and likewise on B (tb),
// unlimited. Returns 0 with nothing written for parallel lines or a line of no length.
int32_t intersect_lines_xz(const t_vector3& a0, const t_vector3& a1, const t_vector3& b0, const t_vector3& b1,
                           t_vector3& point, float& tb, float& ta);

enum t_segment_side : int32_t {
    SEGMENT_BEFORE_START = -1,
    SEGMENT_WITHIN = 0,
    SEGMENT_PAST_END = 1,
};

// Projects p onto the line through a and b: closest is the foot (not limited to the segment),
// distance is p's distance from the line. Returns where the foot lies against the segment.
int32_t project_point_on_segment_2d(const t_vector2& a, const t_vector2& b, const t_vector2& p,
                                    t_vector2& closest, float& distance);
