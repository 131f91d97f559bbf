// The driving aid that draws the ideal line on the road as a thin ribbon: built once per race
// from the track data, drawn each frame around the viewed car, fading out 120 m ahead and 60 m
// behind.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_track_data;
struct t_screen;
struct t_host_buffer;

inline constexpr int32_t DRIVING_LINE_MAX_SUBDIVISIONS = 10;
inline constexpr int32_t DRIVING_LINE_VERTEX_SIZE = 24;  // bytes: position, colour, u, v
inline constexpr int32_t DRIVING_LINE_VERTICES_PER_SEGMENT = 2;
inline constexpr int32_t DRIVING_LINE_INDICES_PER_SEGMENT = 6;
// Longer laps get longer segments.
inline constexpr int32_t DRIVING_LINE_MAX_SEGMENTS = 32767;

// One subdivision of a segment: the ribbon's edges across the ideal line there.
struct t_driving_line_entry {
    t_vector3 left;   // 0.3 m to the left of the ideal line, 0.02 m above the road
    t_vector3 right;  // 0.3 m to the right
    float distance;   // metres along the lap
    float fraction;   // lap fraction
};

struct t_driving_line_segment {
    int32_t subdivisions;  // 1..10
    t_driving_line_entry* entries;
    float start_x;  // the segment's start on the ideal line
    float unused_word;
    float start_z;
};

struct t_driving_line {
    int32_t segment_count;  // n: one per 10 m of lap
    float segment_length;   // metres
    t_driving_line_segment* segments;
    t_driving_line_entry* entries;  // every segment's, in one block
    int32_t entry_count;
    int32_t segments_behind;  // drawn behind the car's segment
    int32_t window_segments;  // drawn in all
    int32_t vertex_capacity;  // what the window can need
    t_host_buffer* vertex_buffer;
    t_host_buffer* index_buffer;  // a quad between each two vertex pairs
    const t_track_data* track;
    const t_screen* texture;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

// The ribbon as built, for inspection.
const t_driving_line& get_driving_line();

// Frees any ribbon, then builds one for the track. A lap shorter than 10 m gets none.
void build_driving_line(const t_track_data& track);
void free_driving_line();
// Writes the ribbon around the car's position and draws it in the current 3D view; nothing
// without a ribbon. Returns how many vertices were written.
int32_t draw_driving_line(const t_vector3& car_position);
// The ideal line of the ribbon's track at a lap fraction, moved sideways by offset (positive left).
void get_driving_line_point(float fraction, float offset, t_vector3& out);
// The texture the ribbon is drawn with (the race view's line texture); none draws it plain.
void set_driving_line_texture(const t_screen* texture);

// The share of full colour of an entry at a lap fraction, seen from a car at another: 1 from
// 40 m behind to 80 m ahead, falling to 0 at 60 m behind and 120 m ahead.
float get_driving_line_fade(float entry_fraction, float car_fraction, float lap_length);
