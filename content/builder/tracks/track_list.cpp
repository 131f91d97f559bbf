#include "tracks/track_list.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The text after a tag, without its quotes.
std::string tag_value(const std::string& line, std::size_t tag_length)
{
    std::string value = line.substr(tag_length);
    const std::size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? "" : value.substr(first);
    if (!value.empty() && value.front() == '"') {
        const std::size_t close = value.find('"', 1);
        return value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    const std::size_t end = value.find_first_of(" \t\r/");
    return value.substr(0, end);
}

bool starts_with_tag(const std::string& line, const std::string& tag)
{
    return line.compare(0, tag.size(), tag) == 0 && line.size() > tag.size() &&
           (line[tag.size()] == ' ' || line[tag.size()] == '\t');
}

}  // namespace

bool read_track_list(const std::filesystem::path& tracks_file, std::vector<t_track_entry>& tracks,
                     std::string& error)
{
    std::ifstream file(tracks_file);
    if (!file) {
        error = "cannot read " + tracks_file.string();
        return false;
    }
    tracks.clear();
    std::string line;
    while (std::getline(file, line)) {
        if (starts_with_tag(line, "TRACK_ID")) {
            t_track_entry entry{};
            entry.id = tag_value(line, 8);
            entry.oval = entry.id.find("OVAL") != std::string::npos;
            tracks.push_back(entry);
            continue;
        }
        if (tracks.empty()) {
            continue;
        }
        t_track_entry& entry = tracks.back();
        if (starts_with_tag(line, "TRACK_DIRECTORY")) {
            entry.directory = tag_value(line, 15);
        } else if (starts_with_tag(line, "TRACK_DIRECTORY_WET")) {
            entry.wet_directory = tag_value(line, 19);
        } else if (starts_with_tag(line, "TRACK_DIRECTORY_NIGHT")) {
            entry.night_directory = tag_value(line, 21);
        } else if (starts_with_tag(line, "FILENAME")) {
            entry.file_stem = tag_value(line, 8);
        } else if (starts_with_tag(line, "TRACK_LENGTH")) {
            entry.length = std::strtof(tag_value(line, 12).c_str(), nullptr);
        }
    }
    for (const t_track_entry& entry : tracks) {
        if (entry.directory.empty() || entry.night_directory.empty() || entry.file_stem.empty() ||
            entry.length <= 0.0f) {
            error = tracks_file.string() + ": " + entry.id + " lacks a directory, file name or length";
            return false;
        }
    }
    return true;
}

std::vector<std::string> track_weather_directories(const t_track_entry& track)
{
    std::vector<std::string> directories{track.directory};
    for (const std::string& other : {track.wet_directory, track.night_directory}) {
        if (!other.empty() && std::find(directories.begin(), directories.end(), other) == directories.end()) {
            directories.push_back(other);
        }
    }
    return directories;
}
