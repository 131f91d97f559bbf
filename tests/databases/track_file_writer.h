// Writes track data files for tests, line by line as docs/data-formats.md lays them out, so
// that a test can check the reader against the documented layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct t_fixture_vector {
    float x;
    float y;
    float z;
};

struct t_fixture_node {
    t_fixture_vector centre;
    t_fixture_vector side;
    t_fixture_vector direction;
    float width;
    float offset;
    float fraction;
    float radius;        // this node's own; the writer shifts it onto the next node's line
    float ideal_length;  // to the next node
};

struct t_fixture_point {
    t_fixture_vector position;
    float fraction;
};

struct t_fixture_track {
    int32_t track_index;
    std::string stem;
    float lap_length;
    float grid_length;
    float spacing;
    std::vector<t_fixture_node> nodes;
    float pit_line_length;
    std::vector<t_fixture_point> pit_line;
    float garage_line_length;
    int32_t garage_count;
    std::vector<t_fixture_point> garage_line;
    // The per-track values, in file order.
    float pit_decision_point;
    float pit_lane_start;
    float pit_lane_end;
    float hand_over_point;
    float pit_entry_point;
    float garage_area_start;
    float garage_area_end;
    float garage_spacing;
    float pit_entry_radius;
    float speed_limit_point;
    float garage_length;
    float start_fraction;
    int32_t side_parity;
    float pit_lane_speed;
    float practice_spacing_scale;
    float line_perturbation_scale;
    float edge_margin;
    float reference_lap_times[3];
    float garage_approach_length;
};

std::string write_track_file(const t_fixture_track& track);

// A level ring of `node_count` nodes around the origin, driven anticlockwise seen from above
// (a left-hand bend all the way), road 12 m wide, ideal line 2 m inside the centre line; a
// straight pit line of 5 points along +x from (0, 0, -150) to (40, 0, -150) and a garage line
// 8 m to its right; distinct per-track values.
t_fixture_track make_ring_track(float radius, int32_t node_count);

// Replaces the 1-based line `number` of a file's text.
std::string replace_line(const std::string& text, int32_t number, const std::string& line);
// The 1-based number of the first line that begins with `start`, 0 when none.
int32_t find_line(const std::string& text, const std::string& start);
