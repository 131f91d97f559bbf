#include <cmath>
#include <string>

#include <vector>

#include <gtest/gtest.h>

#include "database_fixture.h"
#include "databases/db_track.h"
#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "platform/memory.h"
#include "track_file_writer.h"

namespace {

constexpr float RADIUS = 100.0f;
constexpr int32_t NODES = 64;
constexpr float PI = 3.14159265f;

class track_file : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("track_data");
        ring = make_ring_track(RADIUS, NODES);
    }
    void TearDown() override
    {
        free_track_data(track);
        set_track_height_query(nullptr);
        remove_test_folder(folder);
    }
    t_track_data& load(const t_fixture_track& fixture)
    {
        write_test_file("data/trk_ring.dat", write_track_file(fixture));
        track = load_track_data_file("data\\trk_ring.dat");
        return *track;
    }
    t_test_folder folder;
    t_fixture_track ring;
    t_track_data* track = nullptr;
};

// The point of the ring at an angle, moved inward by `inset`.
t_vector3 ring_point(float angle, float inset = 0.0f)
{
    return {(RADIUS - inset) * std::cos(angle), 0.0f, (RADIUS - inset) * std::sin(angle)};
}

float fraction_of_angle(float angle)
{
    return angle / (2.0f * PI);
}

int32_t node_of(const t_track_data& track, float fraction)
{
    return find_float_table_interval(track, fraction);
}

::testing::AssertionResult near_point(const t_vector3& a, const t_vector3& b, float tolerance)
{
    const float d =
        std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    if (d <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is " << d
                                         << " from (" << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace

TEST_F(track_file, every_documented_field_lands_in_its_place)
{
    ring.nodes[5].radius = -2500.0f;         // counted as 1000 in the mean
    ring.nodes[NODES - 1].radius = 7777.0f;  // carried by node 0's line, never summed
    ring.nodes[9].offset = -1.5f;
    ring.nodes[9].width = 14.0f;
    ring.grid_length = 640.0f;
    const t_track_data& t = load(ring);

    EXPECT_EQ(t.node_count, NODES);
    EXPECT_FLOAT_EQ(t.lap_length, ring.lap_length);
    EXPECT_FLOAT_EQ(t.inverse_lap_length, 1.0f / ring.lap_length);
    EXPECT_FLOAT_EQ(t.grid_length, 640.0f);
    EXPECT_FLOAT_EQ(t.node_spacing, ring.spacing);
    EXPECT_FLOAT_EQ(t.spacing_factor, ring.lap_length / ring.spacing);
    EXPECT_EQ(t.valid, 1);
    for (int32_t i = 0; i < NODES; ++i) {
        const t_fixture_node& node = ring.nodes[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(t.centre_points[i].x, node.centre.x);
        EXPECT_FLOAT_EQ(t.centre_points[i].z, node.centre.z);
        EXPECT_FLOAT_EQ(t.side_vectors[i].x, node.side.x);
        EXPECT_FLOAT_EQ(t.directions[i].z, node.direction.z);
        EXPECT_FLOAT_EQ(t.node_widths[i], node.width);
        EXPECT_FLOAT_EQ(t.ideal_line_offsets[i], node.offset);
        EXPECT_FLOAT_EQ(t.node_fractions[i], node.fraction);
        EXPECT_FLOAT_EQ(t.corner_radii[i], node.radius);
        EXPECT_FLOAT_EQ(t.ideal_segment_lengths[i], node.ideal_length);
    }
    // Nodes 0..N-2: 62 of 98, one capped at 1000.
    EXPECT_NEAR(t.average_corner_radius, (62.0f * 98.0f + 1000.0f) / NODES, 1e-3f);

    ASSERT_EQ(t.pit_line_count, 5);
    ASSERT_EQ(t.garage_line_count, 5);
    EXPECT_FLOAT_EQ(t.pit_line_length, 40.0f);
    EXPECT_FLOAT_EQ(t.garage_line_length, 40.0f);
    EXPECT_EQ(t.garage_count, 4);
    EXPECT_FLOAT_EQ(t.pit_line_points[4].x, 40.0f);
    EXPECT_FLOAT_EQ(t.pit_line_fractions[3], 0.75f);
    EXPECT_FLOAT_EQ(t.garage_line_points[2].z, -158.0f);
    EXPECT_FLOAT_EQ(t.garage_line_fractions[4], 1.0f);

    const std::pair<float, float> values[] = {
        {t.pit_decision_point, ring.pit_decision_point},
        {t.pit_lane_start, ring.pit_lane_start},
        {t.pit_lane_end, ring.pit_lane_end},
        {t.hand_over_point, ring.hand_over_point},
        {t.pit_entry_point, ring.pit_entry_point},
        {t.garage_area_start, ring.garage_area_start},
        {t.garage_area_end, ring.garage_area_end},
        {t.garage_spacing, ring.garage_spacing},
        {t.pit_entry_radius, ring.pit_entry_radius},
        {t.speed_limit_point, ring.speed_limit_point},
        {t.garage_length, ring.garage_length},
        {t.start_fraction, ring.start_fraction},
        {t.pit_lane_speed, ring.pit_lane_speed},
        {t.practice_spacing_scale, ring.practice_spacing_scale},
        {t.line_perturbation_scale, ring.line_perturbation_scale},
        {t.edge_margin, ring.edge_margin},
        {t.reference_lap_times[0], ring.reference_lap_times[0]},
        {t.reference_lap_times[1], ring.reference_lap_times[1]},
        {t.reference_lap_times[2], ring.reference_lap_times[2]},
        {t.garage_approach_length, ring.garage_approach_length},
    };
    for (std::size_t k = 0; k < std::size(values); ++k) {
        EXPECT_FLOAT_EQ(values[k].first, values[k].second) << "value " << k;
    }
    EXPECT_EQ(t.side_parity, 1);
}

TEST_F(track_file, points_drop_onto_the_road_where_there_is_one)
{
    ring.nodes[32].centre.y = 7.0f;  // at x = -100, where there is no road
    ring.pit_line[1].position.y = 9.0f;
    // A road rising to the east, and none west of x = -50.
    set_track_height_query([](float x, float z, float& height) {
        height = 0.1f * x + 0.01f * z + 5.0f;
        return x > -50.0f;
    });
    const t_track_data& t = load(ring);
    for (int32_t i = 0; i < NODES; ++i) {
        const t_vector4& p = t.centre_points[i];
        const float expected = p.x > -50.0f ? 0.1f * p.x + 0.01f * p.z + 5.0f : (i == 32 ? 7.0f : 0.0f);
        EXPECT_FLOAT_EQ(p.y, expected) << i;
    }
    EXPECT_FLOAT_EQ(t.pit_line_points[1].y, 0.1f * 10.0f + 0.01f * -150.0f + 5.0f);
    EXPECT_FLOAT_EQ(t.garage_line_points[0].y, 0.01f * -158.0f + 5.0f);
}

TEST_F(track_file, the_nearest_node_pair_gives_the_lap_fraction_also_across_the_line)
{
    const t_track_data& t = load(ring);
    struct t_case {
        float angle;  // radians along the ring
        float inset;  // metres toward the middle
        float tolerance;
    };
    const float step = 2.0f * PI / NODES;
    const t_case cases[] = {
        {10.0f * step, 0.0f, 1e-5f},             // on a node
        {10.4f * step, 0.0f, 2e-4f},             // between two nodes
        {10.6f * step, 5.0f, 1e-3f},             // off the line, nearer the next node
        {0.3f * step, 0.0f, 2e-4f},              // just after the line
        {2.0f * PI - 0.3f * step, 0.0f, 2e-4f},  // just before it: node N-1 is the earlier
        {2.0f * PI - 0.7f * step, -3.0f, 1e-3f},
    };
    for (const t_case& c : cases) {
        const float f = get_track_position_of_point(t, ring_point(c.angle, c.inset), 0, NODES - 1);
        EXPECT_NEAR(f, fraction_of_angle(c.angle), c.tolerance) << "angle " << c.angle;
    }
    // A point behind node 0 (before the line) holds at node N-1's end, never below 0.
    EXPECT_GE(get_track_position_of_point(t, ring_point(-0.01f), 0, NODES - 1), 0.9f);
    // An empty node range finds nothing.
    EXPECT_EQ(get_track_position_of_point(t, ring_point(1.0f), 5, 4), 0.0f);
    EXPECT_FLOAT_EQ(track_distance_to_node_position(t, ring.lap_length * 0.25f), 0.25f);
}

TEST_F(track_file, points_and_directions_follow_the_ring_through_the_end_of_the_lap)
{
    const t_track_data& t = load(ring);
    const float step = 2.0f * PI / NODES;
    // Between nodes, at the last node and past it (window N-2, N-1, 0, 1).
    const float angles[] = {
        0.0f, 3.5f * step, 17.25f * step, (NODES - 1) * step, (NODES - 0.5f) * step, (NODES - 0.01f) * step};
    for (float angle : angles) {
        const float f = fraction_of_angle(angle);
        const int32_t node = node_of(t, f);
        SCOPED_TRACE(angle);
        t_vector3 centre{};
        get_track_centre_point_at_distance(t, f, node, centre);
        EXPECT_TRUE(near_point(centre, ring_point(angle), 0.02f));
        t_vector3 ideal{};
        get_ideal_line_point_at_distance(t, f, node, ideal);
        EXPECT_TRUE(near_point(ideal, ring_point(angle, 2.0f), 0.02f));
        t_vector3 offset{};
        get_ideal_line_offset_point(t, f, node, -3.0f, offset);
        EXPECT_TRUE(near_point(offset, ring_point(angle, -1.0f), 0.02f));
        EXPECT_NEAR(interpolate_track_value_at_distance(t, f, node), 2.0f, 1e-5f);

        t_vector3 direction{};
        get_track_direction_at_distance(t, f, node, direction);
        EXPECT_TRUE(near_point(direction, {-std::sin(angle), 0.0f, std::cos(angle)}, 0.01f));
        t_vector3 side{};
        get_track_side_at_distance(t, f, node, side);
        EXPECT_TRUE(near_point(side, {-std::cos(angle), 0.0f, -std::sin(angle)}, 0.01f)) << "to the left";
        t_vector3 normal{};
        get_ideal_line_normal_at_distance(t, f, node, normal);
        EXPECT_TRUE(near_point(normal, side, 0.01f));
    }
    // A fraction before its node's own is held at that node.
    t_vector3 held{};
    get_track_centre_point_at_distance(t, 0.0f, 5, held);
    EXPECT_TRUE(near_point(held, ring_point(5.0f * step), 1e-4f));
}

TEST_F(track_file, the_offset_spline_runs_from_the_last_node_over_the_line)
{
    for (int32_t i = 0; i < NODES; ++i) {
        ring.nodes[static_cast<std::size_t>(i)].offset = 0.0f;
    }
    ring.nodes[NODES - 1].offset = 1.0f;
    ring.nodes[0].offset = 3.0f;
    const t_track_data& t = load(ring);
    const float at_last = static_cast<float>(NODES - 1) / NODES;
    const float halfway = (static_cast<float>(NODES) - 0.5f) / NODES;
    EXPECT_FLOAT_EQ(interpolate_track_value_at_distance(t, at_last, NODES - 1), 1.0f);
    // Catmull-Rom midpoint of 0, 1, 3, 0: (-0 + 9 + 27 - 0) / 16.
    EXPECT_NEAR(interpolate_track_value_at_distance(t, halfway, NODES - 1), 2.25f, 1e-5f);
    EXPECT_NEAR(interpolate_track_value_at_distance(t, 0.999999f, NODES - 1), 3.0f, 1e-3f);
}

TEST_F(track_file, offsets_are_held_to_the_road_or_to_fifty_metres)
{
    ring.nodes[20].width = 10.0f;
    ring.nodes[21].width = 10.0f;
    const t_track_data& t = load(ring);
    const float step = 2.0f * PI / NODES;
    const float f = 20.0f / NODES;
    t_vector3 p{};
    get_track_offset_point(t, f, 20, 20.0f, 1, p);
    EXPECT_TRUE(near_point(p, ring_point(20.0f * step, 4.0f), 1e-3f)) << "width 10: +-4 m";
    get_track_offset_point(t, f, 20, -20.0f, 1, p);
    EXPECT_TRUE(near_point(p, ring_point(20.0f * step, -4.0f), 1e-3f));
    get_track_offset_point(t, f, 20, 80.0f, 0, p);
    EXPECT_TRUE(near_point(p, ring_point(20.0f * step, 50.0f), 1e-3f));
    get_track_offset_point(t, f, 20, 1.0f, 0, p);
    EXPECT_TRUE(near_point(p, ring_point(20.0f * step, 3.0f), 1e-3f));
}

TEST_F(track_file, open_lines_are_held_at_both_ends)
{
    const t_track_data& t = load(ring);
    struct t_case {
        float fraction;
        float x;  // metres along the pit line
        float tolerance;
    };
    const t_case cases[] = {
        {0.5f, 20.0f, 1e-4f},   // evenly spaced collinear points: linear in the middle
        {0.6f, 24.0f, 1e-4f},   //
        {0.0f, 0.0f, 1e-5f},    // the first point: window (0, 0, 1, 2)
        {0.75f, 30.0f, 1e-4f},  // the second last
        {1.0f, 40.0f, 1e-5f},   // the last point: held at count - 1, an empty span
        {1.5f, 40.0f, 1e-5f},   // beyond the end
        {-0.2f, 0.0f, 1e-5f},   // before the start
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.fraction);
        t_vector3 p{};
        get_secondary_line_point_at_distance(t, c.fraction, p);
        EXPECT_TRUE(near_point(p, {c.x, 0.0f, -150.0f}, c.tolerance));
        get_tertiary_line_point_at_distance(t, c.fraction, p);
        EXPECT_TRUE(near_point(p, {c.x, 0.0f, -158.0f}, c.tolerance));
        t_vector3 direction{};
        get_secondary_line_direction_at_distance(t, c.fraction, direction);
        EXPECT_TRUE(near_point(direction, {1.0f, 0.0f, 0.0f}, 1e-3f));
        t_vector3 normal{};
        get_secondary_line_normal_at_distance(t, c.fraction, normal);
        EXPECT_TRUE(near_point(normal, {0.0f, 0.0f, -1.0f}, 1e-3f)) << "to the right, toward the garages";
    }
}

TEST_F(track_file, a_track_without_pit_or_garage_points_answers_zero)
{
    ring.pit_line.clear();
    ring.garage_line.clear();
    const t_track_data& t = load(ring);
    EXPECT_EQ(t.pit_line_count, 0);
    t_vector3 p{1.0f, 1.0f, 1.0f};
    get_secondary_line_point_at_distance(t, 0.5f, p);
    EXPECT_TRUE(near_point(p, {}, 0.0f));
    get_secondary_line_direction_at_distance(t, 0.5f, p);
    EXPECT_TRUE(near_point(p, {}, 0.0f));
    get_tertiary_line_point_at_distance(t, 0.5f, p);
    EXPECT_TRUE(near_point(p, {}, 0.0f));
    EXPECT_EQ(find_wrapped_table_interval(t, 0.5f, 3), 0);
    EXPECT_EQ(find_wrapped_table_interval_b(t, 0.5f, 3), 0);
    EXPECT_FLOAT_EQ(t.reference_lap_times[2], ring.reference_lap_times[2]) << "the values still follow";
}

TEST(track_intervals, searches_find_their_interval_and_always_end)
{
    float loop[] = {0.0f, 0.25f, 0.5f, 0.75f};
    float pit[] = {0.0f, 0.2f, 0.4f, 0.6f, 1.0f};
    t_track_data t{};
    t.node_fractions = loop;
    t.node_count = 4;
    t.pit_line_fractions = pit;
    t.pit_line_count = 5;
    struct t_loop_case {
        float x;
        int32_t node;
    };
    for (const t_loop_case& c : {t_loop_case{0.0f, 0},
                                 {0.25f, 1},
                                 {0.3f, 1},
                                 {0.74f, 2},
                                 {0.75f, 3},
                                 {0.99f, 3},
                                 {-0.5f, 0},
                                 {NAN, 0}}) {
        EXPECT_EQ(find_float_table_interval(t, c.x), c.node) << c.x;
    }
    struct t_pit_case {
        float x;
        int32_t start;
        int32_t point;
    };
    for (const t_pit_case& c : {t_pit_case{0.5f, 0, 2},
                                {0.5f, 3, 2},
                                {0.5f, 13, 2},
                                {0.5f, -6, 2},
                                {0.1f, 4, 0},
                                {1.0f, 0, 4},
                                {2.0f, 1, 4},
                                {-0.1f, 2, 0},
                                {NAN, 1, 0}}) {
        EXPECT_EQ(find_wrapped_table_interval(t, c.x, c.start), c.point) << c.x << " from " << c.start;
    }
    // A table out of order still ends.
    float unsorted[] = {0.0f, 0.6f, 0.2f, 0.9f, 0.1f};
    t.node_fractions = unsorted;
    t.node_count = 5;
    const int32_t node = find_float_table_interval(t, 0.5f);
    EXPECT_GE(node, 0);
    EXPECT_LT(node, 5);
}

// The search from a hint answers as the halving search does, wherever the hint is: near x, far
// from it, or outside the table; a repeated fraction (an empty interval) included.
TEST(track_intervals, the_search_from_a_hint_finds_the_same_node)
{
    constexpr int32_t N = 40;
    float fractions[N];
    float f = 0.0f;
    for (int32_t i = 0; i < N; ++i) {
        fractions[i] = f;
        f += i == 17 ? 0.0f : 0.01f + 0.003f * static_cast<float>(i % 5);
    }
    t_track_data t{};
    t.node_fractions = fractions;
    t.node_count = N;
    std::vector<float> xs = {-0.1f, 0.0f, fractions[17], fractions[18], fractions[N - 1], 0.999f, 1.5f, NAN};
    for (int32_t k = 0; k <= 400; ++k) {
        xs.push_back(static_cast<float>(k) * 0.0025f);
    }
    for (float x : xs) {
        const int32_t expected = find_float_table_interval(t, x);
        for (int32_t hint = -3; hint < N + 3; ++hint) {
            ASSERT_EQ(find_float_table_interval_near(t, x, hint), expected) << x << " from " << hint;
        }
    }
}

// The loaders reach the file through the track database: data\<FILENAME>.dat of each record.
TEST_F(built_databases, a_track_of_the_database_loads_its_file_and_reports_its_length)
{
    char stem[TRACK_FILE_NAME_CAPACITY];
    get_track_file_stem(3, stem);
    t_fixture_track fixture = make_ring_track(RADIUS, NODES);
    write_test_file(std::string("data/") + stem + ".dat", write_track_file(fixture));
    const int32_t blocks = memory_statistics.live_blocks;
    t_track_data* t = load_track_data(3);
    EXPECT_EQ(t->node_count, NODES);
    free_track_data(t);
    EXPECT_EQ(memory_statistics.live_blocks, blocks) << "every array is freed";
    EXPECT_FLOAT_EQ(get_track_length_from_file(3), fixture.lap_length);
    EXPECT_EQ(get_track_length_from_file(12), 0.0f);
    EXPECT_EQ(get_track_length_from_file(-1), 0.0f);
}
