#include "behaviour/bh_lowl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "behaviour/ai_accel.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_ai_console.h"
#include "game/g_timeaccl.h"
#include "physics/car_model.h"
#include "physics/ph_body.h"
#include "platform/log.h"
#include "platform/maths/maths_curve.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr float LARGEST_FLOAT = std::numeric_limits<float>::max();
constexpr float PI = std::numbers::pi_v<float>;
constexpr float RADIANS_TO_DEGREES = 180.0f / PI;

// The chord over which a corner's radius is measured.
constexpr float RADIUS_CHORD = 10.0f;  // metres

// The speed iteration, and the pace boost that a committed driver takes in open corners.
constexpr int32_t SPEED_PASSES = 3;
constexpr float MIN_CORNER_ACCELERATION = 1.0f;  // m/s^2
constexpr float PACE_BOOST_CORNER_VALUE = 30.0f;
constexpr float PACE_BOOST_SHARE = 0.5f;

// Braking: the aerodynamic load's weight falls from full at standstill to 0.3 at top speed.
constexpr float BRAKING_DRAG_SPEED_SHARE = 0.7f;
constexpr float BRAKING_DRAG_BASE_SHARE = 0.3f;
constexpr float BRAKING_GAIN = 1.6f;
constexpr float BRAKING_RAMP_SHARE = 0.25f;  // of full deceleration, while the pedal goes down

// The corner search.
constexpr float CORNER_SEARCH_REACH = 1000.0f;  // metres
constexpr float FINISHED_CORNER_SHARE = 0.6f;
constexpr float STOP_DISTANCE_SPEED_SCALE = 1.3f;

// The racing step.
constexpr float FINISHED_SPEED_CAP = 37.0f;  // m/s
constexpr float STANDING_SPEED = 10.0f;      // m/s; below it the car pulls away
constexpr float STANDING_MARGIN = 20.0f;     // m/s

// Steering.
constexpr float LOOK_AHEAD_TIME = 0.5f;  // seconds of the car's speed
constexpr float LOOK_AHEAD_MIN = 5.0f;   // metres
constexpr float LOOK_AHEAD_MAX = 100.0f;
constexpr float LOOK_AHEAD_OFF_LINE = 10.0f;
constexpr float CURVATURE_RADIUS_CAP = 10000.0f;
constexpr float CURVATURE_OPEN_RADIUS = 750.0f;  // metres; from here the steering is not bent

// Sliding.
constexpr float SLIDE_SLIP_START = 18.0f;  // percent
constexpr float SLIDE_ANGLE_START = 8.0f;  // degrees
constexpr float SLIDE_RANGE = 5.0f;
constexpr float SLIDE_CUT = 0.2f;
constexpr float SLIDE_LEAST_FACTOR = -0.25f;
constexpr float RECOVERY_SLOW_SPEED = 20.0f;  // m/s
constexpr float RECOVERY_SLOW_GAIN = 0.05f;

// The driver.
constexpr float CAUTION_BASE = 1.0f;
constexpr float CAUTION_MIN = 0.25f;
constexpr float CAUTION_MAX = 2.0f;
constexpr float COMMIT_BASE = 0.5f;
constexpr float COMMIT_MIN = 0.1f;
constexpr float COMMIT_MAX = 1.0f;
constexpr float COMMIT_STANDING = 0.001f;
constexpr float PACE_LEAST_AGGRESSION = 0.26f;
constexpr float PACE_RAISED_AGGRESSION = 0.3f;
constexpr float PACE_EMOTION_SCALE = 0.8f;
constexpr float PACE_MIN = 0.85f;
constexpr float PACE_MAX = 2.0f;

constexpr float LEAST_LIMIT = 1.0f;  // m/s^2

constexpr float LINE_OFFSET_EDGE_MARGIN = 1.5f;  // metres inside the road's edge

constexpr std::array<const char*, CAR_CATEGORY_COUNT> category_factor_names = {
    "ai_console_pro_camber_modifier",
    "ai_console_gts_camber_modifier",
    "ai_console_gt_camber_modifier",
};

t_vector3 xyz(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

int32_t wrap_index(int32_t i, int32_t count)
{
    const int32_t r = i % count;
    return r < 0 ? r + count : r;
}

float wrap_fraction(float t)
{
    t -= std::floor(t);
    return t >= 1.0f ? 0.0f : t;
}

float sign_of(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

const t_car_data* car_data_of(t_entity* car)
{
    return static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
}

const t_driver_record* car_driver_record(t_entity* car)
{
    const int32_t index = get_entity_int(car, INT_TYPE_DRIVER_INDEX);
    return index >= 0 && index < DRIVER_COUNT ? get_driver(index) : nullptr;
}

float driver_ability(t_entity* car, int32_t ability, float without)
{
    const t_driver_record* record = car_driver_record(car);
    return record != nullptr ? record->abilities[static_cast<std::size_t>(ability)] : without;
}

float driver_emotion(t_entity* car, t_float_type emotion)
{
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    return driver != nullptr ? get_entity_float(driver, emotion) : 0.0f;
}

int32_t car_vertex(const t_track_data& line, t_entity* car)
{
    return wrap_index(get_entity_int(car, INT_TYPE_CURRENT_VERTEX), line.node_count);
}

// The point of the line at u in the segment window of vertex, r of the way from the racing line
// to the edge on the side given.
t_vector3 line_point_between(const t_track_data& line, int32_t vertex, float u, float r, float side,
                             float width)
{
    const int32_t n = line.node_count;
    t_vector3 points[4];
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t i = wrap_index(vertex - 1 + k, n);
        const float lateral = std::clamp(
            line.ideal_line_offsets[i] * (1.0f - r) + side * line.node_widths[i] * r * 0.5f, -width, width);
        const t_vector4& centre = line.centre_points[i];
        const t_vector4& across = line.side_vectors[i];
        points[k] = {centre.x + across.x * lateral, centre.y + across.y * lateral,
                     centre.z + across.z * lateral};
    }
    t_vector3 out{};
    spline_interpolate_vector(out, points[0], points[1], points[2], points[3], u);
    return out;
}

float segment_parameter(const t_track_data& line, float t, int32_t vertex)
{
    return std::clamp((t - line.node_fractions[vertex]) * line.spacing_factor, 0.0f, 1.0f);
}

float category_corner_factor(t_entity* car)
{
    const t_driver_record* record = car_driver_record(car);
    const int32_t category = record != nullptr ? get_driver_category(record) : -1;
    if (category < 0 || category >= CAR_CATEGORY_COUNT) {
        fatal_error("BH_LOWL: Illegal car category (%d)", category);
    }
    // Read for every corner radius the car measures: the variables' places are found once.
    static const std::array<int32_t, CAR_CATEGORY_COUNT> places = {
        find_ai_console_float(category_factor_names[0]), find_ai_console_float(category_factor_names[1]),
        find_ai_console_float(category_factor_names[2])};
    return get_ai_console_float_at(places[static_cast<std::size_t>(category)]);
}

float speed_boost_scale(t_entity* car)
{
    const t_car_data* data = car_data_of(car);
    return data != nullptr ? data->ai_speed_prediction_factor : 0.0f;
}

// The lean of the car's side axis out of the ground plane (the camber of the road it stands on)
// times its category's factor: what widens a corner's radius for the car.
float category_corner_scale(t_entity* car)
{
    float lean = 0.0f;
    if (const t_matrix* attitude = get_entity_attitude_pointer(car)) {
        lean = std::fabs(matrix_element(*attitude, MATRIX_ROW_SIDE, 1));
    }
    return lean * category_corner_factor(car);
}

// The category factor of one car through a walk over many corners, taken at its first use.
struct t_corner_widening {
    t_entity* car;
    bool known = false;
    float scale = 0.0f;
};

float widen_corner(t_corner_widening& widening, float radius)
{
    if (!widening.known) {
        widening.scale = category_corner_scale(widening.car);
        widening.known = true;
    }
    return widening.scale * radius;
}

// What the attainable speed reads of the car, taken once for the corners of one step; the pace
// boost is taken at its first use.
struct t_corner_speed_inputs {
    t_entity* car;
    float mass;
    t_ai_drag_terms drag;
    bool boost_known = false;
    float boost = 0.0f;
};

t_corner_speed_inputs get_corner_speed_inputs(t_entity* car)
{
    return {car, get_entity_float(car, FLOAT_TYPE_MASS), get_ai_drag_terms(car)};
}

// The same, for a step that has already taken the driver's pace factor.
t_corner_speed_inputs get_corner_speed_inputs(t_entity* car, float pace)
{
    t_corner_speed_inputs inputs = get_corner_speed_inputs(car);
    inputs.boost = std::clamp(std::max(pace, 0.0f) * speed_boost_scale(car), 0.0f, 1.0f);
    inputs.boost_known = true;
    return inputs;
}

float corner_speed_limit(t_corner_speed_inputs& in, float corner_value, float* drag_out, float* force_out)
{
    const float m = in.mass;
    const float x = std::fabs(corner_value);
    float force = ai_mechanical_drag(in.drag, m, 0.0f, 1.0f);
    float drag = 0.0f;
    float v = 0.0f;
    for (int32_t pass = 0; pass < SPEED_PASSES; ++pass) {
        float a = m > 0.0f ? force / m : 0.0f;
        if (!(a > MIN_CORNER_ACCELERATION)) {
            a = MIN_CORNER_ACCELERATION;
        }
        v = std::sqrt(a * x);
        drag = ai_aero_drag(in.drag, v, m);
        force = ai_mechanical_drag(in.drag, m, drag, 1.0f);
    }
    if (drag_out != nullptr) {
        *drag_out = drag;
    }
    if (force_out != nullptr) {
        *force_out = force;
    }
    if (!(v < LARGEST_FLOAT)) {
        return LARGEST_FLOAT;  // a straight: no limit
    }
    if (x > PACE_BOOST_CORNER_VALUE) {
        if (!in.boost_known) {
            float unused = 0.0f;
            const float p = std::max(compute_driver_pace_factor(in.car, unused), 0.0f);
            in.boost = std::clamp(p * speed_boost_scale(in.car), 0.0f, 1.0f);
            in.boost_known = true;
        }
        return v + v * in.boost * PACE_BOOST_SHARE;
    }
    return v;
}

// The adapters of the car's frame steps.
void racing_frame_step(t_entity* car, t_car_drive_target& target, float speed_cap, float extra_offset)
{
    if (const t_track_data* line = get_session_track_data(); line != nullptr && line->node_count > 0) {
        ai_racing_step(car, *line, &target.steering, target.demand, speed_cap, extra_offset);
    }
}

float speed_limit_link(t_entity* car, float corner_value)
{
    return compute_ai_speed_limit(car, corner_value);
}

// A human's car: the computer drivers' acceleration model sets its limits (the braking assist
// and the computer drivers around it read them), and the racing line's steering, in the car's
// own frame, goes to its car model. The body's acceleration moves the driver's head.
bool update_human_car_model(t_entity* car, t_vector3& head_motion)
{
    t_entity* player = get_car_player(car);
    auto* model =
        player != nullptr ? static_cast<t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL)) : nullptr;
    auto* body = static_cast<t_rigid_body*>(get_entity_ptr(car, PTR_TYPE_PHYSICS_OBJECT));
    if (model == nullptr || body == nullptr) {
        return false;
    }
    const t_ai_car_limits limits =
        compute_ai_acceleration_limits(car, get_entity_float(car, FLOAT_TYPE_DRIVER_ACCEL_INPUT));
    set_entity_float(car, FLOAT_TYPE_MAX_ACC, limits.forces.drive * body->inverse_mass);
    set_entity_float(car, FLOAT_TYPE_MAX_DCC, limits.forces.braking_grip * body->inverse_mass);
    set_entity_float(car, FLOAT_TYPE_MAX_TYRE_ACC, limits.forces.tyre_grip * body->inverse_mass);
    if (const t_track_data* line = get_session_track_data(); line != nullptr && line->node_count > 0) {
        t_vector4 steering{};
        t_vector4 demand{};
        ai_racing_step(car, *line, &steering, demand, std::numeric_limits<float>::max(), 0.0f);
        if (const t_matrix* attitude = get_entity_attitude_pointer(car)) {
            inverse_rotate_vector(model->line_steering, *attitude, {steering.x, steering.y, steering.z});
        }
    }
    head_motion = body->acceleration[0];
    return true;
}

}  // namespace

float apply_category_corner_factor(t_entity* car, float radius)
{
    return category_corner_scale(car) * radius;
}

float compute_line_corner_radius(t_entity* car, const t_track_data& line, float t, int32_t vertex,
                                 float offset, float width)
{
    const int32_t n = line.node_count;
    if (n <= 0) {
        return LARGEST_FLOAT;
    }
    const int32_t v = wrap_index(vertex, n);
    const float r = width > 0.0f ? std::min(std::fabs(offset / width), 1.0f) : 0.0f;
    const float side = sign_of(offset);
    const t_vector3 p1 = line_point_between(line, v, segment_parameter(line, t, v), r, side, width);

    float t2 = t + RADIUS_CHORD * line.inverse_lap_length;
    if (t2 > 1.0f) {
        t2 -= 1.0f;
    }
    const int32_t v2 = find_float_table_interval_near(line, t2, v);
    const t_vector3 p2 = line_point_between(line, v2, segment_parameter(line, t2, v2), r, side, width);
    // The normal of this line itself at P1, from the points a chord either side: against the
    // road's own normal, a line that runs across the road would read as a bend.
    const float t0 = wrap_fraction(t - RADIUS_CHORD * line.inverse_lap_length);
    const int32_t v0 = find_float_table_interval_near(line, t0, v);
    const t_vector3 p0 = line_point_between(line, v0, segment_parameter(line, t0, v0), r, side, width);

    t_vector3 d = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    normalise_vector_safe(d);
    t_vector3 tangent = {p2.x - p0.x, 0.0f, p2.z - p0.z};
    normalise_vector_safe(tangent);
    const t_vector3 normal = {-tangent.z, 0.0f, tangent.x};
    const float g = std::clamp(d.x * normal.x + d.z * normal.z, -1.0f, 1.0f);
    const float a = PI * 0.5f - (PI - std::acos(g));
    // The circle through the two points: their own distance apart, which is less than the
    // centre line's 10 m on the inside of a bend and more on the outside.
    const float chord = std::sqrt((p2.x - p1.x) * (p2.x - p1.x) + (p2.z - p1.z) * (p2.z - p1.z));
    if (a == 0.0f || !(chord > 0.0f)) {
        return LARGEST_FLOAT;
    }
    const float radius = chord / (2.0f * std::sin(a));
    return radius + apply_category_corner_factor(car, radius);
}

float compute_ai_speed_limit(t_entity* car, float corner_value, float* drag_out, float* force_out)
{
    t_corner_speed_inputs inputs = get_corner_speed_inputs(car);
    return corner_speed_limit(inputs, corner_value, drag_out, force_out);
}

t_ai_braking compute_ai_braking(t_entity* car, float speed, float target_speed, float max_dcc,
                                float brake_limit, float caution)
{
    if (!(target_speed - speed < 0.0f)) {
        return {0.0f, 0.0f};
    }
    float dv = speed - target_speed;
    const float m = get_entity_float(car, FLOAT_TYPE_MASS);
    const float max_speed = get_entity_float(car, FLOAT_TYPE_MAX_SPEED);
    const float drag = compute_ai_aero_drag(car, speed, m);
    const float speed_share = max_speed > 0.0f ? speed / max_speed : 1.0f;
    const float load = ((1.0f - speed_share) * BRAKING_DRAG_SPEED_SHARE + BRAKING_DRAG_BASE_SHARE) * drag + m;
    const float b = load != 0.0f ? m / load * max_dcc * BRAKING_GAIN : 0.0f;

    // The pedal goes down over the caution time, from where the brake limit holds it.
    const float k = b > 0.0f ? (b - brake_limit) / b : 1.0f;
    float ramp_time = 0.0f;
    if (k > 0.0f) {
        ramp_time = caution * k;
        float ramp_loss = b * BRAKING_RAMP_SHARE * ramp_time;
        if (dv < ramp_loss) {
            // Only part of the ramp is needed: its time in proportion.
            ramp_time *= dv / ramp_loss;
            ramp_loss = dv;
        }
        dv -= ramp_loss;
    }
    const float full_time = dv > 0.0f && b > 0.0f ? dv / b : 0.0f;
    const float time = ramp_time + full_time;
    return {time, (speed + target_speed) * time * 0.5f};
}

namespace {

float find_critical_corner_with(const t_track_data& line, t_entity* car, int32_t& vertex_out,
                                float stop_distance, float brake_limit, float caution, float pace,
                                t_corner_speed_inputs& inputs)
{
    const int32_t n = line.node_count;
    const float max_dcc = get_entity_float(car, FLOAT_TYPE_MAX_DCC);
    const float s = get_entity_float(car, FLOAT_TYPE_SPEED);
    const float t0 = get_car_lap_fraction(car);
    const int32_t vs = n > 0 ? car_vertex(line, car) : 0;
    const bool finished = get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED;
    vertex_out = vs;
    float best = LARGEST_FLOAT;
    float smallest = LARGEST_FLOAT;
    const float reach = std::clamp(stop_distance, 0.0f, CORNER_SEARCH_REACH);
    if (n <= 0 || !(line.node_spacing > 0.0f)) {
        return best;
    }
    t_corner_widening widening{car};
    int32_t i = vs;
    for (float walked = 0.0f; walked < reach; walked += line.node_spacing) {
        i = i + 1 < n ? i + 1 : 0;
        if (i == vs) {
            break;  // round the whole lap
        }
        const float radius = std::fabs(line.corner_radii[i] * pace);
        const float w = radius + widen_corner(widening, radius);
        if (!(w < smallest)) {
            continue;
        }
        smallest = w;
        float vmax = corner_speed_limit(inputs, w, nullptr, nullptr);
        if (finished) {
            vmax *= FINISHED_CORNER_SHARE;
        }
        const float margin = vmax - s;
        if (!(margin < 0.0f)) {
            continue;
        }
        float ahead = line.node_fractions[i] - t0;
        if (ahead < 0.0f) {
            ahead += 1.0f;
        }
        const float distance = ahead * line.lap_length - radius;
        const t_ai_braking braking = compute_ai_braking(car, s, vmax, max_dcc, brake_limit, caution);
        if (distance <= braking.distance && margin < best) {
            best = margin;
            vertex_out = i;
        }
    }
    return best;
}

}  // namespace

float find_critical_corner(const t_track_data& line, t_entity* car, int32_t& vertex_out, float stop_distance,
                           float brake_limit, float caution, float pace)
{
    t_corner_speed_inputs inputs = get_corner_speed_inputs(car);
    return find_critical_corner_with(line, car, vertex_out, stop_distance, brake_limit, caution, pace,
                                     inputs);
}

t_floating_limits compute_floating_limits(t_entity* car, float caution, float commit)
{
    const int32_t behaviour = get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE);
    float accelerate_step = 0.0f;
    float brake_step = 1.0f;
    if (behaviour != BEHAVIOUR_TYPE_BRAKE_BEHIND && behaviour != BEHAVIOUR_TYPE_FOLLOW) {
        const float dt = get_frame_dt();
        accelerate_step = commit > 0.0f ? dt / commit : 1.0f;
        brake_step = caution > 0.0f ? dt / caution : 1.0f;
    }
    // The limits as the motion step reads them: at least 1 m/s^2, so that a car whose last step
    // asked nothing of its engine (and so was given no drive) can ask again.
    return {
        std::min(get_entity_float(car, FLOAT_TYPE_FLOATING_ACCEL_LIMIT) + accelerate_step, 1.0f) *
            std::max(get_entity_float(car, FLOAT_TYPE_MAX_ACC), LEAST_LIMIT),
        std::min(get_entity_float(car, FLOAT_TYPE_FLOATING_BRAKE_LIMIT) + brake_step, 1.0f) *
            std::max(get_entity_float(car, FLOAT_TYPE_MAX_DCC), LEAST_LIMIT),
    };
}

float compute_driver_caution_factor(t_entity* car)
{
    const float unknown = 1.0f - driver_ability(car, ABILITY_CAR_KNOWLEDGE, 1.0f);
    const float f = unknown * unknown +
                    (std::max(-driver_emotion(car, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), 0.0f) -
                     std::max(driver_emotion(car, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.0f)) +
                    CAUTION_BASE;
    return std::clamp(f, CAUTION_MIN, CAUTION_MAX);
}

float compute_driver_commit_factor(t_entity* car)
{
    if (get_entity_float(car, FLOAT_TYPE_SPEED) < STANDING_SPEED) {
        return COMMIT_STANDING;
    }
    const float unknown = 1.0f - driver_ability(car, ABILITY_CAR_KNOWLEDGE, 1.0f);
    const float g = unknown * unknown +
                    (std::max(-driver_emotion(car, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), 0.0f) -
                     std::max(driver_emotion(car, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.0f)) +
                    COMMIT_BASE;
    return std::clamp(g, COMMIT_MIN, COMMIT_MAX);
}

float compute_driver_pace_factor(t_entity* car, float& out)
{
    out = 0.0f;
    if (get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_POSITION_BATTLE) {
        return 1.0f;
    }
    if (get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) != 0) {
        return driver_ability(car, ABILITY_JUDGEMENT, 1.0f);
    }
    float a = driver_emotion(car, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION);
    if (a < PACE_LEAST_AGGRESSION) {
        a = PACE_RAISED_AGGRESSION;
    }
    const float p =
        (driver_emotion(car, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE) + std::max(a, 0.0f)) * PACE_EMOTION_SCALE;
    float x = 1.0f;
    if (const t_track_data* line = get_session_track_data(); line != nullptr && line->node_count > 0) {
        const float half_width = line->node_widths[car_vertex(*line, car)] * 0.5f;
        const float off = std::fabs(get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET));
        x = half_width > 0.0f ? std::clamp(1.0f - off / half_width, 0.0f, 1.0f) : 0.0f;
    }
    return std::clamp((x * 0.5f + 0.5f) * p + 1.0f, PACE_MIN, PACE_MAX);
}

int32_t ai_racing_step(t_entity* car, const t_track_data& line, t_vector4* steering_out,
                       t_vector4& demand_out, float speed_cap, float extra_offset)
{
    if (line.node_count <= 0) {
        return 1;
    }
    if (get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED) {
        speed_cap = FINISHED_SPEED_CAP;
    }
    float unused = 0.0f;
    const float pace = compute_driver_pace_factor(car, unused);
    const float caution = compute_driver_caution_factor(car);
    const float commit = compute_driver_commit_factor(car);
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    const float max_dcc = get_entity_float(car, FLOAT_TYPE_MAX_DCC);
    const float t = get_car_lap_fraction(car);
    const float s = get_entity_float(car, FLOAT_TYPE_SPEED);
    const int32_t vertex = car_vertex(line, car);

    const t_floating_limits limits = compute_floating_limits(car, caution, commit);
    const t_ai_braking stop =
        compute_ai_braking(car, s * STOP_DISTANCE_SPEED_SCALE, 0.0f, max_dcc, limits.brake, caution);
    // The corner search and the limit at the car read the car as it stands through one set of
    // inputs, with the pace factor taken above.
    t_corner_speed_inputs inputs = get_corner_speed_inputs(car, pace);
    int32_t corner = vertex;
    float margin =
        find_critical_corner_with(line, car, corner, stop.distance, limits.brake, caution, pace, inputs);
    if (margin < 0.0f) {
        // The corner lies within the braking distance at full braking: brake with all there is.
        margin = -limits.brake;
    } else {
        // Nothing ahead forces braking: the line at the car limits it.
        const float x = compute_line_corner_radius(car, line, t, vertex,
                                                   get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET),
                                                   line.node_widths[vertex]) *
                        pace;
        margin = corner_speed_limit(inputs, x, nullptr, nullptr) - s;
    }
    if (speed_cap < s) {
        margin = std::min(margin, speed_cap - s);
    }
    if (s < STANDING_SPEED) {
        margin = STANDING_MARGIN;
    }
    const float demand = std::clamp(margin, -limits.brake, limits.accelerate);
    demand_out = {forward.x * demand, forward.y * demand, forward.z * demand, 0.0f};
    if (steering_out != nullptr) {
        compute_ai_steering_target(car, line, 0.0f, *steering_out, extra_offset);
    }
    return 1;
}

float compute_ai_look_ahead(t_entity* car)
{
    const int32_t behaviour = get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE);
    if (behaviour == BEHAVIOUR_TYPE_RECOVER || behaviour == BEHAVIOUR_TYPE_RETURN_TO_TRACK) {
        return LOOK_AHEAD_OFF_LINE;
    }
    return std::clamp(get_entity_float(car, FLOAT_TYPE_SPEED) * LOOK_AHEAD_TIME, LOOK_AHEAD_MIN,
                      LOOK_AHEAD_MAX);
}

void compute_ai_steering_target(t_entity* car, const t_track_data& line, float start_offset,
                                t_vector4& steering_out, float extra_offset)
{
    if (line.node_count <= 0) {
        return;
    }
    const float look = compute_ai_look_ahead(car);
    const float t0 = wrap_fraction(get_car_lap_fraction(car) + start_offset * line.inverse_lap_length);
    float t1 = t0 + look * line.inverse_lap_length;
    while (t1 > 1.0f) {
        t1 -= 1.0f;
    }
    const int32_t segment = find_float_table_interval_near(line, t1, car_vertex(line, car));
    t_vector3 target{};
    get_track_offset_point(line, t1, segment,
                           extra_offset + get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET), 0, target);
    const t_vector3 position = get_mobile_position(car);
    t_vector3 steering = {target.x - position.x, 0.0f, target.z - position.z};
    add_curvature_correction(car, look, steering);
    steering_out = {steering.x, steering.y, steering.z, 0.0f};
}

void add_curvature_correction(t_entity* car, float look_ahead, t_vector3& steering)
{
    const t_track_data* line = get_session_track_data();
    if (line != nullptr && line->node_count > 0) {
        float t = get_car_lap_fraction(car) + look_ahead * 0.5f * line->inverse_lap_length;
        if (t > 1.0f) {
            t -= 1.0f;
        }
        const int32_t segment = find_float_table_interval_near(*line, t, car_vertex(*line, car));
        const float radius =
            compute_line_corner_radius(car, *line, t, segment, 0.0f, line->node_widths[segment]);
        const float side = sign_of(radius);
        const float r = std::min(std::fabs(radius), CURVATURE_RADIUS_CAP);
        if (r < CURVATURE_OPEN_RADIUS) {
            // The sagitta of the arc under a chord of the look-ahead.
            const float half = look_ahead * 0.5f;
            const float q = r * r - half * half;
            const float h = r - sign_of(q) * std::sqrt(std::fabs(q));
            t_vector3 normal{};
            get_track_side_at_distance(*line, t, segment, normal);
            steering.x += normal.x * h * side;
            steering.z += normal.z * h * side;
        }
    }
    normalise_vector_safe(steering);
}

void compute_ai_grip_factor(t_entity* car, t_vector4& demand)
{
    const auto* particles =
        static_cast<const t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE));
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    float k = 1.0f;
    if (particles != nullptr) {
        const float k1 =
            1.0f - SLIDE_CUT * std::clamp(particles->back.slip - SLIDE_SLIP_START, 0.0f, SLIDE_RANGE);
        const float k2 =
            1.0f - SLIDE_CUT * std::clamp(std::fabs(particles->back.slip_angle) * RADIANS_TO_DEGREES -
                                              SLIDE_ANGLE_START,
                                          0.0f, SLIDE_RANGE);
        k = std::min(k1, k2);
    }
    k = speed > 0.0f ? std::clamp(k, SLIDE_LEAST_FACTOR, 1.0f) : 1.0f;
    t_vector4 velocity;
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    if (dot_product(xyz(demand), xyz(velocity)) < 0.0f) {
        k = 1.0f;
    }
    demand = {demand.x * k, demand.y * k, demand.z * k, demand.w};

    if (get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_POSITION_BATTLE ||
        particles == nullptr || get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE) == BEHAVIOUR_TYPE_DECIDED ||
        (particles->front.sliding == 0 && particles->back.sliding == 0)) {
        return;
    }
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    if (driver == nullptr) {
        return;
    }
    float r = compute_driver_recovery(car);
    if (speed < RECOVERY_SLOW_SPEED) {
        r = std::clamp((RECOVERY_SLOW_SPEED - speed) * RECOVERY_SLOW_GAIN + r, 0.0f, 1.0f);
    }
    send_entity_message(ENTITY_MESSAGE_DRIVER_SLIDE_RECOVERY, driver, static_cast<double>(r));
}

float get_racing_line_offset_ahead(const t_track_data& line, t_entity* car, float distance)
{
    const int32_t n = line.node_count;
    if (n <= 0) {
        return 0.0f;
    }
    float t = get_car_lap_fraction(car) + distance * line.inverse_lap_length;
    while (t > 1.0f) {
        t -= 1.0f;
    }
    const int32_t i = find_float_table_interval_near(line, t, car_vertex(line, car));
    const int32_t next = i + 1 < n ? i + 1 : 0;
    const float u = segment_parameter(line, t, i);
    const float offset =
        line.ideal_line_offsets[i] + u * (line.ideal_line_offsets[next] - line.ideal_line_offsets[i]);
    const float limit = std::max(line.node_widths[i] * 0.5f - LINE_OFFSET_EDGE_MARGIN, 0.0f);
    return std::clamp(offset, -limit, limit);
}

void install_low_level_driving()
{
    t_car_frame_steps steps{};
    steps.racing_step = racing_frame_step;
    steps.update_human_car_model = update_human_car_model;
    steps.apply_grip_factor = compute_ai_grip_factor;
    steps.caution_factor = compute_driver_caution_factor;
    steps.commit_factor = compute_driver_commit_factor;
    add_car_frame_steps(steps);
    get_car_links().speed_limit = speed_limit_link;
}
