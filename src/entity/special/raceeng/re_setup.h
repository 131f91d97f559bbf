// The race engineer's set-up review: in a practice in which the player may change the set-up, the
// engineer gathers telemetry of the player's car model on every physics tick, reviews every
// completed lap, announces one kind of change over the radio and applies up to three to the car's
// set-up. The player chooses on the race engineer screen which groups of items (brakes, gears,
// suspension, wings) the engineer may change.
#pragma once

#include <array>
#include <cstdint>

#include "entity/system/en_types.h"

struct t_car_model;

inline constexpr int32_t SETUP_REVIEW_PLAYERS = 2;
inline constexpr int32_t SETUP_ITEM_COUNT = 52;
inline constexpr int32_t SETUP_GROUP_COUNT = 5;

enum t_setup_group : uint8_t {
    SETUP_GROUP_NONE = 0,  // never changed by the engineer
    SETUP_GROUP_BRAKES = 1,
    SETUP_GROUP_GEARS = 2,
    SETUP_GROUP_SUSPENSION = 3,
    SETUP_GROUP_WINGS = 4,
};

// The set-up items the review changes.
enum t_setup_item : int32_t {
    SETUP_ITEM_FINAL_DRIVE = 5,
    SETUP_ITEM_FRONT_BRAKE_PAD = 13,
    SETUP_ITEM_BACK_BRAKE_PAD = 14,
    SETUP_ITEM_BRAKE_DISTRIBUTION = 15,
    SETUP_ITEM_FRONT_WING = 16,
    SETUP_ITEM_BACK_WING = 17,
    SETUP_ITEM_FRONT_GROUND_CLEARANCE = 18,
    SETUP_ITEM_BACK_GROUND_CLEARANCE = 19,
    SETUP_ITEM_FRONT_ANTI_ROLL_BAR = 20,
    SETUP_ITEM_BACK_ANTI_ROLL_BAR = 21,
    SETUP_ITEM_FRONT_SPRING = 22,
    SETUP_ITEM_BACK_SPRING = 23,
    SETUP_ITEM_FRONT_SUSPENSION_LENGTH = 30,
    SETUP_ITEM_BACK_SUSPENSION_LENGTH = 31,
};

uint8_t setup_item_group(int32_t item);

// One player's review; front before back in every pair.
struct t_setup_review {
    std::array<uint8_t, SETUP_GROUP_COUNT> group_enabled;
    uint8_t enabled;         // 1 once the advice has been reset; restore and apply wait for it
    int32_t telemetry_seen;  // a telemetry tick ran since the last clear
    int32_t spun;            // a wheel's slip angle reached 80 degrees
    std::array<int32_t, 2> lock_ups;
    std::array<int32_t, 2> bottomings;     // ticks with the body on the ground over a wheel
    std::array<float, 2> roll_imbalance;   // the largest spring-force imbalance of the axle
    std::array<float, 2> compression;      // the largest compression value
    float top_gear_revs;                   // the largest share of the revolution limit in top gear
    std::array<float, 2> slide_time;       // seconds with a wheel sliding beyond 14 degrees
    float cornering_time;                  // seconds with the steering beyond 0.3
    float straight_time;                   // seconds with the steering within 0.3
    std::array<int32_t, 2> lock_up_latch;  // 1 while the axle stays locked
    int32_t advice_row_index;
    std::array<int8_t, SETUP_ITEM_COUNT> advice;  // steps per item
    float wing_reference;
};

// Players outside 0 and 1 read player 0's.
const t_setup_review& get_setup_review(int32_t player);

// At session start, after the race's set-up: each player's stored team set-up kept as the
// reference, no advice. The groups the player chose on the race engineer screen are kept.
void init_setup_review();
// Clears both players' telemetry (the car model's initialisation), or one player's.
void clear_setup_telemetry();
void clear_player_setup_telemetry(int32_t player);
// One physics tick of the player's car model.
void update_setup_telemetry(const t_car_model& model, int32_t player);
// At the player's line crossing in practice with the set-up review on.
void review_practice_lap(t_entity* player);

void add_setup_advice_step(int32_t player, int32_t item, int32_t steps);
void reset_setup_advice(int32_t player);
void apply_setup_advice(int32_t player);

// The set-up screens.
void restore_reference_setup(int32_t player, int32_t row);
// Keeps the changes: while the player's review is on, the set-up the player's car runs becomes
// the team's stored set-up for that player. The row is not used.
void copy_player_setup_to_team(int32_t player, int32_t row);
void undo_setup_advice(int32_t player, int32_t steps);
int32_t get_setup_advice_step(int32_t player, int32_t row, int32_t item);
int32_t is_setup_item_enabled(int32_t player, int32_t item);
void set_race_engineer_group(int32_t player, int32_t group, int32_t value);
int32_t is_race_engineer_group_enabled(int32_t player, int32_t group);

// The radio calls of the review, about the race's first player's car.
void report_setup_errors();
void report_lap_too_slow();
void report_setup_advice();
void announce_setup_advice(t_entity* player, t_entity* engineer, int32_t variant);
// The lap record of the car's class at the current track, seconds (0 without one); -1 when no
// human plays.
float get_class_lap_record(t_entity* car);
