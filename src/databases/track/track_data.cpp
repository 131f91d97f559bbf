#include "databases/track/track_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "databases/db_track.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

// Header lines: 1-based line numbers of the file.
constexpr int32_t HEADER_TRACK_INDEX_LINE = 4;
constexpr int32_t HEADER_VERSION_LINE = 10;
constexpr int32_t HEADER_STEM_LINE = 13;
constexpr int32_t HEADER_NODE_COUNT_LINE = 22;
constexpr int32_t HEADER_LAP_LENGTH_LINE = 23;
constexpr int32_t HEADER_GRID_LENGTH_LINE = 24;
constexpr int32_t STEM_CAPACITY = 64;  // the stem word, with the zero

constexpr float CORNER_RADIUS_SUM_CAP = 1000.0f;

struct t_track_data_state {
    t_track_height_query height_query;
};

t_track_data_state state;

// Reads the file a line at a time. A line ends at LF or CR LF; an empty line is a line; a line
// longer than the buffer is cut and its rest dropped. A line past the end reads empty.
struct t_line_reader {
    t_memory_file* file;
    const char* name;
    char line[TRACK_DATA_LINE_CAPACITY];
    int32_t lines_read;
    bool ended;
};

const char* next_line(t_line_reader& reader)
{
    t_memory_file& file = *reader.file;
    const uint8_t* const end = file.data + file.size;
    const uint8_t* position = file.position;
    int32_t stored = 0;
    if (position >= end) {
        reader.ended = true;
    }
    while (position < end && *position != '\n') {
        if (stored < TRACK_DATA_LINE_CAPACITY - 1) {
            reader.line[stored++] = static_cast<char>(*position);
        }
        ++position;
    }
    if (position < end) {
        ++position;  // the LF
    }
    if (stored > 0 && reader.line[stored - 1] == '\r') {
        --stored;
    }
    reader.line[stored] = '\0';
    file.position = const_cast<uint8_t*>(position);
    ++reader.lines_read;
    return reader.line;
}

void skip_lines(t_line_reader& reader, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        next_line(reader);
    }
}

// Skips to the 1-based line `number` and returns it.
const char* line_at(t_line_reader& reader, int32_t number)
{
    skip_lines(reader, number - 1 - reader.lines_read);
    return next_line(reader);
}

// Each parser leaves its outputs as they were when the line does not hold the values.
void parse_int(const char* line, int32_t& out)
{
    std::sscanf(line, "%d", &out);
}

void parse_float(const char* line, float& out)
{
    std::sscanf(line, "%f", &out);
}

void parse_floats(const char* line, float& a, float& b)
{
    std::sscanf(line, "%f %f", &a, &b);
}

void parse_point(const char* line, t_vector4& out)
{
    std::sscanf(line, "%f %f %f", &out.x, &out.y, &out.z);
}

template <typename T> T* allocate_zeroed(int32_t count)
{
    const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(count > 0 ? count : 1);
    void* block = allocate_memory(bytes);
    std::memset(block, 0, bytes);
    return static_cast<T*>(block);
}

void drop_onto_road(t_vector4& point)
{
    float height = 0.0f;
    if (get_track_height(point.x, point.z, height)) {
        point.y = height;
    }
}

void check_count(const t_line_reader& reader, const char* what, int32_t count, int32_t least)
{
    if (count < least || count > TRACK_DATA_MAX_POINTS) {
        fatal_error("TRACK: %s: %s %d is not %d to %d", reader.name, what, count, least,
                    TRACK_DATA_MAX_POINTS);
    }
}

void check_length(const t_line_reader& reader, const char* what, float length)
{
    if (!(length > 0.0f) || !std::isfinite(length)) {
        fatal_error("TRACK: %s: %s %f is not above 0", reader.name, what, static_cast<double>(length));
    }
}

void read_header(t_line_reader& reader, t_track_data& track)
{
    int32_t unused = 0;
    parse_int(line_at(reader, HEADER_TRACK_INDEX_LINE), unused);
    parse_int(line_at(reader, HEADER_VERSION_LINE), unused);
    char stem[STEM_CAPACITY] = {};
    std::sscanf(line_at(reader, HEADER_STEM_LINE), "%63s", stem);
    parse_int(line_at(reader, HEADER_NODE_COUNT_LINE), track.node_count);
    check_count(reader, "node count", track.node_count, 1);
    parse_float(line_at(reader, HEADER_LAP_LENGTH_LINE), track.lap_length);
    check_length(reader, "lap length", track.lap_length);
    track.inverse_lap_length = 1.0f / track.lap_length;
    parse_float(line_at(reader, HEADER_GRID_LENGTH_LINE), track.grid_length);
}

void allocate_node_arrays(t_track_data& track)
{
    const int32_t n = track.node_count;
    track.centre_points = allocate_zeroed<t_vector4>(n);
    track.side_vectors = allocate_zeroed<t_vector4>(n);
    track.directions = allocate_zeroed<t_vector4>(n);
    track.node_fractions = allocate_zeroed<float>(n);
    track.node_widths = allocate_zeroed<float>(n);
    track.ideal_line_offsets = allocate_zeroed<float>(n);
    track.corner_radii = allocate_zeroed<float>(n);
    track.ideal_segment_lengths = allocate_zeroed<float>(n);
}

// Line 6 of node i carries the radius of node i - 1 (node 0 that of the last node).
void read_node_block(t_line_reader& reader, t_track_data& track, int32_t i, float& radius_sum)
{
    const int32_t n = track.node_count;
    parse_point(next_line(reader), track.centre_points[i]);
    parse_point(next_line(reader), track.side_vectors[i]);
    parse_point(next_line(reader), track.directions[i]);
    parse_floats(next_line(reader), track.node_widths[i], track.ideal_line_offsets[i]);
    float unused = 0.0f;
    parse_floats(next_line(reader), track.node_fractions[i], unused);
    if (i == 0) {
        parse_floats(next_line(reader), track.node_spacing, track.corner_radii[n - 1]);
        check_length(reader, "node spacing", track.node_spacing);
        track.spacing_factor = track.lap_length / track.node_spacing;
    } else {
        parse_floats(next_line(reader), unused, track.corner_radii[i - 1]);
        radius_sum += std::fmin(std::fabs(track.corner_radii[i - 1]), CORNER_RADIUS_SUM_CAP);
    }
    parse_float(next_line(reader), track.ideal_segment_lengths[i]);
    drop_onto_road(track.centre_points[i]);
}

void read_nodes(t_line_reader& reader, t_track_data& track)
{
    allocate_node_arrays(track);
    float radius_sum = 0.0f;
    for (int32_t i = 0; i < track.node_count; ++i) {
        read_node_block(reader, track, i, radius_sum);
    }
    track.average_corner_radius = radius_sum / static_cast<float>(track.node_count);
    track.valid = reader.ended ? 0 : 1;
}

void read_line_points(t_line_reader& reader, int32_t count, t_vector4* points, float* fractions)
{
    for (int32_t j = 0; j < count; ++j) {
        parse_point(next_line(reader), points[j]);
        drop_onto_road(points[j]);
        parse_float(next_line(reader), fractions[j]);
    }
}

void read_open_lines(t_line_reader& reader, t_track_data& track)
{
    skip_lines(reader, 1);
    parse_int(next_line(reader), track.pit_line_count);
    check_count(reader, "pit line count", track.pit_line_count, 0);
    parse_float(next_line(reader), track.pit_line_length);
    track.pit_line_points = allocate_zeroed<t_vector4>(track.pit_line_count);
    track.pit_line_fractions = allocate_zeroed<float>(track.pit_line_count);
    read_line_points(reader, track.pit_line_count, track.pit_line_points, track.pit_line_fractions);

    skip_lines(reader, 1);
    parse_int(next_line(reader), track.garage_line_count);
    check_count(reader, "garage line count", track.garage_line_count, 0);
    parse_float(next_line(reader), track.garage_line_length);
    parse_int(next_line(reader), track.garage_count);
    track.garage_line_points = allocate_zeroed<t_vector4>(track.garage_line_count);
    track.garage_line_fractions = allocate_zeroed<float>(track.garage_line_count);
    read_line_points(reader, track.garage_line_count, track.garage_line_points, track.garage_line_fractions);
}

// The per-track values after the garage line: one value every second line, in file order.
void read_tail(t_line_reader& reader, t_track_data& track)
{
    float* const values_2_to_12[] = {
        &track.pit_lane_start,    &track.pit_lane_end,    &track.hand_over_point, &track.pit_entry_point,
        &track.garage_area_start, &track.garage_area_end, &track.garage_spacing,  &track.pit_entry_radius,
        &track.speed_limit_point, &track.garage_length,   &track.start_fraction,
    };
    skip_lines(reader, 2);
    parse_float(next_line(reader), track.pit_decision_point);  // relative line 3
    for (float* value : values_2_to_12) {                      // 5, 7, ... 25
        skip_lines(reader, 1);
        parse_float(next_line(reader), *value);
    }
    skip_lines(reader, 1);
    parse_int(next_line(reader), track.side_parity);  // 27
    skip_lines(reader, 1);
    parse_float(next_line(reader), track.pit_lane_speed);  // 29
    skip_lines(reader, 2);
    parse_float(next_line(reader), track.practice_spacing_scale);  // 32
    skip_lines(reader, 1);
    parse_float(next_line(reader), track.line_perturbation_scale);  // 34
    skip_lines(reader, 1);
    parse_float(next_line(reader), track.edge_margin);  // 36
    skip_lines(reader, 2);
    std::sscanf(next_line(reader), "%f %f %f", &track.reference_lap_times[0], &track.reference_lap_times[1],
                &track.reference_lap_times[2]);                    // 39
    parse_float(next_line(reader), track.garage_approach_length);  // 40
}

t_memory_file* open_track_file(const char* file_name)
{
    t_memory_file* file = open_memory_file(file_name);
    if (file == nullptr) {
        fatal_error("TRACK: UNABLE TO OPEN TRACK DATA FILE %s", file_name);
    }
    return file;
}

void check_track_index(int32_t track_index)
{
    if (track_index < 0 || track_index >= TRACK_COUNT) {
        fatal_error("TRACK: track index %d is not 0 to %d", track_index, TRACK_COUNT - 1);
    }
}

}  // namespace

void set_track_height_query(t_track_height_query query)
{
    state.height_query = query;
}

bool get_track_height(float x, float z, float& height)
{
    return state.height_query != nullptr && state.height_query(x, z, height);
}

void init_track_data()
{
    set_track_length_query(get_track_length_from_file);
}

t_track_data* load_track_data_file(const char* file_name)
{
    t_line_reader reader{};
    reader.file = open_track_file(file_name);
    reader.name = file_name;
    t_track_data* track = allocate_zeroed<t_track_data>(1);
    read_header(reader, *track);
    read_nodes(reader, *track);
    read_open_lines(reader, *track);
    read_tail(reader, *track);
    close_memory_file(reader.file);
    return track;
}

t_track_data* load_track_data(int32_t track_index)
{
    check_track_index(track_index);
    char name[TRACK_FILE_NAME_CAPACITY];
    get_track_data_file_name(track_index, name);
    return load_track_data_file(name);
}

void free_track_data(t_track_data* track)
{
    if (track == nullptr) {
        return;
    }
    void* const arrays[] = {
        track->centre_points,         track->side_vectors,       track->directions,
        track->pit_line_points,       track->garage_line_points, track->node_fractions,
        track->node_widths,           track->ideal_line_offsets, track->corner_radii,
        track->ideal_segment_lengths, track->pit_line_fractions, track->garage_line_fractions,
    };
    for (void* array : arrays) {
        if (array != nullptr) {
            free_memory(array);
        }
    }
    free_memory(track);
}

float get_track_length_from_file(int32_t track_index)
{
    if (track_index < 0 || track_index >= TRACK_COUNT) {
        return 0.0f;
    }
    char name[TRACK_FILE_NAME_CAPACITY];
    get_track_data_file_name(track_index, name);
    t_line_reader reader{};
    reader.file = open_track_file(name);
    reader.name = name;
    float lap_length = 0.0f;
    parse_float(line_at(reader, HEADER_LAP_LENGTH_LINE), lap_length);
    close_memory_file(reader.file);
    return lap_length;
}
