// How far cars have come, and what follows from it: the gap along the lap between two cars, the
// test whether one has just passed another, the lap order of the race's car list and the race
// positions. A car's track distance is laps plus the fraction of the lap along the racing line;
// the interval searches over the track's lines are in databases/track/track_intervals.h.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

// The tables of update_race_positions hold this many cars; the race entry holds fewer.
inline constexpr int32_t RACE_POSITION_CAPACITY = 50;

// Metres within which a player's car counts as near another.
inline constexpr float NEAR_CAR_GAP = 25.0f;

// The stored distance: laps plus the fraction (the attribute's getter reads the fraction only).
float get_car_track_distance(t_entity* car);
// The place within the lap, 0 to 1.
float get_car_lap_fraction(t_entity* car);

// Metres: FLOAT_TYPE_RACING_LINE_OFFSET + FLOAT_TYPE_ADDITIONAL_OFFSET.
float get_car_total_line_offset(t_entity* car);

// The free distance in metres from a forward to b along the lap, wrapping at the line: the
// difference of their places times the lap length, less half of both cars' lengths.
float get_track_gap_between_cars(t_entity* a, t_entity* b);
// 1 when b has a player and the gap (a to b when direction is non-zero, else b to a) is within
// NEAR_CAR_GAP.
int32_t is_car_within_gap(t_entity* a, t_entity* b, int32_t direction);
// 1 when b went from behind a (or beside it) to ahead of it during the last step. Both cars'
// steps are unwrapped at the line first, so a pass on the line counts, and one pass is reported
// once.
int32_t has_car_passed(t_entity* a, t_entity* b);

// The drive step's two inputs when the car only holds its course: its forward axis to steer by,
// and a demand 100 m/s^2 against its travel (none below 1 m/s), which brakes it to a standstill.
void get_car_motion_vectors(t_entity* car, t_vector4& forward, t_vector4& behind);

// Mode 1 puts every car that has started its first lap on its last lap; any other mode is
// stored in every car.
void set_cars_last_lap_flag(int32_t mode);

// Rebuilds the race's LIST_TYPE_CAR in lap order, the car furthest along the lap first; cars at
// the same place keep their order.
void sort_car_list();

// Gives every running car its overall and class position by track distance, leader 0, skipping
// the places that finished cars hold; finished cars keep theirs. Allocates nothing.
void update_race_positions();

// 1 when a player's camera views the entity (null gives 0).
int32_t is_viewed_by_player_camera(t_entity* entity);
int32_t is_car_viewed_by_player(t_entity* car);

// The class 0..2 of the car's driver's team; -1 without a driver, a team or a valid class.
int32_t get_car_class(t_entity* car);

// 1 up to 6 m/s, 2 up to 12, 3 up to 20, 4 up to 40, 5 up to 70, 6 above.
int32_t get_speed_band(float speed);
