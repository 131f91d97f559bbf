// A figure that ./bench prints: a name, its group (race, frame or load) and how to measure it.
#pragma once

#include <functional>
#include <string>

using t_bench_measure = std::function<double()>;

struct t_bench_figure {
    const char* name;   // with its unit, e.g. "memory_allocate_free_ns"
    const char* group;  // "race", "frame" or "load"
    t_bench_measure measure;
};

// Called at static initialisation by each benchmark file.
bool register_bench_figure(t_bench_figure figure);

// Seconds taken by `repeat` calls of `work`, best of five runs.
double best_seconds(int repeat, const std::function<void()>& work);

// The real game, started once for every figure that needs it (640 x 480, seed 1); false without
// a display. The game ends when the benchmark program does.
bool start_bench_game();
void stop_bench_game();
