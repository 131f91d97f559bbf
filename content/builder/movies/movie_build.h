// The movies step of the builder.
#pragma once

#include <filesystem>

// Builds every movie that is missing or older than the builder or the data it is drawn from;
// prints one line per file made. Returns false when a movie cannot be written.
bool build_movies(const std::filesystem::path& content_folder, const std::filesystem::path& game_folder);
