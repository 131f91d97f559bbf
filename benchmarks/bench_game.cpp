// One game for the whole benchmark run: the game starts once a process, as it does for a player.
#include "bench.h"
#include "support/session/game_harness.h"

namespace {

enum t_bench_game_state { BENCH_GAME_NOT_STARTED, BENCH_GAME_RUNNING, BENCH_GAME_FAILED };

t_bench_game_state bench_game_state = BENCH_GAME_NOT_STARTED;

}  // namespace

bool start_bench_game()
{
    if (bench_game_state == BENCH_GAME_NOT_STARTED) {
        bench_game_state = start_harness_game({}) ? BENCH_GAME_RUNNING : BENCH_GAME_FAILED;
    }
    return bench_game_state == BENCH_GAME_RUNNING;
}

void stop_bench_game()
{
    if (bench_game_state != BENCH_GAME_NOT_STARTED) {
        stop_harness_game();
    }
    bench_game_state = BENCH_GAME_NOT_STARTED;
}
