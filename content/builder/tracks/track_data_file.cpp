#include "tracks/track_data_file.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr float LEAD_IN = 60.0f;         // pit line along the track before the lane
constexpr float LEAD_ROOM = 3.0f;        // it starts this far inside the road's pit-side edge
constexpr float LEAD_OUT_SHARE = 0.06f;  // of the pit line after the lane, on the track
constexpr float LINE_STEP = 2.0f;
constexpr float DECISION_BEFORE = 100.0f;  // the pit decision comes this far before the pit line
constexpr float SPEED_LIMIT_INTO = 40.0f;  // the speed limit holds from this far into the lane
constexpr float PIT_ENTRY_RADIUS = 10.0f;  // m, of the take-over circle, wider than half the lane
constexpr float ENTRY_CLEARANCE = 2.0f;    // m, from the circle to the road's edge
constexpr float SMALLEST_ENTRY_RADIUS = 3.0f;
constexpr float PIT_LANE_SPEED = 22.2f;  // m/s, 80 km/h
constexpr float START_AFTER_PIT_EXIT = 40.0f;
constexpr float LINE_PERTURBATION = 0.15f;
constexpr float EDGE_MARGIN = 1.5f;
constexpr float GARAGE_APPROACH = 8.0f;
constexpr float GARAGE_AREA_AFTER = 10.0f;  // past the last garage
constexpr float PRACTICE_GAP = 15.0f;       // metres between practice starters
constexpr float GRID_PLACE_STEP = 25.0f;    // the grid length turns 25 into one slot spacing
constexpr int FORMAT_VERSION = 1;

float wrap(float value, float period)
{
    value = std::fmod(value, period);
    return value < 0.0f ? value + period : value;
}

float smooth_step(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The game stands the pole car on the left of the grid for side parity 1, on the right for 0.
bool pole_on_left(const t_track_layout& layout)
{
    if (layout.grid.empty()) {
        return false;
    }
    const t_layout_spot& pole = layout.grid.front();
    const t_layout_sample frame = sample_layout_at(layout, pole.track_distance);
    float across = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        across += (pole.position[axis] - frame.position[axis]) * frame.left[axis];
    }
    return across > 0.0f;
}

float pit_sign(const t_track_layout& layout)
{
    return layout.source.pit.side == SIDE_LEFT ? 1.0f : -1.0f;
}

float distance_between(const t_layout_vector& a, const t_layout_vector& b)
{
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                     (b[2] - a[2]) * (b[2] - a[2]));
}

// The racing line's offset at a lap distance, between its samples.
float line_offset_at(const t_track_layout& layout, const t_racing_line& line, float distance)
{
    const float at = wrap(distance, layout.lap_length) / layout.sample_spacing;
    const std::size_t n = line.offset.size();
    const std::size_t i = std::min(static_cast<std::size_t>(at), n - 1);
    const float t = at - static_cast<float>(i);
    return line.offset[i] + (line.offset[(i + 1) % n] - line.offset[i]) * t;
}

// Where a point of the pit line lies beside the track: lap distance and offset (positive left).
struct t_track_place {
    float distance;
    float offset;
};

// Appends a point unless it repeats the last one.
void append(std::vector<t_line_point>& line, std::vector<t_track_place>& places, const t_layout_vector& p,
            t_track_place place)
{
    if (line.empty() || distance_between(line.back().position, p) > 0.05f) {
        line.push_back({p, 0.0f});
        places.push_back(place);
    }
}

float measure(std::vector<t_line_point>& line)
{
    float length = 0.0f;
    std::vector<float> along(line.size(), 0.0f);
    for (std::size_t i = 1; i < line.size(); ++i) {
        length += distance_between(line[i - 1].position, line[i].position);
        along[i] = length;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        line[i].fraction = length > 0.0f ? along[i] / length : 0.0f;
    }
    return length;
}

void line_text(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void line_text(std::string& text, const char* format, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    text += buffer;
    text += '\n';
}

}  // namespace

t_pit_lines make_pit_lines(const t_track_layout& layout)
{
    t_pit_lines lines{};
    const float sign = pit_sign(layout);
    const int side = layout.source.pit.side;
    const t_pit_sample& first = layout.pit_lane.front();
    const t_pit_sample& last = layout.pit_lane.back();
    std::vector<t_track_place> places;
    // On the track, drifting to the pit-side edge.
    for (float d = -LEAD_IN; d < 0.0f; d += LINE_STEP) {
        const float distance = first.track_distance + d;
        const t_layout_sample frame = sample_layout_at(layout, distance);
        const float t = smooth_step((d + LEAD_IN) / LEAD_IN);
        const float offset = frame.half_width[side] - LEAD_ROOM * (1.0f - t);
        append(lines.pit, places, layout_point_beside(layout, distance, sign * offset),
               {distance, sign * offset});
    }
    const std::size_t lane_first = lines.pit.size();
    for (const t_pit_sample& sample : layout.pit_lane) {
        append(lines.pit, places, sample.position, {sample.track_distance, sample.track_offset});
    }
    const std::size_t lane_last = lines.pit.size() - 1;
    // Back on the track: the lead-out is a share of the whole line, so that its last part, where
    // the cars aim at the track ahead, lies beyond the lane.
    float so_far = 0.0f;
    for (std::size_t i = 1; i < lines.pit.size(); ++i) {
        so_far += distance_between(lines.pit[i - 1].position, lines.pit[i].position);
    }
    const float lead_out = so_far * LEAD_OUT_SHARE / (1.0f - LEAD_OUT_SHARE);
    for (float d = LINE_STEP; d <= lead_out + 0.01f; d += LINE_STEP) {
        const float distance = last.track_distance + d;
        const t_layout_sample frame = sample_layout_at(layout, distance);
        const float t = smooth_step(d / LEAD_IN);
        const float offset = frame.half_width[side] - LEAD_ROOM * t;
        append(lines.pit, places, layout_point_beside(layout, distance, sign * offset),
               {distance, sign * offset});
    }
    lines.pit_length = measure(lines.pit);
    lines.lane_start = lines.pit[lane_first].fraction;
    lines.lane_end = lines.pit[lane_last].fraction;
    auto fraction_into_lane = [&](float into) {
        // The pit line's fraction at a distance into the lane along the track.
        for (std::size_t i = lane_first; i <= lane_last; ++i) {
            const t_pit_sample& sample = layout.pit_lane[i - lane_first];
            if (wrap(sample.track_distance - first.track_distance, layout.lap_length) >= into) {
                return lines.pit[i].fraction;
            }
        }
        return lines.lane_end;
    };
    lines.speed_limit_point = fraction_into_lane(SPEED_LIMIT_INTO);
    // The take-over circle stands where the lane has left the road far enough that a car on the
    // track never touches it: at the lane's first point that far out, else at its farthest.
    lines.entry_point = lines.lane_start;
    lines.entry_radius = SMALLEST_ENTRY_RADIUS;
    float farthest = -1.0f;
    for (std::size_t i = lane_first; i <= lane_last; ++i) {
        const t_pit_sample& sample = layout.pit_lane[i - lane_first];
        const float outside =
            std::fabs(sample.track_offset) - sample_layout_at(layout, sample.track_distance).half_width[side];
        if (outside >= PIT_ENTRY_RADIUS + ENTRY_CLEARANCE) {
            lines.entry_point = lines.pit[i].fraction;
            lines.entry_radius = PIT_ENTRY_RADIUS;
            break;
        }
        if (outside > farthest) {
            farthest = outside;
            lines.entry_point = lines.pit[i].fraction;
            lines.entry_radius = std::max(SMALLEST_ENTRY_RADIUS, outside - ENTRY_CLEARANCE);
        }
    }
    const float span = wrap(last.track_distance - first.track_distance, layout.lap_length);
    lines.hand_over_point = fraction_into_lane(span - layout.source.pit.merge_length);
    // Garages: the pit line's distance beside each garage's middle.
    const float garage_width = layout.source.pit.garage_width;
    std::vector<float> middles;
    for (const t_layout_spot& garage : layout.garages) {
        float best = 1e30f;
        float at = 0.0f;
        for (std::size_t i = lane_first; i <= lane_last; ++i) {
            const float d = distance_between(lines.pit[i].position, garage.position);
            if (d < best) {
                best = d;
                at = lines.pit[i].fraction * lines.pit_length;
            }
        }
        middles.push_back(at);
    }
    const float start =
        middles.empty() ? lines.speed_limit_point * lines.pit_length : middles.front() - 0.5f * garage_width;
    const float end = middles.empty() ? start : middles.back() + 0.5f * garage_width + GARAGE_AREA_AFTER;
    lines.garage_area_start = start / lines.pit_length;
    lines.garage_area_end = end / lines.pit_length;
    // The garage line: beside the pit line all along it, through the garage doors, on the pit
    // line's right (the pit side); on the track before and after the lane as far out as at the
    // lane's ends. Its points lie on the ground beside the track.
    const float door = PIT_APRON_WIDTH;
    for (std::size_t i = 0; i < lines.pit.size(); ++i) {
        const std::size_t lane = std::clamp(i, lane_first, lane_last) - lane_first;
        const float reach = layout.pit_lane[lane].half_width + door;
        const t_track_place& place = places[i];
        lines.garage.push_back({layout_point_beside(layout, place.distance, place.offset + sign * reach),
                                lines.pit[i].fraction});
    }
    lines.garage_length = 0.0f;
    for (std::size_t i = 1; i < lines.garage.size(); ++i) {
        lines.garage_length += distance_between(lines.garage[i - 1].position, lines.garage[i].position);
    }
    lines.decision_point =
        wrap(first.track_distance - LEAD_IN - DECISION_BEFORE, layout.lap_length) / layout.lap_length;
    return lines;
}

std::string make_track_data_file(const t_track_layout& layout, const t_racing_line& line, int track_index,
                                 const std::string& file_stem)
{
    const float lap = layout.lap_length;
    const int nodes = std::max(200, static_cast<int>(std::lround(lap / TRACK_NODE_SPACING)));
    const float spacing = lap / static_cast<float>(nodes);
    std::string text;
    // Header: fixed lines 4, 10, 13 and 22 to 24; the others are labels.
    line_text(text, "// %s: track data, made by the builder from its circuit source",
              layout.source.name.c_str());
    line_text(text,
              "// line 4 track index, 10 format, 13 file stem, 22 nodes, 23 lap length, 24 grid length");
    line_text(text, "track index");
    line_text(text, "%d", track_index);
    for (int i = 5; i <= 9; ++i) {
        line_text(text, i == 9 ? "format" : "-");
    }
    line_text(text, "%d", FORMAT_VERSION);
    line_text(text, "-");
    line_text(text, "file stem");
    line_text(text, "%s", file_stem.c_str());
    for (int i = 14; i <= 21; ++i) {
        line_text(text, i == 21 ? "node count, lap length (m), grid length (m)" : "-");
    }
    line_text(text, "%d", nodes);
    line_text(text, "%.4f", lap);
    line_text(text, "%.4f", lap * GRID_PLACE_STEP / layout.source.grid_spacing);
    // Nodes.
    std::vector<t_layout_vector> ideal(static_cast<std::size_t>(nodes));
    for (int i = 0; i < nodes; ++i) {
        const float d = static_cast<float>(i) * spacing;
        ideal[static_cast<std::size_t>(i)] = layout_point_beside(layout, d, line_offset_at(layout, line, d));
    }
    // Each node's radius: the circle through the ideal line's points a few nodes either side, as
    // the line the cars follow is drawn through the nodes.
    const std::vector<float> curvature = measure_line_curvature(ideal, TRACK_RADIUS_REACH);
    std::vector<float> radius(static_cast<std::size_t>(nodes));
    for (int i = 0; i < nodes; ++i) {
        const float k = curvature[static_cast<std::size_t>(i)];
        const float r = std::fabs(k) > 1.0f / STRAIGHT_RADIUS ? 1.0f / k : STRAIGHT_RADIUS;
        radius[static_cast<std::size_t>(i)] = std::clamp(r, -STRAIGHT_RADIUS, STRAIGHT_RADIUS);
    }
    for (int i = 0; i < nodes; ++i) {
        const float d = static_cast<float>(i) * spacing;
        const t_layout_sample s = sample_layout_at(layout, d);
        const t_layout_sample ahead = sample_layout_at(layout, d + 1.0f);
        float dx = ahead.position[0] - s.position[0], dy = ahead.position[1] - s.position[1],
              dz = ahead.position[2] - s.position[2];
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        dx /= length, dy /= length, dz /= length;
        const float flat = std::sqrt(dx * dx + dz * dz);
        const std::size_t at = static_cast<std::size_t>(i);
        const float previous_radius =
            radius[(at + static_cast<std::size_t>(nodes) - 1) % static_cast<std::size_t>(nodes)];
        const float segment = distance_between(ideal[at], ideal[(at + 1) % static_cast<std::size_t>(nodes)]);
        line_text(text, "%.4f %.4f %.4f", s.position[0], s.position[1], s.position[2]);
        line_text(text, "%.6f %.6f %.6f", -dz / flat, 0.0f, dx / flat);
        line_text(text, "%.6f %.6f %.6f", dx, dy, dz);
        line_text(text, "%.4f %.4f", s.half_width[SIDE_LEFT] + s.half_width[SIDE_RIGHT],
                  line_offset_at(layout, line, d));
        line_text(text, "%.8f %.3f", static_cast<double>(i) / nodes, d);
        line_text(text, "%.6f %.3f", spacing, previous_radius);
        line_text(text, "%.4f", segment);
    }
    // Open lines.
    const t_pit_lines pit = make_pit_lines(layout);
    line_text(text, "pit line: count, length, then per point x y z and its fraction");
    line_text(text, "%d", static_cast<int>(pit.pit.size()));
    line_text(text, "%.4f", pit.pit_length);
    for (const t_line_point& p : pit.pit) {
        line_text(text, "%.4f %.4f %.4f", p.position[0], p.position[1], p.position[2]);
        line_text(text, "%.7f", p.fraction);
    }
    line_text(text, "garage line: count, length, garages, then per point x y z and its pit line fraction");
    line_text(text, "%d", static_cast<int>(pit.garage.size()));
    line_text(text, "%.4f", pit.garage_length);
    line_text(text, "%d", static_cast<int>(layout.garages.size()));
    for (const t_line_point& p : pit.garage) {
        line_text(text, "%.4f %.4f %.4f", p.position[0], p.position[1], p.position[2]);
        line_text(text, "%.7f", p.fraction);
    }
    // Per-track values, each after its label.
    std::array<float, TRACK_CATEGORY_COUNT> times = estimate_lap_times(line);
    for (std::size_t c = 0; c < times.size(); ++c) {
        if (layout.source.lap_times[c] > 0.0f) {
            times[c] = layout.source.lap_times[c];
        }
    }
    const float garage_width = layout.source.pit.garage_width;
    const struct {
        const char* label;
        float value;
    } values[] = {
        {"pit decision point (lap fraction)", pit.decision_point},
        {"pit lane start (pit line fraction)", 0.0f},
        {"pit lane end", pit.lane_end},
        {"hand-over point", pit.hand_over_point},
        {"pit entry point", pit.entry_point},
        {"garage area start", pit.garage_area_start},
        {"garage area end", pit.garage_area_end},
        {"garage spacing (m)", garage_width},
        {"pit entry radius (m)", pit.entry_radius},
        {"speed limit point", pit.speed_limit_point},
        {"garage length (m)", garage_width},
        {"start fraction (lap fraction)",
         wrap(layout.pit_lane.back().track_distance + START_AFTER_PIT_EXIT, lap) / lap},
    };
    line_text(text, "per-track values");
    for (const auto& value : values) {
        line_text(text, "%s", value.label);
        line_text(text, "%.7f", value.value);
    }
    line_text(text, "side parity");
    line_text(text, "%d", pole_on_left(layout) ? 1 : 0);
    line_text(text, "pit lane speed (m/s)");
    line_text(text, "%.3f", PIT_LANE_SPEED);
    line_text(text, "-");
    line_text(text, "practice spacing scale (lap fraction per m)");
    line_text(text, "%.9f", PRACTICE_GAP / (450.0f * lap));
    line_text(text, "line perturbation scale");
    line_text(text, "%.3f", LINE_PERTURBATION);
    line_text(text, "edge margin (m)");
    line_text(text, "%.3f", EDGE_MARGIN);
    line_text(text, "-");
    line_text(text,
              "reference lap times (s): CATEGORY_PRO CATEGORY_GTS CATEGORY_GT, then garage approach (m)");
    line_text(text, "%.3f %.3f %.3f", times[0], times[1], times[2]);
    line_text(text, "%.3f", GARAGE_APPROACH);
    return text;
}
