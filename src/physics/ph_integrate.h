// Rigid-body integration: one fourth-order Runge-Kutta step over linear motion, attitude,
// angular momentum and, for a car, each wheel's suspension travel. The forces recorded since the
// last tick are held over the four evaluations; gravity, springs, dampers and damping are
// evaluated per stage.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_rigid_body;

// One step of physics_dt seconds: ground contacts first, then the four evaluations.
void integrate_rigid_body(t_rigid_body& body);

void compute_suspension_forces(t_rigid_body& body, int32_t stage, float h);
// Gravity and the stage-0 wheel forces, recorded once per step.
void add_gravity_and_suspension_forces(t_rigid_body& body);
void sum_rigid_body_forces(t_rigid_body& body, int32_t stage);
void advance_suspension_stage(t_rigid_body& body, int32_t from, int32_t stage, int32_t to, float h);
void advance_rigid_body_stage(t_rigid_body& body, int32_t from, int32_t stage, int32_t to, float h);

// target += (k1 + 2 (k2 + k3) + k4) h, per component.
void rk4_accumulate_vector(t_vector3& target, const t_vector3& k1, const t_vector3& k2, const t_vector3& k3,
                           const t_vector3& k4, float h);
