#include "physics/car_wheels.h"

#include <algorithm>
#include <cmath>

#include "databases/db_brake.h"
#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_surface.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "physics/car_controls.h"
#include "physics/car_wear.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"
#include "platform/log.h"
#include "platform/maths/maths_angle.h"
#include "platform/maths/random.h"

namespace {

constexpr float TWO_PI = 6.2831853f;
constexpr float RPM_TO_RADIANS = TWO_PI / 60.0f;
constexpr int32_t SIMULATION_OPTION_BRAKE_TEMPERATURE = 0;
constexpr int32_t SIMULATION_OPTION_TYRE_TEMPERATURE = WEAR_TYPE_TYRE;
constexpr float UNSIMULATED_BRAKE_TEMPERATURE = 500.0f;
constexpr float UNSIMULATED_TYRE_TEMPERATURE = 50.0f;
constexpr float MAX_BRAKE_TEMPERATURE = 1000.0f;
constexpr float MAX_TYRE_TEMPERATURE = 100.0f;
constexpr int32_t FADE_ENTRIES = 10;
constexpr float STEERING_BRAKE_SPLIT = 0.9f;
// Brake cooling: a disc sheds heat toward the air at its axle's heat value times this base rate
// (per second), plus a share that grows with the wheel's speed, the air that it draws over the
// disc.
constexpr float BRAKE_COOLING_BASE = 0.02f;
constexpr float BRAKE_COOLING_PER_RPM = 0.005f * 0.01f;
constexpr float FREE_WHEEL_LIMIT = 5000.0f;  // rpm of a wheel that is not driven
constexpr float LOCKING_SLIP = 25.0f;        // percent
constexpr float LOCKING_SPEED = 1.0f;        // metres per second forward
constexpr float REVERSE_LOCKING_SPEED = -5.0f;
constexpr float ANTI_LOCK_SHARE = 0.75f;  // of the ground speed the anti-lock brakes keep
constexpr float AXLE_HOLD_RPM = 10.0f;
constexpr float ANTI_ROLL_SCALE = 0.5f * 0.001f;
constexpr float KNOCK_SCALE = 0.3333333f;
constexpr float HARD_KNOCK = 0.9f;
constexpr float SOFT_KNOCK = 0.7f;
constexpr int32_t SOUND_HARD_KNOCK = 10;
constexpr int32_t SOUND_SOFT_KNOCK_FIRST = 11;
constexpr float WAKE_SHARE = 0.8f;        // of the leading car's velocity that its wake carries
constexpr float AIR_DENSITY = 1.0f;       // of the model's aerodynamics
constexpr float CAMBER_CURVE_TOP = 9.0f;  // degrees of the last curve value

enum t_force_kind_of_model : int32_t {
    FORCE_KIND_AEROFOIL = 12,
    FORCE_KIND_ANTI_ROLL = 13,
};

int32_t axle_of(int32_t wheel)
{
    return wheel < 2 ? 0 : 1;
}

const t_car_setup* model_setup(const t_car_model& model)
{
    return model.car != nullptr ? static_cast<const t_car_setup*>(get_entity_ptr(model.car, PTR_TYPE_DRIVER))
                                : nullptr;
}

const t_brake_data* model_brakes(const t_car_model& model)
{
    return model.car != nullptr ? get_brake_data(get_entity_int(model.car, INT_TYPE_CAR_BRAKE_TYPE))
                                : nullptr;
}

int32_t player_id_of(const t_car_model& model)
{
    int32_t id = -1;
    get_car_model_player(model, &id);
    return id;
}

float air_temperature()
{
    t_entity* race = get_race_entity();
    return race != nullptr ? get_entity_float(race, FLOAT_TYPE_AIR_TEMPERATURE) : 0.0f;
}

float engine_inertia(const t_engine_data* engine)
{
    return engine != nullptr ? engine->flywheel_mass * engine->flywheel_radius : 0.0f;
}

float sign_of(float x)
{
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

// Velocity of a point of the body at the world offset from its origin.
t_vector3 point_velocity(const t_rigid_body& body, const t_vector3& offset)
{
    const t_vector3 w = to_world_axes(body.attitude[0], body.angular_velocity[0]);
    return add_vectors(body.velocity[0], cross_vectors(offset, w));
}

// The wheel's heading in world axes, as the steering last turned it.
t_vector3 wheel_heading(const t_rigid_body& body, int32_t wheel)
{
    return to_world_axes(body.attitude[0], body.wheels[wheel].forward);
}

// Ground speed along the wheel's frame, metres per second: the speed the tyre pass measured the
// wheel's slip against.
float wheel_ground_speed(const t_rigid_body& body, int32_t wheel)
{
    const t_contact_point& point = body.contact_points[wheel];
    const t_vector3 heading = get_matrix_row(body.wheels[wheel].frame, MATRIX_ROW_FORWARD);
    return dot_product(point_velocity(body, point.world_offset), heading);
}

float contact_force_along(const t_rigid_body& body, int32_t wheel)
{
    return body.wheels[wheel].tyre_force_state.z;
}

float surface_drag(const t_contact_point& point)
{
    const t_surface_data* surface = get_surface_data(point.surface_property);
    return surface != nullptr ? surface->drag : 0.0f;
}

// Each wheel's drag distribution value: its own surface's drag drawn toward the mean of its
// axle by the skill level's share.
std::array<float, CAR_WHEEL_COUNT> drag_distribution(const t_car_model& model, const t_rigid_body& body)
{
    std::array<float, CAR_WHEEL_COUNT> d{};
    for (int32_t axle = 0; axle < 2; ++axle) {
        const float d1 = surface_drag(body.contact_points[axle * 2]);
        const float d2 = surface_drag(body.contact_points[axle * 2 + 1]);
        const float m = (d1 + d2) * 0.5f;
        d[static_cast<std::size_t>(axle * 2)] = d1 + (m - d1) * model.surface_drag_distribution;
        d[static_cast<std::size_t>(axle * 2 + 1)] = d2 + (m - d2) * model.surface_drag_distribution;
    }
    return d;
}

void play_knock(t_car_model& model, int32_t sound, float level)
{
    const t_car_model_services& services = get_car_model_services();
    if (services.play_car_model_sound != nullptr) {
        t_vector3 position{};
        t_vector3 velocity{};
        get_car_model_body_motion(model, position, velocity);
        services.play_car_model_sound(model.car, sound, position, velocity, level);
    }
}

void apply_anti_roll_bars(t_rigid_body& body, const t_car_setup& setup)
{
    for (int32_t axle = 0; axle < 2; ++axle) {
        const t_physics_wheel& left = body.wheels[axle * 2];
        const t_physics_wheel& right = body.wheels[axle * 2 + 1];
        const float f = (left.spring_force[0] - right.spring_force[0]) * setup.anti_roll_bar_stiffness[axle] *
                        ANTI_ROLL_SCALE;
        apply_rigid_body_force(body.contact_points[axle * 2].world_offset, left.world_axis, f,
                               FORCE_KIND_ANTI_ROLL, body);
        apply_rigid_body_force(body.contact_points[axle * 2 + 1].world_offset, right.world_axis, -f,
                               FORCE_KIND_ANTI_ROLL, body);
    }
}

t_vector3 unit_or_zero(t_vector3 v)
{
    normalise_vector_safe(v);
    return v;
}

// The upright of the wheel from its suspension links, its camber angle and its camber thrust.
void update_wheel_camber(t_car_model& model, t_rigid_body& body, const t_car_setup& setup, int32_t w)
{
    const std::size_t wi = static_cast<std::size_t>(w);
    t_physics_wheel& wheel = body.wheels[w];
    const t_contact_point& point = body.contact_points[w];
    const int32_t a = axle_of(w);
    const t_tyre_data* tyre = get_tyre_data_record(wheel.tyre_type);
    const float r = tyre != nullptr ? tyre->radius : 0.0f;
    t_vector3 p = point.local_position[0];
    p.y = std::clamp(p.y, -setup.max_extension[a], setup.min_extension[a]);
    const t_vector3 rest = wheel.rest_position;
    const float s = rest.x >= 0.0f ? 1.0f : -1.0f;
    const float d = 0.5f * (setup.upper_tie_length[a] + setup.lower_tie_length[a]);
    const t_vector3 upper_inner = {rest.x, rest.y - 0.3f + 0.5f * setup.inner_tie_spacing[a], rest.z};
    const t_vector3 lower_inner = {rest.x, rest.y - 0.3f - 0.5f * setup.inner_tie_spacing[a], rest.z};
    const t_vector3 upper_outer = {p.x + s * d, p.y + r + 0.5f * setup.outer_tie_spacing[a], p.z};
    const t_vector3 lower_outer = {p.x + s * d, p.y + r - 0.5f * setup.outer_tie_spacing[a], p.z};
    const t_vector3 upper_joint =
        add_vectors(upper_inner, scale_vector(unit_or_zero(subtract_vectors(upper_outer, upper_inner)),
                                              setup.upper_tie_length[a]));
    const t_vector3 lower_joint =
        add_vectors(lower_inner, scale_vector(unit_or_zero(subtract_vectors(lower_outer, lower_inner)),
                                              setup.lower_tie_length[a]));
    t_vector3 k = unit_or_zero(subtract_vectors(upper_joint, lower_joint));
    k.y = std::clamp(k.y, 0.0f, 1.0f);
    const t_vector3 kw = to_world_axes(body.attitude[0], k);
    const t_vector3 side = get_matrix_row(body.attitude[0], MATRIX_ROW_SIDE);
    const t_vector3 forward = get_matrix_row(body.attitude[0], MATRIX_ROW_FORWARD);
    const t_vector3 up = get_matrix_row(body.attitude[0], MATRIX_ROW_UP);
    wheel.camber_angle = (dot_product(kw, side) < 0.0f ? -1.0f : 1.0f) * std::acos(k.y);

    const t_vector3 n = unit_or_zero(subtract_vectors(
        point.ground_normal, scale_vector(forward, dot_product(point.ground_normal, forward))));
    const float theta = std::acos(std::clamp(dot_product(kw, n), -1.0f, 1.0f));
    const float tau = dot_product(kw, cross_vectors(n, forward)) < 0.0f ? -1.0f : 1.0f;
    const t_vector3 heading = wheel_heading(body, w);
    const float thrust = get_camber_thrust(wheel.tyre_type, std::fabs(theta) * 57.29577951f);
    model.camber_forces[wi] =
        scale_vector(cross_vectors(heading, up), thrust * -tau * std::fabs(wheel.rotation_speed));
}

void play_suspension_knocks(t_car_model& model, const t_rigid_body& body)
{
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        const float v = std::clamp(-body.wheels[w].suspension_velocity[0] * KNOCK_SCALE, 0.0f, 1.0f);
        if (v > HARD_KNOCK) {
            play_knock(model, SOUND_HARD_KNOCK, (v - HARD_KNOCK) * 10.0f);
        } else if (v > SOFT_KNOCK) {
            const int32_t draw = next_random_value(get_simulation_random_state());
            play_knock(model, SOUND_SOFT_KNOCK_FIRST + draw % 4, (v - SOFT_KNOCK) * 3.33f);
        }
    }
}

// The engine's share of the wheels' load: positive while it drives them, negative while it is
// dragged down.
float engine_load_of(const t_car_model& model, float h)
{
    const float change = model.engine_rpm - model.engine_rpm_copy;
    const float pull = h > 0.0f ? std::max({change / (h * 5000.0f), 0.0f, model.throttle * model.clutch})
                                : model.throttle * model.clutch;
    const float drag = h > 0.0f ? std::min(change / (h * 2500.0f), 0.0f) : 0.0f;
    return std::clamp(std::fabs(drag) > std::fabs(pull) ? drag : pull, -1.0f, 1.0f);
}

float tyre_temperature_step(float t, float sliding, float lateral, float rpm, float width, float pressure,
                            float air, float h)
{
    const float a = (5.0f * sliding) * (5.0f * sliding) * std::fabs(width) * width * 0.5f * h;
    const float b = std::fabs(lateral) * 0.001f * h;
    const float e = std::fabs(rpm) * (1.0f - pressure) * 0.05f * h;
    const float d = air - t;
    return t + 0.1f * (a + b + e) + std::fabs(d) * d * 0.02f * h * 0.1f;
}

void set_tyre_sound(t_car_model& model, int32_t w, const t_physics_wheel& wheel)
{
    if (model.car == nullptr) {
        return;
    }
    int32_t sound = 0;
    if (std::fabs(wheel.rotation_speed) > 300.0f || model.speed > 5.0f) {
        const float longitudinal = std::clamp(std::fabs(wheel.slip) * 0.01f, 0.0f, 1.0f);
        const float lateral = std::clamp(std::fabs(wheel.slip_angle) * 57.29577951f / 90.0f, 0.0f, 1.0f);
        if (lateral > 0.55f) {
            sound = 3;
        } else if (lateral > 0.5f) {
            sound = 4;
        } else if (longitudinal > 0.25f) {
            sound = 2;
        }
    }
    set_car_tyre_sound_state(model.car, w, sound);
}

// Differentials that lock the axle keep its slower wheel near the faster one.
void hold_driven_axles(t_car_model& model, t_rigid_body& body, float fastest_driven)
{
    const t_gearbox_data* gearbox = get_car_model_gearbox(model);
    const bool locking = gearbox != nullptr && (gearbox->differential == DIFFERENTIAL_LOCKED ||
                                                gearbox->differential == DIFFERENTIAL_TORSON);
    if (model.gear == GEAR_NEUTRAL || !locking) {
        model.driveline_rpm = fastest_driven;
        return;
    }
    float driveline = 0.0f;
    bool any = false;
    for (int32_t axle = 0; axle < 2; ++axle) {
        t_physics_wheel& a = body.wheels[axle * 2];
        t_physics_wheel& b = body.wheels[axle * 2 + 1];
        if (a.driven == 0 && b.driven == 0) {
            continue;
        }
        t_physics_wheel& slow = std::fabs(a.rotation_speed) < std::fabs(b.rotation_speed) ? a : b;
        t_physics_wheel& fast = &slow == &a ? b : a;
        slow.rotation_speed = std::clamp(slow.rotation_speed, fast.rotation_speed - AXLE_HOLD_RPM,
                                         fast.rotation_speed + AXLE_HOLD_RPM);
        if (!any || std::fabs(fast.rotation_speed) > std::fabs(driveline)) {
            driveline = fast.rotation_speed;
        }
        any = true;
    }
    model.driveline_rpm = any ? driveline : fastest_driven;
}

// The car ahead whose wake this car drives in, nearest first: the factor (0 to 1) and the air
// velocity the wake carries.
void find_slipstream(t_car_model& model, const t_rigid_body& body, t_vector3& wake)
{
    model.slipstream_factor = 0.0f;
    wake = {};
    const t_track_data* track = get_session_track_data();
    const t_car_data* data = get_car_model_car_data(model);
    if (model.car == nullptr || track == nullptr || data == nullptr) {
        return;
    }
    const float p = float_fraction(get_car_track_distance(model.car));
    const float width = data->dimensions[0];
    for (t_entity* c = get_entity_predecessor(model.car, LIST_TYPE_CAR); c != nullptr;
         c = get_entity_predecessor(c, LIST_TYPE_CAR)) {
        const float gap = (float_fraction(get_car_track_distance(c)) - p) * track->lap_length;
        t_vector4 u4{};
        get_entity_vector(c, VECTOR_TYPE_VELOCITY, u4);
        const t_vector3 u = {u4.x, u4.y, u4.z};
        if (gap < 0.0f || gap * gap > u.x * u.x + u.z * u.z) {
            break;
        }
        const float speed = get_entity_float(c, FLOAT_TYPE_SPEED);
        t_vector4 at{};
        get_entity_vector(c, VECTOR_TYPE_POSITION, at);
        t_vector3 d = subtract_vectors(body.position[0], {at.x, at.y, at.z});
        // A car standing still leaves no wake to measure along: nothing is taken off, and the
        // factor below is 0.
        if (speed > 0.0f) {
            d = subtract_vectors(d, scale_vector(u, dot_product(d, u) / (speed * speed)));
        }
        const float l2 = d.x * d.x + d.z * d.z;
        if (l2 < width * width && speed > 0.0f) {
            model.slipstream_factor = ((width * width - l2) / (width * width)) * ((speed - gap) / speed);
            wake = scale_vector(u, WAKE_SHARE * model.slipstream_factor);
        }
    }
}

void apply_aerofoil_forces(const t_car_model& model, t_rigid_body& body, const t_vector3& wake)
{
    const t_car_data* data = get_car_model_car_data(model);
    if (data == nullptr) {
        return;
    }
    t_vector3 wind{};
    if (t_entity* race = get_race_entity()) {
        t_vector4 w{};
        get_entity_vector(race, VECTOR_TYPE_WIND_VECTOR, w);
        wind = {w.x, w.y, w.z};
    }
    t_vector3 air = subtract_vectors(add_vectors(wind, wake), body.velocity[0]);
    const float q = 0.5f * AIR_DENSITY * dot_product(air, air);
    normalise_vector_safe(air);
    const t_vector3 a = to_body_axes(body.attitude[0], air);
    for (const t_aerofoil* foil = data->aerofoils; foil != nullptr; foil = foil->next) {
        const t_vector3 n = {foil->normal[0], foil->normal[1], foil->normal[2]};
        const float e = dot_product(n, a);
        if (!(e < 0.0f)) {
            continue;
        }
        const float k = q * e * foil->area;
        const t_vector3 local = {data->model_drag_factor * n.x * k, data->model_downforce_factor * n.y * k,
                                 data->model_drag_factor * n.z * k};
        const t_vector3 middle = {0.5f * (foil->corner[0][0] + foil->corner[2][0]),
                                  0.5f * (foil->corner[0][1] + foil->corner[2][1]),
                                  0.5f * (foil->corner[0][2] + foil->corner[2][2])};
        apply_rigid_body_force(to_world_axes(body.attitude[0], middle),
                               to_world_axes(body.attitude[0], local), 1.0f, FORCE_KIND_AEROFOIL, body);
    }
}

}  // namespace

float get_brake_fade(const t_brake_data& brake, float base_temperature)
{
    const int32_t k = std::clamp(static_cast<int32_t>(base_temperature * 0.01f), 0, FADE_ENTRIES - 1);
    return brake.heat_efficiency_a[k];
}

t_wheel_brake compute_wheel_brake(const t_wheel_brake_input& in, float physics_rate)
{
    const float share = in.front ? in.front_share : 1.0f - in.front_share;
    const float rear_pedal = std::min(in.brake * share + in.handbrake, 1.0f);
    t_wheel_brake out{};
    out.demand = (in.front ? in.brake * share : rear_pedal) * in.fade;
    const float omega = in.rpm * RPM_TO_RADIANS;
    const float drive = in.tyre_radius > 0.0f ? in.drive_torque / in.tyre_radius : 0.0f;
    out.stop_force = std::fabs(omega * in.radius * in.inertia * physics_rate + drive + in.contact_force);
    const float pedal = in.front ? in.brake : std::min(in.brake + in.handbrake, 1.0f);
    const float force =
        std::clamp(sign_of(omega) * in.max_force * share * 2.0f, -out.stop_force, out.stop_force);
    const float split =
        in.left ? 1.0f - STEERING_BRAKE_SPLIT * in.steering : 1.0f + STEERING_BRAKE_SPLIT * in.steering;
    out.force = force * pedal * split;
    return out;
}

float traction_control_threshold(float speed)
{
    return std::clamp((1.0f - std::fabs(speed) * 0.01f) * 25.0f, 4.0f, 25.0f);
}

t_wheel_aid apply_wheel_aids(const t_wheel_aid_input& in, float threshold)
{
    t_wheel_aid out{in.rpm, 0, 0};
    if (!(in.radius > 0.0f)) {
        return out;
    }
    const float to_rpm = 60.0f / (TWO_PI * in.radius);
    const float w = in.rpm * RPM_TO_RADIANS * in.radius;
    const float v = in.ground_speed;
    const bool spinning = (w > v && v > 0.0f) || (w < v && v < 0.0f);
    const bool locking =
        (w > 0.0f && v > LOCKING_SPEED && w < v) || (w < 0.0f && v < REVERSE_LOCKING_SPEED && w > v);
    if (spinning) {
        if (in.slip > threshold && in.driven) {
            out.spin_or_lock = 1;
            if (in.traction_control) {
                const float limit = v * (1.0f + threshold * 0.01f) * to_rpm;
                out.rpm = v > 0.0f ? std::min(out.rpm, limit) : std::max(out.rpm, limit);
                out.activity |= ASSIST_ACTIVITY_TRACTION_CONTROL;
            }
        }
    } else if (locking) {
        if (in.slip > LOCKING_SLIP) {
            out.spin_or_lock = 2;
            if (in.anti_lock) {
                const float least = v * ANTI_LOCK_SHARE * to_rpm;
                out.rpm = v > 0.0f ? std::max(out.rpm, least) : std::min(out.rpm, least);
                out.activity |= ASSIST_ACTIVITY_ANTI_LOCK;
            }
        }
    }
    return out;
}

float tyre_wear_amount(float temperature, float compound, float slip, float lateral, float rpm, float h)
{
    const float g = temperature * 0.01f;
    const float p = 1.1f - compound;
    const float sliding = std::max((std::fabs(slip * 0.01f) - 0.25f) / 0.75f, 0.0f);
    return (15.0f * g * g * p * sliding + 10.0f * g * g * p * std::fabs(rpm / 2520.0f) * lateral * lateral) *
           h;
}

float get_camber_thrust(int32_t tyre_type, float angle)
{
    // A tyre without a curve of its own shares the default tyre's.
    const float* c = get_tyre_camber_thrust_table(tyre_type);
    if (c == nullptr) {
        return 0.0f;
    }
    const float a = std::clamp(std::fabs(angle), 0.0f, CAMBER_CURVE_TOP);
    const int32_t i = std::clamp(static_cast<int32_t>(a), 0, 8);
    const float t = std::clamp(a - static_cast<float>(i), 0.0f, 1.0f);
    const float result = c[i] + (c[i + 1] - c[i]) * t;
    if (result > 1.0f) {
        debug_printf("Illegal camber thrust value (0.0 - 1.0) %d", static_cast<int32_t>(result));
    }
    return result;
}

void set_tyre_and_brake_temperatures(t_car_model& model, float x)
{
    if (model.rigid_body != nullptr && model.rigid_body->wheels != nullptr) {
        for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
            model.rigid_body->wheels[w].tyre_temperature = MAX_TYRE_TEMPERATURE * x;
        }
    }
    model.brake_base_temperature = MAX_BRAKE_TEMPERATURE * x;
    model.brake_temperature.fill(MAX_BRAKE_TEMPERATURE * x);
}

void update_wheel_forces(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    const t_car_setup* setup = model_setup(model);
    if (body == nullptr || body->wheels == nullptr || setup == nullptr) {
        return;
    }
    apply_anti_roll_bars(*body, *setup);
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        update_wheel_camber(model, *body, *setup, w);
    }
    play_suspension_knocks(model, *body);
}

void apply_brakes(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    const t_car_setup* setup = model_setup(model);
    const t_brake_data* brakes = model_brakes(model);
    if (body == nullptr || body->wheels == nullptr || setup == nullptr || brakes == nullptr) {
        return;
    }
    const float h = physics_dt;
    const float fade = get_brake_fade(*brakes, model.brake_base_temperature);
    const bool heat = get_simulation_option_state(SIMULATION_OPTION_BRAKE_TEMPERATURE) != 0;
    const float air = air_temperature();
    t_vector3 travel = body->velocity[0];
    normalise_vector_safe(travel);
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        const std::size_t wi = static_cast<std::size_t>(w);
        const int32_t axle = axle_of(w);
        const t_physics_wheel& wheel = body->wheels[w];
        const t_tyre_data* tyre = get_tyre_data_record(wheel.tyre_type);
        const t_wheel_brake_input in = {.front = axle == 0,
                                        .brake = model.brake,
                                        .handbrake = model.handbrake,
                                        .front_share = setup->brake_distribution,
                                        .fade = fade,
                                        .rpm = wheel.rotation_speed,
                                        .radius = brakes->radius[axle],
                                        .max_force = brakes->max_force[axle],
                                        .inertia = tyre != nullptr ? tyre->mass : 0.0f,
                                        .drive_torque = model.driven_wheel_torques[wi],
                                        .tyre_radius = tyre != nullptr ? tyre->radius : 0.0f,
                                        .contact_force = contact_force_along(*body, w),
                                        .steering = model.steering,
                                        .left = (w % 2) == 0};
        const t_wheel_brake brake = compute_wheel_brake(in, physics_dt_reciprocal);
        model.brake_forces[wi] = brake.force;
        apply_rigid_body_force(body->contact_points[w].world_offset, scale_vector(travel, -1.0f),
                               car_model_settings.additional_braking_force * model.brake, FORCE_KIND_BRAKE,
                               *body);
        if (heat) {
            float& base = model.brake_base_temperature;
            float& t = model.brake_temperature[wi];
            base += (t - base) * brake.demand * h + (air - base) * 0.02f * h;
            const float cooling =
                brakes->disc_heat_distribution[axle] *
                (BRAKE_COOLING_BASE + BRAKE_COOLING_PER_RPM * std::fabs(wheel.rotation_speed));
            t += brake.stop_force * 0.025f * h * std::fabs(model.brake) - (t - air) * cooling * h;
            base = std::clamp(base, 0.0f, MAX_BRAKE_TEMPERATURE);
            t = std::clamp(t, 0.0f, MAX_BRAKE_TEMPERATURE);
        } else {
            model.brake_base_temperature = UNSIMULATED_BRAKE_TEMPERATURE;
            model.brake_temperature[wi] = UNSIMULATED_BRAKE_TEMPERATURE;
        }
        accumulate_wear(model, WEAR_TYPE_BRAKE, w,
                        model.brake_temperature[wi] * 0.001f * std::fabs(brake.force) * 0.0003f * 2.0f * h);
        model.brake_forces[wi] *= get_damage_factor(model, WEAR_TYPE_BRAKE, w);
    }
}

void update_tyres(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    const t_car_setup* setup = model_setup(model);
    if (body == nullptr || body->wheels == nullptr || setup == nullptr) {
        return;
    }
    const float h = physics_dt;
    const std::array<float, CAR_WHEEL_COUNT> drag = drag_distribution(model, *body);
    float amplitude = 0.0f;
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        const t_surface_data* surface = get_surface_data(body->contact_points[w].surface_property);
        amplitude = std::max(amplitude, surface != nullptr ? surface->bump_amplitude : 0.0f);
    }
    if (amplitude > 0.0f) {
        const float c = 0.5f * (drag[0] + drag[1] + drag[2] + drag[3]);
        const t_vector3 v = body->velocity[0];
        const t_vector3 f = {v.x * std::fabs(v.x), v.y * std::fabs(v.y), v.z * std::fabs(v.z)};
        apply_rigid_body_force(body->cog_offset, scale_vector(f, -c), 1.0f, FORCE_KIND_BRAKE, *body);
    }
    const t_engine_data* engine = get_car_model_engine(model);
    const float inertia_product = std::fabs(model.overall_ratio) * engine_inertia(engine);
    const float ratio = std::fabs(model.overall_ratio);
    // A driven wheel turns no faster than the engine allows through the gears; without a ratio
    // (neutral) it has no such limit.
    const float driven_limit = engine != nullptr && ratio > 0.0f ? engine->max_rpm / ratio : FREE_WHEEL_LIMIT;
    const bool simulate_temperature = car_model_settings.simulate_tyre_temperature != 0 &&
                                      get_simulation_option_state(SIMULATION_OPTION_TYRE_TEMPERATURE) != 0;
    const float air = air_temperature();
    float fastest_driven = 0.0f;
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        const std::size_t wi = static_cast<std::size_t>(w);
        t_physics_wheel& wheel = body->wheels[w];
        const t_contact_point& point = body->contact_points[w];
        const t_tyre_data* tyre = get_tyre_data_record(wheel.tyre_type);
        if (tyre == nullptr) {
            continue;
        }
        const int32_t axle = axle_of(w);
        wheel.drive_force = model.driven_wheel_torques[wi] * tyre->radius_reciprocal;
        float& n = wheel.rotation_speed;
        const float ground_speed = wheel_ground_speed(*body, w);
        if (point.in_contact == 0) {
            n = wheel.driven != 0 ? model.driveline_rpm : n - n * h;
        } else {
            model.engine_load = engine_load_of(model, h);
            const float stop = std::fabs(n * RPM_TO_RADIANS * tyre->mass * physics_dt_reciprocal);
            float rolling = std::max(
                (drag[wi] * 0.1f + tyre->rolling_resistance) * std::pow(std::fabs(n / 60.0f), 3.0f), 5.0f);
            rolling = std::min({rolling, 100000.0f, stop}) * sign_of(n);
            const float net =
                wheel.drive_force + contact_force_along(*body, w) - rolling - model.brake_forces[wi];
            const float inertia = inertia_product + tyre->mass;
            if (inertia > 0.0f && tyre->radius > 0.0f) {
                n += net / inertia * h * 60.0f / (TWO_PI * tyre->radius);
            }
        }
        if (wheel.driven != 0) {
            n = std::clamp(n, -driven_limit, driven_limit);
            if (std::fabs(n) > std::fabs(fastest_driven)) {
                fastest_driven = n;
            }
        } else {
            n = std::clamp(n, -FREE_WHEEL_LIMIT, FREE_WHEEL_LIMIT);
        }
        // The tyre's lateral force builds over this turn of the wheel (its relaxation).
        wheel.rotation_in_tick = n * RPM_TO_RADIANS * physics_dt;
        float& t = wheel.tyre_temperature;
        if (!simulate_temperature) {
            t = UNSIMULATED_TYRE_TEMPERATURE;
        } else if (point.in_contact != 0) {
            const float sliding = std::fabs(n * RPM_TO_RADIANS * tyre->radius - ground_speed);
            t = tyre_temperature_step(t, sliding, wheel.tyre_force_state.x, n, tyre->width,
                                      setup->tyre_pressure[axle], air, h);
        }
        t = std::clamp(t, 0.0f, MAX_TYRE_TEMPERATURE);
        accumulate_wear(model, WEAR_TYPE_TYRE, w,
                        tyre_wear_amount(t, setup->tyre_compound[axle], wheel.slip, wheel.slip_angle, n, h));
        wheel.tyre_grip_factor = get_damage_factor(model, WEAR_TYPE_TYRE, w);
        set_tyre_sound(model, w, wheel);
    }
    hold_driven_axles(model, *body, fastest_driven);
    const t_tyre_data* back = get_tyre_data_record(body->wheels[WHEEL_BACK_LEFT].tyre_type);
    model.speed = model.driveline_rpm * RPM_TO_RADIANS * (back != nullptr ? back->radius : 0.0f);
}

void apply_driving_aids(t_car_model& model)
{
    model.assist_activity = 0;
    t_rigid_body* body = model.rigid_body;
    if (body == nullptr || body->wheels == nullptr) {
        return;
    }
    const int32_t player = player_id_of(model);
    const float threshold = traction_control_threshold(model.speed);
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        t_physics_wheel& wheel = body->wheels[w];
        t_contact_point& point = body->contact_points[w];
        point.spin_or_lock = 0;
        const t_tyre_data* tyre = get_tyre_data_record(wheel.tyre_type);
        const t_wheel_aid_input in = {.rpm = wheel.rotation_speed,
                                      .ground_speed = wheel_ground_speed(*body, w),
                                      .radius = tyre != nullptr ? tyre->radius : 0.0f,
                                      .slip = wheel.slip,
                                      .driven = wheel.driven != 0,
                                      .traction_control =
                                          player_assist_on(player, DRIVER_ASSIST_TRACTION_CONTROL),
                                      .anti_lock = player_assist_on(player, DRIVER_ASSIST_ANTI_LOCK_BRAKES)};
        const t_wheel_aid aid = apply_wheel_aids(in, threshold);
        wheel.rotation_speed = aid.rpm;
        point.spin_or_lock = aid.spin_or_lock;
        model.assist_activity |= aid.activity;
    }
}

void update_body_forces(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    if (body == nullptr) {
        model.slipstream_factor = 0.0f;
        return;
    }
    t_vector3 wake{};
    find_slipstream(model, *body, wake);
    apply_aerofoil_forces(model, *body, wake);
}

void record_model_forces(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    if (body == nullptr || body->wheels == nullptr) {
        return;
    }
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        const t_contact_point& point = body->contact_points[w];
        if (point.in_contact != 0) {
            record_rigid_body_force(point.world_offset, model.camber_forces[static_cast<std::size_t>(w)],
                                    1.0f, FORCE_KIND_CAMBER, *body);
        }
    }
}

void car_wheels_init()
{
    t_car_model_services services{};
    services.update_wheel_forces = update_wheel_forces;
    services.apply_brakes = apply_brakes;
    services.update_tyres = update_tyres;
    services.apply_driving_aids = apply_driving_aids;
    services.update_body_forces = update_body_forces;
    services.record_model_forces = record_model_forces;
    add_car_model_services(services);
}
