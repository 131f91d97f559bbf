// Prints one "name value" line for every figure of the asked group (all without a group), or
// the one figure of that name.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench.h"

namespace {

std::vector<t_bench_figure>& figures()
{
    static std::vector<t_bench_figure> list;
    return list;
}

}  // namespace

bool register_bench_figure(t_bench_figure figure)
{
    figures().push_back(std::move(figure));
    return true;
}

double best_seconds(int repeat, const std::function<void()>& work)
{
    constexpr int RUNS = 5;
    double best = 1e30;
    for (int run = 0; run < RUNS; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeat; ++i) {
            work();
        }
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        best = std::min(best, taken.count());
    }
    return best;
}

int main(int argc, char** argv)
{
    const char* group = argc > 1 ? argv[1] : "all";
    const bool all = std::strcmp(group, "all") == 0;
    int printed = 0;
    for (const t_bench_figure& figure : figures()) {
        if (all || std::strcmp(figure.group, group) == 0 || std::strcmp(figure.name, group) == 0) {
            const double value = figure.measure();
            // Whole numbers (counts, fingerprints) are printed in full.
            if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
                std::printf("%s %.0f\n", figure.name, value);
            } else {
                std::printf("%s %.6g\n", figure.name, value);
            }
            std::fflush(stdout);
            ++printed;
        }
    }
    stop_bench_game();
    if (printed == 0) {
        std::fprintf(stderr, "no figure and no group %s (race, frame, load)\n", group);
        return 1;
    }
    return 0;
}
