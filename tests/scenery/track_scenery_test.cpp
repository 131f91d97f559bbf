// The circuit scenery of a small test circuit, written by the builder's writers and read back
// through the game's object database loader in every weather.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/objects/object_database.h"
#include "graphics/objects/object_detail.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "graphics/objects/sub_objects.h"
#include "objects/object_files.h"
#include "objects/texture_db_files.h"
#include "support/test_folder.h"
#include "tracks/scenery_textures.h"
#include "tracks/track_layout.h"
#include "tracks/track_props.h"
#include "tracks/track_scenery.h"

namespace {

// Walls on both sides so that hoardings and tyre stacks have somewhere to stand.
constexpr const char* TEST_CIRCUIT = R"(name Test Circuit
grid 12 8
start 60
pit left entry 2900 exit 250 offset 20 width 10 merge 60 garages 10 12 14 from 3050
point 0 0 radius 60 height 0 width 12 left 14 wall right 14 wall
point 700 0 radius 90 height 6 run_off gravel 30
point 760 450 radius 40 height 12
point 300 420 radius 120 height 8 run_off grass 20
point -80 520 radius 50 height 2
)";

constexpr std::array<t_track_weather, 3> WEATHERS = {t_track_weather::DRY, t_track_weather::WET,
                                                     t_track_weather::NIGHT};

t_track_layout make_layout()
{
    t_layout_source source;
    t_track_layout layout;
    std::string error;
    EXPECT_TRUE(parse_layout_source(TEST_CIRCUIT, source, error)) << error;
    source.lap_length = 3200.0f;  // the track list gives it
    EXPECT_TRUE(build_track_layout(source, layout, error)) << error;
    if (layout.samples.empty()) {
        std::abort();  // every test below needs the layout
    }
    return layout;
}

t_object_source make_scenery(const t_track_layout& layout, t_track_weather weather)
{
    t_object_source source;
    source.geometries.push_back({});  // geometry 0 is never used
    add_track_scenery(layout, weather, "test", source);
    return source;
}

const t_source_object& find_source_object(const t_object_source& source, const std::string& name)
{
    const auto found = std::find_if(source.objects.begin(), source.objects.end(),
                                    [&](const t_source_object& object) { return object.name == name; });
    EXPECT_NE(found, source.objects.end()) << name;
    return *found;
}

// Every texture entry of one of our drawings: level sizes and, for see-through sprites, clear
// corners with a visible middle.
TEST(scenery_textures, every_texture_is_drawn_to_the_database_limits)
{
    const std::vector<std::string>& names = get_scenery_texture_names();
    std::vector<t_source_texture> entries;
    std::string error;
    ASSERT_TRUE(make_scenery_texture_entries(names, t_track_weather::DRY, entries, error)) << error;
    for (const t_source_texture& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(entry.width >= 4 && entry.width <= 512 &&
                    std::has_single_bit(static_cast<uint32_t>(entry.width)));
        EXPECT_TRUE(entry.height >= 4 && entry.height <= 512 &&
                    std::has_single_bit(static_cast<uint32_t>(entry.height)));
        EXPECT_TRUE(entry.code == 1 || entry.code == 2 || entry.code == 3 || entry.code == 5);
        // DXT blocks of every level down to a side of 4: 8 bytes a block, 16 with alpha.
        std::size_t bytes = 0;
        for (int32_t w = entry.width, h = entry.height; std::min(w, h) >= 4; w /= 2, h /= 2) {
            bytes += static_cast<std::size_t>(w / 4) * (h / 4) * (entry.code == 3 ? 16 : 8);
        }
        ASSERT_TRUE(entry.levels);
        EXPECT_EQ(entry.levels->size(), bytes);
    }
    for (const char* sprite : {"SUN_FLARE", "CAMERA_FLARE", "HEADLIGHT_FLARE", "REARLIGHT_FLARE",
                               "SMOKEANDDUST", "SPARK", "SPRAY", "GRASS", "SPECULAR_SPRITE", "TREE_OAK"}) {
        std::vector<uint8_t> rgba;
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(draw_scenery_texture(sprite, t_track_weather::DRY, rgba, width, height)) << sprite;
        EXPECT_LT(rgba[3], 8) << sprite << ": the top left corner is clear";
        const uint8_t most = *std::max_element(rgba.begin() + 3, rgba.end());
        EXPECT_GT(most, 200) << sprite;
    }
    EXPECT_FALSE(make_scenery_texture_entries({"TARMAC_ROAD", "NO_SUCH_PICTURE"}, t_track_weather::DRY,
                                              entries, error));
    EXPECT_NE(error.find("NO_SUCH_PICTURE"), std::string::npos);
}

TEST(scenery_textures, wet_ground_is_darker_and_the_skies_differ_by_weather)
{
    auto mean = [](const char* name, t_track_weather weather) {
        std::vector<uint8_t> rgba;
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_TRUE(draw_scenery_texture(name, weather, rgba, width, height));
        double sum = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        }
        return sum / (rgba.size() / 4 * 3);
    };
    for (const char* ground : {"TARMAC_ROAD", "GRASS_FIELD", "GRAVEL_TRAP", "KERB_RED_WHITE"}) {
        EXPECT_LT(mean(ground, t_track_weather::WET), mean(ground, t_track_weather::DRY) * 0.85) << ground;
    }
    EXPECT_LT(mean("SKY_DOME", t_track_weather::NIGHT), 40.0);
    EXPECT_GT(mean("SKY_DOME", t_track_weather::DRY), 120.0);
}

class scenery_database : public ::testing::TestWithParam<t_track_weather> {
protected:
    void SetUp() override
    {
        folder = make_test_folder("scenery");
        layout = make_layout();
        source = make_scenery(layout, GetParam());
        std::vector<t_source_texture> entries;
        std::string error;
        ASSERT_TRUE(append_scenery_texture_entries(source, GetParam(), entries, error)) << error;
        const std::filesystem::path path = std::filesystem::path(folder.path) / "test";
        std::filesystem::create_directories(path);
        ASSERT_TRUE(write_object_database_files(source, path));
        const std::vector<uint8_t> textures = make_texture_file(entries);
        ASSERT_TRUE(write_output_bytes(path / "textures.dxt", textures));
        database = load_3d_object_database(path.string().c_str());
        group = find_3d_object_by_name(database, "test_OBJECTS");
    }
    void TearDown() override
    {
        if (database != NO_3D_OBJECT) {
            free_3d_object_database(database);
        }
        remove_test_folder(folder);
    }

    static bool write_output_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            return false;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && written;
    }

    t_test_folder folder;
    t_track_layout layout;
    t_object_source source;
    t_3d_object_id database = NO_3D_OBJECT;
    t_3d_object_id group = NO_3D_OBJECT;
};

TEST_P(scenery_database, sky_lights_and_effect_textures_are_where_the_track_loader_looks)
{
    ASSERT_NE(group, NO_3D_OBJECT);
    const t_3d_object_id sky = find_3d_object_by_name(database, "SKYDOME");
    ASSERT_NE(sky, NO_3D_OBJECT);
    EXPECT_NE(find_3d_object_by_name(database, "MINI_SKYDOME"), NO_3D_OBJECT);
    const t_3d_object_id sun = find_3d_light_by_name(database, "SUNLIGHT");
    const t_3d_object_id cockpit = find_3d_light_by_name(database, "COCKPIT");
    for (t_3d_object_id scene : {group, sky}) {
        const t_3d_scene_light* light = get_3d_scene_light(scene, sun, 0);
        ASSERT_NE(light, nullptr);
        EXPECT_LT(light->vector_a.y, -0.5f) << "the sun shines down";
        EXPECT_GT(light->colour_1[0] + light->colour_2[0], 0.3f) << "the track is lit";
        EXPECT_NE(get_3d_scene_light(scene, cockpit, 0), nullptr);
    }
    // The sky's sun sits above the ground, opposite its direction of light.
    const t_3d_scene_light* sky_sun = get_3d_scene_light(sky, sun, 0);
    EXPECT_GT(sky_sun->coverage_centre.y, 0.0f);
    EXPECT_LT(sky_sun->coverage_centre.x * sky_sun->vector_a.x +
                  sky_sun->coverage_centre.z * sky_sun->vector_a.z,
              0.0f);
    for (const char* effect :
         {"CAMERA_FLARE", "GRASS", "HEADLIGHT_FLARE", "REARLIGHT_FLARE", "SMOKEANDDUST", "SPARK",
          "SPECULAR_SPRITE", "SPRAY", "SUN_FLARE", "TRACK_REFLECTION", "TRACK_SPECULAR"}) {
        EXPECT_NE(find_3d_texture_by_name(database, effect), NO_3D_OBJECT) << effect;
    }
}

// Every point of the centre line is covered by a TV camera, each camera's stretch is longer than
// the director's step, and no track camera is taken for a car's.
TEST_P(scenery_database, tv_cameras_cover_the_whole_lap)
{
    ASSERT_NE(group, NO_3D_OBJECT);
    const t_3d_object_record& record = *get_3d_object_record(group);
    ASSERT_GE(record.camera_reference_count, 2);
    std::vector<int32_t> covered_steps(record.camera_reference_count, 0);
    const t_3d_object_database& data = *get_3d_object_database(database);
    constexpr float STEP = 0.0025f;  // of a lap
    for (float t = 0.0f; t < 1.0f; t += STEP) {
        const t_layout_sample sample = sample_layout_at(layout, t * layout.lap_length);
        const t_vector3 point = {sample.position[0], sample.position[1], sample.position[2]};
        const t_3d_scene_camera* found[16];
        const int32_t count =
            get_3d_scene_cameras_covering_point(group, ALL_3D_SCENE_CAMERAS, point, found, 16);
        EXPECT_GE(count, 1) << "lap fraction " << t;
        for (int32_t i = 0; i < count; ++i) {
            const auto index = static_cast<std::size_t>(found[i] - data.cameras);
            ASSERT_LT(index, covered_steps.size());
            ++covered_steps[index];
            EXPECT_NE(found[i]->kind, 0) << "a covering camera aims at the car";
        }
    }
    for (int32_t i = 0; i < record.camera_reference_count; ++i) {
        const char* name =
            get_3d_scene_camera_name(&data.cameras[record.camera_references[i].camera_index], group);
        ASSERT_NE(name, nullptr);
        EXPECT_NE(std::string(name).substr(0, 3), "CAR");
        if (std::string(name) != "UI_TEST_CAMERA") {
            EXPECT_GT(covered_steps[static_cast<std::size_t>(i)], 1) << name;
        }
    }
    EXPECT_NE(find_3d_camera_by_name(database, "UI_TEST_CAMERA"), NO_3D_OBJECT);
}

// Cones, the 100 m boards and poles are movable: the obstacle code knows them by their group,
// whose id must be the template's, and they need a box to collide with.
TEST_P(scenery_database, obstacles_are_movable_placed_objects_of_their_groups)
{
    ASSERT_NE(group, NO_3D_OBJECT);
    const t_3d_object_record& record = *get_3d_object_record(group);
    for (const char* name : {"CONES", "MARKER_BOARDS", "POLE"}) {
        const t_3d_object_id found = find_3d_group_by_name(database, name);
        ASSERT_NE(found, NO_3D_OBJECT) << name;
        int32_t instances = 0;
        for (int32_t i = 0; i < record.link_count; ++i) {
            const t_3d_object_link& link = record.links[i];
            if (make_3d_id(database, link.value_a & 0xFFFF) == found) {
                ++instances;
                EXPECT_EQ(link.object_id, found) << "an obstacle's template is its group's object";
            }
        }
        EXPECT_GT(instances, 0) << name;
        EXPECT_NE(get_3d_object_collision_geometry(found), nullptr) << name;
    }
    // Every other placed object stays put, and the near ones have a box for their cell.
    for (int32_t i = 0; i < record.link_count; ++i) {
        const t_3d_object_link& link = record.links[i];
        if (link.value_a == -1) {
            const float distance = get_3d_object_draw_distance(link.object_id);
            if (distance > 0.0f && distance <= 768.0f) {
                EXPECT_NE(get_3d_object_main_geometry(link.object_id), nullptr);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(weathers, scenery_database, ::testing::ValuesIn(WEATHERS));

// Nothing that stands still is put on the road, the pit lane or in front of the garages: the
// scenery keeps clear of the ground the cars use.
TEST(scenery_placement, props_keep_off_the_road_and_the_gantry_spans_it)
{
    const t_track_layout layout = make_layout();
    const t_object_source source = make_scenery(layout, t_track_weather::DRY);
    const t_source_object& group = find_source_object(source, "test_OBJECTS");
    auto nearest_road_margin = [&](float x, float z) {
        float margin = 1e30f;
        for (const t_layout_sample& s : layout.samples) {
            const float dx = x - s.position[0];
            const float dz = z - s.position[2];
            const float half = std::max(s.half_width[0], s.half_width[1]);
            margin = std::min(margin, std::sqrt(dx * dx + dz * dz) - half);
        }
        return margin;
    };
    int32_t trees = 0;
    for (const t_source_link& link : group.links) {
        const std::string& name = source.objects[static_cast<std::size_t>(link.object)].name;
        const float x = std::bit_cast<float>(link.words[0]);
        const float z = std::bit_cast<float>(link.words[2]);
        if (name == "PROP_START_GANTRY" || name == "GROUND_APRON") {
            continue;
        }
        const float margin = nearest_road_margin(x, z);
        EXPECT_GT(margin, 0.5f) << name << " at " << x << ", " << z;
        if (name.starts_with("PROP_TREE")) {
            ++trees;
            EXPECT_GT(margin, 6.0f) << name << " at " << x << ", " << z;
        }
    }
    EXPECT_GT(trees, 100);
    const t_layout_sample& start = layout.samples.front();
    EXPECT_GT(PROP_GANTRY_SPAN * 0.5f, std::max(start.half_width[0], start.half_width[1]) + 1.0f);
}

// The sky dome is seen from inside: every triangle faces its centre, and its picture coordinates
// stay within what the vertex format stores.
TEST(scenery_placement, the_sky_dome_faces_inward)
{
    const t_object_source source = make_scenery(make_layout(), t_track_weather::DRY);
    const t_source_object& sky = find_source_object(source, "SKYDOME");
    const t_source_geometry& dome = source.geometries[static_cast<std::size_t>(sky.main_geometry)];
    int32_t triangles = 0;
    for (const t_source_batch& batch : dome.batches) {
        for (const std::vector<uint16_t>& strip : batch.strips) {
            for (std::size_t k = 2; k < strip.size(); ++k) {
                std::array<t_source_vertex, 3> v = {batch.vertices[strip[k - 2]],
                                                    batch.vertices[strip[k - 1]], batch.vertices[strip[k]]};
                if (k % 2 == 1) {
                    std::swap(v[0], v[1]);
                }
                const std::array<float, 3> a = {v[1].position[0] - v[0].position[0],
                                                v[1].position[1] - v[0].position[1],
                                                v[1].position[2] - v[0].position[2]};
                const std::array<float, 3> b = {v[2].position[0] - v[0].position[0],
                                                v[2].position[1] - v[0].position[1],
                                                v[2].position[2] - v[0].position[2]};
                const std::array<float, 3> n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                                a[0] * b[1] - a[1] * b[0]};
                if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f) {
                    continue;  // the top ring's quads close to a point
                }
                const float outward =
                    n[0] * v[0].position[0] + n[1] * v[0].position[1] + n[2] * v[0].position[2];
                EXPECT_LT(outward, 0.0f);
                ++triangles;
                for (const t_source_vertex& vertex : v) {
                    EXPECT_LE(std::fabs(vertex.uv[0]), 16.0f);
                    EXPECT_LE(std::fabs(vertex.uv[1]), 16.0f);
                }
            }
        }
    }
    EXPECT_GT(triangles, 100);
}

}  // namespace

namespace {

// Flashes among the crowds are points of the road group; the loader stops the game for a point
// off the sector grid, which reaches half a cell beyond the outermost road pieces.
TEST(scenery_placement, camera_flashes_lie_on_the_sector_grid)
{
    const t_track_layout layout = make_layout();
    t_object_source source;
    source.geometries.push_back({});
    constexpr float CELL = 128.0f;
    t_source_geometry square{};
    square.name = "piece";
    t_source_batch batch{};
    batch.texture = 0xFFFF;
    batch.colour = 0xFFFFFFFF;
    for (float x : {-CELL * 0.5f, CELL * 0.5f}) {
        batch.vertices.push_back({{x, 0.0f, -CELL * 0.5f}, {255, 255, 255}, {0, 1, 0}, {0, 0}});
        batch.vertices.push_back({{x, 0.0f, CELL * 0.5f}, {255, 255, 255}, {0, 1, 0}, {0, 0}});
    }
    batch.strips.push_back({0, 1, 2, 3});
    square.batches.push_back(batch);
    source.geometries.push_back(square);
    t_source_object road{};
    road.name = "test_CUT_UP";
    // Pieces on a grid that leaves the far end of the circuit off, so that some stands are off it.
    const float x0 = layout.bounds[0], z0 = layout.bounds[1];
    const float x1 = 0.5f * (layout.bounds[0] + layout.bounds[2]), z1 = layout.bounds[3];
    t_source_object piece{};
    piece.name = "test_CUT_UP_0";
    piece.main_geometry = 1;
    source.names[SOURCE_OBJECT_NAMES] = {"test_CUT_UP", "test_CUT_UP_0"};
    for (float x = x0; x <= x1; x += CELL) {
        for (float z = z0; z <= z1; z += CELL) {
            t_source_link link{};
            link.object = 1;
            link.values = {-1, -1};
            link.words[0] = std::bit_cast<int32_t>(x);
            link.words[2] = std::bit_cast<int32_t>(z);
            road.links.push_back(link);
        }
    }
    const float grid_x1 = x0 + std::floor((x1 - x0) / CELL) * CELL;
    source.objects = {road, piece};
    add_track_scenery(layout, t_track_weather::DRY, "test", source);
    const std::vector<std::array<float, 3>>& flashes = source.objects[0].points;
    EXPECT_GT(flashes.size(), 4u);
    for (const std::array<float, 3>& flash : flashes) {
        EXPECT_GE(flash[0], x0 - CELL * 0.5f);
        EXPECT_LT(flash[0], grid_x1 + CELL * 0.5f);
        EXPECT_GE(flash[2], z0 - CELL * 0.5f);
        EXPECT_GT(flash[1], 1.0f) << "above the crowd's feet";
    }
}

}  // namespace
