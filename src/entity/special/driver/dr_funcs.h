// The driver entity: the person at the wheel of a car, its car's LIST_TYPE_DRIVER child. It holds
// the race-time mood (four emotions in -1..1), the race abilities that drain and recover during
// a race (composure, constitution, judgement, patience in 0..1) and the relationship with every
// other driver of the database. Race events reach it as entity messages; a career folds what
// happened back into the driver database after each race.
#pragma once

#include <cstdint>

#include "databases/db_driver.h"
#include "entity/system/en_types.h"

// Race abilities as adjust_driver_race_ability counts them.
enum t_driver_race_ability : int32_t {
    RACE_ABILITY_COMPOSURE = 0,
    RACE_ABILITY_CONSTITUTION = 1,
    RACE_ABILITY_JUDGEMENT = 2,
    RACE_ABILITY_PATIENCE = 3,
    RACE_ABILITY_COUNT = 4,
};

// The two values of a relationship pair: the first drives provocation, spacing and safe gaps,
// the second the decision to attack.
enum t_relationship_value : int32_t {
    RELATIONSHIP_RIVALRY = 0,
    RELATIONSHIP_ATTACK = 1,
};

void register_driver_entity_class();
void register_driver_messages();

// The driver database record of a driver index, or null outside 0..49.
t_driver_record* find_driver_record(int32_t index);
// The first driver of the car's LIST_TYPE_DRIVER, or null.
t_entity* get_car_driver(t_entity* car);
// The driver record of the driver entity's INT_TYPE_ID, or null.
t_driver_record* get_driver_entity_record(t_entity* driver);

// Emotions, relationships, composure, judgement and patience from the database record of the
// driver's INT_TYPE_ID; constitution 1.0. A driver without a valid id keeps what it has.
void init_driver_from_database(t_entity* driver);
// emotion i (t_driver_emotion) moved by delta, held in -1..1.
void adjust_driver_emotion(t_entity* driver, int32_t emotion, float delta);
// A value moving away from 0 moves by the damped step (1 - |v|) x 0.5 x delta; held in -1..1.
// An index outside 0..49 changes nothing.
void adjust_driver_relationship(t_entity* driver, int32_t other_index, int32_t value, float delta);
// Race ability i (t_driver_race_ability) moved by delta, held in 0..1.
void adjust_driver_race_ability(t_entity* driver, int32_t ability, float delta);
float get_driver_emotion(t_entity* driver, int32_t emotion);
float get_driver_race_ability(t_entity* driver, int32_t ability);
// 0 for an index outside 0..49.
float get_driver_relationship(t_entity* driver, int32_t other_index, int32_t value);

// The eleven abilities and the twelve track values together: their sum / 23.
float get_driver_overall_rating(const t_driver_record* driver);

// Queries of the computer driver's racecraft about the car's driver and another car. A car
// without a driver or record reads neutral values (0, or the base value of the formula).
float compute_driver_aggression_bias(t_entity* car);
float compute_driver_recovery(t_entity* car);
// Positive means attack; the spacing to keep (0 to 4 m) goes to spacing_out.
float compute_driver_attack_value(t_entity* car, t_entity* other, float& spacing_out);
float compute_driver_yield_value(t_entity* car, t_entity* other);
float get_driver_decide_value(t_entity* car, t_entity* other);
bool has_driver_grudge(const t_driver_record* driver, int32_t other_index);
bool has_driver_strong_relationship(int32_t other_index, t_entity* driver, float& sum_out);

// Writes the entity's relationships into the driver's database record; only in a career.
void update_driver_relationship(t_entity* driver);

// After a career race: what the race taught the driver of each car, and each human player's
// rival of this race.
void update_driver_emotions(t_entity* driver);
void update_driver_careers(t_entity* driver);
void choose_player_rivals();
