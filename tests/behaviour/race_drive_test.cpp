// A field of computer cars races on a built circuit through the real game: the drivers' steps
// are installed at start-up, every car pulls away from the grid and laps, and the leader takes
// the flag. The lap times, top speeds, touches and time off the road are printed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"
#include "support/session/game_harness.h"

namespace {

constexpr int64_t FRAME_NS = 16'666'667;  // a 60 Hz display
constexpr int32_t RACE_LAPS = 2;
constexpr int32_t COMPUTER_CARS = 11;
constexpr int32_t FRAME_LIMIT = 60 * 60 * 10;

struct t_car_watch {
    int32_t id = -1;
    int32_t lap = -1;
    float lap_start = 0.0f;
    std::vector<float> laps;  // seconds
    float top_speed = 0.0f;   // m/s
    int32_t touches = 0;
    bool touching = false;
    float off_road_time = 0.0f;  // seconds with the car's centre beyond the road's edge and a metre
    bool finite = true;
    int32_t last_lap_flag = LAST_LAP_FLAG_RUNNING;
};

struct t_race_watch {
    std::map<t_entity*, t_car_watch> cars;
    float time = 0.0f;
};

void watch_car(t_car_watch& w, t_entity* car, float time, float dt)
{
    w.id = get_entity_int(car, INT_TYPE_ID);
    const int32_t lap = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    if (lap != w.lap) {
        if (w.lap >= 0 && lap > w.lap) {
            w.laps.push_back(time - w.lap_start);
        }
        w.lap = lap;
        w.lap_start = time;
    }
    w.last_lap_flag = get_entity_int(car, INT_TYPE_LAST_LAP_FLAG);
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    w.finite = w.finite && std::isfinite(speed);
    w.top_speed = std::max(w.top_speed, speed);
    const bool touching = get_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE) > 0.99f;
    if (touching && !w.touching) {
        ++w.touches;
    }
    w.touching = touching;
    const t_track_data* line = get_session_track_data();
    const int32_t vertex = get_entity_int(car, INT_TYPE_CURRENT_VERTEX);
    if (line != nullptr && vertex >= 0 && vertex < line->node_count &&
        std::fabs(get_car_total_line_offset(car)) > line->node_widths[vertex] * 0.5f + 1.0f) {
        w.off_road_time += dt;
    }
}

void watch_race(t_race_watch& watch)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    const float dt = get_frame_dt();
    watch.time += dt;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        watch_car(watch.cars[car], car, watch.time, dt);
    }
}

class race_drive : public ::testing::Test {
protected:
    void SetUp() override
    {
        t_harness_options options;
        options.frame_step_ns = FRAME_NS;
        if (!start_harness_game(options)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

TEST_F(race_drive, a_field_of_computer_cars_laps_a_circuit_and_the_leader_takes_the_flag)
{
    t_race_watch watch;
    t_harness_session session;
    session.track = 0;
    session.human_players = 0;
    session.draw = false;
    session.laps = RACE_LAPS;
    session.max_ai_cars = COMPUTER_CARS;
    session.until_race_over = true;
    session.frames = FRAME_LIMIT;
    session.on_frame = [&](int32_t) { watch_race(watch); };
    run_harness_session(session);

    ASSERT_EQ(static_cast<int32_t>(watch.cars.size()), COMPUTER_CARS);
    int32_t finished = 0;
    for (const auto& [car, w] : watch.cars) {
        std::printf("car %2d laps %zu top %5.1f m/s touches %3d off the road %5.1f s, lap times:", w.id,
                    w.laps.size(), w.top_speed, w.touches, w.off_road_time);
        for (float lap : w.laps) {
            std::printf(" %.1f", lap);
        }
        std::printf("\n");
        EXPECT_TRUE(w.finite) << "car " << w.id;
        // Every car got going and came round at least once.
        EXPECT_GE(w.laps.size(), 1u) << "car " << w.id;
        if (w.last_lap_flag == LAST_LAP_FLAG_FINISHED && static_cast<int32_t>(w.laps.size()) >= RACE_LAPS) {
            ++finished;
        }
    }
    std::printf("race time %.1f s\n", watch.time);
    EXPECT_GE(finished, 1);
}

}  // namespace
