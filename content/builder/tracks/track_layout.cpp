#include "tracks/track_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float DEGREES = PI / 180.0f;
constexpr float STRAIGHT_THROUGH = 0.5f * DEGREES;  // largest turn a point of radius 0 may have
constexpr float KERB_WIDTH = 1.4f;                  // metres beyond the road's edge
constexpr float RUN_OFF_BEFORE_CORNER = 40.0f;      // a corner's run-off starts this far before its arc
constexpr float RUN_OFF_AFTER_CORNER = 70.0f;       // and ends this far after it
constexpr float RUN_OFF_TAPER = 25.0f;              // over which its width grows from the verge
constexpr float KERB_ENTRY_LENGTH = 18.0f;          // outside kerb before the arc
constexpr float KERB_EXIT_LENGTH = 30.0f;           // outside kerb after the arc
constexpr float INSIDE_CLEARANCE = 0.85f;           // of the radius that the inside ground may use
constexpr float BANK_RAMP = 80.0f;                  // longest run over which a bank comes and goes
constexpr float PIT_APRON = PIT_APRON_WIDTH;
constexpr float PIT_TAPER = 40.0f;          // the lane widens from nothing over this length
constexpr float PIT_APRON_LEAD = 20.0f;     // concrete before the first garage and after the last
constexpr float PIT_BEHIND_GARAGES = 4.0f;  // concrete behind the garages' rear walls
constexpr float PIT_VERGE = 8.0f;           // grass beyond the lane away from the garages
constexpr float PIT_SAMPLE_SPACING = 2.0f;
constexpr float ROOMY_SCALE = 8.0f;            // a size at which no two corners' arcs meet
constexpr float NEIGHBOUR_EXCLUSION = 120.0f;  // along the lap: nearer samples are the same part
constexpr float NEIGHBOUR_GAP = 1.0f;          // kept between two parts' ground
constexpr float GRID_FIRST_SLOT = 8.0f;        // pole position lies this many slot spacings behind the line

using t_words = std::vector<std::string>;

struct t_parse_error {
    std::string text;
};

struct t_parser {
    int line = 0;
    t_layout_point current{};  // the lasting values of the points read so far
};

[[noreturn]] void fail(const t_parser& parser, const std::string& text)
{
    throw t_parse_error{"line " + std::to_string(parser.line) + ": " + text};
}

float to_float(const t_parser& parser, const std::string& word)
{
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(value)) {
        fail(parser, "not a number: " + word);
    }
    return value;
}

int32_t to_integer(const t_parser& parser, const std::string& word)
{
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || value < 0 || value > 100000) {
        fail(parser, "not a whole number: " + word);
    }
    return static_cast<int32_t>(value);
}

// Words of a line; a double-quoted text is one word without its quotes.
t_words split_words(const t_parser& parser, const std::string& line)
{
    t_words words;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
            ++at;
        } else if (line.compare(at, 2, "//") == 0) {
            break;
        } else if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string::npos) {
                fail(parser, "unclosed quote");
            }
            words.push_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            std::size_t end = at;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') {
                ++end;
            }
            words.push_back(line.substr(at, end - at));
            at = end;
        }
    }
    return words;
}

const std::string& word_at(const t_parser& parser, const t_words& words, std::size_t at)
{
    if (at >= words.size()) {
        fail(parser, "missing value after " + words[at - 1]);
    }
    return words[at];
}

t_ground_kind to_ground(const t_parser& parser, const std::string& word)
{
    static constexpr std::array<std::pair<const char*, t_ground_kind>, 6> kinds{{
        {"tarmac", t_ground_kind::TARMAC},
        {"kerb", t_ground_kind::KERB},
        {"concrete", t_ground_kind::CONCRETE},
        {"dirt", t_ground_kind::DIRT},
        {"grass", t_ground_kind::GRASS},
        {"gravel", t_ground_kind::GRAVEL},
    }};
    for (const auto& [name, kind] : kinds) {
        if (word == name) {
            return kind;
        }
    }
    fail(parser, "unknown ground " + word);
}

t_track_side to_side(const t_parser& parser, const std::string& word)
{
    if (word == "left") {
        return SIDE_LEFT;
    }
    if (word == "right") {
        return SIDE_RIGHT;
    }
    fail(parser, "not a side: " + word);
}

// The options of a verge: "left 12 wall" or "right 30 open".
void parse_verge(t_parser& parser, const t_words& words, std::size_t& at, t_track_side side)
{
    parser.current.verge[side] = to_float(parser, word_at(parser, words, at + 1));
    const std::string& ending = word_at(parser, words, at + 2);
    if (ending != "wall" && ending != "open") {
        fail(parser, "a verge ends in wall or open, not " + ending);
    }
    parser.current.wall[side] = ending == "wall";
    at += 3;
}

// point X Z radius R height H [width W] [bank B] [left V wall|open] [right V wall|open]
//       [run_off GROUND WIDTH] [kerbs yes|no]
void parse_point(t_parser& parser, const t_words& words, t_layout_source& source)
{
    t_layout_point& point = parser.current;
    point.x = to_float(parser, word_at(parser, words, 1));
    point.z = to_float(parser, word_at(parser, words, 2));
    point.bank = 0.0f;
    point.run_off = t_ground_kind::GRAVEL;
    point.run_off_width = 0.0f;
    point.kerbs = true;
    bool have_radius = false;
    bool have_height = false;
    std::size_t at = 3;
    while (at < words.size()) {
        const std::string& key = words[at];
        if (key == "radius") {
            point.radius = to_float(parser, word_at(parser, words, at + 1));
            have_radius = true;
            at += 2;
        } else if (key == "height") {
            point.height = to_float(parser, word_at(parser, words, at + 1));
            have_height = true;
            at += 2;
        } else if (key == "width") {
            point.width = to_float(parser, word_at(parser, words, at + 1));
            at += 2;
        } else if (key == "bank") {
            point.bank = to_float(parser, word_at(parser, words, at + 1)) * DEGREES;
            at += 2;
        } else if (key == "left" || key == "right") {
            parse_verge(parser, words, at, key == "left" ? SIDE_LEFT : SIDE_RIGHT);
        } else if (key == "run_off") {
            point.run_off = to_ground(parser, word_at(parser, words, at + 1));
            point.run_off_width = to_float(parser, word_at(parser, words, at + 2));
            at += 3;
        } else if (key == "kerbs") {
            point.kerbs = word_at(parser, words, at + 1) == "yes";
            at += 2;
        } else {
            fail(parser, "unknown point option " + key);
        }
    }
    if (!have_radius || !have_height) {
        fail(parser, "a point needs its radius and height");
    }
    if (point.radius < 0.0f || point.width <= 2.0f || point.verge[0] < 0.0f || point.verge[1] < 0.0f) {
        fail(parser, "a radius, width or verge out of range");
    }
    source.points.push_back(point);
}

// pit SIDE entry D exit D offset O width W merge M garages N WIDTH DEPTH from D
void parse_pit(t_parser& parser, const t_words& words, t_layout_source& source)
{
    t_pit_lane_source& pit = source.pit;
    pit.side = to_side(parser, word_at(parser, words, 1));
    std::size_t at = 2;
    while (at < words.size()) {
        const std::string& key = words[at];
        if (key == "garages") {
            pit.garage_count = to_integer(parser, word_at(parser, words, at + 1));
            pit.garage_width = to_float(parser, word_at(parser, words, at + 2));
            pit.garage_depth = to_float(parser, word_at(parser, words, at + 3));
            at += 4;
            continue;
        }
        const float value = to_float(parser, word_at(parser, words, at + 1));
        if (key == "entry") {
            pit.entry_distance = value;
        } else if (key == "exit") {
            pit.exit_distance = value;
        } else if (key == "offset") {
            pit.lane_offset = value;
        } else if (key == "width") {
            pit.lane_width = value;
        } else if (key == "merge") {
            pit.merge_length = value;
        } else if (key == "from") {
            pit.garage_start = value;
        } else {
            fail(parser, "unknown pit option " + key);
        }
        at += 2;
    }
}

void parse_line(t_parser& parser, const t_words& words, t_layout_source& source)
{
    const std::string& key = words[0];
    if (key == "name") {
        source.name = word_at(parser, words, 1);
    } else if (key == "length") {
        source.lap_length = to_float(parser, word_at(parser, words, 1));
    } else if (key == "oval") {
        source.oval = word_at(parser, words, 1) == "yes";
    } else if (key == "land") {
        source.land_relief = to_float(parser, word_at(parser, words, 1));
    } else if (key == "grid") {
        source.grid_slots = to_integer(parser, word_at(parser, words, 1));
        source.grid_spacing = to_float(parser, word_at(parser, words, 2));
    } else if (key == "start") {
        source.start_offset = to_float(parser, word_at(parser, words, 1));
    } else if (key == "lap_times") {
        for (std::size_t c = 0; c < source.lap_times.size(); ++c) {
            source.lap_times[c] = to_float(parser, word_at(parser, words, c + 1));
        }
    } else if (key == "pit") {
        parse_pit(parser, words, source);
    } else if (key == "point") {
        parse_point(parser, words, source);
    } else {
        fail(parser, "unknown line " + key);
    }
}

// ---------------------------------------------------------------------------------------------
// The plan: straights and arcs in the ground plane.

struct t_plan_piece {
    float start;  // path distance from the end of point 0's arc
    float length;
    float x, z;     // at the start
    float heading;  // at the start
    float curvature;
    int32_t point;  // the control point of an arc, -1 for a straight
};

struct t_corner {
    float arc_start;  // path distances
    float arc_end;
    float middle;
    float curvature;
};

struct t_plan {
    std::vector<t_plan_piece> pieces;
    std::vector<t_corner> corners;  // one per control point
    float length;
};

float heading_of(float dx, float dz)
{
    return std::atan2(dx, dz);
}

float wrap_angle(float angle)
{
    while (angle > PI) {
        angle -= 2.0f * PI;
    }
    while (angle < -PI) {
        angle += 2.0f * PI;
    }
    return angle;
}

struct t_ground_point {
    float x, z, heading;
};

t_ground_point advance(const t_plan_piece& piece, float along)
{
    if (std::fabs(piece.curvature) < 1e-9f) {
        return {piece.x + std::sin(piece.heading) * along, piece.z + std::cos(piece.heading) * along,
                piece.heading};
    }
    const float k = piece.curvature;
    const float heading = piece.heading + k * along;
    return {piece.x + (std::cos(piece.heading) - std::cos(heading)) / k,
            piece.z + (std::sin(heading) - std::sin(piece.heading)) / k, heading};
}

bool make_plan(const std::vector<t_layout_point>& points, t_plan& plan, std::string& error)
{
    const std::size_t n = points.size();
    struct t_joint {
        float tangent;  // from the point back to the arc's start and on to its end
        float turn;     // signed, positive right
        float heading_in, heading_out;
    };
    std::vector<t_joint> joints(n);
    for (std::size_t i = 0; i < n; ++i) {
        const t_layout_point& before = points[(i + n - 1) % n];
        const t_layout_point& at = points[i];
        const t_layout_point& after = points[(i + 1) % n];
        t_joint& joint = joints[i];
        joint.heading_in = heading_of(at.x - before.x, at.z - before.z);
        joint.heading_out = heading_of(after.x - at.x, after.z - at.z);
        joint.turn = wrap_angle(joint.heading_out - joint.heading_in);
        if (std::fabs(joint.turn) > 175.0f * DEGREES) {
            error = "point " + std::to_string(i) + " turns back on itself";
            return false;
        }
        if (at.radius <= 0.0f && std::fabs(joint.turn) > STRAIGHT_THROUGH) {
            error = "point " + std::to_string(i) + " has a turn of " + std::to_string(joint.turn / DEGREES) +
                    " degrees but no radius";
            return false;
        }
        joint.tangent = at.radius > 0.0f ? at.radius * std::tan(std::fabs(joint.turn) * 0.5f) : 0.0f;
    }
    plan.pieces.clear();
    plan.corners.assign(n, t_corner{});
    float distance = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        // The straight from point k's arc to point k+1's, then point k+1's arc.
        const std::size_t i = k;
        const std::size_t j = (k + 1) % n;
        const float dx = points[j].x - points[i].x;
        const float dz = points[j].z - points[i].z;
        const float span = std::sqrt(dx * dx + dz * dz);
        const float straight = span - joints[i].tangent - joints[j].tangent;
        if (straight < 0.0f) {
            error = "the arcs of points " + std::to_string(i) + " and " + std::to_string(j) + " overlap by " +
                    std::to_string(-straight) + " m";
            return false;
        }
        const float heading = joints[i].heading_out;
        const float start_x = points[i].x + std::sin(heading) * joints[i].tangent;
        const float start_z = points[i].z + std::cos(heading) * joints[i].tangent;
        if (straight > 0.0f) {
            plan.pieces.push_back({distance, straight, start_x, start_z, heading, 0.0f, -1});
        }
        distance += straight;
        const t_joint& corner = joints[j];
        const float arc = points[j].radius > 0.0f ? points[j].radius * std::fabs(corner.turn) : 0.0f;
        t_corner& record = plan.corners[j];
        record.arc_start = distance;
        record.arc_end = distance + arc;
        record.middle = distance + arc * 0.5f;
        record.curvature = 0.0f;
        if (arc > 0.0f) {
            const float curvature = (corner.turn > 0.0f ? 1.0f : -1.0f) / points[j].radius;
            record.curvature = curvature;
            plan.pieces.push_back({distance, arc, start_x + std::sin(heading) * straight,
                                   start_z + std::cos(heading) * straight, heading, curvature,
                                   static_cast<int32_t>(j)});
        }
        distance += arc;
    }
    plan.length = distance;
    // Point 0's arc ends the last piece; its records lie at the end of the path.
    return true;
}

const t_plan_piece& find_piece(const t_plan& plan, float path)
{
    auto it = std::upper_bound(plan.pieces.begin(), plan.pieces.end(), path,
                               [](float value, const t_plan_piece& piece) { return value < piece.start; });
    if (it == plan.pieces.begin()) {
        return plan.pieces.front();
    }
    return *(it - 1);
}

// ---------------------------------------------------------------------------------------------
// Profiles along the path: height, width, bank, verges.

float wrap(float value, float period)
{
    value = std::fmod(value, period);
    return value < 0.0f ? value + period : value;
}

// Knots at the corners' middles, in path order, closing the loop.
struct t_knots {
    std::vector<float> at;  // path distances, ascending
    std::vector<std::size_t> point;
};

t_knots make_knots(const t_plan& plan)
{
    t_knots knots;
    std::vector<std::pair<float, std::size_t>> order;
    for (std::size_t i = 0; i < plan.corners.size(); ++i) {
        order.emplace_back(wrap(plan.corners[i].middle, plan.length), i);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [at, point] : order) {
        knots.at.push_back(at);
        knots.point.push_back(point);
    }
    return knots;
}

// The knot interval holding a path distance: the knots a (at or before) and b (after), with the
// distance from a and the interval's length, across the loop's end.
struct t_interval {
    std::size_t a, b;
    float along, span;
};

t_interval find_interval(const t_knots& knots, float path, float length)
{
    const std::size_t n = knots.at.size();
    const float p = wrap(path, length);
    std::size_t b =
        static_cast<std::size_t>(std::upper_bound(knots.at.begin(), knots.at.end(), p) - knots.at.begin());
    const std::size_t a = (b + n - 1) % n;
    b %= n;
    const float span = wrap(knots.at[b] - knots.at[a], length);
    const float along = wrap(p - knots.at[a], length);
    return {a, b, along, span > 0.0f ? span : length};
}

float smooth_step(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct t_profile {
    const t_layout_source* source;
    const t_plan* plan;
    t_knots knots;
};

float knot_slope(const t_profile& profile, std::size_t k)
{
    const std::size_t n = profile.knots.at.size();
    const std::size_t before = (k + n - 1) % n;
    const std::size_t after = (k + 1) % n;
    const float span = wrap(profile.knots.at[after] - profile.knots.at[before], profile.plan->length);
    const float rise = profile.source->points[profile.knots.point[after]].height -
                       profile.source->points[profile.knots.point[before]].height;
    return span > 0.0f ? rise / span : 0.0f;
}

// Height: a cubic through the corners' heights with Catmull-Rom slopes, and its grade.
void height_at(const t_profile& profile, float path, float& height, float& grade)
{
    const t_interval interval = find_interval(profile.knots, path, profile.plan->length);
    const float h0 = profile.source->points[profile.knots.point[interval.a]].height;
    const float h1 = profile.source->points[profile.knots.point[interval.b]].height;
    const float m0 = knot_slope(profile, interval.a) * interval.span;
    const float m1 = knot_slope(profile, interval.b) * interval.span;
    const float t = interval.along / interval.span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    height = (2 * t3 - 3 * t2 + 1) * h0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * h1 + (t3 - t2) * m1;
    const float derivative =
        (6 * t2 - 6 * t) * h0 + (3 * t2 - 4 * t + 1) * m0 + (-6 * t2 + 6 * t) * h1 + (3 * t2 - 2 * t) * m1;
    grade = derivative / interval.span;
}

// Width and verges blend smoothly from one corner's middle to the next.
float blend(const t_profile& profile, float path, float (*value)(const t_layout_point&))
{
    const t_interval interval = find_interval(profile.knots, path, profile.plan->length);
    const float v0 = value(profile.source->points[profile.knots.point[interval.a]]);
    const float v1 = value(profile.source->points[profile.knots.point[interval.b]]);
    return v0 + (v1 - v0) * smooth_step(interval.along / interval.span);
}

const t_layout_point& owner_at(const t_profile& profile, float path)
{
    const t_interval interval = find_interval(profile.knots, path, profile.plan->length);
    return profile.source->points[profile.knots.point[interval.a]];
}

// Signed distance of a path distance past a mark on the loop, in -length/2 .. length/2.
float past(float path, float mark, float length)
{
    float d = wrap(path - mark, length);
    return d > length * 0.5f ? d - length : d;
}

// Cross slope: each corner's bank over its arc, coming and going on the straights around it.
float bank_at(const t_profile& profile, float path)
{
    const t_plan& plan = *profile.plan;
    float bank = 0.0f;
    for (std::size_t i = 0; i < plan.corners.size(); ++i) {
        const t_corner& corner = plan.corners[i];
        const float amount = profile.source->points[i].bank;
        if (amount == 0.0f || corner.curvature == 0.0f) {
            continue;
        }
        const float signed_bank = corner.curvature > 0.0f ? amount : -amount;  // raises the outside
        const float before = -past(path, corner.arc_start, plan.length);
        const float after = past(path, corner.arc_end, plan.length);
        const float arc = corner.arc_end - corner.arc_start;
        float weight = 0.0f;
        if (before <= 0.0f && after <= 0.0f && -before <= arc) {
            weight = 1.0f;
        } else if (before > 0.0f && before < BANK_RAMP) {
            weight = 1.0f - smooth_step(before / BANK_RAMP);
        } else if (after > 0.0f && after < BANK_RAMP) {
            weight = 1.0f - smooth_step(after / BANK_RAMP);
        }
        if (std::fabs(signed_bank * weight) > std::fabs(bank)) {
            bank = signed_bank * weight;
        }
    }
    return bank;
}

// ---------------------------------------------------------------------------------------------

t_layout_vector add(const t_layout_vector& a, const t_layout_vector& b, float scale)
{
    return {a[0] + b[0] * scale, a[1] + b[1] * scale, a[2] + b[2] * scale};
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Where a span [from, to] of path distance (on the loop) holds the path distance: 0 outside, 1
// inside, tapering over `taper` at both ends.
float zone_weight(float path, float from, float to, float taper, float length)
{
    const float into = past(path, from, length);
    const float span = wrap(to - from, length);
    if (into < 0.0f || into > span) {
        return 0.0f;
    }
    if (taper <= 0.0f) {
        return 1.0f;
    }
    return std::min(smooth_step(into / taper), smooth_step((span - into) / taper));
}

void sample_roadsides(const t_profile& profile, float path, t_layout_sample& sample)
{
    const t_plan& plan = *profile.plan;
    const t_layout_point& owner = owner_at(profile, path);
    for (int side = 0; side < 2; ++side) {
        t_roadside& roadside = sample.sides[side];
        roadside.kerb_width = 0.0f;
        roadside.run_off = t_ground_kind::GRASS;
        roadside.run_off_width =
            side == SIDE_LEFT
                ? blend(profile, path, [](const t_layout_point& p) { return p.verge[SIDE_LEFT]; })
                : blend(profile, path, [](const t_layout_point& p) { return p.verge[SIDE_RIGHT]; });
        roadside.wall = owner.wall[side];
    }
    for (std::size_t i = 0; i < plan.corners.size(); ++i) {
        const t_corner& corner = plan.corners[i];
        const t_layout_point& point = profile.source->points[i];
        if (corner.curvature == 0.0f) {
            continue;
        }
        const int outside = corner.curvature > 0.0f ? SIDE_LEFT : SIDE_RIGHT;
        const int inside = 1 - outside;
        const float arc = corner.arc_end - corner.arc_start;
        if (point.run_off_width > 0.0f) {
            const float weight =
                zone_weight(path, corner.arc_start - RUN_OFF_BEFORE_CORNER,
                            corner.arc_end + RUN_OFF_AFTER_CORNER, RUN_OFF_TAPER, plan.length);
            if (weight > 0.0f) {
                t_roadside& roadside = sample.sides[outside];
                const float width = lerp(roadside.run_off_width, point.run_off_width, weight);
                if (width >= roadside.run_off_width) {
                    roadside.run_off_width = width;
                    roadside.run_off = point.run_off;
                }
            }
        }
        if (point.kerbs && !profile.source->oval) {
            if (zone_weight(path, corner.arc_start + 0.1f * arc, corner.arc_end - 0.1f * arc, 0.0f,
                            plan.length) > 0.0f) {
                sample.sides[inside].kerb_width = KERB_WIDTH;
            }
            if (zone_weight(path, corner.arc_end - 0.35f * arc, corner.arc_end + KERB_EXIT_LENGTH, 0.0f,
                            plan.length) > 0.0f ||
                zone_weight(path, corner.arc_start - KERB_ENTRY_LENGTH, corner.arc_start + 0.15f * arc, 0.0f,
                            plan.length) > 0.0f) {
                sample.sides[outside].kerb_width = KERB_WIDTH;
            }
        }
    }
}

// The inside of a bend may not reach its centre: ground there would fold over itself.
void clamp_inside(t_layout_sample& sample, float tightest_curvature)
{
    if (tightest_curvature == 0.0f) {
        return;
    }
    const int inside = tightest_curvature > 0.0f ? SIDE_RIGHT : SIDE_LEFT;
    const float room = INSIDE_CLEARANCE / std::fabs(tightest_curvature);
    t_roadside& roadside = sample.sides[inside];
    const float used = sample.half_width[inside] + roadside.kerb_width;
    roadside.run_off_width = std::clamp(room - used, 0.0f, roadside.run_off_width);
}

// The pit lane's offset from the track's centre, positive toward the pit side, at a lap distance.
struct t_pit_plan {
    float entry, exit, span;  // lap distances, span the lane's length in track distance
    float merge;              // the lane moves out to its offset over this length at each end
    float taper;              // and first widens from nothing over this length
    float lane_width;
    float lane_offset;
};

// The lane across the track's pit side at a distance into the lane: the run-off between the
// road's edge and the lane, and the lane's width.
struct t_pit_cut {
    float gap;
    float width;
};

t_pit_cut pit_cut_at(const t_pit_plan& pit, float into, float half_width)
{
    const float from_end = std::min(into, pit.span - into);
    const float width = pit.lane_width * smooth_step(from_end / pit.taper);
    const float full_gap = std::max(0.0f, pit.lane_offset - 0.5f * pit.lane_width - half_width);
    const float gap = full_gap * smooth_step((from_end - pit.taper) / (pit.merge - pit.taper));
    return {gap, width};
}

float side_sign(t_track_side side)
{
    return side == SIDE_LEFT ? 1.0f : -1.0f;
}

bool build_pit_lane(const t_layout_source& source, t_track_layout& layout, std::string& error)
{
    const t_pit_lane_source& pit = source.pit;
    if (pit.lane_width <= 0.0f) {
        error = "the pit lane has no width";
        return false;
    }
    const float lap = layout.lap_length;
    t_pit_plan plan{};
    plan.entry = wrap(pit.entry_distance, lap);
    plan.exit = wrap(pit.exit_distance, lap);
    plan.span = wrap(plan.exit - plan.entry, lap);
    plan.merge = pit.merge_length;
    plan.taper = std::min(PIT_TAPER, 0.5f * plan.merge);
    plan.lane_width = pit.lane_width;
    plan.lane_offset = pit.lane_offset;
    if (plan.span < 2.0f * plan.merge + 50.0f) {
        error = "the pit lane is too short for its merges";
        return false;
    }
    const int side = pit.side;
    const float sign = side_sign(pit.side);
    // The straight through the start line, for the messages.
    float straight_from = lap, straight_to = 0.0f;
    while (straight_to < lap * 0.5f && sample_layout_at(layout, straight_to).curvature == 0.0f) {
        straight_to += 1.0f;
    }
    while (straight_from > lap * 0.5f && sample_layout_at(layout, straight_from).curvature == 0.0f) {
        straight_from -= 1.0f;
    }
    const float half_lane = pit.lane_width * 0.5f;
    // Lane, its apron and garages must stay clear of the inside of any bend it runs beside.
    const float garage_start_into = wrap(pit.garage_start - plan.entry, lap);
    const float garage_end_into = garage_start_into + static_cast<float>(pit.garage_count) * pit.garage_width;
    // Fine steps along the track, then even steps along the lane.
    struct t_fine {
        float track_distance, offset, half_width, along;
        t_layout_vector position;
    };
    std::vector<t_fine> fine;
    const float step = 0.5f;
    const int count = static_cast<int>(plan.span / step) + 1;
    float along = 0.0f;
    for (int i = 0; i <= count; ++i) {
        const float into = std::min(plan.span, static_cast<float>(i) * step);
        const float track_distance = wrap(plan.entry + into, lap);
        const t_layout_sample frame = sample_layout_at(layout, track_distance);
        const t_pit_cut cut = pit_cut_at(plan, into, frame.half_width[side]);
        const float offset = frame.half_width[side] + cut.gap + 0.5f * cut.width;
        const bool garages_here = pit.garage_count > 0 && into >= garage_start_into - PIT_APRON_LEAD &&
                                  into <= garage_end_into + PIT_APRON_LEAD;
        const float reach =
            offset + 0.5f * cut.width + (garages_here ? PIT_APRON + pit.garage_depth : PIT_VERGE);
        if (frame.curvature * -sign > 0.0f && reach * std::fabs(frame.curvature) > INSIDE_CLEARANCE) {
            error = "the pit lane runs beside a bend too tight for it at " + std::to_string(track_distance) +
                    " m; the start straight runs from " + std::to_string(straight_from - lap) + " to " +
                    std::to_string(straight_to) + " m";
            return false;
        }
        t_fine point{track_distance, offset, 0.5f * cut.width, 0.0f,
                     layout_point_beside(layout, track_distance, sign * offset)};
        if (!fine.empty()) {
            const t_layout_vector& last = fine.back().position;
            const float dx = point.position[0] - last[0];
            const float dz = point.position[2] - last[2];
            along += std::sqrt(dx * dx + dz * dz);
        }
        point.along = along;
        fine.push_back(point);
        if (into >= plan.span) {
            break;
        }
    }
    layout.pit_length = along;
    const int pit_count = std::max(2, static_cast<int>(std::lround(along / PIT_SAMPLE_SPACING)));
    layout.pit_spacing = along / static_cast<float>(pit_count);
    const float garage_from = wrap(pit.garage_start - plan.entry, lap);
    const float garage_to = garage_from + static_cast<float>(pit.garage_count) * pit.garage_width;
    if (pit.garage_count > 0 && (garage_from < plan.merge || garage_to > plan.span - plan.merge)) {
        error = "the garages do not fit beside the parallel part of the pit lane, from " +
                std::to_string(plan.merge) + " to " + std::to_string(plan.span - plan.merge) + " m into it";
        return false;
    }
    layout.pit_lane.clear();
    std::size_t at = 0;
    for (int i = 0; i <= pit_count; ++i) {
        const float distance = static_cast<float>(i) * layout.pit_spacing;
        while (at + 2 < fine.size() && fine[at + 1].along < distance) {
            ++at;
        }
        const t_fine& a = fine[at];
        const t_fine& b = fine[at + 1];
        const float gap = b.along - a.along;
        const float t = gap > 0.0f ? std::clamp((distance - a.along) / gap, 0.0f, 1.0f) : 0.0f;
        t_pit_sample sample{};
        sample.distance = distance;
        const float into_a = wrap(a.track_distance - plan.entry, lap);
        const float into_b = into_a + wrap(b.track_distance - a.track_distance, lap);
        const float into = lerp(into_a, into_b, t);
        sample.track_distance = wrap(plan.entry + into, lap);
        sample.track_offset = sign * lerp(a.offset, b.offset, t);
        for (int c = 0; c < 3; ++c) {
            sample.position[c] = lerp(a.position[c], b.position[c], t);
        }
        const float dx = b.position[0] - a.position[0];
        const float dz = b.position[2] - a.position[2];
        const float heading = heading_of(dx, dz);
        sample.forward = {std::sin(heading), 0.0f, std::cos(heading)};
        sample.left = {-std::cos(heading), 0.0f, std::sin(heading)};
        sample.half_width = lerp(a.half_width, b.half_width, t);
        sample.garage_zone = pit.garage_count > 0 && into >= garage_from - 10.0f && into <= garage_to + 10.0f;
        layout.pit_lane.push_back(sample);
    }
    // The track's pit side: an open concrete strip up to the lane, a wall along the parallel part.
    for (t_layout_sample& sample : layout.samples) {
        const float into = wrap(sample.distance - plan.entry, lap);
        if (into > plan.span) {
            continue;
        }
        const t_pit_cut cut = pit_cut_at(plan, into, sample.half_width[side]);
        t_roadside& roadside = sample.sides[side];
        roadside.kerb_width = 0.0f;
        roadside.run_off_width = cut.gap;
        roadside.run_off = t_ground_kind::CONCRETE;
        const bool parallel = into > plan.merge && into < plan.span - plan.merge;
        roadside.wall = parallel;
        sample.pit_wall = parallel;
        sample.pit_lane_width = cut.width;
        sample.garage_apron = pit.garage_count > 0 && into >= garage_from - PIT_APRON_LEAD &&
                              into <= garage_to + PIT_APRON_LEAD;
        sample.pit_apron_width =
            sample.garage_apron ? PIT_APRON + pit.garage_depth + PIT_BEHIND_GARAGES : PIT_VERGE;
    }
    layout.garage_reach = pit.lane_offset + half_lane + PIT_APRON + pit.garage_depth;
    // Garages: their floors beyond the apron, facing the lane.
    layout.garages.clear();
    for (int g = 0; g < pit.garage_count; ++g) {
        const float into = garage_from + (static_cast<float>(g) + 0.5f) * pit.garage_width;
        const float track_distance = wrap(plan.entry + into, lap);
        const t_layout_sample frame = sample_layout_at(layout, track_distance);
        const float reach = pit.lane_offset + half_lane + PIT_APRON + pit.garage_depth * 0.5f;
        t_layout_spot spot{};
        spot.position = layout_point_beside(layout, track_distance, sign * reach);
        spot.heading = frame.heading + sign * PI * 0.5f;  // toward the lane
        spot.heading = wrap_angle(spot.heading);
        spot.track_distance = track_distance;
        layout.garages.push_back(spot);
    }
    return true;
}

// Where two parts of the track come near each other, each keeps the ground nearer to itself: a
// side's ground ends (at a barrier) before it reaches points closer to another part of the lap.
class t_sample_buckets {
public:
    explicit t_sample_buckets(const t_track_layout& layout) : layout_(layout)
    {
        min_x_ = layout.samples.front().position[0];
        min_z_ = layout.samples.front().position[2];
        float max_x = min_x_, max_z = min_z_;
        for (const t_layout_sample& s : layout.samples) {
            min_x_ = std::min(min_x_, s.position[0]);
            min_z_ = std::min(min_z_, s.position[2]);
            max_x = std::max(max_x, s.position[0]);
            max_z = std::max(max_z, s.position[2]);
        }
        columns_ = static_cast<int>((max_x - min_x_) / BUCKET) + 1;
        rows_ = static_cast<int>((max_z - min_z_) / BUCKET) + 1;
        buckets_.resize(static_cast<std::size_t>(columns_ * rows_));
        for (std::size_t i = 0; i < layout.samples.size(); ++i) {
            const auto& p = layout.samples[i].position;
            buckets_[index(column(p[0]), row(p[2]))].push_back(static_cast<int32_t>(i));
        }
    }

    // True when a sample other than those near `own` along the lap lies closer to (x, z) than
    // `distance`, or holds (x, z) within its fixed ground (road, kerb and pit lane) and a gap.
    bool closer_other(float x, float z, float distance, int32_t own, float exclusion,
                      const std::vector<std::array<float, 2>>& fixed) const
    {
        const int reach = static_cast<int>(std::max(distance, widest_fixed_) / BUCKET) + 1;
        const int c0 = column(x), r0 = row(z);
        const float lap = layout_.lap_length;
        const float own_distance = layout_.samples[static_cast<std::size_t>(own)].distance;
        for (int r = std::max(0, r0 - reach); r <= std::min(rows_ - 1, r0 + reach); ++r) {
            for (int c = std::max(0, c0 - reach); c <= std::min(columns_ - 1, c0 + reach); ++c) {
                for (const int32_t j : buckets_[index(c, r)]) {
                    const t_layout_sample& other = layout_.samples[static_cast<std::size_t>(j)];
                    const float apart = std::fabs(past(other.distance, own_distance, lap));
                    if (apart < exclusion) {
                        continue;
                    }
                    const float dx = x - other.position[0], dz = z - other.position[2];
                    const int toward =
                        dx * other.left[0] + dz * other.left[2] >= 0.0f ? SIDE_LEFT : SIDE_RIGHT;
                    const float limit = std::max(
                        distance,
                        fixed[static_cast<std::size_t>(j)][static_cast<std::size_t>(toward)] + NEIGHBOUR_GAP);
                    if (dx * dx + dz * dz < limit * limit) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    void set_widest_fixed(float widest) { widest_fixed_ = widest; }

private:
    static constexpr float BUCKET = 16.0f;
    int column(float x) const { return std::clamp(static_cast<int>((x - min_x_) / BUCKET), 0, columns_ - 1); }
    int row(float z) const { return std::clamp(static_cast<int>((z - min_z_) / BUCKET), 0, rows_ - 1); }
    std::size_t index(int c, int r) const { return static_cast<std::size_t>(r * columns_ + c); }
    const t_track_layout& layout_;
    float widest_fixed_ = 0.0f;
    float min_x_, min_z_;
    int columns_, rows_;
    std::vector<std::vector<int32_t>> buckets_;
};

// The ground of a side that may not be moved: the road and its kerb, and on the pit side where the
// pit lane runs, everything out to the garages.
float fixed_reach(const t_track_layout& layout, const t_layout_sample& sample, int side)
{
    if (side == layout.source.pit.side && sample.pit_lane_width > 0.0f) {
        return layout_side_reach(layout, sample, side);
    }
    return sample.half_width[side] + sample.sides[side].kerb_width;
}

bool separate_neighbours(t_track_layout& layout, std::string& error)
{
    t_sample_buckets buckets(layout);
    std::vector<std::array<float, 2>> fixed(layout.samples.size());
    float widest = 0.0f;
    for (std::size_t i = 0; i < layout.samples.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            fixed[i][static_cast<std::size_t>(side)] = fixed_reach(layout, layout.samples[i], side);
            widest = std::max(widest, fixed[i][static_cast<std::size_t>(side)]);
        }
    }
    buckets.set_widest_fixed(widest + NEIGHBOUR_GAP);
    for (std::size_t i = 0; i < layout.samples.size(); ++i) {
        t_layout_sample& sample = layout.samples[i];
        for (int side = 0; side < 2; ++side) {
            const float sign = side == SIDE_LEFT ? 1.0f : -1.0f;
            const float reach = layout_side_reach(layout, sample, side);
            const float exclusion = std::max(NEIGHBOUR_EXCLUSION, 3.0f * reach);
            // With `nearer`, ground at r also clashes where it lies nearer another part's centre.
            auto clashes = [&](float r, bool nearer = true) {
                return buckets.closer_other(sample.position[0] + sample.left[0] * sign * r,
                                            sample.position[2] + sample.left[2] * sign * r, nearer ? r : 0.0f,
                                            static_cast<int32_t>(i), exclusion, fixed);
            };
            if (!clashes(reach + NEIGHBOUR_GAP)) {
                continue;
            }
            // The fixed ground must be clear of the other part's fixed ground; only the run-off
            // beyond it gives way.
            const float firm = fixed[i][static_cast<std::size_t>(side)];
            if (clashes(std::min(firm, reach), false)) {
                if (layout.crowded.empty() || sample.distance - layout.crowded.back() > 20.0f) {
                    layout.crowded.push_back(sample.distance);
                }
                continue;
            }
            if (firm >= reach) {
                continue;
            }
            float low = firm, high = reach;
            for (int step = 0; step < 8; ++step) {
                const float middle = 0.5f * (low + high);
                (clashes(middle + NEIGHBOUR_GAP) ? high : low) = middle;
            }
            sample.sides[side].run_off_width =
                std::max(0.0f, sample.sides[side].run_off_width - (reach - low));
            sample.sides[side].wall = true;
        }
    }
    if (!layout.crowded.empty()) {
        error = "the track comes too near another part of it at";
        for (const float d : layout.crowded) {
            error += " " + std::to_string(static_cast<int>(d)) + " m";
        }
        return false;
    }
    return true;
}

void place_grid(const t_layout_source& source, t_track_layout& layout, const t_plan& plan,
                float path_of_start)
{
    // Pole sits on the inside of the first corner.
    float first_turn = 1.0f;
    float nearest = plan.length;
    for (const t_corner& corner : plan.corners) {
        const float ahead = wrap(corner.arc_start - path_of_start, plan.length);
        if (corner.curvature != 0.0f && ahead < nearest) {
            nearest = ahead;
            first_turn = corner.curvature;
        }
    }
    const float pole_side = first_turn > 0.0f ? -1.0f : 1.0f;  // right-hander: pole on the right
    layout.grid.clear();
    for (int slot = 0; slot < source.grid_slots; ++slot) {
        const float behind = (GRID_FIRST_SLOT + static_cast<float>(slot)) * source.grid_spacing;
        const float distance = wrap_lap_distance(layout, -behind);
        const t_layout_sample frame = sample_layout_at(layout, distance);
        const float side = (slot % 2 == 0 ? pole_side : -pole_side);
        const float offset =
            side * GRID_COLUMN_SHARE * frame.half_width[side > 0.0f ? SIDE_LEFT : SIDE_RIGHT];
        layout.grid.push_back({layout_point_beside(layout, distance, offset), frame.heading, distance});
    }
}

void measure_bounds(t_track_layout& layout)
{
    std::array<float, 4> bounds{1e30f, 1e30f, -1e30f, -1e30f};
    auto take = [&](const t_layout_vector& p) {
        bounds[0] = std::min(bounds[0], p[0]);
        bounds[1] = std::min(bounds[1], p[2]);
        bounds[2] = std::max(bounds[2], p[0]);
        bounds[3] = std::max(bounds[3], p[2]);
    };
    for (const t_layout_sample& sample : layout.samples) {
        for (int side = 0; side < 2; ++side) {
            const float reach = layout_side_reach(layout, sample, side);
            take(add(sample.position, sample.left, side == SIDE_LEFT ? reach : -reach));
        }
    }
    const float depth = layout.source.pit.garage_depth;
    for (const t_layout_spot& garage : layout.garages) {
        const t_layout_vector forward{std::sin(garage.heading), 0.0f, std::cos(garage.heading)};
        take(add(garage.position, forward, depth));
        take(add(garage.position, forward, -depth));
    }
    layout.bounds = bounds;
}

}  // namespace

bool parse_layout_source(const std::string& text, t_layout_source& source, std::string& error)
{
    source = t_layout_source{};
    source.grid_slots = 12;
    source.land_relief = 6.0f;
    source.grid_spacing = 8.0f;
    t_parser parser;
    parser.current.width = 12.0f;
    parser.current.verge = {15.0f, 15.0f};
    parser.current.wall = {true, true};
    std::istringstream lines(text);
    std::string line;
    try {
        while (std::getline(lines, line)) {
            ++parser.line;
            const t_words words = split_words(parser, line);
            if (!words.empty()) {
                parse_line(parser, words, source);
            }
        }
        if (source.points.size() < 3) {
            fail(parser, "a circuit needs at least three points");
        }
    } catch (const t_parse_error& failure) {
        error = failure.text;
        return false;
    }
    return true;
}

float wrap_lap_distance(const t_track_layout& layout, float distance)
{
    return wrap(distance, layout.lap_length);
}

t_layout_sample sample_layout_at(const t_track_layout& layout, float distance)
{
    const float d = wrap_lap_distance(layout, distance);
    const std::size_t n = layout.samples.size();
    const float position = d / layout.sample_spacing;
    const std::size_t i = std::min(static_cast<std::size_t>(position), n - 1);
    const float t = std::clamp(position - static_cast<float>(i), 0.0f, 1.0f);
    const t_layout_sample& a = layout.samples[i];
    const t_layout_sample& b = layout.samples[(i + 1) % n];
    t_layout_sample sample = t < 0.5f ? a : b;  // discrete values from the nearer sample
    sample.distance = d;
    for (int c = 0; c < 3; ++c) {
        sample.position[c] = lerp(a.position[c], b.position[c], t);
    }
    const float turn = wrap_angle(b.heading - a.heading);
    sample.heading = wrap_angle(a.heading + turn * t);
    sample.forward = {std::sin(sample.heading), 0.0f, std::cos(sample.heading)};
    sample.left = {-std::cos(sample.heading), 0.0f, std::sin(sample.heading)};
    sample.curvature = lerp(a.curvature, b.curvature, t);
    sample.bank = lerp(a.bank, b.bank, t);
    sample.grade = lerp(a.grade, b.grade, t);
    for (int side = 0; side < 2; ++side) {
        sample.half_width[side] = lerp(a.half_width[side], b.half_width[side], t);
        sample.sides[side].run_off_width = lerp(a.sides[side].run_off_width, b.sides[side].run_off_width, t);
    }
    return sample;
}

t_layout_vector layout_point_beside(const t_track_layout& layout, float distance, float offset)
{
    const t_layout_sample frame = sample_layout_at(layout, distance);
    t_layout_vector point = add(frame.position, frame.left, offset);
    const float within = std::clamp(offset, -frame.half_width[SIDE_RIGHT], frame.half_width[SIDE_LEFT]);
    point[1] = frame.position[1] + std::tan(frame.bank) * within;
    return point;
}

float layout_side_reach(const t_track_layout& layout, const t_layout_sample& sample, int side)
{
    const t_roadside& r = sample.sides[side];
    float reach = sample.half_width[side] + r.kerb_width + r.run_off_width;
    if (side == layout.source.pit.side) {
        reach += sample.pit_lane_width + sample.pit_apron_width;
    }
    return reach;
}

bool build_track_layout(const t_layout_source& input, t_track_layout& layout, std::string& error)
{
    layout = t_track_layout{};
    if (input.lap_length < 1000.0f) {
        error = "a circuit needs a lap length of at least 1000 m";
        return false;
    }
    // The points' positions are scaled to the lap length and the corners keep their radii: the
    // turns stay as they are, so the lap is s x perimeter - f for a fixed f, measured where the
    // arcs have room.
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < input.points.size(); ++i) {
        const t_layout_point& a = input.points[i];
        const t_layout_point& b = input.points[(i + 1) % input.points.size()];
        perimeter += std::hypot(b.x - a.x, b.z - a.z);
    }
    t_layout_source source = input;
    for (t_layout_point& point : source.points) {
        point.x *= ROOMY_SCALE;
        point.z *= ROOMY_SCALE;
    }
    t_plan plan;
    if (!make_plan(source.points, plan, error)) {
        return false;
    }
    const float fixed = ROOMY_SCALE * perimeter - plan.length;
    const float scale = (input.lap_length + fixed) / perimeter;
    source = input;
    for (t_layout_point& point : source.points) {
        point.x *= scale;
        point.z *= scale;
    }
    if (!make_plan(source.points, plan, error)) {
        return false;
    }
    layout.source = source;
    layout.lap_length = plan.length;
    layout.scale = scale;
    const int count = std::max(16, static_cast<int>(std::lround(plan.length / LAYOUT_SAMPLE_SPACING)));
    layout.sample_spacing = plan.length / static_cast<float>(count);
    t_profile profile{&source, &plan, make_knots(plan)};
    const float start_path = wrap(source.start_offset, plan.length);
    layout.samples.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        t_layout_sample& sample = layout.samples[static_cast<std::size_t>(i)];
        sample.distance = static_cast<float>(i) * layout.sample_spacing;
        const float path = wrap(start_path + sample.distance, plan.length);
        const t_plan_piece& piece = find_piece(plan, path);
        const t_ground_point ground = advance(piece, path - piece.start);
        float height = 0.0f;
        float grade = 0.0f;
        height_at(profile, path, height, grade);
        sample.position = {ground.x, height, ground.z};
        sample.heading = wrap_angle(ground.heading);
        sample.forward = {std::sin(sample.heading), 0.0f, std::cos(sample.heading)};
        sample.left = {-std::cos(sample.heading), 0.0f, std::sin(sample.heading)};
        sample.curvature = piece.curvature;
        sample.bank = bank_at(profile, path);
        sample.grade = grade;
        const float width = blend(profile, path, [](const t_layout_point& p) { return p.width; });
        sample.half_width = {width * 0.5f, width * 0.5f};
        sample_roadsides(profile, path, sample);
        sample.pit_wall = false;
        sample.pit_lane_width = 0.0f;
        sample.pit_apron_width = 0.0f;
        sample.garage_apron = false;
    }
    // The inside of bends, against the tightest curvature within a few samples.
    for (int i = 0; i < count; ++i) {
        float tightest = 0.0f;
        for (int k = -6; k <= 6; ++k) {
            const float c = layout.samples[static_cast<std::size_t>((i + k + count) % count)].curvature;
            if (std::fabs(c) > std::fabs(tightest)) {
                tightest = c;
            }
        }
        t_layout_sample& sample = layout.samples[static_cast<std::size_t>(i)];
        const float inside_half = sample.half_width[tightest > 0.0f ? SIDE_RIGHT : SIDE_LEFT];
        if (tightest != 0.0f && inside_half + 1.0f > INSIDE_CLEARANCE / std::fabs(tightest)) {
            error = "a bend at " + std::to_string(sample.distance) + " m is too tight for the road's width";
            return false;
        }
        clamp_inside(sample, tightest);
    }
    if (!build_pit_lane(source, layout, error)) {
        return false;
    }
    const bool separate = separate_neighbours(layout, error);
    place_grid(source, layout, plan, start_path);
    measure_bounds(layout);
    return separate;
}

bool load_track_layout(const std::string& path, float lap_length, bool oval, t_track_layout& layout,
                       std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    t_layout_source source;
    const bool parsed = parse_layout_source(text.str(), source, error);
    source.lap_length = lap_length;
    source.oval = oval;
    if (!parsed || !build_track_layout(source, layout, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
