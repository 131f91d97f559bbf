// The pictures step of the builder.
#pragma once

#include <filesystem>

// Builds every picture whose output is missing or older than its inputs; prints one line per
// file made. Returns false when a file cannot be written.
bool build_pictures(const std::filesystem::path& content_folder, const std::filesystem::path& game_folder);
