#include "cars/car_model.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float ARCH_CLEARANCE = 0.035f;  // metres between the tyre and the wheel arch
constexpr uint32_t ARCH_COLOUR = 0xFF16171A;
constexpr uint32_t GLASS_COLOUR = 0xB0141C26;
constexpr uint32_t GLASS_SPECULAR = 0x40FFFFFF;
constexpr uint32_t GLASS_REFLECT = 0x90FFFFFF;
constexpr uint32_t PAINT_SPECULAR = 0x20C8C8C8;
constexpr uint32_t PAINT_REFLECT = 0x38FFFFFF;
constexpr uint32_t HEADLIGHT_COLOUR = 0xFFFFF6DC;
constexpr uint32_t BRAKE_ON_COLOUR = 0xFFFF2010;
constexpr uint32_t BRAKE_OFF_COLOUR = 0xFF5A0A08;
constexpr uint32_t FLAME_COLOUR = 0xC8FFA040;
constexpr uint32_t METAL_COLOUR = 0xFF8A8C90;
constexpr uint32_t DARK_METAL_COLOUR = 0xFF303236;
constexpr uint32_t CARBON_COLOUR = 0xFF202124;
constexpr uint32_t CALLIPER_COLOUR = 0xFFC02018;

// Resolution of the body loft per detail level.
struct t_loft_detail {
    int rows;         // stations along the body
    int upper;        // ring points from the top centre to the shoulder
    int lower;        // from the shoulder to the bottom centre
    int wheel_sides;  // segments around a wheel
    int round;        // segments of small round parts
    float arch_step;  // metres between stations over the wheels
};
constexpr std::array<t_loft_detail, CAR_DETAIL_LEVELS> LOFT_DETAIL = {{
    {48, 18, 8, 28, 10, 0.03f},
    {26, 9, 4, 16, 7, 0.07f},
    {14, 5, 2, 10, 5, 0.14f},
}};

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float bump(float u)
{
    const float a = 1.0f - u * u;
    return a > 0.0f ? a * a : 0.0f;
}

float catmull_rom(float p0, float p1, float p2, float p3, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// The stations resampled smoothly to `rows` sections.
std::vector<t_body_station> resample_stations(const std::vector<t_body_station>& stations, int rows)
{
    std::vector<t_body_station> out;
    const int count = static_cast<int>(stations.size());
    auto at = [&](int i) -> const t_body_station& {
        return stations[static_cast<std::size_t>(std::clamp(i, 0, count - 1))];
    };
    for (int r = 0; r < rows; ++r) {
        const float position =
            static_cast<float>(r) * static_cast<float>(count - 1) / static_cast<float>(rows - 1);
        const int i = std::min(static_cast<int>(position), count - 2);
        const float t = position - static_cast<float>(i);
        const t_body_station &a = at(i - 1), &b = at(i), &c = at(i + 1), &d = at(i + 2);
        t_body_station s{};
        s.z = catmull_rom(a.z, b.z, c.z, d.z, t);
        s.half_width = std::max(0.0f, catmull_rom(a.half_width, b.half_width, c.half_width, d.half_width, t));
        s.bottom = catmull_rom(a.bottom, b.bottom, c.bottom, d.bottom, t);
        s.shoulder = catmull_rom(a.shoulder, b.shoulder, c.shoulder, d.shoulder, t);
        s.roof = std::max(s.bottom, catmull_rom(a.roof, b.roof, c.roof, d.roof, t));
        s.shoulder = std::max(s.bottom, s.shoulder);
        s.fender = std::max(0.0f, catmull_rom(a.fender, b.fender, c.fender, d.fender, t));
        s.hump = std::max(0.0f, catmull_rom(a.hump, b.hump, c.hump, d.hump, t));
        out.push_back(s);
    }
    return out;
}

// The body's section at a station interpolated at z (stations run front to back).
t_body_station station_at(const std::vector<t_body_station>& stations, float z)
{
    if (z >= stations.front().z) {
        return stations.front();
    }
    for (std::size_t i = 1; i < stations.size(); ++i) {
        if (z >= stations[i].z) {
            const t_body_station &a = stations[i - 1], &b = stations[i];
            const float t = (a.z - z) / (a.z - b.z);
            auto mix = [t](float p, float q) { return p + (q - p) * t; };
            return {z,
                    mix(a.half_width, b.half_width),
                    mix(a.bottom, b.bottom),
                    mix(a.shoulder, b.shoulder),
                    mix(a.roof, b.roof),
                    mix(a.fender, b.fender),
                    mix(a.hump, b.hump)};
        }
    }
    return stations.back();
}

float fender_line_x(const t_car_design& design)
{
    return 0.5f * std::min(design.track[0], design.track[1]);
}

// The right half of a section, from the top centre to the bottom centre.
std::vector<t_vec3> section_points(const t_car_design& design, const t_body_station& s,
                                   const t_loft_detail& detail)
{
    std::vector<t_vec3> points;
    const float fender_x = fender_line_x(design);
    const float fender_width = std::max(design.tyre_width[0], design.tyre_width[1]) * 1.1f;
    for (int k = 0; k <= detail.upper; ++k) {
        const float phi = 0.5f * PI * (1.0f - static_cast<float>(k) / static_cast<float>(detail.upper));
        const float x = s.half_width * std::pow(std::max(std::cos(phi), 0.0f), 2.0f / design.upper_exponent);
        float y = s.shoulder + (s.roof - s.shoulder) *
                                   std::pow(std::max(std::sin(phi), 0.0f), 2.0f / design.upper_exponent);
        y += s.fender * bump((x - fender_x) / fender_width) * std::min(1.0f, std::sin(phi) * 4.0f);
        y += s.hump * bump(x / design.hump_width);
        points.push_back({x, y, s.z});
    }
    for (int k = 1; k <= detail.lower; ++k) {
        const float phi = -0.5f * PI * static_cast<float>(k) / static_cast<float>(detail.lower);
        const float x = s.half_width * std::pow(std::max(std::cos(phi), 0.0f), 2.0f / design.lower_exponent);
        const float y = s.shoulder - (s.shoulder - s.bottom) *
                                         std::pow(std::fabs(std::sin(phi)), 2.0f / design.lower_exponent);
        points.push_back({x, y, s.z});
    }
    points.front()[0] = 0.0f;
    points.back()[0] = 0.0f;
    return points;
}

// Ring fractions by arc length, 0 at the top centre.
std::vector<float> ring_fractions(const std::vector<t_vec3>& points)
{
    std::vector<float> t(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const t_vec3 d = points[i] - points[i - 1];
        t[i] = t[i - 1] + std::sqrt(dot3(d, d));
    }
    const float total = t.back() > 0.0f ? t.back() : 1.0f;
    for (float& value : t) {
        value /= total;
    }
    return t;
}

// Pushes a point of the body's outer side in, behind the wheel, where the wheel would cut
// through it: above the axle within a circle about it, below the axle within the circle's width.
// The pushed points form the wheel well's inner wall. True when the point moved.
bool open_wheel_arch(const t_car_design& design, t_vec3& p)
{
    for (int axle = 0; axle < 2; ++axle) {
        const float inner_x = 0.5f * design.track[axle] - 0.5f * design.tyre_width[axle] - 0.03f;
        if (std::fabs(p[0]) <= inner_x) {
            continue;
        }
        const float axle_z = axle == 0 ? design.front_axle_z : design.back_axle_z;
        const float radius = design.wheel_radius[axle] + ARCH_CLEARANCE;
        const float dz = p[2] - axle_z;
        const float dy = p[1] - design.wheel_radius[axle];
        const bool inside = dy >= 0.0f ? dz * dz + dy * dy < radius * radius : std::fabs(dz) < radius;
        if (inside) {
            p[0] = p[0] < 0.0f ? -inner_x : inner_x;
            return true;
        }
    }
    return false;
}

float body_u(const t_car_design& design, float z)
{
    const float back = -0.5f * design.length, front = 0.5f * design.length;
    return std::clamp((z - back) / (front - back), 0.0f, 1.0f);
}

// One side's grid, mirrored for the left side (x < 0), with its own livery coordinates.
void add_body_side(t_mesh& mesh, const t_car_design& design, const std::vector<t_vec3>& positions,
                   const std::vector<t_vec3>& normals, const std::vector<float>& fractions,
                   const std::vector<bool>& in_arch, int rows, int columns, bool left,
                   const t_car_material& paint, const t_car_material& arch)
{
    t_mesh_part& part = mesh.part(paint);
    t_mesh_part& arch_part = mesh.part(arch);
    const uint32_t base = static_cast<uint32_t>(part.vertices.size());
    const uint32_t arch_base = static_cast<uint32_t>(arch_part.vertices.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        t_vec3 p = positions[i], n = normals[i];
        if (left) {
            p[0] = -p[0];
            n[0] = -n[0];
        }
        const float u = body_u(design, p[2]);
        const float t = fractions[i];
        const t_vec2 uv =
            left ? t_vec2{1.0f - u, LIVERY_SIDE_V + t * LIVERY_SIDE_V} : t_vec2{u, t * LIVERY_SIDE_V};
        part.vertices.push_back({p, n, uv});
        arch_part.vertices.push_back({p, n, {0.5f, 0.5f}});
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const uint32_t i00 = static_cast<uint32_t>(r * columns + c), i01 = i00 + 1;
            const uint32_t i10 = static_cast<uint32_t>((r + 1) * columns + c), i11 = i10 + 1;
            const bool dark = in_arch[i00] && in_arch[i01] && in_arch[i10] && in_arch[i11];
            if (dark) {
                add_mesh_triangle(arch_part, arch_base + i00, arch_base + i10, arch_base + i11);
                add_mesh_triangle(arch_part, arch_base + i00, arch_base + i11, arch_base + i01);
            } else {
                add_mesh_triangle(part, base + i00, base + i10, base + i11);
                add_mesh_triangle(part, base + i00, base + i11, base + i01);
            }
        }
    }
}

// A fan over the end of the loft (row 0 or the last), facing along the car.
void close_body_end(t_mesh& mesh, const t_car_design& design, const std::vector<t_vec3>& positions,
                    const std::vector<float>& fractions, int row, int columns, float direction,
                    const t_car_material& paint)
{
    t_mesh_part& part = mesh.part(paint);
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 1;
        t_vec3 centre = {0.0f, 0.0f, 0.0f};
        for (int c = 0; c < columns; ++c) {
            centre = centre + positions[static_cast<std::size_t>(row * columns + c)];
        }
        centre = centre * (1.0f / static_cast<float>(columns));
        centre[0] = 0.0f;
        const t_vec3 normal = {0.0f, 0.0f, direction};
        const float u = body_u(design, centre[2]);
        const t_vec2 centre_uv =
            left ? t_vec2{1.0f - u, LIVERY_SIDE_V * 1.5f} : t_vec2{u, LIVERY_SIDE_V * 0.5f};
        const uint32_t middle = add_mesh_vertex(part, {centre, normal, centre_uv});
        uint32_t previous = 0;
        for (int c = 0; c < columns; ++c) {
            t_vec3 p = positions[static_cast<std::size_t>(row * columns + c)];
            if (left) {
                p[0] = -p[0];
            }
            const float t = fractions[static_cast<std::size_t>(row * columns + c)];
            const t_vec2 uv =
                left ? t_vec2{1.0f - u, LIVERY_SIDE_V + t * LIVERY_SIDE_V} : t_vec2{u, t * LIVERY_SIDE_V};
            const uint32_t index = add_mesh_vertex(part, {p, normal, uv});
            if (c > 0) {
                add_mesh_triangle(part, middle, previous, index);
            }
            previous = index;
        }
    }
}

t_car_material paint_material(const t_car_texture_ids& textures)
{
    t_car_material material;
    material.texture = textures.body;
    material.specular = PAINT_SPECULAR;
    material.reflect = PAINT_REFLECT;
    return material;
}

t_car_material colour_material(uint32_t colour)
{
    t_car_material material;
    material.colour = colour;
    return material;
}

// The resampled stations with more of them over the wheels, where the arches are cut.
std::vector<t_body_station> body_stations(const t_car_design& design, const t_loft_detail& detail)
{
    const std::vector<t_body_station> fine = resample_stations(design.stations, detail.rows * 4);
    const std::vector<t_body_station> coarse = resample_stations(design.stations, detail.rows);
    std::vector<float> zs;
    for (const t_body_station& s : coarse) {
        zs.push_back(s.z);
    }
    const float step = detail.arch_step;
    for (int axle = 0; axle < 2; ++axle) {
        const float axle_z = axle == 0 ? design.front_axle_z : design.back_axle_z;
        const float reach = 1.15f * (design.wheel_radius[axle] + ARCH_CLEARANCE);
        for (float z = axle_z - reach; z <= axle_z + reach; z += step) {
            zs.push_back(z);
        }
    }
    std::sort(zs.begin(), zs.end(), std::greater<float>());
    std::vector<t_body_station> out;
    for (float z : zs) {
        if (!out.empty() && out.back().z - z < 0.5f * step) {
            continue;
        }
        if (z > coarse.front().z || z < coarse.back().z) {
            continue;
        }
        out.push_back(z == coarse.front().z  ? coarse.front()
                      : z == coarse.back().z ? coarse.back()
                                             : station_at(fine, z));
    }
    if (out.back().z != coarse.back().z) {
        out.push_back(coarse.back());
    }
    return out;
}

void add_body(t_mesh& mesh, const t_car_design& design, const t_loft_detail& detail,
              const t_car_texture_ids& textures)
{
    const std::vector<t_body_station> stations = body_stations(design, detail);
    const int rows = static_cast<int>(stations.size());
    const int columns = detail.upper + detail.lower + 1;
    std::vector<t_vec3> positions;
    std::vector<float> fractions;
    std::vector<bool> in_arch;
    for (const t_body_station& station : stations) {
        std::vector<t_vec3> ring = section_points(design, station, detail);
        const std::vector<float> t = ring_fractions(ring);
        for (std::size_t c = 0; c < ring.size(); ++c) {
            const bool moved = design.style != CAR_STYLE_OPEN_WHEEL && open_wheel_arch(design, ring[c]);
            positions.push_back(ring[c]);
            fractions.push_back(t[c]);
            in_arch.push_back(moved);
        }
    }
    std::vector<t_vec3> normals = grid_normals(positions, rows, columns, false, [&](int r, int c) {
        const t_body_station& s = stations[static_cast<std::size_t>(r)];
        const t_vec3& p = positions[static_cast<std::size_t>(r * columns + c)];
        const float along = r == 0 ? 1.0f : r == rows - 1 ? -1.0f : 0.0f;
        return t_vec3{p[0], p[1] - 0.5f * (s.bottom + s.shoulder), along * 0.3f};
    });
    // The centre line is a mirror line: its normals have no sideways part.
    for (int r = 0; r < rows; ++r) {
        for (int c : {0, columns - 1}) {
            t_vec3& n = normals[static_cast<std::size_t>(r * columns + c)];
            n[0] = 0.0f;
            n = normalise3(n);
        }
    }
    const t_car_material paint = paint_material(textures);
    const t_car_material arch = colour_material(ARCH_COLOUR);
    add_body_side(mesh, design, positions, normals, fractions, in_arch, rows, columns, false, paint, arch);
    add_body_side(mesh, design, positions, normals, fractions, in_arch, rows, columns, true, paint, arch);
    close_body_end(mesh, design, positions, fractions, 0, columns, 1.0f, paint);
    close_body_end(mesh, design, positions, fractions, rows - 1, columns, -1.0f, paint);
}

float cabin_profile(const t_cabin& cabin, float z)
{
    return smoothstep(cabin.front_z, cabin.roof_front_z, z) *
           (1.0f - smoothstep(cabin.roof_back_z, cabin.back_z, z));
}

// The glasshouse: screens and side windows of glass, the pillars behind the side windows in the
// body colour (the roof is its own panel).
void add_cabin(t_mesh& mesh, const t_car_design& design, const t_loft_detail& detail,
               const t_car_texture_ids& textures)
{
    const t_cabin& cabin = design.cabin;
    const int rows = std::max(6, detail.rows / 3);
    const int columns = std::max(3, detail.upper);
    const std::vector<t_body_station> stations = resample_stations(design.stations, 64);
    std::vector<t_vec3> positions;
    for (int r = 0; r < rows; ++r) {
        // Front to back; the ends are denser where the screens curve.
        const float a = static_cast<float>(r) / static_cast<float>(rows - 1);
        const float z = cabin.front_z + (cabin.back_z - cabin.front_z) * a;
        const float rise = cabin_profile(cabin, z);
        const t_body_station s = station_at(stations, z);
        const float base = s.half_width * cabin.base_ratio;
        const float top = cabin.belt + (cabin.roof - cabin.belt) * rise;
        for (int c = 0; c <= columns; ++c) {
            const float phi = 0.5f * PI * static_cast<float>(c) / static_cast<float>(columns);
            float x = base * std::pow(std::max(std::cos(phi), 0.0f), 2.0f / 3.0f);
            x *= 1.0f - (1.0f - cabin.top_ratio) * std::sin(phi) * rise;
            const float y =
                cabin.belt - 0.02f + (top - cabin.belt + 0.02f) * std::pow(std::sin(phi), 2.0f / 3.0f);
            positions.push_back({c == columns ? 0.0f : x, y, z});
        }
    }
    const int width = columns + 1;
    std::vector<t_vec3> normals = grid_normals(positions, rows, width, false, [&](int r, int c) {
        const t_vec3& p = positions[static_cast<std::size_t>(r * width + c)];
        return t_vec3{p[0], p[1] - cabin.belt + 0.1f, r == 0 ? 0.5f : (r == rows - 1 ? -0.5f : 0.0f)};
    });
    for (int r = 0; r < rows; ++r) {
        t_vec3& n = normals[static_cast<std::size_t>(r * width + columns)];
        n[0] = 0.0f;
        n = normalise3(n);
    }
    t_car_material glass;
    glass.colour = GLASS_COLOUR;
    glass.translucent = true;
    glass.specular = GLASS_SPECULAR;
    glass.reflect = GLASS_REFLECT;
    const t_car_material paint = paint_material(textures);
    const t_vec2 paint_uv = livery_swatch_uv(SWATCH_PAINT);
    for (int side = 0; side < 2; ++side) {
        t_mesh_part& glass_part = mesh.part(glass);
        t_mesh_part& paint_part = mesh.part(paint);
        const float sign = side == 0 ? 1.0f : -1.0f;
        const uint32_t base = static_cast<uint32_t>(glass_part.vertices.size());
        const uint32_t paint_base = static_cast<uint32_t>(paint_part.vertices.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const t_mesh_vertex vertex = {{positions[i][0] * sign, positions[i][1], positions[i][2]},
                                          {normals[i][0] * sign, normals[i][1], normals[i][2]},
                                          paint_uv};
            glass_part.vertices.push_back(vertex);
            paint_part.vertices.push_back(vertex);
        }
        for (int r = 0; r + 1 < rows; ++r) {
            const float z = positions[static_cast<std::size_t>(r * width)][2];
            const float next_z = positions[static_cast<std::size_t>((r + 1) * width)][2];
            const bool behind_roof = 0.5f * (z + next_z) < cabin.roof_back_z;
            for (int c = 0; c < columns; ++c) {
                const float across = (static_cast<float>(c) + 0.5f) / static_cast<float>(columns);
                // The rear window is the middle of the falling part; its sides are the pillars.
                const bool pillar = behind_roof && across < 0.62f;
                t_mesh_part& part = pillar ? paint_part : glass_part;
                const uint32_t at = pillar ? paint_base : base;
                const uint32_t i00 = at + static_cast<uint32_t>(r * width + c), i01 = i00 + 1;
                const uint32_t i10 = at + static_cast<uint32_t>((r + 1) * width + c), i11 = i10 + 1;
                add_mesh_triangle(part, i00, i10, i11);
                add_mesh_triangle(part, i00, i11, i01);
            }
        }
    }
}

// The roof panel over the flat part of the glasshouse, in the body colour, lying just above the
// glass so that the glass shows as side windows and screens around it.
void add_cabin_roof(t_mesh& mesh, const t_car_design& design, const t_loft_detail& detail,
                    const t_car_texture_ids& textures)
{
    const t_cabin& cabin = design.cabin;
    const std::vector<t_body_station> stations = resample_stations(design.stations, 64);
    const int rows = std::max(4, detail.rows / 5);
    const int columns = std::max(3, detail.upper / 2);
    const float front = cabin.roof_front_z - 0.06f * (cabin.front_z - cabin.roof_front_z);
    const float back = cabin.roof_back_z + 0.1f * (cabin.roof_back_z - cabin.back_z);
    std::vector<t_vec3> positions;
    for (int r = 0; r < rows; ++r) {
        const float z = front + (back - front) * static_cast<float>(r) / static_cast<float>(rows - 1);
        const float rise = cabin_profile(cabin, z);
        const t_body_station s = station_at(stations, z);
        const float base = s.half_width * cabin.base_ratio;
        const float top = cabin.belt + (cabin.roof - cabin.belt) * rise;
        for (int c = 0; c <= columns; ++c) {
            // The inner part of the roof's width, following the glass's curve.
            const float phi = 0.5f * PI * (0.4f + 0.6f * static_cast<float>(c) / static_cast<float>(columns));
            float x = base * std::pow(std::max(std::cos(phi), 0.0f), 2.0f / 3.0f);
            x *= 1.0f - (1.0f - cabin.top_ratio) * std::sin(phi) * rise;
            const float y = cabin.belt - 0.02f +
                            (top - cabin.belt + 0.02f) * std::pow(std::sin(phi), 2.0f / 3.0f) + 0.006f;
            positions.push_back({c == columns ? 0.0f : x, y, z});
        }
    }
    const int width = columns + 1;
    std::vector<t_vec3> normals = grid_normals(positions, rows, width, false, [](int, int) {
        return t_vec3{0.0f, 1.0f, 0.0f};
    });
    const t_car_material paint = paint_material(textures);
    const t_vec2 uv = livery_swatch_uv(SWATCH_PAINT);
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        std::vector<t_mesh_vertex> grid;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            grid.push_back({{positions[i][0] * sign, positions[i][1], positions[i][2]},
                            {normals[i][0] * sign, normals[i][1], normals[i][2]},
                            uv});
        }
        add_mesh_grid(mesh.part(paint), grid, rows, width, false);
    }
}

// A low wrap-round screen in front of an open cockpit, both faces.
void add_windscreen(t_mesh& mesh, const t_car_design& design)
{
    const std::vector<t_body_station> stations = resample_stations(design.stations, 64);
    const float z = design.eye[2] + 0.55f;
    const t_body_station s = station_at(stations, z);
    const float base_y = s.roof + s.hump - 0.01f;
    const float half = std::min(0.36f, s.half_width * 0.45f);
    const int columns = 10;
    t_car_material glass;
    glass.colour = GLASS_COLOUR;
    glass.translucent = true;
    glass.specular = GLASS_SPECULAR;
    glass.reflect = GLASS_REFLECT;
    for (int face = 0; face < 2; ++face) {
        std::vector<t_mesh_vertex> grid;
        for (int row = 0; row < 2; ++row) {
            for (int c = 0; c <= columns; ++c) {
                const float a = -1.0f + 2.0f * static_cast<float>(c) / static_cast<float>(columns);
                const float x = half * a;
                const float lean = row == 1 ? -0.12f : 0.0f;
                const float wrap = -0.12f * a * a;
                const t_vec3 p = {x, base_y + (row == 1 ? 0.16f : 0.0f), z + lean + wrap};
                t_vec3 n = normalise3({0.3f * a, 0.6f, 1.0f});
                if (face == 1) {
                    n = n * -1.0f;
                }
                grid.push_back({p, n, {0.5f, 0.5f}});
            }
        }
        add_mesh_grid(mesh.part(glass), grid, 2, columns + 1, false);
    }
}

// An aerofoil across the car with its end plates and supports.
void add_wing(t_mesh& mesh, const t_wing& wing, const t_loft_detail& detail,
              const t_car_texture_ids& textures, bool sponsor_panel)
{
    const int chord_points = std::max(4, detail.round);
    const int rows = std::max(3, detail.round);
    const t_car_material paint = paint_material(textures);
    const t_vec2 third_uv = livery_swatch_uv(SWATCH_THIRD);
    auto profile = [&](float c, float upper) {
        // NACA-style thickness about a camber line that bows down (downforce).
        const float t = wing.thickness;
        const float thick = 5.0f * t *
                            (0.2969f * std::sqrt(c) - 0.126f * c - 0.3516f * c * c + 0.2843f * c * c * c -
                             0.1036f * c * c * c * c);
        const float camber = -0.05f * 4.0f * c * (1.0f - c) + 0.14f * c;
        return t_vec2{wing.leading_z - c * wing.chord,
                      wing.height + wing.chord * (camber + upper * thick + t * 0.5f)};
    };
    for (int surface = 0; surface < 2; ++surface) {
        const float upper = surface == 0 ? 1.0f : -1.0f;
        std::vector<t_vec3> positions;
        std::vector<t_vec2> uvs;
        for (int r = 0; r < rows; ++r) {
            const float x =
                -0.5f * wing.span + wing.span * static_cast<float>(r) / static_cast<float>(rows - 1);
            for (int k = 0; k <= chord_points; ++k) {
                const float c =
                    0.5f - 0.5f * std::cos(PI * static_cast<float>(k) / static_cast<float>(chord_points));
                const t_vec2 zy = profile(c, upper);
                positions.push_back({x, zy[1], zy[0]});
                if (surface == 0 && sponsor_panel) {
                    const float u =
                        LIVERY_WING_U + (1.0f - LIVERY_WING_U) * (x + 0.5f * wing.span) / wing.span;
                    const float v = LIVERY_BAND_V + 0.005f + (1.0f - LIVERY_BAND_V - 0.01f) * c;
                    uvs.push_back({u, v});
                } else {
                    uvs.push_back(surface == 0 ? livery_swatch_uv(SWATCH_PAINT) : third_uv);
                }
            }
        }
        const int columns = chord_points + 1;
        const std::vector<t_vec3> normals = grid_normals(positions, rows, columns, false, [&](int, int) {
            return t_vec3{0.0f, upper, 0.0f};
        });
        std::vector<t_mesh_vertex> grid;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            grid.push_back({positions[i], normals[i], uvs[i]});
        }
        add_mesh_grid(mesh.part(paint), grid, rows, columns, false);
    }
    // End plates: rounded outlines with a little thickness.
    if (wing.plate_height > 0.0f) {
        const float front = wing.leading_z + 0.04f, back = wing.leading_z - wing.chord - 0.06f;
        const float low = wing.height - 0.45f * wing.plate_height,
                    high = wing.height + 0.55f * wing.plate_height;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (0.5f * wing.span + 0.006f);
            std::vector<t_vec3> path;
            const int segments = 4;
            const float r = std::min(0.05f, 0.25f * (high - low));
            const std::array<std::array<float, 2>, 4> corners = {
                {{front - r, high - r}, {back + r, high - r}, {back + r, low + r}, {front - r, low + r}}};
            for (int corner = 0; corner < 4; ++corner) {
                for (int k = 0; k <= segments; ++k) {
                    const float a =
                        0.5f * PI * (static_cast<float>(corner) + static_cast<float>(k) / segments);
                    path.push_back({x, corners[static_cast<std::size_t>(corner)][1] + r * std::sin(a),
                                    corners[static_cast<std::size_t>(corner)][0] + r * std::cos(a)});
                }
            }
            t_mesh_part& part = mesh.part(paint);
            for (float face : {-1.0f, 1.0f}) {
                const t_vec3 normal = {face, 0.0f, 0.0f};
                t_vec3 centre = {x + face * 0.006f, 0.5f * (low + high), 0.5f * (front + back)};
                const uint32_t middle = add_mesh_vertex(part, {centre, normal, third_uv});
                uint32_t first = 0, previous = 0;
                for (std::size_t k = 0; k < path.size(); ++k) {
                    t_vec3 p = path[k];
                    p[0] += face * 0.006f;
                    const uint32_t index =
                        add_mesh_vertex(part, {p, normal, livery_swatch_uv(SWATCH_SECOND)});
                    if (k == 0) {
                        first = index;
                    } else {
                        add_mesh_triangle(part, middle, previous, index);
                    }
                    previous = index;
                }
                add_mesh_triangle(part, middle, previous, first);
            }
        }
    }
    if (wing.pylon_drop > 0.0f) {
        t_mesh_part& part = mesh.part(colour_material(CARBON_COLOUR));
        // Supports down to the body behind a rear wing, up to the nose over a front one.
        const bool hanging = wing.pylon_drop > wing.height;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (hanging ? 0.05f : wing.span * 0.22f);
            const float z = wing.leading_z - (hanging ? 0.3f : 0.55f) * wing.chord;
            add_tube(part, {{x, wing.pylon_drop, z + 0.05f}, {x, wing.height + 0.01f, z}}, 0.012f, 0.07f, 6);
        }
    }
}

t_car_material lamp_material(uint32_t colour, bool luminous)
{
    t_car_material material;
    material.colour = colour;
    material.luminous = luminous;
    material.specular = luminous ? 0 : 0x50FFFFFF;
    return material;
}

// A lamp lens: a flattened half-buried ellipsoid facing along `facing` (+1 forward, -1 back).
void add_lens(t_mesh& mesh, const t_car_material& material, const t_vec3& centre, const t_car_lamp& lamp,
              float grow, int round)
{
    add_ellipsoid(mesh.part(material), centre,
                  {lamp.radius * grow, lamp.radius * lamp.squash * grow, lamp.radius * 0.45f * grow}, round,
                  round * 2);
}

// The wheel for one side (-1 left, +1 right): tyre and rim about its centre, outer face to the
// side's outside.
t_mesh wheel_mesh(const t_car_design& design, int wheel, bool moving, const t_loft_detail& detail,
                  const t_car_texture_ids& textures)
{
    t_mesh mesh;
    const int axle = wheel / 2;
    const float side = (wheel % 2 == 0) ? -1.0f : 1.0f;
    const float radius = design.wheel_radius[axle];
    const float rim = design.rim_radius[axle];
    const float half = 0.5f * design.tyre_width[axle];
    const float shoulder = std::min(0.045f, 0.3f * (radius - rim));
    const int sides = detail.wheel_sides;
    std::vector<t_vec2> tyre;
    // From the inner bead over the tread to the outer bead.
    const int arc = std::max(2, detail.round / 3);
    tyre.push_back({-side * half * 0.92f, rim});
    tyre.push_back({-side * half, rim + 0.3f * (radius - rim)});
    for (int k = 0; k <= arc; ++k) {
        const float a = 0.5f * PI * static_cast<float>(k) / static_cast<float>(arc);
        tyre.push_back(
            {-side * (half - shoulder + shoulder * std::cos(a)), radius - shoulder + shoulder * std::sin(a)});
    }
    for (int k = 0; k <= arc; ++k) {
        const float a = 0.5f * PI * (1.0f - static_cast<float>(k) / static_cast<float>(arc));
        tyre.push_back(
            {side * (half - shoulder + shoulder * std::cos(a)), radius - shoulder + shoulder * std::sin(a)});
    }
    tyre.push_back({side * half, rim + 0.3f * (radius - rim)});
    tyre.push_back({side * half * 0.92f, rim});
    t_car_material rubber;
    rubber.texture = moving ? textures.tyre_moving : textures.tyre;
    const float tread_at = static_cast<float>(arc + 2);
    add_lathe(mesh.part(rubber), tyre, sides, {0.0f, 0.0f, 0.0f}, side,
              [&](int index, float, const t_vec3& local) -> t_vec2 {
                  const float i = static_cast<float>(index);
                  if (i > tread_at - 1.5f && i < tread_at + 0.5f) {
                      return {0.03f, 0.03f};  // the tread: plain rubber
                  }
                  return {0.5f + side * local[2] / (2.0f * radius), 0.5f - local[1] / (2.0f * radius)};
              });
    // The rim: a dish from the hub out to the outer bead.
    std::vector<t_vec2> dish;
    const float face = side * (half - 0.045f);
    dish.push_back({face + side * 0.03f, 0.0f});
    dish.push_back({face + side * 0.03f, rim * 0.16f});
    dish.push_back({face, rim * 0.3f});
    dish.push_back({face, rim * 0.86f});
    dish.push_back({side * half * 0.92f, rim});
    t_car_material alloy;
    alloy.texture = moving ? textures.rim_moving : textures.rim;
    alloy.specular = 0x30FFFFFF;
    add_lathe(mesh.part(alloy), dish, sides, {0.0f, 0.0f, 0.0f}, -side,
              [&](int, float, const t_vec3& local) -> t_vec2 {
                  return {0.5f + side * local[2] / (2.0f * rim), 0.5f - local[1] / (2.0f * rim)};
              });
    // The inner side's hole.
    std::vector<t_vec2> back = {{-side * half * 0.7f, 0.0f}, {-side * half * 0.9f, rim}};
    add_lathe(mesh.part(colour_material(DARK_METAL_COLOUR)), back, std::max(8, sides / 2), {0.0f, 0.0f, 0.0f},
              side, [](int, float, const t_vec3&) {
                  return t_vec2{0.5f, 0.5f};
              });
    return mesh;
}

t_mesh hub_mesh(const t_car_design& design, int wheel, const t_loft_detail& detail)
{
    t_mesh mesh;
    const int axle = wheel / 2;
    const float side = (wheel % 2 == 0) ? -1.0f : 1.0f;
    const float rim = design.rim_radius[axle];
    const float half = 0.5f * design.tyre_width[axle];
    // Brake disc and calliper inside the rim.
    std::vector<t_vec2> disc = {{side * (half - 0.12f), 0.0f},
                                {side * (half - 0.12f), rim * 0.82f},
                                {side * (half - 0.15f), rim * 0.82f}};
    t_car_material steel = colour_material(METAL_COLOUR);
    steel.specular = 0x30FFFFFF;
    add_lathe(mesh.part(steel), disc, std::max(8, detail.wheel_sides / 2), {0.0f, 0.0f, 0.0f}, -side,
              [](int, float, const t_vec3&) {
                  return t_vec2{0.5f, 0.5f};
              });
    add_ellipsoid(mesh.part(colour_material(CALLIPER_COLOUR)),
                  {side * (half - 0.115f), rim * 0.55f, -rim * 0.45f}, {0.025f, rim * 0.28f, rim * 0.22f},
                  std::max(3, detail.round / 2), detail.round);
    return mesh;
}

void add_mirror(t_mesh& mesh, const t_car_design& design, const t_loft_detail& detail,
                const t_car_texture_ids& textures)
{
    if (design.mirror[0] == 0.0f) {
        return;
    }
    const t_car_material paint = paint_material(textures);
    const t_vec2 uv = livery_swatch_uv(SWATCH_PAINT);
    for (float side : {-1.0f, 1.0f}) {
        const t_vec3 at = {design.mirror[0] * side, design.mirror[1], design.mirror[2]};
        t_mesh_part& part = mesh.part(paint);
        add_ellipsoid(part, at, {0.08f, 0.045f, 0.05f}, std::max(3, detail.round / 2), detail.round, uv, uv);
        add_tube(mesh.part(colour_material(CARBON_COLOUR)),
                 {at + t_vec3{-side * 0.05f, -0.02f, 0.0f}, at + t_vec3{-side * 0.16f, -0.08f, 0.02f}},
                 0.012f, 0.02f, 5);
        // The glass faces back.
        t_car_material glass = colour_material(0xFF9AA4B0);
        glass.specular = 0x40FFFFFF;
        add_ellipsoid(mesh.part(glass), at + t_vec3{0.0f, 0.0f, -0.035f}, {0.065f, 0.034f, 0.02f},
                      std::max(3, detail.round / 2), detail.round);
    }
}

void add_exhaust_pipes(t_mesh& mesh, const t_car_design& design)
{
    const t_vec3 out = design.side_exhaust ? t_vec3{1.0f, 0.0f, 0.0f} : t_vec3{0.0f, 0.0f, -1.0f};
    t_car_material metal = colour_material(DARK_METAL_COLOUR);
    metal.specular = 0x30FFFFFF;
    for (float side : {-1.0f, 1.0f}) {
        const t_vec3 at = {design.exhaust[0] * side, design.exhaust[1], design.exhaust[2]};
        const t_vec3 dir = {out[0] * side, out[1], out[2]};
        add_tube(mesh.part(metal), {at - dir * 0.12f, at}, 0.04f, 0.04f, 8);
    }
}

// Flames grow from frame 1 to frame 4.
t_mesh exhaust_flame(const t_car_design& design, int frame)
{
    t_mesh mesh;
    t_car_material flame = colour_material(FLAME_COLOUR);
    flame.translucent = true;
    flame.luminous = true;
    const float size = 0.05f + 0.035f * static_cast<float>(frame);
    const t_vec3 radii = design.side_exhaust ? t_vec3{size * 1.6f, size * 0.6f, size * 0.6f}
                                             : t_vec3{size * 0.6f, size * 0.6f, size * 1.6f};
    const t_vec3 centre =
        design.side_exhaust ? t_vec3{size * 1.4f, 0.0f, 0.0f} : t_vec3{0.0f, 0.0f, -size * 1.4f};
    add_ellipsoid(mesh.part(flame), centre, radii, 5, 8);
    return mesh;
}

void add_suspension(t_car_parts& parts, const t_car_design& design)
{
    parts.has_suspension = true;
    t_car_material carbon = colour_material(CARBON_COLOUR);
    for (int wheel = 0; wheel < CAR_WHEELS; ++wheel) {
        const float length = car_suspension_arm_length(wheel);  // signed, inboard
        const t_vec3 centre = car_wheel_centre(design, wheel);
        parts.suspension_pivot[static_cast<std::size_t>(wheel)] = {centre[0] + length, centre[1], centre[2]};
        t_mesh& arm = parts.suspension[static_cast<std::size_t>(wheel)];
        const float out = -length;  // from the pivot out to the wheel
        for (float dy : {-0.08f, 0.08f}) {
            add_tube(arm.part(carbon), {{0.0f, dy, 0.14f}, {out * 0.92f, dy * 0.8f, 0.0f}}, 0.012f, 0.008f,
                     5);
            add_tube(arm.part(carbon), {{0.0f, dy, -0.14f}, {out * 0.92f, dy * 0.8f, 0.0f}}, 0.012f, 0.008f,
                     5);
        }
        if (wheel < 2) {
            t_mesh& support = parts.suspension_support[static_cast<std::size_t>(wheel)];
            add_tube(support.part(carbon), {{0.0f, 0.2f, 0.0f}, {out * 0.85f, -0.06f, 0.0f}}, 0.01f, 0.01f,
                     5);
        }
    }
}

}  // namespace

t_vec2 livery_swatch_uv(t_livery_swatch swatch)
{
    return {0.05f + 0.1f * static_cast<float>(swatch), LIVERY_SWATCH_V};
}

t_vec3 car_wheel_centre(const t_car_design& design, int wheel)
{
    const int axle = wheel / 2;
    const float x = 0.5f * design.track[axle] * ((wheel % 2 == 0) ? -1.0f : 1.0f);
    return {x, design.wheel_radius[axle], axle == 0 ? design.front_axle_z : design.back_axle_z};
}

float car_wheel_radius(const t_car_design& design, int wheel)
{
    return design.wheel_radius[wheel / 2];
}

float car_suspension_arm_length(int wheel)
{
    constexpr std::array<float, CAR_WHEELS> lengths = {0.682f, -0.682f, 0.5288f, -0.5288f};
    return lengths[static_cast<std::size_t>(wheel)];
}

t_car_parts build_car_parts(const t_car_design& design, int level, const t_car_texture_ids& textures)
{
    const t_loft_detail& detail = LOFT_DETAIL[static_cast<std::size_t>(level)];
    t_car_parts parts{};
    add_body(parts.body, design, detail, textures);
    if (design.cabin.present) {
        add_cabin(parts.body, design, detail, textures);
        add_cabin_roof(parts.body, design, detail, textures);
    } else if (level < 2 && design.style == CAR_STYLE_OPEN) {
        add_windscreen(parts.body, design);
    }
    if (design.rear_wing.present) {
        add_wing(parts.body, design.rear_wing, detail, textures, true);
    }
    if (design.front_wing.present) {
        add_wing(parts.body, design.front_wing, detail, textures, false);
    }
    if (level < 2) {
        add_mirror(parts.body, design, detail, textures);
        add_exhaust_pipes(parts.body, design);
    }
    for (int wheel = 0; wheel < CAR_WHEELS; ++wheel) {
        const auto w = static_cast<std::size_t>(wheel);
        parts.wheel_static[w] = wheel_mesh(design, wheel, false, detail, textures);
        parts.wheel_moving[w] = wheel_mesh(design, wheel, true, detail, textures);
        parts.hub[w] = hub_mesh(design, wheel, detail);
    }
    if (design.style == CAR_STYLE_OPEN_WHEEL && level < 2) {
        add_suspension(parts, design);
    }
    // The driver's helmet.
    parts.helmet_at = {design.eye[0], design.eye[1] - 0.03f, design.eye[2] - 0.04f};
    t_car_material helmet;
    helmet.texture = textures.helmet;
    helmet.specular = 0x30FFFFFF;
    add_ellipsoid(parts.helmet.part(helmet), {0.0f, 0.0f, 0.0f}, {0.125f, 0.135f, 0.145f},
                  std::max(4, detail.round), detail.round * 2);
    // Lamps: the right-hand one as designed, the left mirrored.
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        const auto s = static_cast<std::size_t>(side);
        parts.headlight_at[s] = {design.headlight.x * sign, design.headlight.y, design.headlight.z};
        parts.taillight_at[s] = {design.taillight.x * sign, design.taillight.y, design.taillight.z};
        add_lens(parts.headlight[s], lamp_material(HEADLIGHT_COLOUR, true), {0.0f, 0.0f, 0.0f},
                 design.headlight, 1.0f, std::max(3, detail.round / 2));
        add_lens(parts.brake_lights_off, lamp_material(BRAKE_OFF_COLOUR, false), parts.taillight_at[s],
                 design.taillight, 1.0f, std::max(3, detail.round / 2));
        add_lens(parts.brake_lights_on, lamp_material(BRAKE_ON_COLOUR, true), parts.taillight_at[s],
                 design.taillight, 1.04f, std::max(3, detail.round / 2));
        parts.exhaust_at[s] = {design.exhaust[0] * sign, design.exhaust[1], design.exhaust[2]};
    }
    for (int frame = 0; frame < EXHAUST_FRAMES; ++frame) {
        parts.exhaust_flame[static_cast<std::size_t>(frame)] = exhaust_flame(design, frame + 1);
    }
    return parts;
}

t_livery_layout car_livery_layout(const t_car_design& design)
{
    t_livery_layout layout{};
    layout.body_back_z = -0.5f * design.length;
    layout.body_front_z = 0.5f * design.length;
    if (design.cabin.present) {
        const t_cabin& cabin = design.cabin;
        layout.cockpit_back_u = body_u(design, cabin.back_z + 0.3f * (cabin.roof_back_z - cabin.back_z));
        layout.cockpit_front_u = body_u(design, cabin.front_z - 0.3f * (cabin.front_z - cabin.roof_front_z));
    } else {
        layout.cockpit_back_u = body_u(design, design.eye[2] - 0.45f);
        layout.cockpit_front_u = body_u(design, design.eye[2] + 0.5f);
    }
    // The shoulder's fraction of the ring at the middle of the car.
    const t_loft_detail& detail = LOFT_DETAIL[0];
    const std::vector<t_body_station> stations = resample_stations(design.stations, 64);
    const std::vector<t_vec3> ring = section_points(design, station_at(stations, 0.0f), detail);
    const std::vector<float> fractions = ring_fractions(ring);
    layout.shoulder_t = fractions[static_cast<std::size_t>(detail.upper)];
    const t_body_station middle = station_at(stations, 0.0f);
    layout.sill_t = fractions.back();
    for (std::size_t k = static_cast<std::size_t>(detail.upper); k < ring.size(); ++k) {
        if (ring[k][1] < middle.bottom + 0.2f * (middle.shoulder - middle.bottom)) {
            layout.sill_t = fractions[k];
            break;
        }
    }
    layout.wheel_u = {body_u(design, design.front_axle_z), body_u(design, design.back_axle_z)};
    return layout;
}
