// A car's drive steps: the computer driver's choice of step on the track, the drive step that
// turns a target into the motion step, the car's place along the lap and the pit line, the fuel
// it burns, and the per-frame chores of the pedal limits, the reversing timer and the weave about
// the racing line.
#pragma once

#include <cstdint>

#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/system/en_types.h"

struct t_track_data;

// INT_TYPE_BEHAVIOUR_TYPE: the computer driver's current reaction. Types 9, 10 and 14 change the
// computer driver's layer.
enum t_car_behaviour_type : int32_t {
    BEHAVIOUR_TYPE_NONE = 0,
    BEHAVIOUR_TYPE_LET_BY = 2,
    BEHAVIOUR_TYPE_DECIDED = 3,
    BEHAVIOUR_TYPE_OVERTAKING = 5,
    BEHAVIOUR_TYPE_OVERTAKE_DECISION = 6,
    BEHAVIOUR_TYPE_BRAKE_BEHIND = 7,
    BEHAVIOUR_TYPE_LINE_PERTURBATION = 8,
    BEHAVIOUR_TYPE_RECOVER = 9,  // driven back from off the line
    BEHAVIOUR_TYPE_REVERSING = 10,
    BEHAVIOUR_TYPE_PULL_ALONGSIDE = 11,
    BEHAVIOUR_TYPE_FOLLOW = 12,
    BEHAVIOUR_TYPE_BACK_TO_LINE = 13,     // turned back toward the road's edge
    BEHAVIOUR_TYPE_RETURN_TO_TRACK = 14,  // off the line, holding for the car ahead
};

// Metres beyond the road's half width and the car's half width from which a car is off its line.
inline constexpr float OFF_LINE_MARGIN = 1.0f;
// Advances of a computer car beyond half the segment length by more than this are dropped.
inline constexpr float TRACK_ADVANCE_TOLERANCE = 20.0f;  // metres

// The target a steering step starts from: nothing to steer by, no demand, the speed cap of the
// car's race state and no extra offset.
t_car_layer_target start_car_layer_target(t_entity* car);

// The computer driver on the track: reversing, holding the axis while rolling backwards, the
// high-level drive off the line, the position battle or the obstacle and racing steps; then the
// line offsets, and the pit decision once a lap where the car passes the pit-decision point.
void ai_car_layer(t_entity* car, t_car_layer_target& target);

// Nothing while the game is paused. Otherwise the speed demand's forward part accelerates or, when
// it points against the back axle's travel, brakes; a computer-driven car moves; the car advances
// along the lap (and along the pit line in the pit states) and burns fuel.
void steer_car_to_target(t_entity* car, t_car_drive_target& target);

// Sets FLOAT_TYPE_RACING_LINE_OFFSET (the racing line's offset at the car's place) and
// FLOAT_TYPE_ADDITIONAL_OFFSET (the car's signed distance from the racing line, positive along
// the track's side vector); returns the latter.
float update_car_line_offsets(const t_track_data& track, t_entity* car);
// Advances the car's track distance by its move along the line and keeps the race's car list in
// lap order.
void update_car_track_position(const t_track_data& track, t_entity* car);
// Advances FLOAT_TYPE_PIT_INTERPOLANT (outside states 1 and 7) and sets INT_TYPE_PIT_VERTEX.
void update_car_pit_line_position(const t_track_data& track, t_entity* car);

// FLOAT_TYPE_FUEL_MASS less speed x frame time / (the engine's distance per fuel x 1000), never
// below 0.
void burn_car_fuel(t_entity* car);
void count_down_reverse_timer(t_entity* car);
void update_floating_limits(t_entity* car);
void update_line_perturbation(t_entity* car);

// A player's car is filled to its starting fuel again and gets fresh tyres (when its car model
// can take them); the race calls it between sessions. Computer cars are left alone.
void refresh_player_car(t_entity* car);

// 1 when the car's place went from before the point to at or past it (lap fractions, unwrapped
// at the line).
int32_t has_crossed_lap_point(float before, float now, float point);
