#include "physics/car_steering.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_engine.h"
#include "databases/db_surface.h"
#include "databases/g_csetup.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "physics/car_model.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"
#include "platform/maths/maths_angle.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 0.01745329f;
constexpr int32_t STEERING_WHEEL_INPUT = 2;  // controller-type input kind of a steering wheel
constexpr float ACROSS_CENTRE_RATE_FACTOR = 4.0f;
constexpr float STEERING_MASS_SCALE = 0.1f;
constexpr float FEEDBACK_MIN_SPEED = 2.5f;         // metres per second
constexpr float ALIGNING_SLIP_START = 0.4363323f;  // radians (25 degrees) of summed slip angle
constexpr float ALIGNING_SLIP_RANGE = 0.7853982f;  // radians over which the aligning force fades
constexpr float ALIGNING_GAIN = 5.0f;
constexpr float WHEEL_SLIP_GAIN = 0.25f;
constexpr float CENTRING_LIMIT = 0.5f;
constexpr float CENTRING_DRAG_GAIN = 0.1f;
constexpr float FEEDBACK_THRESHOLD = 0.01f;
constexpr float BUMP_FRONT_WEIGHT = 66.66f;
constexpr float BUMP_BACK_WEIGHT = 33.33f;
constexpr float BUMP_FULL_SPEED = 10.0f;  // metres per second

// Centring stiffness by the category of the driver's team: the quicker cars pull harder.
constexpr float CENTRING_BY_CATEGORY[] = {8.0f, 6.0f};
constexpr float CENTRING_OTHER = 4.0f;

float sign_of(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

const float* speed_table(int32_t table, int32_t car_type, float* max_speed)
{
    switch (table) {
    case STEERING_TABLE_WHEEL_ANGLE:
        return get_wheel_angle_table(max_speed);
    case STEERING_TABLE_STEERING_ANGLE:
        return get_car_steering_angle_table(car_type, max_speed);
    default:
        return get_car_steering_speed_table(car_type, max_speed);
    }
}

int32_t model_player_id(const t_car_model& model)
{
    int32_t player_id = -1;
    get_car_model_player(model, &player_id);
    return player_id;
}

int32_t controller_input_kind(int32_t player_id)
{
    return player_id >= 0 ? get_controller_input_kind(get_player_controller_type(player_id)) : 0;
}

float centring_stiffness(t_entity* car)
{
    const int32_t category = get_driver_category(get_driver(get_entity_int(car, INT_TYPE_DRIVER_INDEX)));
    return category >= 0 && category < static_cast<int32_t>(std::size(CENTRING_BY_CATEGORY))
               ? CENTRING_BY_CATEGORY[category]
               : CENTRING_OTHER;
}

float surface_drag(const t_contact_point& point)
{
    const t_surface_data* surface = get_surface_data(point.surface_property);
    return surface != nullptr ? surface->drag : 0.0f;
}

// Splits the front angle between the two front wheels so that both roll about one centre.
void split_front_angle(t_car_model& model, const t_rigid_body& body, float (&angles)[CAR_WHEEL_COUNT])
{
    const float half_pi = std::numbers::pi_v<float> * 0.5f;
    const t_contact_point* points = body.contact_points;
    const float wheelbase =
        points[WHEEL_FRONT_LEFT].local_position[0].z - points[WHEEL_BACK_LEFT].local_position[0].z;
    const float track =
        points[WHEEL_FRONT_RIGHT].local_position[0].x - points[WHEEL_FRONT_LEFT].local_position[0].x;
    model.steering_angle = std::clamp(model.steering_angle, -half_pi, half_pi);
    const float radius = wheelbase / std::tan(model.steering_angle);
    angles[WHEEL_FRONT_LEFT] = std::atan2(wheelbase, radius + track * 0.5f);
    angles[WHEEL_FRONT_RIGHT] = std::atan2(wheelbase, radius - track * 0.5f);
    if (radius < 0.0f) {
        angles[WHEEL_FRONT_LEFT] -= std::numbers::pi_v<float>;
        angles[WHEEL_FRONT_RIGHT] -= std::numbers::pi_v<float>;
    }
}

void set_wheel_headings(t_car_model& model, t_rigid_body& body)
{
    float angles[CAR_WHEEL_COUNT] = {};
    if (model.steering_angle != 0.0f) {
        split_front_angle(model, body, angles);
    }
    const t_car_setup* setup =
        model.car != nullptr ? static_cast<const t_car_setup*>(get_entity_ptr(model.car, PTR_TYPE_DRIVER))
                             : nullptr;
    for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
        const bool left = wheel == WHEEL_FRONT_LEFT || wheel == WHEEL_BACK_LEFT;
        const int32_t axle = wheel < WHEEL_BACK_LEFT ? 0 : 1;
        if (setup != nullptr) {
            angles[wheel] += (left ? -1.0f : 1.0f) * setup->toe_in[axle] * DEGREES_TO_RADIANS;
        }
        t_physics_wheel& record = body.wheels[wheel];
        record.steer_angle = angles[wheel];
        angles_to_direction(record.forward, angles[wheel], 0.0f);
    }
}

void send_self_aligning_force(t_car_model& model, const t_rigid_body& body, float v)
{
    if (std::fabs(model.speed) <= FEEDBACK_MIN_SPEED) {
        return;
    }
    const t_physics_wheel& left = body.wheels[WHEEL_FRONT_LEFT];
    const t_physics_wheel& right = body.wheels[WHEEL_FRONT_RIGHT];
    const float q = (sign_of(left.slip_angle_cosine) * left.lateral_coefficient +
                     sign_of(right.slip_angle_cosine) * right.lateral_coefficient) *
                    0.5f;
    const float fade =
        std::clamp(1.0f - (std::fabs(left.slip_angle) + std::fabs(right.slip_angle) - ALIGNING_SLIP_START) /
                              ALIGNING_SLIP_RANGE,
                   0.0f, 1.0f);
    float force = (q * fade) * std::fabs(q * fade) * ALIGNING_GAIN * v;
    // Only a force that pulls the wheel back against the driver's lock is felt.
    if (!(force * model.steering < 0.0f)) {
        force = 0.0f;
    }
    play_force_feedback_effect(model, force, force, FORCE_FEEDBACK_SELF_ALIGNING);
}

void send_wheel_slip(t_car_model& model, const t_rigid_body& body, float car_speed)
{
    if (std::fabs(car_speed) <= FEEDBACK_MIN_SPEED) {
        return;
    }
    const auto side = [&](int32_t front, int32_t back) {
        return std::clamp((body.wheels[front].slip + body.wheels[back].slip) * 0.01f, 0.0f, 1.0f) *
               WHEEL_SLIP_GAIN;
    };
    play_force_feedback_effect(model, side(WHEEL_FRONT_LEFT, WHEEL_BACK_LEFT),
                               side(WHEEL_FRONT_RIGHT, WHEEL_BACK_RIGHT), FORCE_FEEDBACK_WHEEL_SLIP);
}

void send_centring(t_car_model& model, const t_rigid_body& body, float v)
{
    const float k = centring_stiffness(model.car);
    const float drag = surface_drag(body.contact_points[WHEEL_FRONT_LEFT]) +
                       surface_drag(body.contact_points[WHEEL_FRONT_RIGHT]);
    const float force =
        std::clamp(-k * model.steering * std::fabs(model.steering), -CENTRING_LIMIT, CENTRING_LIMIT) -
        CENTRING_DRAG_GAIN * v * drag * model.steering;
    if (std::fabs(force) > FEEDBACK_THRESHOLD) {
        play_force_feedback_effect(model, force, force, FORCE_FEEDBACK_CENTRING);
    }
}

void send_engine_vibration(t_car_model& model)
{
    const t_engine_data* engine = get_car_model_engine(model);
    if (model.gear != GEAR_NEUTRAL || engine == nullptr || engine->max_rpm <= 0.0f) {
        return;
    }
    const float e = model.engine_rpm / engine->max_rpm;
    if (std::fabs(e) > FEEDBACK_THRESHOLD) {
        play_force_feedback_effect(model, e, e, FORCE_FEEDBACK_ENGINE);
    }
}

void send_road_bumps(t_car_model& model, const t_rigid_body& body)
{
    const float w = std::min(std::fabs(model.speed) / BUMP_FULL_SPEED, 1.0f);
    const auto side = [&](int32_t front, int32_t back) {
        return (BUMP_FRONT_WEIGHT * body.wheels[front].surface_values[0] +
                BUMP_BACK_WEIGHT * body.wheels[back].surface_values[0]) *
               w;
    };
    play_force_feedback_effect(model, side(WHEEL_FRONT_LEFT, WHEEL_BACK_LEFT),
                               side(WHEEL_FRONT_RIGHT, WHEEL_BACK_RIGHT), FORCE_FEEDBACK_ROAD_BUMPS);
}

void send_force_feedback(t_car_model& model, const t_rigid_body& body, float car_speed)
{
    const float v = std::fabs(model.speed) / 100.0f;
    send_self_aligning_force(model, body, v);
    send_wheel_slip(model, body, car_speed);
    send_centring(model, body, v);
    send_engine_vibration(model);
    send_road_bumps(model, body);
}

}  // namespace

float lookup_steering_speed_table(int32_t table, int32_t car_type, float speed)
{
    float max_speed = 0.0f;
    const float* values = speed_table(table, car_type, &max_speed);
    if (values == nullptr) {
        return 0.0f;
    }
    if (!(max_speed > 0.0f) || std::fabs(speed) >= 0.9f * max_speed) {
        return values[STEERING_TABLE_COUNT - 1] * DEGREES_TO_RADIANS;
    }
    const float x = std::fabs(speed) * 10.0f / max_speed;
    const int32_t i = std::clamp(static_cast<int32_t>(std::trunc(x)), 0, STEERING_TABLE_COUNT - 2);
    const float t = std::clamp(x - static_cast<float>(i), 0.0f, 1.0f);
    return (values[i] + (values[i + 1] - values[i]) * t) * DEGREES_TO_RADIANS;
}

float steering_response(const float* curve, float steering)
{
    if (curve == nullptr) {
        return 0.0f;
    }
    const float x = std::fabs(steering) * 10.0f;
    const int32_t k = std::clamp(static_cast<int32_t>(std::trunc(x)), 0, 9);
    const int32_t k1 = std::clamp(static_cast<int32_t>(std::trunc(x + 1.0f)), 1, 10);
    const float t = std::clamp(x - static_cast<float>(k), 0.0f, 1.0f);
    const float low = curve[std::min(k, 8)];
    return low + (curve[std::min(k1, 9)] - low) * t;
}

void follow_steering_target(t_car_model& model, float target, float& angle, float& step, int32_t car_type,
                            float h, float speed)
{
    float rate = lookup_steering_speed_table(STEERING_TABLE_STEERING_SPEED, car_type, speed);
    const t_car_data* data = get_car_data(car_type);
    if (target * angle < 0.0f) {
        rate *= ACROSS_CENTRE_RATE_FACTOR;
    } else if (std::fabs(target) < std::fabs(angle) && data != nullptr) {
        rate = data->steering_return_speed * std::fabs(angle);
    }
    const float moment = data != nullptr ? data->steering_moment : 0.0f;
    const float mass = data != nullptr ? STEERING_MASS_SCALE * data->steering_mass : 0.0f;
    if (moment > 0.0f && mass > 0.0f) {
        model.steering_damping = 2.0f * std::sqrt(mass * moment);
        model.steering_acceleration =
            (moment * (target - angle) - model.steering_damping * model.steering_velocity) / mass;
        model.steering_velocity += model.steering_acceleration * h;
        step = model.steering_velocity * h;
    } else {
        step = target - angle;
    }
    step = std::clamp(step, -rate * h, rate * h);
    angle += step;
}

void update_steering(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    if (model.car == nullptr || body == nullptr || body->wheels == nullptr ||
        body->contact_points == nullptr) {
        return;
    }
    const float h = physics_dt;
    const float car_speed = get_entity_float(model.car, FLOAT_TYPE_SPEED);
    const int32_t car_type = get_entity_int(model.car, INT_TYPE_CAR_TYPE);
    const float s = model.steering;
    float limit = 0.0f;
    if (controller_input_kind(model_player_id(model)) == STEERING_WHEEL_INPUT) {
        limit = lookup_steering_speed_table(STEERING_TABLE_WHEEL_ANGLE, car_type, car_speed);
        model.steering_angle = sign_of(s) * steering_response(get_wheel_input_table(), s) * limit;
    } else {
        limit = lookup_steering_speed_table(STEERING_TABLE_STEERING_ANGLE, car_type, car_speed);
        const float target = sign_of(s) * steering_response(get_steering_input_table(), s) * limit;
        float step = 0.0f;
        follow_steering_target(model, target, model.steering_angle, step, car_type, h, car_speed);
    }
    model.steering_angle = std::clamp(model.steering_angle, -std::fabs(limit), std::fabs(limit));
    set_wheel_headings(model, *body);
    send_force_feedback(model, *body, car_speed);
}

void play_force_feedback_effect(t_car_model& model, float first, float second, int32_t effect)
{
    const int32_t player_id = model_player_id(model);
    if (player_id < 0 || get_replay_mode() == REPLAY_MODE_PLAYING ||
        get_player_controller_vibration(player_id) == 0) {
        return;
    }
    float strength = std::fabs(first) > std::fabs(second) ? first : second;
    switch (effect) {
    case FORCE_FEEDBACK_ROAD_BUMPS:
        strength *= 0.5f;
        break;
    case FORCE_FEEDBACK_WHEEL_SLIP:
        strength *= 0.5f * std::sin(model.idle_phase);
        break;
    case FORCE_FEEDBACK_ENGINE:
        strength *= 0.1f * std::sin(model.idle_phase);
        break;
    default:
        break;
    }
    model.force_feedback_force = std::clamp(model.force_feedback_force + strength, -1.0f, 1.0f);
}

void install_car_steering()
{
    t_car_model_services services{};
    services.update_steering = update_steering;
    add_car_model_services(services);
}
