#include "graphics/objects/database_file_reader.h"

#include <bit>
#include <cstring>

#include "platform/log.h"

static_assert(std::endian::native == std::endian::little, "the stored layouts are read in place");

t_database_file_reader make_database_file_reader(const uint8_t* data, std::size_t size, const char* tag,
                                                 const char* file_name)
{
    return {data, size, 0, tag, file_name};
}

void fail_database_file(const t_database_file_reader& reader, const char* what)
{
    fatal_error("%s: Damaged 3d object database file %s (%s)", reader.tag, reader.file_name, what);
}

std::size_t get_file_bytes_left(const t_database_file_reader& reader)
{
    return reader.size - reader.position;
}

const uint8_t* take_file_bytes(t_database_file_reader& reader, std::size_t count)
{
    if (count > get_file_bytes_left(reader)) {
        fail_database_file(reader, "truncated");
    }
    const uint8_t* at = reader.data + reader.position;
    reader.position += count;
    return at;
}

void skip_file_bytes(t_database_file_reader& reader, std::size_t count)
{
    take_file_bytes(reader, count);
}

uint8_t read_file_u8(t_database_file_reader& reader)
{
    return *take_file_bytes(reader, 1);
}

uint16_t read_file_u16(t_database_file_reader& reader)
{
    return load_u16(take_file_bytes(reader, sizeof(uint16_t)));
}

uint32_t read_file_u32(t_database_file_reader& reader)
{
    uint32_t value = 0;
    std::memcpy(&value, take_file_bytes(reader, sizeof value), sizeof value);
    return value;
}

int32_t read_file_s32(t_database_file_reader& reader)
{
    return static_cast<int32_t>(read_file_u32(reader));
}

float read_file_float(t_database_file_reader& reader)
{
    return load_float(take_file_bytes(reader, sizeof(float)));
}

uint32_t read_file_count(t_database_file_reader& reader, uint32_t maximum, const char* what)
{
    const uint32_t value = read_file_u32(reader);
    if (value > maximum) {
        fail_database_file(reader, what);
    }
    return value;
}

uint16_t load_u16(const uint8_t* at)
{
    uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

int16_t load_s16(const uint8_t* at)
{
    int16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

float load_float(const uint8_t* at)
{
    float value = 0.0f;
    std::memcpy(&value, at, sizeof value);
    return value;
}
