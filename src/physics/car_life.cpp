#include "physics/car_life.h"

#include <algorithm>
#include <cmath>

#include "databases/g_csetup.h"
#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "graphics/objects/object_id.h"
#include "physics/car_controls.h"
#include "physics/car_model.h"
#include "physics/car_wear.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"
#include "platform/log.h"

namespace {

constexpr float RECOVERY_WAIT = 5.0f;   // seconds on fewer than three wheels
constexpr int32_t RECOVERY_WHEELS = 3;  // wheels down that count as standing
constexpr int32_t ROOF_CORNERS = 2;     // upper corners down that count as overturned
constexpr float RECOVERY_LIFT = 0.1f;   // metres above the road
constexpr float RECOVERY_RPM = 1500.0f;
constexpr float REST_COMPRESSION = -0.0617f;  // metres, of a wheel's first tick
constexpr float REST_SPRING_FORCE = 3000.0f;  // newtons
constexpr float WHEEL_POINT_DROP = 0.3f;      // metres between a wheel's centre and its point
constexpr float NORMAL_SAMPLE = 0.5f;         // metres, for the road's normal under a point

std::array<t_player_initial_state, HUMAN_PLAYER_LIMIT> initial_states{};

// The wheel attributes in wheel order (front left, front right, back left, back right).
struct t_wheel_attributes {
    t_float_type rpm;
    t_float_type heading;
    t_float_type position;
    t_float_type camber;
};
constexpr std::array<t_wheel_attributes, CAR_WHEEL_COUNT> WHEEL_ATTRIBUTES = {{
    {FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_HEADING,
     FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_POSITION, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_CAMBER_ANGLE},
    {FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_HEADING,
     FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_POSITION, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_CAMBER_ANGLE},
    {FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM, FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_HEADING,
     FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_POSITION, FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_CAMBER_ANGLE},
    {FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_HEADING,
     FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_POSITION, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_CAMBER_ANGLE},
}};

int32_t axle_of(int32_t wheel)
{
    return wheel < WHEEL_BACK_LEFT ? 0 : 1;
}

t_car_setup* car_setup(t_entity* car)
{
    return static_cast<t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
}

t_entity* car_player(t_entity* car)
{
    return car != nullptr ? get_entity_parent(car, LIST_TYPE_PLAYER_CAR) : nullptr;
}

t_car_model* player_model(t_entity* player)
{
    return player != nullptr ? static_cast<t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL))
                             : nullptr;
}

// Looked up in the world's list: the session's end may have released every body already, and the
// car's own pointer would then be stale.
t_rigid_body* car_body(t_entity* car)
{
    return find_rigid_body(car);
}

void stop_player_force_feedback(t_entity* player)
{
    if (player != nullptr) {
        send_player_force_feedback(get_entity_int(player, INT_TYPE_PLAYER_ID), 0.0f);
    }
}

void fit_fresh_tyres(t_entity* car)
{
    if (t_car_model* model = player_model(car_player(car)); model != nullptr) {
        for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
            restore_wear_item(*model, WEAR_TYPE_TYRE, wheel);
        }
    }
}

int32_t player_has_car_model(t_entity* player)
{
    return player_model(player) != nullptr ? 1 : 0;
}

}  // namespace

void create_player_car_physics(t_entity* car)
{
    t_entity* player = car_player(car);
    // A car body: any other physics type would be fatal in the body's initialisation.
    t_rigid_body* body =
        build_rigid_body("Player Rigid Body", car, PHYSICS_TYPE_CAR,
                         static_cast<t_3d_object_id>(get_entity_int(car, INT_TYPE_OBJECT_3D_SHAPE)), 0);
    t_car_model* model = create_car_model(car, body);
    body->active = 0;
    if (player != nullptr) {
        set_entity_ptr(player, PTR_TYPE_CAR_MODEL, model);
    }
    physics_set_step(1.0f / static_cast<float>(PHYSICS_TICK_RATE));
}

void deactivate_car_physics(t_entity* car)
{
    t_entity* player = car_player(car);
    if (player_model(player) == nullptr) {
        return;
    }
    stop_player_force_feedback(player);
    set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, 0);
    if (t_rigid_body* body = car_body(car); body != nullptr) {
        body->active = 0;
    }
}

void deactivate_all_car_physics()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        if (t_entity* car = get_entity_first(player, LIST_TYPE_PLAYER_CAR); car != nullptr) {
            deactivate_car_physics(car);
        }
    }
}

void destroy_car_physics(t_entity* car)
{
    t_entity* player = car_player(car);
    t_car_model* model = player_model(player);
    stop_player_force_feedback(player);
    if (player != nullptr) {
        set_entity_ptr(player, PTR_TYPE_CAR_MODEL, nullptr);
    }
    set_entity_ptr(car, PTR_TYPE_PHYSICS_OBJECT, nullptr);
    destroy_rigid_body(car_body(car));
    if (model != nullptr) {
        destroy_car_model(model);
    }
}

void request_car_model_reset(t_entity* car)
{
    if (t_car_model* model = player_model(car_player(car)); model != nullptr) {
        model->reset_pending = 1;
    }
}

int32_t car_model_reset_pending(t_entity* car)
{
    const t_car_model* model = player_model(car_player(car));
    return model != nullptr && model->reset_pending != 0 ? 1 : 0;
}

void clear_initial_data_flags()
{
    for (t_car_model* model = get_first_car_model(); model != nullptr; model = model->next) {
        model->initial_data_taken = 0;
    }
}

void install_car_physics_links()
{
    t_car_links_table& links = get_car_links();
    links.destroy_physics = destroy_car_physics;
    links.deactivate_physics = deactivate_car_physics;
    t_race_services services = get_race_services();
    services.deactivate_car_physics = deactivate_car_physics;
    services.player_has_car_model = player_has_car_model;
    services.reset_car_physics = deactivate_and_reset_car_physics;
    set_race_services(services);
    t_car_model_services stages{};
    stages.update_car_recovery = update_car_recovery;
    stages.recover_car = recover_car;
    stages.reset_car_model = reset_car_model;
    stages.finish_car_model_tick = finish_car_model_tick;
    stages.init_car_wheel_geometry = init_car_wheel_geometry;
    add_car_model_services(stages);
    set_player_car_physics_hooks({create_player_car_physics, request_car_model_reset, fit_fresh_tyres});
}

namespace {

t_vector3 vector3_of(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

t_vector3 normalised(const t_vector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? scale_vector(v, 1.0f / length) : t_vector3{};
}

void set_attitude_rows(t_matrix& m, const t_vector3& side, const t_vector3& up, const t_vector3& forward)
{
    m = {};
    const t_vector3 rows[] = {side, up, forward};
    for (int32_t row = 0; row < 3; ++row) {
        m.element[static_cast<std::size_t>(row * MATRIX_SIZE + 0)] = rows[row].x;
        m.element[static_cast<std::size_t>(row * MATRIX_SIZE + 1)] = rows[row].y;
        m.element[static_cast<std::size_t>(row * MATRIX_SIZE + 2)] = rows[row].z;
    }
    m.element[15] = 1.0f;
}

// The road's height under (x, z), or the given height where there is no road.
float road_height(float x, float z, float fallback)
{
    float height = fallback;
    return get_track_height(x, z, height) ? height : fallback;
}

// The road's upward normal under (x, z), from the heights around it; straight up off the road.
t_vector3 road_normal(float x, float z, float fallback)
{
    const float dx =
        road_height(x + NORMAL_SAMPLE, z, fallback) - road_height(x - NORMAL_SAMPLE, z, fallback);
    const float dz =
        road_height(x, z + NORMAL_SAMPLE, fallback) - road_height(x, z - NORMAL_SAMPLE, fallback);
    return normalised({-dx, 2.0f * NORMAL_SAMPLE, -dz});
}

void set_body_pose(t_rigid_body& body, const t_vector3& position, const t_matrix& attitude)
{
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        body.position[static_cast<std::size_t>(stage)] = position;
        body.attitude[static_cast<std::size_t>(stage)] = attitude;
        update_stage_inertia(body, stage);
    }
}

void clear_body_motion(t_rigid_body& body)
{
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        body.velocity[static_cast<std::size_t>(stage)] = {};
        body.angular_momentum[static_cast<std::size_t>(stage)] = {};
        body.angular_velocity[static_cast<std::size_t>(stage)] = {};
    }
    for (int32_t evaluation = 0; evaluation < BODY_EVALUATION_COUNT; ++evaluation) {
        body.force_sum[static_cast<std::size_t>(evaluation)] = {};
        body.torque_sum[static_cast<std::size_t>(evaluation)] = {};
        body.acceleration[static_cast<std::size_t>(evaluation)] = {};
        body.momentum_rate[static_cast<std::size_t>(evaluation)] = {};
    }
    body.force_count = 0;
}

int32_t points_in_contact(const t_rigid_body& body, int32_t first, int32_t count)
{
    int32_t touching = 0;
    for (int32_t point = first; point < first + count && point < body.contact_count; ++point) {
        touching += body.contact_points[point].in_contact != 0 ? 1 : 0;
    }
    return touching;
}

t_entity* player_camera(t_entity* car)
{
    t_entity* player = car_player(car);
    return player != nullptr ? get_entity_first(player, LIST_TYPE_PLAYER_CAMERA) : nullptr;
}

void log_initial_state(const t_player_initial_state& state)
{
    const t_matrix& a = state.attitude;
    debug_printf("MODEL: initial data ---------------------------------");
    debug_printf("MODEL: gear %d", state.gear);
    debug_printf("MODEL: rpm %f", static_cast<double>(state.engine_rpm));
    debug_printf("MODEL: fuel mass %f", static_cast<double>(state.fuel_mass));
    debug_printf("MODEL: attitude [%f, %f, %f], [%f, %f, %f], [%f, %f, %f]",
                 static_cast<double>(a.element[0]), static_cast<double>(a.element[1]),
                 static_cast<double>(a.element[2]), static_cast<double>(a.element[4]),
                 static_cast<double>(a.element[5]), static_cast<double>(a.element[6]),
                 static_cast<double>(a.element[8]), static_cast<double>(a.element[9]),
                 static_cast<double>(a.element[10]));
    debug_printf("MODEL: position [%f, %f, %f]", static_cast<double>(state.position.x),
                 static_cast<double>(state.position.y), static_cast<double>(state.position.z));
    debug_printf("MODEL: velocity [%f, %f, %f]", static_cast<double>(state.velocity.x),
                 static_cast<double>(state.velocity.y), static_cast<double>(state.velocity.z));
    debug_printf("MODEL: wheel rpm [%f, %f, %f, %f]", static_cast<double>(state.wheel_rpm[0]),
                 static_cast<double>(state.wheel_rpm[1]), static_cast<double>(state.wheel_rpm[2]),
                 static_cast<double>(state.wheel_rpm[3]));
    debug_printf("MODEL: -----------------------------------------------");
}

}  // namespace

t_player_initial_state& get_player_initial_state(int32_t player_id)
{
    if (player_id < 0 || player_id >= HUMAN_PLAYER_LIMIT) {
        fatal_error("PLAYER: Invalid player ID %d", player_id);
    }
    return initial_states[static_cast<std::size_t>(player_id)];
}

void deactivate_and_reset_car_physics(t_entity* car)
{
    t_car_model* model = player_model(car_player(car));
    if (model == nullptr) {
        return;
    }
    deactivate_car_physics(car);
    reset_car_track_objects(car);
    finish_car_model_tick(*model, car);
    if (get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR) < GEAR_FIRST) {
        set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, GEAR_FIRST);
    }
    if (t_rigid_body* body = car_body(car); body != nullptr) {
        body->active = 0;
    }
}

void reset_car_model(t_entity* car)
{
    t_entity* player = car_player(car);
    t_car_model* model = player_model(player);
    t_rigid_body* body = car_body(car);
    // A car whose model or body has gone (the session ending under a pending reset) is left alone.
    if (model == nullptr || body == nullptr) {
        return;
    }
    const int32_t player_id = get_entity_int(player, INT_TYPE_PLAYER_ID);
    const int32_t team = get_entity_int(car, INT_TYPE_TEAM_INDEX);
    t_car_setup* setup = car_setup_allowed() != 0 && player_id >= 0 && player_id < HUMAN_PLAYER_LIMIT
                             ? get_team_car_setup(team, player_id, 0)
                             : get_team_car_setup_by_id(team);
    if (setup != nullptr) {
        set_entity_ptr(car, PTR_TYPE_DRIVER, setup);
    }
    init_rigid_body(*body, car, static_cast<t_3d_object_id>(get_entity_int(car, INT_TYPE_OBJECT_3D_SHAPE)),
                    0);
    init_car_model_state(*model);
    exchange_model_initial_data(*model, car);
    set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
    body->active = 1;
    set_entity_float(car, FLOAT_TYPE_CATCHUP_VALUE, 0.0f);
    model->throttle = 0.0f;
    model->brake = 0.0f;
    model->steering = 0.0f;
    sync_car_controls_with_held_keys(model);
}

void exchange_model_initial_data(t_car_model& model, t_entity* car)
{
    t_rigid_body* body = model.rigid_body;
    if (body == nullptr || car == nullptr) {
        return;
    }
    t_vector4 velocity{};
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    for (auto& stage_velocity : body->velocity) {
        stage_velocity = vector3_of(velocity);
    }
    for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT && wheel < body->contact_count; ++wheel) {
        body->contact_points[wheel].in_contact = 1;
    }
    model.gear = static_cast<int8_t>(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR));
    model.engine_rpm = get_entity_float(car, FLOAT_TYPE_ENGINE_RPM);
    model.engine_running = 1;
    model.clutch = 1.0f;
    model.clutch_byte = 1;
    model.gearbox_input_rpm = model.engine_rpm;
    compute_mass_properties(*body, nullptr);
    if (model.initial_data_taken != 0) {
        return;
    }
    int32_t player_id = -1;
    get_car_model_player(model, &player_id);
    if (player_id >= 0 && player_id < HUMAN_PLAYER_LIMIT) {
        t_player_initial_state& state = get_player_initial_state(player_id);
        if (get_replay_mode() == REPLAY_MODE_PLAYING) {
            model.gear = static_cast<int8_t>(state.gear);
            model.engine_rpm = state.engine_rpm;
            model.gearbox_input_rpm = state.engine_rpm;
            set_entity_float(car, FLOAT_TYPE_FUEL_MASS, state.fuel_mass);
            set_body_pose(*body, state.position, state.attitude);
            for (auto& stage_velocity : body->velocity) {
                stage_velocity = state.velocity;
            }
            for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
                set_entity_float(car, WHEEL_ATTRIBUTES[static_cast<std::size_t>(wheel)].rpm,
                                 state.wheel_rpm[static_cast<std::size_t>(wheel)]);
            }
            model.clutch = 1.0f;
            model.clutch_byte = 1;
        } else {
            state.gear = model.gear;
            state.engine_rpm = model.engine_rpm;
            state.fuel_mass = get_entity_float(car, FLOAT_TYPE_FUEL_MASS);
            state.attitude = body->attitude[0];
            state.position = body->position[0];
            state.velocity = body->velocity[0];
            for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
                state.wheel_rpm[static_cast<std::size_t>(wheel)] =
                    get_entity_float(car, WHEEL_ATTRIBUTES[static_cast<std::size_t>(wheel)].rpm);
            }
        }
        // The lines would go to replay.in when played back and replay.out when recorded; the
        // debug print keeps them out of release logs.
        log_initial_state(state);
    }
    model.initial_data_taken = 1;
}

void update_car_recovery(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    if (body == nullptr || body->contact_points == nullptr) {
        return;
    }
    if (points_in_contact(*body, 0, CAR_WHEEL_POINTS) >= RECOVERY_WHEELS) {
        model.recovery_timer = RECOVERY_WAIT;
    } else {
        model.recovery_timer -= physics_dt;
        if (model.recovery_timer <= 0.0f) {
            recover_car(model);
            model.recovery_timer = RECOVERY_WAIT;
        }
    }
    if (points_in_contact(*body, CAR_UPPER_CORNER_FIRST, BODY_CORNERS_PER_LAYER) >= ROOF_CORNERS) {
        t_entity* camera = player_camera(model.car);
        if (camera != nullptr &&
            get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE) == CAMERA_SUB_TYPE_COCKPIT) {
            switch_camera_sub_type(camera, CAMERA_SUB_TYPE_CHASE);
        }
    }
}

void recover_car(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    t_entity* car = model.car;
    if (body == nullptr || car == nullptr) {
        return;
    }
    init_car_model_wear(model);

    // Level and still, just above the road under it; the centre line then places it.
    const t_vector3 here = body->position[0];
    t_matrix level;
    set_attitude_rows(level, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    clear_body_motion(*body);
    set_body_pose(*body, {here.x, road_height(here.x, here.z, here.y) + RECOVERY_LIFT, here.z}, level);

    model.gear = GEAR_NEUTRAL;
    model.auto_brake_state = AUTO_BRAKE_IDLE;
    model.steering_byte = 0;
    model.combustion = 0.0f;
    model.engine_rpm = RECOVERY_RPM;
    model.steering = 0.0f;
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, model.gear);

    if (body->wheels != nullptr) {
        for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
            t_physics_wheel& record = body->wheels[wheel];
            record.compression.fill(0.0f);
            record.spring_force.fill(0.0f);
            record.damper_force.fill(0.0f);
            record.suspension_velocity.fill(0.0f);
            record.suspension_acceleration.fill(0.0f);
            record.previous_compression = 0.0f;
            // Every stage starts again from the committed wheel point; lowering the points anew
            // on each recovery would sink the wheels further every time.
            for (auto& local : body->contact_points[wheel].local_position) {
                local = body->contact_points[wheel].local_position[0];
            }
        }
    }
    model.brake_temperature.fill(0.0f);

    if (const t_track_data* track = get_session_track_data(); track != nullptr && track->valid != 0) {
        const int32_t node = get_entity_int(car, INT_TYPE_CURRENT_VERTEX);
        const float fraction = get_entity_float(car, FLOAT_TYPE_INTERPOLANT);
        t_vector3 point;
        t_vector3 direction;
        get_track_centre_point_at_distance(*track, fraction, node, point);
        get_track_direction_at_distance(*track, fraction, node, direction);
        const float ground = road_height(point.x, point.z, point.y);
        const t_vector3 up = road_normal(point.x, point.z, ground);
        const t_vector3 forward = normalised(subtract_vectors(
            direction, scale_vector(up, direction.x * up.x + direction.y * up.y + direction.z * up.z)));
        if (forward.x != 0.0f || forward.z != 0.0f) {
            t_matrix attitude;
            set_attitude_rows(attitude, cross_vectors(up, forward), up, forward);
            set_body_pose(*body, {point.x, ground + RECOVERY_LIFT, point.z}, attitude);
        }
    }

    t_entity* camera = player_camera(car);
    if (camera != nullptr && get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING) != car) {
        set_camera_viewed_entity(camera, car);
    }
}

void finish_car_model_tick(t_car_model& model, t_entity* car)
{
    t_rigid_body* body = model.rigid_body;
    if (car == nullptr || body == nullptr) {
        return;
    }
    // The car's track distance is not advanced here: the car update does that once a frame, so
    // that its previous distance spans the whole frame's travel for the checkpoint test.
    set_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR, model.gear);
    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, model.engine_rpm);
    set_entity_float(car, FLOAT_TYPE_INDICATED_SPEED, model.indicated_speed);
    set_entity_float(car, FLOAT_TYPE_SPEED, model.speed);
    const t_vector3 velocity = body->velocity[0];
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {velocity.x, velocity.y, velocity.z, 0.0f});
    if (body->wheels != nullptr) {
        uint8_t largest_surface = 0;
        for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
            const t_physics_wheel& record = body->wheels[wheel];
            const t_wheel_attributes& names = WHEEL_ATTRIBUTES[static_cast<std::size_t>(wheel)];
            set_entity_float(car, names.rpm, record.rotation_speed);
            set_entity_float(car, names.heading, record.steer_angle);
            set_entity_float(car, names.position, record.compression[0]);
            set_entity_float(car, names.camber, record.camber_angle);
            if (record.contact_share > 0.5f) {
                largest_surface = std::max(largest_surface, body->contact_points[wheel].surface_property);
            }
        }
        if (largest_surface != 0) {
            set_entity_int(car, INT_TYPE_CAR_AVERAGE_SURFACE_TYPE, largest_surface);
        }
    }
    if (model.brake > 0.0f) {
        set_entity_float(car, FLOAT_TYPE_DRIVER_BRAKE_INPUT, model.brake);
        set_entity_float(car, FLOAT_TYPE_DRIVER_ACCEL_INPUT, 0.0f);
    } else if (model.throttle > 0.0f) {
        set_entity_float(car, FLOAT_TYPE_DRIVER_ACCEL_INPUT, model.throttle);
        set_entity_float(car, FLOAT_TYPE_DRIVER_BRAKE_INPUT, 0.0f);
    } else {
        set_entity_float(car, FLOAT_TYPE_DRIVER_ACCEL_INPUT, 0.0f);
        set_entity_float(car, FLOAT_TYPE_DRIVER_BRAKE_INPUT, 0.0f);
    }
    t_matrix pose = body->attitude[0];
    pose.element[12] = body->position[0].x;
    pose.element[13] = body->position[0].y;
    pose.element[14] = body->position[0].z;
    pose.element[15] = 1.0f;
    if (const t_entity_class_ops& ops = get_entity_ops(car); ops.set_attitude != nullptr) {
        ops.set_attitude(car, pose);
    }
    set_entity_vector(car, VECTOR_TYPE_POSITION,
                      {body->position[0].x, body->position[0].y, body->position[0].z, 1.0f});
}

void set_wheel_lateral_positions(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    if (body == nullptr || body->wheels == nullptr || model.car == nullptr) {
        return;
    }
    for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
        const float x = body->wheels[wheel].rest_position.x + get_wheel_lateral_offset(model.car, wheel);
        for (auto& local : body->contact_points[wheel].local_position) {
            local.x = x;
        }
    }
}

void init_car_wheel_geometry(t_car_model& model)
{
    t_rigid_body* body = model.rigid_body;
    if (body == nullptr || body->wheels == nullptr || model.car == nullptr) {
        return;
    }
    const t_car_setup* setup = car_setup(model.car);
    if (setup == nullptr) {
        return;
    }
    set_wheel_lateral_positions(model);
    for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
        t_physics_wheel& record = body->wheels[wheel];
        record.compression.fill(REST_COMPRESSION);
        record.spring_force.fill(REST_SPRING_FORCE);
        const float drop = setup->natural_length[axle_of(wheel)] - WHEEL_POINT_DROP;
        for (auto& local : body->contact_points[wheel].local_position) {
            local.y -= drop;
        }
        record.rest_position.y += WHEEL_POINT_DROP;
    }
    for (int32_t corner = CAR_LOWER_CORNER_FIRST; corner < CAR_LOWER_CORNER_FIRST + BODY_CORNERS_PER_LAYER;
         ++corner) {
        const int32_t axle = corner < CAR_LOWER_CORNER_FIRST + 2 ? 0 : 1;
        for (auto& local : body->contact_points[corner].local_position) {
            local.y += setup->ground_clearance[axle];
        }
    }
}
