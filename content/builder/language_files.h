// The language files: the UTF-8 sources under content/language become the UTF-16 little-endian
// files with a byte-order mark that the game reads, one "KEY text" line each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The file's bytes for a UTF-8 source: BOM, then every line in UTF-16LE ending in CR LF. False,
// with the reason, for text that is not valid UTF-8.
bool encode_language_file(const std::string& utf8, std::vector<uint8_t>& out, std::string& error);

// Writes every stale language file; returns the number that failed.
int build_language_files(const std::filesystem::path& content, const std::filesystem::path& game,
                         std::filesystem::file_time_type builder_time);
