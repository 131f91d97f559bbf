// The steps of a database load, shared by the loader's sources.
#pragma once

#include <cstddef>
#include <memory>

#include "graphics/objects/object_records.h"
#include "platform/memory.h"

inline constexpr const char* OBJECT_DATABASE_TAG = "3DOBJDB";
inline constexpr std::size_t DATABASE_PATH_CAPACITY = 512;

// count zeroed records in one guarded block; null for 0.
template <typename T> T* allocate_database_array(std::size_t count)
{
    if (count == 0) {
        return nullptr;
    }
    T* records = static_cast<T*>(allocate_memory(count * sizeof(T)));
    std::uninitialized_value_construct_n(records, count);
    return records;
}

// "<folder>\<file>", refused with a fatal error when too long.
void make_database_path(char (&path)[DATABASE_PATH_CAPACITY], const char* folder, const char* file);

// 3dobjs.xbx and 3dobjsp.xbx: geometry records, batches, index runs and vertex streams.
void read_3d_geometry_files(t_3d_object_database& database, const char* folder);
// 3dobjdb.bin: objects, coverage regions and cameras, with the per-object initialisations.
void read_3d_object_definitions(t_3d_object_database& database, const char* folder);
