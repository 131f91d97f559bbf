#include "databases/track/track_lines.h"

#include <algorithm>
#include <cmath>

#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "platform/maths/maths_curve.h"

namespace {

constexpr float DIRECTION_STEP_LENGTH = 5.0f;  // metres between the two points of a direction
constexpr float MIN_DIRECTION_STEP = 0.001f;   // segment parameter
constexpr float OFFSET_LIMIT = 50.0f;          // metres
constexpr float WIDTH_LIMIT_MARGIN = 1.0f;     // metres inside the road's edge
constexpr int32_t WINDOW_SIZE = 4;

// The spline's four points: the one before, the segment's two ends, the one after.
struct t_window {
    int32_t at[WINDOW_SIZE];
};

struct t_open_line {
    const t_vector4* points;
    const float* fractions;
    int32_t count;
};

t_vector3 xyz(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

int32_t wrap_index(int32_t i, int32_t count)
{
    const int32_t r = i % count;
    return r < 0 ? r + count : r;
}

t_window loop_window(int32_t node, int32_t count)
{
    const int32_t i = wrap_index(node, count);
    return {{wrap_index(i - 1, count), i, wrap_index(i + 1, count), wrap_index(i + 2, count)}};
}

// Open lines do not wrap: the window is held at both ends.
t_window open_window(int32_t j, int32_t count)
{
    t_window window{};
    for (int32_t k = 0; k < WINDOW_SIZE; ++k) {
        window.at[k] = std::clamp(j - 1 + k, 0, count - 1);
    }
    return window;
}

float clamp_unit(float t)
{
    return std::fmin(std::fmax(t, 0.0f), 1.0f);
}

// The segment parameter of a fraction on the closed loop's evenly spaced nodes.
float loop_parameter(const t_track_data& track, float fraction, int32_t node)
{
    return clamp_unit((fraction - track.node_fractions[node]) * track.spacing_factor);
}

// The turn about y by -pi/2 (left of the direction) and by +pi/2 (right), without rounding.
t_vector3 turned_left(const t_vector3& v)
{
    return {-v.z, v.y, v.x};
}

t_vector3 turned_right(const t_vector3& v)
{
    return {v.z, v.y, -v.x};
}

// The centre point of a node moved along its side vector.
t_vector3 offset_node_point(const t_track_data& track, int32_t k, float offset)
{
    const t_vector4& centre = track.centre_points[k];
    const t_vector4& side = track.side_vectors[k];
    return {centre.x + side.x * offset, centre.y + side.y * offset, centre.z + side.z * offset};
}

// Window points of the ideal line plus an extra offset, each total held within +-limit.
void ideal_window_points(const t_track_data& track, const t_window& window, float extra_offset, float limit,
                         t_vector3 (&points)[WINDOW_SIZE])
{
    for (int32_t k = 0; k < WINDOW_SIZE; ++k) {
        const int32_t node = window.at[k];
        const float offset =
            std::fmin(std::fmax(track.ideal_line_offsets[node] + extra_offset, -limit), limit);
        points[k] = offset_node_point(track, node, offset);
    }
}

void centre_window_points(const t_track_data& track, const t_window& window, t_vector3 (&points)[WINDOW_SIZE])
{
    for (int32_t k = 0; k < WINDOW_SIZE; ++k) {
        points[k] = xyz(track.centre_points[window.at[k]]);
    }
}

void spline_at(const t_vector3 (&points)[WINDOW_SIZE], float t, t_vector3& out)
{
    spline_interpolate_vector(out, points[0], points[1], points[2], points[3], t);
}

// The normalised chord over a short step of the segment, taken back from its end near t = 1.
void direction_on_window(const t_vector3 (&points)[WINDOW_SIZE], float t, float step, t_vector3& out)
{
    const float t0 = t >= 1.0f - step ? 1.0f - step : t;
    const float t1 = t >= 1.0f - step ? 1.0f : t + step;
    t_vector3 a{};
    t_vector3 b{};
    spline_at(points, t0, a);
    spline_at(points, t1, b);
    out = {b.x - a.x, b.y - a.y, b.z - a.z};
    normalise_vector_safe(out);
}

float loop_direction_step(const t_track_data& track)
{
    return std::fmax(DIRECTION_STEP_LENGTH * track.inverse_lap_length, MIN_DIRECTION_STEP);
}

bool loop_is_empty(const t_track_data& track, t_vector3& out)
{
    if (track.node_count > 0) {
        return false;
    }
    out = {};
    return true;
}

t_open_line pit_line(const t_track_data& track)
{
    return {track.pit_line_points, track.pit_line_fractions, track.pit_line_count};
}

t_open_line garage_line(const t_track_data& track)
{
    return {track.garage_line_points, track.garage_line_fractions, track.garage_line_count};
}

// The window and parameter of an open line at j; an empty span (the last point, or two equal
// fractions) gives t = 0.
float open_line_window(const t_open_line& line, float fraction, int32_t j, t_vector3 (&points)[WINDOW_SIZE])
{
    const t_window window = open_window(j, line.count);
    for (int32_t k = 0; k < WINDOW_SIZE; ++k) {
        points[k] = xyz(line.points[window.at[k]]);
    }
    const float start = line.fractions[window.at[1]];
    const float span = line.fractions[window.at[2]] - start;
    return span > 0.0f ? clamp_unit((fraction - start) / span) : 0.0f;
}

void open_line_point(const t_open_line& line, float fraction, int32_t j, t_vector3& out)
{
    if (line.count <= 0) {
        out = {};
        return;
    }
    t_vector3 points[WINDOW_SIZE];
    const float t = open_line_window(line, fraction, j, points);
    spline_at(points, t, out);
}

}  // namespace

void get_track_centre_point_at_distance(const t_track_data& track, float fraction, int32_t node,
                                        t_vector3& out)
{
    if (loop_is_empty(track, out)) {
        return;
    }
    const t_window window = loop_window(node, track.node_count);
    t_vector3 points[WINDOW_SIZE];
    centre_window_points(track, window, points);
    spline_at(points, loop_parameter(track, fraction, window.at[1]), out);
}

void get_track_direction_at_distance(const t_track_data& track, float fraction, int32_t node, t_vector3& out)
{
    if (loop_is_empty(track, out)) {
        return;
    }
    const t_window window = loop_window(node, track.node_count);
    t_vector3 points[WINDOW_SIZE];
    centre_window_points(track, window, points);
    direction_on_window(points, loop_parameter(track, fraction, window.at[1]), loop_direction_step(track),
                        out);
}

void get_track_side_at_distance(const t_track_data& track, float fraction, int32_t node, t_vector3& out)
{
    t_vector3 direction{};
    get_track_direction_at_distance(track, fraction, node, direction);
    out = turned_left(direction);
}

void get_ideal_line_point_at_distance(const t_track_data& track, float fraction, int32_t node, t_vector3& out)
{
    get_ideal_line_offset_point(track, fraction, node, 0.0f, out);
}

void get_ideal_line_offset_point(const t_track_data& track, float fraction, int32_t node, float extra_offset,
                                 t_vector3& out)
{
    if (loop_is_empty(track, out)) {
        return;
    }
    const t_window window = loop_window(node, track.node_count);
    t_vector3 points[WINDOW_SIZE];
    ideal_window_points(track, window, extra_offset, INFINITY, points);
    spline_at(points, loop_parameter(track, fraction, window.at[1]), out);
}

void get_track_offset_point(const t_track_data& track, float fraction, int32_t node, float extra_offset,
                            int32_t width_limited, t_vector3& out)
{
    if (loop_is_empty(track, out)) {
        return;
    }
    const t_window window = loop_window(node, track.node_count);
    float limit = OFFSET_LIMIT;
    if (width_limited != 0) {
        // A road narrower than the margins holds the point on the node's own line.
        limit = std::fmax(track.node_widths[window.at[1]] * 0.5f - WIDTH_LIMIT_MARGIN, 0.0f);
    }
    t_vector3 points[WINDOW_SIZE];
    ideal_window_points(track, window, extra_offset, limit, points);
    spline_at(points, loop_parameter(track, fraction, window.at[1]), out);
}

void get_ideal_line_direction_at_distance(const t_track_data& track, float fraction, int32_t node,
                                          t_vector3& out)
{
    if (loop_is_empty(track, out)) {
        return;
    }
    const t_window window = loop_window(node, track.node_count);
    t_vector3 points[WINDOW_SIZE];
    ideal_window_points(track, window, 0.0f, INFINITY, points);
    direction_on_window(points, loop_parameter(track, fraction, window.at[1]), loop_direction_step(track),
                        out);
}

void get_ideal_line_normal_at_distance(const t_track_data& track, float fraction, int32_t node,
                                       t_vector3& out)
{
    t_vector3 direction{};
    get_ideal_line_direction_at_distance(track, fraction, node, direction);
    out = turned_left(direction);
}

float interpolate_track_value_at_distance(const t_track_data& track, float fraction, int32_t node)
{
    if (track.node_count <= 0) {
        return 0.0f;
    }
    const t_window window = loop_window(node, track.node_count);
    const int32_t i = window.at[1];
    float span = track.node_fractions[window.at[2]] - track.node_fractions[i];
    if (i + 1 >= track.node_count) {
        span += 1.0f;  // from the last node over the line to node 0
    }
    const float t = span > 0.0f ? clamp_unit((fraction - track.node_fractions[i]) / span) : 0.0f;
    const float* offsets = track.ideal_line_offsets;
    float value = 0.0f;
    spline_interpolate_float(value, offsets[window.at[0]], offsets[i], offsets[window.at[2]],
                             offsets[window.at[3]], t);
    return value;
}

void get_secondary_line_point_at_distance(const t_track_data& track, float fraction, t_vector3& out)
{
    open_line_point(pit_line(track), fraction, find_wrapped_table_interval(track, fraction, 0), out);
}

void get_secondary_line_direction_at_distance(const t_track_data& track, float fraction, t_vector3& out)
{
    const t_open_line line = pit_line(track);
    if (line.count <= 0) {
        out = {};
        return;
    }
    // At the last point, whose span is empty, the direction is that of the last span's end.
    int32_t j = find_wrapped_table_interval(track, fraction, 0);
    float t = 0.0f;
    t_vector3 points[WINDOW_SIZE];
    if (j >= line.count - 1 && line.count >= 2) {
        j = line.count - 2;
        open_line_window(line, fraction, j, points);
        t = 1.0f;
    } else {
        t = open_line_window(line, fraction, j, points);
    }
    const float step = track.pit_line_length > 0.0f
                           ? std::fmax(DIRECTION_STEP_LENGTH / track.pit_line_length, MIN_DIRECTION_STEP)
                           : MIN_DIRECTION_STEP;
    direction_on_window(points, t, step, out);
}

void get_secondary_line_normal_at_distance(const t_track_data& track, float fraction, t_vector3& out)
{
    t_vector3 direction{};
    get_secondary_line_direction_at_distance(track, fraction, direction);
    out = turned_right(direction);
}

void get_tertiary_line_point_at_distance(const t_track_data& track, float fraction, t_vector3& out)
{
    open_line_point(garage_line(track), fraction, find_wrapped_table_interval_b(track, fraction, 0), out);
}

float track_distance_to_node_position(const t_track_data& track, float distance)
{
    return distance * track.inverse_lap_length;
}

float get_track_position_of_point(const t_track_data& track, const t_vector3& point, int32_t first_node,
                                  int32_t last_node)
{
    const int32_t first = std::max(first_node, 0);
    const int32_t last = std::min(last_node, track.node_count - 1);
    int32_t nearest = -1;
    int32_t second = -1;
    float nearest_distance = INFINITY;
    float second_distance = INFINITY;
    for (int32_t i = first; i <= last; ++i) {
        const float d = vector_distance_squared(point, xyz(track.centre_points[i]));
        if (d < nearest_distance) {
            second = nearest;
            second_distance = nearest_distance;
            nearest = i;
            nearest_distance = d;
        } else if (d < second_distance) {
            second = i;
            second_distance = d;
        }
    }
    if (nearest < 0) {
        return 0.0f;
    }
    if (second < 0) {
        return track.node_fractions[nearest];
    }
    // Of two nodes on either side of the start line, the one with the smaller fraction is later.
    const float fa = track.node_fractions[nearest];
    const float fb = track.node_fractions[second];
    const bool straddles = std::fabs(fa - fb) >= 0.5f;
    const bool nearest_is_later = straddles ? fa < fb : fa > fb;
    const int32_t earlier = nearest_is_later ? second : nearest;
    const int32_t later = nearest_is_later ? nearest : second;

    const t_vector4& r = track.centre_points[earlier];
    const t_vector4& s = track.centre_points[later];
    const float dx = s.x - r.x;
    const float dz = s.z - r.z;
    const float chord = std::sqrt(dx * dx + dz * dz);
    const float along = chord > 0.0f ? ((point.x - r.x) * dx + (point.z - r.z) * dz) / chord : 0.0f;
    const float length = std::fmin(std::fmax(along, 0.0f), track.node_spacing);
    return track.node_fractions[earlier] + length * track.inverse_lap_length;
}
