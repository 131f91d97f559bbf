// When the builder must write an output again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// An output is stale when it is missing or older than its source or the builder itself.
bool is_output_stale(const std::filesystem::path& output, const std::filesystem::path& source,
                     std::filesystem::file_time_type builder_time);

// An output made by the builder's code alone (no source file): current when newer than the builder.
bool is_newer_than_builder(const std::filesystem::path& output);

// Writes the whole file; false when it could not be written.
bool write_output_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
