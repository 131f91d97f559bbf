// The track step of the builder: every track of content/data/tracks.dat with a circuit source under
// content/tracks becomes its databases (one per weather directory), their configurations and its
// track data file in the game folder.
#pragma once

#include <filesystem>

// Rebuilds what is stale, the tracks in parallel; prints a line per track made. Returns the
// number of failures.
int build_tracks(const std::filesystem::path& content, const std::filesystem::path& game,
                 std::filesystem::file_time_type builder_time);

// Writes a top-down map of each track (<directory>.png) into a folder, for looking at the designs.
int write_track_maps(const std::filesystem::path& content, const std::filesystem::path& folder);
