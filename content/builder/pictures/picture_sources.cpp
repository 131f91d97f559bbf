#include "pictures/picture_sources.h"

#include <fstream>
#include <sstream>

#include "tracks/track_list.h"

namespace fs = std::filesystem;

namespace {

// The rest of a line after its keyword, without quotes or leading blanks.
std::string line_value(const std::string& line, std::size_t keyword_length)
{
    std::string value = line.substr(keyword_length);
    const std::size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? "" : value.substr(first);
    if (!value.empty() && value.front() == '"') {
        const std::size_t close = value.find('"', 1);
        value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) {
        value.pop_back();
    }
    return value;
}

bool starts_with_keyword(const std::string& line, const std::string& keyword)
{
    return line.compare(0, keyword.size(), keyword) == 0 &&
           (line.size() == keyword.size() || line[keyword.size()] == ' ' || line[keyword.size()] == '\t');
}

std::array<float, 4> read_four(const std::string& value)
{
    std::array<float, 4> numbers = {};
    std::istringstream in(value);
    for (float& number : numbers) {
        in >> number;
        in.ignore(1, ',');
    }
    return numbers;
}

bool read_lines(const fs::path& path, std::vector<std::string>& lines, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path.string();
        return false;
    }
    for (std::string line; std::getline(file, line);) {
        const std::size_t first = line.find_first_not_of(" \t");
        lines.push_back(first == std::string::npos ? "" : line.substr(first));
    }
    return true;
}

bool read_tracks(const fs::path& content, t_picture_sources& sources, std::string& error)
{
    const fs::path file = content / "data" / "tracks.dat";
    std::vector<std::string> lines;
    if (!read_lines(file, lines, error)) {
        return false;
    }
    sources.files.push_back(file);
    for (const std::string& line : lines) {
        if (starts_with_keyword(line, "TRACK_ID")) {
            sources.tracks.emplace_back();
            sources.tracks.back().has_layout = false;
            continue;
        }
        if (sources.tracks.empty()) {
            continue;
        }
        t_track_art& track = sources.tracks.back();
        if (starts_with_keyword(line, "NAME")) {
            track.name = line_value(line, 4);
        } else if (starts_with_keyword(line, "SHORT_NAME")) {
            track.short_name = line_value(line, 10);
        } else if (starts_with_keyword(line, "TRACK_DIRECTORY")) {
            track.directory = line_value(line, 15);
        } else if (starts_with_keyword(line, "COUNTRY")) {
            track.country = line_value(line, 7);
        } else if (starts_with_keyword(line, "TRACK_MAP_OFFSETS")) {
            track.map_world = read_four(line_value(line, 17));
        } else if (starts_with_keyword(line, "TRACK_MAP_GRAPHIC_OFFSETS")) {
            track.map_pixels = read_four(line_value(line, 25));
        }
    }
    std::vector<t_track_entry> entries;
    if (!read_track_list(file, entries, error)) {
        return false;
    }
    for (t_track_art& track : sources.tracks) {
        for (const t_track_entry& entry : entries) {
            const fs::path source = content / "tracks" / (entry.directory + ".txt");
            if (entry.directory != track.directory || !fs::exists(source)) {
                continue;
            }
            std::string reason;
            // A crowded layout is still whole; only a layout without samples cannot be drawn.
            load_track_layout(source.string(), entry.length, entry.oval, track.layout, reason);
            track.has_layout = !track.layout.samples.empty();
            sources.files.push_back(source);
        }
    }
    return true;
}

bool read_teams(const fs::path& content, t_picture_sources& sources, std::string& error)
{
    const fs::path file = content / "data" / "teams.dat";
    std::vector<std::string> lines;
    if (!read_lines(file, lines, error)) {
        return false;
    }
    sources.files.push_back(file);
    int32_t category = 0;
    for (const std::string& line : lines) {
        if (starts_with_keyword(line, "CATEGORY")) {
            category = std::stoi(line_value(line, 8));
        } else if (starts_with_keyword(line, "NAME")) {
            sources.teams.push_back({"", line_value(line, 4), category});
        } else if (starts_with_keyword(line, "FILENAME") && !sources.teams.empty()) {
            sources.teams.back().file_name = line_value(line, 8);
        }
    }
    return true;
}

}  // namespace

bool read_picture_sources(const fs::path& content, t_picture_sources& sources, std::string& error)
{
    return read_tracks(content, sources, error) && read_teams(content, sources, error);
}
