#include "tracks/track_ground.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int32_t TERRAIN_STEPS = static_cast<int32_t>(TRACK_CELL_SIZE / TERRAIN_SPACING);  // per cell
constexpr float SHOULDER_WIDTH = 3.0f;         // grass from the track's ground down to the land
constexpr float SHOULDER_TUCK = 0.05f;         // its outer edge sinks this far under the land
constexpr float LAND_SAMPLE_RADIUS = 400.0f;   // track heights within it shape the land
constexpr int32_t LAND_SAMPLE_STRIDE = 8;      // every eighth centre-line sample shapes the land
constexpr float LAND_HILL_SIZE = 350.0f;       // metres across a hill of the land
constexpr float LAND_FLAT_NEAR_TRACK = 60.0f;  // the hills rise beyond this distance from the track
constexpr float LAND_HILL_RISE = 300.0f;       // over this distance
constexpr float LAND_ABOVE_PLAIN = 1.0f;       // the scenery's plain lies 2 m below the lowest road
constexpr float LAND_EDGE_FADE = 250.0f;       // the land meets the plain over this width
constexpr float FLOODLIGHT_REACH = 120.0f;     // at night the lights fade out this far from the track
constexpr float CELL_OVERLAP_LOW = 0.01f;      // metres the track's ground reaches past a cell's edges
constexpr float CELL_OVERLAP_HIGH = 0.02f;
constexpr float MESH_SHIFT = 0.25f;     // of a sample step: where the ground's cross lines lie
constexpr float MINIMUM_WIDTH = 0.01f;  // narrower bands are left out
constexpr std::size_t MAXIMUM_BATCH_VERTICES = 60000;

struct t_vertex {
    float x, y, z;
    float u, v;
};

float smooth_step(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint32_t hash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth noise, -1 to 1, with lattice points `size` metres apart.
float land_noise(float x, float z, float size, uint32_t seed)
{
    const float gx = x / size, gz = z / size;
    const int32_t ix = static_cast<int32_t>(std::floor(gx)), iz = static_cast<int32_t>(std::floor(gz));
    const float fx = smooth_step(gx - static_cast<float>(ix)), fz = smooth_step(gz - static_cast<float>(iz));
    auto at = [&](int32_t a, int32_t b) {
        return static_cast<float>(hash(a, b, seed) & 0xFFFF) / 32767.5f - 1.0f;
    };
    const float top = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * fx;
    const float bottom = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * fx;
    return top + (bottom - top) * fz;
}

// ---- the shape of the track's ground across each sample ----

enum t_band : int32_t {
    BAND_KERB,
    BAND_RUN_OFF,
    BAND_LANE,
    BAND_APRON,
    BAND_SHOULDER,
    BAND_COUNT,
};

// Offsets of the knots on one side, from the road's edge outward (knot 0 the edge).
struct t_side_section {
    std::array<float, BAND_COUNT + 1> reach;
    std::array<t_ground_texture, BAND_COUNT> texture;
};

t_ground_texture run_off_texture(t_ground_kind kind)
{
    switch (kind) {
    case t_ground_kind::GRAVEL:
        return GROUND_GRAVEL;
    case t_ground_kind::TARMAC:
        return GROUND_RUN_OFF_TARMAC;
    case t_ground_kind::CONCRETE:
        return GROUND_CONCRETE;
    case t_ground_kind::DIRT:
        return GROUND_DIRT;
    case t_ground_kind::KERB:
        return GROUND_KERB;
    case t_ground_kind::GRASS:
    default:
        return GROUND_GRASS_VERGE;
    }
}

t_side_section make_side(const t_track_layout& layout, const t_layout_sample& sample, int side)
{
    t_side_section section{};
    const t_roadside& r = sample.sides[side];
    const bool pit_side = side == layout.source.pit.side;
    std::array<float, BAND_COUNT> widths{r.kerb_width, r.run_off_width,
                                         pit_side ? sample.pit_lane_width : 0.0f,
                                         pit_side ? sample.pit_apron_width : 0.0f, SHOULDER_WIDTH};
    section.reach[0] = sample.half_width[side];
    for (int b = 0; b < BAND_COUNT; ++b) {
        section.reach[b + 1] = section.reach[b] + widths[b];
    }
    section.texture = {GROUND_KERB, run_off_texture(r.run_off), GROUND_PIT_LANE,
                       sample.garage_apron ? GROUND_CONCRETE : GROUND_GRASS_VERGE, GROUND_GRASS_FIELD};
    return section;
}

// Height of the track's ground at a lateral offset (positive left): the banked road, level beyond.
float ground_height(const t_layout_sample& sample, float offset)
{
    const float within = std::clamp(offset, -sample.half_width[SIDE_RIGHT], sample.half_width[SIDE_LEFT]);
    return sample.position[1] + std::tan(sample.bank) * within;
}

float lowest_height(const t_layout_sample& sample)
{
    return std::min({sample.position[1], ground_height(sample, sample.half_width[SIDE_LEFT]),
                     ground_height(sample, -sample.half_width[SIDE_RIGHT])});
}

// ---- the land ----

struct t_point_sample {
    float x, z, height;
};

class t_sample_grid {
public:
    t_sample_grid(const t_track_layout& layout, float cell) : cell_(cell)
    {
        min_x_ = layout.bounds[0] - TERRAIN_MARGIN;
        min_z_ = layout.bounds[1] - TERRAIN_MARGIN;
        columns_ =
            static_cast<int32_t>((layout.bounds[2] - layout.bounds[0] + 2.0f * TERRAIN_MARGIN) / cell) + 1;
        rows_ =
            static_cast<int32_t>((layout.bounds[3] - layout.bounds[1] + 2.0f * TERRAIN_MARGIN) / cell) + 1;
        cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    }
    void add(float x, float z, int32_t item) { cells_[index(column(x), row(z))].push_back(item); }
    template <typename t_visit> void visit(float x, float z, float radius, const t_visit& visit) const
    {
        const int32_t c0 = column(x - radius), c1 = column(x + radius);
        const int32_t r0 = row(z - radius), r1 = row(z + radius);
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                for (const int32_t item : cells_[index(c, r)]) {
                    visit(item);
                }
            }
        }
    }

private:
    int32_t column(float x) const
    {
        return std::clamp(static_cast<int32_t>((x - min_x_) / cell_), 0, columns_ - 1);
    }
    int32_t row(float z) const
    {
        return std::clamp(static_cast<int32_t>((z - min_z_) / cell_), 0, rows_ - 1);
    }
    std::size_t index(int32_t c, int32_t r) const
    {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
    }
    float cell_;
    float min_x_, min_z_;
    int32_t columns_, rows_;
    std::vector<std::vector<int32_t>> cells_;
};

void shape_land(const t_track_layout& layout, t_terrain& terrain)
{
    // Heights that shape the land: a thinned centre line and pit lane.
    std::vector<t_point_sample> shapers;
    for (std::size_t i = 0; i < layout.samples.size(); i += LAND_SAMPLE_STRIDE) {
        const t_layout_sample& s = layout.samples[i];
        shapers.push_back({s.position[0], s.position[2], lowest_height(s)});
    }
    for (std::size_t i = 0; i < layout.pit_lane.size(); i += LAND_SAMPLE_STRIDE) {
        const t_pit_sample& s = layout.pit_lane[i];
        shapers.push_back({s.position[0], s.position[2], s.position[1]});
    }
    double mean = 0.0;
    for (const t_point_sample& s : shapers) {
        mean += s.height;
    }
    mean /= static_cast<double>(shapers.size());
    t_sample_grid far_grid(layout, 64.0f);
    for (std::size_t i = 0; i < shapers.size(); ++i) {
        far_grid.add(shapers[i].x, shapers[i].z, static_cast<int32_t>(i));
    }
    // Every centre-line sample keeps the land under and beside its ground low.
    t_sample_grid near_grid(layout, 16.0f);
    std::vector<float> reach_left(layout.samples.size()), reach_right(layout.samples.size());
    float widest = 0.0f;
    for (std::size_t i = 0; i < layout.samples.size(); ++i) {
        const t_layout_sample& s = layout.samples[i];
        near_grid.add(s.position[0], s.position[2], static_cast<int32_t>(i));
        reach_left[i] = make_side(layout, s, SIDE_LEFT).reach[BAND_COUNT];
        reach_right[i] = make_side(layout, s, SIDE_RIGHT).reach[BAND_COUNT];
        widest = std::max({widest, reach_left[i], reach_right[i]});
    }
    const float relief = layout.source.land_relief;
    float lowest_road = layout.samples.front().position[1];
    for (const t_layout_sample& s : layout.samples) {
        lowest_road = std::min(lowest_road, lowest_height(s));
    }
    const float spacing = layout.sample_spacing;
    terrain.heights.assign(static_cast<std::size_t>(terrain.columns) * static_cast<std::size_t>(terrain.rows),
                           0.0f);
    terrain.track_distance.assign(terrain.heights.size(), 1e9f);
    for (int32_t r = 0; r < terrain.rows; ++r) {
        for (int32_t c = 0; c < terrain.columns; ++c) {
            const float x = terrain.origin_x + static_cast<float>(c) * TERRAIN_SPACING;
            const float z = terrain.origin_z + static_cast<float>(r) * TERRAIN_SPACING;
            const double far_weight = 1.0 / (LAND_SAMPLE_RADIUS * LAND_SAMPLE_RADIUS);
            double sum = far_weight * mean;
            double weights = far_weight;
            float nearest = LAND_SAMPLE_RADIUS * 4.0f;
            far_grid.visit(x, z, LAND_SAMPLE_RADIUS, [&](int32_t k) {
                const t_point_sample& s = shapers[static_cast<std::size_t>(k)];
                const float d2 = (s.x - x) * (s.x - x) + (s.z - z) * (s.z - z);
                if (d2 > LAND_SAMPLE_RADIUS * LAND_SAMPLE_RADIUS) {
                    return;
                }
                nearest = std::min(nearest, std::sqrt(d2));
                const double w = 1.0 / (static_cast<double>(d2) + 900.0);
                sum += w * s.height;
                weights += w;
            });
            float height = static_cast<float>(sum / weights);
            const float hills =
                land_noise(x, z, LAND_HILL_SIZE, 7) + 0.5f * land_noise(x, z, LAND_HILL_SIZE * 0.4f, 13);
            height += relief * hills * smooth_step((nearest - LAND_FLAT_NEAR_TRACK) / LAND_HILL_RISE);
            // Never below the plain that reaches on to the horizon, and down to it at the edges.
            const float floor = lowest_road - LAND_ABOVE_PLAIN;
            const float edge =
                TERRAIN_SPACING *
                static_cast<float>(std::min({c, r, terrain.columns - 1 - c, terrain.rows - 1 - r}));
            height = floor + std::max(0.0f, height - floor) * smooth_step(edge / LAND_EDGE_FADE);
            near_grid.visit(x, z, widest + 8.0f, [&](int32_t k) {
                const std::size_t i = static_cast<std::size_t>(k);
                const t_layout_sample& s = layout.samples[i];
                const float dx = x - s.position[0], dz = z - s.position[2];
                const float along = dx * s.forward[0] + dz * s.forward[2];
                const float across = dx * s.left[0] + dz * s.left[2];
                nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
                const float fan = 0.5f * spacing * (1.0f + std::fabs(across * s.curvature)) + 1.0f;
                if (std::fabs(along) > fan || across > reach_left[i] + 6.0f ||
                    -across > reach_right[i] + 6.0f) {
                    return;
                }
                height = std::min(height, lowest_height(s) - TERRAIN_BELOW_ROAD);
            });
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(terrain.columns) +
                                   static_cast<std::size_t>(c);
            terrain.heights[at] = height;
            terrain.track_distance[at] = nearest;
        }
    }
}

// ---- polygons into cells ----

float cross_xz(float ux, float uz, float vx, float vz)
{
    return uz * vx - ux * vz;  // positive when v lies clockwise of u seen from above
}

struct t_cell_polygons {
    std::map<int32_t, std::vector<std::vector<t_vertex>>> by_texture;
};

struct t_cutter {
    float origin_x, origin_z;
    int32_t columns, rows;
    std::vector<t_cell_polygons> cells;
};

using t_polygon = std::vector<t_vertex>;

t_vertex lerp_vertex(const t_vertex& a, const t_vertex& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.u + (b.u - a.u) * t,
            a.v + (b.v - a.v) * t};
}

// Keeps the part of a polygon where the coordinate (x or z) is on the kept side of a limit; the
// cut's vertices take the limit exactly.
t_polygon clip(const t_polygon& polygon, bool along_x, float limit, bool keep_above)
{
    t_polygon out;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const t_vertex& a = polygon[i];
        const t_vertex& b = polygon[(i + 1) % n];
        const float ca = along_x ? a.x : a.z;
        const float cb = along_x ? b.x : b.z;
        const bool a_in = keep_above ? ca >= limit : ca <= limit;
        const bool b_in = keep_above ? cb >= limit : cb <= limit;
        if (a_in) {
            out.push_back(a);
        }
        if (a_in != b_in) {
            t_vertex cut = lerp_vertex(a, b, (limit - ca) / (cb - ca));
            (along_x ? cut.x : cut.z) = limit;
            out.push_back(cut);
        }
    }
    return out;
}

// A world triangle, wound clockwise seen from above, cut into the cells it covers (in each
// cell's own coordinates).
void cut_triangle(t_cutter& cutter, int32_t texture, std::array<t_vertex, 3> corners)
{
    const float turn = cross_xz(corners[1].x - corners[0].x, corners[1].z - corners[0].z,
                                corners[2].x - corners[0].x, corners[2].z - corners[0].z);
    if (std::fabs(turn) < 1e-6f) {
        return;
    }
    if (turn < 0.0f) {
        std::swap(corners[1], corners[2]);
    }
    float min_x = corners[0].x, max_x = min_x, min_z = corners[0].z, max_z = min_z;
    for (const t_vertex& v : corners) {
        min_x = std::min(min_x, v.x);
        max_x = std::max(max_x, v.x);
        min_z = std::min(min_z, v.z);
        max_z = std::max(max_z, v.z);
    }
    const int32_t c0 = std::max(
        0, static_cast<int32_t>(std::floor((min_x - CELL_OVERLAP_HIGH - cutter.origin_x) / TRACK_CELL_SIZE)));
    const int32_t c1 = std::min(
        cutter.columns - 1,
        static_cast<int32_t>(std::floor((max_x + CELL_OVERLAP_LOW - cutter.origin_x) / TRACK_CELL_SIZE)));
    const int32_t r0 = std::max(
        0, static_cast<int32_t>(std::floor((min_z - CELL_OVERLAP_HIGH - cutter.origin_z) / TRACK_CELL_SIZE)));
    const int32_t r1 = std::min(
        cutter.rows - 1,
        static_cast<int32_t>(std::floor((max_z + CELL_OVERLAP_LOW - cutter.origin_z) / TRACK_CELL_SIZE)));
    const float half = TRACK_CELL_SIZE * 0.5f;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) {
            const float centre_x = cutter.origin_x + (static_cast<float>(c) + 0.5f) * TRACK_CELL_SIZE;
            const float centre_z = cutter.origin_z + (static_cast<float>(r) + 0.5f) * TRACK_CELL_SIZE;
            t_polygon polygon;
            for (const t_vertex& v : corners) {
                polygon.push_back({v.x - centre_x, v.y, v.z - centre_z, v.u, v.v});
            }
            // A little past the cell's edges, unevenly so that the piece's bounds stay lopsided
            // (the sector size comes from pieces that are even about x = 0): a point that rounding
            // puts in the neighbouring cell still finds its ground there.
            polygon = clip(polygon, true, -half - CELL_OVERLAP_LOW, true);
            polygon = clip(polygon, true, half + CELL_OVERLAP_HIGH, false);
            polygon = clip(polygon, false, -half - CELL_OVERLAP_LOW, true);
            polygon = clip(polygon, false, half + CELL_OVERLAP_HIGH, false);
            if (polygon.size() < 3) {
                continue;
            }
            // Texture coordinates near 0: the textures repeat, so whole numbers may be taken off.
            float mean_u = 0.0f, mean_v = 0.0f;
            for (const t_vertex& v : polygon) {
                mean_u += v.u;
                mean_v += v.v;
            }
            const float shift_u = std::floor(mean_u / static_cast<float>(polygon.size()));
            const float shift_v = std::floor(mean_v / static_cast<float>(polygon.size()));
            for (t_vertex& v : polygon) {
                v.u -= shift_u;
                v.v -= shift_v;
            }
            cutter.cells[static_cast<std::size_t>(r * cutter.columns + c)].by_texture[texture].push_back(
                std::move(polygon));
        }
    }
}

void cut_quad(t_cutter& cutter, int32_t texture, const t_vertex& a0, const t_vertex& a1, const t_vertex& b0,
              const t_vertex& b1)
{
    cut_triangle(cutter, texture, {a0, a1, b0});
    cut_triangle(cutter, texture, {a1, b1, b0});
}

// ---- the track's ground ----

struct t_knot {
    float offset;  // positive left
    float height;
};

t_vertex knot_vertex(const t_layout_sample& s, float offset, float height, float u, float v)
{
    return {s.position[0] + s.left[0] * offset, height, s.position[2] + s.left[2] * offset, u, v};
}

float planar_u(float x)
{
    return x / PLANAR_TEXTURE_SIZE;
}

// The sample steps that carry the painted front of a grid place: GROUND_GRID_LEFT or
// GROUND_GRID_RIGHT, GROUND_ROAD elsewhere.
std::vector<int32_t> grid_step_textures(const t_track_layout& layout)
{
    const std::size_t n = layout.samples.size();
    std::vector<int32_t> textures(n, GROUND_ROAD);
    const float step = layout.sample_spacing;
    for (const t_layout_spot& place : layout.grid) {
        const float front = wrap_lap_distance(layout, place.track_distance + GRID_PLACE_AHEAD);
        const t_layout_sample frame = sample_layout_at(layout, place.track_distance);
        float across = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            across += (place.position[axis] - frame.position[axis]) * frame.left[axis];
        }
        // Step i runs from (i + MESH_SHIFT) to (i + 1 + MESH_SHIFT) sample spacings.
        const auto i =
            static_cast<std::size_t>(std::floor(front / step - MESH_SHIFT + static_cast<float>(n))) % n;
        if (i + 1 < n) {
            textures[i] = across > 0.0f ? GROUND_GRID_LEFT : GROUND_GRID_RIGHT;
        }
    }
    return textures;
}

void lay_track(const t_track_layout& layout, const t_terrain& terrain, t_cutter& cutter)
{
    const std::vector<int32_t> road_textures = grid_step_textures(layout);
    // The ground's cross lines lie a quarter step past the samples, so that no sample of the
    // centre line (nor a node of the track data, every second sample) falls on an edge of the
    // road's triangles, where rounding could let the height search miss both of them.
    const std::size_t n = layout.samples.size();
    const float step = layout.sample_spacing;
    for (std::size_t i = 0; i < n; ++i) {
        const float da = (static_cast<float>(i) + MESH_SHIFT) * step;
        const float db = (static_cast<float>(i) + 1.0f + MESH_SHIFT) * step;
        const t_layout_sample a = sample_layout_at(layout, da);
        const t_layout_sample b = sample_layout_at(layout, db);
        // The road: one plane across from edge to edge; the step over the start line carries it.
        {
            const bool start = i + 1 == n;
            const bool grid = road_textures[i] != GROUND_ROAD;
            const int32_t texture = start ? GROUND_START : road_textures[i];
            float va = start ? 0.5f + (da - layout.lap_length) / step : da / ROAD_TEXTURE_LENGTH;
            float vb = start ? 0.5f + (db - layout.lap_length) / step : db / ROAD_TEXTURE_LENGTH;
            if (grid) {
                va = 0.0f;
                vb = 1.0f;
            }
            const t_vertex al =
                knot_vertex(a, a.half_width[SIDE_LEFT], ground_height(a, a.half_width[SIDE_LEFT]), 0.0f, va);
            const t_vertex ar = knot_vertex(a, -a.half_width[SIDE_RIGHT],
                                            ground_height(a, -a.half_width[SIDE_RIGHT]), 1.0f, va);
            const t_vertex bl =
                knot_vertex(b, b.half_width[SIDE_LEFT], ground_height(b, b.half_width[SIDE_LEFT]), 0.0f, vb);
            const t_vertex br = knot_vertex(b, -b.half_width[SIDE_RIGHT],
                                            ground_height(b, -b.half_width[SIDE_RIGHT]), 1.0f, vb);
            cut_quad(cutter, texture, al, ar, bl, br);
        }
        // Each side's bands, outward from the road's edge.
        for (int side = 0; side < 2; ++side) {
            const float sign = side == SIDE_LEFT ? 1.0f : -1.0f;
            const t_side_section sa = make_side(layout, a, side);
            const t_side_section sb = make_side(layout, b, side);
            for (int band = 0; band < BAND_COUNT; ++band) {
                const float inner_a = sa.reach[band], outer_a = sa.reach[band + 1];
                const float inner_b = sb.reach[band], outer_b = sb.reach[band + 1];
                if (outer_a - inner_a < MINIMUM_WIDTH && outer_b - inner_b < MINIMUM_WIDTH) {
                    continue;
                }
                const t_ground_texture texture = sa.texture[band];
                auto make = [&](const t_layout_sample& s, float reach, float along, float across,
                                bool outer) {
                    const float offset = sign * reach;
                    float height = ground_height(s, offset);
                    const float x = s.position[0] + s.left[0] * offset;
                    const float z = s.position[2] + s.left[2] * offset;
                    if (band == BAND_SHOULDER && outer) {
                        height = terrain_height_at(terrain, x, z) - SHOULDER_TUCK;
                    }
                    float u = across, v = along;
                    if (texture != GROUND_KERB && texture != GROUND_PIT_LANE) {
                        u = planar_u(x);
                        v = planar_u(z);
                    }
                    return t_vertex{x, height, z, u, v};
                };
                const float length = texture == GROUND_KERB ? KERB_TEXTURE_LENGTH : ROAD_TEXTURE_LENGTH;
                // Across: 0 at the band's inner edge on the left, mirrored on the right so that
                // the kerb's worn edge meets the road on both sides.
                const float in_u = side == SIDE_LEFT ? 0.0f : 1.0f;
                const t_vertex ai = make(a, inner_a, da / length, in_u, false);
                const t_vertex ao = make(a, outer_a, da / length, 1.0f - in_u, true);
                const t_vertex bi = make(b, inner_b, db / length, in_u, false);
                const t_vertex bo = make(b, outer_b, db / length, 1.0f - in_u, true);
                cut_quad(cutter, texture, ai, ao, bi, bo);
            }
        }
    }
}

// ---- light ----

std::array<uint8_t, 3> shade(const t_track_lighting& light, float nx, float ny, float nz, float floodlight)
{
    const float length = std::sqrt(light.sun_direction[0] * light.sun_direction[0] +
                                   light.sun_direction[1] * light.sun_direction[1] +
                                   light.sun_direction[2] * light.sun_direction[2]);
    const float facing = std::max(
        0.0f,
        -(nx * light.sun_direction[0] + ny * light.sun_direction[1] + nz * light.sun_direction[2]) / length);
    const float value =
        std::clamp(light.ambient + light.sun * facing + light.floodlight * floodlight, 0.0f, 1.0f);
    const auto byte = static_cast<uint8_t>(value * 255.0f);
    return {byte, byte, byte};
}

t_source_batch& batch_for(t_source_geometry& geometry, uint16_t texture, std::size_t adding)
{
    for (auto it = geometry.batches.rbegin(); it != geometry.batches.rend(); ++it) {
        if (it->texture == texture && it->vertices.size() + adding <= MAXIMUM_BATCH_VERTICES) {
            return *it;
        }
        if (it->texture == texture) {
            break;
        }
    }
    t_source_batch batch{};
    batch.texture = texture;
    batch.colour = 0xFFFFFFFF;
    batch.second_texture = 0xFFFF;
    batch.third_texture = 0xFFFF;
    geometry.batches.push_back(std::move(batch));
    return geometry.batches.back();
}

// A convex polygon, clockwise seen from above, as one strip: p0 p1 pn-1 p2 pn-2 ...
void add_polygon(t_source_batch& batch, const t_polygon& polygon, const std::array<uint8_t, 3>& colour)
{
    const std::size_t n = polygon.size();
    const auto first = static_cast<uint16_t>(batch.vertices.size());
    for (const t_vertex& v : polygon) {
        batch.vertices.push_back({{v.x, v.y, v.z}, colour, {0.0f, 1.0f, 0.0f}, {v.u, v.v}});
    }
    std::vector<uint16_t> strip;
    std::size_t low = 0, high = n - 1;
    strip.push_back(static_cast<uint16_t>(first + low++));
    bool take_low = true;
    while (low <= high) {
        strip.push_back(static_cast<uint16_t>(first + (take_low ? low++ : high--)));
        take_low = !take_low;
    }
    batch.strips.push_back(std::move(strip));
}

void polygon_normal(const t_polygon& p, float& nx, float& ny, float& nz)
{
    const float ax = p[1].x - p[0].x, ay = p[1].y - p[0].y, az = p[1].z - p[0].z;
    const float bx = p[2].x - p[0].x, by = p[2].y - p[0].y, bz = p[2].z - p[0].z;
    nx = ay * bz - az * by;
    ny = az * bx - ax * bz;
    nz = ax * by - ay * bx;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0.0f) {
        nx /= length;
        ny /= length;
        nz /= length;
    } else {
        nx = 0.0f, ny = 1.0f, nz = 0.0f;
    }
}

std::size_t terrain_index(const t_terrain& terrain, int32_t c, int32_t r)
{
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(terrain.columns) +
           static_cast<std::size_t>(c);
}

void add_land(const t_terrain& terrain, const t_track_lighting& light, uint16_t texture, int32_t column,
              int32_t row, t_ground_cell& cell)
{
    t_source_batch& batch = batch_for(cell.ground, texture, (TERRAIN_STEPS + 1) * (TERRAIN_STEPS + 1));
    const auto first = static_cast<uint16_t>(batch.vertices.size());
    const float half = TRACK_CELL_SIZE * 0.5f;
    for (int32_t j = 0; j <= TERRAIN_STEPS; ++j) {
        for (int32_t i = 0; i <= TERRAIN_STEPS; ++i) {
            const int32_t c = column * TERRAIN_STEPS + i;
            const int32_t r = row * TERRAIN_STEPS + j;
            const float h = terrain.heights[terrain_index(terrain, c, r)];
            const float hx0 = terrain.heights[terrain_index(terrain, std::max(c - 1, 0), r)];
            const float hx1 =
                terrain.heights[terrain_index(terrain, std::min(c + 1, terrain.columns - 1), r)];
            const float hz0 = terrain.heights[terrain_index(terrain, c, std::max(r - 1, 0))];
            const float hz1 = terrain.heights[terrain_index(terrain, c, std::min(r + 1, terrain.rows - 1))];
            float nx = -(hx1 - hx0) / (2.0f * TERRAIN_SPACING), ny = 1.0f,
                  nz = -(hz1 - hz0) / (2.0f * TERRAIN_SPACING);
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length, ny /= length, nz /= length;
            const float flood =
                1.0f - smooth_step(terrain.track_distance[terrain_index(terrain, c, r)] / FLOODLIGHT_REACH);
            const float x = -half + static_cast<float>(i) * TERRAIN_SPACING;
            const float z = -half + static_cast<float>(j) * TERRAIN_SPACING;
            const float u = static_cast<float>(i) * TERRAIN_SPACING / PLANAR_TEXTURE_SIZE - 8.0f;
            const float v = static_cast<float>(j) * TERRAIN_SPACING / PLANAR_TEXTURE_SIZE - 8.0f;
            batch.vertices.push_back({{x, h, z}, shade(light, nx, ny, nz, flood), {nx, ny, nz}, {u, v}});
        }
    }
    // Row strips: (i, j), (i, j+1), (i+1, j), (i+1, j+1), ... each first triangle clockwise from above.
    for (int32_t j = 0; j < TERRAIN_STEPS; ++j) {
        std::vector<uint16_t> strip;
        for (int32_t i = 0; i <= TERRAIN_STEPS; ++i) {
            strip.push_back(static_cast<uint16_t>(first + j * (TERRAIN_STEPS + 1) + i));
            strip.push_back(static_cast<uint16_t>(first + (j + 1) * (TERRAIN_STEPS + 1) + i));
        }
        batch.strips.push_back(std::move(strip));
    }
}

// ---- barriers ----

void add_wall_face(t_source_batch& batch, const std::array<std::array<float, 3>, 4>& ring,
                   const std::array<std::array<float, 2>, 4>& uv, const std::array<float, 3>& outward,
                   const std::array<uint8_t, 3>& colour)
{
    // Ring order r0 r1 r2 r3; the strip r0 r1 r3 r2 faces `outward` when r0 r1 r3 turns clockwise
    // seen from that side.
    std::array<int, 4> order{0, 1, 2, 3};
    const std::array<float, 3> e1{ring[1][0] - ring[0][0], ring[1][1] - ring[0][1], ring[1][2] - ring[0][2]};
    const std::array<float, 3> e3{ring[3][0] - ring[0][0], ring[3][1] - ring[0][1], ring[3][2] - ring[0][2]};
    const std::array<float, 3> normal{e1[1] * e3[2] - e1[2] * e3[1], e1[2] * e3[0] - e1[0] * e3[2],
                                      e1[0] * e3[1] - e1[1] * e3[0]};
    if (normal[0] * outward[0] + normal[1] * outward[1] + normal[2] * outward[2] < 0.0f) {
        std::swap(order[1], order[3]);
    }
    const auto first = static_cast<uint16_t>(batch.vertices.size());
    for (int k : order) {
        batch.vertices.push_back(
            {ring[static_cast<std::size_t>(k)], colour, outward, uv[static_cast<std::size_t>(k)]});
    }
    batch.strips.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 3),
                            static_cast<uint16_t>(first + 2)});
}

void build_walls(const t_track_layout& layout, const t_track_lighting& light, uint16_t texture,
                 t_track_ground& ground)
{
    const std::size_t n = layout.samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        const t_layout_sample& a = layout.samples[i];
        const t_layout_sample& b = layout.samples[(i + 1) % n];
        const float da = a.distance;
        const float db = i + 1 < n ? b.distance : layout.lap_length;
        for (int side = 0; side < 2; ++side) {
            if (!a.sides[side].wall || !b.sides[side].wall) {
                continue;
            }
            const float sign = side == SIDE_LEFT ? 1.0f : -1.0f;
            auto base = [&](const t_layout_sample& s, float extra) {
                const float reach =
                    s.half_width[side] + s.sides[side].kerb_width + s.sides[side].run_off_width + extra;
                const float offset = sign * reach;
                return std::array<float, 3>{s.position[0] + s.left[0] * offset, ground_height(s, offset),
                                            s.position[2] + s.left[2] * offset};
            };
            const auto a0 = base(a, 0.0f), b0 = base(b, 0.0f);
            const auto a1 = base(a, WALL_THICKNESS), b1 = base(b, WALL_THICKNESS);
            const float mid_x = 0.5f * (a0[0] + b0[0]), mid_z = 0.5f * (a0[2] + b0[2]);
            const int32_t column =
                static_cast<int32_t>(std::floor((mid_x - ground.origin_x) / TRACK_CELL_SIZE));
            const int32_t row = static_cast<int32_t>(std::floor((mid_z - ground.origin_z) / TRACK_CELL_SIZE));
            if (column < 0 || row < 0 || column >= ground.columns || row >= ground.rows) {
                continue;
            }
            t_ground_cell& cell = ground.cells[static_cast<std::size_t>(row * ground.columns + column)];
            t_source_batch& batch = batch_for(cell.scenery, texture, 12);
            auto local = [&](std::array<float, 3> p, float lift) {
                return std::array<float, 3>{p[0] - cell.centre[0], p[1] + lift, p[2] - cell.centre[1]};
            };
            const float foot = -0.3f;
            const float ua = da / WALL_TEXTURE_LENGTH, ub = db / WALL_TEXTURE_LENGTH;
            const float shift = std::floor(ua);
            const std::array<float, 3> toward_road{-sign * a.left[0], 0.0f, -sign * a.left[2]};
            const std::array<float, 3> away{sign * a.left[0], 0.0f, sign * a.left[2]};
            const std::array<uint8_t, 3> lit = shade(light, toward_road[0], 0.0f, toward_road[2], 1.0f);
            const std::array<uint8_t, 3> back = shade(light, away[0], 0.0f, away[2], 1.0f);
            const std::array<uint8_t, 3> top = shade(light, 0.0f, 1.0f, 0.0f, 1.0f);
            add_wall_face(batch,
                          {local(a0, foot), local(b0, foot), local(b0, WALL_HEIGHT), local(a0, WALL_HEIGHT)},
                          {{{ua - shift, 1.0f}, {ub - shift, 1.0f}, {ub - shift, 0.0f}, {ua - shift, 0.0f}}},
                          toward_road, lit);
            add_wall_face(batch,
                          {local(a1, foot), local(b1, foot), local(b1, WALL_HEIGHT), local(a1, WALL_HEIGHT)},
                          {{{ua - shift, 1.0f}, {ub - shift, 1.0f}, {ub - shift, 0.0f}, {ua - shift, 0.0f}}},
                          away, back);
            add_wall_face(
                batch,
                {local(a0, WALL_HEIGHT), local(b0, WALL_HEIGHT), local(b1, WALL_HEIGHT),
                 local(a1, WALL_HEIGHT)},
                {{{ua - shift, 0.0f}, {ub - shift, 0.0f}, {ub - shift, 0.05f}, {ua - shift, 0.05f}}},
                {0.0f, 1.0f, 0.0f}, top);
        }
    }
}

}  // namespace

float terrain_height_at(const t_terrain& terrain, float x, float z)
{
    const float gx =
        std::clamp((x - terrain.origin_x) / TERRAIN_SPACING, 0.0f, static_cast<float>(terrain.columns - 1));
    const float gz =
        std::clamp((z - terrain.origin_z) / TERRAIN_SPACING, 0.0f, static_cast<float>(terrain.rows - 1));
    const int32_t c = std::min(static_cast<int32_t>(gx), terrain.columns - 2);
    const int32_t r = std::min(static_cast<int32_t>(gz), terrain.rows - 2);
    const float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
    const float h00 = terrain.heights[terrain_index(terrain, c, r)];
    const float h10 = terrain.heights[terrain_index(terrain, c + 1, r)];
    const float h01 = terrain.heights[terrain_index(terrain, c, r + 1)];
    const float h11 = terrain.heights[terrain_index(terrain, c + 1, r + 1)];
    // Each square is cut from (c, r+1) to (c+1, r), as the land's strips lie.
    if (fx + fz <= 1.0f) {
        return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    }
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

void build_track_ground(const t_track_layout& layout, t_track_weather weather, uint16_t texture_base,
                        t_track_ground& ground)
{
    const t_track_lighting light = get_track_lighting(weather);
    ground = t_track_ground{};
    // Cell edges at odd multiples of half a cell: away from the round numbers the circuits are
    // drawn on (a straight along z = 0 would run on an edge), centres on multiples of a cell.
    const float half_cell = TRACK_CELL_SIZE * 0.5f;
    ground.origin_x =
        std::floor((layout.bounds[0] - TERRAIN_MARGIN - half_cell) / TRACK_CELL_SIZE) * TRACK_CELL_SIZE +
        half_cell;
    ground.origin_z =
        std::floor((layout.bounds[1] - TERRAIN_MARGIN - half_cell) / TRACK_CELL_SIZE) * TRACK_CELL_SIZE +
        half_cell;
    ground.columns = static_cast<int32_t>(
        std::ceil((layout.bounds[2] + TERRAIN_MARGIN - ground.origin_x) / TRACK_CELL_SIZE));
    ground.rows = static_cast<int32_t>(
        std::ceil((layout.bounds[3] + TERRAIN_MARGIN - ground.origin_z) / TRACK_CELL_SIZE));
    t_terrain& terrain = ground.terrain;
    terrain.origin_x = ground.origin_x;
    terrain.origin_z = ground.origin_z;
    terrain.columns = ground.columns * TERRAIN_STEPS + 1;
    terrain.rows = ground.rows * TERRAIN_STEPS + 1;
    shape_land(layout, terrain);

    t_cutter cutter{ground.origin_x, ground.origin_z, ground.columns, ground.rows, {}};
    cutter.cells.resize(static_cast<std::size_t>(ground.columns * ground.rows));
    lay_track(layout, terrain, cutter);

    ground.cells.resize(cutter.cells.size());
    for (int32_t r = 0; r < ground.rows; ++r) {
        for (int32_t c = 0; c < ground.columns; ++c) {
            const std::size_t at = static_cast<std::size_t>(r * ground.columns + c);
            t_ground_cell& cell = ground.cells[at];
            cell.column = c;
            cell.row = r;
            cell.centre = {ground.origin_x + (static_cast<float>(c) + 0.5f) * TRACK_CELL_SIZE,
                           ground.origin_z + (static_cast<float>(r) + 0.5f) * TRACK_CELL_SIZE};
            cell.ground.flags = 0x01;  // pre-lit
            cell.scenery.flags = 0x01;
            // The track's textures first: the height search takes the first surface it finds.
            for (const auto& [texture, polygons] : cutter.cells[at].by_texture) {
                for (const t_polygon& polygon : polygons) {
                    float nx, ny, nz;
                    polygon_normal(polygon, nx, ny, nz);
                    t_source_batch& batch =
                        batch_for(cell.ground, static_cast<uint16_t>(texture_base + texture), polygon.size());
                    add_polygon(batch, polygon, shade(light, nx, ny, nz, 1.0f));
                }
            }
            add_land(terrain, light, static_cast<uint16_t>(texture_base + GROUND_GRASS_FIELD), c, r, cell);
        }
    }
    build_walls(layout, light, static_cast<uint16_t>(texture_base + GROUND_WALL), ground);
}
