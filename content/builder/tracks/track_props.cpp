#include "tracks/track_props.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tracks/scenery_mesh.h"

namespace {

constexpr float FULL_TURN = 6.28318530718f;
constexpr uint32_t LAMP_WHITE = 0xFFFFF8E8;
constexpr uint32_t LAMP_RED = 0xFFFF3020;
constexpr uint32_t LAMP_OFF = 0xFF505050;
constexpr float NEAR_PROP_DISTANCE = 500.0f;  // metres
constexpr float SMALL_PROP_DISTANCE = 250.0f;
constexpr float FAR_PROP_DISTANCE = 2500.0f;  // beyond the near limit: drawn from anywhere

struct t_prop_design {
    t_prop_kind kind;
    const char* name;
    float draw_distance;
};

constexpr std::array<t_prop_design, PROP_KIND_COUNT> PROP_DESIGNS = {{
    {PROP_START_GANTRY, "PROP_START_GANTRY", FAR_PROP_DISTANCE},
    {PROP_GARAGE, "PROP_GARAGE", FAR_PROP_DISTANCE},
    {PROP_PIT_BUILDING, "PROP_PIT_BUILDING", FAR_PROP_DISTANCE},
    {PROP_GRANDSTAND, "PROP_GRANDSTAND", FAR_PROP_DISTANCE},
    {PROP_TREE_PINE, "PROP_TREE_PINE", NEAR_PROP_DISTANCE},
    {PROP_TREE_OAK, "PROP_TREE_OAK", NEAR_PROP_DISTANCE},
    {static_cast<t_prop_kind>(PROP_HOARDING_1 + 0), "PROP_HOARDING_1", NEAR_PROP_DISTANCE},
    {static_cast<t_prop_kind>(PROP_HOARDING_1 + 1), "PROP_HOARDING_2", NEAR_PROP_DISTANCE},
    {static_cast<t_prop_kind>(PROP_HOARDING_1 + 2), "PROP_HOARDING_3", NEAR_PROP_DISTANCE},
    {static_cast<t_prop_kind>(PROP_HOARDING_1 + 3), "PROP_HOARDING_4", NEAR_PROP_DISTANCE},
    {static_cast<t_prop_kind>(PROP_HOARDING_1 + 4), "PROP_HOARDING_5", NEAR_PROP_DISTANCE},
    {static_cast<t_prop_kind>(PROP_HOARDING_1 + 5), "PROP_HOARDING_6", NEAR_PROP_DISTANCE},
    {static_cast<t_prop_kind>(PROP_HOARDING_1 + 6), "PROP_HOARDING_7", NEAR_PROP_DISTANCE},
    {PROP_HOARDING_8, "PROP_HOARDING_8", NEAR_PROP_DISTANCE},
    {PROP_FLOODLIGHT, "PROP_FLOODLIGHT", FAR_PROP_DISTANCE},
    {PROP_CAMERA_TOWER, "PROP_CAMERA_TOWER", NEAR_PROP_DISTANCE},
    {PROP_TYRE_STACK, "PROP_TYRE_STACK", SMALL_PROP_DISTANCE},
    {PROP_CONE, "PROP_CONE", SMALL_PROP_DISTANCE},
    {PROP_MARKER_100, "PROP_MARKER_100", SMALL_PROP_DISTANCE},
    {PROP_MARKER_200, "PROP_MARKER_200", SMALL_PROP_DISTANCE},
    {PROP_MARKER_300, "PROP_MARKER_300", SMALL_PROP_DISTANCE},
    {PROP_POLE, "PROP_POLE", SMALL_PROP_DISTANCE},
}};

struct t_prop_build {
    t_object_source& source;
    t_source_geometry geometry;
    t_track_weather weather;
    float garage_width;
    float garage_depth;
};

t_source_batch& batch(t_prop_build& build, const std::string& texture)
{
    return get_scenery_batch(build.source, build.geometry, texture);
}

t_source_batch& lamp_batch(t_prop_build& build, const std::string& texture, uint32_t colour)
{
    return get_luminous_batch(build.source, build.geometry, texture, colour);
}

// A vertical face of a picture, from (x0, z) to (x1, z) and y0 to y1, looking along normal_z.
void add_picture(t_source_batch& target, float x0, float x1, float y0, float y1, float z, float normal_z)
{
    add_scenery_quad(
        target,
        {t_mesh_point{x0, y1, z}, t_mesh_point{x1, y1, z}, t_mesh_point{x1, y0, z}, t_mesh_point{x0, y0, z}},
        // Seen from +z, -x is on the viewer's right: the picture's left edge lies at x1.
        {t_mesh_uv{normal_z > 0 ? 1.0f : 0.0f, 0}, t_mesh_uv{normal_z > 0 ? 0.0f : 1.0f, 0},
         t_mesh_uv{normal_z > 0 ? 0.0f : 1.0f, 1}, t_mesh_uv{normal_z > 0 ? 1.0f : 0.0f, 1}},
        {0, 0, normal_z});
}

void build_start_gantry(t_prop_build& build)
{
    const float half = PROP_GANTRY_SPAN * 0.5f;
    const float leg = 1.2f;
    const float beam_low = 6.2f;
    const float beam_high = 8.0f;
    t_source_batch& steel = batch(build, "METAL_STEEL");
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (half + leg * 0.5f);
        add_scenery_box(steel, {x - leg * 0.5f, 0, -0.6f}, {x + leg * 0.5f, beam_high + 0.6f, 0.6f}, 2.0f,
                        BOX_SKIP_BOTTOM);
    }
    add_scenery_box(batch(build, "METAL_DARK"), {-half, beam_low, -0.7f}, {half, beam_high, 0.7f}, 2.0f);
    // Sponsor boards on both faces, the start lights under them on the grid side.
    add_picture(batch(build, "ADVERT_2"), -half + 1, half - 1, beam_low + 0.15f, beam_high - 0.15f, 0.72f, 1);
    add_picture(batch(build, "ADVERT_2"), -half + 1, half - 1, beam_low + 0.15f, beam_high - 0.15f, -0.72f,
                -1);
    add_scenery_box(batch(build, "METAL_DARK"), {-2.6f, beam_low - 1.4f, -0.9f}, {2.6f, beam_low, -0.3f},
                    1.0f);
    add_picture(
        lamp_batch(build, "START_LIGHTS", build.weather == t_track_weather::NIGHT ? LAMP_RED : 0xFFFFD0C8),
        -2.4f, 2.4f, beam_low - 1.3f, beam_low - 0.1f, -0.92f, -1);
}

void build_garage(t_prop_build& build)
{
    const float half = build.garage_width * 0.5f;
    const float height = 5.0f;
    const float depth = build.garage_depth;
    t_source_batch& wall = batch(build, "BUILDING_WALL");
    // Side walls, back wall and roof; the front is open round the door.
    add_scenery_box(wall, {-half, 0, -depth}, {-half + 0.4f, height, 0}, 6.0f, BOX_SKIP_BOTTOM);
    add_scenery_box(wall, {half - 0.4f, 0, -depth}, {half, height, 0}, 6.0f, BOX_SKIP_BOTTOM);
    add_scenery_box(wall, {-half, 0, -depth}, {half, height, -depth + 0.4f}, 6.0f, BOX_SKIP_BOTTOM);
    add_scenery_box(batch(build, "STAND_ROOF"), {-half - 0.2f, height, -depth - 0.2f},
                    {half + 0.2f, height + 0.4f, 0.8f}, 4.0f);
    // The lintel over the door and the garage inside, seen through the open door.
    add_scenery_box(wall, {-half + 0.4f, 4.0f, -0.4f}, {half - 0.4f, height, 0}, 6.0f);
    add_picture(batch(build, "GARAGE_INSIDE"), -half + 0.4f, half - 0.4f, 0, 4.0f, -depth + 0.41f, 1);
    add_scenery_quad(batch(build, "CONCRETE_APRON"),
                     {t_mesh_point{-half, 0.02f, -depth}, t_mesh_point{half, 0.02f, -depth},
                      t_mesh_point{half, 0.02f, 0}, t_mesh_point{-half, 0.02f, 0}},
                     {t_mesh_uv{0, 0}, t_mesh_uv{2, 0}, t_mesh_uv{2, 3}, t_mesh_uv{0, 3}}, {0, 1, 0});
    // The shutter, rolled up into its box above the door.
    add_scenery_box(batch(build, "GARAGE_DOOR"), {-half + 0.4f, 3.4f, -0.3f}, {half - 0.4f, 4.0f, 0.05f},
                    6.2f);
}

void build_pit_building(t_prop_build& build)
{
    const float half = PROP_PIT_BUILDING_WIDTH * 0.5f;
    const float depth = 14.0f;
    add_scenery_box(batch(build, "BUILDING_WALL"), {-half, 0, -depth}, {half, 8.0f, 0}, 8.0f,
                    BOX_SKIP_BOTTOM);
    // A glass box on top looking over the track, and a sponsor over the windows.
    add_scenery_box(batch(build, "WINDOW_GLASS"), {-half + 1, 8.0f, -depth + 1}, {half - 1, 12.0f, -1.0f},
                    3.0f, BOX_SKIP_BOTTOM | 8);
    add_scenery_box(batch(build, "STAND_ROOF"), {-half - 1, 12.0f, -depth - 0.5f}, {half + 1, 12.6f, 1.5f},
                    4.0f);
    add_picture(batch(build, "ADVERT_1"), -half + 2, half - 2, 12.62f - 0.6f, 12.6f + 1.4f, 1.52f, 1);
    add_scenery_box(batch(build, "METAL_DARK"), {-half + 2, 12.6f, 1.0f}, {half - 2, 14.0f, 1.5f}, 2.0f);
}

void build_grandstand(t_prop_build& build)
{
    const float half = PROP_STAND_LENGTH * 0.5f;
    const float depth = PROP_STAND_DEPTH;
    const int tiers = 10;
    const float riser = 0.9f;
    const float tread = depth / tiers;
    t_source_batch& crowd = batch(build, "STAND_CROWD");
    t_source_batch& steps = batch(build, "STAND_STEPS");
    const float base = 1.5f;  // the front wall's height
    for (int i = 0; i < tiers; ++i) {
        // Tier i: a crowded riser facing the track and a tread behind it.
        const float z_front = -i * tread;
        const float y_low = base + i * riser;
        add_scenery_quad(crowd,
                         {t_mesh_point{-half, y_low + riser, z_front},
                          t_mesh_point{half, y_low + riser, z_front}, t_mesh_point{half, y_low, z_front},
                          t_mesh_point{-half, y_low, z_front}},
                         {t_mesh_uv{0, static_cast<float>(i % 8) / 8.0f},
                          t_mesh_uv{PROP_STAND_LENGTH / 8.0f, static_cast<float>(i % 8) / 8.0f},
                          t_mesh_uv{PROP_STAND_LENGTH / 8.0f, static_cast<float>(i % 8 + 1) / 8.0f},
                          t_mesh_uv{0, static_cast<float>(i % 8 + 1) / 8.0f}},
                         {0, 0, 1});
        add_scenery_quad(
            steps,
            {t_mesh_point{-half, y_low + riser, z_front - tread},
             t_mesh_point{half, y_low + riser, z_front - tread}, t_mesh_point{half, y_low + riser, z_front},
             t_mesh_point{-half, y_low + riser, z_front}},
            {t_mesh_uv{0, 0}, t_mesh_uv{12, 0}, t_mesh_uv{12, 0.4f}, t_mesh_uv{0, 0.4f}}, {0, 1, 0});
    }
    const float top = base + tiers * riser;
    t_source_batch& wall = batch(build, "WALL_CONCRETE");
    // Front wall, back wall, the two ends.
    add_scenery_box(wall, {-half, 0, -0.3f}, {half, base, 0.0f}, 4.0f, BOX_SKIP_BOTTOM);
    add_scenery_box(batch(build, "BUILDING_WALL"), {-half, 0, -depth - 0.4f}, {half, top + 4.0f, -depth},
                    6.0f, BOX_SKIP_BOTTOM);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * half;
        const float inner = x - side * 0.3f;
        add_scenery_box(batch(build, "BUILDING_WALL"), {std::min(x, inner), 0, -depth},
                        {std::max(x, inner), top + 4.0f, 0}, 6.0f, BOX_SKIP_BOTTOM);
    }
    // The roof on columns, sloping up towards the front.
    t_source_batch& steel = batch(build, "METAL_STEEL");
    for (int i = 0; i <= 4; ++i) {
        const float x = -half + 0.5f + i * (PROP_STAND_LENGTH - 1.0f) / 4.0f;
        add_scenery_box(steel, {x - 0.2f, top, -depth + 0.5f}, {x + 0.2f, top + 5.0f, -depth + 0.9f}, 2.0f);
    }
    t_source_batch& roof = batch(build, "STAND_ROOF");
    const float roof_back = top + 4.5f;
    const float roof_front = top + 5.5f;
    for (float y_offset : {0.0f, -0.3f}) {
        const t_mesh_point normal = y_offset == 0.0f ? t_mesh_point{0, 1, 0} : t_mesh_point{0, -1, 0};
        add_scenery_quad(roof,
                         {t_mesh_point{-half - 0.5f, roof_back + y_offset, -depth - 0.5f},
                          t_mesh_point{half + 0.5f, roof_back + y_offset, -depth - 0.5f},
                          t_mesh_point{half + 0.5f, roof_front + y_offset, 2.0f},
                          t_mesh_point{-half - 0.5f, roof_front + y_offset, 2.0f}},
                         {t_mesh_uv{0, 0}, t_mesh_uv{12, 0}, t_mesh_uv{12, 5}, t_mesh_uv{0, 5}}, normal);
    }
    add_picture(batch(build, "ADVERT_3"), -half + 2, -2, roof_front - 1.3f, roof_front - 0.1f, 2.01f, 1);
    add_picture(batch(build, "ADVERT_6"), 2, half - 2, roof_front - 1.3f, roof_front - 0.1f, 2.01f, 1);
    add_scenery_box(batch(build, "METAL_DARK"), {-half - 0.5f, roof_front - 1.4f, 1.9f},
                    {half + 0.5f, roof_front, 2.0f}, 2.0f);
}

// Three crossed cards and a trunk: the silhouette holds up from every side.
void build_tree(t_prop_build& build, const char* texture, float height, float width)
{
    t_source_batch& leaves = batch(build, texture);
    for (int i = 0; i < 3; ++i) {
        const float angle = FULL_TURN * static_cast<float>(i) / 6.0f;
        const float dx = std::cos(angle) * width * 0.5f;
        const float dz = std::sin(angle) * width * 0.5f;
        add_scenery_card(leaves,
                         {t_mesh_point{-dx, height, -dz}, t_mesh_point{dx, height, dz},
                          t_mesh_point{dx, 0, dz}, t_mesh_point{-dx, 0, -dz}},
                         {t_mesh_uv{0, 0}, t_mesh_uv{1, 0}, t_mesh_uv{1, 1}, t_mesh_uv{0, 1}},
                         {-std::sin(angle), 0.35f, std::cos(angle)});
    }
    add_scenery_tube(batch(build, "DIRT_VERGE"), {0, 0, 0}, 0.25f, 0.15f, height * 0.35f, 6, false);
}

void build_hoarding(t_prop_build& build, int sponsor)
{
    const float half = PROP_HOARDING_LENGTH * 0.5f;
    const std::string advert = "ADVERT_" + std::to_string(sponsor + 1);
    add_picture(batch(build, advert), -half, 0.0f, 0.4f, 1.9f, 0.06f, 1);
    add_picture(batch(build, advert), 0.0f, half, 0.4f, 1.9f, 0.06f, 1);
    add_scenery_box(batch(build, "HOARDING_BACK"), {-half, 0.35f, -0.05f}, {half, 1.95f, 0.05f}, 2.0f);
    for (float x : {-half + 0.5f, 0.0f, half - 0.5f}) {
        add_scenery_box(batch(build, "METAL_STEEL"), {x - 0.06f, 0, -0.3f}, {x + 0.06f, 0.4f, 0.0f}, 1.0f,
                        BOX_SKIP_BOTTOM);
    }
}

void build_floodlight(t_prop_build& build)
{
    add_scenery_tube(batch(build, "METAL_STEEL"), {0, 0, 0}, 0.45f, 0.25f, 24.0f, 8, true);
    // A frame of lamps at the top, tilted to look down at the track.
    const float y = 24.0f;
    add_scenery_box(batch(build, "METAL_DARK"), {-3.0f, y - 0.3f, -0.6f}, {3.0f, y + 3.3f, -0.2f}, 2.0f);
    const uint32_t lamp = build.weather == t_track_weather::NIGHT ? LAMP_WHITE : LAMP_OFF;
    t_source_batch& lamps = lamp_batch(build, "FLOOD_LAMP", lamp);
    const float tilt = 0.6f;  // metres the lower edge stands out
    add_scenery_quad(lamps,
                     {t_mesh_point{-2.9f, y + 3.2f, -0.18f}, t_mesh_point{2.9f, y + 3.2f, -0.18f},
                      t_mesh_point{2.9f, y - 0.2f, -0.18f + tilt},
                      t_mesh_point{-2.9f, y - 0.2f, -0.18f + tilt}},
                     {t_mesh_uv{0, 0}, t_mesh_uv{2, 0}, t_mesh_uv{2, 1}, t_mesh_uv{0, 1}}, {0, -0.17f, 1});
}

void build_camera_tower(t_prop_build& build)
{
    t_source_batch& steel = batch(build, "METAL_STEEL");
    const float h = 7.0f;
    for (float x : {-1.2f, 1.2f}) {
        for (float z : {-1.2f, 1.2f}) {
            add_scenery_beam(steel, {x, 0, z}, {x, h, z}, 0.12f, 1.0f);
        }
    }
    for (float y : {2.0f, 4.5f}) {
        add_scenery_beam(steel, {-1.2f, y - 1.5f, 1.2f}, {1.2f, y, 1.2f}, 0.08f, 1.0f);
        add_scenery_beam(steel, {-1.2f, y - 1.5f, -1.2f}, {1.2f, y, -1.2f}, 0.08f, 1.0f);
        add_scenery_beam(steel, {1.2f, y - 1.5f, -1.2f}, {1.2f, y, 1.2f}, 0.08f, 1.0f);
        add_scenery_beam(steel, {-1.2f, y - 1.5f, 1.2f}, {-1.2f, y, -1.2f}, 0.08f, 1.0f);
    }
    add_scenery_box(batch(build, "CONCRETE_APRON"), {-1.5f, h, -1.5f}, {1.5f, h + 0.2f, 1.5f}, 3.0f);
    add_scenery_box(batch(build, "METAL_DARK"), {-0.3f, h + 1.1f, -0.2f}, {0.3f, h + 1.6f, 0.7f}, 1.0f);
    add_scenery_tube(batch(build, "METAL_DARK"), {0, h + 0.2f, 0.2f}, 0.08f, 0.08f, 0.9f, 6, false);
    // A parasol over the operator.
    add_scenery_tube(batch(build, "ADVERT_4"), {0, h + 2.2f, 0}, 1.6f, 0.0f, 0.6f, 10, false);
}

void build_tyre_stack(t_prop_build& build)
{
    add_scenery_box(batch(build, "BARRIER_TYRES"), {-2.0f, 0, -0.4f}, {2.0f, 1.0f, 0.4f}, 2.0f,
                    BOX_SKIP_BOTTOM);
}

void build_cone(t_prop_build& build)
{
    add_scenery_tube(batch(build, "CONE_STRIPE"), {0, 0.04f, 0}, 0.16f, 0.025f, 0.66f, 10, true);
    add_scenery_box(batch(build, "METAL_DARK"), {-0.2f, 0, -0.2f}, {0.2f, 0.04f, 0.2f}, 1.0f,
                    BOX_SKIP_BOTTOM);
}

void build_marker(t_prop_build& build, const char* texture)
{
    add_picture(batch(build, texture), -0.5f, 0.5f, 0.6f, 1.6f, -0.04f, -1);
    add_scenery_box(batch(build, "HOARDING_BACK"), {-0.5f, 0.6f, -0.03f}, {0.5f, 1.6f, 0.03f}, 1.0f);
    add_scenery_box(batch(build, "METAL_STEEL"), {-0.05f, 0, -0.05f}, {0.05f, 0.6f, 0.05f}, 1.0f,
                    BOX_SKIP_BOTTOM);
}

void build_pole(t_prop_build& build)
{
    add_scenery_tube(batch(build, "CONE_STRIPE"), {0, 0, 0}, 0.06f, 0.06f, 1.8f, 8, true);
}

void build_prop(t_prop_build& build, t_prop_kind kind)
{
    switch (kind) {
    case PROP_START_GANTRY:
        build_start_gantry(build);
        break;
    case PROP_GARAGE:
        build_garage(build);
        break;
    case PROP_PIT_BUILDING:
        build_pit_building(build);
        break;
    case PROP_GRANDSTAND:
        build_grandstand(build);
        break;
    case PROP_TREE_PINE:
        build_tree(build, "TREE_PINE", 14.0f, 7.0f);
        break;
    case PROP_TREE_OAK:
        build_tree(build, "TREE_OAK", 11.0f, 11.0f);
        break;
    case PROP_FLOODLIGHT:
        build_floodlight(build);
        break;
    case PROP_CAMERA_TOWER:
        build_camera_tower(build);
        break;
    case PROP_TYRE_STACK:
        build_tyre_stack(build);
        break;
    case PROP_CONE:
        build_cone(build);
        break;
    case PROP_MARKER_100:
        build_marker(build, "BOARD_100");
        break;
    case PROP_MARKER_200:
        build_marker(build, "BOARD_200");
        break;
    case PROP_MARKER_300:
        build_marker(build, "BOARD_300");
        break;
    case PROP_POLE:
        build_pole(build);
        break;
    default:
        build_hoarding(build, kind - PROP_HOARDING_1);
        break;
    }
}

// An untextured box round the prop for the physics of a knocked obstacle.
int32_t add_collision_box(t_object_source& source, const t_source_geometry& shape, const std::string& name)
{
    t_mesh_point low = {1e9f, 1e9f, 1e9f};
    t_mesh_point high = {-1e9f, -1e9f, -1e9f};
    for (const t_source_batch& b : shape.batches) {
        for (const t_source_vertex& v : b.vertices) {
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], v.position[i]);
                high[i] = std::max(high[i], v.position[i]);
            }
        }
    }
    t_source_geometry box{};
    box.name = name;
    t_source_batch solid{};
    solid.texture = 0xFFFF;
    solid.colour = 0xFFFFFFFF;
    add_scenery_box(solid, low, high, 1.0f);
    for (t_source_vertex& v : solid.vertices) {
        v.uv = {0, 0};
    }
    solid.texture = 0xFFFF;
    box.batches.push_back(std::move(solid));
    source.geometries.push_back(std::move(box));
    return static_cast<int32_t>(source.geometries.size() - 1);
}

}  // namespace

const char* get_prop_name(t_prop_kind kind)
{
    return PROP_DESIGNS[kind].name;
}

bool is_movable_prop(t_prop_kind kind)
{
    return kind == PROP_CONE || kind == PROP_MARKER_100 || kind == PROP_POLE;
}

float get_prop_draw_distance(t_prop_kind kind)
{
    return PROP_DESIGNS[kind].draw_distance;
}

t_prop_objects add_track_props(t_object_source& source, t_track_weather weather, float garage_width,
                               float garage_depth)
{
    t_prop_objects objects{};
    for (const t_prop_design& design : PROP_DESIGNS) {
        t_prop_build build{source, {}, weather, std::max(garage_width, 3.0f), std::max(garage_depth, 4.0f)};
        build.geometry.name = std::string(design.name) + "_SHAPE";
        build_prop(build, design.kind);
        finish_scenery_geometry(build.geometry);
        source.geometries.push_back(std::move(build.geometry));
        const int32_t geometry = static_cast<int32_t>(source.geometries.size() - 1);
        t_source_object object{};
        object.name = design.name;
        object.compound = true;
        object.main_geometry = geometry;
        object.level_geometries = {geometry};
        object.distances = {design.draw_distance};
        if (is_movable_prop(design.kind)) {
            object.third_geometry =
                add_collision_box(source, source.geometries[geometry], std::string(design.name) + "_BOX");
        }
        source.names[SOURCE_OBJECT_NAMES].push_back(object.name);
        source.objects.push_back(std::move(object));
        objects[design.kind] = static_cast<int32_t>(source.objects.size() - 1);
    }
    return objects;
}
