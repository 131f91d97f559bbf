// The keyboard driver laps the tracks in the player's car near their reference times, in a car
// of every category, without spinning, with the player's own keys alone.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_race_loop.h"
#include "support/session/game_harness.h"
#include "support/session/lap_driver.h"

namespace {

constexpr int64_t FRAME_NS = 16666667;  // a 60 Hz display
constexpr int32_t TRACK_COUNT = 12;
constexpr float MAX_LAP_SHARE = 1.15f;  // of the reference lap, the slowest a lap may be

struct t_lap_result {
    std::vector<float> laps;
    int32_t spins = 0;
    float reference = 0.0f;  // seconds, the track's reference lap of the category
};

// An undrawn race of the player's car alone, given up to the minutes a lap.
t_harness_session solo_race(int32_t track, int32_t laps, int32_t minutes_a_lap)
{
    t_harness_session session;
    session.track = track;
    session.max_ai_cars = 0;
    session.laps = laps;
    session.draw = false;
    session.frames = 60 * 60 * minutes_a_lap * laps;
    session.until_race_over = true;
    return session;
}

t_lap_result run_laps(int32_t track, int32_t category, int32_t laps)
{
    t_lap_result result;
    t_lap_driver driver;
    t_harness_session session = solo_race(track, laps, 4);
    session.human_players = 1;
    session.player_category = category;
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

// A race on a short track: the player's car passes every checkpoint, counts each lap and
// finishes, and its track distance gains no lap it did not drive.
TEST_F(drive_lap_test, the_players_car_counts_each_lap_and_finishes_the_race)
{
    constexpr int32_t LAPS = 2;
    t_lap_driver driver;
    int32_t highest_lap = -1;
    t_harness_session session = solo_race(8, LAPS, 3);
    session.on_frame = [&](int32_t) {
        drive(driver);
        if (t_entity* car = get_player_car_entity(get_player_entity_by_id(0))) {
            highest_lap = std::max(highest_lap, get_entity_int(car, INT_TYPE_LAP_NUMBER));
        }
    };
    run_harness_session(session);
    EXPECT_EQ(highest_lap, LAPS);
    EXPECT_EQ(static_cast<int32_t>(driver.laps.size()), LAPS);
    EXPECT_TRUE(get_harness_frame().race_over);
}

}  // namespace
