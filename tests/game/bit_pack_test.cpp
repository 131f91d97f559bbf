#include <array>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "game/g_bitpack.h"

namespace {

std::unique_ptr<t_bit_pack_buffer> cleared_buffer()
{
    auto buffer = std::make_unique<t_bit_pack_buffer>();
    std::memset(buffer->data, 0, sizeof(buffer->data));
    init_bit_pack_buffer(buffer.get());
    return buffer;
}

}  // namespace

TEST(bit_pack, values_go_in_lowest_bit_first_from_the_top_of_each_byte)
{
    auto buffer = cleared_buffer();
    pack_unsigned_data(buffer.get(), 1, 1);
    pack_unsigned_data(buffer.get(), 0, 1);
    pack_unsigned_data(buffer.get(), 1, 1);
    EXPECT_EQ(buffer->data[0], 0xA0);
    init_bit_pack_buffer(buffer.get());
    int32_t failed = 1;
    EXPECT_EQ(unpack_unsigned_data(buffer.get(), 3, &failed), 5u);
    EXPECT_EQ(failed, 0);

    // The format word at the head of every save.
    buffer = cleared_buffer();
    const int32_t format = 39;
    pack_bytes(buffer.get(), &format, 4);
    EXPECT_EQ(buffer->data[0], 0xE4);
    EXPECT_EQ(buffer->data[1], 0x00);
    EXPECT_EQ(buffer->data[3], 0x00);
}

TEST(bit_pack, signed_and_unsigned_values_round_trip_at_their_widths)
{
    const struct {
        int32_t value;
        int32_t width;
    } cases[] = {{-128, 8}, {127, 8}, {-1, 1}, {-5, 4}, {INT32_MIN, 32}, {INT32_MAX, 32}, {0, 7}};
    auto buffer = cleared_buffer();
    for (const auto& test_case : cases) {
        pack_signed_data(buffer.get(), test_case.value, test_case.width);
    }
    pack_unsigned_data(buffer.get(), 0xFFFFFFFFu, 32);
    pack_unsigned_data(buffer.get(), 255, 8);
    pack_signed_data(buffer.get(), -3, 5);
    init_bit_pack_buffer(buffer.get());
    int32_t failed = 0;
    for (const auto& test_case : cases) {
        EXPECT_EQ(unpack_signed_data(buffer.get(), test_case.width, &failed), test_case.value)
            << test_case.value << " in " << test_case.width << " bits";
    }
    EXPECT_EQ(unpack_unsigned_data(buffer.get(), 32, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(unpack_unsigned_data(buffer.get(), 8, &failed), 255u);
    EXPECT_EQ(unpack_unsigned_data(buffer.get(), 5, &failed), 0x1Du);  // only the low five bits of -3
}

TEST(bit_pack, values_wider_than_their_field_are_fatal)
{
    auto buffer = cleared_buffer();
    EXPECT_DEATH(pack_unsigned_data(buffer.get(), 256, 8),
                 "pack_unsigned_data: exceeded pack width \\(value = 256, width = 8\\)");
    EXPECT_DEATH(pack_signed_data(buffer.get(), 128, 8),
                 "pack_signed_data: exceeded pack width \\(value = 128, width = 8\\)");
    EXPECT_DEATH(pack_signed_data(buffer.get(), -129, 8), "pack_signed_data: exceeded pack width");
}

TEST(bit_pack, the_stream_stops_silently_at_its_capacity)
{
    auto buffer = cleared_buffer();
    for (int32_t i = 0; i < BIT_PACK_CAPACITY; ++i) {
        pack_unsigned_data(buffer.get(), 0xFF, 8);
    }
    EXPECT_EQ(buffer->overflow, 0);  // the last byte can be written
    EXPECT_EQ(buffer->data[BIT_PACK_CAPACITY - 1], 0xFF);
    pack_unsigned_data(buffer.get(), 1, 1);
    EXPECT_EQ(buffer->overflow, 1);
    pack_unsigned_data(buffer.get(), 1, 1);  // nothing more, and nothing outside the data

    // The read that runs into the end gets 0 with failed clear; every later read is failed.
    init_bit_pack_buffer(buffer.get());
    int32_t failed = 1;
    for (int32_t i = 0; i < BIT_PACK_CAPACITY / 4; ++i) {
        ASSERT_EQ(unpack_unsigned_data(buffer.get(), 32, &failed), 0xFFFFFFFFu);
    }
    EXPECT_EQ(unpack_unsigned_data(buffer.get(), 8, &failed), 0u);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(unpack_unsigned_data(buffer.get(), 8, &failed), 0u);
    EXPECT_EQ(failed, 1);
    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(buffer->overflow, 0);
}

TEST(bit_pack, byte_runs_touch_only_their_own_bytes)
{
    std::array<uint8_t, 98> record{};
    for (std::size_t i = 0; i < record.size(); ++i) {
        record[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    auto buffer = cleared_buffer();
    EXPECT_EQ(pack_bytes(buffer.get(), record.data(), 98), 98);
    EXPECT_EQ(buffer->cursor - buffer->data, 97);  // 24 words and one 16-bit chunk: 784 bits
    EXPECT_EQ(buffer->bits_left, 0);
    EXPECT_EQ(pack_bytes(buffer.get(), record.data(), 0), 0);

    std::array<uint8_t, 100> restored{};
    restored.fill(0xEE);
    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(unpack_bytes(buffer.get(), restored.data(), 98), 98);
    EXPECT_EQ(std::memcmp(restored.data(), record.data(), 98), 0);
    EXPECT_EQ(restored[98], 0xEE);
    EXPECT_EQ(restored[99], 0xEE);
}
