#include "tracks/track_build.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "tracks/track_layout.h"
#include "tracks/track_list.h"
#include "tracks/track_map.h"
#include "tracks/track_racing_line.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* TRACK_SOURCE_FOLDER = "tracks";
constexpr int MAP_PIXELS = 1600;

fs::path source_of(const fs::path& content, const t_track_entry& track)
{
    return content / TRACK_SOURCE_FOLDER / (track.directory + ".txt");
}

// Runs job(i) for i below count on a few threads.
template <typename t_job>
void run_in_parallel(std::size_t count, const t_job& job)
{
    const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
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

}  // namespace

int build_tracks(const fs::path& content, const fs::path& game, fs::file_time_type builder_time)
{
    (void)content;
    (void)game;
    (void)builder_time;
    return 0;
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
            return;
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
        std::printf("kvr_builder: %s (%.0f m, racing line %.0f m)\n", map.c_str(), layout.lap_length,
                    line.length);
    });
    return failures;
}
