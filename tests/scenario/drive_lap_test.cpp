// A keyboard driver laps the tracks in the player's car: it only presses and releases the
// player's own keys (steer left and right, accelerate, brake) through the game's input queue,
// with the default driving aids, and reads no more than a player sees: where the car is, where
// the road goes and how fast the car runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "platform/input/input_events.h"
#include "support/session/game_harness.h"

namespace {

constexpr int64_t FRAME_NS = 16666667;  // a 60 Hz display
constexpr int32_t TRACK_COUNT = 12;
constexpr float MAX_LAP_SHARE = 1.15f;  // of the reference lap, the slowest a lap may be
constexpr float CORNER_GRIP = 10.0f;    // m/s^2 the driver trusts the tyres with in a bend
constexpr float BRAKING = 8.0f;         // m/s^2 it brakes with before one
constexpr float SPIN_COSINE = 0.5f;     // the car points more than 60 degrees off its course
constexpr float WIDE_ANGLE = 0.25f;     // radians off the aim at which the driver lifts
constexpr float CRAWL_SPEED = 10.0f;    // m/s below which it accelerates whatever the aim
constexpr float EDGE_MARGIN = 2.5f;     // metres between the line the driver aims at and the road's edge

enum t_drive_key : int32_t { DRIVE_LEFT, DRIVE_RIGHT, DRIVE_ACCELERATE, DRIVE_BRAKE, DRIVE_KEY_COUNT };

struct t_lap_driver {
    bool held[DRIVE_KEY_COUNT] = {};
    int32_t lap = -1000;
    float lap_start = 0.0f;
    std::vector<float> laps;  // seconds
    int32_t spins = 0;
    bool spinning = false;
};

int32_t key_of(int32_t key)
{
    constexpr int32_t ACTIONS[] = {CONTROLLER_ACTION_STEER_LEFT, CONTROLLER_ACTION_STEER_RIGHT,
                                   CONTROLLER_ACTION_ACCELERATE, CONTROLLER_ACTION_BRAKE};
    return get_keyboard_key_for_action(0, ACTIONS[key]);
}

// As the keyboard reports a key: pressed, then held every frame, then released.
void set_key(t_lap_driver& driver, int32_t key, bool down)
{
    if (down) {
        queue_key_event(key_of(key), driver.held[key] ? STATE_HELD_DOWN : STATE_DOWN);
        queue_key_event(key_of(key), STATE_HELD_DOWN);
    } else if (driver.held[key]) {
        queue_key_event(key_of(key), STATE_UP);
    }
    driver.held[key] = down;
}

float wrap_fraction(float f)
{
    return f - std::floor(f);
}

int32_t node_of(const t_track_data& track, float fraction)
{
    return std::clamp(static_cast<int32_t>(fraction * static_cast<float>(track.node_count)), 0,
                      track.node_count - 1);
}

// The fastest the car may run now to make every bend within the next 300 m.
float speed_limit(const t_track_data& track, float fraction)
{
    float limit = 1000.0f;
    for (float ahead = 0.0f; ahead <= 300.0f; ahead += 5.0f) {
        const float radius = std::fabs(
            track.corner_radii[node_of(track, wrap_fraction(fraction + ahead * track.inverse_lap_length))]);
        if (radius > 0.0f) {
            limit = std::min(limit, std::sqrt(CORNER_GRIP * radius + 2.0f * BRAKING * ahead));
        }
    }
    return limit;
}

void drive(t_lap_driver& driver)
{
    t_entity* car = get_player_car_entity(get_player_entity_by_id(0));
    const t_track_data* track = get_session_track_data();
    t_entity* race = get_race_entity();
    if (car == nullptr || track == nullptr || track->node_count <= 0 || race == nullptr) {
        return;
    }
    const int32_t lap = static_cast<int32_t>(std::floor(get_car_track_distance(car)));
    if (lap != driver.lap) {
        if (driver.lap >= 1) {
            driver.laps.push_back(game_run_state.game_time - driver.lap_start);
        }
        driver.lap = lap;
        driver.lap_start = game_run_state.game_time;
    }
    const t_vector3 at = get_mobile_position(car);
    t_vector4 z{};
    get_entity_vector(car, VECTOR_TYPE_ZV, z);
    t_vector4 velocity{};
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    const bool spinning = speed > 5.0f && (z.x * velocity.x + z.z * velocity.z) <
                                              SPIN_COSINE * speed * std::sqrt(z.x * z.x + z.z * z.z);
    if (spinning && !driver.spinning) {
        ++driver.spins;
    }
    driver.spinning = spinning;

    const float fraction = get_car_lap_fraction(car);
    const float look = std::clamp(0.6f * speed + 6.0f, 10.0f, 45.0f);
    const float target_fraction = wrap_fraction(fraction + look * track->inverse_lap_length);
    // The racing line, kept far enough inside the edges for the whole car to stay on the road.
    const int32_t target_node = node_of(*track, target_fraction);
    const float line = interpolate_track_value_at_distance(*track, target_fraction, target_node);
    const float room = std::max(0.5f * track->node_widths[target_node] - EDGE_MARGIN, 0.0f);
    t_vector3 target{};
    get_ideal_line_offset_point(*track, target_fraction, target_node, std::clamp(line, -room, room) - line,
                                target);
    const float dx = target.x - at.x;
    const float dz = target.z - at.z;
    // Positive when the target lies to the car's right.
    const float angle = std::atan2(z.z * dx - z.x * dz, z.x * dx + z.z * dz);
    set_key(driver, DRIVE_LEFT, angle < -0.03f);
    set_key(driver, DRIVE_RIGHT, angle > 0.03f);
    const float limit = speed_limit(*track, fraction);
    const bool racing = get_entity_int(race, INT_TYPE_RACE_STATE) >= RACE_STATE_RUNNING;
    // Off the throttle while the car runs wide of its line.
    set_key(driver, DRIVE_ACCELERATE,
            racing && speed < limit && (std::fabs(angle) < WIDE_ANGLE || speed < CRAWL_SPEED));
    set_key(driver, DRIVE_BRAKE, racing && speed > limit + 1.0f);
}

struct t_lap_result {
    std::vector<float> laps;
    int32_t spins = 0;
    float reference = 0.0f;  // seconds, the track's reference lap of the category
};

t_lap_result run_laps(int32_t track, int32_t category, int32_t laps)
{
    t_lap_result result;
    t_lap_driver driver;
    t_harness_session session;
    session.track = track;
    session.human_players = 1;
    session.player_category = category;
    session.max_ai_cars = 0;
    session.laps = laps;
    session.draw = false;
    session.frames = 60 * 60 * 4 * laps;
    session.until_race_over = true;
    session.on_frame = [&](int32_t) {
        drive(driver);
        if (const t_track_data* data = get_session_track_data()) {
            result.reference = data->reference_lap_times[category];
        }
        if (static_cast<int32_t>(driver.laps.size()) >= laps) {
            set_exit_to_front_end();
        }
    };
    run_harness_session(session);
    result.laps = driver.laps;
    result.spins = driver.spins;
    return result;
}

class drive_lap_test : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        if (!start_harness_game({.frame_step_ns = FRAME_NS})) {
            GTEST_SKIP() << "no display";
        }
    }
};

float best_lap(const t_lap_result& r)
{
    // The first lap is the standing start.
    return r.laps.size() > 1 ? *std::min_element(r.laps.begin() + 1, r.laps.end()) : 0.0f;
}

void print_laps(int32_t track, int32_t category, const t_lap_result& r)
{
    std::printf("track %d, category %d: laps", track, category);
    for (float t : r.laps) {
        std::printf(" %.2f", t);
    }
    std::printf(" s; best flying lap %.2f s, the track's reference %.2f s (%+.0f%%); spins %d\n", best_lap(r),
                r.reference, r.reference > 0.0f ? (best_lap(r) / r.reference - 1.0f) * 100.0f : 0.0f,
                r.spins);
}

// The first track in a car of each category (the parameter).
TEST_P(drive_lap_test, a_keyboard_driver_laps_in_a_car_of_the_category_without_spinning)
{
    const int32_t category = GetParam();
    const t_lap_result r = run_laps(0, category, 3);
    print_laps(0, category, r);
    EXPECT_EQ(r.spins, 0) << "category " << category;
    EXPECT_GT(best_lap(r), 0.0f) << "category " << category << ": no flying lap";
    EXPECT_LT(best_lap(r), MAX_LAP_SHARE * r.reference) << "category " << category;
}

INSTANTIATE_TEST_SUITE_P(categories, drive_lap_test, ::testing::Range(0, 3));

// Every other track (the parameter) in a prototype.
class drive_track_test : public drive_lap_test {};

TEST_P(drive_track_test, a_keyboard_driver_laps_the_track_near_its_reference_time)
{
    const int32_t track = GetParam();
    const t_lap_result r = run_laps(track, 0, 3);
    print_laps(track, 0, r);
    EXPECT_EQ(r.spins, 0) << "track " << track;
    EXPECT_GT(best_lap(r), 0.0f) << "track " << track << ": no flying lap";
    EXPECT_LT(best_lap(r), MAX_LAP_SHARE * r.reference) << "track " << track;
}

INSTANTIATE_TEST_SUITE_P(tracks, drive_track_test, ::testing::Range(1, TRACK_COUNT));

}  // namespace
