#include "graphics/pictures/big_endian.h"

#include <array>
#include <bit>

#include "platform/files/files.h"

namespace {

constexpr int32_t BITS_PER_BYTE = 8;
constexpr uint32_t BYTE_MASK = 0xFF;
constexpr uint32_t HIGH_BYTE_MARK = 0xFF;
constexpr std::size_t SHORT_CODE_BYTES = 2;
constexpr std::size_t LONG_CODE_BYTES = 4;

template <std::size_t count> uint32_t assemble_big_endian(const std::array<uint8_t, count>& bytes)
{
    uint32_t value = 0;
    for (uint8_t byte : bytes) {
        value = (value << BITS_PER_BYTE) | byte;
    }
    return value;
}

template <std::size_t count> std::array<uint8_t, count> read_cursor_bytes(t_byte_cursor& cursor)
{
    std::array<uint8_t, count> bytes{};
    std::span<const uint8_t> taken = take_bytes(cursor, count);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        bytes[i] = taken[i];
    }
    return bytes;
}

template <std::size_t count> bool read_file_bytes(std::FILE* stream, std::array<uint8_t, count>& bytes)
{
    if (safe_fread(bytes.data(), 1, count, stream) != count) {
        bytes.fill(0);
        return false;
    }
    return true;
}

template <std::size_t count> bool write_big_endian(std::FILE* stream, uint32_t value)
{
    std::array<uint8_t, count> bytes{};
    for (std::size_t i = 0; i < count; ++i) {
        bytes[count - 1 - i] = static_cast<uint8_t>((value >> (i * BITS_PER_BYTE)) & BYTE_MASK);
    }
    return std::fwrite(bytes.data(), 1, count, stream) == count;
}

void count_down(int32_t* bytes_left, std::size_t consumed)
{
    if (bytes_left != nullptr) {
        *bytes_left -= static_cast<int32_t>(consumed);
    }
}

bool is_long_code_start(uint32_t first)
{
    return (first >> BITS_PER_BYTE) == HIGH_BYTE_MARK;
}

uint32_t join_long_code(uint32_t first, uint32_t second)
{
    return ((first & BYTE_MASK) << (2 * BITS_PER_BYTE)) | second;
}

}  // namespace

t_byte_cursor make_byte_cursor(std::span<const uint8_t> bytes)
{
    return {bytes.data(), bytes.size(), 0, false};
}

std::size_t get_bytes_left(const t_byte_cursor& cursor)
{
    return cursor.size - cursor.position;
}

void skip_bytes(t_byte_cursor& cursor, std::size_t count)
{
    if (count > get_bytes_left(cursor)) {
        cursor.position = cursor.size;
        cursor.overrun = true;
        return;
    }
    cursor.position += count;
}

std::span<const uint8_t> take_bytes(t_byte_cursor& cursor, std::size_t count)
{
    if (count > get_bytes_left(cursor)) {
        cursor.position = cursor.size;
        cursor.overrun = true;
        return {};
    }
    std::span<const uint8_t> taken(cursor.data + cursor.position, count);
    cursor.position += count;
    return taken;
}

uint32_t read_be_u32(t_byte_cursor& cursor)
{
    return assemble_big_endian(read_cursor_bytes<4>(cursor));
}

uint16_t read_be_u16(t_byte_cursor& cursor)
{
    return static_cast<uint16_t>(assemble_big_endian(read_cursor_bytes<2>(cursor)));
}

int16_t read_be_s16(t_byte_cursor& cursor)
{
    return static_cast<int16_t>(read_be_u16(cursor));
}

float read_be_float(t_byte_cursor& cursor)
{
    return std::bit_cast<float>(read_be_u32(cursor));
}

uint32_t read_variable_length_code(t_byte_cursor& cursor, int32_t* bytes_left)
{
    const uint32_t first = read_be_u16(cursor);
    if (!is_long_code_start(first)) {
        count_down(bytes_left, SHORT_CODE_BYTES);
        return first;
    }
    const uint32_t second = read_be_u16(cursor);
    count_down(bytes_left, LONG_CODE_BYTES);
    return join_long_code(first, second);
}

std::size_t read_padded_string(t_byte_cursor& cursor, std::span<char> destination)
{
    std::size_t stored = 0;
    std::size_t consumed = 0;
    bool ended = false;
    while (!ended && get_bytes_left(cursor) > 0) {
        const char character = static_cast<char>(cursor.data[cursor.position++]);
        ++consumed;
        ended = character == '\0';
        if (!ended && stored + 1 < destination.size()) {
            destination[stored++] = character;
        }
    }
    if (!ended) {
        cursor.overrun = true;
    } else if (consumed % 2 != 0) {
        skip_bytes(cursor, 1);
    }
    if (!destination.empty()) {
        destination[stored] = '\0';
    }
    return stored;
}

bool read_be_u32(std::FILE* stream, uint32_t& value)
{
    std::array<uint8_t, 4> bytes{};
    const bool read = read_file_bytes(stream, bytes);
    value = assemble_big_endian(bytes);
    return read;
}

bool read_be_u16(std::FILE* stream, uint16_t& value)
{
    std::array<uint8_t, 2> bytes{};
    const bool read = read_file_bytes(stream, bytes);
    value = static_cast<uint16_t>(assemble_big_endian(bytes));
    return read;
}

bool read_be_s16(std::FILE* stream, int16_t& value)
{
    uint16_t bits = 0;
    const bool read = read_be_u16(stream, bits);
    value = static_cast<int16_t>(bits);
    return read;
}

bool read_be_float(std::FILE* stream, float& value)
{
    uint32_t bits = 0;
    const bool read = read_be_u32(stream, bits);
    value = std::bit_cast<float>(bits);
    return read;
}

bool read_variable_length_code(std::FILE* stream, uint32_t& code, int32_t* bytes_left)
{
    uint16_t first = 0;
    if (!read_be_u16(stream, first)) {
        code = 0;
        return false;
    }
    if (!is_long_code_start(first)) {
        count_down(bytes_left, SHORT_CODE_BYTES);
        code = first;
        return true;
    }
    uint16_t second = 0;
    const bool read = read_be_u16(stream, second);
    count_down(bytes_left, LONG_CODE_BYTES);
    code = join_long_code(first, second);
    return read;
}

bool read_padded_string(std::FILE* stream, std::span<char> destination)
{
    std::size_t stored = 0;
    std::size_t consumed = 0;
    bool ended = false;
    while (!ended) {
        std::array<uint8_t, 1> byte{};
        if (!read_file_bytes(stream, byte)) {
            break;
        }
        ++consumed;
        ended = byte[0] == 0;
        if (!ended && stored + 1 < destination.size()) {
            destination[stored++] = static_cast<char>(byte[0]);
        }
    }
    if (!destination.empty()) {
        destination[stored] = '\0';
    }
    if (ended && consumed % 2 != 0) {
        std::array<uint8_t, 1> pad{};
        return read_file_bytes(stream, pad);
    }
    return ended;
}

bool write_be_u32(std::FILE* stream, uint32_t value)
{
    return write_big_endian<4>(stream, value);
}

bool write_be_u16(std::FILE* stream, uint16_t value)
{
    return write_big_endian<2>(stream, value);
}

bool write_be_float(std::FILE* stream, float value)
{
    return write_big_endian<4>(stream, std::bit_cast<uint32_t>(value));
}

bool write_variable_length_code(std::FILE* stream, uint32_t code)
{
    if (code > VARIABLE_CODE_MAXIMUM) {
        return false;
    }
    if (code >= VARIABLE_CODE_LONG_MARK) {
        return write_big_endian<4>(stream, (HIGH_BYTE_MARK << (3 * BITS_PER_BYTE)) | code);
    }
    return write_big_endian<2>(stream, code);
}
