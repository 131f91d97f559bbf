#include "platform/memory.h"

#include <cstdlib>
#include <cstring>

#include "host/host_files.h"
#include "platform/files/files.h"
#include "platform/log.h"

t_memory_statistics memory_statistics;

namespace {

constexpr uint8_t LINE_FEED = 10;
constexpr uint8_t CARRIAGE_RETURN = 13;

// Directly before the user area. The underlying address is a full pointer, so the header
// is 136 bytes; it keeps its 120 guard bytes.
struct t_block_header {
    int32_t size;
    uint32_t reserved;
    void* underlying;
    uint8_t guard[MEMORY_HEADER_GUARD_COUNT];
};
static_assert(sizeof(t_block_header) == 136);
static_assert(sizeof(t_block_header) % alignof(t_block_header) == 0);

t_block_header* header_of(const void* block)
{
    return reinterpret_cast<t_block_header*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(block)) -
                                             sizeof(t_block_header));
}

[[noreturn]] void fail_out_of_memory(std::size_t size)
{
    fatal_error("Unable to allocate memory size %lld - Windows reports there is only %lld memory available",
                static_cast<long long>(size), static_cast<long long>(host_memory_in_use()));
}

}  // namespace

void* allocate_guarded_block(std::size_t size, std::size_t alignment)
{
    if (alignment < alignof(t_block_header)) {
        alignment = alignof(t_block_header);
    }
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        fail_out_of_memory(size);
    }
    const std::size_t total = size + sizeof(t_block_header) + MEMORY_FOOTER_GUARD_COUNT + alignment;
    auto* underlying = static_cast<uint8_t*>(std::malloc(total));
    if (underlying == nullptr) {
        fail_out_of_memory(size);
    }
    const auto lowest = reinterpret_cast<uintptr_t>(underlying) + sizeof(t_block_header);
    const uintptr_t aligned = (lowest + alignment - 1) / alignment * alignment;
    auto* user = reinterpret_cast<uint8_t*>(aligned);
    t_block_header* header = header_of(user);
    header->size = static_cast<int32_t>(size);
    header->reserved = 0;
    header->underlying = underlying;
    std::memset(header->guard, MEMORY_HEADER_GUARD_BYTE, sizeof header->guard);
    std::memset(user + size, MEMORY_FOOTER_GUARD_BYTE, MEMORY_FOOTER_GUARD_COUNT);
    return user;
}

void free_guarded_block(void* block)
{
    t_block_header* header = header_of(block);
    for (uint8_t guard : header->guard) {
        if (guard != MEMORY_HEADER_GUARD_BYTE) {
            fatal_error("MEMALLOC: Memory trasher - overwritten memory header");
        }
    }
    const uint8_t* footer = static_cast<const uint8_t*>(block) + header->size;
    for (std::size_t i = 0; i < MEMORY_FOOTER_GUARD_COUNT; ++i) {
        if (footer[i] != MEMORY_FOOTER_GUARD_BYTE) {
            fatal_error("MEMALLOC: Memory trasher - overwritten memory footer");
        }
    }
    std::free(header->underlying);
}

void* allocate_memory(std::size_t size)
{
    void* block = allocate_guarded_block(size, MEMORY_ALIGNMENT);
    memory_statistics.live_blocks += 1;
    memory_statistics.allocations += 1;
    std::memset(block, MEMORY_FILL_BYTE, size);
    memory_statistics.bytes_in_use += static_cast<int64_t>(size);
    if (memory_statistics.bytes_in_use > memory_statistics.peak_bytes_in_use) {
        memory_statistics.peak_bytes_in_use = memory_statistics.bytes_in_use;
    }
    return block;
}

void free_memory(void* block)
{
    const std::size_t size = get_memory_block_size(block);
    memory_statistics.bytes_in_use -= static_cast<int64_t>(size);
    std::memset(block, MEMORY_FILL_BYTE, size);
    free_guarded_block(block);
    memory_statistics.live_blocks -= 1;
}

std::size_t get_memory_block_size(const void* block)
{
    return static_cast<std::size_t>(header_of(block)->size);
}

void reset_memory_block_count()
{
    memory_statistics.live_blocks = 0;
}

t_memory_file* open_memory_file(const char* name)
{
    if (file_exists(name) == 0) {
        return nullptr;
    }
    auto* file = static_cast<t_memory_file*>(allocate_memory(sizeof(t_memory_file)));
    *file = {nullptr, nullptr, 0};
    if (safe_mopen(name, file) == nullptr) {
        free_memory(file);
        return nullptr;
    }
    return file;
}

void close_memory_file(t_memory_file* file)
{
    free_file_buffer(file->data);
    *file = {nullptr, nullptr, 0};
    free_memory(file);
}

int32_t seek_memory_file(t_memory_file* file, int32_t offset, int32_t origin)
{
    int64_t position = 0;
    switch (origin) {
    case SEEK_ORIGIN_START:
        position = offset;
        break;
    case SEEK_ORIGIN_CURRENT:
        position = (file->position - file->data) + static_cast<int64_t>(offset);
        break;
    case SEEK_ORIGIN_END:
        position = static_cast<int64_t>(file->size) - offset;
        break;
    default:
        fatal_error("MFILE: Invalid Seek Origin (%d)", origin);
    }
    // The position never leaves the file: a seek beyond either end stops at that end.
    const bool inside = position >= 0 && position <= file->size;
    if (position < 0) {
        position = 0;
    } else if (position > file->size) {
        position = file->size;
    }
    file->position = file->data + position;
    return inside ? 0 : -1;
}

int32_t tell_memory_file(const t_memory_file* file)
{
    return static_cast<int32_t>(file->position - file->data);
}

int32_t read_memory_file_line(char* destination, int32_t capacity, t_memory_file* file)
{
    const uint8_t* end = file->data + file->size;
    const uint8_t* position = file->position;
    int32_t stored = 0;
    while (position < end && stored < capacity - 1 && *position != LINE_FEED &&
           *position != CARRIAGE_RETURN) {
        destination[stored++] = static_cast<char>(*position++);
    }
    if (position < end && stored < capacity - 1) {
        // CR LF and LF LF each end the line as one LF; the look-ahead stays inside the file.
        if (position + 1 < end && position[1] == LINE_FEED) {
            destination[stored++] = static_cast<char>(LINE_FEED);
            position += 2;
        } else {
            destination[stored++] = static_cast<char>(*position++);
        }
    }
    if (capacity > 0) {
        destination[stored] = '\0';
    }
    file->position = const_cast<uint8_t*>(position);
    return stored == 0 ? 0 : stored + 1;
}
