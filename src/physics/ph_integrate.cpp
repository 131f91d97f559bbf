#include "physics/ph_integrate.h"

#include <algorithm>
#include <cmath>

#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "entity/system/en_attrib.h"
#include "physics/ph_body.h"
#include "physics/ph_contact.h"
#include "physics/ph_world.h"

namespace {

constexpr float SIXTH = 0.1666667f;
// Dampers fade out as the wheel point moves away from the body's origin plane: none at 0.3 m.
constexpr float DAMPER_HEIGHT_SCALE = 3.333333f;
constexpr float DAMPER_REBOUND_SHARE = 0.33f;
// With suspension_mod1, a wheel compressed less than this follows the body's vertical drop.
constexpr float MOD1_COMPRESSION_LIMIT = 0.2f;
constexpr int32_t FRONT_AXLE = 0;
constexpr int32_t BACK_AXLE = 1;

struct t_axle_suspension {
    float natural_length;  // metres
    float spring_rate;     // newtons per metre
    float spring_factor;
    float damping;      // newton seconds per metre
    float upper_limit;  // metres: the highest local height of the wheel point
    float lower_limit;  // metres: the wheel point goes no lower than minus this
};

int32_t axle_of_wheel(int32_t wheel)
{
    return wheel < 2 ? FRONT_AXLE : BACK_AXLE;
}

// A car without a set-up has no springs.
t_axle_suspension get_axle_suspension(const t_rigid_body& body, int32_t axle)
{
    if (body.owner == nullptr) {
        return {};
    }
    const auto* setup = static_cast<const t_car_setup*>(get_entity_ptr(body.owner, PTR_TYPE_DRIVER));
    if (setup == nullptr) {
        return {};
    }
    return {.natural_length = setup->natural_length[axle],
            .spring_rate = setup->suspension_moment[axle],
            .spring_factor = setup->natural_length_reciprocal[axle],
            .damping = setup->damping[axle],
            .upper_limit = setup->min_extension[axle],
            .lower_limit = setup->max_extension[axle]};
}

bool is_wheel_point(const t_rigid_body& body, int32_t i)
{
    return body.physics_type == PHYSICS_TYPE_CAR && i < body.contact_count &&
           body.contact_points[i].kind == CONTACT_KIND_WHEEL && body.contact_points[i].wheel != nullptr;
}

float rk4_combine(float a, float b, float c, float d, float h)
{
    return (a + 2.0f * (b + c) + d) * h;
}

void refresh_world_offsets(t_rigid_body& body)
{
    const t_matrix& attitude = body.attitude[0];
    for (int32_t i = 0; i < body.contact_count; ++i) {
        t_contact_point& point = body.contact_points[i];
        point.world_offset = to_world_axes(attitude, point.local_position[0]);
        if (point.wheel != nullptr) {
            point.wheel->world_axis = to_world_axes(attitude, point.wheel->axis);
        }
    }
}

void run_evaluation(t_rigid_body& body, int32_t stage, float h)
{
    body.force_sum[stage] = {0.0f, 0.0f, 0.0f};
    body.torque_sum[stage] = {0.0f, 0.0f, 0.0f};
    compute_suspension_forces(body, stage, h);
    if (stage == 0) {
        add_gravity_and_suspension_forces(body);
    }
    sum_rigid_body_forces(body, stage);
    advance_suspension_stage(body, 0, stage, stage + 1, h);
    advance_rigid_body_stage(body, 0, stage, stage + 1, h);
}

void combine_wheel_stages(t_rigid_body& body, float h6)
{
    for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
        if (!is_wheel_point(body, i)) {
            continue;
        }
        t_contact_point& point = body.contact_points[i];
        t_physics_wheel& wheel = *point.wheel;
        float y = point.local_position[0].y;
        if (physics_tuning.suspension_mod1 != 0 && std::fabs(wheel.compression[0]) < MOD1_COMPRESSION_LIMIT) {
            y -= body.displacement.y;
        }
        const auto& u = wheel.suspension_velocity;
        const auto& w = wheel.suspension_acceleration;
        y += rk4_combine(u[0], u[1], u[2], u[3], h6);
        wheel.suspension_velocity[0] += rk4_combine(w[0], w[1], w[2], w[3], h6);
        if (body.owner != nullptr) {
            const t_axle_suspension axle = get_axle_suspension(body, axle_of_wheel(i));
            // At a stop the wheel loses the speed that would carry it further.
            if (y > axle.upper_limit) {
                y = axle.upper_limit;
                wheel.suspension_velocity[0] = std::min(wheel.suspension_velocity[0], 0.0f);
            }
            if (y < -axle.lower_limit) {
                y = -axle.lower_limit;
                wheel.suspension_velocity[0] = std::max(wheel.suspension_velocity[0], 0.0f);
            }
        }
        point.local_position[0].y = y;
    }
}

}  // namespace

void rk4_accumulate_vector(t_vector3& target, const t_vector3& k1, const t_vector3& k2, const t_vector3& k3,
                           const t_vector3& k4, float h)
{
    target.x += rk4_combine(k1.x, k2.x, k3.x, k4.x, h);
    target.y += rk4_combine(k1.y, k2.y, k3.y, k4.y, h);
    target.z += rk4_combine(k1.z, k2.z, k3.z, k4.z, h);
}

void integrate_rigid_body(t_rigid_body& body)
{
    const float dt = physics_dt;
    const float h1 = 0.5f * dt;
    const float h6 = SIXTH * dt;
    const t_vector3 old_cog_offset = to_world_axes(body.attitude[0], body.cog);
    body.cog_offset = old_cog_offset;
    refresh_world_offsets(body);
    resolve_collision(body, dt);
    run_evaluation(body, 0, h1);
    run_evaluation(body, 1, h1);
    run_evaluation(body, 2, dt);
    run_evaluation(body, 3, dt);
    body.force_count = 0;
    body.dropped_force_count = 0;

    const auto& a = body.acceleration;
    rk4_accumulate_vector(body.velocity[0], a[0], a[1], a[2], a[3], h6);
    const auto& v = body.velocity;
    t_vector3 displacement = {0.0f, 0.0f, 0.0f};
    rk4_accumulate_vector(displacement, v[0], v[1], v[2], v[3], h6);
    body.displacement = displacement;
    body.position[0] = add_vectors(body.position[0], displacement);

    const auto& dr = body.attitude_derivative;
    for (int32_t row = 0; row < 3; ++row) {
        t_vector3 r = get_matrix_row(body.attitude[0], row);
        rk4_accumulate_vector(r, get_matrix_row(dr[0], row), get_matrix_row(dr[1], row),
                              get_matrix_row(dr[2], row), get_matrix_row(dr[3], row), h6);
        set_matrix_row(body.attitude[0], row, r);
    }
    const auto& l = body.momentum_rate;
    rk4_accumulate_vector(body.angular_momentum[0], l[0], l[1], l[2], l[3], h6);
    orthonormalise_matrix(body.attitude[0]);
    update_stage_inertia(body, 0);

    combine_wheel_stages(body, h6);

    // The step turned the body about its origin; carry it so that it turned about its centre of
    // gravity.
    const t_vector3 new_cog_offset = to_world_axes(body.attitude[0], body.cog);
    body.position[0] = add_vectors(body.position[0], subtract_vectors(old_cog_offset, new_cog_offset));
    body.cog_offset = new_cog_offset;
}

void compute_suspension_forces(t_rigid_body& body, int32_t stage, float h)
{
    for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
        if (!is_wheel_point(body, i)) {
            continue;
        }
        t_contact_point& point = body.contact_points[i];
        t_physics_wheel& wheel = *point.wheel;
        const t_axle_suspension axle = get_axle_suspension(body, axle_of_wheel(i));
        const float previous = wheel.compression[stage];
        const float c =
            dot_product(subtract_vectors(wheel.rest_position, point.local_position[stage]), wheel.axis) -
            axle.natural_length;
        wheel.compression[stage] = c;
        float spring = -(axle.spring_rate * c) * axle.spring_factor;
        if (point.in_contact == 0) {
            const t_tyre_data* tyre = get_tyre_data_record(wheel.tyre_type);
            spring += tyre->mass * physics_gravity * wheel.gravity_factor;
        }
        float damper = h > 0.0f ? (previous - c) * (1.0f / h) * axle.damping : 0.0f;
        if (physics_tuning.suspension_mod2 == 0) {
            const float r =
                std::clamp(std::fabs(point.local_position[stage].y) * DAMPER_HEIGHT_SCALE, 0.0f, 1.0f);
            const float q = std::clamp(1.0f - r * r, 0.0f, 1.0f);
            damper = std::clamp(damper, -(axle.damping * q), DAMPER_REBOUND_SHARE * axle.damping * q);
        }
        wheel.spring_force[stage] = spring;
        wheel.damper_force[stage] = damper;
    }
}

void add_gravity_and_suspension_forces(t_rigid_body& body)
{
    apply_rigid_body_force(body.cog_offset, {0.0f, -1.0f, 0.0f}, physics_gravity * body.mass,
                           FORCE_KIND_GRAVITY, body);
    for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
        if (!is_wheel_point(body, i)) {
            continue;
        }
        const t_contact_point& point = body.contact_points[i];
        const t_physics_wheel& wheel = *point.wheel;
        const float f = wheel.spring_force[0] + wheel.damper_force[0];
        if (point.in_contact != 0 || f < 0.0f) {
            apply_rigid_body_force(point.world_offset, wheel.world_axis, f, FORCE_KIND_SUSPENSION, body);
        }
    }
}

void sum_rigid_body_forces(t_rigid_body& body, int32_t stage)
{
    t_vector3& force = body.force_sum[stage];
    t_vector3& torque = body.torque_sum[stage];
    for (int32_t i = 0; i < body.force_count; ++i) {
        const t_applied_force& f = body.forces[i];
        if ((f.kind_and_flags & FORCE_RECORDED_ONLY) != 0) {
            continue;
        }
        force = add_vectors(force, scale_vector(f.direction, f.magnitude));
        torque = add_vectors(torque, scale_vector(cross_vectors(f.direction, f.point), f.magnitude));
    }
    force = subtract_vectors(force,
                             scale_vector(body.velocity[stage], physics_tuning.linear_damping * body.mass));
    const t_vector3 w = to_world_axes(body.attitude[stage], body.angular_velocity[stage]);
    torque.x -= physics_tuning.angular_damping[0] * w.x * body.mass;
    torque.y -= physics_tuning.angular_damping[1] * w.y * body.mass;
    torque.z -= physics_tuning.angular_damping[2] * w.z * body.mass;
}

void advance_suspension_stage(t_rigid_body& body, int32_t from, int32_t stage, int32_t to, float h)
{
    for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
        if (!is_wheel_point(body, i)) {
            continue;
        }
        t_contact_point& point = body.contact_points[i];
        t_physics_wheel& wheel = *point.wheel;
        const t_tyre_data* tyre = get_tyre_data_record(wheel.tyre_type);
        const float w = -(wheel.spring_force[stage] + wheel.damper_force[stage]) * tyre->mass_reciprocal;
        wheel.suspension_acceleration[stage] = w;
        wheel.suspension_velocity[to] = wheel.suspension_velocity[from] + w * h;
        point.local_position[to] = point.local_position[from];
        point.local_position[to].y = point.local_position[from].y + wheel.suspension_velocity[stage] * h;
    }
}

void advance_rigid_body_stage(t_rigid_body& body, int32_t from, int32_t stage, int32_t to, float h)
{
    const t_vector3 a = scale_vector(body.force_sum[stage], body.inverse_mass);
    body.acceleration[stage] = a;
    body.velocity[to] = add_vectors(body.velocity[from], scale_vector(a, h));
    body.position[to] = add_vectors(body.position[from], scale_vector(body.velocity[stage], h));

    t_matrix spin;
    cross_product_matrix(spin, body.angular_velocity[stage]);
    t_matrix& derivative = body.attitude_derivative[stage];
    derivative = {};
    multiply_rotation_matrices(derivative, spin, body.attitude[stage]);
    t_matrix& attitude = body.attitude[to];
    attitude = body.attitude[from];
    for (int32_t row = 0; row < 3; ++row) {
        set_matrix_row(attitude, row,
                       add_vectors(get_matrix_row(body.attitude[from], row),
                                   scale_vector(get_matrix_row(derivative, row), h)));
    }

    // The momentum is held in body axes, which turn with the body: besides the torque it changes
    // by w x L (in this convention's signs), so that the world momentum is kept without torque.
    const t_vector3 torque = to_body_axes(body.attitude[stage], body.torque_sum[stage]);
    const t_vector3 rate =
        add_vectors(torque, cross_vectors(body.angular_velocity[stage], body.angular_momentum[stage]));
    body.momentum_rate[stage] = rate;
    body.angular_momentum[to] = add_vectors(body.angular_momentum[from], scale_vector(rate, h));
    update_stage_inertia(body, to);
}
