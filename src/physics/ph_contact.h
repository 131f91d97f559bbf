// Ground contact: before each integration step a body is pushed out of the track surface, each
// touching corner gets an impulse and a friction force, and each touching wheel takes up the
// penetration with its suspension before its tyre force is found. The impulse law serves the
// collision passes as well.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_rigid_body;
struct t_contact_point;

// Collision sound of a car corner striking the ground hard.
inline constexpr int32_t GROUND_STRIKE_SOUND = 20;

void resolve_collision(t_rigid_body& body, float dt);
// The impulse of one contact at r (from the body origin, world orientation) along the point's
// ground normal, when the point approaches the ground.
void apply_contact_impulse(t_rigid_body& body, int32_t stage, const t_contact_point& point,
                           const t_vector3& r);
// Adds the impulse J (newton seconds, world) at p, given from the body origin in world orientation.
void apply_rigid_body_impulse(t_rigid_body& body, const t_vector3& impulse, const t_vector3& p);
// The velocity of the point at r (from the body origin, world orientation) in the stage.
t_vector3 get_rigid_body_point_velocity(const t_rigid_body& body, int32_t stage, const t_vector3& r);
