// The computer driver's racecraft: what a car does when it meets another car or leaves its line.
// It follows, brakes behind, pulls out and overtakes, moves aside, lets a faster car by, pulls
// alongside, weaves about its line, fights for position side by side, drives back onto the road
// and reverses out of trouble. Each reaction marks the car with its behaviour type and leaves a
// lateral step and a speed target for the racing step; the driver's mood decides between
// attacking and yielding.
#pragma once

#include <cstdint>

#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/system/en_types.h"

struct t_track_data;
struct t_car_obstacle;

// What a reaction leaves for the racing step.
struct t_reaction_plan {
    float lateral_step;  // metres beside the car's present offset, at the look-ahead point
    float speed_target;  // m/s; the largest float for none
};

// The offset step that keeps a car beside another (or beside the line without one): each side of
// the line by race position, the spacing by the driver's rivalry, the racing line in tight
// corners and the full side offset from 150 m radius on.
float compute_alongside_offset(const t_track_data& line, t_entity* car, t_entity* other);

void set_car_behaviour_type(t_entity* car, int32_t type);
// Behaviour type 0; INT_TYPE_TARGET_ID and INT_TYPE_CURRENT_GAP cleared.
void end_car_reaction(t_entity* car);

// A stuck car's timer grows; past 1.5 s the car starts to reverse for 1 s and more the further it
// is off the road. Not for a human's car, nor one driven back from off the line.
void update_reverse_timer(t_entity* car, int32_t stuck);

// Off the line: back toward the road, slowly, waiting for the traffic ahead. Fills the target.
void high_level_drive_car(t_entity* car, t_car_drive_target& target);
// Backwards along the car's axis while the reverse timer runs.
void ai_update_reversing(t_entity* car, t_car_drive_target& target);
// Side by side with the car ahead at a safe gap; lowers the target's speed cap and sets its offset.
void ai_position_battle_step(t_entity* car, t_car_layer_target& target);

// The weave about the racing line that a car drives with no one to react to; returns 1.
int32_t perturb_racing_line(t_entity* car, t_car_layer_target& target);

// The reactions that the obstacle step chooses, given the gap (metres) to the other car, the
// reacting car's own extents h1 and h2 along the track and what the obstacle search found. Each
// returns non-zero when it took the car over.
int32_t react_to_car_ahead(t_entity* car, t_entity* other, float gap, float h1, float h2,
                           const t_car_obstacle& obstacle, t_car_layer_target& target);
int32_t react_to_car_alongside_ahead(t_entity* car, t_entity* other, float gap, float h1, float h2,
                                     const t_car_obstacle& obstacle, t_car_layer_target& target);
int32_t react_to_car_alongside_behind(t_entity* car, t_entity* other, float gap, float h1, float h2,
                                      const t_car_obstacle& obstacle, t_car_layer_target& target);
int32_t react_to_car_behind(t_entity* car, t_entity* other, float gap, float h1, float h2,
                            const t_car_obstacle& obstacle, t_car_layer_target& target);
// Braking behind a car that is reached in less than 6 s; ends otherwise.
int32_t brake_behind_car(t_entity* car, t_entity* other, float gap, t_car_layer_target& target);

// The single reactions, for the dispatchers above and the tests.
int32_t decide_overtaking(t_entity* car, t_entity* other, float lateral_move, float closing_time, float gap,
                          t_car_layer_target& target);
int32_t follow_car(t_entity* car, t_entity* other, float gap, float safe_distance,
                   t_car_layer_target& target);
int32_t move_aside(t_entity* car, t_entity* other, float distance, t_car_layer_target& target);
int32_t pull_alongside(t_entity* car, t_entity* other, float other_speed, t_car_layer_target& target);
int32_t let_car_by(t_entity* car, t_entity* other, float gap, t_car_layer_target& target);
int32_t yield_or_pass(t_entity* car, t_entity* other, float offset, t_car_layer_target& target);
int32_t overtake_car(t_entity* car, t_entity* other, float spacing, t_car_layer_target& target);

// Installs the high-level drive, reversing and position battle into the car's frame steps and
// the alongside offset into the car's links; at start-up.
void install_racecraft();
