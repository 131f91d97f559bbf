// Guarded memory blocks and memory files.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint8_t MEMORY_FILL_BYTE = 0xDD;  // new and released blocks
inline constexpr uint8_t MEMORY_HEADER_GUARD_BYTE = 0xAE;
inline constexpr uint8_t MEMORY_FOOTER_GUARD_BYTE = 0xEA;
inline constexpr std::size_t MEMORY_HEADER_GUARD_COUNT = 120;
inline constexpr std::size_t MEMORY_FOOTER_GUARD_COUNT = 128;
inline constexpr std::size_t MEMORY_ALIGNMENT = 16;

struct t_memory_statistics {
    int32_t live_blocks;
    int64_t bytes_in_use;
    int64_t peak_bytes_in_use;
    int64_t allocations;  // blocks handed out so far
};

extern t_memory_statistics memory_statistics;

// A 16-byte aligned block filled with 0xDD; never null (running out is fatal).
void* allocate_memory(std::size_t size);
void free_memory(void* block);
std::size_t get_memory_block_size(const void* block);

// The layers under allocate_memory and free_memory: no fill, no counters.
void* allocate_guarded_block(std::size_t size, std::size_t alignment);
void free_guarded_block(void* block);

void reset_memory_block_count();

// A whole file read into one block, with a read position.
struct t_memory_file {
    uint8_t* data;
    uint8_t* position;  // between data and data + size
    int32_t size;       // bytes
};

enum t_seek_origin : int32_t {
    SEEK_ORIGIN_START = 0,
    SEEK_ORIGIN_CURRENT = 1,
    SEEK_ORIGIN_END = 2,  // the offset counts back from the end
};

// Null without a message when the file does not exist.
t_memory_file* open_memory_file(const char* name);
void close_memory_file(t_memory_file* file);

// Moves the position, kept inside the file; returns 0, or -1 when the new position would lie
// outside it (the position is then clamped to the nearest end).
int32_t seek_memory_file(t_memory_file* file, int32_t offset, int32_t origin);
int32_t tell_memory_file(const t_memory_file* file);

// Reads up to a line end; returns the bytes stored plus one, or 0 at the end of the file.
int32_t read_memory_file_line(char* destination, int32_t capacity, t_memory_file* file);
