#include "entity/special/race/rc_dnf.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "behaviour/ai_driver_rating.h"
#include "databases/db_team.h"
#include "databases/track/track_config.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_ai_console.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_skill.h"
#include "platform/log.h"
#include "platform/maths/random.h"

namespace {

constexpr float LARGEST_FLOAT = std::numeric_limits<float>::max();
constexpr float MOST_NEGATIVE_FLOAT = -std::numeric_limits<float>::max();
constexpr float RANDOM_SCALE = 3.05185094e-05f;  // 1 / 32767
constexpr int32_t LINE_CROSSING = CHECKPOINTS_PER_LAP - 1;
constexpr float RATING_FLOOR = 0.7f;
constexpr float RATING_SCALE = 3.33f;
constexpr float WETNESS_SLOWDOWN = 0.13f;
constexpr float BEHIND_LAST_FINISHER = 5.0f;  // seconds at the most
constexpr int32_t SHORT_RACE_LAPS = 2;
constexpr int32_t NO_CATEGORY_BUCKET = RACE_CATEGORY_COUNT;  // cars whose driver has no category

// The difficulty terms of the lap time: the factor spans 1 + lo .. 1 + hi, scaled by k.
struct t_difficulty_terms {
    float lo;
    float hi;
    float k;
};

float random_fraction()
{
    return static_cast<float>(random_value()) * RANDOM_SCALE;
}

float easy_laptime_modifier()
{
    return get_ai_console_float("ai_console_skill_easy_laptime_modifier");
}

t_difficulty_terms difficulty_terms()
{
    if (get_game_type() == GAME_TYPE_CHALLENGE) {
        const float m = get_challenge_car_modifier(get_challenge_index());
        const float k0 = easy_laptime_modifier();
        return {0.015f * m - 0.025f, 0.07f - 0.04f * m, k0 + (1.0f - k0) * m};
    }
    const int32_t level = get_skill_level();
    switch (level) {
    case SKILL_LEVEL_EASY:
        return {-0.025f, 0.07f, easy_laptime_modifier()};
    case SKILL_LEVEL_NORMAL:
        return {-0.02f, 0.04f, 1.03f};
    case SKILL_LEVEL_HARD:
    case SKILL_LEVEL_EXTREME:
        return {-0.01f, 0.03f, 1.0f};
    default:
        fatal_error("RC_DNF: Illegal difficulty level! (%d)", level);
    }
}

const float* checkpoint_times(t_entity* car)
{
    return static_cast<const float*>(get_entity_ptr(car, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY));
}

float last_line_crossing(t_entity* car)
{
    const float* times = checkpoint_times(car);
    return times != nullptr ? times[LINE_CROSSING] : 0.0f;
}

float best_lap_sum(t_entity* car)
{
    const auto* splits = static_cast<const float*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
    float sum = 0.0f;
    if (splits != nullptr) {
        for (int32_t i = 0; i < CHECKPOINTS_PER_LAP; ++i) {
            sum += splits[i];
        }
    }
    return sum;
}

// A computer car can be raced on only with a driver whose team has a category.
bool can_simulate(const t_dnf_structure& structure)
{
    const t_driver_record* driver = find_driver_record(structure.driver_index);
    if (structure.player_car != 0 || driver == nullptr) {
        return false;
    }
    const int32_t category = get_driver_category(driver);
    return category >= 0 && category < RACE_CATEGORY_COUNT;
}

void fill_structure(t_dnf_structure& structure, t_entity* car, float race_time)
{
    structure.car = car;
    structure.finished = get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED ? 1 : 0;
    structure.time = structure.finished != 0 ? last_line_crossing(car) : race_time;
    structure.laps = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    structure.best_lap = structure.laps > 0 ? best_lap_sum(car) : LARGEST_FLOAT;
    structure.player_car = get_entity_int(car, INT_TYPE_PLAYER_CAR) != 0 ? 1 : 0;
    structure.driver_index = get_entity_int(car, INT_TYPE_DRIVER_INDEX);
    structure.simulated = can_simulate(structure) ? 1 : 0;
    if (structure.best_lap < 0.0f) {
        fatal_error("RC_DNF: complete_unfinished_race () best laptime (%f) < 0.0f!",
                    static_cast<double>(structure.best_lap));
    }
    if (structure.player_car != 0 && structure.finished == 0) {
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, RACE_CAR_STATE_RETIRED);
    }
}

// Whether a ranks ahead of b: more laps, then the smaller time.
bool ranks_ahead(const t_dnf_structure& a, const t_dnf_structure& b)
{
    return a.laps > b.laps || (a.laps == b.laps && a.time < b.time);
}

// For each place the best of the rest moves up, the others keeping their order behind it, so
// that of two equal cars the one earlier in the car list stays ahead.
void order_field(std::span<t_dnf_structure> structures)
{
    for (std::size_t i = 0; i < structures.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < structures.size(); ++j) {
            if (structures[j].car != nullptr &&
                (structures[best].car == nullptr || ranks_ahead(structures[j], structures[best]))) {
                best = j;
            }
        }
        std::rotate(structures.begin() + static_cast<std::ptrdiff_t>(i),
                    structures.begin() + static_cast<std::ptrdiff_t>(best),
                    structures.begin() + static_cast<std::ptrdiff_t>(best + 1));
    }
}

std::size_t category_bucket(t_entity* car)
{
    const int32_t category = get_car_category(car);
    return static_cast<std::size_t>(category >= 0 && category < RACE_CATEGORY_COUNT ? category
                                                                                    : NO_CATEGORY_BUCKET);
}

void write_results(std::span<const t_dnf_structure> structures, int32_t count)
{
    std::array<int32_t, RACE_CATEGORY_COUNT + 1> placed_in_category{};
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i) {
        const t_dnf_structure& structure = structures[static_cast<std::size_t>(i)];
        t_entity* car = structure.car;
        if (car == nullptr) {
            fatal_error("RC_DNF: For some reason DNF Structure %d has a NULL car entity pointer", i);
        }
        set_entity_int(car, INT_TYPE_RACE_POSITION, placed++);
        set_entity_int(car, INT_TYPE_CATEGORY_RACE_POSITION, placed_in_category[category_bucket(car)]++);
        set_entity_int(car, INT_TYPE_LAP_NUMBER, structure.laps);
        if (auto* times = static_cast<float*>(get_entity_ptr(car, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY))) {
            times[LINE_CROSSING] = structure.time;
        }
        auto* best = static_cast<float*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
        if (structure.player_car == 0 && best != nullptr) {
            std::fill_n(best, CHECKPOINTS_PER_LAP - 1, 0.0f);
            best[LINE_CROSSING] = structure.best_lap;
        }
    }
}

// The cars past the first RACE_CAR_LIMIT of the list keep their laps and times and are placed
// behind the others in list order.
void place_cars_beyond_limit(t_entity* first_beyond, int32_t placed)
{
    for (t_entity* car = first_beyond; car != nullptr; car = get_entity_successor(car, LIST_TYPE_CAR)) {
        debug_log_printf("RC_DNF: more than %d cars; car at %d is placed in list order", RACE_CAR_LIMIT,
                         placed);
        set_entity_int(car, INT_TYPE_RACE_POSITION, placed++);
    }
}

}  // namespace

void complete_unfinished_race()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    std::array<t_dnf_structure, RACE_CAR_LIMIT> structures{};
    const float race_time = get_entity_float(race, FLOAT_TYPE_RACE_TIME);
    int32_t count = 0;
    t_dnf_structure* winner = nullptr;
    float time_limit = MOST_NEGATIVE_FLOAT;
    t_entity* car = get_entity_first(race, LIST_TYPE_CAR);
    for (; car != nullptr && count < RACE_CAR_LIMIT; car = get_entity_successor(car, LIST_TYPE_CAR)) {
        t_dnf_structure& structure = structures[static_cast<std::size_t>(count++)];
        fill_structure(structure, car, race_time);
        if (structure.finished != 0) {
            if (winner == nullptr || structure.time < winner->time) {
                winner = &structure;
            }
            time_limit = std::max(time_limit, structure.time);
        }
    }
    finish_dnf_race(structures.data(), winner, count, time_limit);
    order_field(structures);
    write_results(structures, count);
    place_cars_beyond_limit(car, count);
    set_entity_int(race, INT_TYPE_RACE_STATE, RACE_STATE_ALL_FINISHED);
}

void finish_dnf_race(t_dnf_structure* structures, t_dnf_structure* winner, int32_t count, float time_limit)
{
    const std::span<t_dnf_structure> field(structures,
                                           static_cast<std::size_t>(std::clamp(count, 0, RACE_CAR_LIMIT)));
    if (get_human_player_count() < count && winner == nullptr) {
        std::array<t_dnf_structure, RACE_CAR_LIMIT> scratch{};
        std::copy(field.begin(), field.end(), scratch.begin());
        t_dnf_structure* scratch_winner = nullptr;
        int32_t budget = get_race_laps() + 1;
        for (int32_t first_lap = 1; scratch_winner == nullptr; first_lap = 0) {
            bool any = false;
            for (std::size_t i = 0; i < field.size(); ++i) {
                t_dnf_structure& structure = scratch[i];
                if (structure.simulated == 0) {
                    continue;
                }
                any = true;
                complete_dnf_lap_for_car(structure, first_lap, MOST_NEGATIVE_FLOAT);
                if (structure.finished != 0 &&
                    (scratch_winner == nullptr || structure.time < scratch_winner->time)) {
                    scratch_winner = &structure;
                }
            }
            if (!any) {
                break;  // nothing to race on: no winner by simulation
            }
            if (scratch_winner == nullptr && budget < 0) {
                fatal_error("RC_DNF: finish_dnf_race () iterated too many times!");
            }
            --budget;
        }
        if (scratch_winner != nullptr) {
            winner = &field[static_cast<std::size_t>(scratch_winner - scratch.data())];
            *winner = *scratch_winner;
        }
        time_limit = MOST_NEGATIVE_FLOAT;
    }
    for (t_dnf_structure& structure : field) {
        if (structure.simulated != 0 && structure.finished == 0) {
            finish_dnf_car(structure, winner, time_limit);
        }
    }
}

void finish_dnf_car(t_dnf_structure& structure, const t_dnf_structure* winner, float time_limit)
{
    const float winner_time = winner != nullptr ? winner->time : LARGEST_FLOAT;
    int32_t remaining = get_race_laps() - structure.laps;
    int32_t first_lap = 1;
    while (remaining != 0 && structure.time < winner_time) {
        complete_dnf_lap_for_car(structure, first_lap, time_limit);
        first_lap = 0;
        --remaining;
    }
    if (remaining > 0) {
        complete_dnf_lap_for_car(structure, first_lap, time_limit);
    }
    structure.finished = 1;
}

void complete_dnf_lap_for_car(t_dnf_structure& structure, int32_t first_lap, float time_limit)
{
    float lap_time = get_driver_average_laptime(find_driver_record(structure.driver_index));
    if (first_lap != 0) {
        // The rest of the lap the car is on: what is left of the lap at its pace, plus the time
        // already spent on it, which is taken off the race time so far and counted once.
        const float elapsed = structure.time - last_line_crossing(structure.car);
        float done = get_entity_float(structure.car, FLOAT_TYPE_INTERPOLANT);
        if (structure.laps < 0) {
            done -= 1.0f;
        }
        lap_time = (1.0f - done) * lap_time + elapsed;
        if (structure.laps >= 0) {
            structure.time -= elapsed;
        }
        if (lap_time <= 0.0f) {
            fatal_error("RC_DNF: complete_dnf_lap_for_car () lap_time (%f) <= 0.0f!",
                        static_cast<double>(lap_time));
        }
    }
    if (structure.laps >= 0) {
        structure.best_lap = std::min(structure.best_lap, lap_time);
        structure.time += lap_time;
    }
    ++structure.laps;
    if (structure.laps == get_race_laps()) {
        structure.finished = 1;
        if (structure.time < time_limit) {
            structure.time = time_limit + BEHIND_LAST_FINISHER * random_fraction();
            if (structure.laps <= SHORT_RACE_LAPS) {
                structure.best_lap = structure.time;
            }
        }
    }
}

float get_driver_average_laptime(const t_driver_record* driver)
{
    if (driver == nullptr) {
        fatal_error("RC_DNF: get_driver_average_laptime () without a driver");
    }
    const int32_t category = get_driver_category(driver);
    if (category < 0 || category >= RACE_CATEGORY_COUNT) {
        fatal_error("RC_DNF: Illegal car category (%d)", category);
    }
    const float team = get_team_strength_factor(driver, category);
    const float above_floor = std::max(get_driver_average_rating(driver) - RATING_FLOOR, 0.0f);
    const float rating = std::clamp(above_floor * RATING_SCALE, 0.0f, 1.0f);
    const int32_t track = get_current_track_index();
    const float track_value = track >= 0 && track < DRIVER_TRACK_COUNT
                                  ? driver->track_values[static_cast<std::size_t>(track)]
                                  : 0.0f;
    const float form = (rating + track_value) * 0.5f;
    const t_difficulty_terms terms = difficulty_terms();
    const t_track_data* data = get_session_track_data();
    const float reference = data != nullptr ? data->reference_lap_times[category] : 0.0f;
    const float x = random_fraction() + form * 0.5f + team;
    const float average = reference * (terms.k + WETNESS_SLOWDOWN * track_config.track_wetness) *
                          (1.0f + terms.lo + (terms.hi - terms.lo) * (1.0f - x));
    if (average <= 0.0f) {
        fatal_error("RC_DNF: get_driver_average_laptime () avg_laptime (%f) <= 0.0f!",
                    static_cast<double>(average));
    }
    return average;
}

float get_team_strength_factor(const t_driver_record* driver, int32_t category)
{
    const int32_t index = find_team_index_in_category(driver->team_id);
    const int32_t teams = get_team_count(category);
    const int32_t bonus = count_bonus_car_teams(category);
    const int32_t span = teams - 1 - bonus;
    if (span == 0) {
        return 0.0f;
    }
    const long double share = static_cast<long double>(index - bonus) / static_cast<long double>(span);
    return static_cast<float>(1.0L - share - 0.5L);
}
