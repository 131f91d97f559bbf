// The builder's test database (content/3ddata/test/objects.txt) read back through the loader.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/objects/object_database.h"
#include "graphics/objects/object_detail.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "graphics/objects/sub_objects.h"
#include "support/test_folder.h"

namespace {

const std::string TEST_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/test";

class object_database : public ::testing::Test {
protected:
    void SetUp() override { database_id = load_3d_object_database(TEST_DATABASE.c_str()); }
    void TearDown() override { free_3d_object_database(database_id); }

    t_3d_object_id find_object(const char* name) const { return find_3d_object_by_name(database_id, name); }
    t_3d_object_record& record(const char* name) const { return *get_3d_object_record(find_object(name)); }

    t_3d_object_id database_id = NO_3D_OBJECT;
};

}  // namespace

TEST_F(object_database, names_are_found_without_regard_to_case_and_absent_ones_give_minus_one)
{
    EXPECT_EQ(database_id, 0);
    struct t_case {
        t_3d_object_id (*find)(t_3d_object_id, const char*);
        const char* name;
        int32_t index;
    };
    const t_case cases[] = {
        {find_3d_object_by_name, "racer", 0},        {find_3d_object_by_name, "Scene", 2},
        {find_3d_object_by_name, "RACER2", -1},      {find_3d_light_by_name, "sunlight", 0},
        {find_3d_light_by_name, "COCKPIT", 1},       {find_3d_light_by_name, "", -1},
        {find_3d_camera_by_name, "grandstand", 2},   {find_3d_sub_object_by_name, "steering_wheel", 2},
        {find_3d_sub_object_by_name, "HELMET", -1},  {find_3d_texture_set_by_name, "b2", 2},
        {find_3d_group_by_name, "marker_boards", 1},
    };
    for (const t_case& c : cases) {
        // Any id of the database names it.
        const t_3d_object_id found = c.find(make_3d_id(database_id, 7), c.name);
        EXPECT_EQ(found, c.index < 0 ? NO_3D_OBJECT : make_3d_id(database_id, c.index)) << c.name;
    }
    EXPECT_STREQ(get_3d_object_name(find_object("cone")), "CONE");
    EXPECT_EQ(get_3d_object_name(make_3d_id(database_id, 99)), nullptr);
}

TEST_F(object_database, geometry_records_batches_and_vertex_streams)
{
    const t_3d_object_database& database = *get_3d_object_database(database_id);
    ASSERT_EQ(database.geometry_count, 6);
    EXPECT_EQ(get_3d_geometry_record(database_id), nullptr);

    // "body": a specular textured box and a coloured translucent one.
    const t_3d_geometry_record& body = *get_3d_geometry_record(make_3d_id(database_id, 1));
    EXPECT_EQ(body.flags, GEOMETRY_FLAG_SPECULAR);
    EXPECT_FLOAT_EQ(body.box.min_x, -0.9f);
    EXPECT_FLOAT_EQ(body.box.max_y, 1.2f);
    EXPECT_FLOAT_EQ(body.box.max_z, 2.1f);
    ASSERT_EQ(body.opaque.batch_count, 1);
    ASSERT_EQ(body.translucent.batch_count, 1);
    const t_3d_primitive_batch& box = body.opaque.batches[0];
    EXPECT_EQ(box.flags, BATCH_FLAG_SPECULAR);
    EXPECT_EQ(box.texture_index, 0);
    EXPECT_EQ(box.vertex_count, 24);
    EXPECT_EQ(box.index_run_count, 6);
    EXPECT_EQ(box.index_count, 36);
    EXPECT_EQ(box.specular_colour, 0x28FFFFFFu);
    EXPECT_EQ(next_3d_primitive_batch(&box), body.translucent.batches);
    const t_3d_primitive_batch& glass = body.translucent.batches[0];
    EXPECT_EQ(glass.flags, BATCH_FLAG_COLOURED);
    EXPECT_EQ(glass.colour, 0x80C8DCFFu);
    EXPECT_EQ(glass.texture_index, 2);

    // Every vertex of the box lies on its surface, with its face's normal packed in 1/127 steps
    // and texture coordinates of 0 or 1 in 1/2048 steps.
    for (int32_t v = 0; v < box.vertex_count; ++v) {
        const t_vector3 p = get_3d_vertex_position(box, v);
        const uint32_t normal = get_3d_vertex_colour_or_normal(box, v);
        const int8_t nx = static_cast<int8_t>(normal & 0xFF);
        const int8_t ny = static_cast<int8_t>((normal >> 8) & 0xFF);
        const int8_t nz = static_cast<int8_t>((normal >> 16) & 0xFF);
        EXPECT_EQ(std::abs(nx) + std::abs(ny) + std::abs(nz), 127);
        EXPECT_EQ(normal >> 24, 0u);
        if (nx != 0) {
            EXPECT_FLOAT_EQ(p.x, nx > 0 ? 0.9f : -0.9f);
        }
        const t_3d_stored_uv uv = get_3d_vertex_uv(box.vertices.texture_coordinates, v);
        EXPECT_TRUE(uv.u == 0 || uv.u == 2048) << uv.u;
    }
    EXPECT_EQ(box.vertices.second_texture_coordinates, nullptr);

    // The strips: the first run is a quad of four distinct indices.
    const uint8_t* run = box.index_runs;
    EXPECT_EQ(get_3d_index_run_length(run), 4);
    EXPECT_EQ(count_3d_strip_triangle_indices(run), 6);
    EXPECT_EQ(get_3d_index_run_length(next_3d_index_run(run)), 4);

    // "cone": pre-lit; an untextured fading cylinder with its default white colour word and a
    // plane with a second texture and a reflection colour.
    const t_3d_geometry_record& cone = *get_3d_geometry_record(make_3d_id(database_id, 4));
    EXPECT_EQ(cone.flags, GEOMETRY_FLAG_PRELIT | GEOMETRY_FLAG_SECOND_COORDINATES);
    ASSERT_EQ(cone.opaque.batch_count, 2);
    const t_3d_primitive_batch& cylinder = cone.opaque.batches[0];
    EXPECT_EQ(cylinder.texture_index, BATCH_UNTEXTURED);
    EXPECT_EQ(cylinder.flags, BATCH_FLAG_FADE);
    EXPECT_EQ(cylinder.colour, 0xFFFFFFFFu);
    EXPECT_EQ(cylinder.vertices.texture_coordinates, nullptr);
    EXPECT_EQ(get_3d_vertex_colour_or_normal(cylinder, 0), 0x000078FFu);  // r 255, g 120, b 0
    const t_3d_primitive_batch& plane = cone.opaque.batches[1];
    EXPECT_EQ(plane.flags, BATCH_FLAG_ENVIRONMENT | BATCH_FLAG_SECOND_TEXTURE);
    EXPECT_EQ(plane.second_texture_index, 4);
    EXPECT_EQ(plane.second_colour, 0x40FFFFFFu);
    ASSERT_NE(plane.vertices.second_texture_coordinates, nullptr);
    EXPECT_EQ(get_3d_vertex_uv(plane.vertices.second_texture_coordinates, 2).u, 2048);

    // Named as an object's second geometry at load.
    EXPECT_EQ(get_3d_geometry_record(make_3d_id(database_id, 5))->flags,
              GEOMETRY_FLAG_PRELIT | GEOMETRY_FLAG_SECOND_GEOMETRY);
}

TEST_F(object_database, object_records_carry_their_trees_links_points_and_extras)
{
    const t_3d_object_record& racer = record("RACER");
    EXPECT_EQ(racer.detail_level_count, 4);
    ASSERT_EQ(racer.detail_distance_count, 3);
    EXPECT_FLOAT_EQ(racer.detail_distances[2], 200.0f);
    EXPECT_FLOAT_EQ(racer.visible_distance, 200.0f);
    EXPECT_EQ(racer.node_count, 11);
    EXPECT_EQ(racer.pair_slot_count, 6);
    EXPECT_EQ(racer.named_sub_object_count, 1);
    EXPECT_EQ(racer.second_geometry, 5);
    EXPECT_EQ(get_3d_id_index(racer.main_geometry), NO_GEOMETRY_INDEX);
    ASSERT_EQ(racer.object_word_count, 1);
    EXPECT_EQ(racer.object_words[0], 3);

    // Named children come first; the visible flag follows geometry up the tree.
    const t_3d_sub_object_node& high = racer.top_level_nodes[0];
    ASSERT_EQ(high.child_count, 4);
    EXPECT_EQ(high.flags & NODE_PAIR_COUNT_MASK, 3);
    EXPECT_EQ(high.parent, nullptr);
    const t_3d_sub_object_node& steering = high.children[2];
    EXPECT_EQ(steering.parent, &high);
    EXPECT_EQ(steering.flags, 1 | NODE_FLAG_VISIBLE | NODE_FLAG_FILE);
    EXPECT_FLOAT_EQ(steering.angles.y, 0.3f);
    EXPECT_EQ(steering.children[0].flags & NODE_FLAG_VISIBLE, 0);  // the named one, without geometry
    EXPECT_NE(steering.children[1].flags & NODE_FLAG_VISIBLE, 0);
    EXPECT_EQ(high.children[3].flags & NODE_FLAG_VISIBLE, 0);
    EXPECT_EQ(racer.top_level_nodes[3].flags & NODE_FLAG_VISIBLE, 0);
    // Movable: the R named levels and, below each node, its P named children.
    EXPECT_EQ(high.mark, NODE_MARK_MOVABLE);
    EXPECT_EQ(racer.top_level_nodes[1].mark, 0);
    EXPECT_EQ(high.children[2].mark, NODE_MARK_MOVABLE);
    EXPECT_EQ(high.children[3].mark, 0);

    ASSERT_EQ(racer.link_count, 1);
    EXPECT_EQ(racer.links[0].object_id, find_object("CONE"));
    EXPECT_EQ(racer.links[0].value_a, 3);
    EXPECT_EQ(racer.links[0].value_b, -4);
    EXPECT_EQ(racer.links[0].words[5], 6);
    ASSERT_NE(racer.point_list, nullptr);
    ASSERT_EQ(racer.point_list->count, 2);
    EXPECT_FLOAT_EQ(racer.point_list->points[1].z, 6.0f);
    ASSERT_EQ(get_3d_object_extra_value_a(find_object("racer")), 1);
    EXPECT_FLOAT_EQ(get_3d_object_extra_value_b(find_object("racer"))->value, 6.5f);
    EXPECT_EQ(get_3d_object_extra_value_b(find_object("racer"))->values[4], 5);
    EXPECT_EQ(get_3d_object_extra_value_a(find_object("scene")), 0);
    EXPECT_EQ(get_3d_object_extra_value_b(find_object("scene")), nullptr);

    const t_3d_object_record& cone = record("CONE");
    EXPECT_EQ(cone.flags & OBJECT_FLAG_COMPOUND, OBJECT_FLAG_COMPOUND);
    ASSERT_EQ(cone.detail_level_count, 2);
    EXPECT_EQ(cone.level_geometries[1], make_3d_id(database_id, 5));
    EXPECT_EQ(cone.top_level_nodes, nullptr);
    EXPECT_FLOAT_EQ(cone.visible_distance, 30.0f);
    // The compound's radius: its main box merged with its levels'; the collision box is largest.
    EXPECT_FLOAT_EQ(get_3d_object_radius(find_object("cone")), std::sqrt(1.0f + 1.2f * 1.2f + 2.2f * 2.2f));
    // Without distances an object is visible to 1000.
    EXPECT_FLOAT_EQ(record("SCENE").visible_distance, 1000.0f);

    // The racer's box holds its body and its wheels (which reach x 0.925) at the least.
    const float radius = get_3d_object_radius(find_object("racer"));
    EXPECT_GE(radius, std::sqrt(0.925f * 0.925f + 0.8f * 0.8f + 2.1f * 2.1f));
    EXPECT_LT(radius, 3.0f);
}

TEST_F(object_database, geometry_getters_prefer_collision_then_second_then_main)
{
    const t_3d_object_database& database = *get_3d_object_database(database_id);
    const t_3d_bounding_box* body_box = &database.geometries[1].box;
    const t_3d_bounding_box* cone_box = &database.geometries[4].box;
    const t_3d_bounding_box* collision_box = &database.geometries[5].box;
    EXPECT_EQ(get_3d_object_main_geometry(find_object("racer")), body_box);  // level 0's node
    EXPECT_EQ(get_3d_object_collision_geometry(find_object("racer")), collision_box);
    EXPECT_EQ(get_3d_object_secondary_geometry(find_object("racer")), collision_box);
    EXPECT_EQ(get_3d_object_main_geometry(find_object("cone")), cone_box);
    EXPECT_EQ(get_3d_object_collision_geometry(find_object("cone")), cone_box);
    EXPECT_EQ(get_3d_object_secondary_geometry(find_object("cone")), nullptr);
    EXPECT_EQ(get_3d_object_main_geometry(find_object("scene")), nullptr);
}

TEST_F(object_database, detail_levels_by_distance_bias_and_minimum)
{
    const t_3d_object_record& racer = record("RACER");  // distances 10, 50, 200; four levels
    struct t_case {
        int32_t bias;
        int32_t minimum;
        float distance;
        int32_t level;
    };
    constexpr t_case cases[] = {
        {0, 0, 30.0f, 0}, {0, 0, 60.0f, 1}, {0, 0, 250.0f, 3}, {2, 0, 60.0f, 2},
        {0, 2, 5.0f, 2},  {0, 0, 5.0f, 0},  {1, 0, 30.0f, 1},  {0, 3, 5.0f, 2},
    };
    for (const t_case& c : cases) {
        set_3d_object_lod_bias(c.bias);
        set_3d_object_lod_minimum(c.minimum);
        EXPECT_EQ(choose_3d_object_lod(racer, c.distance), c.level)
            << "bias " << c.bias << " minimum " << c.minimum << " distance " << c.distance;
    }
    set_3d_object_lod_bias(0);
    set_3d_object_lod_minimum(0);
    // One distance only: always the last level.
    EXPECT_EQ(choose_3d_object_lod(record("CONE"), 1.0f), 1);
    EXPECT_FLOAT_EQ(get_3d_object_draw_distance(find_object("racer")), 200.0f);
    EXPECT_FLOAT_EQ(get_3d_object_draw_distance(find_object("scene")), 0.0f);
}

TEST_F(object_database, lights_and_cameras_of_a_scene)
{
    const t_3d_object_id scene = find_object("SCENE");
    const t_3d_object_id sunlight = find_3d_light_by_name(database_id, "SUNLIGHT");
    const t_3d_scene_light* first = get_3d_scene_light(scene, sunlight, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->vector_a.y, -1.0f);
    EXPECT_FLOAT_EQ(first->colour_1[1], 0.9f);
    EXPECT_FLOAT_EQ(first->colour_2[2], 0.3f);
    EXPECT_FLOAT_EQ(first->colour_3[0], 0.0f);
    EXPECT_FLOAT_EQ(first->coverage_radius_squared, 40000.0f);
    EXPECT_FLOAT_EQ(first->coverage_centre.z, 50.0f);
    const t_3d_scene_light* second = get_3d_scene_light(scene, sunlight, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->vector_a.x, 1.0f);
    EXPECT_EQ(get_3d_scene_light(scene, sunlight, 2), nullptr);

    const t_3d_object_database& database = *get_3d_object_database(database_id);
    const t_3d_object_id tv1 = find_3d_camera_by_name(database_id, "TV1");
    const t_3d_scene_camera* camera = get_3d_scene_camera(scene, tv1, 0);
    ASSERT_EQ(camera, &database.cameras[0]);
    EXPECT_EQ(get_3d_scene_camera(scene, tv1, 1), camera);  // referred to twice
    EXPECT_EQ(get_3d_scene_camera(scene, tv1, 2), nullptr);
    // An animated camera takes its channel values from key 0.
    constexpr float key_0[CAMERA_CHANNEL_COUNT] = {1, 2, 3, 0, 0, 0, 1.2f};
    for (int32_t c = 0; c < CAMERA_CHANNEL_COUNT; ++c) {
        EXPECT_FLOAT_EQ(camera->channels[c], key_0[c]) << c;
    }
    ASSERT_EQ(camera->key_count, 2);
    EXPECT_FLOAT_EQ(camera->keys[1].time, 10.0f);
    EXPECT_FLOAT_EQ(camera->keys[1].channels[0].value, 5.0f);
    EXPECT_EQ(camera->channel_weighting, 0x7Fu);
    EXPECT_FLOAT_EQ(camera->position.z, 3.0f);
    EXPECT_FLOAT_EQ(camera->parameter_e, 4.5f);
    EXPECT_FLOAT_EQ(camera->angle_b, 45.0f);
    EXPECT_EQ(camera->kind, 2);
    EXPECT_EQ(camera->flag_b, 9u);
    ASSERT_EQ(camera->data_bytes, 3);
    EXPECT_EQ(camera->data[2], 3);
    const t_3d_scene_camera& fixed = database.cameras[1];
    EXPECT_EQ(fixed.keys, nullptr);
    EXPECT_EQ(fixed.data, nullptr);
    EXPECT_EQ(fixed.region_index, NO_COVERAGE_REGION);
    EXPECT_FLOAT_EQ(fixed.channels[4], -0.5f);
    EXPECT_STREQ(get_3d_scene_camera_name(&fixed, scene), "FIXED");
    EXPECT_EQ(get_3d_scene_camera_name(&fixed, find_object("racer")), nullptr);
}

TEST_F(object_database, coverage_regions_pick_cameras_and_lights)
{
    const t_3d_object_id scene = find_object("SCENE");
    const t_3d_object_database& database = *get_3d_object_database(database_id);
    const t_3d_coverage_region& pit = database.regions[0];  // the triangle (0, 0), (10, 0), (0, 10)
    struct t_case {
        t_vector3 point;
        int32_t inside;
    };
    constexpr t_case cases[] = {
        {{1, 0, 1}, 1}, {{5, 7, 5}, 1}, {{0, 0, 0}, 1}, {{6, 0, 6}, 0}, {{-0.1f, 0, 1}, 0},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(point_in_3d_coverage_region(c.point, pit), c.inside) << c.point.x << ", " << c.point.z;
    }
    EXPECT_EQ(point_in_3d_coverage_region({90, 0, 90}, database.regions[1]), 1);
    EXPECT_EQ(point_in_3d_coverage_region({1, 0, 1}, t_3d_coverage_region{0, nullptr}), 0);

    // TV1 twice and the grandstand cover the point; the fixed camera has no region.
    const t_3d_scene_camera* found[16];
    EXPECT_EQ(get_3d_scene_cameras_covering_point(scene, ALL_3D_SCENE_CAMERAS, {1, 0, 1}, found, 16), 3);
    EXPECT_EQ(found[1], &database.cameras[2]);
    EXPECT_EQ(found[2], &database.cameras[0]);
    EXPECT_EQ(get_3d_scene_cameras_covering_point(scene, ALL_3D_SCENE_CAMERAS, {1, 0, 1}, found, 3), 2);
    const t_3d_object_id grandstand = find_3d_camera_by_name(database_id, "GRANDSTAND");
    EXPECT_EQ(get_3d_scene_cameras_covering_point(scene, grandstand, {1, 0, 1}, found, 16), 1);
    EXPECT_EQ(get_3d_scene_cameras_covering_point(scene, ALL_3D_SCENE_CAMERAS, {150, 0, 150}, found, 16), 0);

    const t_3d_scene_light* lights = record("SCENE").lights;
    EXPECT_EQ(find_3d_scene_light_covering_point(scene, {1, 0, 1}), &lights[0]);
    EXPECT_EQ(find_3d_scene_light_covering_point(scene, {-1, 0, -1}), nullptr);  // in no region
    EXPECT_EQ(find_3d_scene_light_covering_point(scene, {150, 0, 150}), nullptr);
}

TEST_F(object_database, ids_name_the_slot_and_refuse_minus_one)
{
    const t_3d_object_id second = load_3d_object_database(TEST_DATABASE.c_str());
    EXPECT_EQ(second, 1 << 16);
    EXPECT_EQ(get_3d_id_slot(find_3d_object_by_name(second, "SCENE")), 1);
    EXPECT_EQ(get_3d_id_index(find_3d_object_by_name(second, "SCENE")), 2);
    EXPECT_EQ(get_3d_object_database(second | 2)->id, second);
    const t_3d_object_id third = load_3d_object_database(TEST_DATABASE.c_str());
    const t_3d_object_id fourth = load_3d_object_database(TEST_DATABASE.c_str());
    EXPECT_DEATH(load_3d_object_database(TEST_DATABASE.c_str()),
                 "3DOBJDB: Trying to load a 3d object database, but no free databases!");
    free_3d_object_database(third);
    free_3d_object_database(fourth);
    free_3d_object_database(second);
    // A freed slot is taken again.
    const t_3d_object_id again = load_3d_object_database(TEST_DATABASE.c_str());
    EXPECT_EQ(again, 1 << 16);
    free_3d_object_database(again);

    const t_3d_object_id scene = find_object("SCENE");
    const t_3d_object_id tv1 = find_3d_camera_by_name(database_id, "TV1");
    const t_3d_object_id sunlight = find_3d_light_by_name(database_id, "SUNLIGHT");
    std::size_t size = 0;
    const t_3d_scene_camera* found[4];
    EXPECT_DEATH(construct_3d_object(NO_3D_OBJECT, nullptr, size),
                 "3DOBJDB: Invalid object id passed to construct_3d_object");
    EXPECT_DEATH(get_3d_scene_light(scene, NO_3D_OBJECT, 0),
                 "3DOBJDB: Invalid light id passed to get_3d_scene_light");
    EXPECT_DEATH(get_3d_scene_light(NO_3D_OBJECT, sunlight, 0),
                 "3DOBJDB: Invalid scene id passed to get_3d_scene_light");
    EXPECT_DEATH(get_3d_scene_camera(scene, NO_3D_OBJECT, 0),
                 "3DOBJDB: Invalid camera id passed to get_number_of_3d_scene_cameras");
    EXPECT_DEATH(get_3d_scene_camera(NO_3D_OBJECT, tv1, 0),
                 "3DOBJDB: Invalid scene id passed to get_number_of_3d_scene_cameras");
    EXPECT_DEATH(get_3d_scene_camera_name(nullptr, NO_3D_OBJECT),
                 "3DOBJDB: Invalid scene id passed to get_number_of_3d_scene_cameras");
    EXPECT_DEATH(get_3d_scene_cameras_covering_point(NO_3D_OBJECT, NO_3D_OBJECT, {}, found, 4),
                 "3DOBJDB: Invalid scene id passed to get_3d_scene_cameras_covering_point");
    EXPECT_DEATH(find_3d_scene_light_covering_point(NO_3D_OBJECT, {}),
                 "3DOBJDB: Invalid scene id passed to get_3d_scene_cameras_covering_point");
    EXPECT_DEATH(initialise_scene_visible_sub_objects(NO_3D_OBJECT),
                 "3DSUBOBJ: Invalid scene id passed to initialise_scene_visible_sub_objects");
    EXPECT_DEATH(initialise_scene_bounding_sub_objects(NO_3D_OBJECT),
                 "3DSUBOBJ: Invalid scene id passed to initialise_scene_bounding_sub_objects");
    EXPECT_DEATH(initialise_scene_quick_sub_object_search(NO_3D_OBJECT, nullptr),
                 "3DSUBOBJ: Invalid scene id passed to initialise_scene_quick_sub_object_search");
    // Ids outside the loaded databases and their tables are refused, never read.
    EXPECT_DEATH(get_3d_object_record(NO_3D_OBJECT),
                 "3DOBJID: Id ffffffff names no loaded 3d object database");
    EXPECT_DEATH(get_3d_object_record(2 << 16), "3DOBJID: Id 00020000 names no loaded 3d object database");
    EXPECT_DEATH(get_3d_object_record(make_3d_id(database_id, 4)), "3DOBJID: Object 00000004 is not in ");
    EXPECT_DEATH(get_3d_geometry_record(make_3d_id(database_id, 6)), "3DOBJID: Geometry 00000006 is not in ");
    EXPECT_DEATH(find_3d_object_by_name(NO_3D_OBJECT, "RACER"), "3DOBJID: Id ffffffff");
}

namespace {

using t_bytes = std::vector<uint8_t>;

t_bytes read_database_file(const char* name)
{
    std::ifstream file(TEST_DATABASE + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void put_word(t_bytes& bytes, std::size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}

uint32_t get_word(const t_bytes& bytes, std::size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, &bytes[at], sizeof value);
    return value;
}

// The offset of the light names' count: after five sections of a count and their offsets.
std::size_t light_section_offset(const t_bytes& names)
{
    std::size_t at = 0;
    for (int section = 0; section < 5; ++section) {
        at += 4 + 4 * get_word(names, at);
    }
    return at;
}

}  // namespace

TEST(object_database_files, each_damage_is_a_fatal_error_naming_the_file)
{
    struct t_case {
        const char* file;
        void (*damage)(t_bytes&);
        const char* message;
    };
    constexpr std::size_t FIRST_MARKER = 60;
    constexpr std::size_t SUMMED_NODES = 32;
    const t_case cases[] = {
        {"3dobjdb.bin", [](t_bytes& b) { b[FIRST_MARKER + 3] = 0x7F; },
         "3DOBJDB: 3d objects scene definitions file is corrupted \\(.*3dobjdb.bin\\)"},
        {"3dobjdb.bin", [](t_bytes& b) { put_word(b, 0, 0xFFFFFFFF); }, "3dobjdb.bin \\(object count\\)"},
        {"3dobjdb.bin", [](t_bytes& b) { put_word(b, SUMMED_NODES, get_word(b, SUMMED_NODES) + 1); },
         "3dobjdb.bin \\(summed nodes\\)"},
        {"3dobjdb.bin", [](t_bytes& b) { b.resize(b.size() - 1); }, "3dobjdb.bin \\(truncated\\)"},
        {"bininfo.bin", [](t_bytes& b) { put_word(b, light_section_offset(b), 0); },
         "3DOBJID: Error - there are no light names in the 3d object export \\(.*bininfo.bin\\)"},
        {"bininfo.bin", [](t_bytes& b) { put_word(b, 4, 100000); },
         "3DOBJID: .*bininfo.bin \\(name offset\\)"},
        {"3dobjs.xbx", [](t_bytes& b) { b[b.size() - 1] = 0xFF; }, "3dobjs.xbx \\(vertex index\\)"},
        {"3dobjs.xbx", [](t_bytes& b) { b.resize(b.size() - 1); }, "3dobjs.xbx \\(truncated\\)"},
        {"3dobjs.xbx", [](t_bytes& b) { b.push_back(0); }, "3dobjs.xbx \\(bytes after the last batch\\)"},
        {"3dobjsp.xbx", [](t_bytes& b) { b.resize(b.size() - 4); }, "3dobjsp.xbx \\(truncated\\)"},
    };
    t_test_folder folder = make_test_folder("object_damage");
    for (const t_case& c : cases) {
        for (const char* name : {"bininfo.bin", "3dobjs.xbx", "3dobjsp.xbx", "3dobjdb.bin", "textures.dxt"}) {
            t_bytes bytes = read_database_file(name);
            if (std::string(name) == c.file) {
                c.damage(bytes);
            }
            std::ofstream(folder.path + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        EXPECT_DEATH(load_3d_object_database(folder.path.c_str()), c.message) << c.file << ": " << c.message;
    }
    remove_test_folder(folder);
}
