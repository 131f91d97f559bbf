// The game's tagged-text databases: their sources under content/data are already in the form the
// game reads, and go into the game folder's data folder as they stand.
#pragma once

#include <filesystem>

// Copies every stale source; returns the number of files that failed.
int build_data_files(const std::filesystem::path& content, const std::filesystem::path& game,
                     std::filesystem::file_time_type builder_time);
