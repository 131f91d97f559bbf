// The frame figures: a race of twenty cars drawn at 640 x 480 and full detail, unpaced, through
// the first player's camera in director mode (the TV cameras); times of whole frames, draw calls, and the
// game's own share of a frame (the frame less the time spent in the driver).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "bench.h"
#include "host/host_gpu.h"
#include "platform/console.h"
#include "support/session/game_harness.h"

namespace {

constexpr int64_t FRAME_NS = 16666667;  // simulated time of a frame: a 60 Hz display
constexpr int32_t WARM_UP_FRAMES = 120;
constexpr int32_t MEASURED_FRAMES = 900;
constexpr int32_t CARS = 20;

struct t_frame_sample {
    double frame_ms;
    double game_ms;
    double draws;
};

struct t_frame_figures {
    double p50 = std::numeric_limits<double>::quiet_NaN();
    double p99 = std::numeric_limits<double>::quiet_NaN();
    double draw_calls = std::numeric_limits<double>::quiet_NaN();
    double game_ms = std::numeric_limits<double>::quiet_NaN();
};

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

t_frame_figures measure_frames()
{
    t_frame_figures figures;
    if (!start_bench_game()) {
        return figures;
    }
    start_harness_game({.frame_step_ns = FRAME_NS});
    std::vector<t_frame_sample> samples;
    samples.reserve(MEASURED_FRAMES);
    auto last_time = std::chrono::steady_clock::now();
    t_host_gpu_statistics last = host_gpu_statistics();
    t_harness_session session;
    session.human_players = 1;
    session.max_ai_cars = CARS - 1;
    session.frames = WARM_UP_FRAMES + MEASURED_FRAMES;
    session.on_frame = [&](int32_t frame) {
        // A frame runs from one input poll to the next.
        const auto now = std::chrono::steady_clock::now();
        const t_host_gpu_statistics counts = host_gpu_statistics();
        if (frame == 1) {
            set_console_line("player1_camera +DIRECTOR_MODE");
            run_console_line();
        }
        if (frame > WARM_UP_FRAMES) {
            const double frame_ms = std::chrono::duration<double, std::milli>(now - last_time).count();
            const double driver_ms = static_cast<double>(counts.driver_ns - last.driver_ns) * 1e-6;
            samples.push_back(
                {frame_ms, frame_ms - driver_ms, static_cast<double>(counts.draws - last.draws)});
        }
        last_time = now;
        last = counts;
    };
    run_harness_session(session);
    if (samples.empty()) {
        return figures;
    }
    std::vector<double> frames;
    std::vector<double> game;
    std::vector<double> draws;
    for (const t_frame_sample& sample : samples) {
        frames.push_back(sample.frame_ms);
        game.push_back(sample.game_ms);
        draws.push_back(sample.draws);
    }
    figures.p50 = percentile(frames, 0.5);
    figures.p99 = percentile(frames, 0.99);
    figures.game_ms = percentile(game, 0.5);
    figures.draw_calls = percentile(draws, 0.5);
    return figures;
}

const t_frame_figures& frame_figures()
{
    static const t_frame_figures figures = measure_frames();
    return figures;
}

const bool registered = [] {
    register_bench_figure({"frame_ms_p50", "frame", [] { return frame_figures().p50; }});
    register_bench_figure({"frame_ms_p99", "frame", [] { return frame_figures().p99; }});
    register_bench_figure({"draw_calls", "frame", [] { return frame_figures().draw_calls; }});
    register_bench_figure({"game_ms", "frame", [] { return frame_figures().game_ms; }});
    return true;
}();

}  // namespace
