// The tyre contact force of a car body's wheel on the ground: the wheel's load, its slip against
// the ground and the tyre's tables give one horizontal force in the wheel's frame, limited by the
// friction circle, smoothed over the wheel's rolling and kept from reversing the motion within a
// tick. The tyre's working values stay in the wheel record for the car model's tyre stages.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_rigid_body;
struct t_contact_point;

inline constexpr float TYRE_STANDING_SLIP = 20.0f;  // percent, of a wheel with no rolling speed
inline constexpr float TYRE_BLEND_AT_REST = 1.0f;
inline constexpr float TYRE_BLEND_AT_TOP_SPEED = 0.75f;

// The wheel of a point out of contact: no grip, no slip, the coefficients 1.
void reset_tyre_state(t_contact_point& point);
// Records the wheel's tyre force on the body at r (the point's world offset from the body origin),
// or none when the wheel carries no load.
void compute_wheel_contact_forces(t_rigid_body& body, t_contact_point& point, const t_vector3& r);
// The largest force (newtons) the tyre can carry under a load (kilograms); stores the grip factor.
float compute_friction_circle_limit(t_rigid_body& body, t_contact_point& point, float load);
// The tyre's performance at a temperature fraction x (temperature / 100).
float interpolate_friction_circle_curve(int32_t tyre_type, float x);

// Installs the contact force and the reset in the physics world's ground contact.
void install_tyre_forces();
