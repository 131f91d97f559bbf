// Whole races of computer cars, undrawn, on every track in the dry and the wet: the field
// finishes, nobody sticks, leaves the world or goes through a wall, speeds are those of racing
// cars, the classes come home in order and places change hands. The same seed gives the same
// race, and a race left early still gives every car a place.
// With KVR_TEST_PICTURES naming a folder, each race's paths are drawn over the track there.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_track.h"
#include "support/session/game_harness.h"
#include "support/session/race_watch.h"

namespace {

constexpr int64_t FRAME_NS = 16666667;              // a frame of a 60 Hz display
constexpr int32_t RACE_FRAME_LIMIT = 60 * 60 * 15;  // fifteen simulated minutes
constexpr int32_t RACE_LAPS = 3;
constexpr int32_t OVAL_TRACK = 11;

// Limits of a sound race.
constexpr float LONGEST_STAND = 10.0f;         // seconds standing on the track while racing
constexpr float LONGEST_NO_GROUND = 1.0f;      // seconds without track under the car
constexpr float DEEPEST_BELOW_ROAD = 1.0f;     // metres under the road's surface
constexpr float FARTHEST_BEYOND_EDGE = 25.0f;  // metres past the road's edge: the barriers stand nearer
constexpr float MOST_OFF_ROAD_SHARE = 0.1f;    // of the race time
constexpr float KMH = 3.6f;                    // km/h per m/s

struct t_speed_band {
    float lowest;  // km/h, the race average of the field's middle car
    float highest;
};
// Every finisher's average lies within this share of the band: a car held up by an incident is
// slower.
constexpr float BAND_LOW_SHARE = 0.85f;
constexpr float BAND_HIGH_SHARE = 1.1f;
constexpr t_speed_band ROAD_CIRCUIT_BAND = {130.0f, 230.0f};
constexpr t_speed_band OVAL_BAND = {150.0f, 330.0f};

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};

const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

bool start_game()
{
    return start_harness_game({.frame_step_ns = FRAME_NS});
}

t_harness_session race_session(int32_t track, int32_t weather, t_race_watch& watch)
{
    t_harness_session session;
    session.track = track;
    session.weather = weather;
    session.human_players = 0;
    session.draw = false;
    session.laps = RACE_LAPS;
    session.frames = RACE_FRAME_LIMIT;
    session.until_race_over = true;
    session.seed = 1;
    session.on_frame = [&watch](int32_t) { watch_race_frame(watch); };
    return session;
}

// Every car has one row, and the places run 0 to n - 1 once each.
void expect_full_order(const t_race_watch& watch)
{
    ASSERT_FALSE(watch.cars.empty());
    EXPECT_EQ(watch.results.size(), watch.cars.size());
    std::set<int32_t> places;
    std::set<int32_t> drivers;
    for (const t_race_result_row& row : watch.results) {
        places.insert(row.overall_position);
        drivers.insert(row.driver_index);
        EXPECT_NE(find_car_watch(watch, row.driver_index), nullptr) << "driver " << row.driver_index;
    }
    EXPECT_EQ(places.size(), watch.results.size());
    EXPECT_EQ(drivers.size(), watch.results.size());
    if (!places.empty()) {
        EXPECT_EQ(*places.begin(), 0);
        EXPECT_EQ(*places.rbegin(), static_cast<int32_t>(watch.results.size()) - 1);
    }
}

std::string describe_car(const t_car_watch& car)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "driver %d, class %d: top %.0f km/h, %.0f m, longest stand %.1f s, off the road %.1f s and "
                  "%.1f m beyond its edge at most",
                  car.driver_index, car.category, static_cast<double>(car.top_speed * KMH),
                  static_cast<double>(car.distance), static_cast<double>(car.standing_time),
                  static_cast<double>(car.off_road_time), static_cast<double>(car.beyond_edge));
    return text;
}

void expect_sound_cars(const t_race_watch& watch)
{
    for (const t_car_watch& car : watch.cars) {
        SCOPED_TRACE(describe_car(car));
        EXPECT_FALSE(car.not_finite);
        EXPECT_LT(car.standing_time, LONGEST_STAND);
        EXPECT_LT(car.no_ground_time, LONGEST_NO_GROUND);
        EXPECT_LT(car.below_road, DEEPEST_BELOW_ROAD);
        EXPECT_LT(car.beyond_edge, FARTHEST_BEYOND_EDGE);
        EXPECT_LT(car.off_road_time, MOST_OFF_ROAD_SHARE * watch.race_time);
    }
}

// Each class's fastest lap and its first finisher beat the next class's.
void expect_categories_in_order(const t_race_watch& watch)
{
    float best[3] = {0.0f, 0.0f, 0.0f};
    int32_t first[3] = {-1, -1, -1};
    for (const t_race_result_row& row : watch.results) {
        if (row.category < 0 || row.category > 2) {
            continue;
        }
        if (row.best_lap > 0.0f && (best[row.category] == 0.0f || row.best_lap < best[row.category])) {
            best[row.category] = row.best_lap;
        }
        if (first[row.category] < 0) {
            first[row.category] = row.overall_position;
        }
    }
    for (int32_t c = 0; c + 1 < 3; ++c) {
        if (best[c] > 0.0f && best[c + 1] > 0.0f) {
            EXPECT_LT(best[c], best[c + 1]) << "category " << c;
        }
        if (first[c] >= 0 && first[c + 1] >= 0) {
            EXPECT_LT(first[c], first[c + 1]) << "category " << c;
        }
    }
}

// The race in figures, for the log: each class's mean average speed, best lap, first place and
// time off the road, then a row per car.
void print_race_summary(const t_race_watch& watch, const std::string& name)
{
    std::printf("%s: %.0f s, lap %.0f m\n", name.c_str(), static_cast<double>(watch.race_time),
                static_cast<double>(watch.lap_length));
    int32_t place_changes = 0;
    for (const t_car_watch& car : watch.cars) {
        place_changes += car.place_changes;
    }
    for (int32_t c = 0; c < 3; ++c) {
        float sum = 0.0f;
        int32_t count = 0;
        float best = 0.0f;
        int32_t first = -1;
        float off_road = 0.0f;
        float most_off_road = 0.0f;
        for (const t_race_result_row& row : watch.results) {
            if (row.category != c) {
                continue;
            }
            if (first < 0) {
                first = row.overall_position;
            }
            if (row.best_lap > 0.0f && (best == 0.0f || row.best_lap < best)) {
                best = row.best_lap;
            }
            if (row.laps == RACE_LAPS && row.race_time > 0.0f) {
                sum += static_cast<float>(RACE_LAPS) * watch.lap_length / row.race_time * KMH;
                ++count;
            }
            if (const t_car_watch* car = find_car_watch(watch, row.driver_index)) {
                off_road += car->off_road_time;
                most_off_road = std::max(most_off_road, car->off_road_time);
            }
        }
        std::printf("  class %d: average %.0f km/h over %d, best lap %.1f s, first in place %d, off the road "
                    "%.1f s in all, %.1f s at most\n",
                    c, static_cast<double>(count > 0 ? sum / static_cast<float>(count) : 0.0f), count,
                    static_cast<double>(best), first, static_cast<double>(off_road),
                    static_cast<double>(most_off_road));
    }
    std::printf("  place changes %d\n", place_changes);
    for (const t_race_result_row& row : watch.results) {
        const t_car_watch* car = find_car_watch(watch, row.driver_index);
        const float average = row.laps == RACE_LAPS && row.race_time > 0.0f
                                  ? static_cast<float>(RACE_LAPS) * watch.lap_length / row.race_time * KMH
                                  : 0.0f;
        std::printf(
            "  %2d driver %2d class %d car %2d laps %d average %3.0f best lap %5.1f top %3.0f off road "
            "%4.1f s %4.1f m\n",
            row.overall_position, row.driver_index, row.category, car != nullptr ? car->car_type : -1,
            row.laps, static_cast<double>(average), static_cast<double>(row.best_lap),
            static_cast<double>(car != nullptr ? car->top_speed * KMH : 0.0f),
            static_cast<double>(car != nullptr ? car->off_road_time : 0.0f),
            static_cast<double>(car != nullptr ? car->beyond_edge : 0.0f));
    }
}

class race_scenario : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

}  // namespace

TEST_P(race_scenario, a_full_field_races_three_laps_to_the_flag)
{
    if (!start_game()) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    const auto [track, weather] = GetParam();
    t_race_watch watch;
    const t_harness_session session = race_session(track, weather, watch);
    run_harness_session(session);
    read_race_results(watch);
    const std::string name =
        "race_track" + std::to_string(track) + (weather == WEATHER_WET ? "_wet" : "_dry");
    write_race_plot_if_asked(watch, name);
    print_race_summary(watch, name);

    // Without human players the race ends once the winner has the flag; the rest are
    // classified where they ran, those on their last lap one lap down.
    EXPECT_LT(get_harness_frame().frames, RACE_FRAME_LIMIT) << "after " << watch.race_time << " s";
    expect_full_order(watch);
    ASSERT_FALSE(watch.results.empty());
    EXPECT_EQ(watch.results.front().laps, RACE_LAPS);
    expect_sound_cars(watch);
    expect_categories_in_order(watch);

    const float length = watch.lap_length;
    ASSERT_GT(length, 0.0f);
    const t_speed_band band = track == OVAL_TRACK ? OVAL_BAND : ROAD_CIRCUIT_BAND;
    std::vector<float> averages;
    for (const t_race_result_row& row : watch.results) {
        SCOPED_TRACE("driver " + std::to_string(row.driver_index) + " in place " +
                     std::to_string(row.overall_position));
        EXPECT_EQ(row.not_classified, 0);
        EXPECT_GE(row.laps, RACE_LAPS - 1);
        // A car classified a lap down is timed at the end of the session, not at its line.
        if (row.laps != RACE_LAPS) {
            continue;
        }
        ASSERT_GT(row.race_time, 0.0f);
        const float average = static_cast<float>(RACE_LAPS) * length / row.race_time * KMH;
        EXPECT_GT(average, BAND_LOW_SHARE * band.lowest);
        EXPECT_LT(average, BAND_HIGH_SHARE * band.highest);
        averages.push_back(average);
    }
    std::sort(averages.begin(), averages.end());
    ASSERT_FALSE(averages.empty());
    const float middle = averages[averages.size() / 2];
    EXPECT_GT(middle, band.lowest);
    EXPECT_LT(middle, band.highest);
    int32_t place_changes = 0;
    for (const t_car_watch& car : watch.cars) {
        place_changes += car.place_changes;
    }
    EXPECT_GE(place_changes, 4);
}

INSTANTIATE_TEST_SUITE_P(every_track, race_scenario,
                         ::testing::Combine(::testing::Range(0, TRACK_COUNT),
                                            ::testing::Values(int32_t{WEATHER_DRY}, int32_t{WEATHER_WET})),
                         [](const ::testing::TestParamInfo<std::tuple<int32_t, int32_t>>& info) {
                             return "track" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == WEATHER_WET ? "_wet" : "_dry");
                         });

namespace {

constexpr int32_t SHORT_RACE_FRAMES = 60 * 75;  // seventy-five seconds: the start and most of a lap

struct t_short_race {
    t_race_watch watch;
    float game_time = 0.0f;
};

t_short_race run_short_race(int32_t track)
{
    t_short_race race;
    t_harness_session session = race_session(track, WEATHER_DRY, race.watch);
    session.frames = SHORT_RACE_FRAMES;
    session.until_race_over = false;
    run_harness_session(session);
    race.game_time = get_harness_frame().game_time;
    read_race_results(race.watch);
    return race;
}

}  // namespace

// Two races in one process: the second starts afresh and, from the same seed, runs the same.
TEST(race_repeat, the_same_seed_gives_the_same_race_bit_for_bit)
{
    if (!start_game()) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    const t_short_race first = run_short_race(0);
    const t_short_race second = run_short_race(0);
    EXPECT_EQ(first.game_time, second.game_time)
        << first.watch.race_time << " " << second.watch.race_time << " frames " << first.watch.frames << " "
        << second.watch.frames;
    EXPECT_EQ(first.watch.frames, second.watch.frames);
    ASSERT_EQ(first.watch.cars.size(), second.watch.cars.size());
    for (std::size_t i = 0; i < first.watch.cars.size(); ++i) {
        const t_car_watch& a = first.watch.cars[i];
        const t_car_watch& b = second.watch.cars[i];
        SCOPED_TRACE("car " + std::to_string(i));
        EXPECT_EQ(a.driver_index, b.driver_index);
        ASSERT_EQ(a.path.size(), b.path.size());
        EXPECT_EQ(std::memcmp(a.path.data(), b.path.data(), a.path.size() * sizeof(t_watch_point)), 0);
        EXPECT_EQ(std::memcmp(&a.distance, &b.distance, sizeof a.distance), 0);
    }
    ASSERT_EQ(first.watch.results.size(), second.watch.results.size());
    for (std::size_t i = 0; i < first.watch.results.size(); ++i) {
        EXPECT_EQ(first.watch.results[i].driver_index, second.watch.results[i].driver_index);
        EXPECT_EQ(
            std::memcmp(&first.watch.results[i].race_time, &second.watch.results[i].race_time, sizeof(float)),
            0)
            << "place " << i;
    }
}

// Left after the start, the race still orders the whole field.
TEST(race_repeat, a_race_left_early_gives_every_car_a_place)
{
    if (!start_game()) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    const t_short_race race = run_short_race(1);
    EXPECT_GT(race.game_time, 60.0f);
    expect_full_order(race.watch);
    // The winner ran the whole distance, as the unfinished cars are raced on to the flag.
    ASSERT_FALSE(race.watch.results.empty());
    EXPECT_EQ(race.watch.results.front().laps, RACE_LAPS);
}
