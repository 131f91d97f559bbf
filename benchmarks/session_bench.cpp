// The load figures: how long a session takes to start on the test track, and the most memory
// the process held while the game ran those sessions and then one on every track with a full
// field, drawn, in the weathers in turn.
#include <chrono>
#include <cmath>
#include <limits>

#include <sys/resource.h>

#include "bench.h"
#include "databases/db_track.h"
#include "game/g_options.h"
#include "support/session/game_harness.h"

namespace {

constexpr int32_t SESSIONS = 5;
constexpr double KIB_PER_MIB = 1024.0;

struct t_session_figures {
    bool measured = false;
    double load_seconds = std::numeric_limits<double>::quiet_NaN();
    double peak_mib = std::numeric_limits<double>::quiet_NaN();
};

// Both figures come from one run of the game: the best of five session starts.
const t_session_figures& measure_sessions()
{
    static t_session_figures figures;
    if (figures.measured) {
        return figures;
    }
    figures.measured = true;
    if (!start_bench_game()) {
        return figures;
    }
    t_harness_session session;
    session.frames = 2;
    double best = std::numeric_limits<double>::max();
    for (int32_t i = 0; i < SESSIONS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run_harness_session(session);
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        best = std::min(best, taken.count());
    }
    figures.load_seconds = best;
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        t_harness_session heavy;
        heavy.track = track;
        heavy.weather = track % WEATHER_COUNT;
        heavy.field_size = FIELD_SIZE_ALL_CATEGORIES;
        heavy.frames = 2;
        run_harness_session(heavy);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    figures.peak_mib = static_cast<double>(usage.ru_maxrss) / KIB_PER_MIB;
    return figures;
}

const bool session_load_registered =
    register_bench_figure({"session_load_s", "load", [] { return measure_sessions().load_seconds; }});
const bool peak_registered =
    register_bench_figure({"peak_mib", "load", [] { return measure_sessions().peak_mib; }});

}  // namespace
