// The bit-pack buffer: save files and replays are streams of values written as runs of bits of a
// chosen width and read back in the same order with the same widths. A value goes in least
// significant bit first, and each data byte fills from its bit 7 down, so a save file on disk is
// the buffer's bytes as they stand.
#pragma once

#include <cstdint>

inline constexpr int32_t BIT_PACK_CAPACITY = 0x40000;  // data bytes

struct t_bit_pack_buffer {
    int32_t capacity;   // data bytes the stream may use
    int32_t bits_left;  // in the current byte
    int32_t overflow;   // 1 once the stream ran past its last byte, until the next reset
    uint8_t current;    // the byte being read, consumed from the top
    uint8_t* cursor;
    uint8_t data[BIT_PACK_CAPACITY];
};

// Resets the head and leaves the data alone: writers clear the data first, readers put it in place.
t_bit_pack_buffer* init_bit_pack_buffer(t_bit_pack_buffer* buffer);

// A value that does not fit its width is fatal. Past the capacity nothing more is written.
void pack_unsigned_data(t_bit_pack_buffer* buffer, uint32_t value, int32_t width);
void pack_signed_data(t_bit_pack_buffer* buffer, int32_t value, int32_t width);
// failed is 1 when the buffer was already in overflow at the call; the value is then 0.
uint32_t unpack_unsigned_data(t_bit_pack_buffer* buffer, int32_t width, int32_t* failed);
int32_t unpack_signed_data(t_bit_pack_buffer* buffer, int32_t width, int32_t* failed);

// Bytes in chunks of four as 32-bit little-endian words, a shorter last chunk as one value of its
// width; no byte outside the range is touched. Both return count.
int32_t pack_bytes(t_bit_pack_buffer* buffer, const void* source, int32_t count);
int32_t unpack_bytes(t_bit_pack_buffer* buffer, void* destination, int32_t count);

void open_pack_log();
