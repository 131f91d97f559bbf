#include "tracks/track_triggers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float CORNER_RADIUS = 200.0f;  // metres: tighter is a corner
constexpr float LATERAL_GRIP = 14.0f;    // metres per second squared a car holds in a bend
constexpr float BRAKING = 25.0f;         // metres per second squared
constexpr float STRAIGHT_SPEED = 80.0f;  // metres per second at the end of a long straight
constexpr float READ_AHEAD = 40.0f;      // metres more, for the driver to take the hint

// Highest speed, metres per second, for each gear from 2.
constexpr float GEAR_SPEEDS[] = {20.0f, 30.0f, 40.0f, 52.0f};

int gear_for_speed(float speed)
{
    for (int i = 0; i < 4; ++i) {
        if (speed <= GEAR_SPEEDS[i]) {
            return i + 2;
        }
    }
    return 0;
}

}  // namespace

std::vector<t_corner_trigger> find_corner_triggers(const t_racing_line& line)
{
    std::vector<t_corner_trigger> out;
    const std::size_t n = std::min(line.points.size(), line.curvature.size());
    if (n < 3 || !(line.length > 0.0f)) {
        return out;
    }
    std::vector<float> at(n, 0.0f);  // distance along the line
    for (std::size_t i = 1; i < n; ++i) {
        float d = 0.0f;
        for (int c = 0; c < 3; ++c) {
            d += (line.points[i][c] - line.points[i - 1][c]) * (line.points[i][c] - line.points[i - 1][c]);
        }
        at[i] = at[i - 1] + std::sqrt(d);
    }
    const auto tight = [&](std::size_t i) { return std::fabs(line.curvature[i]) > 1.0f / CORNER_RADIUS; };
    // Start the walk on a sample outside any corner, so that no corner is split at the wrap.
    std::size_t start = 0;
    while (start < n && tight(start)) {
        ++start;
    }
    if (start == n) {
        return out;
    }
    std::size_t k = 1;
    while (k <= n) {
        const std::size_t i = (start + k) % n;
        if (!tight(i)) {
            ++k;
            continue;
        }
        const std::size_t entry = i;
        float tightest = 0.0f;
        while (k <= n && tight((start + k) % n)) {
            tightest = std::max(tightest, std::fabs(line.curvature[(start + k) % n]));
            ++k;
        }
        const float radius = 1.0f / tightest;
        const float speed = std::sqrt(LATERAL_GRIP * radius);
        const int gear = gear_for_speed(speed);
        if (gear == 0) {
            continue;
        }
        const float braking =
            std::max(0.0f, (STRAIGHT_SPEED * STRAIGHT_SPEED - speed * speed) / (2.0f * BRAKING));
        float place = at[entry] - std::min(braking * 0.5f + READ_AHEAD, 0.25f * line.length);
        place = std::fmod(place + line.length, line.length);
        out.push_back({place / line.length, gear, radius});
    }
    std::sort(out.begin(), out.end(), [](const t_corner_trigger& a, const t_corner_trigger& b) {
        return a.interpolant < b.interpolant;
    });
    return out;
}

std::string make_track_triggers(const t_racing_line& line, const std::string& track_id)
{
    std::string text = "// " + track_id + "\n";
    char row[160];
    std::snprintf(row, sizeof(row),
                  "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH\n:TRIGGER_TRACK %s\n"
                  ":TRIGGER_ICON_PRESET 0\n:TRIGGER_INTERPOLANT 0.0005\n:TRIGGER_END\n",
                  track_id.c_str());
    text += row;
    text += "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR\n";
    for (const t_corner_trigger& t : find_corner_triggers(line)) {
        std::snprintf(row, sizeof(row),
                      ":TRIGGER_INTERPOLANT %.5f\n:TRIGGER_SUGGESTED_GEAR %d\n:TRIGGER_END\n// %.0f m\n",
                      static_cast<double>(t.interpolant), t.gear, static_cast<double>(t.radius));
        text += row;
    }
    return text;
}
