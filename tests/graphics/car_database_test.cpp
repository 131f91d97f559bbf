// The built car and cockpit databases read back through the loader: every name the game looks
// up resolves, the wheels sit where the physics expects them, and the geometry keeps within the
// database's limits.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "graphics/objects/sub_objects.h"

namespace {

const std::string GAME = std::string(KVR_DIST_DIR) + "/3ddata/";

std::string read_source(const std::string& relative)
{
    std::ifstream file(std::string(KVR_SOURCE_DIR) + "/content/" + relative);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// (first, second) value pairs of two tags that follow each other in a data file, in order.
std::vector<std::pair<std::string, std::string>> tag_pairs(const std::string& text, const std::string& first,
                                                           const std::string& second)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, value;
        if (!(words >> tag >> value)) {
            continue;
        }
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        if (tag == first) {
            pairs.push_back({value, ""});
        } else if (tag == second && !pairs.empty()) {
            pairs.back().second = value;
        }
    }
    return pairs;
}

// Car types with their cockpit names; teams' file names with their car types.
const std::vector<std::pair<std::string, std::string>> CAR_TYPES =
    tag_pairs(read_source("data/cars/cardata.dat"), "TYPE", "COCKPIT_FILENAME");
const std::vector<std::pair<std::string, std::string>> TEAMS =
    tag_pairs(read_source("data/teams.dat"), "FILENAME", "CAR_TYPE");

std::string upper(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The offset of the first sub-object of the group in an instance of the object, or false.
bool find_part(t_3d_object_id object, const char* name, t_vector3& offset, int occurrence = 0)
{
    const t_3d_object_id group = find_3d_sub_object_by_name(object, name);
    if (group == NO_3D_OBJECT) {
        return false;
    }
    t_3d_object* instance = create_3d_object(object);
    t_3d_sub_object_query query{};
    query.instance = instance;
    query.occurrence = occurrence;
    query.group_id = group;
    const bool found = find_3d_sub_object(query) == SUB_OBJECT_FOUND;
    if (found) {
        offset = query.node->offset;
    }
    destroy_3d_object(instance);
    return found;
}

// Each geometry's batches together hold fewer than 65535 vertices.
void expect_geometry_limits(t_3d_object_id database)
{
    const t_3d_object_database& record = *get_3d_object_database(database);
    for (int32_t g = 1; g < record.geometry_count; ++g) {
        const t_3d_geometry_record& geometry = *get_3d_geometry_record(make_3d_id(database, g));
        int32_t vertices = 0;
        for (const t_3d_geometry_part* part : {&geometry.opaque, &geometry.translucent}) {
            for (int32_t b = 0; b < part->batch_count; ++b) {
                vertices += part->batches[b].vertex_count;
            }
        }
        EXPECT_LT(vertices, 65535) << "geometry " << g;
        EXPECT_TRUE(std::isfinite(geometry.radius)) << "geometry " << g;
    }
}

// The camera of the name as the object carries it; null when the database or the object has none.
const t_3d_scene_camera* find_scene_camera(t_3d_object_id database, t_3d_object_id object, const char* name)
{
    const t_3d_object_id camera = find_3d_camera_by_name(database, name);
    return camera == NO_3D_OBJECT ? nullptr : get_3d_scene_camera(object, camera, 0);
}

class car_database : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { database = load_3d_object_database((GAME + GetParam()).c_str()); }
    void TearDown() override { free_3d_object_database(database); }
    t_3d_object_id database = NO_3D_OBJECT;
};

}  // namespace

TEST(car_data_sources, seventeen_car_types_and_their_teams)
{
    ASSERT_EQ(CAR_TYPES.size(), 17u);
    ASSERT_EQ(TEAMS.size(), 27u);
}

TEST_P(car_database, every_car_type_has_a_body_with_its_named_parts_and_a_collision_box)
{
    constexpr const char* always[] = {"HUB_FRONT_LEFT",   "HUB_FRONT_RIGHT",  "HUB_BACK_LEFT",
                                      "HUB_BACK_RIGHT",   "WHEEL_FRONT_LEFT", "WHEEL_FRONT_RIGHT",
                                      "WHEEL_BACK_LEFT",  "WHEEL_BACK_RIGHT", "WHEEL_STATIC",
                                      "WHEEL_MOVING",     "HELMET",           "BRAKE_LIGHTS_ON",
                                      "BRAKE_LIGHTS_OFF", "HEADLIGHTS",       "BRAKELIGHTS",
                                      "LEFT_EXHAUST1",    "RIGHT_EXHAUST4"};
    for (const auto& [type, cockpit] : CAR_TYPES) {
        const t_3d_object_id object = find_3d_object_by_name(database, type.c_str());
        ASSERT_NE(object, NO_3D_OBJECT) << type;
        for (const char* name : always) {
            t_vector3 offset{};
            EXPECT_TRUE(find_part(object, name, offset)) << type << " " << name;
        }
        // Hubs and wheels share their centres; the right wheels mirror the left, which lie at
        // negative x; the centres stand at their radius above the ground, the front ahead.
        std::array<t_vector3, 4> wheels{};
        constexpr const char* wheel_names[] = {"WHEEL_FRONT_LEFT", "WHEEL_FRONT_RIGHT", "WHEEL_BACK_LEFT",
                                               "WHEEL_BACK_RIGHT"};
        constexpr const char* hub_names[] = {"HUB_FRONT_LEFT", "HUB_FRONT_RIGHT", "HUB_BACK_LEFT",
                                             "HUB_BACK_RIGHT"};
        for (int w = 0; w < 4; ++w) {
            t_vector3 hub{};
            ASSERT_TRUE(find_part(object, wheel_names[w], wheels[static_cast<std::size_t>(w)]));
            ASSERT_TRUE(find_part(object, hub_names[w], hub));
            EXPECT_FLOAT_EQ(hub.x, wheels[static_cast<std::size_t>(w)].x) << type;
            EXPECT_FLOAT_EQ(hub.z, wheels[static_cast<std::size_t>(w)].z) << type;
            EXPECT_GT(wheels[static_cast<std::size_t>(w)].y, 0.25f) << type;
            EXPECT_LT(wheels[static_cast<std::size_t>(w)].y, 0.45f) << type;
        }
        EXPECT_LT(wheels[0].x, -0.5f) << type;
        EXPECT_FLOAT_EQ(wheels[1].x, -wheels[0].x) << type;
        EXPECT_FLOAT_EQ(wheels[3].x, -wheels[2].x) << type;
        EXPECT_GT(wheels[0].z, 1.0f) << type;
        EXPECT_LT(wheels[2].z, -1.0f) << type;
        const t_3d_bounding_box* box = get_3d_object_collision_geometry(object);
        ASSERT_NE(box, nullptr) << type;
        EXPECT_NEAR(box->max_x - box->min_x, 2.0f, 0.15f) << type;
        EXPECT_GT(box->max_z - box->min_z, 4.0f) << type;
        EXPECT_GT(box->max_y - box->min_y, 0.6f) << type;
        EXPECT_LT(box->min_y, 0.25f) << type;
        EXPECT_NE(get_3d_object_secondary_geometry(object), nullptr) << type;
        // Four detail levels, the last past the draw distance.
        EXPECT_EQ(get_3d_object_record(object)->detail_level_count, 4) << type;
    }
    expect_geometry_limits(database);
}

TEST_P(car_database, shared_objects_textures_cameras_and_team_texture_sets_resolve)
{
    for (const char* name : {"A1", "ARROW", "CAMERA", "GENERIC_CAR"}) {
        EXPECT_NE(find_3d_object_by_name(database, name), NO_3D_OBJECT) << name;
    }
    EXPECT_NE(get_3d_object_collision_geometry(find_3d_object_by_name(database, "ARROW")), nullptr);
    for (const char* name : {"SPEC1", "SHADOW", "ENVIRO_3", "HEADS_ON_GROUND", "RACELINE"}) {
        EXPECT_NE(find_3d_texture_by_name(database, name), NO_3D_OBJECT) << name;
    }
    // The generic car carries a camera for each car-relative view and the centre cockpit view.
    const t_3d_object_id generic = find_3d_object_by_name(database, "GENERIC_CAR");
    constexpr const char* cameras[] = {"OUTSIDE_LOOKING_BACK",
                                       "INSIDE_LOOKING_BACK",
                                       "FLYBY_ACROSS_BACK",
                                       "FLYBY_OVER_TOP",
                                       "FLYBY_SIDE",
                                       "FLYBY_SIDE_WACKY",
                                       "FLYBY_ZOOMOUT",
                                       "FLYBY_ACROSS_FRONT",
                                       "STATIC_FRONT",
                                       "STATIC_SIDE_LEFT",
                                       "STATIC_SIDE_RIGHT",
                                       "STATIC_THREE_QUARTERS",
                                       "SCREENSHOT_CLOSEUP_FRONTRIGHT",
                                       "SCREENSHOT_CLOSEUP_BACKRIGHT",
                                       "SCREENSHOT_CLOSEUP_FRONTLEFT",
                                       "SCREENSHOT_CLOSEUP_BACKLEFT",
                                       "SCREENSHOT_TOP",
                                       "SCREENSHOT_LEFT",
                                       "SCREENSHOT_RIGHT",
                                       "SCREENSHOT_BACKRIGHT",
                                       "SCREENSHOT_FRONT",
                                       "SCREENSHOT_BACKLEFT",
                                       "SCREENSHOT_FRONTRIGHT",
                                       "SCREENSHOT_FRONTLEFT",
                                       "COCKPIT_CAMERA_POSITION"};
    for (const char* name : cameras) {
        const t_3d_scene_camera* record = find_scene_camera(database, generic, name);
        ASSERT_NE(record, nullptr) << name;
        // The views relative to the car play as animations, so that they follow it.
        if (std::string(name) != "COCKPIT_CAMERA_POSITION") {
            EXPECT_GE(record->key_count, 2) << name;
        }
    }
    // Each team's texture set gives its car type's body a variant of that set.
    const t_3d_object_database& record = *get_3d_object_database(database);
    for (const auto& [file_name, car_type] : TEAMS) {
        const t_3d_object_id set = find_3d_texture_set_by_name(database, upper(file_name).c_str());
        ASSERT_NE(set, NO_3D_OBJECT) << file_name;
        const t_3d_object_id body = find_3d_texture_by_name(database, (car_type + "_BODY").c_str());
        ASSERT_NE(body, NO_3D_OBJECT) << car_type;
        const int32_t base = body & 0xFFFF;
        const uint32_t flags = record.textures.entries[base].flags;
        ASSERT_NE(flags & TEXTURE_ENTRY_FLAG_VARIANTS, 0u) << car_type;
        const int32_t variants =
            static_cast<int32_t>((flags >> TEXTURE_ENTRY_VARIANT_COUNT_SHIFT) & TEXTURE_ENTRY_BYTE_MASK);
        bool found = false;
        for (int32_t v = 1; v <= variants; ++v) {
            const uint32_t variant = record.textures.entries[base + v].flags;
            found = found || static_cast<int32_t>(variant >> TEXTURE_ENTRY_SET_ID_SHIFT) == (set & 0xFFFF);
        }
        EXPECT_TRUE(found) << file_name << " " << car_type;
    }
}

// The packed-data switches read the same databases from the .xb twins.
INSTANTIATE_TEST_SUITE_P(folders, car_database, ::testing::Values("cars", "cars.xb"));

TEST(cockpit_database, each_car_has_its_cockpit_object_camera_and_instruments)
{
    constexpr const char* parts[] = {
        "STEERING_WHEEL", "TACHO",       "SPEEDO",       "LEFT_WRIST",       "RIGHT_WRIST",    "LEFT_ARM",
        "RIGHT_ARM",      "DIGI_TACHO1", "DIGI_TACHO12", "WHEEL_FRONT_LEFT", "HUB_FRONT_RIGHT"};
    for (const char* folder : {"cockpits/", "cockpits.xb/"}) {
        for (const auto& [type, cockpit] : CAR_TYPES) {
            const t_3d_object_id database = load_3d_object_database((GAME + folder + cockpit).c_str());
            const t_3d_object_id object = find_3d_object_by_name(database, (cockpit + "_COCKPIT").c_str());
            ASSERT_NE(object, NO_3D_OBJECT) << cockpit;
            const t_3d_scene_camera* eye = find_scene_camera(database, object, "COCKPIT");
            ASSERT_NE(eye, nullptr) << cockpit;
            EXPECT_GT(eye->position.y, 0.6f) << cockpit;
            for (const char* name : parts) {
                t_vector3 offset{};
                EXPECT_TRUE(find_part(object, name, offset)) << cockpit << " " << name;
            }
            expect_geometry_limits(database);
            free_3d_object_database(database);
        }
    }
}
