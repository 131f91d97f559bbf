// Every built circuit in every weather, drawn through the real device from a driver's seat with
// its sky dome round the camera: the sky and the ground between them leave no pixel of the clear
// colour, the sky fills the top of the picture and the ground the bottom.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../graphics/device_fixture.h"
#include "databases/track/track_data.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "graphics/device/device.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_texture_lists.h"
#include "host/host_files.h"
#include "platform/maths/maths_matrix.h"
#include "platform/memory.h"

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 400;
constexpr uint32_t CLEAR_COLOUR = 0xFFFF00FFu;  // magenta: no scenery is this colour
constexpr float FIELD_OF_VIEW = 1.25f;          // radians across
constexpr float EYE_HEIGHT = 1.1f;              // metres over the road
constexpr int32_t SECTOR_RING = 7;              // cells round the camera's
constexpr std::array<float, 3> LAP_FRACTIONS = {0.985f, 0.35f, 0.7f};

struct t_circuit {
    std::vector<std::string> directories;  // dry, wet, night
    std::string data_stem;
};

// The directories and track data stems of the track list.
std::vector<t_circuit> read_track_list()
{
    std::ifstream file(std::string(KVR_SOURCE_DIR) + "/content/data/tracks.dat");
    std::vector<t_circuit> circuits;
    const std::regex directory(R"(^TRACK_DIRECTORY(_WET|_NIGHT)?\s+"([^"]+)\")");
    const std::regex stem(R"(^FILENAME\s+"([^"]+)\")");
    std::smatch match;
    for (std::string line; std::getline(file, line);) {
        if (std::regex_search(line, match, directory)) {
            if (!match[1].matched) {
                circuits.push_back({});
            }
            if (!circuits.empty()) {
                circuits.back().directories.push_back(match[2]);
            }
        } else if (std::regex_search(line, match, stem) && !circuits.empty()) {
            circuits.back().data_stem = match[1];
        }
    }
    return circuits;
}

bool is_clear_colour(const t_rgba& p)
{
    return p.red > 250 && p.green < 5 && p.blue > 250;
}

class circuit_view : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        ASSERT_TRUE(host_set_current_folder(KVR_DIST_DIR));
        set_3d_object_database_device_callbacks();
        init_vertex_shaders();
        load_vertex_shaders();
        init_track_module();
        view = create_3d_view();
    }

    void TearDown() override
    {
        if (view != nullptr) {
            set_current_3d_view(nullptr);
            free_memory(view);
        }
        release_vertex_shaders();
        t_device_test::TearDown();
    }

    void set_view(const t_matrix& camera)
    {
        const float vertical = 2.0f * std::atan(std::tan(0.5f * FIELD_OF_VIEW) * HEIGHT / WIDTH);
        set_3d_view_viewport(view, 0, 0, WIDTH, HEIGHT);
        set_3d_view_clip_range(view, 3000.0f, 0.25f, 1.0f, 0.0f);
        set_3d_view_centre(view, WIDTH * 0.5f, HEIGHT * 0.5f);
        set_3d_view_projection(view, WIDTH, HEIGHT, FIELD_OF_VIEW, vertical, APPROXIMATION_FIELD_OF_VIEW);
        set_3d_fogmode(view, FOG_MODE_OFF);
        set_3d_light_mode(view, LIGHT_MODE_1);
        set_3d_view_camera(view, &camera);
        set_current_3d_view(view);
        apply_track_lighting();
    }

    // The sky first, round the eye, then the sectors round it.
    void draw_scene(t_3d_object& sky, const t_vector3& eye)
    {
        ASSERT_EQ(begin_device_scene(), 1);
        host_gpu_set_viewport(0, 0, WIDTH, HEIGHT, 0.0f, 1.0f);
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, CLEAR_COLOUR, 1.0f);
        end_device_scene();
        reset_render_lists();
        set_current_render_list(allocate_render_list());
        ASSERT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 1);
        matrix_from_angles_and_position(sky.matrix, 0.0f, 0.0f, 0.0f, eye.x, eye.y, eye.z);
        add_3d_object_to_render_list_unculled(sky);
        draw_render_list(1);
        end_3d_scene();
        reset_render_lists();
        set_current_render_list(allocate_render_list());
        ASSERT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 1);
        t_track_sector* visible[256];
        const int32_t count = gather_visible_track_sectors(SECTOR_RING, eye, visible, 256);
        EXPECT_GT(count, 4);
        add_track_sectors_to_render_list(visible, count);
        draw_render_list(1);
        end_3d_scene();
    }

    t_3d_view* view = nullptr;
};

}  // namespace

TEST_F(circuit_view, every_circuit_in_every_weather_is_sky_and_ground_without_holes)
{
    const std::vector<t_circuit> circuits = read_track_list();
    ASSERT_EQ(circuits.size(), 12u);
    int32_t views = 0;
    for (const t_circuit& circuit : circuits) {
        for (const std::string& directory : circuit.directories) {
            if (!std::filesystem::exists(std::filesystem::path(KVR_DIST_DIR) / "3ddata" / "tracks" /
                                         directory)) {
                continue;
            }
            SCOPED_TRACE(directory);
            load_track(directory.c_str());
            t_track_data* data = load_track_data_file(("data\\" + circuit.data_stem + ".dat").c_str());
            ASSERT_NE(data, nullptr);
            ASSERT_NE(track_load_state.sky_dome, NO_3D_OBJECT);
            t_3d_object* sky = create_3d_object(track_load_state.sky_dome);
            build_3d_object_texture_lists(*sky);
            for (std::size_t v = 0; v < LAP_FRACTIONS.size(); ++v) {
                const auto node =
                    static_cast<int32_t>(LAP_FRACTIONS[v] * static_cast<float>(data->node_count));
                const t_vector4 centre = data->centre_points[node];
                const t_vector4 along = data->directions[node];
                const t_vector3 eye = {centre.x, centre.y + EYE_HEIGHT, centre.z};
                t_matrix camera{};
                matrix_from_angles_and_position(camera, std::atan2(along.x, along.z), -0.04f, 0.0f, eye.x,
                                                eye.y, eye.z);
                set_view(camera);
                draw_scene(*sky, eye);
                read_frame((directory + "_" + std::to_string(v)).c_str());
                int32_t holes = 0;
                for (int32_t y = 0; y < HEIGHT; y += 2) {
                    for (int32_t x = 0; x < WIDTH; x += 2) {
                        holes += is_clear_colour(pixel(x, y)) ? 1 : 0;
                    }
                }
                EXPECT_EQ(holes, 0) << "view " << v;
                // Sky above: lighter or bluer than the road; road below: grey.
                const t_rgba top = pixel(WIDTH / 2, 8);
                const t_rgba bottom = pixel(WIDTH / 2, HEIGHT - 8);
                EXPECT_GE(top.blue + 8, top.red) << "view " << v;
                EXPECT_LT(std::abs(bottom.red - bottom.blue), 40) << "view " << v;
                ++views;
            }
            destroy_3d_object(sky);
            free_track_data(data);
            unload_track();
        }
    }
    EXPECT_GE(views, 12 * 3);
}
