// Writers of the four object database files of a folder: bininfo.bin, 3dobjs.xbx, 3dobjsp.xbx
// and 3dobjdb.bin (the folder's textures.dxt is written by the texture step).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "objects/object_source.h"

std::vector<uint8_t> make_name_file(const t_object_source& source);
std::vector<uint8_t> make_geometry_file(const t_object_source& source);
std::vector<uint8_t> make_vertex_file(const t_object_source& source);
std::vector<uint8_t> make_definition_file(const t_object_source& source);

// Writes all four into the folder; false when a file cannot be written.
bool write_object_database_files(const t_object_source& source, const std::filesystem::path& folder);
