#include "tracks/track_scenery.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "tracks/scenery_mesh.h"
#include "tracks/track_props.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float FULL_TURN = 2.0f * PI;
constexpr uint8_t GEOMETRY_PRELIT = 0x01;
constexpr int16_t STATIC_LINK = -1;  // the link value of a placed object that never moves

// Sky dome: rings from the zenith down to a little below the horizon, where the sky picture
// shows the distant land.
constexpr int SKY_SEGMENTS = 32;
constexpr int SKY_RINGS = 8;
constexpr float SKY_HORIZON_V = 0.85f;      // where the sky picture puts the horizon
constexpr float SKY_BELOW_HORIZON = 0.25f;  // radians the dome reaches under the horizon

// The grass that carries the land on to the horizon, below the circuit's own ground.
constexpr float APRON_TILE = 200.0f;     // metres
constexpr float APRON_REPEAT = 16.0f;    // metres of grass picture
constexpr float APRON_MARGIN = 1800.0f;  // beyond the layout's bounds
constexpr float APRON_DROP = 2.0f;       // below the lowest road: far enough for the depth buffer

// TV cameras.
constexpr float TV_STRETCH = 340.0f;           // metres of lap a camera aims to cover
constexpr float TV_REGION_HALF_WIDTH = 30.0f;  // either side of the centre line
constexpr float TV_REGION_STEP = 8.0f;
constexpr float TV_TOWER_SETBACK = 14.0f;  // beyond the road's outer reach
constexpr float TV_LENS_HEIGHT = 8.6f;     // above the tower's foot
constexpr int32_t TV_CAMERA_KIND = 1;      // aims at the car
constexpr std::array<float, 5> TV_PARAMETERS = {0.0f, 0.25f, 0.4f, 0.0f,
                                                0.0f};  // delay, focus lag, zoom delay
constexpr float TV_FOV_LOWER_LIMIT = 0.10f;             // radians
constexpr float TV_FRAMING_WIDTH = 5.0f;                // metres either side of the car
constexpr float TV_STATIC_FOV = 0.7f;                   // radians

// Placement.
constexpr float CLEARANCE_CELL = 32.0f;
constexpr float TREE_SPACING = 9.0f;  // metres of lap per tree tried
constexpr float TREE_REACH = 160.0f;  // farthest from the road
// No tree stands this near a TV tower: a crown before the lens would fill the picture.
constexpr float TREE_TOWER_CLEARANCE = 45.0f;  // metres
constexpr float HOARDING_STEP = 14.0f;         // metres of lap between boards outside a bend
constexpr float HOARDING_STRAIGHT_STEP = 60.0f;
constexpr float FLOODLIGHT_STEP = 170.0f;
constexpr float MARKER_BEFORE_CORNER[] = {100.0f, 200.0f, 300.0f};
constexpr int FLASHES_PER_STAND = 8;

struct t_weather_light {
    std::array<float, 3> sun_direction;  // from the sun, unit
    std::array<float, 4> sun;            // colours 0 to 1
    std::array<float, 4> ambient;
    std::array<float, 4> cockpit;
};

constexpr std::array<t_weather_light, TRACK_WEATHER_COUNT> WEATHER_LIGHTS = {{
    {{-0.42f, -0.78f, 0.46f},
     {1.0f, 0.96f, 0.86f, 1.0f},
     {0.46f, 0.48f, 0.54f, 1.0f},
     {0.9f, 0.9f, 0.88f, 1.0f}},
    {{-0.20f, -0.95f, 0.24f},
     {0.55f, 0.57f, 0.60f, 1.0f},
     {0.52f, 0.54f, 0.57f, 1.0f},
     {0.62f, 0.63f, 0.66f, 1.0f}},
    // Night: the floodlights' wash, which the ground also has, more than the moon.
    {{0.30f, -0.72f, -0.62f},
     {0.40f, 0.41f, 0.48f, 1.0f},
     {0.42f, 0.42f, 0.46f, 1.0f},
     {0.40f, 0.40f, 0.45f, 1.0f}},
}};

struct t_placement {
    t_prop_kind kind;
    t_layout_vector position;
    float heading;
};

// Road, pit lane and garages as discs that props keep out of.
struct t_clearance {
    struct t_disc {
        float x, z, radius;
    };
    std::unordered_map<int64_t, std::vector<t_disc>> cells;
    float largest = 0.0f;
};

int64_t cell_key(int32_t column, int32_t row)
{
    return (static_cast<int64_t>(column) << 32) ^ static_cast<uint32_t>(row);
}

int32_t cell_of(float value)
{
    return static_cast<int32_t>(std::floor(value / CLEARANCE_CELL));
}

void add_disc(t_clearance& clearance, float x, float z, float radius)
{
    clearance.cells[cell_key(cell_of(x), cell_of(z))].push_back({x, z, radius});
    clearance.largest = std::max(clearance.largest, radius);
}

bool is_clear(const t_clearance& clearance, float x, float z, float margin)
{
    const int32_t reach = static_cast<int32_t>(std::ceil((clearance.largest + margin) / CLEARANCE_CELL));
    for (int32_t column = cell_of(x) - reach; column <= cell_of(x) + reach; ++column) {
        for (int32_t row = cell_of(z) - reach; row <= cell_of(z) + reach; ++row) {
            const auto found = clearance.cells.find(cell_key(column, row));
            if (found == clearance.cells.end()) {
                continue;
            }
            for (const t_clearance::t_disc& disc : found->second) {
                const float dx = disc.x - x;
                const float dz = disc.z - z;
                const float limit = disc.radius + margin;
                if (dx * dx + dz * dz < limit * limit) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The footprint's corners and middle, all clear.
bool is_area_clear(const t_clearance& clearance, const t_layout_vector& at, float heading, float half_width,
                   float front, float back, float margin)
{
    const float fx = std::sin(heading), fz = std::cos(heading);
    const float sx = std::cos(heading), sz = -std::sin(heading);
    for (float across : {-half_width, 0.0f, half_width}) {
        for (float along : {front, (front + back) * 0.5f, back}) {
            if (!is_clear(clearance, at[0] + sx * across + fx * along, at[2] + sz * across + fz * along,
                          margin)) {
                return false;
            }
        }
    }
    return true;
}

float outer_reach(const t_layout_sample& sample, int side)
{
    const t_roadside& roadside = sample.sides[side];
    return sample.half_width[side] + roadside.kerb_width + roadside.run_off_width;
}

t_clearance make_clearance(const t_track_layout& layout)
{
    t_clearance clearance;
    for (const t_layout_sample& sample : layout.samples) {
        // One disc per side, centred on that side's half of the ground.
        for (int side = 0; side < 2; ++side) {
            const float reach = outer_reach(sample, side);
            const float sign = side == SIDE_LEFT ? 1.0f : -1.0f;
            add_disc(clearance, sample.position[0] + sample.left[0] * sign * reach * 0.5f,
                     sample.position[2] + sample.left[2] * sign * reach * 0.5f, reach * 0.5f + 1.5f);
        }
    }
    for (const t_pit_sample& sample : layout.pit_lane) {
        add_disc(clearance, sample.position[0], sample.position[2], sample.half_width + 4.0f);
    }
    const float depth = layout.source.pit.garage_depth;
    for (const t_layout_spot& garage : layout.garages) {
        add_disc(clearance, garage.position[0], garage.position[2],
                 std::max(depth, layout.source.pit.garage_width));
    }
    return clearance;
}

float heading_of(float dx, float dz)
{
    return std::atan2(dx, dz);
}

// A number of the circuit's own, from its shape, so that circuits differ but each builds the same.
uint32_t circuit_character(const t_track_layout& layout)
{
    uint32_t hash = 2166136261u;
    for (const t_layout_point& point : layout.source.points) {
        hash = (hash ^ static_cast<uint32_t>(static_cast<int32_t>(point.x))) * 16777619u;
        hash = (hash ^ static_cast<uint32_t>(static_cast<int32_t>(point.z))) * 16777619u;
    }
    return hash >> 8;
}

uint32_t next_random(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
}

float random_between(uint32_t& state, float low, float high)
{
    return low + (high - low) * static_cast<float>(next_random(state)) / 32767.0f;
}

// ---- placing the props ----

struct t_scenery {
    const t_track_layout& layout;
    t_track_weather weather;
    t_clearance clearance;
    std::vector<t_placement> placements;
    uint32_t random;
    const t_land_height& land_height;  // may be empty: the land lies level with the road's edge
    uint32_t character;                // per circuit: how many stands, which sponsors first
    uint32_t oak_share;                // per cent of the trees
};

// The point beside the road at lap distance d, offset beyond the side's outer reach, and the
// heading that faces the track from there. Beyond the reach a prop stands on the land.
t_placement place_beside(const t_scenery& scenery, t_prop_kind kind, float distance, int side, float beyond)
{
    const t_track_layout& layout = scenery.layout;
    const t_layout_sample frame = sample_layout_at(layout, distance);
    const float sign = side == SIDE_LEFT ? 1.0f : -1.0f;
    const float offset = outer_reach(frame, side) + beyond;
    t_layout_vector at = layout_point_beside(layout, distance, sign * offset);
    if (beyond > 0.0f && scenery.land_height) {
        at[1] = scenery.land_height(at[0], at[2]);
    }
    return {kind, at, heading_of(-frame.left[0] * sign, -frame.left[2] * sign)};
}

int pit_side(const t_track_layout& layout)
{
    return layout.source.pit.side;
}

void place_pit_buildings(t_scenery& scenery)
{
    const t_track_layout& layout = scenery.layout;
    const float depth = layout.source.pit.garage_depth;
    for (const t_layout_spot& garage : layout.garages) {
        const t_layout_vector forward{std::sin(garage.heading), 0.0f, std::cos(garage.heading)};
        scenery.placements.push_back({PROP_GARAGE,
                                      {garage.position[0] + forward[0] * depth * 0.5f, garage.position[1],
                                       garage.position[2] + forward[2] * depth * 0.5f},
                                      garage.heading});
    }
    if (layout.garages.empty()) {
        return;
    }
    // The control tower stands past the last garage, in line with the row.
    const t_layout_spot& last = layout.garages.back();
    const t_layout_spot& first = layout.garages.front();
    float dx = last.position[0] - first.position[0];
    float dz = last.position[2] - first.position[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 1.0f) {
        dx = std::cos(last.heading);
        dz = -std::sin(last.heading);
    } else {
        dx /= length;
        dz /= length;
    }
    const float along = layout.source.pit.garage_width * 0.5f + PROP_PIT_BUILDING_WIDTH * 0.5f + 2.0f;
    const t_layout_vector forward{std::sin(last.heading), 0.0f, std::cos(last.heading)};
    scenery.placements.push_back(
        {PROP_PIT_BUILDING,
         {last.position[0] + dx * along + forward[0] * depth * 0.5f, last.position[1],
          last.position[2] + dz * along + forward[2] * depth * 0.5f},
         last.heading});
}

void place_gantry(t_scenery& scenery)
{
    const t_layout_sample& start = scenery.layout.samples.front();
    scenery.placements.push_back({PROP_START_GANTRY, start.position, start.heading});
}

// Grandstands: along the start straight opposite the pits, and outside the corners with the
// widest run-off.
void place_grandstands(t_scenery& scenery)
{
    const t_track_layout& layout = scenery.layout;
    const int far_side = pit_side(layout) == SIDE_LEFT ? SIDE_RIGHT : SIDE_LEFT;
    std::vector<std::pair<float, int>> sites;
    // Two to four stands opposite the pits, the grid's end always among them.
    const int main_stands = 2 + static_cast<int>(scenery.character % 3);
    for (int i = 0; i < main_stands; ++i) {
        sites.push_back({wrap_lap_distance(layout, 55.0f - 55.0f * static_cast<float>(i)), far_side});
    }
    // The corners: the widest outside run-off of each bend.
    struct t_bend {
        float distance;
        float run_off;
        int side;
    };
    std::vector<t_bend> bends;
    const std::size_t count = layout.samples.size();
    for (std::size_t i = 0; i < count; ++i) {
        const t_layout_sample& s = layout.samples[i];
        if (std::fabs(s.curvature) < 1.0f / 250.0f) {
            continue;
        }
        const int outside = s.curvature > 0.0f ? SIDE_LEFT : SIDE_RIGHT;
        const float run_off = s.sides[outside].run_off_width;
        if (!bends.empty() && s.distance - bends.back().distance < 150.0f) {
            if (run_off > bends.back().run_off) {
                bends.back() = {s.distance, run_off, outside};
            }
            continue;
        }
        bends.push_back({s.distance, run_off, outside});
    }
    std::sort(bends.begin(), bends.end(),
              [](const t_bend& a, const t_bend& b) { return a.run_off > b.run_off; });
    const std::size_t corner_stands = 3 + scenery.character / 3 % 3;
    for (std::size_t i = 0; i < bends.size() && i < corner_stands; ++i) {
        sites.push_back({bends[i].distance, bends[i].side});
    }
    for (const auto& [distance, side] : sites) {
        t_placement stand = place_beside(scenery, PROP_GRANDSTAND, distance, side, 9.0f);
        if (scenery.land_height) {
            // On a slope the stand stands on its lowest corner, so that no edge floats.
            const float fx = std::sin(stand.heading), fz = std::cos(stand.heading);
            const float sx = std::cos(stand.heading), sz = -std::sin(stand.heading);
            for (float across : {-PROP_STAND_LENGTH * 0.5f, PROP_STAND_LENGTH * 0.5f}) {
                for (float along : {0.0f, -PROP_STAND_DEPTH}) {
                    stand.position[1] = std::min(
                        stand.position[1], scenery.land_height(stand.position[0] + sx * across + fx * along,
                                                               stand.position[2] + sz * across + fz * along));
                }
            }
        }
        if (is_area_clear(scenery.clearance, stand.position, stand.heading, PROP_STAND_LENGTH * 0.5f, 2.0f,
                          -PROP_STAND_DEPTH, 1.0f)) {
            scenery.placements.push_back(stand);
            add_disc(scenery.clearance, stand.position[0], stand.position[2], PROP_STAND_LENGTH * 0.5f);
        }
    }
}

// Hoardings behind the walls: close together on the outside of bends, spaced out along the
// straights.
void place_hoardings(t_scenery& scenery)
{
    const t_track_layout& layout = scenery.layout;
    auto sponsor = static_cast<int>(scenery.character % 8);
    std::array<float, 2> last = {-1000.0f, -1000.0f};
    for (const t_layout_sample& s : layout.samples) {
        const bool bend = std::fabs(s.curvature) > 1.0f / 400.0f;
        for (int side = 0; side < 2; ++side) {
            const bool outside = bend && (s.curvature > 0.0f) == (side == SIDE_LEFT);
            const float step = outside ? HOARDING_STEP : bend ? 1e9f : HOARDING_STRAIGHT_STEP;
            if (!s.sides[side].wall || s.distance - last[side] < step) {
                continue;
            }
            const t_placement board = place_beside(
                scenery, static_cast<t_prop_kind>(PROP_HOARDING_1 + sponsor % 8), s.distance, side, 2.2f);
            if (is_clear(scenery.clearance, board.position[0], board.position[2], 0.2f)) {
                scenery.placements.push_back(board);
                ++sponsor;
                last[side] = s.distance;
            }
        }
    }
}

void place_floodlights(t_scenery& scenery)
{
    const t_track_layout& layout = scenery.layout;
    int side = SIDE_LEFT;
    for (float distance = 40.0f; distance < layout.lap_length - 40.0f; distance += FLOODLIGHT_STEP) {
        const t_placement mast = place_beside(scenery, PROP_FLOODLIGHT, distance, side, 6.0f);
        if (is_clear(scenery.clearance, mast.position[0], mast.position[2], 2.0f)) {
            scenery.placements.push_back(mast);
        }
        side = side == SIDE_LEFT ? SIDE_RIGHT : SIDE_LEFT;
    }
}

// Distance boards before every corner that follows a straight, on the outside of the bend.
void place_marker_boards(t_scenery& scenery)
{
    const t_track_layout& layout = scenery.layout;
    const std::size_t count = layout.samples.size();
    const float spacing = layout.sample_spacing;
    const auto straight_samples = static_cast<std::size_t>(320.0f / spacing);
    for (std::size_t i = 0; i < count; ++i) {
        const t_layout_sample& s = layout.samples[i];
        const t_layout_sample& before = layout.samples[(i + count - 1) % count];
        if (std::fabs(s.curvature) < 1.0f / 120.0f || std::fabs(before.curvature) >= 1.0f / 120.0f) {
            continue;
        }
        bool straight = true;
        for (std::size_t k = 1; k <= straight_samples && straight; ++k) {
            straight = std::fabs(layout.samples[(i + count - k) % count].curvature) < 1.0f / 500.0f;
        }
        if (!straight) {
            continue;
        }
        const int outside = s.curvature > 0.0f ? SIDE_LEFT : SIDE_RIGHT;
        const std::array<t_prop_kind, 3> kinds = {PROP_MARKER_100, PROP_MARKER_200, PROP_MARKER_300};
        for (std::size_t b = 0; b < kinds.size(); ++b) {
            const float distance = wrap_lap_distance(layout, s.distance - MARKER_BEFORE_CORNER[b]);
            const t_layout_sample frame = sample_layout_at(layout, distance);
            const float sign = outside == SIDE_LEFT ? 1.0f : -1.0f;
            const float offset = frame.half_width[outside] + frame.sides[outside].kerb_width + 2.5f;
            // Boards face the cars coming towards them: the prop's -z looks back down the track.
            scenery.placements.push_back(
                {kinds[b], layout_point_beside(layout, distance, sign * offset), frame.heading});
        }
    }
}

// Cones along the pit entry's outer edge, poles along the exit's.
void place_pit_markers(t_scenery& scenery)
{
    const auto& lane = scenery.layout.pit_lane;
    if (lane.size() < 40) {
        return;
    }
    const float away = pit_side(scenery.layout) == SIDE_LEFT ? 1.0f : -1.0f;
    auto put = [&](t_prop_kind kind, const t_pit_sample& sample) {
        const float offset = sample.half_width + 0.8f;
        scenery.placements.push_back(
            {kind,
             {sample.position[0] + sample.left[0] * away * offset, sample.position[1],
              sample.position[2] + sample.left[2] * away * offset},
             std::atan2(sample.forward[0], sample.forward[2])});
    };
    for (std::size_t i = 4; i < 40; i += 4) {
        put(PROP_CONE, lane[i]);
    }
    for (std::size_t i = lane.size() - 36; i < lane.size() - 4; i += 8) {
        put(PROP_POLE, lane[i]);
    }
}

// Tyre walls in front of the barrier on the outside of slow corners.
void place_tyre_stacks(t_scenery& scenery)
{
    const t_track_layout& layout = scenery.layout;
    float last = -1000.0f;
    for (const t_layout_sample& s : layout.samples) {
        if (std::fabs(s.curvature) < 1.0f / 90.0f || s.distance - last < 4.0f) {
            continue;
        }
        const int outside = s.curvature > 0.0f ? SIDE_LEFT : SIDE_RIGHT;
        if (!s.sides[outside].wall) {
            continue;
        }
        scenery.placements.push_back(place_beside(scenery, PROP_TYRE_STACK, s.distance, outside, -0.5f));
        last = s.distance;
    }
}

bool is_near_camera_tower(const t_scenery& scenery, const t_layout_vector& at)
{
    for (const t_placement& placement : scenery.placements) {
        if (placement.kind == PROP_CAMERA_TOWER &&
            std::hypot(placement.position[0] - at[0], placement.position[2] - at[2]) < TREE_TOWER_CLEARANCE) {
            return true;
        }
    }
    return false;
}

void place_trees(t_scenery& scenery)
{
    const t_track_layout& layout = scenery.layout;
    for (float distance = 0.0f; distance < layout.lap_length; distance += TREE_SPACING) {
        for (int side = 0; side < 2; ++side) {
            const float beyond = 12.0f + random_between(scenery.random, 0.0f, TREE_REACH) *
                                             random_between(scenery.random, 0.2f, 1.0f);
            const float along = distance + random_between(scenery.random, -4.0f, 4.0f);
            t_placement tree = place_beside(
                scenery,
                next_random(scenery.random) % 100 < scenery.oak_share ? PROP_TREE_OAK : PROP_TREE_PINE, along,
                side, beyond);
            tree.heading = random_between(scenery.random, 0.0f, FULL_TURN);
            tree.position[1] -= 0.2f;  // the trunk stands in the ground, not on it
            if (is_clear(scenery.clearance, tree.position[0], tree.position[2], 6.0f) &&
                !is_near_camera_tower(scenery, tree.position)) {
                scenery.placements.push_back(tree);
            }
        }
    }
}

// ---- sky, ground and lights ----

int32_t add_geometry(t_object_source& source, t_source_geometry geometry)
{
    source.geometries.push_back(std::move(geometry));
    return static_cast<int32_t>(source.geometries.size() - 1);
}

int32_t add_object(t_object_source& source, t_source_object object)
{
    source.names[SOURCE_OBJECT_NAMES].push_back(object.name);
    source.objects.push_back(std::move(object));
    return static_cast<int32_t>(source.objects.size() - 1);
}

int32_t add_single_geometry_object(t_object_source& source, const std::string& name, int32_t geometry,
                                   float distance)
{
    t_source_object object{};
    object.name = name;
    object.compound = true;
    object.main_geometry = geometry;
    object.level_geometries = {geometry};
    if (distance > 0.0f) {
        object.distances = {distance};
    }
    return add_object(source, std::move(object));
}

// A dome seen from inside, its picture wrapped once round.
t_source_geometry make_dome(t_object_source& source, const std::string& name, const std::string& texture,
                            float radius, int segments, int rings)
{
    t_source_geometry dome{};
    dome.name = name;
    dome.flags = GEOMETRY_PRELIT;
    t_source_batch& sky = get_scenery_batch(source, dome, texture);
    // Elevation of each ring: from straight up to below the horizon; v follows the picture.
    auto ring_elevation = [&](int ring) {
        if (ring <= rings) {
            return PI * 0.5f * (1.0f - static_cast<float>(ring) / static_cast<float>(rings));
        }
        return -SKY_BELOW_HORIZON;
    };
    auto ring_v = [&](int ring) {
        return ring <= rings ? SKY_HORIZON_V * static_cast<float>(ring) / static_cast<float>(rings) : 1.0f;
    };
    for (int ring = 0; ring <= rings; ++ring) {
        const float e0 = ring_elevation(ring), e1 = ring_elevation(ring + 1);
        const float v0 = ring_v(ring), v1 = ring_v(ring + 1);
        for (int s = 0; s < segments; ++s) {
            const float a0 = FULL_TURN * static_cast<float>(s) / static_cast<float>(segments);
            const float a1 = FULL_TURN * static_cast<float>(s + 1) / static_cast<float>(segments);
            auto point = [&](float azimuth, float elevation) {
                if (elevation >= PI * 0.5f) {
                    return t_mesh_point{0.0f, radius, 0.0f};  // exactly, so the top ring closes
                }
                return t_mesh_point{radius * std::cos(elevation) * std::sin(azimuth),
                                    radius * std::sin(elevation),
                                    radius * std::cos(elevation) * std::cos(azimuth)};
            };
            const float u0 = static_cast<float>(s) / static_cast<float>(segments);
            const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
            const t_mesh_point middle = point((a0 + a1) * 0.5f, (e0 + e1) * 0.5f);
            add_scenery_quad(sky, {point(a0, e0), point(a1, e0), point(a1, e1), point(a0, e1)},
                             {t_mesh_uv{u0, v0}, t_mesh_uv{u1, v0}, t_mesh_uv{u1, v1}, t_mesh_uv{u0, v1}},
                             {-middle[0], -middle[1], -middle[2]});
        }
    }
    finish_scenery_geometry(dome);
    return dome;
}

t_source_geometry make_ground_apron(t_object_source& source, const t_track_layout& layout)
{
    t_source_geometry apron{};
    apron.name = "GROUND_APRON_SHAPE";
    float lowest = layout.samples.front().position[1];
    for (const t_layout_sample& s : layout.samples) {
        lowest = std::min(lowest, s.position[1]);
    }
    const float y = lowest - APRON_DROP;
    const float x0 = std::floor((layout.bounds[0] - APRON_MARGIN) / APRON_TILE) * APRON_TILE;
    const float z0 = std::floor((layout.bounds[1] - APRON_MARGIN) / APRON_TILE) * APRON_TILE;
    const float x1 = layout.bounds[2] + APRON_MARGIN;
    const float z1 = layout.bounds[3] + APRON_MARGIN;
    const float repeats = APRON_TILE / APRON_REPEAT;
    // A batch holds at most 65535 vertices: a new one every few thousand tiles.
    t_source_batch* grass = nullptr;
    for (float x = x0; x < x1; x += APRON_TILE) {
        for (float z = z0; z < z1; z += APRON_TILE) {
            if (grass == nullptr || grass->vertices.size() > 60000) {
                t_source_batch batch{};
                batch.texture = find_or_add_texture(source, "GRASS_FIELD");
                batch.colour = 0xFFFFFFFF;
                apron.batches.push_back(std::move(batch));
                grass = &apron.batches.back();
            }
            add_scenery_quad(
                *grass,
                {t_mesh_point{x, y, z}, t_mesh_point{x + APRON_TILE, y, z},
                 t_mesh_point{x + APRON_TILE, y, z + APRON_TILE}, t_mesh_point{x, y, z + APRON_TILE}},
                {t_mesh_uv{0, 0}, t_mesh_uv{repeats, 0}, t_mesh_uv{repeats, repeats}, t_mesh_uv{0, repeats}},
                {0, 1, 0});
        }
    }
    return apron;
}

int32_t add_world_region(t_object_source& source, const t_track_layout& layout)
{
    t_source_region region{};
    region.name = "WHOLE_TRACK";
    const float margin = 5000.0f;
    const float x0 = layout.bounds[0] - margin, z0 = layout.bounds[1] - margin;
    const float x1 = layout.bounds[2] + margin, z1 = layout.bounds[3] + margin;
    region.triangles.push_back({x0, z0, x1, z0, x0, z1});
    region.triangles.push_back({x1, z0, x1, z1, x0, z1});
    source.regions.push_back(std::move(region));
    return static_cast<int32_t>(source.regions.size() - 1);
}

int32_t find_or_add_name(std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) {
        return static_cast<int32_t>(found - names.begin());
    }
    names.push_back(name);
    return static_cast<int32_t>(names.size() - 1);
}

t_source_light make_light(t_object_source& source, const char* name, int32_t region)
{
    t_source_light light{};
    light.name = find_or_add_name(source.names[SOURCE_LIGHT_NAMES], name);
    light.region = region;
    light.radius_squared = 1.0e12f;
    return light;
}

void add_sky_lights(t_object_source& source, t_source_object& sky, const t_weather_light& lights,
                    int32_t region)
{
    t_source_light sun = make_light(source, "SUNLIGHT", region);
    sun.vector_a = lights.sun_direction;
    sun.colour_1 = lights.sun;
    sun.colour_2 = lights.ambient;
    for (int i = 0; i < 3; ++i) {
        sun.centre[i] = -lights.sun_direction[i] * SKYDOME_RADIUS * 0.9f;
    }
    sun.vector_b = sun.centre;
    sky.lights.push_back(sun);
    t_source_light cockpit = make_light(source, "COCKPIT", region);
    cockpit.colour_1 = lights.cockpit;
    cockpit.colour_2 = lights.cockpit;
    sky.lights.push_back(cockpit);
}

// ---- cameras ----

// The triangle pairs of the road's band from one lap distance to another.
t_source_region make_stretch_region(const t_track_layout& layout, const std::string& name, float from,
                                    float to)
{
    t_source_region region{};
    region.name = name;
    const float length = to - from;
    const int steps = std::max(1, static_cast<int>(std::ceil(length / TV_REGION_STEP)));
    for (int i = 0; i < steps; ++i) {
        const float d0 = wrap_lap_distance(layout, from + length * static_cast<float>(i) / steps);
        const float d1 = wrap_lap_distance(layout, from + length * static_cast<float>(i + 1) / steps);
        const t_layout_sample a = sample_layout_at(layout, d0);
        const t_layout_sample b = sample_layout_at(layout, d1);
        auto edge = [](const t_layout_sample& s, float sign) {
            return std::array<float, 2>{s.position[0] + s.left[0] * sign * TV_REGION_HALF_WIDTH,
                                        s.position[2] + s.left[2] * sign * TV_REGION_HALF_WIDTH};
        };
        const auto al = edge(a, 1), ar = edge(a, -1), bl = edge(b, 1), br = edge(b, -1);
        for (std::array<float, 6> t : {std::array<float, 6>{al[0], al[1], ar[0], ar[1], bl[0], bl[1]},
                                       std::array<float, 6>{ar[0], ar[1], br[0], br[1], bl[0], bl[1]}}) {
            // The inside test wants the corners turning one way round.
            const float turn = (t[2] - t[0]) * (t[5] - t[1]) - (t[3] - t[1]) * (t[4] - t[0]);
            if (turn > 0.0f) {
                std::swap(t[2], t[4]);
                std::swap(t[3], t[5]);
            }
            region.triangles.push_back(t);
        }
    }
    return region;
}

t_source_camera make_static_camera(const std::string& name, int32_t region, int32_t kind,
                                   const t_layout_vector& at, const t_layout_vector& look_at, float fov)
{
    t_source_camera camera{};
    camera.name = name;
    camera.region = region;
    camera.kind = kind;
    camera.weighting = (1u << SOURCE_CAMERA_CHANNELS) - 1;
    camera.position = at;
    const float dx = look_at[0] - at[0], dy = look_at[1] - at[1], dz = look_at[2] - at[2];
    const float heading = std::atan2(dx, dz);
    const float pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    camera.static_values = {at[0], at[1], at[2], heading, pitch, 0.0f, fov};
    return camera;
}

// One camera per stretch of about TV_STRETCH metres, on a tower outside the stretch's middle.
void add_tv_cameras(t_scenery& scenery, t_object_source& source, t_source_object& group)
{
    const t_track_layout& layout = scenery.layout;
    const int count = std::max(4, static_cast<int>(std::round(layout.lap_length / TV_STRETCH)));
    const float stretch = layout.lap_length / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float from = stretch * static_cast<float>(i);
        const float middle = from + stretch * 0.5f;
        const t_layout_sample frame = sample_layout_at(layout, middle);
        const int outside = frame.curvature > 0.0f ? SIDE_LEFT : SIDE_RIGHT;
        // The tower stands clear of the road; when the outside is crowded, the inside will do.
        t_placement tower = place_beside(scenery, PROP_CAMERA_TOWER, middle, outside, TV_TOWER_SETBACK);
        if (!is_clear(scenery.clearance, tower.position[0], tower.position[2], 2.0f)) {
            tower = place_beside(scenery, PROP_CAMERA_TOWER, middle, 1 - outside, TV_TOWER_SETBACK);
        }
        scenery.placements.push_back(tower);
        char name[16];
        std::snprintf(name, sizeof(name), "TV_%02d", i + 1);
        source.regions.push_back(
            make_stretch_region(layout, std::string(name) + "_STRETCH", from - 2.0f, from + stretch + 2.0f));
        const t_layout_vector lens = {tower.position[0], tower.position[1] + TV_LENS_HEIGHT,
                                      tower.position[2]};
        t_source_camera camera = make_static_camera(name, static_cast<int32_t>(source.regions.size() - 1),
                                                    TV_CAMERA_KIND, lens, frame.position, TV_STATIC_FOV);
        camera.parameters = TV_PARAMETERS;
        camera.angles = {TV_FOV_LOWER_LIMIT, TV_FRAMING_WIDTH};
        source.names[SOURCE_CAMERA_NAMES].push_back(camera.name);
        source.cameras.push_back(std::move(camera));
        const auto index = static_cast<int32_t>(source.cameras.size() - 1);
        group.camera_references.push_back({index, index});
    }
    // The front end's view of the track: over the grid from the outside of the straight.
    const t_layout_spot slot = layout.grid.size() > 3 ? layout.grid[3]
                               : layout.grid.empty()
                                   ? t_layout_spot{layout.samples.front().position, 0.0f, 0.0f}
                                   : layout.grid.front();
    const t_layout_sample frame = sample_layout_at(layout, slot.track_distance);
    const int away = pit_side(layout) == SIDE_LEFT ? SIDE_RIGHT : SIDE_LEFT;
    const float sign = away == SIDE_LEFT ? 1.0f : -1.0f;
    const t_layout_vector eye =
        layout_point_beside(layout, wrap_lap_distance(layout, slot.track_distance + 25.0f),
                            sign * (frame.half_width[away] + 12.0f));
    t_source_camera ui =
        make_static_camera("UI_TEST_CAMERA", -1, 0, {eye[0], eye[1] + 7.0f, eye[2]}, slot.position, 0.9f);
    source.names[SOURCE_CAMERA_NAMES].push_back(ui.name);
    source.cameras.push_back(std::move(ui));
    const auto index = static_cast<int32_t>(source.cameras.size() - 1);
    group.camera_references.push_back({index, index});
}

// The obstacle code knows a movable object by its group: group name i must name object i.
void name_obstacle_groups(t_object_source& source, const t_prop_objects& props)
{
    auto& groups = source.names[SOURCE_GROUP_NAMES];
    const std::array<std::pair<t_prop_kind, const char*>, 3> named = {
        {{PROP_CONE, "CONES"}, {PROP_MARKER_100, "MARKER_BOARDS"}, {PROP_POLE, "POLE"}}};
    int32_t highest = 0;
    for (const auto& [kind, name] : named) {
        highest = std::max(highest, props[kind]);
    }
    while (static_cast<int32_t>(groups.size()) <= highest) {
        groups.push_back("UNUSED_GROUP_" + std::to_string(groups.size()));
    }
    for (const auto& [kind, name] : named) {
        groups[static_cast<std::size_t>(props[kind])] = name;
    }
}

t_source_link make_link(const t_prop_objects& props, const t_placement& placement)
{
    t_source_link link{};
    const int32_t object = props[placement.kind];
    link.object = object;
    link.values = {is_movable_prop(placement.kind) ? static_cast<int16_t>(object) : STATIC_LINK, 0};
    const std::array<float, 6> words = {
        placement.position[0], placement.position[1], placement.position[2], -placement.heading, 0.0f, 0.0f};
    for (std::size_t i = 0; i < words.size(); ++i) {
        link.words[i] = std::bit_cast<int32_t>(words[i]);
    }
    return link;
}

}  // namespace

// Photographers' flashes among the crowds: points of the road group, which the loader hangs on
// the sector cells under them. A point must lie on the grid, which reaches half a cell beyond
// the outermost road pieces.
void add_camera_flashes(t_object_source& source, const std::string& directory,
                        const std::vector<t_placement>& placements)
{
    const std::string road_name = directory + "_CUT_UP";
    const auto road = std::find_if(source.objects.begin(), source.objects.end(),
                                   [&](const t_source_object& object) { return object.name == road_name; });
    if (road == source.objects.end() || road->links.empty()) {
        return;
    }
    std::array<float, 4> grid = {1e30f, 1e30f, -1e30f, -1e30f};  // min x, min z, max x, max z
    float cell = 0.0f;
    for (const t_source_link& link : road->links) {
        const float x = std::bit_cast<float>(link.words[0]);
        const float z = std::bit_cast<float>(link.words[2]);
        grid = {std::min(grid[0], x), std::min(grid[1], z), std::max(grid[2], x), std::max(grid[3], z)};
        const t_source_object& piece = source.objects[static_cast<std::size_t>(link.object)];
        if (cell == 0.0f && piece.main_geometry > 0) {
            float low = 1e30f;
            float high = -1e30f;
            for (const t_source_batch& batch :
                 source.geometries[static_cast<std::size_t>(piece.main_geometry)].batches) {
                for (const t_source_vertex& vertex : batch.vertices) {
                    low = std::min(low, vertex.position[0]);
                    high = std::max(high, vertex.position[0]);
                }
            }
            cell = high > low ? high - low : 0.0f;
        }
    }
    // Keep well inside the grid's edge.
    const float inside = cell * 0.5f - 1.0f;
    uint32_t random = 0xF1A5u;
    for (const t_placement& stand : placements) {
        if (stand.kind != PROP_GRANDSTAND) {
            continue;
        }
        const float fx = std::sin(stand.heading), fz = std::cos(stand.heading);
        const float sx = std::cos(stand.heading), sz = -std::sin(stand.heading);
        for (int i = 0; i < FLASHES_PER_STAND; ++i) {
            const float across = random_between(random, -0.45f, 0.45f) * PROP_STAND_LENGTH;
            const float tier = random_between(random, 1.0f, 9.0f);
            const float along = -tier * PROP_STAND_DEPTH / 10.0f + 0.3f;
            const std::array<float, 3> at = {stand.position[0] + sx * across + fx * along,
                                             stand.position[1] + 1.5f + tier * 0.9f + 0.6f,
                                             stand.position[2] + sz * across + fz * along};
            if (at[0] > grid[0] - inside && at[0] < grid[2] + inside && at[2] > grid[1] - inside &&
                at[2] < grid[3] + inside) {
                road->points.push_back(at);
            }
        }
    }
}

void add_track_scenery(const t_track_layout& layout, t_track_weather weather, const std::string& directory,
                       t_object_source& source, const t_land_height& land_height)
{
    const std::string group_name = directory + "_OBJECTS";
    int32_t existing_group = -1;
    for (std::size_t i = 0; i < source.objects.size(); ++i) {
        if (source.objects[i].name == group_name) {
            existing_group = static_cast<int32_t>(i);
        }
    }
    // The sun: the group's own when it has one (the ground may be lit by it), else the weather's.
    t_weather_light lights = WEATHER_LIGHTS[static_cast<std::size_t>(weather)];
    bool has_sun = false;
    const int32_t sun_name = find_or_add_name(source.names[SOURCE_LIGHT_NAMES], "SUNLIGHT");
    if (existing_group >= 0) {
        for (const t_source_light& light : source.objects[static_cast<std::size_t>(existing_group)].lights) {
            if (light.name == sun_name) {
                lights.sun_direction = light.vector_a;
                lights.sun = light.colour_1;
                lights.ambient = light.colour_2;
                has_sun = true;
            }
        }
    }
    const t_prop_objects props =
        add_track_props(source, weather, layout.source.pit.garage_width, layout.source.pit.garage_depth);
    name_obstacle_groups(source, props);
    const int32_t world = add_world_region(source, layout);

    t_source_object sky{};
    sky.name = "SKYDOME";
    sky.compound = true;
    sky.main_geometry = add_geometry(
        source, make_dome(source, "SKYDOME_SHAPE", "SKY_DOME", SKYDOME_RADIUS, SKY_SEGMENTS, SKY_RINGS));
    sky.level_geometries = {sky.main_geometry};
    add_sky_lights(source, sky, lights, world);
    add_object(source, std::move(sky));
    add_single_geometry_object(
        source, "MINI_SKYDOME",
        add_geometry(source, make_dome(source, "MINI_SKYDOME_SHAPE", "MINI_SKY", MINI_SKYDOME_RADIUS,
                                       SKY_SEGMENTS / 2, SKY_RINGS / 2)),
        0.0f);
    const int32_t apron = add_single_geometry_object(
        source, "GROUND_APRON", add_geometry(source, make_ground_apron(source, layout)), 0.0f);

    t_scenery scenery{layout,
                      weather,
                      make_clearance(layout),
                      {},
                      0x5EED1234u ^ static_cast<uint32_t>(layout.samples.size()),
                      land_height,
                      circuit_character(layout),
                      0};
    scenery.oak_share = 15 + scenery.character % 60;
    t_source_object group{};
    group.name = group_name;
    place_gantry(scenery);
    place_pit_buildings(scenery);
    add_tv_cameras(scenery, source, group);
    place_grandstands(scenery);
    place_hoardings(scenery);
    place_floodlights(scenery);
    place_marker_boards(scenery);
    place_pit_markers(scenery);
    place_tyre_stacks(scenery);
    place_trees(scenery);

    t_source_link ground{};
    ground.object = apron;
    ground.values = {STATIC_LINK, 0};
    group.links.push_back(ground);
    for (const t_placement& placement : scenery.placements) {
        group.links.push_back(make_link(props, placement));
    }
    for (t_source_link& link : group.links) {
        link.object_name = source.names[SOURCE_OBJECT_NAMES][static_cast<std::size_t>(link.object)];
    }
    if (!has_sun) {
        t_source_light sun = make_light(source, "SUNLIGHT", world);
        sun.vector_a = lights.sun_direction;
        sun.colour_1 = lights.sun;
        sun.colour_2 = lights.ambient;
        group.lights.push_back(sun);
    }
    t_source_light cockpit = make_light(source, "COCKPIT", world);
    cockpit.colour_1 = lights.cockpit;
    cockpit.colour_2 = lights.cockpit;
    group.lights.push_back(cockpit);
    add_camera_flashes(source, directory, scenery.placements);
    if (existing_group >= 0) {
        t_source_object& into = source.objects[static_cast<std::size_t>(existing_group)];
        into.links.insert(into.links.end(), group.links.begin(), group.links.end());
        into.lights.insert(into.lights.end(), group.lights.begin(), group.lights.end());
        into.camera_references.insert(into.camera_references.end(), group.camera_references.begin(),
                                      group.camera_references.end());
    } else {
        add_object(source, std::move(group));
    }

    // Every effect texture the loader looks up by name.
    for (const char* effect :
         {"CAMERA_FLARE", "GRASS", "HEADLIGHT_FLARE", "REARLIGHT_FLARE", "SMOKEANDDUST", "SPARK",
          "SPECULAR_SPRITE", "SPRAY", "SUN_FLARE", "TRACK_REFLECTION", "TRACK_SPECULAR"}) {
        find_or_add_texture(source, effect);
    }
}
