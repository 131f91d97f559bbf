// Every car drawn by the engine at 640 x 480 from three quarters, the side and its driver's seat,
// with the parts that the game shows at rest (static wheels, brake lights off, no exhaust
// flames). The pictures are saved when KVR_TEST_PICTURES names a folder.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_detail.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "graphics/objects/sub_objects.h"
#include "host/host_files.h"
#include "platform/maths/maths_angle.h"
#include "platform/memory.h"

namespace {

const std::string DIST = KVR_DIST_DIR;
constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;
constexpr uint32_t BACKGROUND = 0xFF6080A8U;
constexpr float HORIZONTAL_FOV = 0.9f;
constexpr int32_t TARGET_SIDE = 64;

// Car types and their cockpits, in the order of cardata.dat.
std::vector<std::pair<std::string, std::string>> car_types()
{
    std::ifstream file(std::string(KVR_SOURCE_DIR) + "/content/data/cars/cardata.dat");
    std::vector<std::pair<std::string, std::string>> types;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string tag, value;
        if (!(words >> tag >> value)) {
            continue;
        }
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        if (tag == "TYPE") {
            types.push_back({value, ""});
        } else if (tag == "COCKPIT_FILENAME" && !types.empty()) {
            types.back().second = value;
        }
    }
    return types;
}

class car_render : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        ASSERT_TRUE(host_set_current_folder(DIST));
        start_3d_scene(TARGET_SIDE);
        cars = load_3d_object_database((DIST + "/3ddata/cars").c_str());
        set_environment_texture(get_3d_texture(find_3d_texture_by_name(cars, "ENVIRO_3")));
        set_track_specular_material(get_3d_texture(find_3d_texture_by_name(cars, "SPEC1")));
        view = create_3d_view();
    }

    void TearDown() override
    {
        if (cars != NO_3D_OBJECT) {
            free_3d_object_database(cars);
        }
        end_3d_scene(view);
        t_device_test::TearDown();
    }

    // The camera at `eye` looking at `target`; `far` metres of depth.
    void look(const t_vector3& eye, const t_vector3& target, float fov, float far_clip)
    {
        t_vector3 direction = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
        normalise_vector_safe(direction);
        float heading = 0.0f;
        float pitch = 0.0f;
        direction_to_angles(direction, heading, pitch);
        matrix_from_angles_and_position(camera, heading, pitch, 0.0f, eye.x, eye.y, eye.z);
        const float vertical = 2.0f * std::atan(std::tan(0.5f * fov) * HEIGHT / WIDTH);
        set_3d_view_viewport(view, 0, 0, WIDTH, HEIGHT);
        set_3d_view_clip_range(view, far_clip, 0.05f, 1.0f, 0.0f);
        set_3d_view_centre(view, WIDTH * 0.5f, HEIGHT * 0.5f);
        set_3d_view_projection(view, WIDTH, HEIGHT, fov, vertical, APPROXIMATION_FIELD_OF_VIEW);
        set_3d_fogmode(view, FOG_MODE_OFF);
        set_3d_light_mode(view, LIGHT_MODE_1);
        set_3d_view_ambient_light(view, 0xFF686E72U, 1.5f);
        set_3d_view_light_vector(view, 0xFFFFFFF0U, 1.0f, {0.35f, -0.8f, 0.5f});
        set_3d_view_camera(view, &camera);
        set_current_3d_view(view);
    }

    // Hides every sub-object of the group in the instance, as the posing code does.
    static void hide(t_3d_object& instance, const char* group_name)
    {
        const t_3d_object_id group = find_3d_sub_object_by_name(instance.object_id, group_name);
        if (group == NO_3D_OBJECT) {
            return;
        }
        for (int32_t n = 0;; ++n) {
            t_3d_sub_object_query query{};
            query.instance = &instance;
            query.occurrence = n;
            query.group_id = group;
            if (find_3d_sub_object(query) != SUB_OBJECT_FOUND) {
                return;
            }
            if (query.state != nullptr && query.state->movable != nullptr) {
                query.state->movable->flags &= static_cast<uint8_t>(~NODE_STATE_FLAG_VISIBLE);
            }
        }
    }

    static void show_at_rest(t_3d_object& instance)
    {
        for (const char* name :
             {"WHEEL_MOVING",  "BRAKE_LIGHTS_ON", "LEFT_EXHAUST1",  "LEFT_EXHAUST2",  "LEFT_EXHAUST3",
              "LEFT_EXHAUST4", "RIGHT_EXHAUST1",  "RIGHT_EXHAUST2", "RIGHT_EXHAUST3", "RIGHT_EXHAUST4",
              "DIGI_TACHO2",   "DIGI_TACHO3",     "DIGI_TACHO4",    "DIGI_TACHO5",    "DIGI_TACHO6",
              "DIGI_TACHO7",   "DIGI_TACHO8",     "DIGI_TACHO9",    "DIGI_TACHO10",   "DIGI_TACHO11",
              "DIGI_TACHO12"}) {
            hide(instance, name);
        }
    }

    void draw(t_3d_object& instance)
    {
        ASSERT_EQ(begin_device_scene(), 1);
        host_gpu_set_viewport(0, 0, WIDTH, HEIGHT, 0.0f, 1.0f);
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, BACKGROUND, 1.0f);
        end_device_scene();
        reset_render_lists();
        set_current_render_list(allocate_render_list());
        ASSERT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 1);
        add_3d_object_to_render_list(instance);
        draw_render_list(1);
        end_3d_scene();
    }

    // Pixels that are not the background.
    int32_t covered_pixels() const
    {
        int32_t count = 0;
        for (int32_t y = 0; y < HEIGHT; y += 2) {
            for (int32_t x = 0; x < WIDTH; x += 2) {
                const t_rgba p = pixel(x, y);
                if (std::abs(p.red - 0x60) + std::abs(p.green - 0x80) + std::abs(p.blue - 0xA8) > 24) {
                    ++count;
                }
            }
        }
        return count;
    }

    t_3d_object_id cars = NO_3D_OBJECT;
    t_3d_view* view = nullptr;
    t_matrix camera{};
};

}  // namespace

TEST_F(car_render, every_car_draws_from_three_quarters_and_the_side_in_its_liveries)
{
    const std::vector<std::pair<std::string, std::string>> types = car_types();
    ASSERT_EQ(types.size(), 17u);
    for (const auto& [type, cockpit] : types) {
        t_3d_object* instance = create_3d_object(find_3d_object_by_name(cars, type.c_str()));
        show_at_rest(*instance);
        look({3.5f, 1.45f, 4.1f}, {0.0f, 0.4f, 0.0f}, HORIZONTAL_FOV, 100.0f);
        draw(*instance);
        read_frame(("car_" + type + "_quarter").c_str());
        // The car fills a good part of the picture, and the body is not the clear colour.
        EXPECT_GT(covered_pixels(), WIDTH * HEIGHT / 4 / 10) << type;
        EXPECT_EQ(get_material_statistics().dropped, 0) << type;
        look({-6.2f, 0.8f, 0.0f}, {0.0f, 0.5f, 0.0f}, HORIZONTAL_FOV, 100.0f);
        draw(*instance);
        read_frame(("car_" + type + "_side").c_str());
        // The body's middle, just below the shoulder, seen from the side.
        const t_rgba middle = pixel(WIDTH / 2, HEIGHT / 2 + 5);
        EXPECT_GT(std::abs(middle.red - 0x60) + std::abs(middle.green - 0x80) + std::abs(middle.blue - 0xA8),
                  24)
            << type;
        destroy_3d_object(instance);
    }
}

TEST_F(car_render, every_detail_level_draws_the_whole_car)
{
    // Near by, so that the chosen level is the minimum: each coarser level covers about the
    // same part of the picture as the finest.
    for (const auto& [type, cockpit] : car_types()) {
        t_3d_object* instance = create_3d_object(find_3d_object_by_name(cars, type.c_str()));
        show_at_rest(*instance);
        look({3.5f, 1.45f, 4.1f}, {0.0f, 0.4f, 0.0f}, HORIZONTAL_FOV, 100.0f);
        int32_t finest = 0;
        for (int32_t level = 0; level < 4; ++level) {
            set_3d_object_lod_minimum(level);
            draw(*instance);
            read_frame(level == 2 ? ("car_" + type + "_level2").c_str() : nullptr);
            const int32_t covered = covered_pixels();
            if (level == 0) {
                finest = covered;
            } else {
                EXPECT_NEAR(covered, finest, finest / 8) << type << " level " << level;
            }
        }
        set_3d_object_lod_minimum(0);
        destroy_3d_object(instance);
    }
}

TEST_F(car_render, a_team_texture_set_repaints_the_body)
{
    // Team 4 races the first car type in its own colours: the side looks different.
    t_3d_object* instance = create_3d_object(find_3d_object_by_name(cars, "AUDI_R8"));
    show_at_rest(*instance);
    look({-7.0f, 0.8f, 0.0f}, {0.0f, 0.5f, 0.0f}, HORIZONTAL_FOV, 100.0f);
    draw(*instance);
    read_frame("car_AUDI_R8_works_side");
    const std::vector<uint8_t> works = frame;
    set_3d_object_texture_set(*instance, find_3d_texture_set_by_name(cars, "TEAM04"));
    draw(*instance);
    read_frame("car_AUDI_R8_team04_side");
    int32_t changed = 0;
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        changed += std::abs(frame[i] - works[i]) + std::abs(frame[i + 1] - works[i + 1]) > 60 ? 1 : 0;
    }
    EXPECT_GT(changed, 5000);
    destroy_3d_object(instance);
}

TEST_F(car_render, each_cockpit_draws_from_the_drivers_eye)
{
    for (const auto& [type, cockpit] : car_types()) {
        const t_3d_object_id database =
            load_3d_object_database((DIST + "/3ddata/cockpits/" + cockpit).c_str());
        const t_3d_object_id object = find_3d_object_by_name(database, (cockpit + "_COCKPIT").c_str());
        ASSERT_NE(object, NO_3D_OBJECT) << cockpit;
        const t_3d_scene_camera* eye =
            get_3d_scene_camera(object, find_3d_camera_by_name(database, "COCKPIT"), 0);
        ASSERT_NE(eye, nullptr) << cockpit;
        t_3d_object* instance = create_3d_object(object);
        show_at_rest(*instance);
        look(eye->position, {eye->position.x, eye->position.y - 0.45f, eye->position.z + 5.0f}, 1.1f, 10.0f);
        draw(*instance);
        read_frame(("cockpit_" + type).c_str());
        // The dashboard and the wheel fill the lower part of the view.
        int32_t lower = 0;
        for (int32_t x = 0; x < WIDTH; x += 4) {
            const t_rgba p = pixel(x, HEIGHT - 20);
            lower += std::abs(p.red - 0x60) + std::abs(p.green - 0x80) + std::abs(p.blue - 0xA8) > 24 ? 1 : 0;
        }
        EXPECT_GT(lower, WIDTH / 4 / 2) << type;
        destroy_3d_object(instance);
        free_3d_object_database(database);
    }
}
