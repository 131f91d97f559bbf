#include "physics/ph_tyre.h"

#include <algorithm>
#include <cmath>

#include "databases/db_car.h"
#include "databases/db_surface.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_config.h"
#include "entity/system/en_attrib.h"
#include "physics/ph_body.h"
#include "physics/ph_contact.h"
#include "physics/ph_tyre_tables.h"
#include "physics/ph_world.h"

namespace {

constexpr float MINUTE_RECIPROCAL = 0.01666667f;
constexpr float FULL_TURN = 6.283185f;
constexpr float FULL_TURN_RECIPROCAL = 0.15915494f;
constexpr float MAX_SLIP = 100.0f;
constexpr float RELAXATION_MIN_RPM = 60.0f;
constexpr float RELAXATION_FALL_RATE = 5.0f;  // a falling lateral force relaxes this much faster
constexpr float WHEEL_SPIN_LIMIT_RPM = 300.0f;
constexpr float LOAD_STEP = 100.0f;  // kilograms between the points of the load curve
constexpr int32_t LOAD_LAST_SEGMENT = 8;
constexpr float DEFAULT_SURFACE_FRICTION = 1.0f;

struct t_slip_angle {
    float angle;  // radians
    float sign;   // -1 with the ground moving to the frame's left, else +1
    float cosine;
};

// The angle between a frame's forward row and the contact's direction of travel.
t_slip_angle measure_slip_angle(const t_matrix& frame, const t_vector3& direction, float speed)
{
    if (speed == 0.0f) {
        return {0.0f, 1.0f, 1.0f};
    }
    const float c =
        std::clamp(std::fabs(dot_product(get_matrix_row(frame, MATRIX_ROW_FORWARD), direction)), 0.0f, 1.0f);
    const float sign = dot_product(get_matrix_row(frame, MATRIX_ROW_SIDE), direction) < 0.0f ? -1.0f : 1.0f;
    return {std::acos(c), sign, c};
}

const t_car_setup* get_car_setup(const t_rigid_body& body)
{
    return body.owner != nullptr
               ? static_cast<const t_car_setup*>(get_entity_ptr(body.owner, PTR_TYPE_DRIVER))
               : nullptr;
}

int32_t get_axle(const t_contact_point& point)
{
    return point.index < 2 ? 0 : 1;
}

// The share of the wheel-heading force in the blend: all of it at rest, less toward top speed.
float get_heading_blend(const t_rigid_body& body)
{
    if (body.owner == nullptr) {
        return TYRE_BLEND_AT_REST;
    }
    const float top = get_entity_float(body.owner, FLOAT_TYPE_MAX_SPEED);
    const float share = top != 0.0f ? std::fabs(get_entity_float(body.owner, FLOAT_TYPE_SPEED) / top) : 0.0f;
    return TYRE_BLEND_AT_REST +
           (std::isfinite(share) ? share : 0.0f) * (TYRE_BLEND_AT_TOP_SPEED - TYRE_BLEND_AT_REST);
}

float get_surface_friction(const t_contact_point& point)
{
    if (point.surface_property >= SURFACE_TYPE_COUNT) {
        return DEFAULT_SURFACE_FRICTION;
    }
    const t_surface_data* surface = get_surface_data(point.surface_property);
    return surface != nullptr ? surface->friction : DEFAULT_SURFACE_FRICTION;
}

t_vector3 to_wheel_world(const t_matrix& frame, const t_vector3& v)
{
    t_vector3 out;
    rotate_vector(out, frame, v);
    return out;
}

}  // namespace

void reset_tyre_state(t_contact_point& point)
{
    t_physics_wheel* wheel = point.wheel;
    if (wheel == nullptr) {
        return;
    }
    wheel->grip_limit = 0.0f;
    wheel->slip = 0.0f;
    wheel->slip_angle = 1.0f;
    wheel->slip_angle_cosine = 1.0f;
    wheel->lateral_coefficient = 1.0f;
    wheel->spare_coefficient = 1.0f;
    wheel->longitudinal_coefficient = 1.0f;
    wheel->grip_factor = 0.0f;
    wheel->tyre_force_state = {0.0f, 0.0f, 0.0f};
}

float interpolate_friction_circle_curve(int32_t tyre_type, float x)
{
    const float* curve = get_tyre_performance_a_table(tyre_type);
    if (curve == nullptr) {
        return 0.0f;
    }
    const float y = std::isfinite(x) ? std::clamp(std::fabs(x) * 10.0f, 0.0f, 9.0f) : 0.0f;
    const int32_t i = std::clamp(static_cast<int32_t>(std::trunc(y)), 0, TYRE_CURVE_COUNT - 2);
    const float t = std::clamp(y - static_cast<float>(i), 0.0f, 1.0f);
    return curve[i] + (curve[i + 1] - curve[i]) * t;
}

float compute_friction_circle_limit(t_rigid_body& body, t_contact_point& point, float load)
{
    t_physics_wheel& wheel = *point.wheel;
    const t_tyre_data* tyre = get_tyre_data_record(wheel.tyre_type);
    const t_car_setup* setup = get_car_setup(body);
    const auto* car = body.owner != nullptr
                          ? static_cast<const t_car_data*>(get_entity_ptr(body.owner, PTR_TYPE_CAR_DATA))
                          : nullptr;
    const float* load_curve = get_tyre_vertical_load_table(wheel.tyre_type);
    if (tyre == nullptr || setup == nullptr || car == nullptr || load_curve == nullptr) {
        wheel.grip_factor = 0.0f;
        return 0.0f;
    }
    const int32_t axle = get_axle(point);
    const float performance =
        interpolate_friction_circle_curve(wheel.tyre_type, wheel.tyre_temperature * 0.01f);
    const float pressure = setup->tyre_pressure[axle] * performance;
    const float patch = get_tyre_profile_radius(wheel.tyre_type, pressure, wheel.camber_angle);
    const float breadth = std::clamp(3.0f * patch + 0.5f, 0.0f, 1.0f);
    const float warmth = std::clamp(performance, 0.0f, 1.0f);
    const float sidewall = std::clamp(1.0f - (tyre->profile * pressure - 0.01f) / (0.1f - 0.01f), 0.0f, 1.0f);
    const float compound = setup->tyre_compound[axle];
    const float score = 0.3f * breadth + 0.3f * compound + 0.2f * warmth + 0.2f * sidewall;
    wheel.grip_factor = std::clamp(score * get_surface_friction(point) * wheel.tyre_grip_factor, 0.0f, 1.0f);

    const int32_t i = std::clamp(static_cast<int32_t>(std::trunc(load * 0.01f)), 0, LOAD_LAST_SEGMENT);
    // Beyond the last point the last segment goes on.
    const float carried =
        LOAD_STEP * (load_curve[i] + (load_curve[i + 1] - load_curve[i]) *
                                         (load - LOAD_STEP * static_cast<float>(i)) * 0.01f);
    const float grip_number =
        car->dry_grip_number + (car->wet_grip_number - car->dry_grip_number) * track_config.track_wetness;
    return carried * point.ground_normal.y * (5.4f * patch + 0.8f) * grip_number * wheel.grip_factor;
}

void compute_wheel_contact_forces(t_rigid_body& body, t_contact_point& point, const t_vector3& r)
{
    if (point.wheel == nullptr) {
        return;
    }
    t_physics_wheel& wheel = *point.wheel;
    const t_tyre_data* tyre = get_tyre_data_record(wheel.tyre_type);
    if (tyre == nullptr) {
        reset_tyre_state(point);
        return;
    }
    const t_matrix& attitude = body.attitude[0];
    t_vector3 heading;
    rotate_vector(heading, attitude, wheel.forward);
    const float roll =
        std::atan2(-matrix_element(attitude, MATRIX_ROW_SIDE, 1), matrix_element(attitude, MATRIX_ROW_UP, 1));
    matrix_from_direction_and_roll_at_origin(wheel.frame, heading, roll);

    const float load = wheel.spring_force[0] * physics_gravity_reciprocal + tyre->mass;
    if (!(load > 0.0f)) {
        reset_tyre_state(point);
        return;
    }

    const t_vector3 u = get_rigid_body_point_velocity(body, 0, r);
    t_vector3 direction = u;
    const float speed = normalise_vector_safe(direction);

    float rolling = dot_product(u, get_matrix_row(wheel.frame, MATRIX_ROW_FORWARD));
    float surface = wheel.rotation_speed * MINUTE_RECIPROCAL * tyre->radius * FULL_TURN;
    float slip = TYRE_STANDING_SLIP;
    if (rolling * surface < 0.0f) {
        // The wheel turns against the motion.
        surface -= rolling;
        rolling = 0.0f;
    } else if (rolling != 0.0f) {
        slip = (1.0f - std::fabs(surface / rolling)) * 100.0f;
    }
    const float slip_sign = surface > rolling ? -1.0f : 1.0f;
    wheel.slip = std::clamp(std::fabs(slip), 0.0f, MAX_SLIP);

    const t_slip_angle wheel_angle = measure_slip_angle(wheel.frame, direction, speed);
    const t_slip_angle body_angle = measure_slip_angle(attitude, direction, speed);
    if (speed != 0.0f) {
        wheel.slip_angle_cosine = wheel_angle.sign * wheel_angle.cosine;
    }
    wheel.slip_angle = wheel_angle.angle;

    const float grip = compute_friction_circle_limit(body, point, load);
    wheel.grip_limit = grip;
    wheel.grip_limit_copy[0] = grip;
    wheel.grip_limit_copy[1] = grip;

    wheel.longitudinal_coefficient = interpolate_tyre_table_1(wheel.slip, wheel_angle.angle, wheel.tyre_type);
    wheel.lateral_coefficient = interpolate_tyre_table_2(wheel.slip, wheel_angle.angle, wheel.tyre_type);
    const t_vector3 wheel_force{wheel.lateral_coefficient * wheel_angle.sign * grip, 0.0f,
                                wheel.longitudinal_coefficient * slip_sign * grip};
    const t_vector3 body_force{
        interpolate_tyre_table_2(wheel.slip, body_angle.angle, wheel.tyre_type) * body_angle.sign * grip,
        0.0f, interpolate_tyre_table_1(wheel.slip, body_angle.angle, wheel.tyre_type) * slip_sign * grip};
    const float blend = get_heading_blend(body);
    t_vector3 force = add_vectors(body_force, scale_vector(subtract_vectors(wheel_force, body_force), blend));

    // The lateral force builds over the wheel's rolling and falls five times as fast.
    const t_car_setup* setup = get_car_setup(body);
    const float relaxation = setup != nullptr ? setup->relaxation_length : 0.0f;
    const float previous = wheel.tyre_force_state.x;
    if (std::fabs(wheel.rotation_speed) > RELAXATION_MIN_RPM && relaxation != 0.0f) {
        float factor = std::fabs(wheel.rotation_in_tick * FULL_TURN_RECIPROCAL * relaxation);
        if (std::fabs(force.x) < std::fabs(previous)) {
            factor *= RELAXATION_FALL_RATE;
        }
        factor = std::min(factor, 1.0f);
        force.x = previous + (force.x - previous) * factor;
    }
    wheel.tyre_force_state.x = force.x;
    wheel.contact_force = to_wheel_world(wheel.frame, force);

    // What stops the sliding within one tick, and no more.
    const float across = std::fabs(dot_product(u, get_matrix_row(wheel.frame, MATRIX_ROW_SIDE)));
    const float along = std::fabs(std::fabs(surface) - std::fabs(rolling));
    const float lateral_limit = std::min(grip, across * load * physics_dt_reciprocal);
    const float longitudinal_limit = std::min(grip, along * load * physics_dt_reciprocal);
    const float spin_limit =
        std::min(longitudinal_limit, along * tyre->mass * physics_dt_reciprocal * tyre->radius);
    wheel.tyre_force_state.z = std::fabs(wheel.rotation_speed) < WHEEL_SPIN_LIMIT_RPM
                                   ? std::clamp(force.z, -spin_limit, spin_limit)
                                   : force.z;
    force.x = std::clamp(force.x, -lateral_limit, lateral_limit);
    force.z = std::clamp(force.z, -longitudinal_limit, longitudinal_limit);

    t_vector3 world = to_wheel_world(wheel.frame, force);
    negate_vector(world);
    apply_rigid_body_force(r, world, 1.0f, point.wheel_number, body);
}

void install_tyre_forces()
{
    t_physics_hooks& hooks = get_physics_hooks();
    hooks.compute_wheel_contact_forces = compute_wheel_contact_forces;
    hooks.reset_tyre_state = reset_tyre_state;
}
