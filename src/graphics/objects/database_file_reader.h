// Little-endian reads from a whole file in memory. Every read is checked against the file: a
// short or garbled file is a fatal error that names the module's tag and the file.
#pragma once

#include <cstddef>
#include <cstdint>

struct t_database_file_reader {
    const uint8_t* data;
    std::size_t size;       // bytes
    std::size_t position;   // 0 to size
    const char* tag;        // the module's message tag
    const char* file_name;  // for the message
};

t_database_file_reader make_database_file_reader(const uint8_t* data, std::size_t size, const char* tag,
                                                 const char* file_name);

// "<tag>: Damaged 3d object database file <file> (<what>)"
[[noreturn]] void fail_database_file(const t_database_file_reader& reader, const char* what);

uint8_t read_file_u8(t_database_file_reader& reader);
uint16_t read_file_u16(t_database_file_reader& reader);
uint32_t read_file_u32(t_database_file_reader& reader);
int32_t read_file_s32(t_database_file_reader& reader);
float read_file_float(t_database_file_reader& reader);
// The next count bytes, in place.
const uint8_t* take_file_bytes(t_database_file_reader& reader, std::size_t count);
void skip_file_bytes(t_database_file_reader& reader, std::size_t count);
std::size_t get_file_bytes_left(const t_database_file_reader& reader);

// A count or index read from the file, refused when above maximum.
uint32_t read_file_count(t_database_file_reader& reader, uint32_t maximum, const char* what);

// Reads of values already in memory, for stored streams and index runs.
uint16_t load_u16(const uint8_t* at);
int16_t load_s16(const uint8_t* at);
float load_float(const uint8_t* at);
