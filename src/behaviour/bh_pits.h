// The pits for the computer drivers: when a computer car goes in, taking a human's car over at the
// pit entry, and driving along the pit lane, into the car's garage, out of it and back onto the
// track. A car goes through the car race states 3 (going in), 5 (in the pit lane towards its
// garage), 7 or 1 (at the garage), 6 (driving out), 4 (to the pit exit) and 9 or 11.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

struct t_track_data;
struct t_car_drive_target;

// A computer car that sees a car ahead in the pit lane nearer than the test distance slows to
// that car's speed less this much at 10 m, less nothing at 40 m (m/s).
inline constexpr float PIT_FOLLOW_SPEED_MARGIN = 5.0f;
// Before the pit entry a computer car more than this far (m, on the ground) from the pit line
// gives the stop up.
inline constexpr float PIT_ENTRY_GIVE_UP_DISTANCE = 5.0f;

// At the pit-decision point of the lap (flag 0), or when asked to come in (flag non-zero): sets
// the stop's service times and sends the car in (state 3); returns 1 when it was sent.
// An unknown session type or car race state is fatal.
int32_t query_go_to_pits(t_entity* car, int32_t flag);
// A human's car within the pit-entry radius is taken over; returns 1 then.
int32_t ai_track_position_step(const t_track_data& track, t_entity* car);
// The computer drives the car down the pit lane from the pit entry; returns 1.
int32_t take_car_into_pits(const t_track_data& track, t_entity* car);

// The steps of a car on its way through the pits: states 3 and 5, state 6, and state 4 (which
// returns 1 once a computer car has left the pit lane).
void drive_pit_lane(const t_track_data& track, t_entity* car, t_car_drive_target& target);
void drive_out_of_garage(const t_track_data& track, t_entity* car, t_car_drive_target& target);
int32_t exit_pit_lane(const t_track_data& track, t_entity* car, t_car_drive_target& target);
// Fills the target to follow the pit line at the speed of the car's state (states 3 to 6; another
// state is fatal) and returns that speed (m/s).
float follow_pit_line(const t_track_data& track, t_entity* car, t_car_drive_target& target);
// The speed (m/s) the car may have now so that it can still slow for every bend of the pit line
// ahead and, going in, for the pit-lane speed limit.
float limit_pit_lane_speed(const t_track_data& track, t_entity* car);
// The signed radius (m) of the pit line at a pit-line fraction, from the chord to the point 10 m
// on; the largest float where the line runs straight.
float get_pit_line_curve_radius(const t_track_data& track, float fraction);
// The pit-line fraction at which the car's garage stretch begins.
float get_car_garage_start(const t_track_data& track, t_entity* car);

// The session's pit-line radii, once its track data is set.
void build_ai_pit_lane_tables();

// Back on the track at its restart place, on an out-lap (state 9).
void reset_car_to_start_line(t_entity* car);
// A human's car into its garage at the end of a session.
void reset_car_for_session_end(t_entity* car);

// Installs the pit steps and the pit-stop service into the car's frame steps; at start-up.
void install_pit_steps();
