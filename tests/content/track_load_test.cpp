// Every built track in every weather through the game's own loader: the sector grid, ground under
// the whole centre line, ideal line and pit line of its track data file, and nothing left over
// once it is unloaded. Needs the built game folder.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "graphics/objects/object_database.h"
#include "host/host_files.h"
#include "platform/memory.h"
#include "tracks/track_list.h"

namespace fs = std::filesystem;

namespace {

struct t_weather_case {
    std::string directory;
    std::string file_stem;
};

std::vector<t_weather_case> every_weather_directory()
{
    std::vector<t_track_entry> tracks;
    std::string error;
    EXPECT_TRUE(read_track_list(fs::path(KVR_SOURCE_DIR) / "content" / "data" / "tracks.dat", tracks, error));
    std::vector<t_weather_case> cases;
    for (const t_track_entry& track : tracks) {
        for (const std::string& directory : track_weather_directories(track)) {
            cases.push_back({directory, track.file_stem});
        }
    }
    return cases;
}

struct t_coverage {
    int32_t points = 0;
    int32_t missing = 0;
    int32_t tilted = 0;  // normals far from up: the road is never steeper than this
};

void probe(t_coverage& coverage, t_elevation_cache* cache, float x, float z)
{
    float height = 0.0f;
    t_vector4 normal{};
    ++coverage.points;
    if (get_track_elevation(x, z, height, normal, cache) == 0) {
        ++coverage.missing;
    } else if (!(normal.y > 0.8f)) {
        ++coverage.tilted;
    }
}

class every_built_track : public ::testing::TestWithParam<t_weather_case> {
protected:
    void SetUp() override
    {
        if (!fs::exists(fs::path(KVR_DIST_DIR) / "3ddata" / "tracks" / GetParam().directory)) {
            GTEST_SKIP() << "the tracks are not built";
        }
        previous = fs::current_path().string();
        ASSERT_TRUE(host_set_current_folder(KVR_DIST_DIR));
        static bool started = false;
        if (!started) {
            init_track_module();
            // The file layer makes its tables at the first mapped file and keeps them.
            load_track(GetParam().directory.c_str());
            unload_track();
            started = true;
        }
    }

    void TearDown() override
    {
        if (!previous.empty()) {
            host_set_current_folder(previous);
        }
    }

    std::string previous;
};

TEST_P(every_built_track, loads_with_ground_under_its_lines_and_unloads_clean)
{
    const t_weather_case& weather = GetParam();
    const int32_t blocks_before = memory_statistics.live_blocks;
    load_track(weather.directory.c_str());
    const t_track_grid& grid = track_sectors.grid;
    EXPECT_EQ(grid.cell_size, 128.0f);
    EXPECT_GT(grid.cell_count, 100);
    EXPECT_NE(track_load_state.sky_dome, NO_3D_OBJECT);
    EXPECT_NE(track_load_state.placed_objects, NO_3D_OBJECT);
    const std::string file = "data\\" + weather.file_stem + ".dat";
    t_track_data* track = load_track_data_file(file.c_str());
    ASSERT_NE(track, nullptr);
    t_elevation_cache* cache = create_elevation_cache();
    t_coverage centre, ideal, pit;
    for (int32_t i = 0; i < track->node_count; ++i) {
        const t_vector4& c = track->centre_points[i];
        const t_vector4& s = track->side_vectors[i];
        const float offset = track->ideal_line_offsets[i];
        probe(centre, cache, c.x, c.z);
        probe(ideal, cache, c.x + s.x * offset, c.z + s.z * offset);
        // Halfway to the next node as well: the ground has no gaps between them.
        const t_vector4& n = track->centre_points[(i + 1) % track->node_count];
        probe(centre, cache, 0.5f * (c.x + n.x), 0.5f * (c.z + n.z));
    }
    for (int32_t j = 0; j < track->pit_line_count; ++j) {
        probe(pit, cache, track->pit_line_points[j].x, track->pit_line_points[j].z);
    }
    for (int32_t j = 0; j < track->garage_line_count; ++j) {
        probe(pit, cache, track->garage_line_points[j].x, track->garage_line_points[j].z);
    }
    EXPECT_GT(centre.points, 800);
    EXPECT_EQ(centre.missing, 0);
    EXPECT_EQ(ideal.missing, 0);
    EXPECT_EQ(pit.missing, 0);
    EXPECT_EQ(centre.tilted + ideal.tilted + pit.tilted, 0);
    destroy_elevation_cache(cache);
    free_track_data(track);
    unload_track();
    check_elevation_caches_released();
    EXPECT_EQ(memory_statistics.live_blocks, blocks_before);
}

std::string case_name(const ::testing::TestParamInfo<t_weather_case>& info)
{
    return info.param.directory;
}

INSTANTIATE_TEST_SUITE_P(tracks, every_built_track, ::testing::ValuesIn(every_weather_directory()),
                         case_name);

}  // namespace
