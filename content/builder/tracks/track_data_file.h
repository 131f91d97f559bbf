// The track data file data/<stem>.dat (docs/data-formats.md, "Track data"): the evenly spaced
// nodes of the centre line with the racing line, the pit and garage lines and the per-track values.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tracks/track_lap_time.h"
#include "tracks/track_layout.h"
#include "tracks/track_racing_line.h"

inline constexpr float TRACK_NODE_SPACING = 5.0f;   // aimed at; the lap holds a whole number of nodes
inline constexpr int TRACK_RADIUS_REACH = 2;        // nodes each way of the circle a radius is taken from
inline constexpr float STRAIGHT_RADIUS = 10000.0f;  // written where the line runs straight

struct t_line_point {
    t_layout_vector position;
    float fraction;  // of the pit line's length
};

// The pit line: from the track before the pit lane, through it, back onto the track after it;
// and the garage line beside it through the garage doors, in the pit line's fractions.
struct t_pit_lines {
    std::vector<t_line_point> pit;
    std::vector<t_line_point> garage;
    float pit_length;
    float garage_length;
    float lane_start;  // pit line fraction where the lane leaves the track's edge
    float lane_end;    // where it has joined the track again
    float speed_limit_point;
    float hand_over_point;
    float entry_point;   // pit line fraction: centre of the circle where a player's car is taken in
    float entry_radius;  // metres; the circle stays clear of the road
    float garage_area_start;
    float garage_area_end;
    float decision_point;  // lap fraction
};

t_pit_lines make_pit_lines(const t_track_layout& layout);

// The whole file's text.
std::string make_track_data_file(const t_track_layout& layout, const t_racing_line& line, int track_index,
                                 const std::string& file_stem);
