// When the builder must write an output again.
#pragma once

#include <filesystem>

// An output is stale when it is missing or older than its source or the builder itself.
bool is_output_stale(const std::filesystem::path& output, const std::filesystem::path& source,
                     std::filesystem::file_time_type builder_time);
