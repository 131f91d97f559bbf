// The race figures: simulated seconds per CPU second for a field of computer cars over three
// laps without drawing, and the heap allocations of a steady frame; the same with one player's
// car among them. Every race starts from the same random state, so a figure does not depend on
// which races ran before it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include "bench.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "heap_count.h"
#include "platform/memory.h"
#include "support/session/game_harness.h"

namespace {

constexpr int64_t FRAME_NS = 16666667;         // a frame of a 60 Hz display
constexpr int32_t FRAME_LIMIT = 60 * 60 * 20;  // twenty simulated minutes
constexpr int32_t STEADY_FROM_FRAME = 600;     // ten seconds in: the start is behind the field
constexpr int32_t LARGEST_GRID = 50;
constexpr int32_t PLAYER_RACE_CARS = 20;  // the grid limit counts the player's car too
constexpr int64_t RACE_SEED = 1;
constexpr int32_t RACE_LAPS = 3;

double cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct t_race_figures {
    double sim_speed = std::numeric_limits<double>::quiet_NaN();
    int32_t cars = 0;
    int64_t steady_frame_allocations = -1;  // the most of any steady frame
    bool finished = false;
    uint32_t fingerprint = 2166136261u;  // of every car's place in every frame
};

void add_to_fingerprint(uint32_t& fingerprint, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int32_t byte = 0; byte < 4; ++byte) {
        fingerprint = (fingerprint ^ ((bits >> (8 * byte)) & 0xFFu)) * 16777619u;
    }
}

// Folds the field's positions and places along the lap into the fingerprint: a change that
// should leave the race alone must leave this figure alone too.
void fingerprint_field(uint32_t& fingerprint)
{
    if (t_entity* race = get_race_entity()) {
        for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
             car = get_entity_successor(car, LIST_TYPE_CAR)) {
            const t_vector3 position = get_mobile_position(car);
            add_to_fingerprint(fingerprint, position.x);
            add_to_fingerprint(fingerprint, position.y);
            add_to_fingerprint(fingerprint, position.z);
            add_to_fingerprint(fingerprint, get_car_track_distance(car));
        }
    }
}

int32_t count_race_cars()
{
    int32_t cars = 0;
    if (t_entity* race = get_race_entity()) {
        for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
             car = get_entity_successor(car, LIST_TYPE_CAR)) {
            ++cars;
        }
    }
    return cars;
}

// True once the leader has run its laps: a race without a human player ends there, and one with
// a player's car that nobody drives would run on for ever.
bool leader_finished()
{
    t_entity* race = get_race_entity();
    return race != nullptr && get_entity_int(race, INT_TYPE_RACE_STATE) >= RACE_STATE_LEADER_FINISHED;
}

// A race of three laps on the first track; the clock starts at the first frame, after the
// session has loaded, and stops when the leader has finished. A race that has not finished
// within the frame limit is measured over the time it ran, and race_finished says so.
// cars is the grid's limit, which counts the players' cars too.
t_race_figures run_race(int32_t cars, int32_t human_players)
{
    t_race_figures figures;
    if (!start_bench_game()) {
        return figures;
    }
    start_harness_game({.frame_step_ns = FRAME_NS});
    double cpu_start = 0.0;
    float game_time_start = 0.0f;
    int64_t last_count = 0;
    t_harness_session session;
    session.human_players = human_players;
    session.seed = RACE_SEED;
    session.laps = RACE_LAPS;
    session.field_size = FIELD_SIZE_ALL_CATEGORIES;
    session.max_ai_cars = cars;
    session.draw = false;
    session.frames = FRAME_LIMIT;
    session.until_race_over = true;
    // The last frame's game time and field, taken here: the race loop may end on its own before
    // the harness's frame limit, and then the harness keeps no figures of its last frame.
    float game_time_end = 0.0f;
    double cpu_end = 0.0;
    session.on_frame = [&](int32_t frame) {
        const int64_t count = get_heap_allocation_count() + memory_statistics.allocations;
        if (frame == 1) {
            cpu_start = cpu_seconds();
            game_time_start = game_run_state.game_time;
            figures.cars = count_race_cars();
        }
        fingerprint_field(figures.fingerprint);
        game_time_end = game_run_state.game_time;
        cpu_end = cpu_seconds();
        if (frame > STEADY_FROM_FRAME) {
            figures.steady_frame_allocations = std::max(figures.steady_frame_allocations, count - last_count);
        }
        last_count = count;
        if (leader_finished()) {
            figures.finished = true;
            set_exit_to_front_end();
        }
    };
    run_harness_session(session);
    const double cpu = cpu_end - cpu_start;
    if (cpu > 0.0) {
        figures.sim_speed = static_cast<double>(game_time_end - game_time_start) / cpu;
    }
    return figures;
}

// Each race runs once, when a figure first asks for it.
const t_race_figures& race_of(int32_t cars, int32_t human_players = 0)
{
    static std::optional<t_race_figures> five, twenty, largest, with_player;
    std::optional<t_race_figures>& race = human_players > 0 ? with_player
                                          : cars == 5       ? five
                                          : cars == 20      ? twenty
                                                            : largest;
    if (!race) {
        race = run_race(cars, human_players);
    }
    return *race;
}

const t_race_figures& player_race()
{
    return race_of(PLAYER_RACE_CARS, 1);
}

const bool registered = [] {
    register_bench_figure({"sim_speed", "race", [] { return race_of(20).sim_speed; }});
    register_bench_figure({"race_finished", "race", [] { return race_of(20).finished ? 1.0 : 0.0; }});
    register_bench_figure({"sim_speed_cars", "race", [] { return static_cast<double>(race_of(20).cars); }});
    register_bench_figure({"steady_frame_allocations", "race",
                           [] { return static_cast<double>(race_of(20).steady_frame_allocations); }});
    register_bench_figure(
        {"race_fingerprint", "race", [] { return static_cast<double>(race_of(20).fingerprint); }});
    register_bench_figure({"sim_speed_5_cars", "race", [] { return race_of(5).sim_speed; }});
    register_bench_figure({"sim_speed_largest_grid", "race", [] { return race_of(LARGEST_GRID).sim_speed; }});
    register_bench_figure(
        {"largest_grid_cars", "race", [] { return static_cast<double>(race_of(LARGEST_GRID).cars); }});
    register_bench_figure({"sim_speed_with_player", "race", [] { return player_race().sim_speed; }});
    register_bench_figure(
        {"race_finished_with_player", "race", [] { return player_race().finished ? 1.0 : 0.0; }});
    register_bench_figure(
        {"sim_speed_with_player_cars", "race", [] { return static_cast<double>(player_race().cars); }});
    register_bench_figure({"steady_frame_allocations_with_player", "race",
                           [] { return static_cast<double>(player_race().steady_frame_allocations); }});
    register_bench_figure({"race_fingerprint_with_player", "race",
                           [] { return static_cast<double>(player_race().fingerprint); }});
    return true;
}();

}  // namespace
