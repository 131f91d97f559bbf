#include "cars/car_cockpit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr uint32_t SUIT_COLOUR = 0xFF2A3550;
constexpr uint32_t GLOVE_COLOUR = 0xFF1C1C1E;
constexpr uint32_t GRIP_COLOUR = 0xFF141416;
constexpr uint32_t LINING_COLOUR = 0xFF2A2A2E;
constexpr uint32_t NEEDLE_COLOUR = 0xFFFF5A14;
constexpr uint32_t INNER_GLASS_COLOUR = 0x60202830;
constexpr float DIAL_RADIUS = 0.055f;  // metres
constexpr float WHEEL_RADIUS = 0.145f;

t_car_material plain(uint32_t colour)
{
    t_car_material material;
    material.colour = colour;
    return material;
}

// A flat disc facing `normal`, uv over its square (u to `right`, v down from `up`).
void add_disc(t_mesh_part& part, const t_vec3& centre, const t_vec3& right, const t_vec3& up, float radius,
              int sides)
{
    const t_vec3 normal = normalise3(cross3(up, right));
    const uint32_t middle = add_mesh_vertex(part, {centre, normal, {0.5f, 0.5f}});
    uint32_t previous = 0;
    for (int s = 0; s <= sides; ++s) {
        const float a = 2.0f * PI * static_cast<float>(s) / static_cast<float>(sides);
        const float cx = std::cos(a), cy = std::sin(a);
        const t_vec3 p = centre + right * (cx * radius) + up * (cy * radius);
        const uint32_t index = add_mesh_vertex(part, {p, normal, {0.5f + 0.5f * cx, 0.5f - 0.5f * cy}});
        if (s > 0) {
            add_mesh_triangle(part, middle, previous, index);
        }
        previous = index;
    }
}

// The dashboard: a hood across the car in front of the driver.
void add_dashboard(t_mesh& mesh, const t_car_design& design, const t_cockpit_textures& textures)
{
    const t_vec3& eye = design.eye;
    t_car_material carbon;
    carbon.texture = textures.dash;
    carbon.specular = 0x18FFFFFF;
    const float half = std::min(0.62f, design.width * 0.33f);
    const std::array<t_vec2, 5> profile = {
        {{0.42f, -0.42f}, {0.46f, -0.3f}, {0.52f, -0.25f}, {0.66f, -0.24f}, {0.82f, -0.28f}}};
    const int rows = 9;
    const int columns = static_cast<int>(profile.size());
    std::vector<t_vec3> positions;
    for (int r = 0; r < rows; ++r) {
        const float x = -half + 2.0f * half * static_cast<float>(r) / static_cast<float>(rows - 1);
        const float droop = 0.05f * (x / half) * (x / half);
        for (const t_vec2& p : profile) {
            positions.push_back({x, eye[1] + p[1] - droop, eye[2] + p[0]});
        }
    }
    const std::vector<t_vec3> normals = grid_normals(positions, rows, columns, false, [](int, int) {
        return t_vec3{0.0f, 1.0f, -1.0f};
    });
    std::vector<t_mesh_vertex> grid;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        grid.push_back({positions[i], normals[i], {positions[i][0] * 2.0f, positions[i][2] * 2.0f}});
    }
    add_mesh_grid(mesh.part(carbon), grid, rows, columns, false);
    // The dial binnacle face under the hood.
    add_disc(mesh.part(plain(0xFF0C0C0E)), {eye[0], eye[1] - 0.24f, eye[2] + 0.485f}, {1.0f, 0.0f, 0.0f},
             normalise3({0.0f, 1.0f, 0.25f}), 0.135f, 20);
}

void add_dials(t_cockpit_parts& parts, const t_car_design& design, const t_cockpit_textures& textures)
{
    const t_vec3& eye = design.eye;
    const t_vec3 up = normalise3({0.0f, 1.0f, 0.25f});
    parts.tacho_at = {eye[0] - 0.065f, eye[1] - 0.235f, eye[2] + 0.478f};
    parts.speedo_at = {eye[0] + 0.065f, eye[1] - 0.235f, eye[2] + 0.478f};
    t_car_material tacho, speedo;
    tacho.texture = textures.tacho;
    speedo.texture = textures.speedo;
    add_disc(parts.interior.part(tacho), parts.tacho_at, {1.0f, 0.0f, 0.0f}, up, DIAL_RADIUS, 20);
    add_disc(parts.interior.part(speedo), parts.speedo_at, {1.0f, 0.0f, 0.0f}, up, DIAL_RADIUS, 20);
    // Needles at rest point to the lower left, the start of the scale.
    t_car_material needle = plain(NEEDLE_COLOUR);
    needle.luminous = true;
    for (t_mesh* mesh : {&parts.tacho_needle, &parts.speedo_needle}) {
        const float a = PI * (1.0f + 22.5f / 180.0f);
        const t_vec3 tip = t_vec3{std::cos(a), 0.0f, 0.0f} * (DIAL_RADIUS * 0.85f) +
                           up * (std::sin(a) * DIAL_RADIUS * 0.85f);
        const t_vec3 side = normalise3(cross3(tip, {0.0f, 0.25f, -1.0f})) * 0.004f;
        const t_vec3 lift = t_vec3{0.0f, 0.0f, -0.003f};
        t_mesh_part& part = mesh->part(needle);
        const t_vec3 normal = normalise3({0.0f, 0.25f, -1.0f});
        const uint32_t b0 = add_mesh_vertex(part, {side + lift, normal, {0.5f, 0.5f}});
        const uint32_t b1 = add_mesh_vertex(part, {side * -1.0f + lift, normal, {0.5f, 0.5f}});
        const uint32_t t0 = add_mesh_vertex(part, {tip + lift, normal, {0.5f, 0.5f}});
        add_mesh_triangle(part, b0, b1, t0);
    }
}

void add_rev_lights(t_cockpit_parts& parts, const t_car_design& design)
{
    const t_vec3& eye = design.eye;
    for (int i = 0; i < REV_LIGHTS; ++i) {
        const float x = eye[0] - 0.12f + 0.24f * static_cast<float>(i) / static_cast<float>(REV_LIGHTS - 1);
        parts.rev_light_at[static_cast<std::size_t>(i)] = {x, eye[1] - 0.17f, eye[2] + 0.5f};
        const uint32_t colour = i < 6 ? 0xFF30FF40 : i < 10 ? 0xFFFFC020 : 0xFFFF2020;
        t_car_material lamp = plain(colour);
        lamp.luminous = true;
        add_disc(parts.rev_light[static_cast<std::size_t>(i)].part(lamp), {0.0f, 0.0f, -0.002f},
                 {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0085f, 10);
    }
}

void add_steering_wheel(t_cockpit_parts& parts, const t_car_design& design)
{
    const t_vec3& eye = design.eye;
    parts.steering_at = {eye[0], eye[1] - 0.26f, eye[2] + 0.36f};
    t_mesh_part& grip = parts.steering_wheel.part(plain(GRIP_COLOUR));
    std::vector<t_vec3> rim;
    const bool formula = design.style != CAR_STYLE_CLOSED;
    for (int k = 0; k <= 28; ++k) {
        const float a = 2.0f * PI * static_cast<float>(k) / 28.0f;
        // A racing wheel flattened top and bottom.
        const float squash = formula ? 0.72f : 1.0f;
        rim.push_back({WHEEL_RADIUS * std::cos(a), WHEEL_RADIUS * squash * std::sin(a), 0.0f});
    }
    add_tube(grip, rim, 0.014f, 0.014f, 8);
    t_mesh_part& spokes = parts.steering_wheel.part(plain(0xFF3A3A3E));
    add_tube(spokes, {{-WHEEL_RADIUS, 0.0f, 0.0f}, {WHEEL_RADIUS, 0.0f, 0.0f}}, 0.02f, 0.008f, 6);
    add_tube(spokes, {{0.0f, 0.0f, 0.01f}, {0.0f, -WHEEL_RADIUS * 0.7f, 0.0f}}, 0.02f, 0.008f, 6);
    t_car_material hub = plain(0xFF202226);
    add_disc(parts.steering_wheel.part(hub), {0.0f, 0.0f, -0.012f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
             0.05f, 14);
}

void add_arms(t_cockpit_parts& parts, const t_car_design& design)
{
    const t_vec3& eye = design.eye;
    const t_car_material suit = plain(SUIT_COLOUR);
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        const auto s = static_cast<std::size_t>(side);
        parts.arm_at[s] = {eye[0] + sign * 0.2f, eye[1] - 0.34f, eye[2] - 0.06f};
        parts.wrist_at[s] = parts.steering_at + t_vec3{sign * (WHEEL_RADIUS - 0.01f), 0.0f, -0.01f};
        const t_vec3 reach = parts.wrist_at[s] - parts.arm_at[s];
        const t_vec3 elbow = reach * 0.5f + t_vec3{sign * 0.07f, -0.07f, 0.0f};
        add_tube(parts.arm[s].part(suit), {{0.0f, 0.0f, 0.0f}, elbow, reach * 0.94f}, 0.045f, 0.042f, 8);
        add_ellipsoid(parts.wrist[s].part(plain(GLOVE_COLOUR)), {0.0f, 0.0f, -0.01f}, {0.035f, 0.045f, 0.04f},
                      5, 8);
    }
}

// The inside of the glasshouse: the roof lining, pillars and tinted glass facing in.
void add_cabin_inside(t_mesh& mesh, const t_car_design& design)
{
    const t_cabin& cabin = design.cabin;
    const t_car_material lining = plain(LINING_COLOUR);
    t_car_material glass = plain(INNER_GLASS_COLOUR);
    glass.translucent = true;
    const int rows = 12, columns = 8;
    auto rise = [&](float z) {
        auto step = [](float a, float b, float x) {
            const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
            return t * t * (3.0f - 2.0f * t);
        };
        return step(cabin.front_z, cabin.roof_front_z, z) * (1.0f - step(cabin.roof_back_z, cabin.back_z, z));
    };
    const float half = 0.5f * design.width * cabin.base_ratio * 0.92f;
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        std::vector<t_mesh_vertex> grid;
        for (int r = 0; r < rows; ++r) {
            const float z = cabin.front_z + (cabin.back_z - cabin.front_z) * static_cast<float>(r) /
                                                static_cast<float>(rows - 1);
            const float h = rise(z);
            const float top = cabin.belt + (cabin.roof - cabin.belt - 0.02f) * h;
            for (int c = 0; c <= columns; ++c) {
                const float phi = 0.5f * PI * static_cast<float>(c) / static_cast<float>(columns);
                float x = half * std::pow(std::cos(phi), 2.0f / 3.0f) *
                          (1.0f - (1.0f - cabin.top_ratio) * std::sin(phi) * h);
                const float y = cabin.belt + (top - cabin.belt) * std::pow(std::sin(phi), 2.0f / 3.0f);
                x = c == columns ? 0.0f : x;
                // Facing in: toward the cabin's middle.
                const t_vec3 normal = normalise3({-sign * x, -(y - cabin.belt), 0.0f});
                grid.push_back({{sign * x, y, z}, normal, {0.5f, 0.5f}});
            }
        }
        // Roof lining over the flat part, glass elsewhere.
        t_mesh_part& glass_part = mesh.part(glass);
        t_mesh_part& lining_part = mesh.part(lining);
        const int width = columns + 1;
        const uint32_t glass_base = static_cast<uint32_t>(glass_part.vertices.size());
        const uint32_t lining_base = static_cast<uint32_t>(lining_part.vertices.size());
        glass_part.vertices.insert(glass_part.vertices.end(), grid.begin(), grid.end());
        lining_part.vertices.insert(lining_part.vertices.end(), grid.begin(), grid.end());
        for (int r = 0; r + 1 < rows; ++r) {
            const float z = cabin.front_z + (cabin.back_z - cabin.front_z) * (static_cast<float>(r) + 0.5f) /
                                                static_cast<float>(rows - 1);
            const bool roof_row = z < cabin.roof_front_z && z > cabin.roof_back_z;
            for (int c = 0; c < columns; ++c) {
                const bool lined = roof_row && c >= columns / 2;
                t_mesh_part& part = lined ? lining_part : glass_part;
                const uint32_t base = lined ? lining_base : glass_base;
                const uint32_t i00 = base + static_cast<uint32_t>(r * width + c), i01 = i00 + 1;
                const uint32_t i10 = base + static_cast<uint32_t>((r + 1) * width + c), i11 = i10 + 1;
                add_mesh_triangle(part, i00, i10, i11);
                add_mesh_triangle(part, i00, i11, i01);
            }
        }
        // The screen pillar.
        std::vector<t_vec3> pillar;
        for (int k = 0; k <= 6; ++k) {
            const float z =
                cabin.front_z + (cabin.roof_front_z - cabin.front_z) * static_cast<float>(k) / 6.0f;
            const float h = rise(z);
            const float top = cabin.belt + (cabin.roof - cabin.belt - 0.03f) * h;
            pillar.push_back({sign * half * (1.0f - 0.35f * h), top - 0.02f * h, z});
        }
        add_tube(mesh.part(lining), pillar, 0.03f, 0.03f, 6);
    }
}

}  // namespace

t_cockpit_parts build_cockpit_parts(const t_car_design& design, const t_cockpit_textures& textures)
{
    t_cockpit_parts parts{};
    add_dashboard(parts.interior, design, textures);
    add_dials(parts, design, textures);
    add_rev_lights(parts, design);
    add_steering_wheel(parts, design);
    add_arms(parts, design);
    if (design.cabin.present) {
        add_cabin_inside(parts.interior, design);
    }
    return parts;
}
