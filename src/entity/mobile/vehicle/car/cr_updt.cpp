#include "entity/mobile/vehicle/car/cr_updt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "databases/track/track_data.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_timeaccl.h"
#include "platform/console.h"
#include "platform/log.h"
#include "platform/maths/maths_matrix.h"

namespace {

// The driver's head: a point on a spring about the car's origin, kept within a small box.
constexpr float HEAD_STIFFNESS = 2.0f * 60.0f;  // per second squared: twice the spring's rate
constexpr float HEAD_DAMPING = 8.0f;            // per second
constexpr float HEAD_REST_DROP = 1.0f;          // metres the spring pulls the head down by
constexpr float HEAD_TRAVEL = 0.1f;             // metres per axis
constexpr float HEAD_SWAY = 0.05f;              // metres sideways and fore and aft
constexpr float HEAD_LOOK_HEIGHT = 2.0f;        // metres above the head the eye aims through
constexpr float HEAD_STEP_LIMIT = 0.05f;        // seconds; longer steps reset the head
constexpr float RADIANS_TO_DEGREES = 57.29577951307855f;
constexpr float SECTOR_REFERENCE_SCALE = 1.3f;
constexpr float SECTOR_MARGIN_SCALE = 0.02f;

// The sector reports at three checkpoints: the ninths of the reference lap allowed, and the race
// engineer's messages for a faster, an equal and a slightly slower sector than the best lap.
struct t_sector_report {
    int32_t previous_checkpoint;
    int32_t ninths;
    std::array<int32_t, 3> messages;
};
constexpr std::array<t_sector_report, 3> sector_reports = {{
    {2, 3, {33, 34, 35}},
    {5, 6, {36, 37, 38}},
    {7, 8, {30, 31, 32}},
}};

struct t_car_update_state {
    int32_t display_demo_ai_driver_emotions;
    int32_t display_game_ai_driver_emotions;
};
t_car_update_state update_state{};

t_lap_time_table* lap_table(t_entity* car)
{
    return static_cast<t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
}

t_checkpoint_times* best_lap(t_entity* car)
{
    return static_cast<t_checkpoint_times*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
}

t_checkpoint_times* checkpoint_clock(t_entity* car)
{
    return static_cast<t_checkpoint_times*>(get_entity_ptr(car, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY));
}

t_dual_mass_particle* particles_of(t_entity* car)
{
    return static_cast<t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE));
}

float sum_checkpoints(const t_checkpoint_times& row, int32_t count)
{
    float sum = 0.0f;
    for (int32_t i = 0; i < std::min(count, CHECKPOINTS_PER_LAP); ++i) {
        sum += row[static_cast<std::size_t>(i)];
    }
    return sum;
}

void copy_previous_motion(t_entity* car)
{
    t_vector4 position;
    get_entity_vector(car, VECTOR_TYPE_POSITION, position);
    set_entity_vector(car, VECTOR_TYPE_LAST_POSITION, position);
    if (t_dual_mass_particle* particles = particles_of(car)) {
        for (t_mass_particle* particle : {&particles->front, &particles->back}) {
            particle->previous_position = particle->position;
            particle->previous_velocity = particle->velocity;
        }
    }
}

// Moves the driver's head spring through the given number of steps of t / n each. The car's
// turn does not change between the steps, so the push on the head is found once.
void move_head(t_entity* car, const t_vector3& v, float t, int32_t n, int32_t steps)
{
    const t_matrix* attitude = get_entity_attitude_pointer(car);
    if (attitude == nullptr || n <= 0) {
        return;
    }
    t_car_record& record = *get_entity_record<t_car_record>(car);
    t_vector3& p = record.head_point;
    t_vector3& u = record.head_velocity;
    const float h = t / static_cast<float>(n);

    t_vector3 local;
    inverse_rotate_vector(local, *attitude, {0.5f * v.x, 0.5f * v.y, 0.5f * v.z});
    t_vector3 a;
    rotate_vector(a, *attitude, {-0.1f * local.x, local.y, -local.z});

    for (int32_t step = 0; step < steps; ++step) {
        const t_vector3 force = {a.x - HEAD_STIFFNESS * p.x - HEAD_DAMPING * u.x,
                                 a.y + HEAD_STIFFNESS * (-HEAD_REST_DROP - p.y) - HEAD_DAMPING * u.y,
                                 a.z - HEAD_STIFFNESS * p.z - HEAD_DAMPING * u.z};
        u = {u.x + force.x * h, u.y + force.y * h, u.z + force.z * h};
        p = {p.x + u.x * h, p.y + u.y * h, p.z + u.z * h};
        for (auto [position, velocity] :
             {std::pair{&p.x, &u.x}, std::pair{&p.y, &u.y}, std::pair{&p.z, &u.z}}) {
            if (std::fabs(*position) > HEAD_TRAVEL) {
                *position = std::copysign(HEAD_TRAVEL, *position);
                *velocity = 0.0f;
            }
        }
        const float sway = std::sqrt(p.x * p.x + p.z * p.z);
        if (sway > HEAD_SWAY) {
            p.x *= HEAD_SWAY / sway;
            p.z *= HEAD_SWAY / sway;
        }
        if (h > HEAD_STEP_LIMIT) {
            p = {0.0f, 0.0f, 0.0f};
            u = {0.0f, 0.0f, 0.0f};
        }
    }
}

void run_head_movement(t_entity* car, const t_vector3& motion)
{
    if (get_camera_head_movement() == 0) {
        return;
    }
    const float dt = get_frame_dt();
    const int32_t steps = count_head_movement_steps(dt);
    move_head(car, motion, dt, steps, steps);
}

void show_driver_emotions_if_asked(t_entity* car, bool asked)
{
    const t_car_frame_steps& steps = get_car_frame_steps();
    if (asked && steps.show_driver_emotions != nullptr && is_car_viewed_by_player(car) != 0) {
        steps.show_driver_emotions(car);
    }
}

void update_computer_driven_car(t_entity* car)
{
    copy_previous_motion(car);
    scalectrix(car);
    if (get_entity_float(car, FLOAT_TYPE_UPDATE_TIMER) >= DRIVER_ABILITY_STEP_INTERVAL) {
        set_entity_float(car, FLOAT_TYPE_UPDATE_TIMER, 0.0f);
        if (t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER)) {
            send_entity_message(ENTITY_MESSAGE_DRIVER_ABILITY_STEP, driver, car);
        }
    }
    if (t_dual_mass_particle* particles = particles_of(car)) {
        const t_vector4& front = particles->front.acceleration;
        const t_vector4& back = particles->back.acceleration;
        run_head_movement(car,
                          {0.5f * (front.x + back.x), 0.5f * (front.y + back.y), 0.5f * (front.z + back.z)});
        particles->front.acceleration = {0.0f, 0.0f, 0.0f, 0.0f};
        particles->back.acceleration = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    show_driver_emotions_if_asked(car, update_state.display_demo_ai_driver_emotions != 0 &&
                                           get_human_player_count() == 0);
}

void update_human_driven_car(t_entity* car)
{
    if (get_entity_ptr(car, PTR_TYPE_PHYSICS_OBJECT) == nullptr) {
        debug_printf("CR_UPDT: Can't find rigid_body to update");
        return;
    }
    const t_car_frame_steps& steps = get_car_frame_steps();
    t_vector3 head_motion = {0.0f, 0.0f, 0.0f};
    if (steps.update_human_car_model != nullptr) {
        steps.update_human_car_model(car, head_motion);
    }
    copy_previous_motion(car);
    if (const t_track_data* track = get_session_track_data(); track != nullptr && track->node_count > 0) {
        update_car_line_offsets(*track, car);
        update_car_track_position(*track, car);
    }
    if (steps.update_pit_track_position != nullptr) {
        steps.update_pit_track_position(car);
    }
    run_head_movement(car, head_motion);
    if (steps.update_player_car_checks != nullptr) {
        steps.update_player_car_checks(car);
    }
    show_driver_emotions_if_asked(car, update_state.display_game_ai_driver_emotions != 0);
}

void finish_car_update(t_entity* car)
{
    const float value = get_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE);
    set_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE, std::max(0.0f, value - get_frame_dt()));
    if (const auto step = get_car_frame_steps().update_car_tyre_marks) {
        step(car);
    }
    update_floating_limits(car);
    update_line_perturbation(car);
}

// The steps that fill a target, by race state, before the drive step.
void fill_pit_target(t_car_target_step step, t_entity* car, t_car_drive_target& target)
{
    if (step != nullptr) {
        step(car, target);
    }
}

int32_t session_times_out_lap()
{
    return is_competitive_session() != 0 || get_game_type() == GAME_TYPE_TIME_TRIAL ? 0 : 1;
}

void scroll_lap_table(t_lap_time_table& table)
{
    for (int32_t row = 0; row + 1 < LAP_TABLE_ROWS; ++row) {
        table[static_cast<std::size_t>(row)] = table[static_cast<std::size_t>(row + 1)];
    }
    table[LAP_TABLE_ROWS - 1].fill(0.0f);
}

t_entity* get_viewed_entity(t_entity* player)
{
    t_entity* camera = get_player_camera_entity(player);
    return camera != nullptr ? get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING) : nullptr;
}

void report_sector(t_entity* car, int32_t previous, int32_t row)
{
    const t_car_frame_steps& steps = get_car_frame_steps();
    t_entity* race = get_race_entity();
    const t_track_data* track = get_session_track_data();
    const int32_t category = get_car_class(car);
    if (steps.is_race_engineer_idle == nullptr || steps.is_race_engineer_idle() == 0 || race == nullptr ||
        track == nullptr || category < 0) {
        return;
    }
    t_entity* engineer = get_entity_first(race, LIST_TYPE_RACE_ENGINEER);
    const t_lap_time_table* table = lap_table(car);
    const t_checkpoint_times* best = best_lap(car);
    if (engineer == nullptr || table == nullptr || best == nullptr) {
        return;
    }
    for (const t_sector_report& report : sector_reports) {
        if (report.previous_checkpoint != previous) {
            continue;
        }
        const float reference = SECTOR_REFERENCE_SCALE * track->reference_lap_times[category];
        const auto& lap = (*table)[static_cast<std::size_t>(row)];
        const float a = sum_checkpoints(lap, previous + 1);
        const float b = sum_checkpoints(*best, previous + 1);
        const float m = SECTOR_MARGIN_SCALE * lap[static_cast<std::size_t>(previous)];
        if (a > static_cast<float>(report.ninths) * reference / CHECKPOINTS_PER_LAP || a > b + m) {
            return;
        }
        const int32_t message = a <= b - m ? report.messages[0]
                                : a <= b   ? report.messages[1]
                                           : report.messages[2];
        send_entity_message(static_cast<t_entity_message>(message), engineer, car);
    }
}

void rebuild_info_of_players_behind(t_entity* car, int32_t row)
{
    const auto step = get_car_frame_steps().rebuild_driver_info;
    t_entity* race = get_race_entity();
    if (step == nullptr || race == nullptr) {
        return;
    }
    const int32_t position = get_entity_int(car, INT_TYPE_RACE_POSITION);
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        t_entity* viewed = get_viewed_entity(player);
        if (viewed != nullptr && viewed != car && viewed->type == ENTITY_TYPE_CAR &&
            get_entity_int(viewed, INT_TYPE_RACE_POSITION) == position + 1) {
            step(player, car, row, 1);
        }
    }
}

void check_player_lap_record(t_entity* car, int32_t row)
{
    t_entity* player = get_entity_parent(car, LIST_TYPE_PLAYER_CAR);
    const t_lap_time_table* table = lap_table(car);
    if (get_entity_int(car, INT_TYPE_PLAYER_CAR) == 0 || player == nullptr || table == nullptr) {
        return;
    }
    const float lap_time = sum_checkpoints((*table)[static_cast<std::size_t>(row)], CHECKPOINTS_PER_LAP);
    if (check_lap_record(get_entity_int(player, INT_TYPE_PLAYER_ID), lap_time) == 0) {
        if (const auto show = get_car_frame_steps().show_new_lap_record) {
            show(car);
        }
    }
}

void move_to_next_checkpoint(t_entity* car, t_entity* passed)
{
    t_entity* next = get_entity_successor(passed, LIST_TYPE_CHECKPOINT);
    if (next == nullptr) {
        t_entity* race = get_race_entity();
        next = race != nullptr ? get_entity_first(race, LIST_TYPE_CHECKPOINT) : nullptr;
    }
    entity_list_remove(car, LIST_TYPE_CHECKPOINT);
    if (next != nullptr) {
        entity_list_insert(car, LIST_TYPE_CHECKPOINT, next, nullptr);
    }
}

}  // namespace

void register_car_update_console_variables()
{
    register_console_int("ai_console_display_demo_ai_driver_emotions",
                         &update_state.display_demo_ai_driver_emotions, 0, 1, nullptr);
    register_console_int("ai_console_display_game_ai_driver_emotions",
                         &update_state.display_game_ai_driver_emotions, 0, 1, nullptr);
}

void update_car(t_entity* car)
{
    if (get_entity_int(car, INT_TYPE_ALIVE) == 0) {
        return;
    }
    set_entity_float(car, FLOAT_TYPE_UPDATE_TIMER,
                     get_entity_float(car, FLOAT_TYPE_UPDATE_TIMER) + get_frame_dt());
    update_car_progress(car);
    if (const auto step = get_car_frame_steps().update_pit_exit_delay) {
        step(car);
    }
    switch (get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE)) {
    case 0:
        update_computer_driven_car(car);
        break;
    case 1:
    case 2:
        update_human_driven_car(car);
        break;
    default:
        break;
    }
    finish_car_update(car);
}

void scalectrix(t_entity* car)
{
    const t_car_frame_steps& steps = get_car_frame_steps();
    const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    if (state < 0 || state >= NUM_CAR_RACE_STATES) {
        fatal_error("CR_FUNCS: scalectrix () Illegal car_race_state");
    }
    t_car_layer_target target = start_car_layer_target(car);
    t_car_drive_target& drive = target.drive;
    switch (state) {
    case CAR_RACE_STATE_WAITING:
    case CAR_RACE_STATE_POSITION_BATTLE:
    case CAR_RACE_STATE_IN_LAP:
    case CAR_RACE_STATE_OUT_LAP:
    case CAR_RACE_STATE_FLYING_LAP:
    case CAR_RACE_STATE_RACING:
        ai_car_layer(car, target);
        steer_car_to_target(car, drive);
        count_down_reverse_timer(car);
        break;
    case CAR_RACE_STATE_PIT_SERVICE:
    case CAR_RACE_STATE_GARAGE:
        fill_pit_target(steps.pit_stop_service, car, drive);
        get_car_motion_vectors(car, drive.steering, drive.demand);
        steer_car_to_target(car, drive);
        break;
    case CAR_RACE_STATE_PIT_ENTRY:
    case CAR_RACE_STATE_PIT_LANE_TO_GARAGE:
        fill_pit_target(steps.drive_pit_lane, car, drive);
        steer_car_to_target(car, drive);
        break;
    case CAR_RACE_STATE_GARAGE_EXIT:
        fill_pit_target(steps.drive_out_of_garage, car, drive);
        steer_car_to_target(car, drive);
        break;
    case CAR_RACE_STATE_PIT_EXIT:
        if (const t_track_data* track = get_session_track_data();
            track != nullptr && steps.exit_pit_lane != nullptr) {
            steps.exit_pit_lane(*track, car, drive);
        }
        steer_car_to_target(car, drive);
        break;
    case CAR_RACE_STATE_OUT_OF_RACE:
        get_car_motion_vectors(car, drive.steering, drive.demand);
        steer_car_to_target(car, drive);
        break;
    default:
        fatal_error("CR_FUNCS: scalectrix () Illegal car_race_state");
    }
}

int32_t is_car_timed(t_entity* car)
{
    const int32_t lap = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    switch (get_session_type()) {
    case SESSION_TYPE_RACE:
    case SESSION_TYPE_QUALIFYING:
        return lap >= 0 ? 1 : 0;
    case SESSION_TYPE_PRACTICE:
        if (session_times_out_lap() == 0) {
            return lap >= 0 && state != CAR_RACE_STATE_OUT_LAP ? 1 : 0;
        }
        return state != CAR_RACE_STATE_OUT_LAP && is_pit_race_state(state) == 0 ? 1 : 0;
    default:
        return 0;
    }
}

int32_t has_passed_checkpoint(t_entity* car, float now, float before, float checkpoint)
{
    if (get_previous_checkpoint_index(car) == CHECKPOINTS_PER_LAP - 1 && now < before &&
        now - before < -0.5f) {
        if (checkpoint == 0.0f || checkpoint > 0.5f) {
            checkpoint += 1.0f;
        }
        now += 1.0f;
    }
    return now - before < 0.1f && before <= checkpoint && checkpoint <= now ? 1 : 0;
}

void record_best_lap(t_entity* car, int32_t row)
{
    t_lap_time_table* table = lap_table(car);
    t_checkpoint_times* best = best_lap(car);
    if (table == nullptr || best == nullptr) {
        return;
    }
    const auto& lap = (*table)[static_cast<std::size_t>(std::clamp(row, 0, LAP_TABLE_ROWS - 1))];
    const float time = sum_checkpoints(lap, CHECKPOINTS_PER_LAP);
    const float best_time = sum_checkpoints(*best, CHECKPOINTS_PER_LAP);
    if (time <= 0.0f) {
        return;
    }
    if ((best_time == 0.0f && get_entity_int(car, INT_TYPE_LAP_NUMBER) >= 0) || time < best_time) {
        *best = lap;
    }
}

void update_car_progress(t_entity* car)
{
    const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    t_entity* checkpoint = get_entity_parent(car, LIST_TYPE_CHECKPOINT);
    t_lap_time_table* table = lap_table(car);
    if (state == CAR_RACE_STATE_WAITING || checkpoint == nullptr || table == nullptr) {
        return;
    }
    const int32_t index =
        std::clamp(get_entity_int(checkpoint, INT_TYPE_CHECKPOINT_INDEX), 0, CHECKPOINTS_PER_LAP - 1);
    const int32_t previous = index == 0 ? CHECKPOINTS_PER_LAP - 1 : index - 1;
    int32_t lap = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    const int32_t row = car_lap_row(lap);
    const bool timed = is_car_timed(car) != 0;
    auto& lap_row = (*table)[static_cast<std::size_t>(row)];
    if (timed) {
        lap_row[static_cast<std::size_t>(previous)] += get_frame_dt();
    }
    const float checkpoint_place = get_entity_float(checkpoint, FLOAT_TYPE_INTERPOLANT);
    if (has_passed_checkpoint(car, get_car_lap_fraction(car),
                              get_entity_float(car, FLOAT_TYPE_PREV_INTERPOLANT), checkpoint_place) == 0) {
        return;
    }

    const t_car_frame_steps& steps = get_car_frame_steps();
    t_entity* race = get_race_entity();
    if (get_car_laps_remaining(car) >= 0) {
        if (t_checkpoint_times* clock = checkpoint_clock(car); clock != nullptr && race != nullptr) {
            (*clock)[static_cast<std::size_t>(previous)] = get_entity_float(race, FLOAT_TYPE_RACE_TIME);
        }
    }
    const int32_t session = get_session_type();
    if (index == 0) {
        const int32_t lap_before = lap;
        if (timed) {
            ++lap;
        } else if (lap < 0 &&
                   (session == SESSION_TYPE_RACE || session == SESSION_TYPE_QUALIFYING ||
                    (session == SESSION_TYPE_PRACTICE && get_game_type() == GAME_TYPE_TIME_TRIAL))) {
            ++lap;
        }
        set_entity_int(car, INT_TYPE_LAP_NUMBER, lap);
        // The time before the first crossing shares row 0; lap 0 starts it afresh.
        if (lap_before < 0 && lap >= 0) {
            lap_row.fill(0.0f);
        }
    }
    if (timed) {
        if (t_entity* player = get_camera_player(car)) {
            if (steps.rebuild_driver_info != nullptr) {
                steps.rebuild_driver_info(player, car, row, 0);
            }
            if ((session == SESSION_TYPE_PRACTICE || get_game_type() == GAME_TYPE_TIME_TRIAL) && lap > 0) {
                report_sector(car, previous, row);
            }
        }
    }
    rebuild_info_of_players_behind(car, row);
    if (index == 0) {
        if (lap > 0) {
            record_best_lap(car, row);
        }
        check_player_lap_record(car, row);
        if (lap >= LAP_TABLE_ROWS) {
            scroll_lap_table(*table);
        }
    }
    if (race != nullptr) {
        send_entity_message(ENTITY_MESSAGE_CHECKPOINT_PASSED, race, car, {checkpoint});
    }
    if (index == 0 && get_entity_parent(car, LIST_TYPE_PLAYER_CAR) != nullptr &&
        state == CAR_RACE_STATE_OUT_LAP) {
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
        if (get_entity_int(car, INT_TYPE_LAP_NUMBER) < 0) {
            set_entity_int(car, INT_TYPE_LAP_NUMBER, 0);
        }
    }
    move_to_next_checkpoint(car, checkpoint);
}

int32_t count_head_movement_steps(float frame_time)
{
    int32_t steps = 1;
    // Bounded: a frame of a minute still takes a finite number of steps.
    while (frame_time / static_cast<float>(steps) > HEAD_MOVEMENT_STEP && steps < 100000) {
        ++steps;
    }
    return steps;
}

void update_head_movement(t_entity* car, const t_vector3& v, float t, int32_t n)
{
    move_head(car, v, t, n, 1);
}

void get_car_head_angles(t_entity* car, float& yaw, float& pitch)
{
    yaw = 0.0f;
    pitch = 0.0f;
    const t_matrix* attitude = get_entity_attitude_pointer(car);
    if (attitude == nullptr) {
        return;
    }
    t_vector3 w;
    inverse_rotate_vector(w, *attitude, get_entity_record<t_car_record>(car)->head_point);
    w.y += HEAD_LOOK_HEIGHT;
    if (normalise_vector_safe(w) == 0.0f) {
        return;
    }
    yaw = std::asin(std::clamp(w.x, -1.0f, 1.0f)) * RADIANS_TO_DEGREES;
    pitch = -std::asin(std::clamp(w.z, -1.0f, 1.0f)) * RADIANS_TO_DEGREES;
}
