#include "objects/object_mesh.h"

#include <cmath>

namespace {

constexpr float FULL_TURN = 6.28318530718f;

t_mesh_vector subtract(const t_mesh_vector& a, const t_mesh_vector& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

t_mesh_vector cross(const t_mesh_vector& a, const t_mesh_vector& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const t_mesh_vector& a, const t_mesh_vector& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

t_mesh_vector normalised(const t_mesh_vector& v)
{
    const float length = std::sqrt(dot(v, v));
    return length > 0.0f ? t_mesh_vector{v[0] / length, v[1] / length, v[2] / length} : v;
}

uint16_t add_vertex(t_source_batch& batch, const t_mesh_vector& position, const t_mesh_vector& normal,
                    const std::array<float, 2>& uv, const std::array<uint8_t, 3>& colour)
{
    batch.vertices.push_back({position, colour, normalised(normal), uv});
    return static_cast<uint16_t>(batch.vertices.size() - 1);
}

// Corners in ring order. The strip r0, r1, r3, r2 gives two triangles that follow the ring; the
// ring is reversed when its first triangle would face inward.
void add_quad(t_source_batch& batch, std::array<t_mesh_vector, 4> ring, const t_mesh_vector& outward,
              const std::array<uint8_t, 3>& colour)
{
    if (dot(cross(subtract(ring[1], ring[0]), subtract(ring[3], ring[0])), outward) < 0.0f) {
        std::swap(ring[1], ring[3]);
    }
    constexpr std::array<std::array<float, 2>, 4> ring_uv = {
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
    std::array<uint16_t, 4> index;
    for (int i = 0; i < 4; ++i) {
        index[i] = add_vertex(batch, ring[i], outward, ring_uv[i], colour);
    }
    batch.strips.push_back({index[0], index[1], index[3], index[2]});
}

void add_triangle(t_source_batch& batch, std::array<t_mesh_vector, 3> corners, const t_mesh_vector& outward,
                  const std::array<uint8_t, 3>& colour)
{
    if (dot(cross(subtract(corners[1], corners[0]), subtract(corners[2], corners[0])), outward) < 0.0f) {
        std::swap(corners[1], corners[2]);
    }
    constexpr std::array<std::array<float, 2>, 3> corner_uv = {{{0.5f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}}};
    std::vector<uint16_t> strip;
    for (int i = 0; i < 3; ++i) {
        strip.push_back(add_vertex(batch, corners[i], outward, corner_uv[i], colour));
    }
    batch.strips.push_back(strip);
}

// A point of the cylinder in its own frame (along = the axis coordinate) moved into place.
t_mesh_vector place_on_axis(float along, float a, float b, int axis, const t_mesh_vector& at)
{
    t_mesh_vector p{};
    p[axis] = along;
    p[(axis + 1) % 3] = a;
    p[(axis + 2) % 3] = b;
    return {p[0] + at[0], p[1] + at[1], p[2] + at[2]};
}

}  // namespace

void add_mesh_box(t_source_batch& batch, const t_mesh_vector& size, const t_mesh_vector& at,
                  const std::array<uint8_t, 3>& colour)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            t_mesh_vector outward{};
            outward[axis] = side;
            std::array<t_mesh_vector, 4> ring;
            constexpr std::array<std::array<float, 2>, 4> signs = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
            for (int i = 0; i < 4; ++i) {
                t_mesh_vector p = at;
                p[axis] += side * size[axis] * 0.5f;
                p[u] += signs[i][0] * size[u] * 0.5f;
                p[v] += signs[i][1] * size[v] * 0.5f;
                ring[i] = p;
            }
            add_quad(batch, ring, outward, colour);
        }
    }
}

void add_mesh_cylinder(t_source_batch& batch, float radius, float length, int sides, int axis,
                       const t_mesh_vector& at, const std::array<uint8_t, 3>& colour)
{
    const float half = length * 0.5f;
    for (int s = 0; s < sides; ++s) {
        const float angle_0 = FULL_TURN * static_cast<float>(s) / static_cast<float>(sides);
        const float angle_1 = FULL_TURN * static_cast<float>(s + 1) / static_cast<float>(sides);
        const float a0 = radius * std::cos(angle_0), b0 = radius * std::sin(angle_0);
        const float a1 = radius * std::cos(angle_1), b1 = radius * std::sin(angle_1);
        const float middle = (angle_0 + angle_1) * 0.5f;
        const t_mesh_vector outward =
            subtract(place_on_axis(0.0f, std::cos(middle), std::sin(middle), axis, at),
                     place_on_axis(0, 0, 0, axis, at));
        add_quad(batch,
                 {place_on_axis(-half, a0, b0, axis, at), place_on_axis(-half, a1, b1, axis, at),
                  place_on_axis(half, a1, b1, axis, at), place_on_axis(half, a0, b0, axis, at)},
                 outward, colour);
        for (float end : {-half, half}) {
            t_mesh_vector cap{};
            cap[axis] = end < 0.0f ? -1.0f : 1.0f;
            add_triangle(batch,
                         {place_on_axis(end, 0.0f, 0.0f, axis, at), place_on_axis(end, a0, b0, axis, at),
                          place_on_axis(end, a1, b1, axis, at)},
                         cap, colour);
        }
    }
}

void add_mesh_plane(t_source_batch& batch, float size_x, float size_z, const t_mesh_vector& at,
                    const std::array<uint8_t, 3>& colour)
{
    const float x = size_x * 0.5f;
    const float z = size_z * 0.5f;
    add_quad(batch,
             {t_mesh_vector{at[0] - x, at[1], at[2] - z}, t_mesh_vector{at[0] + x, at[1], at[2] - z},
              t_mesh_vector{at[0] + x, at[1], at[2] + z}, t_mesh_vector{at[0] - x, at[1], at[2] + z}},
             {0.0f, 1.0f, 0.0f}, colour);
}

void add_mesh_quad(t_source_batch& batch, const std::array<t_mesh_vector, 4>& ring, bool facing_up,
                   const std::array<uint8_t, 3>& colour)
{
    add_quad(batch, ring, {0.0f, facing_up ? 1.0f : -1.0f, 0.0f}, colour);
}
