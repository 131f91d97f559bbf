// The vertex shaders: content/shaders/*.pcs (GLSL) copied into the game's shaders folder.
#pragma once

#include <filesystem>

// Copies each shader that is missing or older than its source. Returns the number of failures.
int build_shaders(const std::filesystem::path& content_folder, const std::filesystem::path& game_folder);
