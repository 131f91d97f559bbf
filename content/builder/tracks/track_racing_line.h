// The ideal racing line: the line of least curvature that stays within the road, less a margin
// for the car, found over the layout's centre-line samples.
#pragma once

#include <vector>

#include "tracks/track_layout.h"

struct t_racing_line {
    std::vector<float> offset;            // per layout sample: metres left of the centre (negative right)
    std::vector<t_layout_vector> points;  // per layout sample, on the road surface
    std::vector<float> curvature;         // per sample: 1 / radius, positive turning right
    float length;                         // of the closed line through the points
};

// Room kept between the line and the road's edge: half a car, and the weave of a driver about
// the line (the track data's line perturbation scale) without a wheel off the road.
inline constexpr float RACING_LINE_MARGIN = 2.0f;

void compute_racing_line(const t_track_layout& layout, t_racing_line& line);

// Signed curvature of the closed polyline at each point (circle through it and its neighbours
// `reach` points away), positive turning right.
std::vector<float> measure_line_curvature(const std::vector<t_layout_vector>& points, int reach);

// Mean squared curvature over a closed polyline, for comparing lines.
float mean_squared_curvature(const std::vector<float>& curvature);
