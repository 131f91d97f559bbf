// The tracks that content/data/tracks.dat names: for each, its directories per weather, the stem
// of its track data file and its lap length, which the circuit source is scaled to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct t_track_entry {
    std::string id;  // TRACK_ID keyword
    std::string directory;
    std::string wet_directory;
    std::string night_directory;
    std::string file_stem;
    float length;  // metres
    bool oval;     // the keyword names an oval
};

// False with a reason when the file cannot be read or a record lacks a field.
bool read_track_list(const std::filesystem::path& tracks_file, std::vector<t_track_entry>& tracks,
                     std::string& error);

// The distinct directories of a track, dry first: one database each.
std::vector<std::string> track_weather_directories(const t_track_entry& track);
