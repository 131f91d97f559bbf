// A lap of the racing line by a point-mass car of each category: corner speeds from the line's
// radii and the category's grip and downforce, straights from its power, drag and brakes. It gives
// the reference lap times of the track data file.
#pragma once

#include <array>

#include "tracks/track_layout.h"
#include "tracks/track_racing_line.h"

inline constexpr int TRACK_CATEGORY_COUNT = 3;  // CATEGORY_PRO, CATEGORY_GTS, CATEGORY_GT

// Seconds for one flying lap in the dry, per category.
std::array<float, TRACK_CATEGORY_COUNT> estimate_lap_times(const t_racing_line& line);

// The racing line's curvature smoothed over a few metres, as the corner radii are written.
std::vector<float> smooth_line_curvature(const t_racing_line& line);
