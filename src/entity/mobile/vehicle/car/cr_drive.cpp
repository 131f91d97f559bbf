#include "entity/mobile/vehicle/car/cr_drive.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_engine.h"
#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_model.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "platform/maths/maths_angle.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr int32_t PROJECTION_REACH = 3;  // segments either side of the car's vertex

// Floating pedal limits.
constexpr float FLOATING_LIMIT_MIN = 0.01f;
constexpr float FLOATING_LIMIT_MAX = 1.0f;
constexpr float FLOATING_LIMIT_FALL_RATE = 5.0f;

// The weave about the racing line.
constexpr float PERTURBATION_PHASE_PER_ID = TWO_PI * 0.09f;
constexpr float PERTURBATION_DISTANCE_SCALE = 0.05f;

t_vector3 xyz(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

// A difference of two fractions taken into [-0.5, 0.5).
float wrap_half(float difference)
{
    return difference - std::floor(difference + 0.5f);
}

int32_t wrap_index(int32_t i, int32_t count)
{
    const int32_t r = i % count;
    return r < 0 ? r + count : r;
}

struct t_line_projection {
    float fraction;
    float distance_squared;  // metres squared, on the ground
    bool at_reach_end;       // the nearest point is the far end of the first or last segment tried
};

t_line_projection project_on_segments(const t_vector4* points, const float* fractions, int32_t count,
                                      bool closed, int32_t first, int32_t last, const t_vector3& point)
{
    t_line_projection best{fractions[wrap_index(first, count)], INFINITY, false};
    for (int32_t k = first; k <= last; ++k) {
        int32_t i = k;
        if (closed) {
            i = wrap_index(k, count);
        } else if (k < 0 || k >= count - 1) {
            continue;
        }
        const int32_t j = i + 1 < count ? i + 1 : 0;
        const t_vector4& a = points[i];
        const t_vector4& b = points[j];
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        const float length_squared = dx * dx + dz * dz;
        const float raw =
            length_squared > 0.0f ? ((point.x - a.x) * dx + (point.z - a.z) * dz) / length_squared : 0.0f;
        const float u = std::clamp(raw, 0.0f, 1.0f);
        const float px = a.x + dx * u - point.x;
        const float pz = a.z + dz * u - point.z;
        const float distance = px * px + pz * pz;
        if (distance < best.distance_squared) {
            const float fi = fractions[i];
            const float fj = j == 0 ? 1.0f : fractions[j];
            best = {fi + (fj - fi) * u, distance, (k == first && raw < 0.0f) || (k == last && raw > 1.0f)};
        }
    }
    return best;
}

// The fraction of the point projected on a polyline, judged from the segments within reach of
// start; a point beyond their reach is looked for along the whole line. A closed line wraps (its
// last segment runs to the first point at fraction 1), an open one stops at its ends.
float project_on_line(const t_vector4* points, const float* fractions, int32_t count, bool closed,
                      int32_t start, const t_vector3& point)
{
    if (count <= 0) {
        return 0.0f;
    }
    if (count == 1) {
        return fractions[0];
    }
    const t_line_projection near = project_on_segments(
        points, fractions, count, closed, start - PROJECTION_REACH, start + PROJECTION_REACH, point);
    if (!near.at_reach_end) {
        return near.fraction;
    }
    return project_on_segments(points, fractions, count, closed, 0, count - 1, point).fraction;
}

int32_t car_vertex(const t_track_data& track, t_entity* car)
{
    return wrap_index(get_entity_int(car, INT_TYPE_CURRENT_VERTEX), track.node_count);
}

const t_car_data* car_data(t_entity* car)
{
    return static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
}

t_vector3 car_velocity(t_entity* car)
{
    t_vector4 velocity;
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    return xyz(velocity);
}

void run_step(t_car_target_step step, t_entity* car, t_car_drive_target& target)
{
    if (step != nullptr) {
        step(car, target);
    }
}

void run_racing_step(t_entity* car, t_car_drive_target& target, float speed_cap, float extra_offset)
{
    if (const auto step = get_car_frame_steps().racing_step) {
        step(car, target, speed_cap, extra_offset);
    }
}

// Each advance of a place along the lap moves the car past its neighbours in the race's list.
void keep_car_list_in_lap_order(t_entity* car)
{
    t_entity* race = get_entity_parent(car, LIST_TYPE_CAR);
    if (race == nullptr) {
        return;
    }
    const float fraction = get_car_lap_fraction(car);
    for (int32_t guard = 0; guard < RACE_POSITION_CAPACITY * 4; ++guard) {
        t_entity* predecessor = get_entity_predecessor(car, LIST_TYPE_CAR);
        if (predecessor == nullptr || get_car_lap_fraction(predecessor) >= fraction) {
            break;
        }
        entity_list_remove(predecessor, LIST_TYPE_CAR);
        entity_list_insert(predecessor, LIST_TYPE_CAR, race, car);
    }
    for (int32_t guard = 0; guard < RACE_POSITION_CAPACITY * 4; ++guard) {
        t_entity* successor = get_entity_successor(car, LIST_TYPE_CAR);
        if (successor == nullptr || get_car_lap_fraction(successor) <= fraction) {
            break;
        }
        entity_list_remove(car, LIST_TYPE_CAR);
        entity_list_insert(car, LIST_TYPE_CAR, race, successor);
    }
}

t_driver_record* car_driver_record(t_entity* car)
{
    const int32_t index = get_entity_int(car, INT_TYPE_DRIVER_INDEX);
    return index >= 0 && index < DRIVER_COUNT ? get_driver(index) : nullptr;
}

}  // namespace

int32_t has_crossed_lap_point(float before, float now, float point)
{
    if (now < before - 0.5f) {
        now += 1.0f;  // the step crossed the line
    }
    return (before < point && point <= now) || (before < point + 1.0f && point + 1.0f <= now) ? 1 : 0;
}

t_car_layer_target start_car_layer_target(t_entity* car)
{
    t_car_layer_target target{};
    target.speed_cap = get_race_state_speed_value(car);
    return target;
}

void ai_car_layer(t_entity* car, t_car_layer_target& target)
{
    const t_car_frame_steps& steps = get_car_frame_steps();
    const t_track_data* track = get_session_track_data();
    t_vector4 forward;
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    const int32_t behaviour = get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE);
    const float state_cap = get_race_state_speed_value(car);
    const float offset = get_car_total_line_offset(car);
    float limit = NO_SPEED_CAP;
    if (track != nullptr && track->node_count > 0) {
        const t_car_data* data = car_data(car);
        limit = 0.5f * track->node_widths[car_vertex(*track, car)] +
                (data != nullptr ? 0.5f * data->dimensions[0] : 0.0f);
    }

    if (behaviour == BEHAVIOUR_TYPE_REVERSING) {
        run_step(steps.update_reversing, car, target.drive);
    } else if (dot_product(xyz(forward), car_velocity(car)) < 0.0f) {
        get_car_motion_vectors(car, target.drive.steering, target.drive.demand);
    } else if (behaviour == BEHAVIOUR_TYPE_RETURN_TO_TRACK || behaviour == BEHAVIOUR_TYPE_RECOVER ||
               std::fabs(offset) > limit + OFF_LINE_MARGIN) {
        run_step(steps.high_level_drive, car, target.drive);
    } else if (get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_POSITION_BATTLE) {
        if (steps.position_battle_step != nullptr) {
            steps.position_battle_step(car, target);
        }
        run_racing_step(car, target.drive, target.speed_cap, target.extra_offset);
    } else if (speed <= 0.0f) {
        run_racing_step(car, target.drive, state_cap, 0.0f);
    } else {
        if (steps.avoid_obstacles_step != nullptr) {
            steps.avoid_obstacles_step(car, target);
        }
        run_racing_step(car, target.drive, target.speed_cap, target.extra_offset);
    }

    if (track == nullptr || track->node_count <= 0) {
        return;
    }
    update_car_line_offsets(*track, car);
    const float before = get_entity_float(car, FLOAT_TYPE_PREV_INTERPOLANT);
    if (has_crossed_lap_point(before, get_car_lap_fraction(car), track->pit_decision_point) != 0 &&
        steps.query_go_to_pits != nullptr) {
        steps.query_go_to_pits(car, 0);
    }
}

void steer_car_to_target(t_entity* car, t_car_drive_target& target)
{
    if (get_frame_dt() == 0.0f) {
        return;
    }
    const t_car_frame_steps& steps = get_car_frame_steps();
    if (steps.apply_grip_factor != nullptr) {
        steps.apply_grip_factor(car, target.demand);
    }
    float accelerate = 0.0f;
    float brake = 0.0f;
    if (const t_matrix* attitude = get_entity_attitude_pointer(car)) {
        t_vector3 local;
        inverse_rotate_vector(local, *attitude, xyz(target.demand));
        t_vector3 back_velocity = car_velocity(car);
        if (const auto* particles =
                static_cast<const t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE))) {
            back_velocity = xyz(particles->back.velocity);
        }
        if (dot_product(xyz(target.demand), back_velocity) >= 0.0f) {
            accelerate = local.z;
        } else {
            brake = local.z;
        }
    }
    if (get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) == 0) {
        move_computer_car(car, accelerate, brake, target.steering);
    }
    if (const t_track_data* track = get_session_track_data(); track != nullptr && track->node_count > 0) {
        update_car_track_position(*track, car);
        if (is_car_in_pit_state(car) != 0) {
            update_car_pit_line_position(*track, car);
        }
    }
    burn_car_fuel(car);
}

float update_car_line_offsets(const t_track_data& track, t_entity* car)
{
    if (track.node_count <= 0) {
        return 0.0f;
    }
    const float fraction = get_car_lap_fraction(car);
    const int32_t vertex = car_vertex(track, car);
    const int32_t next = vertex + 1 < track.node_count ? vertex + 1 : 0;
    const float start = track.node_fractions[vertex];
    const float end = next == 0 ? 1.0f : track.node_fractions[next];
    const float u = end > start ? std::clamp((fraction - start) / (end - start), 0.0f, 1.0f) : 0.0f;
    const float line_offset = track.ideal_line_offsets[vertex] +
                              (track.ideal_line_offsets[next] - track.ideal_line_offsets[vertex]) * u;
    set_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET, line_offset);

    t_vector3 centre;
    t_vector3 side;
    get_track_centre_point_at_distance(track, fraction, vertex, centre);
    get_track_side_at_distance(track, fraction, vertex, side);
    const t_vector3 position = get_mobile_position(car);
    const float dx = position.x - (centre.x + side.x * line_offset);
    const float dz = position.z - (centre.z + side.z * line_offset);
    float distance = std::sqrt(dx * dx + dz * dz);
    if (dx * side.x + dz * side.z < 0.0f) {
        distance = -distance;
    }
    set_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET, distance);
    return distance;
}

void update_car_track_position(const t_track_data& track, t_entity* car)
{
    if (track.node_count <= 0) {
        return;
    }
    if (get_frame_dt() != 0.0f) {
        const int32_t vertex = car_vertex(track, car);
        const float old_distance = get_car_track_distance(car);
        const float fraction = project_on_line(track.centre_points, track.node_fractions, track.node_count,
                                               true, vertex, get_mobile_position(car));
        float metres = wrap_half(fraction - get_car_lap_fraction(car)) * track.lap_length;
        metres = std::clamp(metres, -track.lap_length, track.lap_length);
        if (get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) == 0 &&
            std::fabs(metres) > 0.5f * track.ideal_segment_lengths[vertex] + TRACK_ADVANCE_TOLERANCE) {
            metres = 0.0f;  // a jump, not a drive
        }
        const float advance = metres * track.inverse_lap_length;
        float distance = old_distance + advance;
        if (distance < 0.0f) {
            distance += 1.0f;
        }
        set_entity_float(car, FLOAT_TYPE_PREV_INTERPOLANT, old_distance);
        set_entity_float(car, FLOAT_TYPE_FREE_INTERPOLANT,
                         get_vehicle_fields(car).free_interpolant + advance);
        set_entity_float(car, FLOAT_TYPE_INTERPOLANT, distance);
        set_entity_int(car, INT_TYPE_CURRENT_VERTEX,
                       find_float_table_interval_near(track, get_car_lap_fraction(car), vertex));
    }
    keep_car_list_in_lap_order(car);
}

void update_car_pit_line_position(const t_track_data& track, t_entity* car)
{
    const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    if (state == CAR_RACE_STATE_PIT_SERVICE || state == CAR_RACE_STATE_GARAGE || track.pit_line_count <= 0) {
        return;
    }
    float pit_fraction = get_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT);
    if (get_frame_dt() != 0.0f && track.pit_line_length > 0.0f) {
        const float projected =
            project_on_line(track.pit_line_points, track.pit_line_fractions, track.pit_line_count, false,
                            get_entity_int(car, INT_TYPE_PIT_VERTEX), get_mobile_position(car));
        const float metres = std::clamp((projected - pit_fraction) * track.pit_line_length,
                                        -track.pit_line_length, track.pit_line_length);
        pit_fraction += metres / track.pit_line_length;
        set_entity_float(car, FLOAT_TYPE_PIT_INTERPOLANT, pit_fraction);
    }
    set_entity_int(
        car, INT_TYPE_PIT_VERTEX,
        find_wrapped_table_interval(track, pit_fraction, get_entity_int(car, INT_TYPE_PIT_VERTEX)));
}

void burn_car_fuel(t_entity* car)
{
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    if (engine == nullptr || !(engine->average_kpl > 0.0f)) {
        return;
    }
    const float burnt =
        get_entity_float(car, FLOAT_TYPE_SPEED) * get_frame_dt() / (engine->average_kpl * 1000.0f);
    set_entity_float(car, FLOAT_TYPE_FUEL_MASS,
                     std::max(0.0f, get_entity_float(car, FLOAT_TYPE_FUEL_MASS) - burnt));
}

void count_down_reverse_timer(t_entity* car)
{
    const float timer = get_entity_float(car, FLOAT_TYPE_REVERSE_TIMER);
    if (timer > 0.0f && get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE) != BEHAVIOUR_TYPE_REVERSING) {
        set_entity_float(car, FLOAT_TYPE_REVERSE_TIMER, timer - get_frame_dt());
    }
}

void update_floating_limits(t_entity* car)
{
    const t_car_frame_steps& steps = get_car_frame_steps();
    if (steps.caution_factor == nullptr || steps.commit_factor == nullptr) {
        return;
    }
    const float caution = steps.caution_factor(car);
    const float commit = steps.commit_factor(car);
    if (!(caution > 0.0f) || !(commit > 0.0f)) {
        return;
    }
    const float dt = get_frame_dt();
    const auto step = [&](t_float_type limit, t_float_type input, float factor) {
        const float rate =
            get_entity_float(car, input) != 0.0f ? dt / factor : -FLOATING_LIMIT_FALL_RATE * dt / factor;
        set_entity_float(
            car, limit,
            std::clamp(get_entity_float(car, limit) + rate, FLOATING_LIMIT_MIN, FLOATING_LIMIT_MAX));
    };
    step(FLOAT_TYPE_FLOATING_ACCEL_LIMIT, FLOAT_TYPE_DRIVER_ACCEL_INPUT, commit);
    step(FLOAT_TYPE_FLOATING_BRAKE_LIMIT, FLOAT_TYPE_DRIVER_BRAKE_INPUT, caution);
}

void update_line_perturbation(t_entity* car)
{
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    const t_track_data* track = get_session_track_data();
    if (driver == nullptr || track == nullptr) {
        return;
    }
    const float judgement = get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_JUDGEMENT);
    // Off the track table (no current track) the driver knows nothing of the track.
    float track_value = 0.0f;
    const int32_t track_index = get_current_track_index();
    const t_driver_record* record = car_driver_record(car);
    if (record != nullptr && track_index >= 0 && track_index < DRIVER_TRACK_COUNT) {
        track_value = record->track_values[static_cast<std::size_t>(track_index)];
    }
    const float metres = get_car_track_distance(car) * track->lap_length;
    const float amplitude = std::clamp(0.1f + 0.9f * (1.0f - judgement), 0.1f, 1.0f);
    const float wavelength_factor = 0.02f + 0.06f * (1.0f - track_value);
    const float phase =
        std::fmod(PERTURBATION_PHASE_PER_ID * static_cast<float>(get_entity_int(car, INT_TYPE_ID)) +
                      PERTURBATION_DISTANCE_SCALE * wavelength_factor * metres,
                  TWO_PI);
    set_entity_float(car, FLOAT_TYPE_LINE_PERTURBATION, std::clamp(amplitude * std::sin(phase), -1.0f, 1.0f));
}

void refresh_player_car(t_entity* car)
{
    if (get_entity_parent(car, LIST_TYPE_PLAYER_CAR) == nullptr) {
        return;
    }
    set_starting_fuel(car);
}
