#include "entity/special/raceeng/re_laps.h"

#include <algorithm>

#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/special/raceeng/re_setup.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/c_career.h"
#include "game/g_options.h"

namespace {

enum t_lap_message : int32_t {
    RADIO_TEST_BEST_AFTER_SUCCESS = 20,
    RADIO_TEST_SUCCESSFUL_LAP = 21,
    RADIO_TEST_UNSUCCESSFUL_LAP = 22,
    RADIO_TEST_UNSUCCESSFUL_BEST = 23,
    RADIO_TEST_LAST_LAP = 24,
    RADIO_TEST_END_SUCCESS = 25,
    RADIO_TEST_END_FAILED = 26,
    RADIO_LAP_BEST = 40,
    RADIO_LAP_RECORD = 42,
    RADIO_OVERTOOK_CLASS_LEADER = 70,
    RADIO_RIVAL_OVERTAKEN = 75,
};

// The player's laps at a line crossing: L (limited to 100), the lap just run and the best lap.
struct t_lap_values {
    int32_t lap;
    float last;  // seconds
    float best;  // seconds
};

t_lap_values lap_values(t_entity* car)
{
    return {std::min(get_entity_int(car, INT_TYPE_LAP_NUMBER), LAP_TABLE_ROWS), get_last_lap_time(car),
            get_best_lap_time(car)};
}

bool is_best_lap(const t_lap_values& v)
{
    return v.last <= v.best && v.lap > 1;
}

}  // namespace

void report_practice_lap_result(t_entity* car, t_entity* engineer)
{
    if (engineer == nullptr || get_human_player_count() == 0 || get_player_practice_flag(0) != 0) {
        return;
    }
    const t_lap_values v = lap_values(car);
    if (v.lap <= 0) {
        return;
    }
    if (get_class_lap_record(car) >= v.last) {
        send_race_engineer_message(car, RADIO_LAP_RECORD);
    } else if (is_best_lap(v)) {
        send_race_engineer_message(car, RADIO_LAP_BEST);
    }
}

void report_contract_test_lap(t_entity* car, t_entity* engineer)
{
    if (engineer == nullptr || get_human_player_count() == 0) {
        return;
    }
    const t_lap_values v = lap_values(car);
    if (v.lap <= 0) {
        return;
    }
    const float target = get_test_target_lap_time();
    bool earlier_success = false;
    for (int32_t row = 0; row <= v.lap - 2; ++row) {
        const float t = sum_split_times(car, row, CHECKPOINTS_PER_LAP);
        earlier_success = earlier_success || (t > 0.0f && t < target);
    }
    const int32_t laps_left = get_car_laps_remaining(car);
    int32_t message = 0;
    if (laps_left <= 0) {
        message = v.last < target || earlier_success ? RADIO_TEST_END_SUCCESS : RADIO_TEST_END_FAILED;
    } else if (v.last < target) {
        message = !earlier_success ? RADIO_TEST_SUCCESSFUL_LAP
                  : is_best_lap(v) ? RADIO_TEST_BEST_AFTER_SUCCESS
                                   : 0;
    } else if (laps_left == 1) {
        message = !earlier_success && v.last > target ? RADIO_TEST_LAST_LAP : 0;
    } else {
        message = is_best_lap(v)     ? RADIO_TEST_UNSUCCESSFUL_BEST
                  : !earlier_success ? RADIO_TEST_UNSUCCESSFUL_LAP
                                     : 0;
    }
    if (message != 0) {
        send_race_engineer_message(car, message);
    }
}

void race_engineer_message(int32_t gained)
{
    t_entity* race = get_race_entity();
    t_entity* player = race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
    t_entity* car = player != nullptr ? get_player_car_entity(player) : nullptr;
    if (car == nullptr || gained == 0) {
        return;
    }
    // The car just passed runs right behind the player's in the race's list.
    t_entity* passed = get_entity_successor(car, LIST_TYPE_CAR);
    if (passed == nullptr) {
        return;
    }
    const int32_t player_class = get_race_engineer_car_class(car);
    const int32_t passed_class = get_race_engineer_car_class(passed);
    set_last_overtaken_car(passed);
    if (passed_class == player_class && count_class_cars_ahead(passed) == 1 && race_has_several_classes() &&
        race_event_gate(car, RADIO_OVERTOOK_CLASS_LEADER)) {
        send_race_engineer_message(car, RADIO_OVERTOOK_CLASS_LEADER);
        return;
    }
    t_entity* passed_driver = get_entity_first(passed, LIST_TYPE_DRIVER);
    float sum = 0.0f;
    if (passed_class == player_class && get_game_type() == GAME_TYPE_CHAMPIONSHIP &&
        passed_driver != nullptr &&
        has_driver_strong_relationship(get_entity_int(car, INT_TYPE_DRIVER_INDEX), passed_driver, sum)) {
        send_race_engineer_message(car, RADIO_RIVAL_OVERTAKEN);
    }
}
