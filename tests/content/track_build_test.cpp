// The builder's circuits: every track of tracks.dat laid out from its source, its racing line, its
// ground cut into sector cells, and its track data file read back by the game's reader.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "support/test_folder.h"
#include "tracks/track_data_file.h"
#include "tracks/track_ground.h"
#include "tracks/track_lap_time.h"
#include "tracks/track_layout.h"
#include "tracks/track_list.h"
#include "tracks/track_racing_line.h"
#include "tracks/track_textures.h"

namespace fs = std::filesystem;

namespace {

const fs::path CONTENT = fs::path(KVR_SOURCE_DIR) / "content";

std::vector<t_track_entry> read_tracks()
{
    std::vector<t_track_entry> tracks;
    std::string error;
    EXPECT_TRUE(read_track_list(CONTENT / "data" / "tracks.dat", tracks, error)) << error;
    return tracks;
}

t_track_layout load_layout(const t_track_entry& track)
{
    t_track_layout layout;
    std::string error;
    const fs::path source = CONTENT / "tracks" / (track.directory + ".txt");
    EXPECT_TRUE(load_track_layout(source.string(), track.length, track.oval, layout, error)) << error;
    return layout;
}

// The ground under a point as the game's height search finds it: the cell under the point, its
// strips in order, the first upward triangle that holds the point.
struct t_ground_hit {
    bool found;
    float height;
    uint16_t texture;
};

float cross_xz(float ux, float uz, float vx, float vz)
{
    return uz * vx - ux * vz;
}

t_ground_hit find_ground(const t_track_ground& ground, float x, float z)
{
    const int32_t column = static_cast<int32_t>(std::floor((x - ground.origin_x) / TRACK_CELL_SIZE));
    const int32_t row = static_cast<int32_t>(std::floor((z - ground.origin_z) / TRACK_CELL_SIZE));
    if (column < 0 || row < 0 || column >= ground.columns || row >= ground.rows) {
        return {false, 0.0f, 0};
    }
    const t_ground_cell& cell = ground.cells[static_cast<std::size_t>(row * ground.columns + column)];
    const float px = x - cell.centre[0];
    const float pz = z - cell.centre[1];
    for (const t_source_batch& batch : cell.ground.batches) {
        for (const std::vector<uint16_t>& strip : batch.strips) {
            for (std::size_t w = 1; w + 1 < strip.size(); ++w) {
                std::array<const t_source_vertex*, 3> t{
                    &batch.vertices[strip[w - 1]], &batch.vertices[strip[w]], &batch.vertices[strip[w + 1]]};
                if ((w & 1) == 0) {
                    std::swap(t[0], t[1]);  // every second triangle of a strip winds the other way
                }
                auto edge = [&](int a, int b) {
                    return cross_xz(t[b]->position[0] - t[a]->position[0],
                                    t[b]->position[2] - t[a]->position[2], px - t[a]->position[0],
                                    pz - t[a]->position[2]);
                };
                const float area =
                    cross_xz(t[1]->position[0] - t[0]->position[0], t[1]->position[2] - t[0]->position[2],
                             t[2]->position[0] - t[0]->position[0], t[2]->position[2] - t[0]->position[2]);
                if (edge(0, 1) < 0.0f || edge(1, 2) < 0.0f || edge(2, 0) < 0.0f || !(area > 0.0f)) {
                    continue;
                }
                // Barycentric height.
                const float l1 = edge(2, 0) / area;
                const float l2 = edge(0, 1) / area;
                const float l0 = 1.0f - l1 - l2;
                return {true, l0 * t[0]->position[1] + l1 * t[1]->position[1] + l2 * t[2]->position[1],
                        batch.texture};
            }
        }
    }
    return {false, 0.0f, 0};
}

bool is_tarmac(uint16_t texture)
{
    return std::string(ground_texture_name(static_cast<t_ground_texture>(texture))).rfind("TARMAC", 0) == 0;
}

class every_track : public ::testing::TestWithParam<std::size_t> {};

std::string track_name(const ::testing::TestParamInfo<std::size_t>& info)
{
    return read_tracks()[info.param].directory;
}

// Lap length as tracks.dat gives it, 2 to 6 km; an ideal line inside the road (with room for the
// car) that bends less than the centre line.
TEST_P(every_track, lap_and_racing_line)
{
    const t_track_entry track = read_tracks()[GetParam()];
    const t_track_layout layout = load_layout(track);
    ASSERT_FALSE(layout.samples.empty());
    EXPECT_NEAR(layout.lap_length, track.length, 0.5f);
    EXPECT_GE(layout.lap_length, 2000.0f);
    EXPECT_LE(layout.lap_length, 6000.0f);
    t_racing_line line;
    compute_racing_line(layout, line);
    int outside = 0;
    for (std::size_t i = 0; i < layout.samples.size(); ++i) {
        const t_layout_sample& s = layout.samples[i];
        if (line.offset[i] > s.half_width[SIDE_LEFT] - 1.0f ||
            line.offset[i] < -(s.half_width[SIDE_RIGHT] - 1.0f)) {
            ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
    std::vector<t_layout_vector> centre;
    for (const t_layout_sample& s : layout.samples) {
        centre.push_back(s.position);
    }
    // The bending over the lap: the curvature squared along the line's own length.
    auto bending = [](const std::vector<t_layout_vector>& points) {
        const std::vector<float> k = measure_line_curvature(points, 4);
        double sum = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const t_layout_vector& a = points[i];
            const t_layout_vector& b = points[(i + 1) % points.size()];
            sum += static_cast<double>(k[i]) * k[i] * std::hypot(b[0] - a[0], b[2] - a[2]);
        }
        return sum;
    };
    EXPECT_LT(bending(line.points), 0.95 * bending(centre));
    // The line uses the road: somewhere it runs near each edge.
    const auto [low, high] = std::minmax_element(line.offset.begin(), line.offset.end());
    EXPECT_LT(*low, -2.0f);
    EXPECT_GT(*high, 2.0f);
    if (track.oval) {
        EXPECT_TRUE(layout.source.oval);
    }
}

// The circle where a player's car is taken into the pits lies in the pit lane, clear of the
// road: a car on the track, wherever on its width, never enters it.
TEST_P(every_track, the_pit_take_over_circle_is_clear_of_the_road)
{
    const t_track_layout layout = load_layout(read_tracks()[GetParam()]);
    const t_pit_lines pit = make_pit_lines(layout);
    const auto entry = std::min_element(pit.pit.begin(), pit.pit.end(), [&](const auto& a, const auto& b) {
        return std::fabs(a.fraction - pit.entry_point) < std::fabs(b.fraction - pit.entry_point);
    });
    ASSERT_NE(entry, pit.pit.end());
    EXPECT_GE(pit.entry_radius, 3.0f);
    float nearest = std::numeric_limits<float>::max();
    for (const t_layout_sample& s : layout.samples) {
        for (const float offset : {s.half_width[SIDE_LEFT], 0.0f, -s.half_width[SIDE_RIGHT]}) {
            const float x = s.position[0] + s.left[0] * offset - entry->position[0];
            const float z = s.position[2] + s.left[2] * offset - entry->position[2];
            nearest = std::min(nearest, std::hypot(x, z));
        }
    }
    EXPECT_GT(nearest, pit.entry_radius) << "the circle reaches the road";
}

// The game's height search finds the road under the centre line, the racing line, the pit line,
// the garage line, the grid and the garages, at the heights the layout gives them.
TEST_P(every_track, ground_under_every_line)
{
    const t_track_entry track = read_tracks()[GetParam()];
    const t_track_layout layout = load_layout(track);
    t_track_ground ground;
    build_track_ground(layout, t_track_weather::DRY, 0, ground);
    t_racing_line line;
    compute_racing_line(layout, line);
    int missing = 0, off_road = 0;
    float worst_height = 0.0f;
    for (std::size_t i = 0; i < layout.samples.size(); ++i) {
        const t_layout_sample& s = layout.samples[i];
        for (const t_layout_vector& p : {s.position, line.points[i]}) {
            const t_ground_hit hit = find_ground(ground, p[0], p[2]);
            missing += hit.found ? 0 : 1;
            off_road += hit.found && !is_tarmac(hit.texture) ? 1 : 0;
            worst_height = std::max(worst_height, hit.found ? std::fabs(hit.height - p[1]) : 0.0f);
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(off_road, 0);
    // Within a couple of centimetres: the ground is flat between its cross lines.
    EXPECT_LT(worst_height, 0.03f);
    const t_pit_lines pit = make_pit_lines(layout);
    ASSERT_GT(pit.pit.size(), 100u);
    ASSERT_GT(pit.garage.size(), 10u);
    std::vector<t_layout_vector> places;
    for (const t_line_point& p : pit.pit) {
        places.push_back(p.position);
    }
    for (const t_line_point& p : pit.garage) {
        places.push_back(p.position);
    }
    for (const t_layout_spot& spot : layout.grid) {
        places.push_back(spot.position);
    }
    for (const t_layout_spot& spot : layout.garages) {
        places.push_back(spot.position);
    }
    missing = 0;
    int wrong_height = 0;
    for (const t_layout_vector& p : places) {
        const t_ground_hit hit = find_ground(ground, p[0], p[2]);
        missing += hit.found ? 0 : 1;
        wrong_height += hit.found && std::fabs(hit.height - p[1]) > 0.05f ? 1 : 0;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrong_height, 0);
    EXPECT_GE(layout.garages.size(), 12u);
    EXPECT_GE(layout.grid.size(), 12u);
}

// Every ground triangle faces up inside its own cell; geometry within the database's limits; a
// piece spans its whole cell, so that its width gives the sector size.
TEST_P(every_track, ground_pieces_keep_the_database_rules)
{
    const t_track_layout layout = load_layout(read_tracks()[GetParam()]);
    t_track_ground ground;
    build_track_ground(layout, t_track_weather::NIGHT, 0, ground);
    const float half = TRACK_CELL_SIZE * 0.5f;
    int downward = 0, outside = 0, symmetric = 0, uv_out = 0;
    for (const t_ground_cell& cell : ground.cells) {
        std::size_t vertices = 0;
        float min_x = 1e30f, max_x = -1e30f;
        for (const t_source_batch& batch : cell.ground.batches) {
            vertices += batch.vertices.size();
            for (const t_source_vertex& v : batch.vertices) {
                min_x = std::min(min_x, v.position[0]);
                max_x = std::max(max_x, v.position[0]);
                // The track's ground reaches 1 or 2 cm past the edges, the land not at all.
                outside += std::fabs(v.position[0]) > half + 0.02f || std::fabs(v.position[2]) > half + 0.02f
                               ? 1
                               : 0;
                uv_out += std::fabs(v.uv[0]) >= 15.99f || std::fabs(v.uv[1]) >= 15.99f ? 1 : 0;
            }
            for (const std::vector<uint16_t>& strip : batch.strips) {
                for (std::size_t w = 1; w + 1 < strip.size(); ++w) {
                    std::array<const t_source_vertex*, 3> t{&batch.vertices[strip[w - 1]],
                                                            &batch.vertices[strip[w]],
                                                            &batch.vertices[strip[w + 1]]};
                    if ((w & 1) == 0) {
                        std::swap(t[0], t[1]);
                    }
                    const float area = cross_xz(
                        t[1]->position[0] - t[0]->position[0], t[1]->position[2] - t[0]->position[2],
                        t[2]->position[0] - t[0]->position[0], t[2]->position[2] - t[0]->position[2]);
                    downward += area < -1e-6f ? 1 : 0;  // flat ones (no area) are skipped by the search
                }
            }
        }
        EXPECT_LT(vertices, 65535u);
        symmetric += min_x == -max_x && max_x == half ? 1 : 0;
    }
    EXPECT_EQ(downward, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(uv_out, 0);
    EXPECT_GT(symmetric, 0);
    // The cell size is a power of two, and the cells' centres lie on its grid.
    EXPECT_EQ(std::fmod(TRACK_CELL_SIZE, 2.0f), 0.0f);
    EXPECT_EQ(std::fmod(ground.origin_x + 0.5f * TRACK_CELL_SIZE, TRACK_CELL_SIZE), 0.0f);
}

// The game stands grid place p where the track data file puts it (the grid length, the side
// parity and the column share): on the builder's grid slot p, whose front is painted on the road.
TEST_P(every_track, the_game_s_grid_places_are_the_builder_s_grid_slots)
{
    t_test_folder folder = make_test_folder("track_grid_places");
    const t_track_layout layout = load_layout(read_tracks()[GetParam()]);
    t_racing_line line;
    compute_racing_line(layout, line);
    write_test_file("data/trk_test.dat", make_track_data_file(layout, line, 0, "trk_test"));
    t_track_data* data = load_track_data_file("data\\trk_test.dat");
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(layout.grid.empty());
    for (std::size_t p = 0; p < layout.grid.size(); ++p) {
        SCOPED_TRACE(p);
        const float place = static_cast<float>(p);
        const float fraction = 1.0f - (place * 25.0f + 200.0f) / data->grid_length;
        const int32_t node = find_float_table_interval(*data, fraction);
        const float side = (static_cast<int32_t>(p) + data->side_parity) % 2 != 0 ? 1.0f : -1.0f;
        const float column = side * GRID_COLUMN_SHARE * 0.5f * data->node_widths[node];
        t_vector3 point{};
        get_track_offset_point(*data, fraction, node, column - data->ideal_line_offsets[node], 0, point);
        const t_layout_vector& slot = layout.grid[p].position;
        // Within the painted column (over 2 m wide); the other column or slot lies 4 m and more away.
        EXPECT_LT(std::hypot(point.x - slot[0], point.z - slot[2]), 0.75f);
    }
    free_track_data(data);
    remove_test_folder(folder);
}

INSTANTIATE_TEST_SUITE_P(tracks, every_track, ::testing::Range<std::size_t>(0, 12), track_name);

// The track data file as the game reads it: the documented nodes, lines and values.
TEST(track_data_file, the_game_reads_back_nodes_lines_and_values)
{
    t_test_folder folder = make_test_folder("track_data_file");
    const t_track_entry track = read_tracks()[0];
    const t_track_layout layout = load_layout(track);
    t_racing_line line;
    compute_racing_line(layout, line);
    write_test_file("data/trk_test.dat", make_track_data_file(layout, line, 0, "trk_test"));
    t_track_data* data = load_track_data_file("data\\trk_test.dat");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->valid, 1);
    EXPECT_NEAR(data->lap_length, track.length, 0.5f);
    EXPECT_NEAR(data->node_spacing * static_cast<float>(data->node_count), data->lap_length, 0.01f);
    EXPECT_NEAR(data->centre_points[0].x, layout.samples[0].position[0], 0.01f);
    // Node 0 lies on the start line and its side vector points left of the way the track runs.
    const t_layout_sample& start = layout.samples[0];
    EXPECT_NEAR(data->side_vectors[0].x, start.left[0], 1e-3f);
    EXPECT_NEAR(data->side_vectors[0].z, start.left[2], 1e-3f);
    // Grid slots 8 m apart, the first 64 m behind the line.
    EXPECT_NEAR(data->grid_length, layout.lap_length * 25.0f / 8.0f, 0.01f);
    // The first garage's middle: the layout's first garage beside the pit line there.
    const float middle = data->garage_area_start + 0.5f * data->garage_length / data->pit_line_length;
    const int32_t m = data->pit_line_count;
    int32_t nearest = 0;
    for (int32_t j = 0; j < m; ++j) {
        if (std::fabs(data->pit_line_fractions[j] - middle) <
            std::fabs(data->pit_line_fractions[nearest] - middle)) {
            nearest = j;
        }
    }
    const t_vector4& beside = data->pit_line_points[nearest];
    const t_layout_vector& garage = layout.garages.front().position;
    EXPECT_LT(std::hypot(beside.x - garage[0], beside.z - garage[2]), 30.0f);
    // Every car of a category (12) has its garage inside the garage area.
    const float twelfth = data->garage_area_start +
                          (11.0f * data->garage_spacing + data->garage_length) / data->pit_line_length;
    EXPECT_LE(twelfth, data->garage_area_end);
    EXPECT_LT(data->pit_lane_end, 0.95f);
    for (float lap : data->reference_lap_times) {
        EXPECT_GT(lap, 60.0f);
        EXPECT_LT(lap, 160.0f);
    }
    EXPECT_LT(data->reference_lap_times[0], data->reference_lap_times[1]);
    EXPECT_LT(data->reference_lap_times[1], data->reference_lap_times[2]);
    free_track_data(data);

    // Lap times measured in races stand in for the estimate; a category without one keeps it.
    t_track_layout measured = layout;
    measured.source.lap_times = {91.5f, 0.0f, 0.0f};
    write_test_file("data/trk_test.dat", make_track_data_file(measured, line, 0, "trk_test"));
    data = load_track_data_file("data\\trk_test.dat");
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->reference_lap_times[0], 91.5f);
    EXPECT_NEAR(data->reference_lap_times[1], estimate_lap_times(line)[1], 0.001f);
    free_track_data(data);
    remove_test_folder(folder);
}

// Sources that cannot make a circuit are refused with a reason.
TEST(track_layout, faulty_sources_are_refused)
{
    const std::string pit =
        "pit right entry -300 exit 300 offset 24 width 12 merge 80 garages 12 10 14 from 40\n";
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"point 0 0 radius 0 height 0\npoint 1000 0 radius 50 height 0\n", "at least three points"},
        {"point 0 0 radius 0 height 0\npoint 1000 0 radius 50 height 0\npoint 1000 -600 radius 50 height 0\n"
         "point 0 -600 radius 50 height 0\n",
         "turn of"},
        {"point 0 0 radius 0 height 0\npoint 1000 0 radius 400 height 0\npoint 1000 -300 radius 400 height "
         "0\n"
         "point -500 -300 radius 60 height 0\npoint -500 0 radius 60 height 0\n",
         "overlap"},
        {"point 0 0 radius 0 height 0 lefty 4\n", "unknown point option"},
        {"bogus 3\n", "unknown line"},
        {"point 0 0 height 0\n", "needs its radius and height"},
        {"name \"open\n", "unclosed quote"},
        {"lap_times 90 100\n", "missing value after 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        t_layout_source source;
        t_track_layout layout;
        std::string error;
        const bool parsed = parse_layout_source(pit + c.text, source, error);
        source.lap_length = 3000.0f;
        if (parsed) {
            EXPECT_FALSE(build_track_layout(source, layout, error));
        }
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Two straights laid side by side keep their own ground: the run-off between them ends short of
// the other's, at a barrier, and straights too near for the pit lane between them are refused.
TEST(track_layout, near_parts_of_a_lap_share_the_ground_between_them)
{
    const std::string head =
        "pit right entry -300 exit 300 offset 24 width 12 merge 80 garages 12 10 14 from 40\n";
    auto layout_with_gap = [&](float gap, float radius, t_track_layout& layout, std::string& error) {
        const std::string r = " radius " + std::to_string(radius) + " height 0\n";
        const std::string text = head + "point 0 0 radius 0 height 0 left 30 wall right 30 wall\n" +
                                 "point 1400 0" + r + "point 1400 " + std::to_string(-gap) + r +
                                 "point -1400 " + std::to_string(-gap) + r + "point -1400 0" + r;
        t_layout_source source;
        EXPECT_TRUE(parse_layout_source(text, source, error)) << error;
        source.lap_length = 5600.0f;
        return build_track_layout(source, layout, error);
    };
    t_track_layout layout;
    std::string error;
    ASSERT_TRUE(layout_with_gap(90.0f, 25.0f, layout, error)) << error;
    // Across from the pit lane and away from it: the two right-hand sides face each other.
    for (const float along : {0.0f, 800.0f}) {
        const t_layout_sample near = sample_layout_at(layout, along);
        const t_layout_sample* far = nullptr;
        float best = 1e30f;
        for (const t_layout_sample& s : layout.samples) {
            const float d =
                std::hypot(s.position[0] - near.position[0], s.position[2] - (near.position[2] - 90.0f));
            if (d < best) {
                best = d;
                far = &s;
            }
        }
        ASSERT_LT(best, 3.0f);
        SCOPED_TRACE(along);
        EXPECT_LE(layout_side_reach(layout, near, SIDE_RIGHT) + layout_side_reach(layout, *far, SIDE_RIGHT),
                  90.0f);
        EXPECT_TRUE(far->sides[SIDE_RIGHT].wall);
    }
    // 30 m apart the pit lane and its garages have no room.
    EXPECT_FALSE(layout_with_gap(30.0f, 12.0f, layout, error));
    EXPECT_NE(error.find("too near"), std::string::npos) << error;
    EXPECT_FALSE(layout.crowded.empty());
}

}  // namespace
