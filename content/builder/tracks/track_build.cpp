#include "tracks/track_build.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "output_staleness.h"
#include "tracks/scenery_textures.h"
#include "tracks/track_data_file.h"
#include "tracks/track_database.h"
#include "tracks/track_layout.h"
#include "tracks/track_list.h"
#include "tracks/track_map.h"
#include "tracks/track_racing_line.h"
#include "tracks/track_triggers.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* TRACK_SOURCE_FOLDER = "tracks";
constexpr int MAP_PIXELS = 1600;

fs::path source_of(const fs::path& content, const t_track_entry& track)
{
    return content / TRACK_SOURCE_FOLDER / (track.directory + ".txt");
}

unsigned worker_count()
{
    return std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
}

// Runs job(i) for i below count on a few threads.
template <typename t_job> void run_in_parallel(std::size_t count, const t_job& job)
{
    const unsigned threads = worker_count();
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&]() {
            for (std::size_t i = next++; i < count; i = next++) {
                job(i);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

fs::path database_folder(const fs::path& game, const std::string& directory)
{
    return game / "3ddata" / "tracks" / directory;
}

fs::path config_file(const fs::path& game, const std::string& directory)
{
    return game / "3ddata" / "tracks" / "configs" / (directory + ".cfg");
}

fs::path data_file(const fs::path& game, const t_track_entry& track)
{
    return game / "data" / (track.file_stem + ".dat");
}

// Every output of a track, the data file last (it is written last).
fs::path trigger_part_file(const fs::path& game, const t_track_entry& track)
{
    return game / "data" / "triggers" / "tracks" / (track.file_stem + ".txt");
}

std::vector<fs::path> track_outputs(const fs::path& game, const t_track_entry& track)
{
    std::vector<fs::path> outputs;
    for (const std::string& directory : track_weather_directories(track)) {
        outputs.push_back(database_folder(game, directory) / "textures.dxt");
        outputs.push_back(database_folder(game, directory) / "3dobjdb.bin");
        outputs.push_back(config_file(game, directory));
    }
    outputs.push_back(data_file(game, track));
    outputs.push_back(trigger_part_file(game, track));
    return outputs;
}

bool is_track_stale(const fs::path& game, const t_track_entry& track, const std::vector<fs::path>& sources,
                    fs::file_time_type builder_time)
{
    for (const fs::path& output : track_outputs(game, track)) {
        for (const fs::path& source : sources) {
            if (is_output_stale(output, source, builder_time)) {
                return true;
            }
        }
    }
    return false;
}

t_track_weather weather_of(const t_track_entry& track, const std::string& directory)
{
    if (directory == track.directory) {
        return t_track_weather::DRY;
    }
    return directory == track.night_directory ? t_track_weather::NIGHT : t_track_weather::WET;
}

// The render settings of a weather: distance haze in the dry, low cloud and spray in the wet, a
// dark sky at night.
std::string make_track_config(t_track_weather weather)
{
    switch (weather) {
    case t_track_weather::WET:
        return "PC_FOG: 40.0 700.0 0.9 128 132 138\nTRACK_WETNESS: 0.8\nCAR_HEADLIGHT_STRENGTH: 0.6\n"
               "HEAT_HAZE: 0.0 0.0\n";
    case t_track_weather::NIGHT:
        return "PC_FOG: 150.0 1400.0 0.8 8 10 18\nTRACK_WETNESS: 0.0\nCAR_HEADLIGHT_STRENGTH: 1.0\n"
               "HEAT_HAZE: 0.0 0.0\n";
    case t_track_weather::DRY:
    default:
        return "PC_FOG: 300.0 2600.0 0.55 178 196 214\nTRACK_WETNESS: 0.0\nCAR_HEADLIGHT_STRENGTH: 0.3\n"
               "HEAT_HAZE: 0.1 0.5\n";
    }
}

bool write_text(const fs::path& path, const std::string& text)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    return write_output_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool build_track(const fs::path& game, const t_track_entry& track, int index, const fs::path& source,
                 std::string& error)
{
    t_track_layout layout;
    if (!load_track_layout(source.string(), track.length, track.oval, layout, error)) {
        return false;
    }
    t_racing_line line;
    compute_racing_line(layout, line);
    for (const std::string& directory : track_weather_directories(track)) {
        const t_track_weather weather = weather_of(track, directory);
        t_track_database database;
        if (!make_track_database(layout, weather, directory, database, error) ||
            !write_track_database(database, database_folder(game, directory), error)) {
            return false;
        }
        if (!write_text(config_file(game, directory), make_track_config(weather))) {
            error = "cannot write " + config_file(game, directory).string();
            return false;
        }
    }
    if (!write_text(data_file(game, track), make_track_data_file(layout, line, index, track.file_stem))) {
        error = "cannot write " + data_file(game, track).string();
        return false;
    }
    if (!write_text(trigger_part_file(game, track), make_track_triggers(line, track.id))) {
        error = "cannot write " + trigger_part_file(game, track).string();
        return false;
    }
    return true;
}

// The game's triggers file: every track's part in list order, then END.
bool write_game_triggers(const fs::path& game, const std::vector<t_track_entry>& tracks)
{
    std::string text = "// Driving hints of every track, made by the track builder.\n";
    for (const t_track_entry& track : tracks) {
        std::error_code error;
        const fs::path part = trigger_part_file(game, track);
        const auto size = fs::file_size(part, error);
        if (error) {
            continue;
        }
        std::string body(static_cast<std::size_t>(size), '\0');
        if (FILE* f = std::fopen(part.c_str(), "rb")) {
            body.resize(std::fread(body.data(), 1, body.size(), f));
            std::fclose(f);
            text += body;
        }
    }
    text += "END\n";
    return write_text(game / "data" / "triggers" / "tr_game.dat", text);
}

// The packed-tracks folder the game may be told to use is the same folder.
void link_packed_folder(const fs::path& game)
{
    const fs::path packed = game / "3ddata" / "tracks.xb";
    std::error_code error;
    fs::create_directories(game / "3ddata" / "tracks", error);
    if (!fs::exists(fs::symlink_status(packed, error))) {
        fs::create_directory_symlink("tracks", packed, error);
    }
}

}  // namespace

int build_tracks(const fs::path& content, const fs::path& game, fs::file_time_type builder_time)
{
    const fs::path list = content / "data" / "tracks.dat";
    std::vector<t_track_entry> tracks;
    std::string error;
    if (!read_track_list(list, tracks, error)) {
        std::fprintf(stderr, "kvr_builder: %s\n", error.c_str());
        return 1;
    }
    link_packed_folder(game);
    std::vector<std::size_t> stale;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const fs::path source = source_of(content, tracks[i]);
        if (fs::exists(source) && is_track_stale(game, tracks[i], {source, list}, builder_time)) {
            stale.push_back(i);
        }
    }
    if (stale.empty()) {
        const bool have = fs::exists(game / "data" / "triggers" / "tr_game.dat");
        return have || write_game_triggers(game, tracks) ? 0 : 1;
    }
    std::printf("kvr_builder: %zu tracks to build\n", stale.size());
    std::fflush(stdout);
    prepare_scenery_textures(static_cast<int32_t>(worker_count()));
    std::atomic<int> failures{0};
    std::mutex print;
    run_in_parallel(stale.size(), [&](std::size_t k) {
        const std::size_t i = stale[k];
        const t_track_entry& track = tracks[i];
        const fs::path source = source_of(content, track);
        std::string reason;
        if (!build_track(game, track, static_cast<int>(i), source, reason)) {
            std::lock_guard<std::mutex> lock(print);
            std::fprintf(stderr, "kvr_builder: %s\n", reason.c_str());
            ++failures;
            return;
        }
        std::lock_guard<std::mutex> lock(print);
        std::printf("kvr_builder: track %s (%s)\n", track.directory.c_str(), track.file_stem.c_str());
        std::fflush(stdout);
    });
    if (!write_game_triggers(game, tracks)) {
        std::fprintf(stderr, "kvr_builder: cannot write the triggers file\n");
        ++failures;
    }
    return failures;
}

int write_track_maps(const fs::path& content, const fs::path& folder)
{
    std::vector<t_track_entry> tracks;
    std::string error;
    if (!read_track_list(content / "data" / "tracks.dat", tracks, error)) {
        std::fprintf(stderr, "kvr_builder: %s\n", error.c_str());
        return 1;
    }
    fs::create_directories(folder);
    std::atomic<int> failures{0};
    std::mutex print;
    run_in_parallel(tracks.size(), [&](std::size_t i) {
        const t_track_entry& track = tracks[i];
        const fs::path source = source_of(content, track);
        if (!fs::exists(source)) {
            return;
        }
        t_track_layout layout;
        std::string reason;
        if (!load_track_layout(source.string(), track.length, track.oval, layout, reason)) {
            std::lock_guard<std::mutex> lock(print);
            std::fprintf(stderr, "kvr_builder: %s\n", reason.c_str());
            ++failures;
            if (layout.crowded.empty()) {
                return;
            }
        }
        t_racing_line line;
        compute_racing_line(layout, line);
        const fs::path map = folder / (track.directory + ".png");
        const bool written = write_track_map(layout, line, map.string(), MAP_PIXELS);
        std::lock_guard<std::mutex> lock(print);
        if (!written) {
            std::fprintf(stderr, "kvr_builder: cannot write %s\n", map.c_str());
            ++failures;
            return;
        }
        const std::array<float, TRACK_CATEGORY_COUNT> times = estimate_lap_times(line);
        std::printf("kvr_builder: %s (%.0f m, scale %.2f, racing line %.0f m, laps %.1f %.1f %.1f s)\n",
                    map.c_str(), layout.lap_length, layout.scale, line.length, times[0], times[1], times[2]);
    });
    return failures;
}
