// What the pictures are drawn from besides the builder's own code: the tracks and teams of the
// game's data files and the laid-out circuits.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tracks/track_layout.h"

struct t_track_art {
    std::string directory;  // the track's normal directory: the stem of its logo, picture and maps
    std::string name;
    std::string short_name;
    std::string country;  // COUNTRY_ keyword
    // World rectangle that the in-race maps show (min x, min z, max x, max z, metres) and where it
    // lies on the one-player map (left, top, right, bottom, pixels); from tracks.dat.
    std::array<float, 4> map_world;
    std::array<float, 4> map_pixels;
    bool has_layout;
    t_track_layout layout;
};

struct t_team_art {
    std::string file_name;  // the stem of its logo and its managers' folder
    std::string name;
    int32_t category;
};

struct t_picture_sources {
    std::vector<t_track_art> tracks;           // in the order of tracks.dat
    std::vector<t_team_art> teams;             // in the order of teams.dat
    std::vector<std::filesystem::path> files;  // every file read, for staleness
};

// False with a reason when a data file cannot be read.
bool read_picture_sources(const std::filesystem::path& content, t_picture_sources& sources,
                          std::string& error);
