#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_skill.h"
#include "support/session/game_harness.h"

namespace {

// The game runs from the first session to the end of the program.
class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

// What one car did through the race, seen at the start of every frame.
struct t_car_story {
    std::vector<int32_t> states;          // each state it entered, in order
    float least_fuel = 1.0e30f;           // while it ran
    float fastest_in_garage_area = 0.0f;  // m/s, in states 5 and 6
    float service_time = 0.0f;            // seconds in state 1
    float planned_service = 0.0f;         // seconds of work when the service began
    bool finished = false;
};

}  // namespace

TEST(pit_race, computer_cars_stop_for_fuel_stand_for_their_service_and_rejoin)
{
    t_harness_options options;
    options.frame_step_ns = 1'000'000'000 / 30;  // frames of a thirtieth of a second
    if (!start_harness_game(options)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_skill_level(SKILL_LEVEL_EXTREME);
    set_mandatory_pit_stops(1);  // starting fuel for a few laps only
    std::map<int32_t, t_car_story> stories;
    float last_time = 0.0f;
    float pit_lane_speed = 0.0f;
    t_harness_session session;
    session.draw = false;
    session.human_players = 0;
    session.laps = 3;
    session.max_ai_cars = 6;
    session.frames = 30 * 60 * 30;
    session.on_frame = [&](int32_t) {
        t_entity* race = get_race_entity();
        const t_track_data* track = get_session_track_data();
        if (race == nullptr || track == nullptr) {
            return;
        }
        pit_lane_speed = track->pit_lane_speed;
        const float time = game_run_state.game_time;
        const float dt = time - last_time;
        last_time = time;
        for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
             car = get_entity_successor(car, LIST_TYPE_CAR)) {
            t_car_story& story = stories[get_entity_int(car, INT_TYPE_ID)];
            const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
            if (story.states.empty() || story.states.back() != state) {
                if (state == CAR_RACE_STATE_PIT_SERVICE) {
                    story.planned_service = get_entity_float(car, FLOAT_TYPE_PIT_REFUEL_TIME) +
                                            std::max(get_entity_float(car, FLOAT_TYPE_PIT_RESHOD_TIME),
                                                     get_entity_float(car, FLOAT_TYPE_PIT_REPAIR_TIME));
                }
                story.states.push_back(state);
            }
            story.finished = get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED;
            if (!story.finished) {
                story.least_fuel = std::min(story.least_fuel, get_entity_float(car, FLOAT_TYPE_FUEL_MASS));
            }
            if (state == CAR_RACE_STATE_PIT_SERVICE && !story.finished) {
                story.service_time += dt;
            }
            if (state == CAR_RACE_STATE_PIT_LANE_TO_GARAGE || state == CAR_RACE_STATE_GARAGE_EXIT) {
                story.fastest_in_garage_area =
                    std::max(story.fastest_in_garage_area, get_entity_float(car, FLOAT_TYPE_SPEED));
            }
        }
    };
    run_harness_session(session);
    set_mandatory_pit_stops(0);

    // Without human players the session ends a few seconds after the leader's finish.
    int32_t stopped = 0;
    int32_t finished = 0;
    for (const auto& [id, story] : stories) {
        SCOPED_TRACE(id);
        EXPECT_GT(story.least_fuel, 0.0f) << "ran dry";
        finished += story.finished ? 1 : 0;
        EXPECT_LT(story.fastest_in_garage_area, pit_lane_speed + 1.0f);
        const auto service = std::find(story.states.begin(), story.states.end(), CAR_RACE_STATE_PIT_SERVICE);
        if (service == story.states.end() || story.service_time == 0.0f || story.states.end() - service < 4) {
            continue;
        }
        ++stopped;
        // In, down the lane to its garage (a car whose garage comes first turns in at once),
        // served, out of the garage, out of the lane and racing again.
        const auto in =
            std::find(std::make_reverse_iterator(service), story.states.rend(), CAR_RACE_STATE_PIT_ENTRY);
        ASSERT_NE(in, story.states.rend());
        std::vector<int32_t> stop;
        std::copy_if(in.base() - 1, service + 4, std::back_inserter(stop),
                     [](int32_t state) { return state != CAR_RACE_STATE_PIT_LANE_TO_GARAGE; });
        EXPECT_EQ(stop, (std::vector<int32_t>{CAR_RACE_STATE_PIT_ENTRY, CAR_RACE_STATE_PIT_SERVICE,
                                              CAR_RACE_STATE_GARAGE_EXIT, CAR_RACE_STATE_PIT_EXIT,
                                              CAR_RACE_STATE_RACING}));
        // It stands for its service, and longer only while a car comes down the pit lane behind.
        EXPECT_GT(story.planned_service, 0.0f);
        EXPECT_GE(story.service_time, story.planned_service - 0.1f);
        EXPECT_LT(story.service_time, story.planned_service + 10.0f);
    }
    EXPECT_GT(stopped, 0);
    EXPECT_GT(finished, 0);
}
