#include "support/race/ring_track.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr float REFERENCE_LAP_TIME = 60.0f;  // seconds

}  // namespace

void build_ring_track(t_ring_track& ring, float radius, int32_t node_count, t_track_data& track)
{
    const auto count = static_cast<std::size_t>(node_count);
    ring.radius = radius;
    ring.centres.assign(count, {});
    ring.sides.assign(count, {});
    ring.directions.assign(count, {});
    ring.fractions.assign(count, 0.0f);
    ring.widths.assign(count, RING_TRACK_WIDTH);
    ring.offsets.assign(count, 0.0f);
    ring.radii.assign(count, -radius);
    const float spacing =
        2.0f * radius * std::sin(std::numbers::pi_v<float> / static_cast<float>(node_count));
    ring.segments.assign(count, spacing);
    for (int32_t i = 0; i < node_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float angle = TWO_PI * static_cast<float>(i) / static_cast<float>(node_count);
        ring.centres[k] = {radius * std::cos(angle), 0.0f, radius * std::sin(angle), 1.0f};
        ring.directions[k] = {-std::sin(angle), 0.0f, std::cos(angle), 0.0f};
        ring.sides[k] = {-std::cos(angle), 0.0f, -std::sin(angle), 0.0f};
        ring.fractions[k] = static_cast<float>(i) / static_cast<float>(node_count);
    }
    track = {};
    track.centre_points = ring.centres.data();
    track.side_vectors = ring.sides.data();
    track.directions = ring.directions.data();
    track.node_fractions = ring.fractions.data();
    track.node_widths = ring.widths.data();
    track.ideal_line_offsets = ring.offsets.data();
    track.corner_radii = ring.radii.data();
    track.ideal_segment_lengths = ring.segments.data();
    track.node_spacing = spacing;
    track.lap_length = spacing * static_cast<float>(node_count);
    track.inverse_lap_length = 1.0f / track.lap_length;
    track.spacing_factor = static_cast<float>(node_count);
    track.pit_decision_point = 0.5f;
    for (float& time : track.reference_lap_times) {
        time = REFERENCE_LAP_TIME;
    }
    track.node_count = node_count;
    track.valid = 1;
}

t_vector3 ring_track_point(const t_ring_track& ring, float fraction, float sideways)
{
    const float angle = TWO_PI * fraction;
    const float radius = ring.radius - sideways;  // the side vectors point inward
    return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
}
