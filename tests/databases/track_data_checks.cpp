#include "track_data_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "databases/track/track_data.h"

namespace {

constexpr int32_t REPORTS_PER_RULE = 3;
constexpr float BEND_RADIUS = 300.0f;  // metres: tighter than this, the radius is checked
constexpr float BEND_CHORD = 10.0f;    // metres between the points a bend is measured over

struct t_report {
    std::vector<std::string>& problems;
    int32_t count = 0;
};

template <typename... T> void report(t_report& r, const char* format, T... values)
{
    if (r.count++ >= REPORTS_PER_RULE) {
        return;
    }
    char text[256];
    std::snprintf(text, sizeof(text), format, values...);
    r.problems.emplace_back(text);
}

struct t_point {
    double x;
    double z;
};

t_point ideal_point(const t_track_data& t, int32_t i)
{
    const int32_t n = t.node_count;
    const int32_t k = ((i % n) + n) % n;
    const float o = t.ideal_line_offsets[k];
    return {t.centre_points[k].x + t.side_vectors[k].x * o, t.centre_points[k].z + t.side_vectors[k].z * o};
}

// The signed radius of the circle through three points: negative when it bends to the left
// (anticlockwise seen from above, +x right of +z).
double circle_radius(const t_point& a, const t_point& b, const t_point& c)
{
    const double abx = b.x - a.x, abz = b.z - a.z, bcx = c.x - b.x, bcz = c.z - b.z, cax = a.x - c.x,
                 caz = a.z - c.z;
    const double cross = abx * bcz - abz * bcx;  // > 0: turning left
    const double sides =
        std::sqrt((abx * abx + abz * abz) * (bcx * bcx + bcz * bcz) * (cax * cax + caz * caz));
    if (cross == 0.0) {
        return 1e9;
    }
    return -sides / (2.0 * cross);
}

void check_nodes(const t_track_data& t, std::vector<std::string>& problems)
{
    const int32_t n = t.node_count;
    t_report fractions{problems}, sides{problems}, offsets{problems}, lengths{problems};
    if (std::fabs(t.node_spacing * static_cast<float>(n) - t.lap_length) > 0.001f * t.lap_length) {
        report(fractions, "node spacing %.3f x %d nodes is not the lap length %.3f", t.node_spacing, n,
               t.lap_length);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (std::fabs(t.node_fractions[i] - static_cast<float>(i) / static_cast<float>(n)) > 1e-5f) {
            report(fractions, "node %d: fraction %.7f is not %d / %d", i, t.node_fractions[i], i, n);
        }
        const t_vector4& d = t.directions[i];
        const t_vector4& s = t.side_vectors[i];
        const float dl = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float hl = std::sqrt(d.x * d.x + d.z * d.z);
        if (std::fabs(dl - 1.0f) > 0.01f || hl == 0.0f || std::fabs(s.x + d.z / hl) > 0.02f ||
            std::fabs(s.y) > 0.01f || std::fabs(s.z - d.x / hl) > 0.02f) {
            report(sides,
                   "node %d: side (%.3f %.3f %.3f) is not the unit direction (%.3f %.3f %.3f) turned left", i,
                   s.x, s.y, s.z, d.x, d.y, d.z);
        }
        if (!(t.node_widths[i] > 2.0f) ||
            std::fabs(t.ideal_line_offsets[i]) > t.node_widths[i] * 0.5f - 0.99f) {
            report(offsets, "node %d: ideal-line offset %.2f leaves the road %.2f wide", i,
                   t.ideal_line_offsets[i], t.node_widths[i]);
        }
        const t_point a = ideal_point(t, i);
        const t_point b = ideal_point(t, i + 1);
        const double chord = std::hypot(b.x - a.x, b.z - a.z);
        if (!(t.ideal_segment_lengths[i] > 0.0f) ||
            std::fabs(t.ideal_segment_lengths[i] - chord) > 0.1 * chord + 0.05) {
            report(lengths, "node %d: ideal segment length %.3f, the ideal line runs %.3f", i,
                   t.ideal_segment_lengths[i], chord);
        }
    }
}

// Where the ideal line bends tighter than BEND_RADIUS, the node's radius has its side and about
// its size.
void check_radii(const t_track_data& t, std::vector<std::string>& problems)
{
    const int32_t n = t.node_count;
    const int32_t k = std::max(1, static_cast<int32_t>(std::lround(BEND_CHORD / t.node_spacing)));
    t_report radii{problems};
    for (int32_t i = 0; i < n; ++i) {
        const double measured =
            circle_radius(ideal_point(t, i - k), ideal_point(t, i), ideal_point(t, i + k));
        if (std::fabs(measured) > BEND_RADIUS) {
            continue;
        }
        const double stored = t.corner_radii[i];
        const double ratio = stored / measured;
        if (!(ratio > 0.7 && ratio < 1.4)) {
            report(radii, "node %d: corner radius %.1f, the ideal line bends with %.1f", i, stored, measured);
        }
    }
}

void check_open_line(const char* name, const t_vector4* points, const float* fractions, int32_t count,
                     float length, std::vector<std::string>& problems)
{
    t_report r{problems};
    if (count < 2) {
        report(r, "%s: %d points", name, count);
        return;
    }
    if (fractions[0] != 0.0f || std::fabs(fractions[count - 1] - 1.0f) > 1e-5f) {
        report(r, "%s: fractions run from %.4f to %.4f, not 0 to 1", name, fractions[0],
               fractions[count - 1]);
    }
    double run = 0.0;
    for (int32_t j = 1; j < count; ++j) {
        if (!(fractions[j] > fractions[j - 1])) {
            report(r, "%s: fraction %d (%.5f) does not rise", name, j, fractions[j]);
        }
        run += std::hypot(points[j].x - points[j - 1].x, points[j].z - points[j - 1].z);
    }
    if (std::fabs(run - length) > 0.05 * run) {
        report(r, "%s: length %.1f, its points run %.1f", name, length, run);
    }
}

void check_values(const t_track_data& t, std::vector<std::string>& problems)
{
    t_report r{problems};
    const struct {
        const char* name;
        float value;
        float low;
        float high;
    } ranges[] = {
        {"pit-decision point", t.pit_decision_point, 0.0f, 1.0f},
        {"pit-lane start", t.pit_lane_start, 0.0f, 1.0f},
        {"pit-lane end", t.pit_lane_end, 0.0f, 0.95f},
        {"hand-over point", t.hand_over_point, 0.0f, 1.0f},
        {"pit-entry point", t.pit_entry_point, 0.0f, 1.0f},
        {"garage area start", t.garage_area_start, 0.0f, 1.0f},
        {"garage area end", t.garage_area_end, 0.0f, 1.0f},
        {"speed-limit point", t.speed_limit_point, 0.0f, 1.0f},
        {"start fraction", t.start_fraction, 0.0f, 1.0f},
        {"garage spacing", t.garage_spacing, 1.0f, 100.0f},
        {"garage length", t.garage_length, 1.0f, 100.0f},
        {"pit-entry radius", t.pit_entry_radius, 1.0f, 100.0f},
        {"pit-lane speed", t.pit_lane_speed, 5.0f, 50.0f},
        {"line-perturbation scale", t.line_perturbation_scale, 0.0f, 1.0f},
        {"edge margin", t.edge_margin, 0.0f, 5.0f},
        {"practice spacing scale", t.practice_spacing_scale, 0.0f, 0.01f},
        {"lap time of category 0", t.reference_lap_times[0], 20.0f, 600.0f},
        {"lap time of category 1", t.reference_lap_times[1], 20.0f, 600.0f},
        {"lap time of category 2", t.reference_lap_times[2], 20.0f, 600.0f},
    };
    for (const auto& range : ranges) {
        if (!(range.value >= range.low && range.value <= range.high)) {
            report(r, "%s %.4f is not %.3f to %.3f", range.name, range.value, range.low, range.high);
        }
    }
    if (t.side_parity != 0 && t.side_parity != 1) {
        report(r, "side parity %d is not 0 or 1", t.side_parity);
    }
    if (!(t.garage_area_start < t.garage_area_end) || t.garage_count < 1) {
        report(r, "garage area %.3f to %.3f with %d garages", t.garage_area_start, t.garage_area_end,
               t.garage_count);
    } else if (t.pit_line_length > 0.0f) {
        const float last_garage_end =
            t.garage_area_start + (static_cast<float>(t.garage_count - 1) * t.garage_spacing -
                                   0.5f * t.garage_approach_length + t.garage_length) /
                                      t.pit_line_length;
        if (last_garage_end > t.garage_area_end) {
            report(r, "the last garage ends at %.4f, beyond the garage area end %.4f", last_garage_end,
                   t.garage_area_end);
        }
    }
}

}  // namespace

std::vector<std::string> check_track_data(const t_track_data& track)
{
    std::vector<std::string> problems;
    if (track.node_count < 4 || track.valid != 1) {
        problems.emplace_back("fewer than 4 nodes, or the node blocks are cut short");
        return problems;
    }
    check_nodes(track, problems);
    check_radii(track, problems);
    check_open_line("pit line", track.pit_line_points, track.pit_line_fractions, track.pit_line_count,
                    track.pit_line_length, problems);
    check_open_line("garage line", track.garage_line_points, track.garage_line_fractions,
                    track.garage_line_count, track.garage_line_length, problems);
    check_values(track, problems);
    return problems;
}
