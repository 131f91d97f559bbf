// The pictures step of the builder.
#pragma once

#include <filesystem>

// Builds every picture whose output is missing or older than its inputs; prints a line when it
// made any. Returns false when a file cannot be written.
bool build_pictures(const std::filesystem::path& content_folder, const std::filesystem::path& game_folder);

// Draws every front-end and HUD picture onto contact sheets (sheet<n>.png) in a folder, for
// looking at them all together. Returns 0 when done.
int write_picture_sheets(const std::filesystem::path& content_folder,
                         const std::filesystem::path& sheet_folder);
