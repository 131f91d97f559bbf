#include "game/g_bitpack.h"

#include "platform/log.h"

namespace {

constexpr int32_t BITS_PER_BYTE = 8;
constexpr int32_t WORD_BITS = 32;
constexpr int32_t CHUNK_BYTES = 4;
constexpr const char* PACK_LOG = "logfile\\pack.out";

int32_t bytes_in_use(const t_bit_pack_buffer* buffer)
{
    return static_cast<int32_t>(buffer->cursor - buffer->data) + 1;
}

// Moves to the next data byte; false (and overflow set) when that lies past the capacity.
bool advance_byte(t_bit_pack_buffer* buffer)
{
    ++buffer->cursor;
    buffer->bits_left = BITS_PER_BYTE;
    if (bytes_in_use(buffer) > buffer->capacity) {
        buffer->overflow = 1;
        return false;
    }
    return true;
}

void write_bits(t_bit_pack_buffer* buffer, uint32_t value, int32_t width)
{
    for (int32_t i = 0; i < width; ++i) {
        if (buffer->bits_left == 0 && !advance_byte(buffer)) {
            return;
        }
        const uint8_t bit = static_cast<uint8_t>(1u << (buffer->bits_left - 1));
        if (((value >> i) & 1u) != 0) {
            *buffer->cursor = static_cast<uint8_t>(*buffer->cursor | bit);
        } else {
            *buffer->cursor = static_cast<uint8_t>(*buffer->cursor & ~bit);
        }
        --buffer->bits_left;
    }
}

// The bits read so far stand at the top of the accumulator, the first read lowest.
bool read_bits(t_bit_pack_buffer* buffer, int32_t width, uint32_t& accumulator)
{
    accumulator = 0;
    for (int32_t i = 0; i < width; ++i) {
        if (buffer->bits_left == 0) {
            if (!advance_byte(buffer)) {
                return false;
            }
            buffer->current = *buffer->cursor;
        }
        accumulator = (accumulator >> 1) |
                      (static_cast<uint32_t>(buffer->current & 0x80u) << (WORD_BITS - BITS_PER_BYTE));
        buffer->current = static_cast<uint8_t>(buffer->current << 1);
        --buffer->bits_left;
    }
    return true;
}

}  // namespace

t_bit_pack_buffer* init_bit_pack_buffer(t_bit_pack_buffer* buffer)
{
    buffer->capacity = BIT_PACK_CAPACITY;
    buffer->bits_left = BITS_PER_BYTE;
    buffer->overflow = 0;
    buffer->cursor = buffer->data;
    buffer->current = buffer->data[0];
    return buffer;
}

void pack_unsigned_data(t_bit_pack_buffer* buffer, uint32_t value, int32_t width)
{
    if (buffer->overflow != 0) {
        return;
    }
    if (width < WORD_BITS && (value >> width) != 0) {
        fatal_error("pack_unsigned_data: exceeded pack width (value = %u, width = %d)", value, width);
    }
    write_bits(buffer, value, width);
}

void pack_signed_data(t_bit_pack_buffer* buffer, int32_t value, int32_t width)
{
    if (buffer->overflow != 0) {
        return;
    }
    if (width < WORD_BITS) {
        const int32_t high = value >> (width - 1);
        if (high != 0 && high != -1) {
            fatal_error("pack_signed_data: exceeded pack width (value = %d, width = %d)", value, width);
        }
    }
    write_bits(buffer, static_cast<uint32_t>(value), width);
}

uint32_t unpack_unsigned_data(t_bit_pack_buffer* buffer, int32_t width, int32_t* failed)
{
    *failed = 0;
    if (buffer->overflow != 0) {
        *failed = 1;
        return 0;
    }
    uint32_t accumulator = 0;
    if (!read_bits(buffer, width, accumulator)) {
        return 0;
    }
    return width == 0 ? 0 : accumulator >> (WORD_BITS - width);
}

int32_t unpack_signed_data(t_bit_pack_buffer* buffer, int32_t width, int32_t* failed)
{
    *failed = 0;
    if (buffer->overflow != 0) {
        *failed = 1;
        return 0;
    }
    uint32_t accumulator = 0;
    if (!read_bits(buffer, width, accumulator)) {
        return 0;
    }
    return width == 0 ? 0 : static_cast<int32_t>(accumulator) >> (WORD_BITS - width);
}

int32_t pack_bytes(t_bit_pack_buffer* buffer, const void* source, int32_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(source);
    for (int32_t offset = 0; offset < count; offset += CHUNK_BYTES) {
        const int32_t chunk = count - offset < CHUNK_BYTES ? count - offset : CHUNK_BYTES;
        uint32_t value = 0;
        for (int32_t i = 0; i < chunk; ++i) {
            value |= static_cast<uint32_t>(bytes[offset + i]) << (BITS_PER_BYTE * i);
        }
        pack_unsigned_data(buffer, value, chunk * BITS_PER_BYTE);
    }
    return count;
}

int32_t unpack_bytes(t_bit_pack_buffer* buffer, void* destination, int32_t count)
{
    auto* bytes = static_cast<uint8_t*>(destination);
    for (int32_t offset = 0; offset < count; offset += CHUNK_BYTES) {
        const int32_t chunk = count - offset < CHUNK_BYTES ? count - offset : CHUNK_BYTES;
        int32_t failed = 0;
        const uint32_t value = unpack_unsigned_data(buffer, chunk * BITS_PER_BYTE, &failed);
        for (int32_t i = 0; i < chunk; ++i) {
            bytes[offset + i] = static_cast<uint8_t>(value >> (BITS_PER_BYTE * i));
        }
    }
    return count;
}

void open_pack_log()
{
    create_log_file(PACK_LOG);
}
