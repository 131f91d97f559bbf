#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "databases/track/line_display.h"
#include "databases/track/track_data.h"
#include "device_fixture.h"
#include "graphics/device/render_state.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/view_3d.h"
#include "platform/memory.h"
#include "support/test_folder.h"
#include "track_file_writer.h"

namespace {

constexpr int32_t WIDTH = 160;
constexpr int32_t HEIGHT = 120;
constexpr uint32_t BACKGROUND = 0xFF000000U;
constexpr float PI = 3.14159265f;

// A crest across the whole ring at angles 0.5 to 1.0 rad, 4 m high.
bool hill(float x, float z, float& height)
{
    const float a = std::atan2(z, x);
    height = a > 0.5f && a < 1.0f ? 4.0f * std::sin((a - 0.5f) * 2.0f * PI) : 0.0f;
    height = std::fmax(height, 0.0f);
    return true;
}

class driving_line : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        folder = make_test_folder("driving_line");
    }
    void TearDown() override
    {
        free_driving_line();
        free_track_data(track);
        set_track_height_query(nullptr);
        if (view != nullptr) {
            set_current_3d_view(nullptr);
            free_memory(view);
        }
        if (!folder.path.empty()) {
            remove_test_folder(folder);
        }
        t_device_test::TearDown();
    }
    const t_track_data& load(const t_fixture_track& fixture)
    {
        write_test_file("data/trk_ring.dat", write_track_file(fixture));
        track = load_track_data_file("data\\trk_ring.dat");
        return *track;
    }
    // Looks straight down from `height` above a point, +x to the right and +z up the picture.
    void look_down_at(const t_vector3& point, float height)
    {
        look_along({0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, {point.x, point.y + height, point.z});
    }
    // The current view, 90 degrees across, from a camera with +x to the right of the picture.
    void look_along(const t_vector3& up, const t_vector3& forward, const t_vector3& position)
    {
        set_identity_matrix(camera);
        set_matrix_row(camera, MATRIX_ROW_SIDE, {1.0f, 0.0f, 0.0f});
        set_matrix_row(camera, MATRIX_ROW_UP, up);
        set_matrix_row(camera, MATRIX_ROW_FORWARD, forward);
        set_matrix_row(camera, MATRIX_ROW_POSITION, position);
        if (view == nullptr) {
            view = create_3d_view();
            set_3d_view_viewport(view, 0, 0, WIDTH, HEIGHT);
            set_3d_view_clip_range(view, 3000.0f, 0.25f, 1.0f, 0.0f);
            set_3d_view_centre(view, 0.5f * WIDTH, 0.5f * HEIGHT);
            set_3d_view_projection(view, WIDTH, HEIGHT, 0.5f * PI, 2.0f * std::atan(0.75f),
                                   APPROXIMATION_FIELD_OF_VIEW);
            set_3d_fogmode(view, FOG_MODE_OFF);
        }
        set_3d_view_camera(view, &camera);
        set_current_3d_view(view);
    }
    int32_t draw_frame(const t_vector3& car, const char* picture, uint32_t background = BACKGROUND)
    {
        EXPECT_EQ(begin_device_scene(), 1);
        host_gpu_set_viewport(0, 0, WIDTH, HEIGHT, 0.0f, 1.0f);
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, background, 1.0f);
        const int32_t written = draw_driving_line(car);
        end_device_scene();
        read_frame(picture);
        return written;
    }

    t_test_folder folder;
    t_track_data* track = nullptr;
    t_3d_view* view = nullptr;
    t_matrix camera{};
};

// The ideal line of the ring fixture, 2 m inside its 100 m centre line, beside the centre line's
// point `metres` after the start.
t_vector3 ideal_point(float metres)
{
    const float a = metres / 100.0f;
    return {98.0f * std::cos(a), 0.0f, 98.0f * std::sin(a)};
}

}  // namespace

TEST(driving_line_fade, fades_over_twenty_metres_behind_and_forty_ahead_across_the_line)
{
    struct t_case {
        float entry;
        float car;
        float fade;
    };
    constexpr float LAP = 1000.0f;
    const t_case cases[] = {
        {0.5f, 0.5f, 1.0f},   {0.58f, 0.5f, 1.0f},  {0.6f, 0.5f, 0.5f},  {0.62f, 0.5f, 0.0f},
        {0.7f, 0.5f, 0.0f},   {0.46f, 0.5f, 1.0f},  {0.45f, 0.5f, 0.5f}, {0.44f, 0.5f, 0.0f},
        {0.08f, 0.98f, 0.5f}, {0.97f, 0.02f, 0.5f}, {0.1f, 0.9f, 0.0f},
    };
    for (const t_case& c : cases) {
        EXPECT_NEAR(get_driving_line_fade(c.entry, c.car, LAP), c.fade, 1e-4f)
            << c.entry << " seen from " << c.car;
    }
}

TEST(driving_line_short, a_lap_under_ten_metres_has_no_ribbon_and_draws_nothing)
{
    t_track_data t{};
    float fractions[] = {0.0f, 0.5f};
    t_vector4 points[2] = {};
    t.node_fractions = fractions;
    t.centre_points = points;
    t.node_count = 2;
    t.lap_length = 9.9f;
    t.inverse_lap_length = 1.0f / t.lap_length;
    build_driving_line(t);
    EXPECT_EQ(get_driving_line().segment_count, 0);
    EXPECT_EQ(get_driving_line().vertex_buffer, nullptr);
    EXPECT_EQ(draw_driving_line({0.0f, 0.0f, 0.0f}), 0);
    free_driving_line();
}

TEST_F(driving_line, subdivisions_follow_the_turn_and_the_road_never_rises_through_the_ribbon)
{
    t_fixture_track ring = make_ring_track(100.0f, 64);
    const t_track_data& t = load(ring);
    build_driving_line(t);
    const t_driving_line& line = get_driving_line();
    ASSERT_EQ(line.segment_count, 62);  // trunc(628.3 / 10)
    EXPECT_NEAR(line.segment_length, ring.lap_length / 62.0f, 1e-4f);
    // About 5.9 degrees between 10.1 m segments on a 98 m radius: more than 5, less than 10.
    for (int32_t i = 0; i < line.segment_count; ++i) {
        EXPECT_EQ(line.segments[i].subdivisions, 5) << i;
    }
    free_driving_line();

    set_track_height_query(hill);
    build_driving_line(t);
    int32_t raised = 0;
    for (int32_t i = 0; i < line.segment_count; ++i) {
        const t_driving_line_segment& segment = line.segments[i];
        EXPECT_GE(segment.subdivisions, 5);
        EXPECT_LE(segment.subdivisions, DRIVING_LINE_MAX_SUBDIVISIONS);
        raised += segment.subdivisions > 5 ? 1 : 0;
        for (int32_t k = 0; k < segment.subdivisions; ++k) {
            const t_driving_line_entry& e = segment.entries[k];
            float road = 0.0f;
            hill(e.left.x, e.left.z, road);
            EXPECT_NEAR(e.left.y, road + 0.02f, 1e-4f);
            EXPECT_NEAR(e.distance, e.fraction * ring.lap_length, 1e-2f);
        }
    }
    EXPECT_GT(raised, 0) << "the crest needs finer segments";
}

TEST_F(driving_line, a_straight_takes_one_subdivision_and_a_hairpin_ten)
{
    // A stadium: two 200 m straights joined by 10 m-radius hairpins, nodes 1 m apart.
    t_fixture_track stadium = make_ring_track(100.0f, 64);
    stadium.nodes.clear();
    const float straight = 200.0f;
    const float bend = PI * 10.0f;
    const float lap = 2.0f * straight + 2.0f * bend;
    const int32_t n = static_cast<int32_t>(lap);
    for (int32_t i = 0; i < n; ++i) {
        const float s = lap * static_cast<float>(i) / static_cast<float>(n);
        t_fixture_node node{};
        if (s < straight) {
            node.centre = {10.0f, 0.0f, s};
            node.direction = {0.0f, 0.0f, 1.0f};
        } else if (s < straight + bend) {
            const float a = (s - straight) / 10.0f;
            node.centre = {10.0f * std::cos(a), 0.0f, straight + 10.0f * std::sin(a)};
            node.direction = {-std::sin(a), 0.0f, std::cos(a)};
        } else if (s < 2.0f * straight + bend) {
            node.centre = {-10.0f, 0.0f, straight - (s - straight - bend)};
            node.direction = {0.0f, 0.0f, -1.0f};
        } else {
            const float a = PI + (s - 2.0f * straight - bend) / 10.0f;
            node.centre = {10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)};
            node.direction = {-std::sin(a), 0.0f, std::cos(a)};
        }
        node.side = {-node.direction.z, 0.0f, node.direction.x};
        node.width = 10.0f;
        node.fraction = static_cast<float>(i) / static_cast<float>(n);
        stadium.nodes.push_back(node);
    }
    stadium.lap_length = lap;
    stadium.spacing = lap / static_cast<float>(n);
    build_driving_line(load(stadium));
    const t_driving_line& line = get_driving_line();
    ASSERT_EQ(line.segment_count, static_cast<int32_t>(lap * 0.1f));
    EXPECT_EQ(line.segments[5].subdivisions, 1) << "mid-straight";
    const int32_t hairpin = static_cast<int32_t>((straight + 0.5f * bend) / line.segment_length);
    EXPECT_EQ(line.segments[hairpin].subdivisions, 10);
}

TEST_F(driving_line, the_ribbon_draws_in_full_colour_near_the_car_and_fades_away_from_it)
{
    build_driving_line(load(make_ring_track(100.0f, 64)));
    const int32_t cx = WIDTH / 2;
    const int32_t cy = HEIGHT / 2;
    struct t_case {
        float car_behind;  // metres the car is behind the point looked at
        float fade;
        const char* picture;
    };
    const t_case cases[] = {
        {0.0f, 1.0f, "driving_line_at_car"},          {100.0f, 0.5f, "driving_line_100_ahead"},
        {-50.0f, 0.5f, "driving_line_50_behind"},     {130.0f, 0.0f, "driving_line_beyond"},
        {40.0f, 1.0f, "driving_line_over_the_start"},  // the car 20 m before the line
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.picture);
        const float looked_at = 20.0f;  // metres after the start line
        look_down_at(ideal_point(looked_at), 10.0f);
        const int32_t written = draw_frame(ideal_point(looked_at - c.car_behind), c.picture);
        EXPECT_GT(written, 4);
        EXPECT_LE(written, get_driving_line().vertex_capacity);
        // The ribbon runs up the middle of the picture; 0.6 m is about 5 pixels here.
        const int32_t red = static_cast<int32_t>(142.0f * c.fade);
        EXPECT_TRUE(pixel_near(pixel(cx, cy), red, static_cast<int32_t>(20.0f * c.fade),
                               static_cast<int32_t>(36.0f * c.fade), 6));
        EXPECT_TRUE(pixel_near(pixel(cx + 20, cy), 0, 0, 0)) << "2.5 m beside the line";
    }
}

// From the driver's seat the ribbon lies on the road ahead, added to what is drawn there, and
// fades out before the bend ahead.
TEST_F(driving_line, the_ribbon_is_added_to_the_road_seen_from_the_drivers_seat)
{
    build_driving_line(load(make_ring_track(100.0f, 64)));
    const t_vector3 car = ideal_point(0.0f);
    // 1.1 m up, looking along the ring (+z at the start) and 10 degrees down.
    const float pitch = 10.0f * PI / 180.0f;
    look_along({0.0f, std::cos(pitch), std::sin(pitch)}, {0.0f, -std::sin(pitch), std::cos(pitch)},
               {car.x, 1.1f, car.z});
    constexpr uint32_t ROAD = 0xFF404040U;
    set_render_state(HOST_GPU_BLEND, 0);
    set_render_state(HOST_GPU_DEPTH_WRITE, 1);
    set_texture_stage_state(1, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MODULATE);
    draw_frame(car, "driving_line_from_the_seat", ROAD);
    EXPECT_EQ(get_cached_render_state(HOST_GPU_BLEND), 0u) << "the states are handed back";
    EXPECT_EQ(get_cached_render_state(HOST_GPU_DEPTH_WRITE), 1u);
    EXPECT_EQ(get_cached_texture_stage_state(1, HOST_STAGE_COLOUR_OPERATION), HOST_STAGE_MODULATE);
    // The ribbon runs from the bottom of the picture toward the middle.
    int32_t ribbon = 0;
    for (int32_t x = 0; x < WIDTH; ++x) {
        ribbon += pixel_near(pixel(x, HEIGHT - 2), 0x40 + 142, 0x40 + 20, 0x40 + 36, 8) ? 1 : 0;
    }
    EXPECT_GT(ribbon, 0) << "the ribbon in full colour over the grey just ahead";
    EXPECT_TRUE(pixel_near(pixel(2, HEIGHT - 2), 0x40, 0x40, 0x40)) << "the road beside it";
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2, 10), 0x40, 0x40, 0x40)) << "nothing above the horizon";
}

TEST_F(driving_line, a_lap_shorter_than_the_window_draws_each_segment_once)
{
    // 25 m: two segments, while the window reaches 180 m.
    t_fixture_track ring = make_ring_track(25.0f / (2.0f * PI), 16);
    for (t_fixture_node& node : ring.nodes) {
        node.offset = 0.0f;
    }
    build_driving_line(load(ring));
    const t_driving_line& line = get_driving_line();
    ASSERT_EQ(line.segment_count, 2);
    EXPECT_EQ(line.window_segments, 2);
    look_down_at({0.0f, 0.0f, 0.0f}, 6.0f);
    const t_fixture_vector start = ring.nodes[0].centre;
    // Each subdivision, and the pairs that close both segments: the ring is whole.
    const int32_t pairs = line.segments[0].subdivisions + line.segments[1].subdivisions + 2;
    EXPECT_EQ(draw_frame({start.x, start.y, start.z}, "driving_line_short_lap"), 2 * pairs);
}
