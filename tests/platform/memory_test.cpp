#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/memory.h"
#include "support/test_folder.h"
#include "support/text_file.h"

TEST(memory, blocks_are_aligned_filled_and_counted)
{
    const int32_t live = memory_statistics.live_blocks;
    for (std::size_t size : {0u, 1u, 15u, 16u, 1000u}) {
        auto* block = static_cast<uint8_t*>(allocate_memory(size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % MEMORY_ALIGNMENT, 0u);
        EXPECT_EQ(get_memory_block_size(block), size);
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_EQ(block[i], MEMORY_FILL_BYTE);
        }
        EXPECT_EQ(memory_statistics.live_blocks, live + 1);
        free_memory(block);
        EXPECT_EQ(memory_statistics.live_blocks, live);
    }
}

TEST(memory_death, a_trashed_guard_is_fatal_header_first)
{
    EXPECT_DEATH(
        {
            auto* block = static_cast<uint8_t*>(allocate_memory(8));
            block[8] = 0;
            free_memory(block);
        },
        "MEMALLOC: Memory trasher - overwritten memory footer");
    EXPECT_DEATH(
        {
            auto* block = static_cast<uint8_t*>(allocate_memory(8));
            block[-1] = 0;
            block[8] = 0;
            free_memory(block);
        },
        "MEMALLOC: Memory trasher - overwritten memory header");
}

TEST(memory_death, running_out_is_fatal_with_the_size)
{
    EXPECT_DEATH(allocate_memory(static_cast<std::size_t>(INT32_MAX) + 1),
                 "Unable to allocate memory size 2147483648 - Windows reports there is only");
}

namespace {

struct t_line {
    const char* text;
    int32_t count;
};

void expect_lines(std::string_view source, int32_t capacity, std::initializer_list<t_line> lines)
{
    t_text_file text = make_text_file(source);
    char buffer[80];
    for (const t_line& line : lines) {
        EXPECT_EQ(read_memory_file_line(buffer, capacity, &text.file), line.count);
        EXPECT_STREQ(buffer, line.text);
    }
    EXPECT_EQ(read_memory_file_line(buffer, capacity, &text.file), 0);
    EXPECT_EQ(tell_memory_file(&text.file), text.file.size);
}

}  // namespace

TEST(memory_file, line_ends_read_as_one_line_feed)
{
    expect_lines("A\r\nB", 80, {{"A\n", 3}, {"B", 2}});
    expect_lines("A\r\nB", 2, {{"A", 2}, {"\n", 2}, {"B", 2}});
    expect_lines("A\n\nB\rC", 80, {{"A\n", 3}, {"B\r", 3}, {"C", 2}});
    // A final line end is read without looking past the end of the file.
    expect_lines("A\r", 80, {{"A\r", 3}});
    expect_lines("\n", 2, {{"\n", 2}});
    expect_lines("ABCDE", 4, {{"ABC", 4}, {"DE", 3}});
    expect_lines("", 80, {});
}

TEST(memory_file, seeks_stay_inside_the_file)
{
    t_text_file text = make_text_file("0123456789");
    t_memory_file* file = &text.file;
    EXPECT_EQ(seek_memory_file(file, 0, SEEK_ORIGIN_END), 0);
    char buffer[4];
    EXPECT_EQ(read_memory_file_line(buffer, 4, file), 0);
    EXPECT_EQ(seek_memory_file(file, 3, SEEK_ORIGIN_START), 0);
    EXPECT_EQ(seek_memory_file(file, -1, SEEK_ORIGIN_CURRENT), 0);
    EXPECT_EQ(tell_memory_file(file), 2);
    EXPECT_EQ(seek_memory_file(file, 4, SEEK_ORIGIN_END), 0);
    EXPECT_EQ(tell_memory_file(file), 6);
    EXPECT_EQ(seek_memory_file(file, -5, SEEK_ORIGIN_CURRENT), 0);
    EXPECT_EQ(tell_memory_file(file), 1);
    EXPECT_EQ(seek_memory_file(file, -2, SEEK_ORIGIN_CURRENT), -1);
    EXPECT_EQ(tell_memory_file(file), 0);
    EXPECT_EQ(seek_memory_file(file, 11, SEEK_ORIGIN_START), -1);
    EXPECT_EQ(tell_memory_file(file), 10);
    EXPECT_EQ(seek_memory_file(file, -1, SEEK_ORIGIN_END), -1);
    EXPECT_EQ(tell_memory_file(file), 10);
    EXPECT_DEATH(seek_memory_file(file, 0, 3), "MFILE: Invalid Seek Origin \\(3\\)");
}

TEST(memory_file, open_reads_the_whole_file_and_close_frees_it)
{
    t_test_folder folder = make_test_folder("memory-file");
    write_test_file("Data/Cars.dat", std::string("ab\0cd", 5));
    write_test_file("empty.dat", "");
    init_file_tables();
    const int32_t live = memory_statistics.live_blocks;
    EXPECT_EQ(open_memory_file("data\\missing.dat"), nullptr);
    t_memory_file* file = open_memory_file("data\\CARS.DAT");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, 5);
    EXPECT_EQ(file->position, file->data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file->data), 5), std::string("ab\0cd", 5));
    close_memory_file(file);
    t_memory_file* empty = open_memory_file("empty.dat");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size, 0);
    close_memory_file(empty);
    EXPECT_EQ(memory_statistics.live_blocks, live);
    remove_test_folder(folder);
}
