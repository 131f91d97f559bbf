#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "support/test_folder.h"
#include "track_data_checks.h"
#include "track_file_writer.h"

namespace {

std::string joined(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& p : problems) {
        text += p + "\n";
    }
    return text;
}

std::vector<std::string> check_fixture(const t_fixture_track& fixture)
{
    write_test_file("data/trk_check.dat", write_track_file(fixture));
    t_track_data* track = load_track_data_file("data\\trk_check.dat");
    std::vector<std::string> problems = check_track_data(*track);
    free_track_data(track);
    return problems;
}

}  // namespace

TEST(track_data_checks, a_sound_file_passes_and_each_broken_rule_is_named)
{
    t_test_folder folder = make_test_folder("track_checks");
    const t_fixture_track ring = make_ring_track(100.0f, 64);
    EXPECT_EQ(joined(check_fixture(ring)), "");

    struct t_case {
        const char* breaks;
        void (*spoil)(t_fixture_track&);
    };
    const t_case cases[] = {
        {"fraction", [](t_fixture_track& t) { t.nodes[7].fraction += 0.003f; }},
        {"turned left",
         [](t_fixture_track& t) {
             t_fixture_vector& s = t.nodes[3].side;
             s = {-s.x, 0.0f, -s.z};
         }},
        {"leaves the road", [](t_fixture_track& t) { t.nodes[9].offset = 5.5f; }},
        {"corner radius", [](t_fixture_track& t) { t.nodes[12].radius = 98.0f; }},
        {"ideal segment length", [](t_fixture_track& t) { t.nodes[2].ideal_length = 20.0f; }},
        {"pit line: fraction 2", [](t_fixture_track& t) { t.pit_line[2].fraction = 0.2f; }},
        {"garage line: fractions run", [](t_fixture_track& t) { t.garage_line[4].fraction = 0.9f; }},
        {"pit-lane end", [](t_fixture_track& t) { t.pit_lane_end = 0.97f; }},
        {"last garage", [](t_fixture_track& t) { t.garage_count = 12; }},
        {"side parity", [](t_fixture_track& t) { t.side_parity = 2; }},
    };
    for (const t_case& c : cases) {
        t_fixture_track spoiled = ring;
        c.spoil(spoiled);
        EXPECT_NE(joined(check_fixture(spoiled)).find(c.breaks), std::string::npos) << c.breaks;
    }
    remove_test_folder(folder);
}

// The builder's track data files keep the documented rules.
TEST(track_data_checks, every_built_track_file_keeps_the_rules)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(KVR_DIST_DIR) / "data";
    std::vector<fs::path> files;
    if (fs::exists(data)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("trk_", 0) == 0 && entry.path().extension() == ".dat") {
                files.push_back(entry.path());
            }
        }
    }
    if (files.empty()) {
        GTEST_SKIP() << "no track data built yet";
    }
    for (const fs::path& file : files) {
        t_track_data* track = load_track_data_file(file.string().c_str());
        EXPECT_EQ(joined(check_track_data(*track)), "") << file.filename();
        free_track_data(track);
    }
}
