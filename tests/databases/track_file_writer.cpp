#include "track_file_writer.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

std::string vector_line(const t_fixture_vector& v)
{
    return number(v.x) + " " + number(v.y) + " " + number(v.z);
}

void line_points(std::ostringstream& out, const std::vector<t_fixture_point>& points)
{
    for (const t_fixture_point& p : points) {
        out << vector_line(p.position) << "\n" << number(p.fraction) << "\n";
    }
}

}  // namespace

std::string write_track_file(const t_fixture_track& track)
{
    std::ostringstream out;
    out << "// track data\n// fixture\n// --\n";  // 1-3
    out << track.track_index << "\n";             // 4
    out << "//\n//\n//\n//\n//\n";                // 5-9
    out << 1 << "\n";                             // 10
    out << "//\n//\n";                            // 11-12
    out << track.stem << "\n";                    // 13
    for (int32_t line = 14; line <= 21; ++line) {
        out << "// header\n";
    }
    const int32_t n = static_cast<int32_t>(track.nodes.size());
    out << n << "\n" << number(track.lap_length) << "\n" << number(track.grid_length) << "\n";  // 22-24
    for (int32_t i = 0; i < n; ++i) {
        const t_fixture_node& node = track.nodes[static_cast<std::size_t>(i)];
        const t_fixture_node& previous = track.nodes[static_cast<std::size_t>((i + n - 1) % n)];
        out << vector_line(node.centre) << "\n";
        out << vector_line(node.side) << "\n";
        out << vector_line(node.direction) << "\n";
        out << number(node.width) << " " << number(node.offset) << "\n";
        out << number(node.fraction) << " " << number(node.fraction * track.lap_length) << "\n";
        out << number(track.spacing) << " " << number(previous.radius) << "\n";
        out << number(node.ideal_length) << "\n";
    }
    out << "// pit line\n" << track.pit_line.size() << "\n" << number(track.pit_line_length) << "\n";
    line_points(out, track.pit_line);
    out << "// garage line\n" << track.garage_line.size() << "\n" << number(track.garage_line_length) << "\n";
    out << track.garage_count << "\n";
    line_points(out, track.garage_line);

    const float every_second_line[] = {
        track.pit_decision_point, track.pit_lane_start,    track.pit_lane_end,    track.hand_over_point,
        track.pit_entry_point,    track.garage_area_start, track.garage_area_end, track.garage_spacing,
        track.pit_entry_radius,   track.speed_limit_point, track.garage_length,   track.start_fraction,
    };
    out << "// values\n";  // 1
    for (float value : every_second_line) {
        out << "// label\n" << number(value) << "\n";  // 2 and 3, ... 24 and 25
    }
    out << "// parity\n" << track.side_parity << "\n";                          // 26, 27
    out << "// speed\n" << number(track.pit_lane_speed) << "\n";                // 28, 29
    out << "//\n// spacing\n" << number(track.practice_spacing_scale) << "\n";  // 30-32
    out << "//\n" << number(track.line_perturbation_scale) << "\n";             // 33, 34
    out << "//\n" << number(track.edge_margin) << "\n";                         // 35, 36
    out << "//\n// lap times\n";                                                // 37, 38
    out << number(track.reference_lap_times[0]) << " " << number(track.reference_lap_times[1]) << " "
        << number(track.reference_lap_times[2]) << "\n";  // 39
    out << number(track.garage_approach_length) << "\n";  // 40
    return out.str();
}

t_fixture_track make_ring_track(float radius, int32_t node_count)
{
    constexpr double TWO_PI = 6.283185307179586;
    t_fixture_track track{};
    track.track_index = 0;
    track.stem = "trk_ring";
    track.lap_length = static_cast<float>(TWO_PI * radius);
    track.grid_length = track.lap_length;
    track.spacing = track.lap_length / static_cast<float>(node_count);
    for (int32_t i = 0; i < node_count; ++i) {
        const double a = TWO_PI * i / node_count;
        const float c = static_cast<float>(std::cos(a));
        const float s = static_cast<float>(std::sin(a));
        t_fixture_node node{};
        node.centre = {radius * c, 0.0f, radius * s};
        node.direction = {-s, 0.0f, c};
        node.side = {-c, 0.0f, -s};  // the direction turned to the left: toward the middle
        node.width = 12.0f;
        node.offset = 2.0f;
        node.fraction = static_cast<float>(i) / static_cast<float>(node_count);
        node.radius = -(radius - 2.0f);
        node.ideal_length = track.spacing * (radius - 2.0f) / radius;
        track.nodes.push_back(node);
    }
    track.pit_line_length = 40.0f;
    for (int32_t j = 0; j < 5; ++j) {
        const float f = static_cast<float>(j) * 0.25f;
        track.pit_line.push_back({{40.0f * f, 0.0f, -150.0f}, f});
        track.garage_line.push_back({{40.0f * f, 0.0f, -158.0f}, f});
    }
    track.garage_line_length = 40.0f;
    track.garage_count = 4;
    track.pit_decision_point = 0.81f;
    track.pit_lane_start = 0.05f;
    track.pit_lane_end = 0.9f;
    track.hand_over_point = 0.7f;
    track.pit_entry_point = 0.02f;
    track.garage_area_start = 0.3f;
    track.garage_area_end = 0.6f;
    track.garage_spacing = 2.0f;
    track.pit_entry_radius = 12.0f;
    track.speed_limit_point = 0.1f;
    track.garage_length = 1.5f;
    track.start_fraction = 0.97f;
    track.side_parity = 1;
    track.pit_lane_speed = 22.2f;
    track.practice_spacing_scale = 1.0f / (30.0f * track.lap_length);
    track.line_perturbation_scale = 0.35f;
    track.edge_margin = 1.25f;
    track.reference_lap_times[0] = 71.5f;
    track.reference_lap_times[1] = 78.25f;
    track.reference_lap_times[2] = 83.0f;
    track.garage_approach_length = 3.0f;
    return track;
}

std::string replace_line(const std::string& text, int32_t number, const std::string& line)
{
    std::istringstream in(text);
    std::ostringstream out;
    std::string current;
    for (int32_t at = 1; std::getline(in, current); ++at) {
        out << (at == number ? line : current) << "\n";
    }
    return out.str();
}

int32_t find_line(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    std::string current;
    for (int32_t at = 1; std::getline(in, current); ++at) {
        if (current.rfind(start, 0) == 0) {
            return at;
        }
    }
    return 0;
}
