// The 3D object database step of the builder: every content/3ddata/<folder>/objects.txt becomes
// the object database files of 3ddata/<folder> in the game folder.
#pragma once

#include <filesystem>

// Rebuilds each database whose files are missing or older than its source or the builder;
// prints one line per folder made. Returns the number of failures.
int build_object_databases(const std::filesystem::path& content_folder,
                           const std::filesystem::path& game_folder,
                           std::filesystem::file_time_type builder_time);
