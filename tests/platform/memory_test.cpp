#include <cstring>

#include <gtest/gtest.h>

#include "platform/memory.h"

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
