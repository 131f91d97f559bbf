// Big-endian numbers, variable-length codes and padded strings, read from memory or an open
// file and written to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// A read position inside a block of bytes. Reading past the end gives zeros, leaves the
// position at the end and sets overrun, which stays set.
struct t_byte_cursor {
    const uint8_t* data;
    std::size_t size;      // bytes
    std::size_t position;  // 0 to size
    bool overrun;
};

t_byte_cursor make_byte_cursor(std::span<const uint8_t> bytes);
std::size_t get_bytes_left(const t_byte_cursor& cursor);
// Sets overrun, and moves to the end, when fewer than count bytes are left.
void skip_bytes(t_byte_cursor& cursor, std::size_t count);
// The next count bytes, or an empty span (and overrun) when fewer are left.
std::span<const uint8_t> take_bytes(t_byte_cursor& cursor, std::size_t count);

uint32_t read_be_u32(t_byte_cursor& cursor);
uint16_t read_be_u16(t_byte_cursor& cursor);
int16_t read_be_s16(t_byte_cursor& cursor);
float read_be_float(t_byte_cursor& cursor);

// A u16; when its high byte is 0xFF a second u16 follows and the code is (low byte of the
// first << 16) | second. The bytes consumed are counted down from *bytes_left when given.
inline constexpr uint32_t VARIABLE_CODE_LONG_MARK = 0xFF00;
inline constexpr uint32_t VARIABLE_CODE_MAXIMUM = 0xFFFFFF;
uint32_t read_variable_length_code(t_byte_cursor& cursor, int32_t* bytes_left);

// A NUL-ended string padded to an even length. Stores at most capacity - 1 characters and a
// NUL (the rest is passed over); returns the characters stored.
std::size_t read_padded_string(t_byte_cursor& cursor, std::span<char> destination);

// The file readers return false, and a zero value, at the end of the file.
bool read_be_u32(std::FILE* stream, uint32_t& value);
bool read_be_u16(std::FILE* stream, uint16_t& value);
bool read_be_s16(std::FILE* stream, int16_t& value);
bool read_be_float(std::FILE* stream, float& value);
bool read_variable_length_code(std::FILE* stream, uint32_t& code, int32_t* bytes_left);
bool read_padded_string(std::FILE* stream, std::span<char> destination);

bool write_be_u32(std::FILE* stream, uint32_t value);
bool write_be_u16(std::FILE* stream, uint16_t value);
bool write_be_float(std::FILE* stream, float value);
// Codes of 0xFF00 and more take four bytes; a code above VARIABLE_CODE_MAXIMUM is refused.
bool write_variable_length_code(std::FILE* stream, uint32_t code);
