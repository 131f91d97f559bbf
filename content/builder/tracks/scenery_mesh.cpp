#include "tracks/scenery_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float FULL_TURN = 6.28318530718f;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
// Batch flag bits of the database format.
constexpr uint8_t BATCH_COLOURED = 0x02;
constexpr uint8_t BATCH_LUMINOUS = 0x04;
// Texture coordinates are stored in 1/2048 as 16-bit values: they must stay within +-16.
constexpr float UV_LIMIT = 15.9f;
constexpr std::size_t SCENERY_BATCH_ROOM = 48;

t_mesh_point sub(const t_mesh_point& a, const t_mesh_point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

t_mesh_point cross(const t_mesh_point& a, const t_mesh_point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const t_mesh_point& a, const t_mesh_point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

t_mesh_point unit(const t_mesh_point& v)
{
    const float length = std::sqrt(dot(v, v));
    return length > 0.0f ? t_mesh_point{v[0] / length, v[1] / length, v[2] / length} : t_mesh_point{0, 1, 0};
}

uint16_t add_vertex(t_source_batch& batch, const t_mesh_point& position, const t_mesh_point& normal,
                    const t_mesh_uv& uv)
{
    batch.vertices.push_back(
        {position,
         {255, 255, 255},
         unit(normal),
         {std::clamp(uv[0], -UV_LIMIT, UV_LIMIT), std::clamp(uv[1], -UV_LIMIT, UV_LIMIT)}});
    return static_cast<uint16_t>(batch.vertices.size() - 1);
}

// Moves a run of coordinates by whole repeats so that it sits as near 0 as it can.
void centre_uvs(std::array<t_mesh_uv, 4>& uvs)
{
    for (int axis = 0; axis < 2; ++axis) {
        float low = uvs[0][axis];
        for (const t_mesh_uv& uv : uvs) {
            low = std::min(low, uv[axis]);
        }
        const float shift = std::floor(low);
        for (t_mesh_uv& uv : uvs) {
            uv[axis] -= shift;
        }
    }
}

// Callers keep references to the batches they fill while they ask for more, so the batch list
// must never move: it is given its whole room at the start.
t_source_batch& push_batch(t_source_geometry& geometry, t_source_batch batch)
{
    if (geometry.batches.capacity() < SCENERY_BATCH_ROOM) {
        if (!geometry.batches.empty()) {
            std::fprintf(stderr, "kvr_builder: scenery geometry %s was started without room\n",
                         geometry.name.c_str());
            std::abort();
        }
        geometry.batches.reserve(SCENERY_BATCH_ROOM);
    }
    if (geometry.batches.size() == SCENERY_BATCH_ROOM) {
        std::fprintf(stderr, "kvr_builder: scenery geometry %s has too many batches\n",
                     geometry.name.c_str());
        std::abort();
    }
    geometry.batches.push_back(std::move(batch));
    return geometry.batches.back();
}

}  // namespace

void finish_scenery_geometry(t_source_geometry& geometry)
{
    std::stable_partition(geometry.batches.begin(), geometry.batches.end(),
                          [](const t_source_batch& b) { return !b.translucent; });
}

uint16_t find_or_add_texture(t_object_source& source, const std::string& texture)
{
    const auto found = std::find(source.textures.begin(), source.textures.end(), texture);
    if (found != source.textures.end()) {
        return static_cast<uint16_t>(found - source.textures.begin());
    }
    source.textures.push_back(texture);
    return static_cast<uint16_t>(source.textures.size() - 1);
}

t_source_batch& get_scenery_batch(t_object_source& source, t_source_geometry& geometry,
                                  const std::string& texture, bool translucent)
{
    const uint16_t index = find_or_add_texture(source, texture);
    for (t_source_batch& batch : geometry.batches) {
        if (batch.texture == index && batch.translucent == translucent &&
            (batch.flags & BATCH_LUMINOUS) == 0) {
            return batch;
        }
    }
    t_source_batch batch{};
    batch.translucent = translucent;
    batch.texture = index;
    batch.colour = OPAQUE_WHITE;
    return push_batch(geometry, std::move(batch));
}

t_source_batch& get_luminous_batch(t_object_source& source, t_source_geometry& geometry,
                                   const std::string& texture, uint32_t colour)
{
    const uint16_t index = find_or_add_texture(source, texture);
    for (t_source_batch& batch : geometry.batches) {
        if (batch.texture == index && (batch.flags & BATCH_LUMINOUS) != 0 && batch.colour == colour) {
            return batch;
        }
    }
    t_source_batch batch{};
    batch.texture = index;
    batch.colour = colour;
    batch.flags = BATCH_COLOURED | BATCH_LUMINOUS;
    return push_batch(geometry, std::move(batch));
}

void add_scenery_quad(t_source_batch& batch, std::array<t_mesh_point, 4> corners,
                      std::array<t_mesh_uv, 4> uvs, const t_mesh_point& normal)
{
    // The diagonals' cross product turns the way the ring does, even when two corners meet (the
    // top of a dome).
    if (dot(cross(sub(corners[2], corners[0]), sub(corners[3], corners[1])), normal) < 0.0f) {
        std::swap(corners[1], corners[3]);
        std::swap(uvs[1], uvs[3]);
    }
    centre_uvs(uvs);
    std::array<uint16_t, 4> index;
    for (std::size_t i = 0; i < 4; ++i) {
        index[i] = add_vertex(batch, corners[i], normal, uvs[i]);
    }
    batch.strips.push_back({index[0], index[1], index[3], index[2]});
}

void add_scenery_card(t_source_batch& batch, const std::array<t_mesh_point, 4>& corners,
                      const std::array<t_mesh_uv, 4>& uvs, const t_mesh_point& normal)
{
    add_scenery_quad(batch, corners, uvs, normal);
    add_scenery_quad(batch, corners, uvs, {-normal[0], -normal[1], -normal[2]});
}

void add_scenery_box(t_source_batch& batch, const t_mesh_point& low, const t_mesh_point& high,
                     float metres_per_repeat, uint32_t skip_faces)
{
    const float scale = 1.0f / metres_per_repeat;
    const float x0 = low[0], y0 = low[1], z0 = low[2];
    const float x1 = high[0], y1 = high[1], z1 = high[2];
    auto wall = [&](uint32_t bit, const t_mesh_point& a, const t_mesh_point& b, float run,
                    const t_mesh_point& n) {
        // A vertical face from a to b along the ground, from y0 to y1.
        if ((skip_faces & bit) != 0) {
            return;
        }
        const float height = (y1 - y0) * scale;
        add_scenery_quad(batch,
                         {t_mesh_point{a[0], y1, a[2]}, t_mesh_point{b[0], y1, b[2]},
                          t_mesh_point{b[0], y0, b[2]}, t_mesh_point{a[0], y0, a[2]}},
                         {t_mesh_uv{0, 0}, t_mesh_uv{run * scale, 0}, t_mesh_uv{run * scale, height},
                          t_mesh_uv{0, height}},
                         n);
    };
    wall(1, {x0, 0, z1}, {x0, 0, z0}, z1 - z0, {-1, 0, 0});
    wall(2, {x1, 0, z0}, {x1, 0, z1}, z1 - z0, {1, 0, 0});
    wall(16, {x0, 0, z0}, {x1, 0, z0}, x1 - x0, {0, 0, -1});
    wall(32, {x1, 0, z1}, {x0, 0, z1}, x1 - x0, {0, 0, 1});
    const std::array<t_mesh_uv, 4> flat = {t_mesh_uv{0, 0}, t_mesh_uv{(x1 - x0) * scale, 0},
                                           t_mesh_uv{(x1 - x0) * scale, (z1 - z0) * scale},
                                           t_mesh_uv{0, (z1 - z0) * scale}};
    if ((skip_faces & 8) == 0) {
        add_scenery_quad(batch,
                         {t_mesh_point{x0, y1, z0}, t_mesh_point{x1, y1, z0}, t_mesh_point{x1, y1, z1},
                          t_mesh_point{x0, y1, z1}},
                         flat, {0, 1, 0});
    }
    if ((skip_faces & 4) == 0) {
        add_scenery_quad(batch,
                         {t_mesh_point{x0, y0, z0}, t_mesh_point{x1, y0, z0}, t_mesh_point{x1, y0, z1},
                          t_mesh_point{x0, y0, z1}},
                         flat, {0, -1, 0});
    }
}

void add_scenery_tube(t_source_batch& batch, const t_mesh_point& base, float bottom_radius, float top_radius,
                      float height, int sides, bool cap)
{
    // One strip round the side with smooth normals.
    std::vector<uint16_t> strip;
    const float slope = (bottom_radius - top_radius) / std::max(height, 0.001f);
    for (int s = 0; s <= sides; ++s) {
        // Clockwise seen from above, so that the strip's triangles face outward.
        const float angle = -FULL_TURN * static_cast<float>(s) / static_cast<float>(sides);
        const float c = std::cos(angle);
        const float n = std::sin(angle);
        const t_mesh_point normal = unit({c, slope, n});
        const float u = static_cast<float>(s) / static_cast<float>(sides);
        strip.push_back(add_vertex(batch,
                                   {base[0] + c * top_radius, base[1] + height, base[2] + n * top_radius},
                                   normal, {u, 0.0f}));
        strip.push_back(add_vertex(batch, {base[0] + c * bottom_radius, base[1], base[2] + n * bottom_radius},
                                   normal, {u, 1.0f}));
    }
    // Make sure the first triangle faces out; the strip alternates from there.
    const auto& v = batch.vertices;
    const t_mesh_point a = v[strip[0]].position, b = v[strip[1]].position, c = v[strip[2]].position;
    const t_mesh_point middle = {(a[0] + b[0] + c[0]) / 3 - base[0], 0, (a[2] + b[2] + c[2]) / 3 - base[2]};
    if (dot(cross(sub(b, a), sub(c, a)), middle) < 0.0f) {
        // A repeated first vertex shifts the strip's parity and so turns every triangle round.
        strip.insert(strip.begin(), strip.front());
    }
    batch.strips.push_back(strip);
    if (cap && top_radius > 0.0f) {
        for (int s = 0; s < sides; ++s) {
            const float a0 = FULL_TURN * static_cast<float>(s) / static_cast<float>(sides);
            const float a1 = FULL_TURN * static_cast<float>(s + 1) / static_cast<float>(sides);
            const float y = base[1] + height;
            t_mesh_point p0 = {base[0], y, base[2]};
            t_mesh_point p1 = {base[0] + std::cos(a0) * top_radius, y, base[2] + std::sin(a0) * top_radius};
            t_mesh_point p2 = {base[0] + std::cos(a1) * top_radius, y, base[2] + std::sin(a1) * top_radius};
            if (dot(cross(sub(p1, p0), sub(p2, p0)), {0, 1, 0}) < 0.0f) {
                std::swap(p1, p2);
            }
            batch.strips.push_back({add_vertex(batch, p0, {0, 1, 0}, {0.5f, 0.5f}),
                                    add_vertex(batch, p1, {0, 1, 0}, {0.5f + 0.5f * std::cos(a0), 0.5f}),
                                    add_vertex(batch, p2, {0, 1, 0}, {0.5f, 0.5f + 0.5f * std::sin(a1)})});
        }
    }
}

void add_scenery_beam(t_source_batch& batch, const t_mesh_point& from, const t_mesh_point& to,
                      float thickness, float metres_per_repeat)
{
    const t_mesh_point along = sub(to, from);
    const float length = std::sqrt(dot(along, along));
    const t_mesh_point axis = unit(along);
    t_mesh_point side = std::fabs(axis[1]) > 0.9f ? t_mesh_point{1, 0, 0} : unit(cross({0, 1, 0}, axis));
    t_mesh_point up = unit(cross(axis, side));
    const float h = thickness * 0.5f;
    const float run = length / metres_per_repeat;
    const float across = thickness / metres_per_repeat;
    for (int face = 0; face < 4; ++face) {
        const t_mesh_point n = face == 0   ? side
                               : face == 1 ? up
                               : face == 2 ? t_mesh_point{-side[0], -side[1], -side[2]}
                                           : t_mesh_point{-up[0], -up[1], -up[2]};
        const t_mesh_point t = cross(n, axis);  // across the face
        auto corner = [&](const t_mesh_point& end, float s) {
            return t_mesh_point{end[0] + (n[0] + t[0] * s) * h, end[1] + (n[1] + t[1] * s) * h,
                                end[2] + (n[2] + t[2] * s) * h};
        };
        add_scenery_quad(batch, {corner(from, -1), corner(to, -1), corner(to, 1), corner(from, 1)},
                         {t_mesh_uv{0, 0}, t_mesh_uv{run, 0}, t_mesh_uv{run, across}, t_mesh_uv{0, across}},
                         n);
    }
}
