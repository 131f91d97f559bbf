#include "cars/car_database.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <functional>
#include <thread>

#include "cars/car_cockpit.h"
#include "cars/car_model.h"
#include "cars/car_textures.h"
#include "objects/object_mesh.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int32_t TEXTURE_CODE_OPAQUE = 1;
constexpr int32_t TEXTURE_CODE_ALPHA = 3;
// Detail distances: the first is never compared; the last is the draw distance. Level 3 (past
// it) repeats level 2.
constexpr std::array<float, 4> CAR_DISTANCES = {0.0f, 18.0f, 55.0f, 1500.0f};
constexpr int32_t CAR_LEVELS = 4;

constexpr std::array<const char*, CAR_WHEELS> HUB_NAMES = {"HUB_FRONT_LEFT", "HUB_FRONT_RIGHT",
                                                           "HUB_BACK_LEFT", "HUB_BACK_RIGHT"};
constexpr std::array<const char*, CAR_WHEELS> WHEEL_NAMES = {"WHEEL_FRONT_LEFT", "WHEEL_FRONT_RIGHT",
                                                             "WHEEL_BACK_LEFT", "WHEEL_BACK_RIGHT"};
constexpr std::array<const char*, CAR_WHEELS> SUSPENSION_NAMES = {
    "SUSPENSION_FRONT_LEFT", "SUSPENSION_FRONT_RIGHT", "SUSPENSION_BACK_LEFT", "SUSPENSION_BACK_RIGHT"};
constexpr std::array<const char*, 2> SUPPORT_NAMES = {"SUSPENSION_SUPPORT_LEFT", "SUSPENSION_SUPPORT_RIGHT"};

// The generic car's scene cameras, car-relative: the camera sub-types from
// OUTSIDE_LOOKING_BACK on, and the centre cockpit view.
struct t_car_camera_design {
    const char* name;
    float duration;                          // seconds; 0 for a fixed view
    std::vector<std::array<float, 3>> path;  // positions along the flight
    float fov_degrees;
    float roll;
    std::array<float, 3> look_at;  // the point looked at
};

const std::vector<t_car_camera_design>& car_camera_designs()
{
    static const std::vector<t_car_camera_design> designs = {
        {"OUTSIDE_LOOKING_BACK", 1.0f, {{0.0f, 1.7f, 6.0f}}, 60.0f, 0.0f, {0.0f, 0.9f, -4.0f}},
        {"INSIDE_LOOKING_BACK", 1.0f, {{0.0f, 0.95f, -0.4f}}, 70.0f, 0.0f, {0.0f, 0.85f, -8.0f}},
        {"FLYBY_ACROSS_BACK",
         6.0f,
         {{-7.0f, 1.1f, -7.5f}, {0.0f, 1.3f, -8.5f}, {7.0f, 1.1f, -7.5f}},
         45.0f,
         0.0f,
         {0.0f, 0.6f, 0.0f}},
        {"FLYBY_OVER_TOP",
         6.0f,
         {{0.3f, 2.6f, 8.0f}, {0.5f, 4.2f, 0.0f}, {0.3f, 2.6f, -8.0f}},
         55.0f,
         0.0f,
         {0.0f, 0.5f, 0.0f}},
        {"FLYBY_SIDE",
         6.0f,
         {{4.0f, 1.0f, 9.0f}, {4.5f, 1.2f, 0.0f}, {4.0f, 1.0f, -9.0f}},
         50.0f,
         0.0f,
         {0.0f, 0.6f, 0.0f}},
        {"FLYBY_SIDE_WACKY",
         6.0f,
         {{-3.0f, 0.35f, 8.0f}, {-2.6f, 0.5f, 0.0f}, {-3.0f, 0.35f, -8.0f}},
         60.0f,
         0.35f,
         {0.0f, 0.7f, 0.0f}},
        {"FLYBY_ZOOMOUT",
         6.0f,
         {{0.0f, 1.4f, 4.5f}, {0.0f, 2.4f, 9.0f}, {0.0f, 3.5f, 15.0f}},
         48.0f,
         0.0f,
         {0.0f, 0.6f, 0.0f}},
        {"FLYBY_ACROSS_FRONT",
         6.0f,
         {{-7.0f, 1.0f, 7.5f}, {0.0f, 1.2f, 8.5f}, {7.0f, 1.0f, 7.5f}},
         45.0f,
         0.0f,
         {0.0f, 0.6f, 0.0f}},
        {"STATIC_FRONT", 1.0f, {{0.0f, 0.9f, 6.5f}}, 50.0f, 0.0f, {0.0f, 0.6f, 0.0f}},
        {"STATIC_SIDE_LEFT", 1.0f, {{-6.0f, 1.0f, 0.0f}}, 50.0f, 0.0f, {0.0f, 0.6f, 0.0f}},
        {"STATIC_SIDE_RIGHT", 1.0f, {{6.0f, 1.0f, 0.0f}}, 50.0f, 0.0f, {0.0f, 0.6f, 0.0f}},
        {"STATIC_THREE_QUARTERS", 1.0f, {{4.4f, 1.6f, 5.0f}}, 50.0f, 0.0f, {0.0f, 0.5f, 0.0f}},
        {"SCREENSHOT_CLOSEUP_FRONTRIGHT", 1.0f, {{2.6f, 0.7f, 3.2f}}, 45.0f, 0.0f, {0.6f, 0.5f, 1.4f}},
        {"SCREENSHOT_CLOSEUP_BACKRIGHT", 1.0f, {{2.6f, 0.7f, -3.2f}}, 45.0f, 0.0f, {0.6f, 0.5f, -1.4f}},
        {"SCREENSHOT_CLOSEUP_FRONTLEFT", 1.0f, {{-2.6f, 0.7f, 3.2f}}, 45.0f, 0.0f, {-0.6f, 0.5f, 1.4f}},
        {"SCREENSHOT_CLOSEUP_BACKLEFT", 1.0f, {{-2.6f, 0.7f, -3.2f}}, 45.0f, 0.0f, {-0.6f, 0.5f, -1.4f}},
        {"SCREENSHOT_TOP", 1.0f, {{0.0f, 10.0f, -0.4f}}, 45.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        {"SCREENSHOT_LEFT", 1.0f, {{-7.0f, 1.0f, 0.0f}}, 45.0f, 0.0f, {0.0f, 0.6f, 0.0f}},
        {"SCREENSHOT_RIGHT", 1.0f, {{7.0f, 1.0f, 0.0f}}, 45.0f, 0.0f, {0.0f, 0.6f, 0.0f}},
        {"SCREENSHOT_BACKRIGHT", 1.0f, {{4.8f, 1.4f, -5.5f}}, 45.0f, 0.0f, {0.0f, 0.5f, 0.0f}},
        {"SCREENSHOT_FRONT", 1.0f, {{0.0f, 1.1f, 7.5f}}, 45.0f, 0.0f, {0.0f, 0.5f, 0.0f}},
        {"SCREENSHOT_BACKLEFT", 1.0f, {{-4.8f, 1.4f, -5.5f}}, 45.0f, 0.0f, {0.0f, 0.5f, 0.0f}},
        {"SCREENSHOT_FRONTRIGHT", 1.0f, {{4.8f, 1.4f, 5.5f}}, 45.0f, 0.0f, {0.0f, 0.5f, 0.0f}},
        {"SCREENSHOT_FRONTLEFT", 1.0f, {{-4.8f, 1.4f, 5.5f}}, 45.0f, 0.0f, {0.0f, 0.5f, 0.0f}},
        // The centre cockpit view: read at time 0 for the eye, looking ahead.
        {"COCKPIT_CAMERA_POSITION", 0.0f, {{0.0f, 0.88f, 0.0f}}, 65.0f, 0.0f, {0.0f, 0.8f, 20.0f}},
    };
    return designs;
}

int32_t intern(std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int32_t>(i);
        }
    }
    names.push_back(name);
    return static_cast<int32_t>(names.size() - 1);
}

struct t_database_builder {
    t_built_database* out;
    std::string error;
    int32_t group(const std::string& name)
    {
        return intern(out->source.names[SOURCE_SUB_OBJECT_GROUP_NAMES], name);
    }
    uint16_t texture(const std::string& name, const t_car_picture& picture, int32_t code)
    {
        t_source_texture texture;
        texture.name = name;
        texture.code = code;
        texture.width = picture.width;
        texture.height = picture.height;
        texture.flags = SOURCE_TEXTURE_BILINEAR | SOURCE_TEXTURE_REDUCIBLE;
        texture.pixels = picture.rgba;
        out->textures.push_back(std::move(texture));
        out->source.textures.push_back(name);
        return static_cast<uint16_t>(out->textures.size() - 1);
    }
    int32_t geometry(const t_mesh& mesh, const std::string& name)
    {
        t_source_geometry geometry;
        if (!mesh_to_geometry(mesh, name, geometry)) {
            error = name + ": more than 65534 vertices in one batch";
        }
        out->source.geometries.push_back(std::move(geometry));
        return static_cast<int32_t>(out->source.geometries.size() - 1);
    }
};

t_source_node make_node(int32_t group, int32_t geometry, const t_vec3& at,
                        const t_vec3& angles = {0.0f, 0.0f, 0.0f})
{
    t_source_node node{};
    node.group = group;
    node.geometry = geometry;
    node.offset = at;
    node.angles = angles;
    return node;
}

// A box that is never drawn: the extent the physics and the data readers take.
int32_t add_box_geometry(t_database_builder& builder, const std::string& name, const t_vec3& size,
                         const t_vec3& at)
{
    t_source_geometry geometry{};
    geometry.name = name;
    t_source_batch batch{};
    batch.texture = 0xFFFF;
    batch.colour = 0xFFFF0000;
    add_mesh_box(batch, size, at, {255, 255, 255});
    geometry.batches.push_back(std::move(batch));
    builder.out->source.geometries.push_back(std::move(geometry));
    return static_cast<int32_t>(builder.out->source.geometries.size() - 1);
}

t_livery_paint works_livery(const t_car_design& design)
{
    return {design.paint, design.second, design.third, design.sponsor, design.number, 0};
}

t_livery_paint team_livery(const t_team_livery& livery)
{
    return {livery.paint, livery.second, livery.third, livery.sponsor, livery.number, livery.pattern};
}

// Runs the jobs on up to `threads` threads.
void run_parallel(std::vector<std::function<void()>>& jobs, int threads)
{
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            jobs[i]();
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < std::max(1, threads); ++i) {
        pool.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : pool) {
        thread.join();
    }
}

// Heading and pitch (radians) of the direction from `from` to `to`: heading atan2(x, z), pitch
// asin(y).
std::array<float, 2> look_angles(const t_vec3& from, const t_vec3& to)
{
    const t_vec3 d = normalise3(to - from);
    return {std::atan2(d[0], d[2]), std::asin(std::clamp(d[1], -1.0f, 1.0f))};
}

t_source_camera make_car_camera(const t_car_camera_design& design)
{
    t_source_camera camera{};
    camera.name = design.name;
    camera.region = -1;
    camera.weighting = 0;  // plain Hermite segments
    camera.position = design.path.front();
    camera.kind = 0;
    const float fov = design.fov_degrees * PI / 180.0f;
    auto values_at = [&](const t_vec3& p) {
        const std::array<float, 2> angles = look_angles(p, design.look_at);
        return std::array<float, SOURCE_CAMERA_CHANNELS>{p[0],      p[1],        p[2], angles[0],
                                                         angles[1], design.roll, fov};
    };
    if (design.duration <= 0.0f) {
        camera.static_values = values_at(design.path.front());
        return camera;
    }
    // A fixed view is two equal keys, so that it plays relative to the car like a flight.
    std::vector<std::array<float, 3>> path = design.path;
    if (path.size() == 1) {
        path.push_back(path.front());
    }
    const std::size_t count = path.size();
    for (std::size_t i = 0; i < count; ++i) {
        t_source_camera_key key{};
        key.time = design.duration * static_cast<float>(i) / static_cast<float>(count - 1);
        key.values = values_at(path[i]);
        if (!camera.keys.empty()) {
            // Headings turn the short way round from the previous key.
            float& heading = key.values[3];
            const float previous = camera.keys.back().values[3];
            while (heading - previous > PI) {
                heading -= 2.0f * PI;
            }
            while (heading - previous < -PI) {
                heading += 2.0f * PI;
            }
        }
        camera.keys.push_back(key);
    }
    // Catmull-Rom slopes as tangents of one segment's length.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t a = i == 0 ? 0 : i - 1, b = std::min(i + 1, count - 1);
        const float span = camera.keys[b].time - camera.keys[a].time;
        for (int c = 0; c < SOURCE_CAMERA_CHANNELS; ++c) {
            const float slope =
                span > 0.0f ? (camera.keys[b].values[c] - camera.keys[a].values[c]) / span : 0.0f;
            auto& tangent = camera.keys[i].tangents[static_cast<std::size_t>(c)];
            if (i > 0) {
                const float dt = camera.keys[i].time - camera.keys[i - 1].time;
                tangent[0] = dt;
                tangent[1] = slope * dt;
            }
            if (i + 1 < count) {
                const float dt = camera.keys[i + 1].time - camera.keys[i].time;
                tangent[2] = dt;
                tangent[3] = slope * dt;
            }
        }
    }
    return camera;
}

// The geometries of one detail level of a car, as a level node with its named parts.
struct t_level_geometries {
    int32_t body;
    std::array<int32_t, CAR_WHEELS> wheel_static, wheel_moving, hub, suspension;
    std::array<int32_t, 2> support, headlight;
    int32_t helmet, brake_on, brake_off;
    std::array<std::array<int32_t, EXHAUST_FRAMES>, 2> flame;  // left, right
    t_car_parts parts;                                         // for the positions
};

t_level_geometries add_level_geometries(t_database_builder& builder, const t_car_design& design, int level,
                                        const t_car_texture_ids& textures)
{
    t_level_geometries g{};
    g.parts = build_car_parts(design, level, textures);
    const std::string prefix = design.type + "_L" + std::to_string(level) + "_";
    g.body = builder.geometry(g.parts.body, prefix + "BODY");
    for (int wheel = 0; wheel < CAR_WHEELS; ++wheel) {
        const auto w = static_cast<std::size_t>(wheel);
        g.wheel_static[w] = builder.geometry(g.parts.wheel_static[w], prefix + WHEEL_NAMES[w] + "_STATIC");
        g.wheel_moving[w] = builder.geometry(g.parts.wheel_moving[w], prefix + WHEEL_NAMES[w] + "_MOVING");
        g.hub[w] = builder.geometry(g.parts.hub[w], prefix + HUB_NAMES[w]);
        g.suspension[w] = g.parts.has_suspension
                              ? builder.geometry(g.parts.suspension[w], prefix + SUSPENSION_NAMES[w])
                              : 0;
    }
    for (int side = 0; side < 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        g.support[s] = g.parts.has_suspension
                           ? builder.geometry(g.parts.suspension_support[s], prefix + SUPPORT_NAMES[s])
                           : 0;
        g.headlight[s] = builder.geometry(g.parts.headlight[s], prefix + "HEADLIGHT" + std::to_string(side));
    }
    g.helmet = builder.geometry(g.parts.helmet, prefix + "HELMET");
    g.brake_on = builder.geometry(g.parts.brake_lights_on, prefix + "BRAKE_LIGHTS_ON");
    g.brake_off = builder.geometry(g.parts.brake_lights_off, prefix + "BRAKE_LIGHTS_OFF");
    if (level == 0) {
        for (int frame = 0; frame < EXHAUST_FRAMES; ++frame) {
            const auto f = static_cast<std::size_t>(frame);
            g.flame[1][f] =
                builder.geometry(g.parts.exhaust_flame[f], prefix + "FLAME_R" + std::to_string(frame));
            g.flame[0][f] = builder.geometry(mirrored_x(g.parts.exhaust_flame[f]),
                                             prefix + "FLAME_L" + std::to_string(frame));
        }
    }
    return g;
}

t_source_node make_level_node(t_database_builder& builder, const t_car_design& design,
                              const t_level_geometries& g)
{
    t_source_node level = make_node(-1, g.body, {0.0f, 0.0f, 0.0f});
    const t_car_parts& parts = g.parts;
    for (int wheel = 0; wheel < CAR_WHEELS; ++wheel) {
        const auto w = static_cast<std::size_t>(wheel);
        level.children.push_back(
            make_node(builder.group(HUB_NAMES[w]), g.hub[w], car_wheel_centre(design, wheel)));
    }
    for (int wheel = 0; wheel < CAR_WHEELS; ++wheel) {
        const auto w = static_cast<std::size_t>(wheel);
        t_source_node node = make_node(builder.group(WHEEL_NAMES[w]), 0, car_wheel_centre(design, wheel));
        node.children.push_back(
            make_node(builder.group("WHEEL_STATIC"), g.wheel_static[w], {0.0f, 0.0f, 0.0f}));
        node.children.push_back(
            make_node(builder.group("WHEEL_MOVING"), g.wheel_moving[w], {0.0f, 0.0f, 0.0f}));
        level.children.push_back(std::move(node));
    }
    if (parts.has_suspension) {
        for (int wheel = 0; wheel < CAR_WHEELS; ++wheel) {
            const auto w = static_cast<std::size_t>(wheel);
            level.children.push_back(
                make_node(builder.group(SUSPENSION_NAMES[w]), g.suspension[w], parts.suspension_pivot[w]));
        }
        for (int side = 0; side < 2; ++side) {
            const auto s = static_cast<std::size_t>(side);
            level.children.push_back(
                make_node(builder.group(SUPPORT_NAMES[s]), g.support[s], parts.suspension_pivot[s]));
        }
    }
    level.children.push_back(make_node(builder.group("HELMET"), g.helmet, parts.helmet_at));
    level.children.push_back(make_node(builder.group("BRAKE_LIGHTS_ON"), g.brake_on, {0.0f, 0.0f, 0.0f}));
    level.children.push_back(make_node(builder.group("BRAKE_LIGHTS_OFF"), g.brake_off, {0.0f, 0.0f, 0.0f}));
    for (int side = 0; side < 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        level.children.push_back(
            make_node(builder.group("HEADLIGHTS"), g.headlight[s], parts.headlight_at[s]));
    }
    // Brake-light glows: where the lamps are, pointing back.
    for (int side = 0; side < 2; ++side) {
        level.children.push_back(make_node(builder.group("BRAKELIGHTS"), 0,
                                           parts.taillight_at[static_cast<std::size_t>(side)],
                                           {PI, 0.0f, 0.0f}));
    }
    if (g.flame[0][0] != 0) {
        for (int side = 0; side < 2; ++side) {
            const auto s = static_cast<std::size_t>(side);
            for (int frame = 0; frame < EXHAUST_FRAMES; ++frame) {
                const std::string name =
                    std::string(side == 0 ? "LEFT_EXHAUST" : "RIGHT_EXHAUST") + std::to_string(frame + 1);
                level.children.push_back(make_node(
                    builder.group(name), g.flame[s][static_cast<std::size_t>(frame)], parts.exhaust_at[s]));
            }
        }
    }
    return level;
}

t_source_object make_car_object(t_database_builder& builder, const t_car_design& design,
                                const t_car_texture_ids& textures)
{
    t_source_object object{};
    object.name = design.type;
    std::array<t_level_geometries, CAR_DETAIL_LEVELS> levels;
    for (int level = 0; level < CAR_DETAIL_LEVELS; ++level) {
        levels[static_cast<std::size_t>(level)] = add_level_geometries(builder, design, level, textures);
    }
    for (int level = 0; level < CAR_LEVELS; ++level) {
        const int source = std::min(level, CAR_DETAIL_LEVELS - 1);
        object.levels.push_back(make_level_node(builder, design, levels[static_cast<std::size_t>(source)]));
    }
    object.distances.assign(CAR_DISTANCES.begin(), CAR_DISTANCES.end());
    object.words = {textures.body, textures.helmet};
    // The collision box: the body without the wings' overhang, from the floor to the roof.
    float roof = 0.0f, floor = 1.0f;
    for (const t_body_station& station : design.stations) {
        roof = std::max(roof, station.roof + station.hump + station.fender);
        floor = std::min(floor, station.bottom);
    }
    if (design.cabin.present) {
        roof = std::max(roof, design.cabin.roof);
    }
    roof = std::min(roof, design.height);
    const int32_t box =
        add_box_geometry(builder, design.type + "_COLLISION", {design.width, roof - floor, design.length},
                         {0.0f, 0.5f * (roof + floor), 0.0f});
    object.second_geometry = box;
    object.third_geometry = box;
    return object;
}

t_mesh arrow_mesh()
{
    // A marker arrow pointing down, lathed about the vertical.
    t_mesh mesh;
    t_car_material yellow;
    yellow.colour = 0xFFFFD020;
    yellow.luminous = true;
    t_mesh_part& part = mesh.part(yellow);
    const std::vector<t_vec2> profile = {{1.0f, 0.0f},   {0.95f, 0.07f}, {0.45f, 0.07f},
                                         {0.45f, 0.18f}, {0.0f, 0.3f},   {-0.35f, 0.0f}};
    // The lathe turns about x; the arrow then lies along x, so swap x and y afterwards.
    add_lathe(part, profile, 16, {0.0f, 0.0f, 0.0f}, 1.0f, [](int, float, const t_vec3&) {
        return t_vec2{0.5f, 0.5f};
    });
    for (t_mesh_vertex& vertex : part.vertices) {
        std::swap(vertex.position[0], vertex.position[1]);
        std::swap(vertex.normal[0], vertex.normal[1]);
    }
    for (auto& triangle : part.triangles) {
        std::swap(triangle[1], triangle[2]);
    }
    return mesh;
}

t_mesh camera_mesh()
{
    t_mesh mesh;
    t_car_material body;
    body.colour = 0xFF303034;
    body.specular = 0x30FFFFFF;
    add_ellipsoid(mesh.part(body), {0.0f, 0.0f, -0.05f}, {0.12f, 0.14f, 0.25f}, 6, 12);
    t_car_material lens;
    lens.colour = 0xFF101820;
    lens.specular = 0x60FFFFFF;
    add_tube(mesh.part(lens), {{0.0f, 0.0f, 0.15f}, {0.0f, 0.0f, 0.32f}}, 0.07f, 0.07f, 12);
    return mesh;
}

void add_shared_textures(t_database_builder& builder)
{
    builder.texture("SPEC1", draw_specular_map(), TEXTURE_CODE_OPAQUE);
    builder.texture("SHADOW", draw_car_shadow(), TEXTURE_CODE_ALPHA);
    builder.texture("ENVIRO_3", draw_environment_map(), TEXTURE_CODE_OPAQUE);
    builder.texture("HEADS_ON_GROUND", draw_headlight_pool(), TEXTURE_CODE_ALPHA);
    builder.texture("RACELINE", draw_racing_line(), TEXTURE_CODE_ALPHA);
}

// A texture and its team variants: the base is the standard set's, each variant carries its set.
struct t_variant_group {
    std::string base_name;
    t_livery_paint base;
    std::vector<std::pair<int32_t, t_livery_paint>> variants;  // set id, paint
};

}  // namespace

std::string upper_case(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool make_car_database(const t_car_set& cars, int threads, t_built_database& database, std::string& error)
{
    database = {};
    t_database_builder builder{&database, {}};
    t_object_source& source = database.source;
    source.geometries.emplace_back();  // geometry 0 is never used
    source.names[SOURCE_LIGHT_NAMES].push_back("SUNLIGHT");
    // Texture sets: the standard set, then one per team.
    source.names[SOURCE_TEXTURE_SET_NAMES].push_back(STANDARD_TEXTURE_SET);
    for (const t_team_livery& livery : cars.liveries) {
        intern(source.names[SOURCE_TEXTURE_SET_NAMES], upper_case(livery.set));
    }
    add_shared_textures(builder);
    // Wheels and helmets.
    std::vector<std::function<void()>> jobs;
    std::array<t_car_picture, 4> wheel_pictures;
    jobs.push_back([&] { wheel_pictures[0] = draw_tyre(false); });
    jobs.push_back([&] { wheel_pictures[1] = draw_tyre(true); });
    jobs.push_back([&] { wheel_pictures[2] = draw_rim(false); });
    jobs.push_back([&] { wheel_pictures[3] = draw_rim(true); });
    // Helmets: one variant group over every team; bodies: one group per car type.
    std::vector<t_variant_group> groups;
    t_variant_group helmets{"HELMET", works_livery(cars.designs.front()), {}};
    for (const t_team_livery& livery : cars.liveries) {
        helmets.variants.push_back(
            {intern(source.names[SOURCE_TEXTURE_SET_NAMES], upper_case(livery.set)), team_livery(livery)});
    }
    groups.push_back(helmets);
    for (const t_car_design& design : cars.designs) {
        t_variant_group body{design.type + "_BODY", works_livery(design), {}};
        for (const t_team_livery& livery : cars.liveries) {
            if (livery.car_type == design.type) {
                body.variants.push_back(
                    {intern(source.names[SOURCE_TEXTURE_SET_NAMES], upper_case(livery.set)),
                     team_livery(livery)});
            }
        }
        groups.push_back(body);
    }
    // Draw every picture of every group on the threads.
    std::vector<std::vector<t_car_picture>> pictures(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        pictures[g].resize(groups[g].variants.size() + 1);
        for (std::size_t v = 0; v <= groups[g].variants.size(); ++v) {
            jobs.push_back([&, g, v] {
                const t_livery_paint& paint = v == 0 ? groups[g].base : groups[g].variants[v - 1].second;
                if (g == 0) {
                    pictures[g][v] = draw_helmet(paint);
                } else {
                    pictures[g][v] = draw_car_livery(cars.designs[g - 1], paint);
                }
            });
        }
    }
    run_parallel(jobs, threads);
    t_car_texture_ids ids{};
    ids.tyre = builder.texture("TYRE", wheel_pictures[0], TEXTURE_CODE_OPAQUE);
    ids.tyre_moving = builder.texture("TYRE_MOVING", wheel_pictures[1], TEXTURE_CODE_OPAQUE);
    ids.rim = builder.texture("RIM", wheel_pictures[2], TEXTURE_CODE_OPAQUE);
    ids.rim_moving = builder.texture("RIM_MOVING", wheel_pictures[3], TEXTURE_CODE_OPAQUE);
    std::vector<uint16_t> group_base(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        group_base[g] = builder.texture(groups[g].base_name, pictures[g][0], TEXTURE_CODE_OPAQUE);
        t_source_texture& base = database.textures.back();
        if (!groups[g].variants.empty()) {
            base.flags |= SOURCE_TEXTURE_VARIANTS;
            base.variants = static_cast<int32_t>(groups[g].variants.size());
        }
        for (std::size_t v = 0; v < groups[g].variants.size(); ++v) {
            const int32_t set = groups[g].variants[v].first;
            builder.texture(groups[g].base_name + "_" +
                                source.names[SOURCE_TEXTURE_SET_NAMES][static_cast<std::size_t>(set)],
                            pictures[g][v + 1], TEXTURE_CODE_OPAQUE);
            database.textures.back().set_id = set;
        }
    }
    ids.helmet = group_base[0];
    for (std::size_t c = 0; c < cars.designs.size(); ++c) {
        ids.body = group_base[c + 1];
        source.names[SOURCE_OBJECT_NAMES].push_back(cars.designs[c].type);
        source.objects.push_back(make_car_object(builder, cars.designs[c], ids));
        if (c == 0) {
            // The body object every car creation asks for by name: the first car type's.
            t_source_object body = source.objects.back();
            body.name = CAR_BODY_OBJECT;
            source.names[SOURCE_OBJECT_NAMES].push_back(body.name);
            source.objects.push_back(std::move(body));
        }
    }
    // The obstacle arrow with its box, the camera model and the generic car's cameras.
    {
        t_source_object arrow{};
        arrow.name = ARROW_OBJECT;
        arrow.levels.push_back(make_node(-1, builder.geometry(arrow_mesh(), "ARROW"), {0.0f, 0.0f, 0.0f}));
        const int32_t box = add_box_geometry(builder, "ARROW_BOX", {0.6f, 1.0f, 0.6f}, {0.0f, 0.5f, 0.0f});
        arrow.second_geometry = box;
        arrow.third_geometry = box;
        source.names[SOURCE_OBJECT_NAMES].push_back(arrow.name);
        source.objects.push_back(std::move(arrow));
        t_source_object camera{};
        camera.name = CAMERA_OBJECT;
        camera.levels.push_back(make_node(-1, builder.geometry(camera_mesh(), "CAMERA"), {0.0f, 0.0f, 0.0f}));
        source.names[SOURCE_OBJECT_NAMES].push_back(camera.name);
        source.objects.push_back(std::move(camera));
        t_source_object generic{};
        generic.name = GENERIC_CAR_OBJECT;
        for (const t_car_camera_design& design : car_camera_designs()) {
            const int32_t index = intern(source.names[SOURCE_CAMERA_NAMES], design.name);
            source.cameras.push_back(make_car_camera(design));
            generic.camera_references.push_back({index, index});
        }
        source.names[SOURCE_OBJECT_NAMES].push_back(generic.name);
        source.objects.push_back(std::move(generic));
    }
    error = builder.error;
    return error.empty();
}

bool make_cockpit_database(const t_car_design& design, const std::string& name, t_built_database& database,
                           std::string& error)
{
    database = {};
    t_database_builder builder{&database, {}};
    t_object_source& source = database.source;
    source.geometries.emplace_back();
    source.names[SOURCE_LIGHT_NAMES].push_back("COCKPIT");
    source.names[SOURCE_TEXTURE_SET_NAMES].push_back(STANDARD_TEXTURE_SET);
    t_car_texture_ids ids{};
    ids.body = builder.texture(design.type + "_BODY", draw_car_livery(design, works_livery(design)),
                               TEXTURE_CODE_OPAQUE);
    ids.helmet = ids.body;
    ids.tyre = builder.texture("TYRE", draw_tyre(false), TEXTURE_CODE_OPAQUE);
    ids.tyre_moving = builder.texture("TYRE_MOVING", draw_tyre(true), TEXTURE_CODE_OPAQUE);
    ids.rim = builder.texture("RIM", draw_rim(false), TEXTURE_CODE_OPAQUE);
    ids.rim_moving = builder.texture("RIM_MOVING", draw_rim(true), TEXTURE_CODE_OPAQUE);
    t_cockpit_textures cockpit_ids{};
    cockpit_ids.body = ids.body;
    cockpit_ids.dash = builder.texture("DASH", draw_dashboard(), TEXTURE_CODE_OPAQUE);
    cockpit_ids.tacho = builder.texture("TACHO_DIAL", draw_dial(false), TEXTURE_CODE_OPAQUE);
    cockpit_ids.speedo = builder.texture("SPEEDO_DIAL", draw_dial(true), TEXTURE_CODE_OPAQUE);
    // The car seen from its seat: the body without the driver, and the cockpit's own parts.
    t_car_parts parts = build_car_parts(design, 0, ids);
    const t_cockpit_parts cockpit = build_cockpit_parts(design, cockpit_ids);
    t_mesh view = parts.body;
    append_mesh(view, cockpit.interior);
    append_mesh(view, parts.brake_lights_off);
    t_source_object object{};
    object.name = upper_case(name) + COCKPIT_OBJECT_SUFFIX;
    t_source_node level = make_node(-1, builder.geometry(view, "COCKPIT_VIEW"), {0.0f, 0.0f, 0.0f});
    level.children.push_back(make_node(builder.group("STEERING_WHEEL"),
                                       builder.geometry(cockpit.steering_wheel, "STEERING_WHEEL"),
                                       cockpit.steering_at));
    level.children.push_back(
        make_node(builder.group("TACHO"), builder.geometry(cockpit.tacho_needle, "TACHO"), cockpit.tacho_at));
    level.children.push_back(make_node(builder.group("SPEEDO"),
                                       builder.geometry(cockpit.speedo_needle, "SPEEDO"), cockpit.speedo_at));
    constexpr std::array<const char*, 2> arm_names = {"LEFT_ARM", "RIGHT_ARM"};
    constexpr std::array<const char*, 2> wrist_names = {"LEFT_WRIST", "RIGHT_WRIST"};
    for (std::size_t side = 0; side < 2; ++side) {
        level.children.push_back(make_node(builder.group(arm_names[side]),
                                           builder.geometry(cockpit.arm[side], arm_names[side]),
                                           cockpit.arm_at[side]));
        level.children.push_back(make_node(builder.group(wrist_names[side]),
                                           builder.geometry(cockpit.wrist[side], wrist_names[side]),
                                           cockpit.wrist_at[side]));
    }
    for (int i = 0; i < REV_LIGHTS; ++i) {
        const std::string light = "DIGI_TACHO" + std::to_string(i + 1);
        level.children.push_back(make_node(
            builder.group(light), builder.geometry(cockpit.rev_light[static_cast<std::size_t>(i)], light),
            cockpit.rev_light_at[static_cast<std::size_t>(i)]));
    }
    // The front wheels, which the driver may see.
    for (int wheel = 0; wheel < 2; ++wheel) {
        const auto w = static_cast<std::size_t>(wheel);
        level.children.push_back(make_node(builder.group(HUB_NAMES[w]),
                                           builder.geometry(parts.hub[w], HUB_NAMES[w]),
                                           car_wheel_centre(design, wheel)));
        t_source_node node = make_node(builder.group(WHEEL_NAMES[w]), 0, car_wheel_centre(design, wheel));
        node.children.push_back(make_node(builder.group("WHEEL_STATIC"),
                                          builder.geometry(parts.wheel_static[w], "WHEEL_STATIC"),
                                          {0.0f, 0.0f, 0.0f}));
        node.children.push_back(make_node(builder.group("WHEEL_MOVING"),
                                          builder.geometry(parts.wheel_moving[w], "WHEEL_MOVING"),
                                          {0.0f, 0.0f, 0.0f}));
        level.children.push_back(std::move(node));
    }
    object.levels.push_back(std::move(level));
    object.words = {ids.body};
    // The driver's eye, looking ahead and a little down.
    t_source_camera camera{};
    camera.name = COCKPIT_CAMERA;
    camera.region = -1;
    camera.position = design.eye;
    camera.static_values = {design.eye[0], design.eye[1], design.eye[2],      0.0f,
                            -0.06f,        0.0f,          62.0f * PI / 180.0f};
    const int32_t camera_name = intern(source.names[SOURCE_CAMERA_NAMES], COCKPIT_CAMERA);
    source.cameras.push_back(camera);
    object.camera_references.push_back({camera_name, camera_name});
    source.names[SOURCE_OBJECT_NAMES].push_back(object.name);
    source.objects.push_back(std::move(object));
    error = builder.error;
    return error.empty();
}
