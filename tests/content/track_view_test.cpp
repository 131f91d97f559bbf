// Every built track from the driver's seat, drawn by the engine through the real device: the
// road ahead in the lower half, the sky above, at the grid and out on the lap. With
// KVR_TEST_PICTURES set the frames are saved for looking at.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/track/track_load.h"
#include "device_fixture.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_texture_lists.h"
#include "host/host_files.h"
#include "support/view/track_view.h"
#include "tracks/track_layout.h"
#include "tracks/track_list.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;
constexpr uint32_t BACKGROUND = 0xFFFF00FFU;  // magenta: anything left of it is a hole
constexpr float HORIZONTAL_FOV = 1.25f;
constexpr float EYE_HEIGHT = 0.9f;  // metres over the road: a driver's eyes in a low car
constexpr int32_t SECTOR_RING = 8;
constexpr t_track_view_frame FRAME = {WIDTH, HEIGHT, HORIZONTAL_FOV, -0.03f, 3000.0f};

struct t_view_case {
    std::string directory;  // weather directory
    std::string source;     // the dry directory, whose circuit source lays it out
    float length;
    bool oval;
    float along;  // lap fraction of the viewpoint; below 0 the pole position
    float turn;   // of the view from the way the track runs, radians
    const char* label;
};

std::vector<t_view_case> view_cases()
{
    std::vector<t_track_entry> tracks;
    std::string error;
    EXPECT_TRUE(read_track_list(fs::path(KVR_SOURCE_DIR) / "content" / "data" / "tracks.dat", tracks, error));
    std::vector<t_view_case> cases;
    for (const t_track_entry& track : tracks) {
        for (const float along : {-1.0f, 0.37f}) {
            cases.push_back({track.directory, track.directory, track.length, track.oval, along, 0.0f,
                             along < 0.0f ? "grid" : "lap"});
        }
    }
    // The other weathers of the first track.
    cases.push_back(
        {tracks[0].wet_directory, tracks[0].directory, tracks[0].length, false, -1.0f, 0.0f, "grid"});
    cases.push_back(
        {tracks[0].night_directory, tracks[0].directory, tracks[0].length, false, 0.37f, 0.0f, "lap"});
    // Across to the pit wall, the pit lane and the garages.
    cases.push_back({tracks[0].directory, tracks[0].directory, tracks[0].length, false, 0.01f, 1.2f, "pits"});
    return cases;
}

class track_drivers_eye : public t_device_test, public ::testing::WithParamInterface<t_view_case> {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!fs::exists(fs::path(KVR_DIST_DIR) / "3ddata" / "tracks" / GetParam().directory)) {
            GTEST_SKIP() << "the tracks are not built";
        }
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        previous = fs::current_path().string();
        ASSERT_TRUE(host_set_current_folder(KVR_DIST_DIR));
        view = open_track_view(GetParam().directory.c_str());
        opened = true;
    }

    void TearDown() override
    {
        if (sky != nullptr) {
            destroy_3d_object(sky);
        }
        if (opened) {
            close_track_view(view);
        }
        if (!previous.empty()) {
            host_set_current_folder(previous);
        }
        t_device_test::TearDown();
    }

    void look_from(const t_vector3& eye, float heading) { aim_track_view(view, camera, FRAME, eye, heading); }

    void draw(const t_vector3& eye)
    {
        ASSERT_TRUE(begin_track_frame(FRAME, BACKGROUND));
        // The sky dome round the eye, then the sectors in view and their objects.
        if (track_load_state.sky_dome != NO_3D_OBJECT) {
            sky = create_3d_object(track_load_state.sky_dome);
            build_3d_object_texture_lists(*sky);
            matrix_element(sky->matrix, 3, 0) = eye.x;
            matrix_element(sky->matrix, 3, 1) = eye.y;
            matrix_element(sky->matrix, 3, 2) = eye.z;
            add_3d_object_to_render_list_unculled(*sky);
        }
        EXPECT_GT(add_visible_track_sectors(eye, SECTOR_RING), 4);
        finish_track_frame();
    }

    std::string previous;
    t_matrix camera{};
    t_3d_view* view = nullptr;
    bool opened = false;
    t_3d_object* sky = nullptr;
};

}  // namespace

TEST_P(track_drivers_eye, road_ahead_and_sky_above_without_holes)
{
    const t_view_case& c = GetParam();
    t_track_layout layout;
    std::string error;
    const fs::path source = fs::path(KVR_SOURCE_DIR) / "content" / "tracks" / (c.source + ".txt");
    ASSERT_TRUE(load_track_layout(source.string(), c.length, c.oval, layout, error)) << error;
    t_vector3 eye{};
    float heading = 0.0f;
    if (c.along < 0.0f) {
        const t_layout_spot& pole = layout.grid.front();
        eye = {pole.position[0], pole.position[1] + EYE_HEIGHT, pole.position[2]};
        heading = pole.heading;
    } else {
        const t_layout_sample s = sample_layout_at(layout, c.along * layout.lap_length);
        eye = {s.position[0], s.position[1] + EYE_HEIGHT, s.position[2]};
        heading = s.heading;
    }
    heading += c.turn;
    look_from(eye, heading);
    draw(eye);
    const std::string picture = "track_" + c.directory + "_" + c.label;
    read_frame(picture.c_str());
    int32_t holes = 0, ground = 0, sky_pixels = 0;
    for (int32_t y = 0; y < HEIGHT; y += 4) {
        for (int32_t x = 0; x < WIDTH; x += 4) {
            const t_rgba p = pixel(x, y);
            const bool hole = p.red > 240 && p.green < 15 && p.blue > 240;
            holes += hole ? 1 : 0;
            if (!hole && y > HEIGHT * 3 / 4) {
                ++ground;
            }
            if (!hole && y < HEIGHT / 8) {
                ++sky_pixels;
            }
        }
    }
    EXPECT_EQ(holes, 0) << picture;
    EXPECT_EQ(ground, (WIDTH / 4) * ((HEIGHT - 1 - HEIGHT * 3 / 4) / 4));
    EXPECT_GT(sky_pixels, 0);
    // The road right ahead is darker than the sky and not green.
    const t_rgba road = pixel(WIDTH / 2, HEIGHT - 30);
    EXPECT_LT(std::abs(road.red - road.green), 40) << picture;
}

INSTANTIATE_TEST_SUITE_P(tracks, track_drivers_eye, ::testing::ValuesIn(view_cases()),
                         [](const ::testing::TestParamInfo<t_view_case>& info) {
                             return info.param.directory + "_" + info.param.label;
                         });
