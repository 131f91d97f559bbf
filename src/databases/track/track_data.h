// The track data file: the closed loop of nodes along a track (centre points, side vectors,
// widths, the ideal line's offset, corner radii), the pit line and the garage line, and the
// track's pit, grid and race values. docs/data-formats.md gives the file layout.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

inline constexpr int32_t TRACK_DATA_MAX_POINTS = 65536;   // per line: nodes, pit or garage points
inline constexpr int32_t TRACK_DATA_LINE_CAPACITY = 512;  // bytes per file line, with the zero
inline constexpr int32_t TRACK_DATA_CATEGORIES = 3;

// One loaded file. Lengths are metres, "fraction" a lap fraction of the closed loop unless it
// says pit line (0 at the pit line's first point, 1 at its last). Arrays are separate blocks,
// zero-filled before reading.
struct t_track_data {
    t_vector4* centre_points;       // N; y is the road height under (x, z)
    t_vector4* side_vectors;        // N; unit, horizontal, pointing left of the direction of travel
    t_vector4* directions;          // N; unit tangent of the centre line
    t_vector4* pit_line_points;     // M
    t_vector4* garage_line_points;  // K
    float reference_lap_times[TRACK_DATA_CATEGORIES];  // seconds, a clean dry lap per category
    float unused_word;
    float* node_fractions;         // N, node i at i / N
    float* node_widths;            // N, edge to edge
    float node_spacing;            // distance between nodes
    float spacing_factor;          // lap length / node spacing: a fraction difference to a segment parameter
    float* ideal_line_offsets;     // N, along the side vector
    float* corner_radii;           // N, signed: negative in left-hand bends
    float* ideal_segment_lengths;  // N, ideal line from node i to node i + 1
    float* pit_line_fractions;     // M, ascending 0..1
    float* garage_line_fractions;  // K, in the pit line's fraction
    float lap_length;
    float inverse_lap_length;
    float pit_line_length;
    float speed_limit_point;  // pit line: the pit-lane speed holds from here
    float garage_line_length;
    float pit_decision_point;  // fraction where computer cars decide on a stop
    float pit_lane_start;      // pit line: where a car sent in joins it
    float pit_lane_end;        // pit line: a computer car leaves the pit lane beyond it
    float hand_over_point;     // pit line: a human's car is handed back from here
    float pit_entry_point;     // pit line: centre of the take-over circle
    float pit_entry_radius;
    float garage_area_start;  // pit line
    float garage_area_end;    // pit line
    float garage_spacing;
    float garage_length;
    float average_corner_radius;    // mean |radius| of nodes 0..N-2, each capped at 1000
    float grid_length;              // grid places start (p x 25 + 200) / grid_length before the line
    float start_fraction;           // where a car put back to the start stands
    float pit_lane_speed;           // metres per second
    float practice_spacing_scale;   // lap fraction per metre of the practice start spacing
    float line_perturbation_scale;  // share of half the road width a driver may weave
    float edge_margin;
    float garage_approach_length;
    int32_t node_count;         // N
    int32_t pit_line_count;     // M
    int32_t garage_line_count;  // K
    int32_t garage_count;
    int32_t valid;        // 1 once every node block is read
    int32_t side_parity;  // 0 or 1
};

// The road height under (x, z); false where there is no road. The track loader installs the
// elevation query here; until then every point keeps the height its file gives.
using t_track_height_query = bool (*)(float x, float z, float& height);
void set_track_height_query(t_track_height_query query);
// Through the installed query; false without one.
bool get_track_height(float x, float z, float& height);

// Registers get_track_length_from_file with the track database, for records without a length.
void init_track_data();

// Loads data\<stem>.dat of a track of the track database. A track outside 0..11, a file that
// cannot be opened or a count, lap length or spacing out of range is fatal.
t_track_data* load_track_data(int32_t track_index);
// The same for a named file.
t_track_data* load_track_data_file(const char* file_name);
void free_track_data(t_track_data* track);

// The lap length from a track's file header; 0.0 for a track outside 0..11.
float get_track_length_from_file(int32_t track_index);
