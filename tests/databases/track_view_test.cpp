// The test track drawn through the real device from a driver's seat: road, kerb, slope and
// scenery by their sectors, lit by the track's own sun.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../graphics/device_fixture.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "graphics/device/device.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "host/host_files.h"
#include "platform/memory.h"

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;
constexpr uint32_t BACKGROUND = 0xFF6080C0U;
constexpr float HORIZONTAL_FOV = 1.3f;
constexpr float EYE_HEIGHT = 1.1f;  // metres: a driver's eyes over the road

class track_view : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        ASSERT_TRUE(host_set_current_folder(KVR_DIST_DIR));
        static bool joined = false;
        if (!joined) {
            set_3d_object_database_device_callbacks();
            init_vertex_shaders();
            joined = true;
        }
        load_vertex_shaders();
        init_track_module();
        load_track("testtrack");
        view = create_3d_view();
    }

    void TearDown() override
    {
        unload_track();
        if (view != nullptr) {
            set_current_3d_view(nullptr);
            free_memory(view);
        }
        release_vertex_shaders();
        t_device_test::TearDown();
    }

    // From (x, z) at eye height, looking along the heading.
    void look_from(float x, float z, float heading)
    {
        matrix_from_angles_and_position(camera, heading, -0.05f, 0.0f, x, EYE_HEIGHT, z);
        const float vertical = 2.0f * std::atan(std::tan(0.5f * HORIZONTAL_FOV) * HEIGHT / WIDTH);
        set_3d_view_viewport(view, 0, 0, WIDTH, HEIGHT);
        set_3d_view_clip_range(view, 1000.0f, 0.25f, 1.0f, 0.0f);
        set_3d_view_centre(view, WIDTH * 0.5f, HEIGHT * 0.5f);
        set_3d_view_projection(view, WIDTH, HEIGHT, HORIZONTAL_FOV, vertical, APPROXIMATION_FIELD_OF_VIEW);
        set_3d_fogmode(view, FOG_MODE_OFF);
        set_3d_light_mode(view, LIGHT_MODE_1);
        set_3d_view_camera(view, &camera);
        set_current_3d_view(view);
        apply_track_lighting();
    }

    void draw_track(const t_vector3& eye)
    {
        ASSERT_EQ(begin_device_scene(), 1);
        host_gpu_set_viewport(0, 0, WIDTH, HEIGHT, 0.0f, 1.0f);
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, BACKGROUND, 1.0f);
        end_device_scene();
        reset_render_lists();
        set_current_render_list(allocate_render_list());
        ASSERT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 1);
        t_track_sector* visible[64];
        const int32_t count = gather_visible_track_sectors(4, eye, visible, 64);
        EXPECT_GT(count, 4);
        add_track_sectors_to_render_list(visible, count);
        draw_render_list(1);
        end_3d_scene();
    }

    t_matrix camera{};
    t_3d_view* view = nullptr;
};

}  // namespace

TEST_F(track_view, the_road_is_drawn_from_the_drivers_seat)
{
    // In cell (2, 0), looking along +z toward the kerbed piece and the puddle beyond.
    const float x = 20.0f;
    const float z = -80.0f;
    look_from(x, z, 0.0f);
    draw_track({x, EYE_HEIGHT, z});
    read_frame("track_drivers_seat");
    // Road fills the lower half; the sky's clear colour stays above the horizon.
    int32_t road = 0;
    int32_t sky = 0;
    for (int32_t px = 0; px < WIDTH; px += 16) {
        const t_rgba low = pixel(px, HEIGHT - 20);
        road += low.blue < 200 && std::abs(low.red - low.green) < 40 ? 1 : 0;
        const t_rgba high = pixel(px, 20);
        sky += pixel_near(high, 0x60, 0x80, 0xC0, 8) ? 1 : 0;
    }
    EXPECT_GT(road, 30);
    EXPECT_GT(sky, 30);
    // The red kerb along x = 12 shows left of the middle.
    bool kerb = false;
    for (int32_t px = 0; px < WIDTH / 2; ++px) {
        for (int32_t py = HEIGHT / 2; py < HEIGHT; py += 4) {
            const t_rgba p = pixel(px, py);
            kerb = kerb || (p.red > 120 && p.green < 80 && p.blue < 80);
        }
    }
    EXPECT_TRUE(kerb);
}
