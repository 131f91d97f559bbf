// The car's two-particle motion record: its reset and the computer car's motion step.
#include "entity/mobile/vehicle/car/cr_motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "databases/db_car.h"
#include "databases/track/track_elevation.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"

#include "behaviour/ai_accel.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_surface.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_parts.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/system/en_funcs.h"
#include "game/g_ai_console.h"
#include "game/g_timeaccl.h"
#include "physics/car_life.h"
#include "physics/ph_terrain.h"
#include "physics/ph_tyre_tables.h"
#include "platform/log.h"

namespace {

constexpr float RESET_SPRING_STIFFNESS = 50000.0f;  // newtons per metre
constexpr float RESET_SPRING_DAMPING = 5000.0f;     // newton seconds per metre
constexpr float FALLBACK_CAR_LENGTH = 4.5f;         // metres, for a car without data

void reset_particle(t_mass_particle& particle, const t_vector4& position, const t_vector4& velocity,
                    float mass, int32_t with_ground)
{
    particle.mass = mass;
    particle.acceleration = {};
    particle.velocity = velocity;
    particle.position = position;
    if (with_ground != 0) {
        // The right cache's answer stands when both find ground.
        for (t_elevation_cache* cache : {particle.left_cache, particle.right_cache}) {
            float height = particle.position.y;
            t_vector4 normal{};
            if (get_track_elevation(particle.position.x, particle.position.z, height, normal, cache) != 0) {
                particle.position.y = height;
            }
        }
    }
    particle.right_wheel_contact = 1;
    particle.left_wheel_contact = 1;
    particle.left_wheel_point = particle.position;
    particle.right_wheel_point = particle.position;
    particle.ground_normal = {};
    particle.previous_velocity = {};
    particle.previous_position = {};
    particle.sliding = 0;
    particle.forward_speed =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    particle.slip_angle = 0.0f;
    particle.slip = 0.0f;
}

}  // namespace

void reset_dual_mass_particles(t_entity* car, int32_t with_ground)
{
    t_car_record& r = car_record(car);
    t_dual_mass_particle& particles = r.particles;
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    particles.spring_stiffness = RESET_SPRING_STIFFNESS;
    particles.spring_damping = RESET_SPRING_DAMPING;
    particles.last_spring_force = 0.0f;
    particles.last_damping_force = 0.0f;
    particles.rest_length = 0.5f * (data != nullptr ? data->dimensions[2] : FALLBACK_CAR_LENGTH);
    particles.extension = 0.0f;
    particles.previous_extension = 0.0f;
    const t_mobile_record& mobile = r.vehicle.mobile;
    const t_vector3 position = get_matrix_row(mobile.attitude, ATTITUDE_ROW_POSITION);
    const t_vector3 forward = get_matrix_row(mobile.attitude, ATTITUDE_ROW_FORWARD);
    const float half = 0.5f * particles.rest_length;
    const float mass = 0.5f * r.vehicle.vehicle.mass;
    reset_particle(
        particles.front,
        {position.x + forward.x * half, position.y + forward.y * half, position.z + forward.z * half, 1.0f},
        mobile.velocity, mass, with_ground);
    reset_particle(
        particles.back,
        {position.x - forward.x * half, position.y - forward.y * half, position.z - forward.z * half, 1.0f},
        mobile.velocity, mass, with_ground);
}

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr float BACK_SLIDE_ANGLE = 0.2443460952792222f;   // radians, 14 degrees
constexpr float FRONT_SLIDE_ANGLE = 0.2617993877991666f;  // radians, 15 degrees
constexpr float SLIDE_SLIP = 25.0f;                       // percent
constexpr float MIN_DIRECTION_SPEED = 0.25f;              // metres per second
constexpr float WALKING_PACE = 2.5f;                      // metres per second, the slip's own bound
// Grip gained from banking, by driver category.
constexpr const char* CAMBER_MODIFIER[3] = {
    "ai_console_pro_camber_modifier", "ai_console_gts_camber_modifier", "ai_console_gt_camber_modifier"};
constexpr int32_t TEAMS_PER_CATEGORY = 9;

// The camber modifier's place among the computer drivers' variables, for a category 0-2.
int32_t camber_modifier_index(int32_t category)
{
    static const std::array<int32_t, 3> indices = {find_ai_console_float(CAMBER_MODIFIER[0]),
                                                   find_ai_console_float(CAMBER_MODIFIER[1]),
                                                   find_ai_console_float(CAMBER_MODIFIER[2])};
    return indices[static_cast<std::size_t>(category)];
}

t_vector3 to3(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}
t_vector4 to4(const t_vector3& v, float w)
{
    return {v.x, v.y, v.z, w};
}
t_vector3 add(const t_vector3& a, const t_vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
t_vector3 sub(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
t_vector3 scale(const t_vector3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

t_vector3 unit_or_zero(const t_vector3& v, float min_length)
{
    const float length = vector_length(v);
    return length < min_length ? t_vector3{} : scale(v, 1.0f / length);
}

float reciprocal_dt(float dt)
{
    return dt > 0.0f ? 1.0f / dt : std::numeric_limits<float>::max();
}

const t_matrix& car_attitude(t_entity* car)
{
    return car_record(car).vehicle.mobile.attitude;
}

float tyre_radius(const t_tyre_data* tyre)
{
    return tyre != nullptr && tyre->radius > 0.0f ? tyre->radius : 0.3f;
}

struct t_axle_inputs {
    t_mass_particle* particle;
    const t_tyre_data* tyre;
    int32_t first_wheel;
    t_vector3 direction;   // v' of the slip angle
    t_vector3 wheel_axis;  // the rolling direction
    float slide_angle;
    float grip_load;  // kilograms on the axle for the lateral grip
    // Newtons: while driving, the most the axle's tyres pass on, which is what its wheels are
    // given; a tyre cannot push the car harder than the engine drives it.
    float drive;
};

// Tyre force of one axle into its particle's accumulator.
void apply_axle_force(t_entity* car, const t_axle_inputs& in, const t_vector3& axis, float load_long,
                      bool braking, float dt)
{
    t_car_record& r = car_record(car);
    t_mass_particle& p = *in.particle;
    const t_vector3 v = to3(p.velocity);
    const float mp = p.mass;
    const float inv_dt = reciprocal_dt(dt);
    const t_vector3 side_axis = get_matrix_row(car_attitude(car), ATTITUDE_ROW_SIDE);
    float vf = dot_product(axis, v);
    p.forward_speed = vf;
    float alpha = 0.0f;
    float sign = 1.0f;
    const bool moving = vector_length_squared(in.direction) > 0.0f;
    if (moving) {
        alpha = std::acos(std::clamp(std::fabs(dot_product(in.wheel_axis, in.direction)), 0.0f, 1.0f));
        const t_vector3 n = {in.wheel_axis.z, 0.0f, -in.wheel_axis.x};
        const t_vector3& across = in.first_wheel == 0 ? n : side_axis;
        sign = dot_product(in.direction, across) < 0.0f ? 1.0f : -1.0f;
    }
    p.sliding = alpha > in.slide_angle ? 1 : 0;
    const float radius = tyre_radius(in.tyre);
    float ws = r.wheel_rpm[in.first_wheel] / 60.0f * radius * TWO_PI;
    const float vf0 = vf;
    const float ws0 = ws;
    if (vf < 0.0f && 0.0f < ws) {
        ws -= vf;
        vf = 0.0f;
    } else if (ws < 0.0f && 0.0f < vf) {
        vf -= ws;
        ws = 0.0f;
    }
    float slip = std::fabs(vf) <= 2.5f ? 20.0f : std::fabs((1.0f - std::fabs(ws / vf)) * 100.0f);
    const float delta = ws > vf ? 1.0f : -1.0f;
    if (slip > SLIDE_SLIP) {
        p.sliding = 1;
    }
    p.slip_angle = alpha;
    p.slip = slip;
    const int32_t tyre_type = in.tyre != nullptr ? in.tyre->type : 0;
    const float t1 = interpolate_tyre_table_1(slip, 0.0f, tyre_type);
    const float t2 = interpolate_tyre_table_2(0.0f, alpha, tyre_type);
    set_ai_tyre_sound_state(car, in.first_wheel, slip, alpha);
    const float tyre_acc = get_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC);
    const float grip = tyre_acc * in.grip_load;
    const float limit = (braking ? get_entity_float(car, FLOAT_TYPE_MAX_DCC) : tyre_acc) * load_long;
    float fx = t2 * sign * grip;
    float fz = t1 * delta * limit;
    const t_vector3 n = {in.wheel_axis.z, 0.0f, -in.wheel_axis.x};
    const float a_limit = std::min(grip, std::fabs(dot_product(n, v)) * mp * inv_dt);
    const float l1 = std::min(limit, std::fabs(std::fabs(ws0) - std::fabs(vf0)) * mp * inv_dt);
    const float l2 = std::min(l1, std::fabs(ws0 - vf0) * mp * inv_dt);
    const float stored = std::clamp(fz, -l2, l2);
    r.tyre_force[in.first_wheel] = stored;
    r.tyre_force[in.first_wheel + 1] = stored;
    fx = std::clamp(fx, -a_limit, a_limit);
    fz = std::clamp(fz, -l1, l1);
    if (!braking) {
        fz = std::min(fz, in.drive);
    }
    t_vector3 world{};
    rotate_vector(world, car_attitude(car), {fx / mp, 0.0f, fz / mp});
    p.acceleration = to4(add(to3(p.acceleration), world), 0.0f);
}

// The roughest surface under the four wheels; nothing known keeps the last.
void update_average_surface_type(t_car_record& r)
{
    constexpr int32_t KEY_MASK = 0xffff;
    int32_t roughest = 0;
    for (const t_mass_particle* p : {&r.particles.front, &r.particles.back}) {
        for (const t_elevation_cache* cache : {p->left_cache, p->right_cache}) {
            if (cache != nullptr) {
                roughest = std::max(roughest, int32_t{get_surface_property_for_key(
                                                  get_elevation_cache_object_id(cache) & KEY_MASK)});
            }
        }
    }
    if (roughest != 0) {
        r.average_surface_type = roughest;
    }
}

void zero_motion(t_entity* car, bool with_engine)
{
    t_car_record& r = car_record(car);
    for (t_mass_particle* p : {&r.particles.front, &r.particles.back}) {
        p->velocity = {};
        p->acceleration = {};
        p->forward_speed = 0.0f;
    }
    if (with_engine) {
        set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, 0.0f);
    }
    r.wheel_rpm.fill(0.0f);
    r.tyre_force.fill(0.0f);
}

}  // namespace

void set_ai_car_inputs_and_limits(t_entity* car, float accelerate, float brake)
{
    t_car_record& r = car_record(car);
    const float m = get_entity_float(car, FLOAT_TYPE_MASS);
    const float acc = std::max(get_entity_float(car, FLOAT_TYPE_MAX_ACC), 1.0f);
    const float dcc = std::max(get_entity_float(car, FLOAT_TYPE_MAX_DCC), 1.0f);
    const float accel_input = std::clamp(accelerate / acc, -1.0f, 1.0f);
    const float brake_input = std::min(std::fabs(brake / dcc), 1.0f);
    set_entity_float(car, FLOAT_TYPE_DRIVER_ACCEL_INPUT, accel_input);
    set_entity_float(car, FLOAT_TYPE_DRIVER_BRAKE_INPUT, brake_input);
    t_ai_car_forces forces = update_ai_engine_and_gear(car, accel_input);
    const int32_t category = r.team_index / TEAMS_PER_CATEGORY;
    if (category < 0 || category > 2) {
        fatal_error("BH_LOWL: Illegal car category (%d)", category);
    }
    const float bank = std::fabs(get_matrix_row(r.vehicle.mobile.attitude, ATTITUDE_ROW_SIDE).y);
    const float tyre =
        forces.tyre_grip + forces.tyre_grip * get_ai_console_float_at(camber_modifier_index(category)) * bank;
    const float drive = std::min(forces.drive, tyre);
    const float braking = std::min(forces.braking_grip, tyre) * 1.6f;
    if (m > 0.0f) {
        set_entity_float(car, FLOAT_TYPE_MAX_ACC, drive / m);
        set_entity_float(car, FLOAT_TYPE_MAX_DCC, braking / m);
        set_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC, tyre / m);
    }
    const float dt = get_frame_dt();
    const auto* setup = static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
    const float share = setup != nullptr ? setup->brake_distribution : 0.5f;
    for (int32_t i = 0; i < 2; ++i) {
        const float n = std::fabs(r.wheel_rpm[i]);
        const float e = std::max(n / 1200.0f * 4.0f * brake_input * brake_input, 0.0f);
        const float q =
            n <= 1.0f ? 2.0f * e - 1.0f : 2.0f * e - (0.05f * r.brake_heat[i] + 0.5f * (1.0f - brake_input));
        r.brake_heat[i] = std::clamp(r.brake_heat[i] + share * q * dt, 0.0f, 1.0f);
        r.brake_heat[i + 2] = std::clamp(r.brake_heat[i + 2] + (1.0f - share) * q * dt, 0.0f, 1.0f);
    }
}

void limit_ai_wheel_spin(t_entity* car)
{
    t_car_record& r = car_record(car);
    const float c =
        TWO_PI *
        tyre_radius(static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_FRONT_TYRE_DATA)));
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    for (float& rpm : r.wheel_rpm) {
        if (speed > 1.0f && rpm * c / 60.0f > speed) {
            rpm = std::min(rpm * c / 60.0f, 1.2f * speed) * 60.0f / c;
        }
    }
}

void set_ai_tyre_sound_state(t_entity* car, int32_t first_wheel, float slip, float slip_angle)
{
    if (get_entity_float(car, FLOAT_TYPE_SPEED) <= 2.5f) {
        return;
    }
    t_car_record& r = car_record(car);
    for (int32_t w = first_wheel; w < first_wheel + 2; ++w) {
        if (slip * 0.01f > 0.25f)
            r.tyre_sound_state[w] = 2;
        if (slip_angle > 0.25f)
            r.tyre_sound_state[w] = 4;
        if (slip_angle > 0.275f)
            r.tyre_sound_state[w] = 3;
    }
}

float compute_ai_weight_transfer(t_entity* car)
{
    t_car_record& r = car_record(car);
    constexpr float DEG = 57.29577951f;
    float b = -(r.particles.back.slip_angle * DEG) / 14.0f;
    float f = (r.particles.front.slip_angle * DEG) / 14.0f;
    const float m = std::max(std::fabs(b), std::fabs(f));
    if (m > 0.0f) {
        b = b * std::fabs(b) / m;
        f = f * std::fabs(f) / m;
    }
    b = std::clamp(b, -1.0f, 0.0f);
    f = std::clamp(f, 0.0f, 1.0f);
    const float t = (1.0f + compute_driver_aggression_bias(car)) * 0.5f;
    const float p = 0.5f * get_entity_float(car, FLOAT_TYPE_LINE_PERTURBATION) * (1.0f - t);
    b = b * t + p;
    f = f * t + p;
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    if (speed < 20.0f) {
        b = std::min(b, (1.0f - 0.05f * speed) * -0.3f - 0.2f);
        f = 0.0f;
    }
    b = std::clamp(b, -1.0f, 0.0f);
    f = std::clamp(f, 0.0f, 1.0f);
    const float w0 = get_entity_float(car, FLOAT_TYPE_WEIGHT_TRANSFER_DAMPED_INPUT);
    const float d = std::clamp(f + b - w0, -1.0f, 1.0f);
    const float w = std::clamp(
        w0 + (d >= 0.0f ? 1.0f : -1.0f) * std::min(std::fabs(d), 8.0f * get_frame_dt()), -1.0f, 1.0f);
    set_entity_float(car, FLOAT_TYPE_WEIGHT_TRANSFER_DAMPED_INPUT, w);
    return w * 0.06f * get_entity_float(car, FLOAT_TYPE_MASS);
}

void update_car_model(t_entity* car, float accelerate, float brake, const t_vector4& steering,
                      t_vector3& axis)
{
    t_car_record& r = car_record(car);
    t_dual_mass_particle& dm = r.particles;
    const float dt = get_frame_dt();
    t_vector3 front = to3(dm.front.position);
    t_vector3 back = to3(dm.back.position);
    t_vector3 u = sub(front, back);
    float length = normalise_vector_safe(u);
    axis = u;
    // No time, or a car without mass (never set up), moves nothing.
    if (dt <= 0.0f || !(dm.front.mass > 0.0f) || !(dm.back.mass > 0.0f)) {
        dm.extension = length - dm.rest_length;
        return;
    }
    // The demands are the whole car's accelerations: the force and the axles' loads follow the
    // car's mass, each particle carrying half of it.
    const float m = get_entity_float(car, FLOAT_TYPE_MASS);
    const bool braking = brake != 0.0f;
    const float force = braking ? brake * m : accelerate * m;
    // What the engine puts through the wheels: the demand, within the engine's drive. At walking
    // pace the wheels spin freely and their revolutions say nothing of the engine's drive, so the
    // tyres alone set the thrust off the line.
    const bool engine_bound = get_entity_float(car, FLOAT_TYPE_SPEED) > WALKING_PACE;
    const float engine_force = std::min(force, std::max(get_entity_float(car, FLOAT_TYPE_MAX_ACC), 0.0f) * m);
    float axle_drive[2] = {0.0f, 0.0f};  // front, back
    const auto* gearbox = static_cast<const t_gearbox_data*>(get_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA));
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const auto* setup = static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
    const auto* front_tyre =
        static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_FRONT_TYRE_DATA));
    const auto* back_tyre = static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
    const int32_t drive = gearbox != nullptr ? int32_t{gearbox->drive} : int32_t{DRIVE_REAR_WHEELS};
    if (drive < DRIVE_FRONT_WHEELS || drive > DRIVE_ALL_WHEELS) {
        fatal_error("CR_MODEL: not coded");
    }
    const float share = setup != nullptr ? setup->brake_distribution : 0.5f;
    float ratio = 1.0f;
    if (setup != nullptr) {
        const int32_t gear = std::clamp(r.current_gear + 1, 0, GEAR_RATIO_COUNT - 1);
        ratio = std::fabs(setup->gear_ratios[gear] * setup->gear_ratios[1]);
    }
    // The engine's rotating inertia is the product of its two flywheel values.
    const float engine_inertia = engine != nullptr ? engine->flywheel_mass * engine->flywheel_radius : 0.0f;
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        const t_tyre_data* tyre = w < 2 ? front_tyre : back_tyre;
        const float radius = tyre_radius(tyre);
        float f = force;
        float given = engine_force;
        if (braking) {
            f = 0.25f * force * (w < 2 ? share : 1.0f - share);
            given = 0.0f;
        } else if (drive == DRIVE_FRONT_WHEELS) {
            f = w < 2 ? 0.5f * f : 0.0f;
            given = w < 2 ? 0.5f * given : 0.0f;
        } else if (drive == DRIVE_REAR_WHEELS) {
            f = w >= 2 ? 0.5f * f : 0.0f;
            given = w >= 2 ? 0.5f * given : 0.0f;
        } else {
            f = 0.25f * f;
            given = 0.25f * given;
        }
        float& axle = axle_drive[w < 2 ? 0 : 1];
        axle = engine_bound ? axle + given : std::numeric_limits<float>::max();
        // The tyre record's wheel mass is the wheel's inertia, as the car model takes it.
        const float wheel_inertia = tyre != nullptr ? tyre->mass : 1.0f;
        const float inertia = std::max(wheel_inertia + engine_inertia * ratio, 1.0e-3f);
        float d_rpm = (f / inertia - r.tyre_force[w] / dm.back.mass) * dt * 60.0f / (TWO_PI * radius);
        if (braking) {
            d_rpm = std::clamp(d_rpm, -std::fabs(r.wheel_rpm[w]), std::fabs(r.wheel_rpm[w]));
        }
        r.wheel_rpm[w] = std::clamp(r.wheel_rpm[w] + d_rpm, -600.0f, 5000.0f);
        r.tyre_sound_state[w] = 0;
    }
    r.wheel_rpm[1] = r.wheel_rpm[0];
    r.wheel_rpm[3] = r.wheel_rpm[2];
    limit_ai_wheel_spin(car);

    // Spring.
    const t_vector3 mid = scale(add(front, back), 0.5f);
    dm.previous_extension = dm.extension;
    float e = length - dm.rest_length;
    const float max_stretch = 0.2f * dm.rest_length;
    const bool cut = std::fabs(e) > max_stretch;
    if (cut) {
        e = std::clamp(e, -max_stretch, max_stretch);
        const float half = 0.5f * (dm.rest_length + e);
        dm.front.position = to4(add(mid, scale(u, half)), 1.0f);
        dm.back.position = to4(sub(mid, scale(u, half)), 1.0f);
    }
    dm.extension = e;
    const float fs = dm.rest_length > 0.0f ? dm.spring_stiffness * e / dm.rest_length : 0.0f;
    const float fd = (dm.previous_extension - e) * reciprocal_dt(dt) * dm.spring_damping;
    dm.last_spring_force = fs;
    dm.last_damping_force = fd;
    dm.front.acceleration = to4(scale(u, -(fs - fd) / dm.front.mass), 0.0f);
    dm.back.acceleration = to4(scale(u, (fs - fd) / dm.back.mass), 0.0f);

    const float x = compute_ai_weight_transfer(car);
    const t_vector3 car_velocity = to3(r.vehicle.mobile.velocity);
    const t_vector3 car_direction = unit_or_zero(car_velocity, MIN_DIRECTION_SPEED);
    apply_axle_force(car,
                     {&dm.back, back_tyre, 2, unit_or_zero(to3(dm.back.velocity), MIN_DIRECTION_SPEED), u,
                      BACK_SLIDE_ANGLE, m - x, axle_drive[1]},
                     u, m - x, braking, dt);

    // Steering: the front wheels' direction, within the car's lock.
    const t_matrix& att = car_attitude(car);
    t_vector3 local{};
    inverse_rotate_vector(local, att, to3(steering));
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    const float lock =
        1.2f * (data != nullptr ? data->steering_angle[0] : 30.0f) * std::numbers::pi_v<float> / 180.0f;
    const float heading = std::clamp(std::atan2(local.x, local.z), -lock, lock);
    const float pitch = std::atan2(local.y, std::hypot(local.x, local.z));
    t_vector3 wheel_dir{};
    rotate_vector(
        wheel_dir, att,
        {std::sin(heading) * std::cos(pitch), std::sin(pitch), std::cos(heading) * std::cos(pitch)});
    if (car_model_reset_pending(car) == 0) {
        r.wheel_heading[0] = heading;
        r.wheel_heading[1] = heading;
    }
    apply_axle_force(
        car, {&dm.front, front_tyre, 0, car_direction, wheel_dir, FRONT_SLIDE_ANGLE, m + x, axle_drive[0]}, u,
        m - x, braking, dt);

    // Standstill.
    bool stopped = false;
    if ((braking || force == 0.0f) && vector_length_squared(to3(dm.front.velocity)) < 1.0f &&
        vector_length_squared(to3(dm.back.velocity)) < 1.0f) {
        zero_motion(car, true);
        stopped = true;
    }
    const int32_t state = r.race_state;
    if ((state == CAR_RACE_STATE_PIT_SERVICE || state == CAR_RACE_STATE_PIT_ENTRY ||
         state == CAR_RACE_STATE_PIT_LANE_TO_GARAGE || state == CAR_RACE_STATE_GARAGE) &&
        force <= 0.0f && std::fabs(dm.front.forward_speed) < 1.0f &&
        std::fabs(dm.back.forward_speed) < 1.0f) {
        zero_motion(car, false);
        stopped = true;
    }

    update_average_surface_type(r);

    // Surface drag.
    float tyre_drag = 0.0f;
    if (const t_surface_data* surface =
            r.average_surface_type >= 0 && r.average_surface_type < SURFACE_TYPE_COUNT
                ? get_surface_data(r.average_surface_type)
                : nullptr) {
        tyre_drag = std::clamp(surface->drag, 0.0f, 5.0f);
    }
    const float k = 0.05f * tyre_drag + 0.004f;
    // Drag opposes motion: a car stopped dead in this step is not pushed back by it.
    const float drag = stopped ? 0.0f : k * r.ai_drag_value * std::min(vector_length(car_velocity), 1.0f);
    for (t_mass_particle* p : {&dm.front, &dm.back}) {
        p->acceleration = to4(sub(to3(p->acceleration), scale(car_direction, drag)), 0.0f);
    }

    // Integration.
    for (t_mass_particle* p : {&dm.front, &dm.back}) {
        p->velocity = to4(add(to3(p->velocity), scale(to3(p->acceleration), dt)), 0.0f);
    }
    if (cut) {
        const float axial = dot_product(sub(to3(dm.back.velocity), to3(dm.front.velocity)), u);
        dm.front.velocity = to4(add(to3(dm.front.velocity), scale(u, axial)), 0.0f);
    }
    for (t_mass_particle* p : {&dm.front, &dm.back}) {
        p->position = to4(add(to3(p->position), scale(to3(p->velocity), dt)), 1.0f);
    }
}

namespace {

// Puts one particle's wheel points on the track under its two hubs.
void settle_particle(t_entity* car, t_mass_particle& p, int32_t left_wheel, float dt)
{
    const t_matrix& att = car_attitude(car);
    const t_vector3 side = get_matrix_row(att, ATTITUDE_ROW_SIDE);
    const t_vector3 car_position = get_matrix_row(att, ATTITUDE_ROW_POSITION);
    const t_vector3 position = to3(p.position);
    const t_vector3 velocity = to3(p.velocity);
    const t_vector3 left_offset = get_car_hub_offset(car, left_wheel);
    const t_vector3 right_offset = get_car_hub_offset(car, left_wheel + 1);
    const float h = std::fabs(left_offset.x);
    t_vector3 left = sub(position, scale(side, h));
    // Where the track has no surface a point keeps the height it has beside the particle.
    t_vector3 right = add(position, scale(side, h));
    t_vector3 left_hub{};
    t_vector3 right_hub{};
    rotate_vector(left_hub, att, left_offset);
    rotate_vector(right_hub, att, right_offset);
    left_hub = add(add(car_position, left_hub), scale(velocity, dt));
    right_hub = add(add(car_position, right_hub), scale(velocity, dt));
    t_vector3 normal{};
    int32_t found = 0;
    t_vector4 n{};
    float height = left.y;
    if (get_track_elevation(left_hub.x, left_hub.z, height, n, p.left_cache) != 0) {
        left.y = height;
        normal = add(normal, to3(n));
        ++found;
    }
    height = right.y;
    if (get_track_elevation(right_hub.x, right_hub.z, height, n, p.right_cache) != 0) {
        right.y = height;
        normal = add(normal, to3(n));
        ++found;
    }
    // Off the surface the normal stays as it was; a particle that never had one stands upright.
    if (found > 0 && normalise_vector_safe(normal) > 0.0f) {
        p.ground_normal = to4(normal, 0.0f);
    } else if (vector_length_squared(to3(p.ground_normal)) == 0.0f) {
        p.ground_normal = {0.0f, 1.0f, 0.0f, 0.0f};
    }
    p.left_wheel_point = to4(left, 1.0f);
    p.right_wheel_point = to4(right, 1.0f);
    p.position = to4(scale(add(left, right), 0.5f), 1.0f);
}

void remove_normal_velocity(t_mass_particle& p)
{
    const t_vector3 n = to3(p.ground_normal);
    const t_vector3 v = to3(p.velocity);
    p.velocity = to4(sub(v, scale(n, dot_product(v, n))), 0.0f);
}

}  // namespace

void settle_particles_on_track(t_entity* car)
{
    t_dual_mass_particle& dm = car_record(car).particles;
    const float dt = get_frame_dt();
    settle_particle(car, dm.front, 0, dt);
    settle_particle(car, dm.back, 2, dt);
    remove_normal_velocity(dm.front);
    remove_normal_velocity(dm.back);
}
