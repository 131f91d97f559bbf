// The test track drawn through the real device from a driver's seat: road, kerb, slope and
// scenery by their sectors, lit by the track's own sun.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../graphics/device_fixture.h"
#include "host/host_files.h"
#include "support/view/track_view.h"

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;
constexpr uint32_t BACKGROUND = 0xFF6080C0U;
constexpr float HORIZONTAL_FOV = 1.3f;
constexpr float EYE_HEIGHT = 1.1f;  // metres: a driver's eyes over the road

constexpr t_track_view_frame FRAME = {WIDTH, HEIGHT, HORIZONTAL_FOV, -0.05f, 1000.0f};
constexpr int32_t SECTOR_RING = 4;

class track_view : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        ASSERT_TRUE(host_set_current_folder(KVR_DIST_DIR));
        view = open_track_view("testtrack");
        opened = true;
    }

    void TearDown() override
    {
        if (opened) {
            close_track_view(view);
        }
        t_device_test::TearDown();
    }

    // From (x, z) at eye height, looking along the heading.
    void look_from(float x, float z, float heading)
    {
        aim_track_view(view, camera, FRAME, {x, EYE_HEIGHT, z}, heading);
    }

    void draw_track(const t_vector3& eye)
    {
        ASSERT_TRUE(begin_track_frame(FRAME, BACKGROUND));
        EXPECT_GT(add_visible_track_sectors(eye, SECTOR_RING), 4);
        finish_track_frame();
    }

    t_matrix camera{};
    t_3d_view* view = nullptr;
    bool opened = false;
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
