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

constexpr float CHICANE_RUN = 60.0f;  // metres at most between the two bends of a chicane
constexpr float HAIRPIN_TURN = 2.4f;  // radians turned, at least
constexpr float TIGHT_TURN = 1.6f;
constexpr float MEDIUM_TURN = 1.0f;

// Highest speed, metres per second, for each gear from 2.
constexpr float GEAR_SPEEDS[] = {20.0f, 30.0f, 40.0f, 52.0f};

int corner_class_for_gear(int gear)
{
    return gear == 2 ? CORNER_BRAKE_HARD : gear == 3 ? CORNER_BRAKE : CORNER_LIFT;
}

int bend_for_turn(float turn)
{
    const float angle = std::fabs(turn);
    return angle >= HAIRPIN_TURN  ? BEND_HAIRPIN
           : angle >= TIGHT_TURN  ? BEND_TIGHT
           : angle >= MEDIUM_TURN ? BEND_MEDIUM
                                  : BEND_FAST;
}

// A corner as the walk finds it, before its icon is chosen.
struct t_found_corner {
    t_corner_trigger trigger;
    float entry;  // metres along the line
    float end;    // metres
    float turn;   // radians, positive to the right
};

// Bends close behind a bend the other way make a chicane, shown once at the first.
void choose_corner_icons(std::vector<t_found_corner>& corners, float length)
{
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        t_found_corner& c = corners[i];
        const bool right = c.turn > 0.0f;
        const int corner_class = corner_class_for_gear(c.trigger.gear);
        if (c.trigger.icon == -1) {
            continue;  // already the second bend of a chicane
        }
        c.trigger.icon = corner_icon(bend_for_turn(c.turn), right, corner_class);
        if (n < 2) {
            continue;
        }
        t_found_corner& next = corners[(i + 1) % n];
        const float run = std::fmod(next.entry - c.end + length, length);
        if (&next != &c && run <= CHICANE_RUN && (next.turn > 0.0f) != right && next.trigger.icon != -1) {
            // As hard as the slower of its two bends.
            c.trigger.icon = corner_icon(BEND_CHICANE, right,
                                         corner_class_for_gear(std::min(c.trigger.gear, next.trigger.gear)));
            c.trigger.exit = next.trigger.exit;
            next.trigger.icon = -1;
        }
    }
}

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
    std::vector<t_found_corner> found;
    std::size_t k = 1;
    while (k <= n) {
        const std::size_t i = (start + k) % n;
        if (!tight(i)) {
            ++k;
            continue;
        }
        const std::size_t entry = i;
        float tightest = 0.0f;
        float turn = 0.0f;
        std::size_t last = entry;
        while (k <= n && tight((start + k) % n)) {
            last = (start + k) % n;
            const std::size_t following = (last + 1) % n;
            const float step = following > last ? at[following] - at[last] : line.length - at[last];
            tightest = std::max(tightest, std::fabs(line.curvature[last]));
            turn += line.curvature[last] * step;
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
        found.push_back(
            {{place / line.length, gear, radius, at[last] / line.length, 0}, at[entry], at[last], turn});
    }
    choose_corner_icons(found, line.length);
    for (const t_found_corner& c : found) {
        out.push_back(c.trigger);
    }
    std::sort(out.begin(), out.end(), [](const t_corner_trigger& a, const t_corner_trigger& b) {
        return a.interpolant < b.interpolant;
    });
    return out;
}

std::string make_track_triggers(const t_racing_line& line, const std::string& track_id)
{
    std::string text = "// " + track_id + "\n";
    char row[512];
    const std::vector<t_corner_trigger> corners = find_corner_triggers(line);
    // Out of the start the line shows the first corner to come.
    int first_icon = 0;
    for (const t_corner_trigger& t : corners) {
        if (t.icon >= 0) {
            first_icon = t.icon;
            break;
        }
    }
    std::snprintf(row, sizeof(row),
                  "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH\n:TRIGGER_TRACK %s\n"
                  ":TRIGGER_ICON_PRESET %d\n:TRIGGER_INTERPOLANT 0.0005\n:TRIGGER_END\n",
                  track_id.c_str(), first_icon);
    text += row;
    for (const t_corner_trigger& t : corners) {
        const double at = static_cast<double>(t.interpolant);
        std::snprintf(
            row, sizeof(row),
            "// %.0f m\nTYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR\n:TRIGGER_INTERPOLANT %.5f\n"
            ":TRIGGER_SUGGESTED_GEAR %d\n:TRIGGER_END\n",
            static_cast<double>(t.radius), at, t.gear);
        text += row;
        if (t.icon < 0) {
            continue;
        }
        std::snprintf(
            row, sizeof(row),
            "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET\n:TRIGGER_INTERPOLANT %.5f\n"
            ":TRIGGER_ICON_PRESET %d\n:TRIGGER_END\n"
            "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_CLEAR\n:TRIGGER_INTERPOLANT %.5f\n:TRIGGER_END\n",
            at, t.icon, static_cast<double>(t.exit));
        text += row;
    }
    return text;
}
