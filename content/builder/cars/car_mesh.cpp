#include "cars/car_mesh.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr uint8_t BATCH_COLOURED = 0x02;
constexpr uint8_t BATCH_LUMINOUS = 0x04;
constexpr uint8_t BATCH_SPECULAR = 0x08;
constexpr uint8_t BATCH_ENVIRONMENT = 0x10;
constexpr uint8_t GEOMETRY_SPECULAR = 0x02;
constexpr uint8_t GEOMETRY_REFLECTIVE = 0x04;
constexpr uint16_t UNTEXTURED = 0xFFFF;
constexpr std::size_t BATCH_VERTEX_LIMIT = 65535;

bool same_material(const t_car_material& a, const t_car_material& b)
{
    return a.texture == b.texture && a.colour == b.colour && a.translucent == b.translucent &&
           a.luminous == b.luminous && a.specular == b.specular && a.reflect == b.reflect;
}

}  // namespace

t_vec3 operator+(const t_vec3& a, const t_vec3& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

t_vec3 operator-(const t_vec3& a, const t_vec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

t_vec3 operator*(const t_vec3& a, float s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}

float dot3(const t_vec3& a, const t_vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

t_vec3 cross3(const t_vec3& a, const t_vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

t_vec3 normalise3(const t_vec3& v)
{
    const float length = std::sqrt(dot3(v, v));
    return length > 1e-12f ? v * (1.0f / length) : t_vec3{0.0f, 1.0f, 0.0f};
}

t_mesh_part& t_mesh::part(const t_car_material& material)
{
    for (t_mesh_part& existing : parts) {
        if (same_material(existing.material, material)) {
            return existing;
        }
    }
    parts.push_back({material, {}, {}});
    return parts.back();
}

uint32_t add_mesh_vertex(t_mesh_part& part, const t_mesh_vertex& vertex)
{
    part.vertices.push_back(vertex);
    return static_cast<uint32_t>(part.vertices.size() - 1);
}

void add_mesh_triangle(t_mesh_part& part, uint32_t a, uint32_t b, uint32_t c)
{
    const t_vec3& pa = part.vertices[a].position;
    const t_vec3 face = cross3(part.vertices[b].position - pa, part.vertices[c].position - pa);
    if (dot3(face, face) < 1e-14f) {
        return;  // degenerate
    }
    const t_vec3 normal = part.vertices[a].normal + part.vertices[b].normal + part.vertices[c].normal;
    if (dot3(face, normal) < 0.0f) {
        std::swap(b, c);
    }
    part.triangles.push_back({a, b, c});
}

void add_mesh_grid(t_mesh_part& part, const std::vector<t_mesh_vertex>& grid, int rows, int columns,
                   bool close_columns)
{
    const uint32_t base = static_cast<uint32_t>(part.vertices.size());
    part.vertices.insert(part.vertices.end(), grid.begin(), grid.end());
    const int quads = close_columns ? columns : columns - 1;
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c < quads; ++c) {
            const int c1 = (c + 1) % columns;
            const uint32_t i00 = base + static_cast<uint32_t>(r * columns + c);
            const uint32_t i01 = base + static_cast<uint32_t>(r * columns + c1);
            const uint32_t i10 = base + static_cast<uint32_t>((r + 1) * columns + c);
            const uint32_t i11 = base + static_cast<uint32_t>((r + 1) * columns + c1);
            add_mesh_triangle(part, i00, i10, i11);
            add_mesh_triangle(part, i00, i11, i01);
        }
    }
}

std::vector<t_vec3> grid_normals(const std::vector<t_vec3>& positions, int rows, int columns,
                                 bool wrap_columns, const std::function<t_vec3(int row, int column)>& outward)
{
    std::vector<t_vec3> normals(positions.size());
    auto at = [&](int r, int c) -> const t_vec3& {
        return positions[static_cast<std::size_t>(r * columns + c)];
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, rows - 1);
            int c0 = c - 1, c1 = c + 1;
            if (wrap_columns) {
                c0 = (c0 + columns) % columns;
                c1 = c1 % columns;
            } else {
                c0 = std::max(c0, 0);
                c1 = std::min(c1, columns - 1);
            }
            t_vec3 along_rows = at(r1, c) - at(r0, c);
            t_vec3 along_columns = at(r, c1) - at(r, c0);
            // A collapsed row (a pointed nose) takes its direction from the next row out.
            if (dot3(along_columns, along_columns) < 1e-10f) {
                const int rn = r == 0 ? 1 : r - 1;
                along_columns = at(rn, c1) - at(rn, c0);
            }
            if (dot3(along_rows, along_rows) < 1e-10f) {
                along_rows = {0.0f, 0.0f, 1.0f};
            }
            normals[static_cast<std::size_t>(r * columns + c)] =
                normalise3(cross3(along_rows, along_columns));
        }
    }
    // One sign for the whole surface, the one most of it agrees with, so that hollows keep theirs.
    float agreement = 0.0f;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            agreement += dot3(normals[static_cast<std::size_t>(r * columns + c)], normalise3(outward(r, c)));
        }
    }
    if (agreement < 0.0f) {
        for (t_vec3& normal : normals) {
            normal = normal * -1.0f;
        }
    }
    return normals;
}

void add_lathe(t_mesh_part& part, const std::vector<t_vec2>& profile, int sides, const t_vec3& centre,
               float outward_sign,
               const std::function<t_vec2(int index, float angle, const t_vec3& local)>& uv)
{
    const int rows = static_cast<int>(profile.size());
    const int columns = sides + 1;  // the seam repeats for its uv
    std::vector<t_mesh_vertex> grid;
    grid.reserve(static_cast<std::size_t>(rows * columns));
    for (int i = 0; i < rows; ++i) {
        const t_vec2 previous = profile[static_cast<std::size_t>(std::max(i - 1, 0))];
        const t_vec2 next = profile[static_cast<std::size_t>(std::min(i + 1, rows - 1))];
        // The profile's normal in (x, radius): the tangent turned a quarter.
        float tx = next[0] - previous[0], tr = next[1] - previous[1];
        const float length = std::sqrt(tx * tx + tr * tr);
        tx /= length > 0.0f ? length : 1.0f;
        tr /= length > 0.0f ? length : 1.0f;
        const float nx = -tr * outward_sign, nr = tx * outward_sign;
        for (int s = 0; s < columns; ++s) {
            const float angle = 2.0f * PI * static_cast<float>(s) / static_cast<float>(sides);
            const float cy = std::cos(angle), sz = std::sin(angle);
            const t_vec3 local = {profile[static_cast<std::size_t>(i)][0],
                                  profile[static_cast<std::size_t>(i)][1] * cy,
                                  profile[static_cast<std::size_t>(i)][1] * sz};
            grid.push_back({centre + local, normalise3({nx, nr * cy, nr * sz}), uv(i, angle, local)});
        }
    }
    add_mesh_grid(part, grid, rows, columns, false);
}

void add_ellipsoid(t_mesh_part& part, const t_vec3& centre, const t_vec3& radii, int rings, int sides,
                   const t_vec2& uv_min, const t_vec2& uv_max)
{
    std::vector<t_mesh_vertex> grid;
    const int columns = sides + 1;
    for (int r = 0; r <= rings; ++r) {
        const float polar = PI * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < columns; ++s) {
            const float azimuth = 2.0f * PI * static_cast<float>(s) / static_cast<float>(sides);
            const t_vec3 unit = {std::sin(polar) * std::sin(azimuth), std::cos(polar),
                                 std::sin(polar) * std::cos(azimuth)};
            const t_vec3 position =
                centre + t_vec3{unit[0] * radii[0], unit[1] * radii[1], unit[2] * radii[2]};
            const t_vec3 normal = normalise3({unit[0] / radii[0], unit[1] / radii[1], unit[2] / radii[2]});
            const float u = static_cast<float>(s) / static_cast<float>(sides);
            const float v = static_cast<float>(r) / static_cast<float>(rings);
            grid.push_back(
                {position,
                 normal,
                 {uv_min[0] + (uv_max[0] - uv_min[0]) * u, uv_min[1] + (uv_max[1] - uv_min[1]) * v}});
        }
    }
    add_mesh_grid(part, grid, rings + 1, columns, false);
}

void add_tube(t_mesh_part& part, const std::vector<t_vec3>& path, float radius_side, float radius_up,
              int sides)
{
    std::vector<t_mesh_vertex> grid;
    const int rows = static_cast<int>(path.size());
    for (int i = 0; i < rows; ++i) {
        const t_vec3 ahead = path[static_cast<std::size_t>(std::min(i + 1, rows - 1))] -
                             path[static_cast<std::size_t>(std::max(i - 1, 0))];
        const t_vec3 forward = normalise3(ahead);
        t_vec3 up = std::fabs(forward[1]) > 0.9f ? t_vec3{0.0f, 0.0f, 1.0f} : t_vec3{0.0f, 1.0f, 0.0f};
        const t_vec3 side = normalise3(cross3(up, forward));
        up = cross3(forward, side);
        for (int s = 0; s < sides; ++s) {
            const float angle = 2.0f * PI * static_cast<float>(s) / static_cast<float>(sides);
            const t_vec3 across = side * (std::cos(angle) * radius_side) + up * (std::sin(angle) * radius_up);
            const t_vec3 normal =
                normalise3(side * (std::cos(angle) / radius_side) + up * (std::sin(angle) / radius_up));
            grid.push_back({path[static_cast<std::size_t>(i)] + across, normal, {0.5f, 0.5f}});
        }
    }
    add_mesh_grid(part, grid, rows, sides, true);
}

t_mesh mirrored_x(const t_mesh& mesh)
{
    t_mesh mirror = mesh;
    for (t_mesh_part& part : mirror.parts) {
        for (t_mesh_vertex& vertex : part.vertices) {
            vertex.position[0] = -vertex.position[0];
            vertex.normal[0] = -vertex.normal[0];
        }
        for (auto& triangle : part.triangles) {
            std::swap(triangle[1], triangle[2]);
        }
    }
    return mirror;
}

void append_mesh(t_mesh& into, const t_mesh& from, const t_vec3& offset)
{
    for (const t_mesh_part& source : from.parts) {
        t_mesh_part& target = into.part(source.material);
        const uint32_t base = static_cast<uint32_t>(target.vertices.size());
        for (t_mesh_vertex vertex : source.vertices) {
            vertex.position = vertex.position + offset;
            target.vertices.push_back(vertex);
        }
        for (const auto& triangle : source.triangles) {
            target.triangles.push_back({triangle[0] + base, triangle[1] + base, triangle[2] + base});
        }
    }
}

int32_t count_mesh_vertices(const t_mesh& mesh)
{
    int32_t count = 0;
    for (const t_mesh_part& part : mesh.parts) {
        count += static_cast<int32_t>(part.vertices.size());
    }
    return count;
}

bool mesh_to_geometry(const t_mesh& mesh, const std::string& name, t_source_geometry& geometry)
{
    geometry = {};
    geometry.name = name;
    // Opaque batches first, then the translucent ones, as the database stores them.
    for (int pass = 0; pass < 2; ++pass) {
        for (const t_mesh_part& part : mesh.parts) {
            if (part.triangles.empty() || part.material.translucent != (pass == 1)) {
                continue;
            }
            if (part.vertices.size() >= BATCH_VERTEX_LIMIT || part.triangles.size() >= BATCH_VERTEX_LIMIT) {
                return false;
            }
            t_source_batch batch{};
            const t_car_material& material = part.material;
            batch.translucent = material.translucent;
            batch.texture = material.texture;
            batch.colour = material.colour;
            if (material.texture != UNTEXTURED && material.colour != 0xFFFFFFFF) {
                batch.flags |= BATCH_COLOURED;
            }
            if (material.luminous) {
                batch.flags |= BATCH_LUMINOUS;
            }
            if (material.specular != 0) {
                batch.flags |= BATCH_SPECULAR;
                batch.specular_colour = material.specular;
                geometry.flags |= GEOMETRY_SPECULAR;
            }
            if (material.reflect != 0) {
                batch.flags |= BATCH_ENVIRONMENT;
                batch.second_colour = material.reflect;
                geometry.flags |= GEOMETRY_REFLECTIVE;
            }
            // Only the vertices the triangles use, in first-use order.
            std::vector<int64_t> remap(part.vertices.size(), -1);
            for (const auto& triangle : part.triangles) {
                for (uint32_t index : triangle) {
                    if (remap[index] < 0) {
                        remap[index] = static_cast<int64_t>(batch.vertices.size());
                        const t_mesh_vertex& v = part.vertices[index];
                        batch.vertices.push_back({v.position, {255, 255, 255}, v.normal, v.uv});
                    }
                }
                batch.strips.push_back({static_cast<uint16_t>(remap[triangle[0]]),
                                        static_cast<uint16_t>(remap[triangle[1]]),
                                        static_cast<uint16_t>(remap[triangle[2]])});
            }
            geometry.batches.push_back(std::move(batch));
        }
    }
    return true;
}
