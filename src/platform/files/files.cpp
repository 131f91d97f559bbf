#include "platform/files/files.h"

#include <cstring>

#include "host/host_files.h"
#include "platform/log.h"
#include "platform/shell.h"

namespace {

constexpr const char* RELEASED_FILE_NAME = "ILLEGAL FILE";

struct t_file_record {
    int32_t in_use;
    char name[FILE_NAME_CAPACITY];
    std::FILE* stream;
    t_host_mapping mapping;
};

struct t_file_tables {
    t_file_record* streams;   // FILE_TABLE_CAPACITY records
    t_file_record* mappings;  // FILE_TABLE_CAPACITY records
    t_movie_stream_query movie_stream_query;
};

t_file_tables file_tables;

void copy_name(char (&destination)[FILE_NAME_CAPACITY], const char* name)
{
    std::snprintf(destination, sizeof destination, "%s", name);
}

t_file_record* first_free_record(t_file_record* table)
{
    for (int32_t i = 0; i < FILE_TABLE_CAPACITY; ++i) {
        if (table[i].in_use == 0) {
            return &table[i];
        }
    }
    return nullptr;
}

void release_file_tables()
{
    // Streams still open at the end of the run are closed by the C library at exit.
}

}  // namespace

void init_file_tables()
{
    if (file_tables.streams != nullptr) {
        return;
    }
    const std::size_t bytes = sizeof(t_file_record) * FILE_TABLE_CAPACITY;
    file_tables.streams = static_cast<t_file_record*>(allocate_memory(bytes));
    file_tables.mappings = static_cast<t_file_record*>(allocate_memory(bytes));
    for (int32_t i = 0; i < FILE_TABLE_CAPACITY; ++i) {
        file_tables.streams[i] = {0, {}, nullptr, {nullptr, 0, -1}};
        file_tables.mappings[i] = {0, {}, nullptr, {nullptr, 0, -1}};
    }
    register_shutdown_function(release_file_tables);
}

void set_movie_stream_query(t_movie_stream_query query)
{
    file_tables.movie_stream_query = query;
}

bool is_movie_stream_playing()
{
    return file_tables.movie_stream_query != nullptr && file_tables.movie_stream_query();
}

namespace {

// A folder opens for reading here, but is no file: its "size" is a huge number.
std::FILE* open_for_query(const char* name)
{
    if (host_is_folder(name)) {
        return nullptr;
    }
    return std::fopen(host_resolve_path(name).c_str(), "r");
}

}  // namespace

int32_t file_exists(const char* name)
{
    std::FILE* stream = open_for_query(name);
    if (stream == nullptr) {
        return 0;
    }
    std::fclose(stream);
    return 1;
}

int32_t get_file_size(const char* name)
{
    std::FILE* stream = open_for_query(name);
    if (stream == nullptr) {
        return 0;
    }
    std::fseek(stream, 0, SEEK_END);
    const long size = std::ftell(stream);
    std::fclose(stream);
    // Larger files than the 32-bit size can hold are cut to it; reading them whole then fails.
    if (size < 0) {
        return 0;
    }
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

std::FILE* safe_fopen(const char* name, const char* mode)
{
    init_file_tables();
    t_file_record* record = first_free_record(file_tables.streams);
    if (record == nullptr) {
        return nullptr;
    }
    if (is_movie_stream_playing()) {
        fatal_error("FILES: safe_fopen Error (%s) - Movie Streaming Currently In Progress", name);
    }
    // A folder is no file, though this system lets one open for reading.
    std::FILE* stream = host_is_folder(name) ? nullptr : std::fopen(host_resolve_path(name).c_str(), mode);
    if (stream == nullptr) {
        switch (mode[0]) {
        case 'r':
        case 'R':
            fatal_error("Error opening file for reading: %s", name);
        case 'w':
        case 'W':
            fatal_error("Error opening file for writing: %s", name);
        default:
            fatal_error("Error opening file %s", name);
        }
    }
    record->in_use = 1;
    record->stream = stream;
    copy_name(record->name, name);
    return stream;
}

int32_t safe_fclose(std::FILE* stream)
{
    init_file_tables();
    for (int32_t i = 0; i < FILE_TABLE_CAPACITY; ++i) {
        t_file_record& record = file_tables.streams[i];
        if (record.in_use != 0 && record.stream == stream) {
            const int result = std::fclose(stream);
            if (result != 0) {
                fatal_error("Error closing file (error = %d)", result);
            }
            record.in_use = 0;
            record.stream = nullptr;
            copy_name(record.name, RELEASED_FILE_NAME);
            return result;
        }
    }
    fatal_error("Unable to locate file to close.");
}

std::size_t safe_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream)
{
    return std::fread(buffer, size, count, stream);
}

int32_t safe_fseek(std::FILE* stream, long offset, int32_t origin)
{
    return std::fseek(stream, offset, origin);
}

uint8_t* safe_mopen(const char* name, t_memory_file* file)
{
    if (is_movie_stream_playing()) {
        fatal_error("FILES: safe_mopen Error (%s) - Movie Streaming Currently In Progress", name);
    }
    if (file_exists(name) == 0) {
        fatal_error("FILES: Unable to read in file %s", name);
    }
    const int32_t size = get_file_size(name);
    auto* block = static_cast<uint8_t*>(allocate_memory(static_cast<std::size_t>(size)));
    std::FILE* stream = safe_fopen(name, "rb");
    if (stream == nullptr) {
        fatal_error("FILES: Unable to read in file %s - too many files open", name);
    }
    const std::size_t read = size > 0 ? safe_fread(block, 1, static_cast<std::size_t>(size), stream) : 0;
    safe_fclose(stream);
    if (read != static_cast<std::size_t>(size)) {
        // A short read is a damaged or changing file, never a success.
        fatal_error("FILES: Unable to read in file %s (%zu of %d bytes)", name, read, size);
    }
    if (file != nullptr) {
        file->data = block;
        file->position = block;
        file->size = size;
    }
    return block;
}

int32_t free_file_buffer(void* block)
{
    free_memory(block);
    return 1;
}

const void* safe_readonly_mopen(const char* name)
{
    if (is_movie_stream_playing()) {
        fatal_error("FILES: safe_readonly_mopen Error (%s) - Movie Streaming Currently In Progress", name);
    }
    return map_file_into_memory(name);
}

int32_t close_mapped_file(const void* view)
{
    return unmap_file(view);
}

const void* map_file_into_memory(const char* name)
{
    init_file_tables();
    t_file_record* record = first_free_record(file_tables.mappings);
    if (record == nullptr) {
        fatal_error("FILES: Unable to create a file mapping - maximum files already mapped");
    }
    if (file_exists(name) == 0) {
        fatal_error("FILES: Unable to memory map file %s", name);
    }
    if (!host_map_file(name, record->mapping)) {
        fatal_error("FILES: Unable to create memory mapped file %s", name);
    }
    record->in_use = 1;
    copy_name(record->name, name);
    return record->mapping.view;
}

int32_t unmap_file(const void* view)
{
    init_file_tables();
    for (int32_t i = 0; i < FILE_TABLE_CAPACITY; ++i) {
        t_file_record& record = file_tables.mappings[i];
        if (record.in_use != 0 && record.mapping.view == view) {
            host_unmap_file(record.mapping);
            record.in_use = 0;
            return 1;
        }
    }
    fatal_error("FILES: Unable to locate memory mapped file to unmap file.");
}

std::size_t get_mapped_file_size(const void* view)
{
    init_file_tables();
    for (int32_t i = 0; i < FILE_TABLE_CAPACITY; ++i) {
        const t_file_record& record = file_tables.mappings[i];
        if (record.in_use != 0 && record.mapping.view == view) {
            return record.mapping.size;
        }
    }
    return 0;
}
