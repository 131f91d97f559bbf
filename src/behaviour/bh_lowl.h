// The computer driver's low-level driving: from the racing line and the car's limits to the two
// demands that move a computer car each frame, a speed demand along its axis and a steering
// direction. It answers how fast the car may take the line at a point, how long and how far it
// needs to slow from one speed to another, and which corner within braking reach limits it now.
// The driver's pace, caution and commitment come from its emotions and abilities.
//
// Lengths are metres, speeds metres per second, places on the line lap fractions in [0, 1).
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

struct t_track_data;

// The speed demand (m/s^2 along the car's forward axis, world vector) into demand_out and, when
// steering_out is given, the unit world direction to steer along. Returns 1.
int32_t ai_racing_step(t_entity* car, const t_track_data& line, t_vector4* steering_out,
                       t_vector4& demand_out, float speed_cap, float extra_offset);

// The signed radius (metres, negative turning left) of the line at fraction t in the segment of
// vertex, taken at a lateral place between the racing line (offset 0) and the road's edge
// (|offset| = width), widened by the driver's category factor.
float compute_line_corner_radius(t_entity* car, const t_track_data& line, float t, int32_t vertex,
                                 float offset, float width);
// How much wider than radius the car may take a corner: the lean of the car's side axis times the
// category's console factor times radius. A category outside 0..2 is fatal.
float apply_category_corner_factor(t_entity* car, float radius);

// The speed (m/s) at which the car can hold a corner value; the last aerodynamic load (kg) and
// grip force (N) of the iteration go to the outputs when given.
float compute_ai_speed_limit(t_entity* car, float corner_value, float* drag_out = nullptr,
                             float* force_out = nullptr);

struct t_ai_braking {
    float time;      // seconds
    float distance;  // metres
};
// Time and distance to slow from speed to target_speed at max_dcc (m/s^2), the brake pressed in
// over the caution time from brake_limit; none when the car is not faster than the target.
t_ai_braking compute_ai_braking(t_entity* car, float speed, float target_speed, float max_dcc,
                                float brake_limit, float caution);

// The most negative speed margin (m/s) among the corners within stop_distance that the car
// must already brake for, and that corner's vertex. With no corner to brake for, the margin is the
// largest float and the vertex is the car's own.
float find_critical_corner(const t_track_data& line, t_entity* car, int32_t& vertex_out, float stop_distance,
                           float brake_limit, float caution, float pace);

struct t_floating_limits {
    float accelerate;  // m/s^2
    float brake;       // m/s^2
};
// The pedal limits of this frame from the stored floating limits, without changing them.
t_floating_limits compute_floating_limits(t_entity* car, float caution, float commit);

// Metres ahead that the car steers at.
float compute_ai_look_ahead(t_entity* car);
// The unit direction from the car to the line point look-ahead metres beyond start_offset, at the
// car's present offset from the racing line plus extra_offset, bent toward the inside of a corner.
void compute_ai_steering_target(t_entity* car, const t_track_data& line, float start_offset,
                                t_vector4& steering_out, float extra_offset);
void add_curvature_correction(t_entity* car, float look_ahead, t_vector3& steering);

// Scales the demand down while the car slides; a sliding car's driver is told how well it
// recovers (message 11).
void compute_ai_grip_factor(t_entity* car, t_vector4& demand);

// The driver's pace (0.85 to 2.0; 1.0 in a position battle), caution (0.25 to 2.0 seconds) and
// commitment (0.1 to 1.0 seconds, 0.001 below 10 m/s).
float compute_driver_pace_factor(t_entity* car, float& out);
float compute_driver_caution_factor(t_entity* car);
float compute_driver_commit_factor(t_entity* car);

// The racing line's lateral offset distance metres ahead of the car, held 1.5 m inside the road.
float get_racing_line_offset_ahead(const t_track_data& line, t_entity* car, float distance);

// Installs the racing step, the grip factor, the driver's caution and commitment into the car's
// frame steps and the speed limit into the car's links; at start-up.
void install_low_level_driving();
