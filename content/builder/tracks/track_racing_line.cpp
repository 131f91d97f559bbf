#include "tracks/track_racing_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Coarse levels first: every 32nd sample, then every 16th and so on, so that the long waves of the
// line settle where they are few points long.
constexpr std::array<int, 6> LEVEL_STRIDES{32, 16, 8, 4, 2, 1};
constexpr int MAXIMUM_SWEEPS = 4000;
constexpr float SETTLED = 1e-4f;  // metres: largest change of a sweep at which a level is done
constexpr float OVER_RELAXATION = 1.6f;
constexpr int REWEIGH_EVERY = 32;  // sweeps between fresh weights

struct t_level {
    std::vector<float> x, z;             // centre
    std::vector<float> left_x, left_z;   // unit left
    std::vector<float> lowest, highest;  // offset bounds
    std::vector<float> offset;
    std::vector<float> weight;  // of each point's bend, from the line's steps
};

t_level make_level(const t_track_layout& layout, int stride)
{
    t_level level;
    const int n = static_cast<int>(layout.samples.size());
    for (int i = 0; i < n; i += stride) {
        const t_layout_sample& s = layout.samples[static_cast<std::size_t>(i)];
        level.x.push_back(s.position[0]);
        level.z.push_back(s.position[2]);
        level.left_x.push_back(s.left[0]);
        level.left_z.push_back(s.left[2]);
        level.lowest.push_back(std::min(0.0f, -(s.half_width[SIDE_RIGHT] - RACING_LINE_MARGIN)));
        level.highest.push_back(std::max(0.0f, s.half_width[SIDE_LEFT] - RACING_LINE_MARGIN));
    }
    level.offset.assign(level.x.size(), 0.0f);
    return level;
}

template <typename t_x, typename t_z, typename t_at>
float relax(t_level& level, const t_x& px, const t_z& pz, const t_at& at)
{
    const int n = static_cast<int>(level.x.size());
    const std::vector<float>& weight = level.weight;
    float largest = 0.0f;
    for (int i = 0; i < n; ++i) {
        const std::size_t k = at(i);
        const float lx = level.left_x[k];
        const float lz = level.left_z[k];
        // Second differences around i with point i's own offset taken out.
        const float base_x = level.x[k];
        const float base_z = level.z[k];
        const float ax = px(i - 2) - 2.0f * px(i - 1) + base_x;
        const float az = pz(i - 2) - 2.0f * pz(i - 1) + base_z;
        const float bx = px(i - 1) - 2.0f * base_x + px(i + 1);
        const float bz = pz(i - 1) - 2.0f * base_z + pz(i + 1);
        const float ex = base_x - 2.0f * px(i + 1) + px(i + 2);
        const float ez = base_z - 2.0f * pz(i + 1) + pz(i + 2);
        const float wa = weight[at(i - 1)], wb = weight[k], we = weight[at(i + 1)];
        // Only the part of each second difference across the line bends it: along the line it
        // is a change of step, no bend.
        const std::size_t kb = at(i - 1), ke = at(i + 1);
        const float a = ax * level.left_x[kb] + az * level.left_z[kb];
        const float b = bx * lx + bz * lz;
        const float e = ex * level.left_x[ke] + ez * level.left_z[ke];
        const float ca = lx * level.left_x[kb] + lz * level.left_z[kb];
        const float ce = lx * level.left_x[ke] + lz * level.left_z[ke];
        const float best =
            (2.0f * wb * b - wa * ca * a - we * ce * e) / (wa * ca * ca + 4.0f * wb + we * ce * ce);
        const float old = level.offset[k];
        const float next =
            std::clamp(old + OVER_RELAXATION * (best - old), level.lowest[k], level.highest[k]);
        level.offset[k] = next;
        largest = std::max(largest, std::fabs(next - old));
    }
    return largest;
}

// One projected over-relaxed sweep over all points; returns the largest change. The bend at a
// point is its second difference D over its step s squared, and the line's bending is the sum of
// (D / s^2)^2 s: each D^2 weighs 1 / s^3, from the steps of the line as it lies (without that,
// the inside of a bend, where the steps are shorter, would be favoured).
float sweep(t_level& level, bool reweigh)
{
    const int n = static_cast<int>(level.x.size());
    auto at = [n](int i) { return static_cast<std::size_t>((i + n) % n); };
    auto px = [&](int i) { return level.x[at(i)] + level.offset[at(i)] * level.left_x[at(i)]; };
    auto pz = [&](int i) { return level.z[at(i)] + level.offset[at(i)] * level.left_z[at(i)]; };
    std::vector<float>& weight = level.weight;
    if (!reweigh && weight.size() == static_cast<std::size_t>(n)) {
        return relax(level, px, pz, at);
    }
    weight.resize(static_cast<std::size_t>(n));
    double mean = 0.0;
    for (int i = 0; i < n; ++i) {
        const float back = std::hypot(px(i) - px(i - 1), pz(i) - pz(i - 1));
        const float ahead = std::hypot(px(i + 1) - px(i), pz(i + 1) - pz(i));
        weight[at(i)] = 0.5f * (back + ahead);
        mean += weight[at(i)];
    }
    mean /= n;
    for (float& w : weight) {
        const float ratio = static_cast<float>(mean) / std::max(w, 1e-3f);
        w = ratio * ratio * ratio;
    }
    return relax(level, px, pz, at);
}

}  // namespace

void compute_racing_line(const t_track_layout& layout, t_racing_line& line)
{
    const int n = static_cast<int>(layout.samples.size());
    std::vector<float> offsets;  // of the previous level, per sample
    int previous_stride = 0;
    for (const int stride : LEVEL_STRIDES) {
        t_level level = make_level(layout, stride);
        const int m = static_cast<int>(level.x.size());
        if (previous_stride > 0) {
            for (int j = 0; j < m; ++j) {
                level.offset[static_cast<std::size_t>(j)] = std::clamp(
                    offsets[static_cast<std::size_t>(j * stride)], level.lowest[static_cast<std::size_t>(j)],
                    level.highest[static_cast<std::size_t>(j)]);
            }
        }
        for (int pass = 0; pass < MAXIMUM_SWEEPS; ++pass) {
            if (sweep(level, pass % REWEIGH_EVERY == 0) < SETTLED && pass % REWEIGH_EVERY != 0) {
                break;
            }
        }
        // Spread this level's offsets over every sample, linearly between its points.
        offsets.assign(static_cast<std::size_t>(n), 0.0f);
        for (int i = 0; i < n; ++i) {
            const int j = i / stride;
            const int next = (j + 1) % m;
            const int span = (j + 1 < m) ? stride : n - j * stride;
            const float t = static_cast<float>(i - j * stride) / static_cast<float>(span);
            offsets[static_cast<std::size_t>(i)] = level.offset[static_cast<std::size_t>(j)] * (1.0f - t) +
                                                   level.offset[static_cast<std::size_t>(next)] * t;
        }
        previous_stride = stride;
    }
    line.offset = offsets;
    line.points.resize(static_cast<std::size_t>(n));
    line.length = 0.0f;
    for (int i = 0; i < n; ++i) {
        const t_layout_sample& s = layout.samples[static_cast<std::size_t>(i)];
        line.points[static_cast<std::size_t>(i)] =
            layout_point_beside(layout, s.distance, offsets[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < n; ++i) {
        const t_layout_vector& a = line.points[static_cast<std::size_t>(i)];
        const t_layout_vector& b = line.points[static_cast<std::size_t>((i + 1) % n)];
        line.length += std::hypot(b[0] - a[0], b[2] - a[2]);
    }
    line.curvature = measure_line_curvature(line.points, 2);
}

std::vector<float> measure_line_curvature(const std::vector<t_layout_vector>& points, int reach)
{
    const int n = static_cast<int>(points.size());
    std::vector<float> curvature(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const t_layout_vector& a = points[static_cast<std::size_t>((i - reach + n) % n)];
        const t_layout_vector& b = points[static_cast<std::size_t>(i)];
        const t_layout_vector& c = points[static_cast<std::size_t>((i + reach) % n)];
        const float abx = b[0] - a[0], abz = b[2] - a[2];
        const float bcx = c[0] - b[0], bcz = c[2] - b[2];
        const float acx = c[0] - a[0], acz = c[2] - a[2];
        // Turning right (heading growing) with heading atan2(x, z) makes ab x bc (in x-z) negative.
        const float cross = abx * bcz - abz * bcx;
        const float product = std::hypot(abx, abz) * std::hypot(bcx, bcz) * std::hypot(acx, acz);
        curvature[static_cast<std::size_t>(i)] = product > 0.0f ? -2.0f * cross / product : 0.0f;
    }
    return curvature;
}

float mean_squared_curvature(const std::vector<float>& curvature)
{
    double sum = 0.0;
    for (const float k : curvature) {
        sum += static_cast<double>(k) * k;
    }
    return curvature.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(curvature.size()));
}
