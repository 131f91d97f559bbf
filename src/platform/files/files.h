// All reading of the game's data files: streams, whole files in memory and mapped files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/memory.h"

inline constexpr int32_t FILE_TABLE_CAPACITY = 1024;
inline constexpr std::size_t FILE_NAME_CAPACITY = 256;

void init_file_tables();

int32_t file_exists(const char* name);
int32_t get_file_size(const char* name);

// Null when every stream record is in use; any other failure to open is fatal.
std::FILE* safe_fopen(const char* name, const char* mode);
int32_t safe_fclose(std::FILE* stream);
std::size_t safe_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream);
int32_t safe_fseek(std::FILE* stream, long offset, int32_t origin);

// The whole file in a guarded block; fills the memory file when one is given.
uint8_t* safe_mopen(const char* name, t_memory_file* file);
int32_t free_file_buffer(void* block);

// A read-only view of the whole file.
const void* safe_readonly_mopen(const char* name);
int32_t close_mapped_file(const void* view);
const void* map_file_into_memory(const char* name);
int32_t unmap_file(const void* view);
// The size of a mapped view in bytes.
std::size_t get_mapped_file_size(const void* view);

// Asked before every open: while a movie streams from disk, opens are refused. The graphics
// layer, which plays movies, registers its query here.
using t_movie_stream_query = bool (*)();
void set_movie_stream_query(t_movie_stream_query query);
bool is_movie_stream_playing();
