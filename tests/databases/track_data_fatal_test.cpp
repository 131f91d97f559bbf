#include <string>

#include <gtest/gtest.h>

#include "databases/db_track.h"
#include "databases/track/track_data.h"
#include "support/test_folder.h"
#include "track_file_writer.h"

namespace {

constexpr int32_t NODES = 16;
constexpr int32_t NODE_COUNT_LINE = 22;
constexpr int32_t LAP_LENGTH_LINE = 23;
constexpr int32_t FIRST_SPACING_LINE = 24 + 6;  // line 6 of node 0
constexpr const char* FILE_NAME = "data\\trk_ring.dat";

// The documented text of a small ring with one line changed.
std::string ring_with_line(int32_t number, const std::string& line)
{
    return replace_line(write_track_file(make_ring_track(50.0f, NODES)), number, line);
}

// The 1-based line of the pit or garage count (the line after the label).
int32_t count_line(const std::string& text, const char* label)
{
    return find_line(text, label) + 1;
}

std::string ring_with_count(const char* label, const std::string& count)
{
    const std::string text = write_track_file(make_ring_track(50.0f, NODES));
    return replace_line(text, count_line(text, label), count);
}

struct t_bad_track_file {
    const char* name;
    std::string text;
    const char* message;
};

class bad_track_file : public ::testing::TestWithParam<t_bad_track_file> {
protected:
    void SetUp() override { folder = make_test_folder("bad_track_data"); }
    void TearDown() override { remove_test_folder(folder); }
    t_test_folder folder;
};

const t_bad_track_file bad_files[] = {
    {"no_node_count", ring_with_line(NODE_COUNT_LINE, "// none"),
     "TRACK: data\\\\trk_ring.dat: node count 0 is not 1 to 65536"},
    {"no_nodes", ring_with_line(NODE_COUNT_LINE, "0"), "TRACK: data\\\\trk_ring.dat: node count 0 is not 1"},
    {"negative_node_count", ring_with_line(NODE_COUNT_LINE, "-3"), "node count -3 is not 1 to 65536"},
    {"oversized_node_count", ring_with_line(NODE_COUNT_LINE, "70000"), "node count 70000 is not 1 to 65536"},
    {"zero_lap_length", ring_with_line(LAP_LENGTH_LINE, "0"),
     "TRACK: data\\\\trk_ring.dat: lap length 0.000000 is not above 0"},
    {"negative_lap_length", ring_with_line(LAP_LENGTH_LINE, "-20.5"), "lap length -20.500000 is not above 0"},
    {"unreadable_lap_length", ring_with_line(LAP_LENGTH_LINE, "long"), "lap length 0.000000 is not above 0"},
    {"zero_spacing", ring_with_line(FIRST_SPACING_LINE, "0 -48"),
     "TRACK: data\\\\trk_ring.dat: node spacing 0.000000 is not above 0"},
    {"negative_spacing", ring_with_line(FIRST_SPACING_LINE, "-1 -48"),
     "node spacing -1.000000 is not above 0"},
    {"negative_pit_line_count", ring_with_count("// pit line", "-1"),
     "TRACK: data\\\\trk_ring.dat: pit line count -1 is not 0 to 65536"},
    {"oversized_pit_line_count", ring_with_count("// pit line", "65537"), "pit line count 65537 is not 0"},
    {"negative_garage_line_count", ring_with_count("// garage line", "-2"), "garage line count -2 is not 0"},
    {"oversized_garage_line_count", ring_with_count("// garage line", "99999999"),
     "garage line count 99999999 is not 0"},
};

}  // namespace

TEST_P(bad_track_file, is_refused_with_the_file_named)
{
    const t_bad_track_file& bad = GetParam();
    write_test_file("data/trk_ring.dat", bad.text);
    EXPECT_DEATH(load_track_data_file(FILE_NAME), std::string("ERROR: .*") + bad.message);
}

INSTANTIATE_TEST_SUITE_P(track_data, bad_track_file, ::testing::ValuesIn(bad_files),
                         [](const ::testing::TestParamInfo<t_bad_track_file>& info) {
                             return std::string(info.param.name);
                         });

TEST(track_data_fatal, a_missing_file_or_a_track_outside_the_table_is_fatal)
{
    t_test_folder folder = make_test_folder("missing_track_data");
    EXPECT_DEATH(load_track_data_file("data\\nothing.dat"),
                 "TRACK: UNABLE TO OPEN TRACK DATA FILE data.nothing.dat");
    EXPECT_DEATH(load_track_data(12), "TRACK: track index 12 is not 0 to 11");
    EXPECT_DEATH(load_track_data(-1), "TRACK: track index -1 is not 0 to 11");
    remove_test_folder(folder);
}

// Reads stay inside the file and the arrays: long lines and long words, and every cut of a file,
// either load or stop with the reader's message (the checked build's address checker watches).
TEST(track_data_bounds, long_lines_and_every_cut_of_a_file_read_nothing_past_their_ends)
{
    t_test_folder folder = make_test_folder("cut_track_data");
    std::string text = write_track_file(make_ring_track(50.0f, NODES));
    text = replace_line(text, 13, std::string(2000, 'w'));  // the stem word
    text = replace_line(text, 2, std::string(3000, '/'));   // a free line
    write_test_file("data/trk_ring.dat", text);
    t_track_data* whole = load_track_data_file(FILE_NAME);
    EXPECT_EQ(whole->node_count, NODES) << "a long line is still one line";
    EXPECT_EQ(whole->pit_line_count, 5);
    EXPECT_FLOAT_EQ(whole->garage_approach_length, 3.0f);
    free_track_data(whole);

    const std::string plain = write_track_file(make_ring_track(50.0f, NODES));
    constexpr std::size_t CUT_STEP = 97;
    for (std::size_t cut = 0; cut < plain.size(); cut += CUT_STEP) {
        write_test_file("data/trk_ring.dat", plain.substr(0, cut));
        EXPECT_EXIT(
            {
                free_track_data(load_track_data_file(FILE_NAME));
                std::fprintf(stderr, "LOADED\n");
                std::exit(0);
            },
            [](int status) {
                return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
            },
            "(LOADED|ERROR: TRACK: )")
            << "cut at " << cut;
    }
    remove_test_folder(folder);
}

TEST(track_data_bounds, a_file_cut_inside_the_nodes_keeps_what_it_read)
{
    t_test_folder folder = make_test_folder("short_track_data");
    const std::string text = write_track_file(make_ring_track(50.0f, NODES));
    const int32_t node_5_end = 24 + 7 * 5;
    std::string cut;
    for (std::size_t at = 0, line = 0; at < text.size() && line < static_cast<std::size_t>(node_5_end);
         ++line) {
        const std::size_t end = text.find('\n', at);
        cut += text.substr(at, end - at + 1);
        at = end + 1;
    }
    write_test_file("data/trk_ring.dat", cut);
    t_track_data* t = load_track_data_file(FILE_NAME);
    EXPECT_EQ(t->valid, 0);
    EXPECT_NE(t->centre_points[4].x, 0.0f);
    EXPECT_EQ(t->centre_points[5].x, 0.0f) << "unread nodes stay zero";
    EXPECT_EQ(t->pit_line_count, 0);
    free_track_data(t);
    remove_test_folder(folder);
}
