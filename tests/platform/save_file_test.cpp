#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/save_file.h"
#include "support/test_folder.h"

namespace {

class save_file : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("save-file");
        std::filesystem::create_directories("savedata/champ1");
        write_test_file("savedata/empty/empty", "");
        write_test_file("savedata/blocker", "a file where a folder is expected");
    }
    void TearDown() override { remove_test_folder(folder); }
    t_test_folder folder;
};

using save_file_death = save_file;

std::string file_text(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

TEST_F(save_file, writes_replace_and_reads_fit_their_buffer)
{
    const std::vector<uint8_t> first = {1, 2, 3, 4, 5};
    EXPECT_EQ(save_file_exists("savedata\\champ1", "champ1"), 0);
    EXPECT_EQ(write_save_file(first, "savedata\\champ1", "champ1"), 1);
    EXPECT_EQ(save_file_exists("savedata\\champ1", "champ1"), 1);
    const std::vector<uint8_t> second = {9, 8, 7};
    EXPECT_EQ(write_save_file(second, "savedata\\champ1", "champ1"), 1);
    EXPECT_EQ(file_text("savedata/champ1/champ1"), "\x09\x08\x07");

    std::array<uint8_t, 8> buffer{};
    EXPECT_EQ(read_save_file(buffer, "savedata\\champ1", "champ1"), 3);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(read_save_file(std::span<uint8_t>(buffer).first(3), "savedata\\champ1", "champ1"), 3);
    EXPECT_EQ(read_save_file(std::span<uint8_t>(buffer).first(2), "savedata\\champ1", "champ1"),
              SAVE_FILE_READ_FAILED);
    EXPECT_EQ(read_save_file(buffer, "savedata\\champ1", "missing"), 0);
    EXPECT_EQ(read_save_file(buffer, "savedata\\empty", "empty"), 0);

    EXPECT_EQ(write_save_file({}, "savedata\\champ1", "nothing"), 1);
    EXPECT_EQ(save_file_exists("savedata\\champ1", "nothing"), 1);
    EXPECT_EQ(file_text("savedata/champ1/nothing"), "");
}

TEST_F(save_file, a_failed_write_returns_0_and_a_missing_folder_is_made)
{
    const std::vector<uint8_t> data = {1, 2, 3};
    EXPECT_EQ(write_save_file(data, "savedata\\blocker", "champ1"), 0);
    // A missing slot folder is made; a file standing where a folder goes stops the write.
    EXPECT_EQ(write_save_file(data, "savedata\\replay3", "replay3"), 1);
    EXPECT_EQ(save_file_exists("savedata\\replay3", "replay3"), 1);
    EXPECT_EQ(file_text("savedata/blocker"), "a file where a folder is expected");
    const std::string long_name(300, 'n');
    EXPECT_EQ(write_save_file(data, "savedata\\champ1", long_name.c_str()), 0);
    EXPECT_EQ(save_file_exists("savedata\\champ1", long_name.c_str()), 0);
}

TEST_F(save_file, file_times_are_local_times)
{
    EXPECT_EQ(write_save_file({}, "savedata\\champ1", "header"), 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    int32_t hour = -1;
    get_save_file_time("savedata\\champ1", "header", &hour, nullptr, nullptr, &day, &month, &year);
    EXPECT_EQ(year, local.tm_year + 1900);
    EXPECT_EQ(month, local.tm_mon + 1);
    EXPECT_EQ(day, local.tm_mday);
    EXPECT_EQ(hour, local.tm_hour);
}

TEST_F(save_file_death, the_time_of_a_missing_save_is_fatal)
{
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    EXPECT_DEATH(
        get_save_file_time("savedata\\champ1", "missing", nullptr, nullptr, nullptr, &day, &month, &year),
        "memcard: failed to create file");
}
