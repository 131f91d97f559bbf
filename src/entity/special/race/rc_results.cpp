#include "entity/special/race/rc_results.h"

#include <algorithm>
#include <array>

#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_dnf.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_replay.h"
#include "platform/log.h"

namespace {

// Set by the first recording of a session; cleared when a session starts or restarts.
bool session_results_recorded = false;

constexpr int32_t LINE_CROSSING = CHECKPOINTS_PER_LAP - 1;
constexpr int32_t STATUS_CLASSIFIED = 0;
constexpr int32_t STATUS_RETIRED = 4;  // a human player's car that did not finish
constexpr int32_t UNRANKED = -1;       // the ranking works the class position out

using t_result_laps = float[RESULT_LAP_ROWS][RESULT_SPLIT_COUNT];

// Stores the car's row of the session: its last line crossing, best lap, lap splits and laps.
void store_car_row(int32_t session, t_entity* car, int32_t overall_position, int32_t class_position,
                   int32_t status)
{
    const t_driver_record* driver = find_driver_record(get_entity_int(car, INT_TYPE_DRIVER_INDEX));
    if (driver == nullptr) {
        return;  // a car without a driver of the database has no row
    }
    const auto* checkpoints =
        static_cast<const float*>(get_entity_ptr(car, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY));
    const float race_time = checkpoints != nullptr ? checkpoints[LINE_CROSSING] : 0.0f;
    const auto* best = static_cast<const float*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
    const auto* table = static_cast<const t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
    static_assert(LAP_TABLE_ROWS == RESULT_LAP_ROWS && CHECKPOINTS_PER_LAP == RESULT_SPLIT_COUNT);
    t_result_laps laps{};
    if (table != nullptr) {
        for (int32_t row = 0; row < RESULT_LAP_ROWS; ++row) {
            std::copy_n((*table)[static_cast<std::size_t>(row)].begin(), RESULT_SPLIT_COUNT, laps[row]);
        }
    }
    // A car that never reached the line stands at lap -1: it has completed none.
    const int32_t laps_completed = std::max(0, get_entity_int(car, INT_TYPE_LAP_NUMBER));
    set_result_row(session, driver, overall_position, class_position, race_time, best,
                   table != nullptr ? laps : nullptr, laps_completed, status);
}

int32_t count_race_cars(t_entity* race)
{
    int32_t count = 0;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        ++count;
    }
    return count;
}

// What the career keeps of the race's drivers: the rivals, then each driver's development, or
// the season's step after its last race.
void update_career_drivers(t_entity* race)
{
    choose_player_rivals();
    const bool season_goes_on = get_championship_race_index() < get_championship_race_count() - 1;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        t_entity* driver = get_car_driver(car);
        if (driver == nullptr) {
            continue;
        }
        if (season_goes_on) {
            update_driver_emotions(driver);
        } else {
            update_driver_careers(driver);
        }
    }
}

void store_race_results(t_entity* race)
{
    if (get_entity_int(race, INT_TYPE_RACE_STATE) != RACE_STATE_ALL_FINISHED) {
        complete_unfinished_race();
    }
    if (get_entity_int(race, INT_TYPE_RACE_STATE) != RACE_STATE_ALL_FINISHED) {
        return;
    }
    const int32_t count = count_race_cars(race);
    for (int32_t position = 0; position < count; ++position) {
        t_entity* car = get_car_at_race_position(position);
        if (car == nullptr) {
            fatal_error("RACE: Cannot find car entity for position %d!", position);
        }
        const int32_t status = get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == RACE_CAR_STATE_RETIRED
                                   ? STATUS_RETIRED
                                   : STATUS_CLASSIFIED;
        store_car_row(SESSION_TYPE_RACE, car, position, UNRANKED, status);
    }
    set_results_valid(SESSION_TYPE_RACE, 1);
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP) {
        update_career_drivers(race);
    }
    classify_session(SESSION_TYPE_RACE);
}

// Practice and qualifying keep the human players' cars only.
void store_player_results(int32_t session)
{
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        t_entity* entity = get_player_entity_by_id(player);
        t_entity* car = entity != nullptr ? get_player_car_entity(entity) : nullptr;
        if (car != nullptr) {
            store_car_row(session, car, 0, 0, STATUS_CLASSIFIED);
        }
    }
}

}  // namespace

void record_session_results()
{
    if (get_replay_mode() != REPLAY_MODE_PLAYING && !session_results_recorded) {
        store_session_results();
    }
    session_results_recorded = true;
    // The recording closes while the cars still stand as the session left them.
    stop_replay_recording();
    set_game_flow_flag(GAME_FLOW_RACE_INITIALISED, 0);
}

void begin_session_results()
{
    session_results_recorded = false;
}

void store_session_results()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    switch (get_session_type()) {
    case SESSION_TYPE_RACE:
        store_race_results(race);
        break;
    case SESSION_TYPE_QUALIFYING:
        store_player_results(SESSION_TYPE_QUALIFYING);
        classify_session(SESSION_TYPE_QUALIFYING);
        break;
    case SESSION_TYPE_PRACTICE:
        store_player_results(SESSION_TYPE_PRACTICE);
        break;
    default:
        break;
    }
}
