#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "support/test_folder.h"

namespace {

bool movie_playing()
{
    return true;
}

class files : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("files");
        write_test_file("Data/Tracks.dat", "track data");
        write_test_file("empty.dat", "");
        write_test_file("blocker", "a file where a folder is expected");
    }
    void TearDown() override { remove_test_folder(folder); }
    t_test_folder folder;
};

using files_death = files;

}  // namespace

TEST_F(files, exists_and_size_answer_for_files_only)
{
    EXPECT_EQ(file_exists("data\\tracks.dat"), 1);
    EXPECT_EQ(get_file_size("DATA\\TRACKS.DAT"), 10);
    EXPECT_EQ(file_exists("data\\other.dat"), 0);
    EXPECT_EQ(get_file_size("data\\other.dat"), 0);
    // A folder opens for reading on this system, but it is no file.
    EXPECT_EQ(file_exists("data"), 0);
    EXPECT_EQ(get_file_size("data"), 0);
}

TEST_F(files, stream_records_are_released_and_refused_when_all_are_in_use)
{
    std::vector<std::FILE*> streams;
    for (int32_t i = 0; i < FILE_TABLE_CAPACITY; ++i) {
        std::FILE* stream = safe_fopen("data\\tracks.dat", "rb");
        ASSERT_NE(stream, nullptr) << i;
        streams.push_back(stream);
    }
    EXPECT_EQ(safe_fopen("data\\tracks.dat", "rb"), nullptr);
    EXPECT_EQ(safe_fclose(streams.front()), 0);
    std::FILE* again = safe_fopen("data\\tracks.dat", "rb");
    ASSERT_NE(again, nullptr);
    char text[16] = {};
    EXPECT_EQ(safe_fseek(again, 6, SEEK_SET), 0);
    EXPECT_EQ(safe_fread(text, 1, sizeof text, again), 4u);
    EXPECT_STREQ(text, "data");
    streams.front() = again;
    for (std::FILE* stream : streams) {
        safe_fclose(stream);
    }
}

TEST_F(files, whole_files_and_mappings)
{
    t_memory_file file{};
    uint8_t* block = safe_mopen("data\\tracks.dat", &file);
    EXPECT_EQ(file.data, block);
    EXPECT_EQ(file.position, block);
    EXPECT_EQ(file.size, 10);
    EXPECT_EQ(get_memory_block_size(block), 10u);
    EXPECT_EQ(free_file_buffer(block), 1);
    uint8_t* empty = safe_mopen("empty.dat", &file);
    EXPECT_EQ(file.size, 0);
    free_file_buffer(empty);

    const void* first = safe_readonly_mopen("data\\tracks.dat");
    const void* second = map_file_into_memory("Data\\Tracks.dat");
    ASSERT_NE(first, second);
    EXPECT_EQ(std::string(static_cast<const char*>(first), get_mapped_file_size(first)), "track data");
    EXPECT_EQ(close_mapped_file(first), 1);
    EXPECT_EQ(unmap_file(second), 1);
}

TEST_F(files_death, failures_name_the_file)
{
    EXPECT_DEATH(safe_fopen("data\\missing.dat", "rb"), "Error opening file for reading: data.missing.dat");
    EXPECT_DEATH(safe_fopen("data", "rb"), "Error opening file for reading: data");
    EXPECT_DEATH(safe_fopen("blocker\\new.dat", "wb"), "Error opening file for writing: blocker.new.dat");
    EXPECT_DEATH(safe_fopen("blocker\\new.dat", "a"), "Error opening file blocker.new.dat");
    EXPECT_DEATH(safe_mopen("data\\missing.dat", nullptr), "FILES: Unable to read in file data.missing.dat");
    EXPECT_DEATH(safe_mopen("data", nullptr), "FILES: Unable to read in file data");
    EXPECT_DEATH(map_file_into_memory("missing.dat"), "FILES: Unable to memory map file missing.dat");
    EXPECT_DEATH(map_file_into_memory("data"), "FILES: Unable to memory map file data");
    int other = 0;
    EXPECT_DEATH(unmap_file(&other), "FILES: Unable to locate memory mapped file to unmap file.");
    EXPECT_DEATH(safe_fclose(stdout), "Unable to locate file to close.");
}

TEST_F(files_death, opens_are_refused_while_a_movie_streams)
{
    set_movie_stream_query(movie_playing);
    EXPECT_EQ(file_exists("data\\tracks.dat"), 1);
    EXPECT_EQ(get_file_size("data\\tracks.dat"), 10);
    EXPECT_DEATH(safe_fopen("data\\tracks.dat", "rb"),
                 "FILES: safe_fopen Error \\(data.tracks.dat\\) - Movie Streaming Currently In Progress");
    EXPECT_DEATH(safe_mopen("data\\tracks.dat", nullptr),
                 "FILES: safe_mopen Error \\(data.tracks.dat\\) - Movie Streaming Currently In Progress");
    EXPECT_DEATH(
        safe_readonly_mopen("data\\tracks.dat"),
        "FILES: safe_readonly_mopen Error \\(data.tracks.dat\\) - Movie Streaming Currently In Progress");
    set_movie_stream_query(nullptr);
}
