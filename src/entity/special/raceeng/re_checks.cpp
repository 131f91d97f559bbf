#include "entity/special/raceeng/re_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/special/raceeng/re_laps.h"
#include "entity/special/raceeng/re_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/c_career.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "screens/i_hud.h"
#include "screens/i_mirror.h"

namespace {

// Radio messages, by number.
enum t_radio_event : int32_t {
    RADIO_CONTRACT_TEST_START = 27,
    RADIO_PRACTICE_ENCOURAGE = 28,
    RADIO_PRACTICE_EXPLAIN = 29,
    RADIO_TIME_TRIAL_START = 39,
    RADIO_QUALIFYING_POLE = 59,
    RADIO_QUALIFYING_TOP_THREE = 60,
    RADIO_QUALIFYING_OTHER = 61,
    RADIO_QUALIFYING_START = 62,
    RADIO_RIVAL_AHEAD = 63,
    RADIO_ENTERING_PITS = 64,
    RADIO_FASTEST_LAP = 65,
    RADIO_FUEL_LOW = 66,
    RADIO_LAPPED = 67,
    RADIO_LEADING_CLASS = 68,
    RADIO_LEAVING_PITS = 69,
    RADIO_RESULT_OTHER = 71,
    RADIO_RESULT_TOP_THREE = 72,
    RADIO_RESULT_WON = 73,
    RADIO_RIVAL_FASTEST_LAP = 74,
    RADIO_FIRST_LAP = 76,
    RADIO_LAST_LAP = 77,
};

constexpr float RIVAL_GAP_MIN = 50.0f;   // metres of track
constexpr float RIVAL_GAP_MAX = 100.0f;  // metres of track
constexpr float LEADING_GAP_MAX = 100.0f;
// The leader this close behind on the track, about a lap ahead, is about to pass.
constexpr int32_t RESULT_TOP_THREE_AHEAD = 2;
constexpr int32_t QUALIFYING_TIMES = 3;
constexpr int32_t BEFORE_FIRST_LAP = -1;
constexpr int32_t RACE_OPTION_ONE_CLASS = 1;

t_entity* first_player_car()
{
    t_entity* race = get_race_entity();
    t_entity* player = race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
    return player != nullptr ? get_player_car_entity(player) : nullptr;
}

bool checks_may_run()
{
    return get_human_player_count() >= 1 && first_player_car() != nullptr;
}

float track_length()
{
    const t_track_data* track = get_session_track_data();
    return track != nullptr ? track->lap_length : 0.0f;
}

bool is_pit_state(int32_t state)
{
    switch (state) {
    case CAR_RACE_STATE_PIT_SERVICE:
    case CAR_RACE_STATE_PIT_ENTRY:
    case CAR_RACE_STATE_PIT_EXIT:
    case CAR_RACE_STATE_PIT_LANE_TO_GARAGE:
    case CAR_RACE_STATE_GARAGE_EXIT:
    case CAR_RACE_STATE_GARAGE:
        return true;
    default:
        return false;
    }
}

bool is_on_track_state(int32_t state)
{
    switch (state) {
    case CAR_RACE_STATE_POSITION_BATTLE:
    case CAR_RACE_STATE_IN_LAP:
    case CAR_RACE_STATE_OUT_LAP:
    case CAR_RACE_STATE_FLYING_LAP:
    case CAR_RACE_STATE_RACING:
        return true;
    default:
        return false;
    }
}

// The smallest positive best lap of the cars of a class, or the largest float.
float class_best_lap(int32_t car_class)
{
    float best = std::numeric_limits<float>::max();
    t_entity* race = get_race_entity();
    for (t_entity* car = race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr; car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        const float b = get_best_lap_time(car);
        if (b > 0.0f && get_race_engineer_car_class(car) == car_class) {
            best = std::min(best, b);
        }
    }
    return best;
}

// The first announcement of the session; returns false when the car's state kept it back on the
// practice out-lap, so that nothing else is said at this crossing.
bool announce_start(t_entity* car, int32_t lap, bool& announced)
{
    announced = false;
    if (is_start_announced()) {
        return true;
    }
    const int32_t session = get_session_type();
    const int32_t game = get_game_type();
    const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    const bool out_lap =
        lap == BEFORE_FIRST_LAP && session == SESSION_TYPE_PRACTICE && game != GAME_TYPE_TIME_TRIAL;
    if (out_lap && !is_on_track_state(state)) {
        return false;
    }
    if (!(lap == BEFORE_FIRST_LAP && game == GAME_TYPE_TIME_TRIAL) && !out_lap && lap != 0) {
        return true;
    }
    set_start_announced();
    announced = true;
    if (session == SESSION_TYPE_QUALIFYING) {
        send_race_engineer_message(car, RADIO_QUALIFYING_START);
    } else if (game == GAME_TYPE_TIME_TRIAL) {
        send_race_engineer_message(car, is_career_test_session() != 0 ? RADIO_CONTRACT_TEST_START
                                                                      : RADIO_TIME_TRIAL_START);
    } else if (session == SESSION_TYPE_PRACTICE) {
        send_race_engineer_message(car, get_player_practice_flag(0) != 0 ? RADIO_PRACTICE_EXPLAIN
                                                                         : RADIO_PRACTICE_ENCOURAGE);
    }
    return true;
}

void report_race_progress(t_entity* car)
{
    if (get_session_type() != SESSION_TYPE_RACE) {
        return;
    }
    switch (get_entity_int(car, INT_TYPE_LAST_LAP_FLAG)) {
    case LAST_LAP_FLAG_LAST_LAP:
        send_race_engineer_message(car, RADIO_LAST_LAP);
        break;
    case LAST_LAP_FLAG_FINISHED: {
        const int32_t ahead =
            get_entity_int(car, INT_TYPE_RACE_POSITION) == 0 ? 0 : count_class_cars_ahead(car);
        send_race_engineer_message(car, ahead == 0                        ? RADIO_RESULT_WON
                                        : ahead <= RESULT_TOP_THREE_AHEAD ? RADIO_RESULT_TOP_THREE
                                                                          : RADIO_RESULT_OTHER);
        break;
    }
    default:
        break;
    }
}

void check_qualifying_lap(t_entity* car)
{
    if (get_entity_int(car, INT_TYPE_LAP_NUMBER) == 0) {
        return;
    }
    const float b = get_best_lap_time(car);
    const int32_t category = get_race_engineer_car_class(car);
    if (!(b > 0.0f) || category < 0 || category >= WEEKEND_CATEGORY_COUNT) {
        return;
    }
    std::array<float, QUALIFYING_TIMES> best;
    best.fill(std::numeric_limits<float>::max());
    for (int32_t i = 0; i < WEEKEND_CATEGORY_CAPACITY; ++i) {
        const t_result_row* row = get_session_result(SESSION_TYPE_QUALIFYING, category, i);
        if (row == nullptr || row->driver_index == EMPTY_RESULT_DRIVER) {
            continue;
        }
        const float t = get_result_best_lap_time(*row);
        if (t > 0.0f && t < best.back()) {
            best.back() = t;
            std::sort(best.begin(), best.end());
        }
    }
    send_race_engineer_message(car, b <= best.front() ? RADIO_QUALIFYING_POLE
                                    : b > best.back() ? RADIO_QUALIFYING_OTHER
                                                      : RADIO_QUALIFYING_TOP_THREE);
}

void check_fastest_race_lap(t_entity* car)
{
    const float t = get_last_lap_time(car);
    if (get_car_laps_remaining(car) > 0 && t > 0.0f &&
        t <= class_best_lap(get_race_engineer_car_class(car))) {
        send_race_engineer_message(car, RADIO_FASTEST_LAP);
    }
}

void run_lap_checks(t_entity* car)
{
    t_entity* engineer = get_race_engineer();
    if (get_game_type() == GAME_TYPE_TIME_TRIAL && is_career_test_session() != 0) {
        report_contract_test_lap(car, engineer);
    } else if (get_game_type() == GAME_TYPE_TIME_TRIAL ||
               (get_session_type() == SESSION_TYPE_PRACTICE && get_player_practice_flag(0) == 0)) {
        report_practice_lap_result(car, engineer);
    } else if (get_session_type() == SESSION_TYPE_QUALIFYING) {
        check_qualifying_lap(car);
    } else if (get_session_type() == SESSION_TYPE_RACE) {
        check_fastest_race_lap(car);
    }
}

void check_pits(t_entity* car)
{
    switch (get_entity_int(car, INT_TYPE_CAR_RACE_STATE)) {
    case CAR_RACE_STATE_PIT_ENTRY:
        send_race_engineer_message(car, RADIO_ENTERING_PITS);
        break;
    case CAR_RACE_STATE_PIT_EXIT:
        send_race_engineer_message(car, RADIO_LEAVING_PITS);
        break;
    default:
        break;
    }
}

void check_fuel(t_entity* car)
{
    if (get_simulation_option_state(SIMULATION_OPTION_FULL) != 0 && is_low_fuel_warning_due(car, false)) {
        send_race_engineer_message(car, RADIO_FUEL_LOW);
    }
}

float track_gap(t_entity* behind, t_entity* ahead)
{
    return get_lap_fraction_gap(behind, ahead) * track_length();
}

void check_rival_ahead(t_entity* car)
{
    t_entity* ahead = get_entity_predecessor(car, LIST_TYPE_CAR);
    if (get_game_type() != GAME_TYPE_CHAMPIONSHIP || ahead == nullptr ||
        get_race_engineer_car_class(ahead) != get_race_engineer_car_class(car)) {
        return;
    }
    const float gap = track_gap(car, ahead);
    t_entity* driver = get_entity_first(ahead, LIST_TYPE_DRIVER);
    float sum = 0.0f;
    if (gap >= RIVAL_GAP_MIN && gap <= RIVAL_GAP_MAX && driver != nullptr &&
        has_driver_strong_relationship(get_entity_int(car, INT_TYPE_DRIVER_INDEX), driver, sum)) {
        send_race_engineer_message(car, RADIO_RIVAL_AHEAD);
    }
}

// Leading the class with a car of the class close behind on the same lap (not the one just
// passed: that pass has had its say).
void check_leading_class(t_entity* car)
{
    if (get_race_option_flag() == RACE_OPTION_ONE_CLASS || count_class_cars_ahead(car) != 0 ||
        !race_has_several_classes()) {
        return;
    }
    t_entity* behind = get_entity_successor(car, LIST_TYPE_CAR);
    if (behind == nullptr || behind == get_last_overtaken_car() ||
        get_race_engineer_car_class(behind) != get_race_engineer_car_class(car) ||
        get_entity_int(behind, INT_TYPE_LAP_NUMBER) != get_entity_int(car, INT_TYPE_LAP_NUMBER) ||
        track_gap(behind, car) > LEADING_GAP_MAX) {
        return;
    }
    send_race_engineer_message(car, RADIO_LEADING_CLASS);
}

void run_race_frame_checks(t_entity* car)
{
    check_rival_ahead(car);
    if (is_car_about_to_be_lapped(car) != 0) {
        send_race_engineer_message(car, RADIO_LAPPED);
    }
    check_pits(car);
    check_leading_class(car);
    check_fuel(car);
}

}  // namespace

void update_race_engineer(t_entity* engineer)
{
    t_entity* car = first_player_car();
    if (get_human_player_count() > 1 || car == nullptr) {
        return;
    }
    advance_race_engineer_clocks(engineer, get_frame_dt());
    if (get_human_player_count() == 1) {
        if (get_session_type() == SESSION_TYPE_RACE) {
            run_race_frame_checks(car);
            if (!is_start_announced() && get_entity_int(car, INT_TYPE_LAP_NUMBER) < 0 && is_hud_start_go()) {
                set_start_announced();
                send_race_engineer_message(car, RADIO_FIRST_LAP);
            }
        } else if (get_session_type() == SESSION_TYPE_PRACTICE) {
            check_pits(car);
            check_fuel(car);
        }
    }
    const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    if (is_pit_state(state) || state == CAR_RACE_STATE_OUT_OF_RACE) {
        set_race_engineer_lap_flag(1);
    }
}

void check_player_line_crossing(t_entity* car)
{
    if (!checks_may_run()) {
        return;
    }
    set_race_engineer_lap_flag(0);
    if (get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_OUT_OF_RACE) {
        return;
    }
    bool announced = false;
    if (announce_start(car, get_entity_int(car, INT_TYPE_LAP_NUMBER), announced) && !announced) {
        report_race_progress(car);
    }
    run_lap_checks(car);
}

void check_computer_line_crossing(t_entity* car)
{
    t_entity* player_car = first_player_car();
    if (!checks_may_run() || get_session_type() != SESSION_TYPE_RACE || car == player_car) {
        return;
    }
    const int32_t lap = std::min(get_entity_int(car, INT_TYPE_LAP_NUMBER), LAP_TABLE_ROWS);
    const int32_t car_class = get_race_engineer_car_class(car);
    const float t = get_last_lap_time(car);
    if (lap > 0 && car_class == get_race_engineer_car_class(player_car) && t > 0.0f &&
        t <= class_best_lap(car_class)) {
        // Said to the player wherever the rival is: the rival is at the line.
        send_race_engineer_message(player_car, RADIO_RIVAL_FASTEST_LAP);
    }
}

int32_t get_race_engineer_car_class(t_entity* car)
{
    if (get_human_player_count() == 0 || car == nullptr) {
        return -1;
    }
    return get_car_class(car);
}

int32_t count_class_cars_ahead(t_entity* car)
{
    const int32_t car_class = get_race_engineer_car_class(car);
    const int32_t position = get_entity_int(car, INT_TYPE_RACE_POSITION);
    int32_t count = 0;
    t_entity* race = get_race_entity();
    for (t_entity* other = race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr;
         other != nullptr; other = get_entity_successor(other, LIST_TYPE_CAR)) {
        if (other != car && get_race_engineer_car_class(other) == car_class &&
            get_entity_int(other, INT_TYPE_RACE_POSITION) < position) {
            ++count;
        }
    }
    return count;
}

bool race_has_several_classes()
{
    int32_t first = -1;
    t_entity* race = get_race_entity();
    for (t_entity* car = race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr; car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        const int32_t car_class = get_race_engineer_car_class(car);
        if (first < 0) {
            first = car_class;
        } else if (car_class != first) {
            return true;
        }
    }
    return false;
}

float get_last_lap_time(t_entity* car)
{
    const int32_t lap = std::min(get_entity_int(car, INT_TYPE_LAP_NUMBER), LAP_TABLE_ROWS);
    return lap > 0 ? sum_split_times(car, lap - 1, CHECKPOINTS_PER_LAP) : 0.0f;
}

float get_best_lap_time(t_entity* car)
{
    const auto* best = static_cast<const float*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
    if (best == nullptr) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (int32_t i = 0; i < CHECKPOINTS_PER_LAP; ++i) {
        sum += best[i];
    }
    return sum;
}
