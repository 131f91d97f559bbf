#include "car_running_fixture.h"

#include <array>
#include <cmath>
#include <numbers>

#include "databases/track/track_intervals.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_msgs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/mobile/vehicle/car/cr_updt.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_timeaccl.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "support/race/car_field.h"
#include "support/race/ring_track.h"
#include "support/race/stand_in.h"

std::vector<t_received_message> received_messages;

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr float TEST_FRAME_DT = 0.05f;  // seconds

const t_car_data* fixture_car_data = nullptr;
const t_engine_data* fixture_engine_data = nullptr;

t_ring_track ring;

// Car: the car record with the attributes that the running car uses.
t_car_record& record_of(t_entity* car)
{
    return *get_entity_record<t_car_record>(car);
}

int32_t* car_int(t_entity* car, t_int_type id)
{
    t_car_record& r = record_of(car);
    switch (id) {
    case INT_TYPE_LAP_NUMBER:
        return &r.lap_number;
    case INT_TYPE_RACE_POSITION:
        return &r.race_position;
    case INT_TYPE_CATEGORY_RACE_POSITION:
        return &r.category_race_position;
    case INT_TYPE_LAST_LAP_FLAG:
        return &r.last_lap_flag;
    case INT_TYPE_CAR_RACE_STATE:
        return &r.race_state;
    case INT_TYPE_DRIVER_INDEX:
        return &r.driver_index;
    case INT_TYPE_ID:
        return &r.id;
    case INT_TYPE_ENTITY_PLAYER_TYPE:
        return &r.player_type;
    case INT_TYPE_PLAYER_CAR:
        return &r.player_car;
    case INT_TYPE_BEHAVIOUR_TYPE:
        return &r.behaviour_type;
    default:
        invalid_int_type(car, id);
    }
}
int32_t get_car_int(t_entity* car, t_int_type id)
{
    return *car_int(car, id);
}
void set_car_int(t_entity* car, t_int_type id, int32_t value)
{
    *car_int(car, id) = value;
    if (id == INT_TYPE_CAR_RACE_STATE) {
        send_entity_message(ENTITY_MESSAGE_CAR_RACE_STATE_CHANGED, car, value);
    }
}
void create_set_car_int(t_entity* car, t_int_type id, int32_t value)
{
    *car_int(car, id) = value;
}

float* car_float(t_entity* car, t_float_type id)
{
    t_car_record& r = record_of(car);
    switch (id) {
    case FLOAT_TYPE_RACING_LINE_OFFSET:
        return &r.racing_line_offset;
    case FLOAT_TYPE_ADDITIONAL_OFFSET:
        return &r.additional_offset;
    case FLOAT_TYPE_UPDATE_TIMER:
        return &r.update_timer;
    case FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE:
        return &r.car_to_car_collision_value;
    case FLOAT_TYPE_FUEL_MASS:
        return &r.fuel_mass;
    case FLOAT_TYPE_REVERSE_TIMER:
        return &r.reverse_timer;
    case FLOAT_TYPE_FLOATING_ACCEL_LIMIT:
        return &r.floating_accel_limit;
    case FLOAT_TYPE_FLOATING_BRAKE_LIMIT:
        return &r.floating_brake_limit;
    case FLOAT_TYPE_DRIVER_ACCEL_INPUT:
        return &r.driver_accel_input;
    case FLOAT_TYPE_DRIVER_BRAKE_INPUT:
        return &r.driver_brake_input;
    case FLOAT_TYPE_LINE_PERTURBATION:
        return &r.line_perturbation;
    case FLOAT_TYPE_INDICATED_SPEED:
        return &r.indicated_speed;
    default:
        invalid_float_type(car, id);
    }
}
float get_car_float(t_entity* car, t_float_type id)
{
    return *car_float(car, id);
}
void set_car_float(t_entity* car, t_float_type id, float value)
{
    *car_float(car, id) = value;
}

void* get_car_ptr(t_entity* car, t_ptr_type id)
{
    t_car_record& r = record_of(car);
    switch (id) {
    case PTR_TYPE_LAP_TIME_ARRAY:
        return &r.lap_times;
    case PTR_TYPE_BEST_LAP_ARRAY:
        return &r.best_lap;
    case PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY:
        return &r.time_at_checkpoint;
    case PTR_TYPE_DUAL_MASS_PARTICLE:
        return &r.particles;
    case PTR_TYPE_CAR_DATA:
        return const_cast<t_car_data*>(fixture_car_data);
    case PTR_TYPE_CAR_ENGINE_DATA:
        return const_cast<t_engine_data*>(fixture_engine_data);
    default:
        invalid_ptr_type(car, id);
    }
}

t_entity* create_car(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* car = alloc_entity(type);
    if (car == nullptr) {
        return nullptr;
    }
    t_car_record& r = record_of(car);
    start_field_car(r.vehicle.mobile);
    r.lap_number = -1;
    r.last_lap_flag = LAST_LAP_FLAG_RUNNING;
    r.race_state = CAR_RACE_STATE_RACING;
    r.driver_index = -1;
    apply_entity_attributes(car, attributes);
    join_race_field(car);
    return car;
}

void register_test_car()
{
    register_vehicle_entity_class(ENTITY_TYPE_CAR);
    set_entity_class_record_size(ENTITY_TYPE_CAR, sizeof(t_car_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAR);
    ops.create = create_car;
    ops.destroy = leave_race_field;
    ops.destroy_family = leave_race_field;
    ops.update = update_car;
    for (t_int_type id : {INT_TYPE_LAP_NUMBER, INT_TYPE_RACE_POSITION, INT_TYPE_CATEGORY_RACE_POSITION,
                          INT_TYPE_LAST_LAP_FLAG, INT_TYPE_CAR_RACE_STATE, INT_TYPE_DRIVER_INDEX, INT_TYPE_ID,
                          INT_TYPE_ENTITY_PLAYER_TYPE, INT_TYPE_PLAYER_CAR, INT_TYPE_BEHAVIOUR_TYPE}) {
        install_int_accessors(ENTITY_TYPE_CAR, id, {create_set_car_int, set_car_int, get_car_int});
    }
    for (t_float_type id :
         {FLOAT_TYPE_RACING_LINE_OFFSET, FLOAT_TYPE_ADDITIONAL_OFFSET, FLOAT_TYPE_UPDATE_TIMER,
          FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE, FLOAT_TYPE_FUEL_MASS, FLOAT_TYPE_REVERSE_TIMER,
          FLOAT_TYPE_FLOATING_ACCEL_LIMIT, FLOAT_TYPE_FLOATING_BRAKE_LIMIT, FLOAT_TYPE_DRIVER_ACCEL_INPUT,
          FLOAT_TYPE_DRIVER_BRAKE_INPUT, FLOAT_TYPE_LINE_PERTURBATION, FLOAT_TYPE_INDICATED_SPEED}) {
        install_float_accessors(ENTITY_TYPE_CAR, id, {set_car_float, get_car_float, set_car_float});
    }
    for (t_ptr_type id : {PTR_TYPE_LAP_TIME_ARRAY, PTR_TYPE_BEST_LAP_ARRAY, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY,
                          PTR_TYPE_DUAL_MASS_PARTICLE, PTR_TYPE_CAR_DATA, PTR_TYPE_CAR_ENGINE_DATA}) {
        install_ptr_accessors(ENTITY_TYPE_CAR, id, {get_car_ptr, nullptr});
    }
    register_car_list_accessors();
}

// Stand-ins, each in its update phase.
t_entity* create_stand_in_in_phase(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = create_stand_in(type, attributes);
    if (entity != nullptr) {
        const int32_t phase = type == ENTITY_TYPE_CAMERA ? UPDATE_PHASE_CAMERAS : UPDATE_PHASE_RACE;
        entity_list_insert(entity, LIST_TYPE_UPDATE, get_update_phase_list(phase), nullptr);
    }
    return entity;
}

int32_t note_message(t_entity_message message, t_entity* entity, const t_message_value& first,
                     t_message_arguments& further)
{
    t_received_message received{message, entity, first.entity, first.int_value, {}};
    for (std::size_t i = further.position; i < further.values.size(); ++i) {
        received.further.push_back(further.values[i]);
    }
    received_messages.push_back(received);
    return 1;
}

template <t_entity_type type> void register_stand_in()
{
    register_stand_in_class(type, create_stand_in_in_phase);
}

template <t_entity_type type> void register_stand_in_messages()
{
    for (int32_t message = 1; message < NUM_ENTITY_MESSAGES; ++message) {
        if (message == ENTITY_MESSAGE_LIST_CHILD_ADDED || message == ENTITY_MESSAGE_LIST_JOINED ||
            message == ENTITY_MESSAGE_LIST_CHILD_LEAVING || message == ENTITY_MESSAGE_LIST_LEAVING) {
            continue;
        }
        register_entity_message_handler(type, static_cast<t_entity_message>(message), note_message);
    }
}

constexpr t_entity_class_registration car_running_classes[] = {
    {ENTITY_TYPE_CAR, register_test_car, register_car_messages},
    {ENTITY_TYPE_CAMERA, register_stand_in<ENTITY_TYPE_CAMERA>, nullptr},
    {ENTITY_TYPE_CHECKPOINT, register_stand_in<ENTITY_TYPE_CHECKPOINT>, nullptr},
    {ENTITY_TYPE_DRIVER, register_stand_in<ENTITY_TYPE_DRIVER>,
     register_stand_in_messages<ENTITY_TYPE_DRIVER>},
    {ENTITY_TYPE_PLAYER, register_stand_in<ENTITY_TYPE_PLAYER>, nullptr},
    {ENTITY_TYPE_RACE, register_stand_in<ENTITY_TYPE_RACE>, register_stand_in_messages<ENTITY_TYPE_RACE>},
    {ENTITY_TYPE_RACE_ENGINEER, register_stand_in<ENTITY_TYPE_RACE_ENGINEER>,
     register_stand_in_messages<ENTITY_TYPE_RACE_ENGINEER>},
    {ENTITY_TYPE_UPDATE, register_update_entity_class, register_update_entity_messages},
    {ENTITY_TYPE_WORLD, register_world_entity_class, nullptr},
};

}  // namespace

t_vector3 ring_point(float fraction, float sideways)
{
    return ring_track_point(ring, fraction, sideways);
}

void car_running_test::SetUp()
{
    folder = make_test_folder("car_running");
    init_console();
    live_blocks_before = memory_statistics.live_blocks;
    received_messages.clear();
    set_car_frame_steps({});
    car_data.dimensions[0] = TEST_CAR_WIDTH;
    car_data.dimensions[2] = TEST_CAR_LENGTH;
    engine_data.average_kpl = 2.0f;
    fixture_car_data = &car_data;
    fixture_engine_data = &engine_data;
    build_ring_track(ring, RING_RADIUS, RING_NODES, track);
    set_session_track_data(&track);
    set_frame_dt(TEST_FRAME_DT);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_session_type(SESSION_TYPE_RACE);
    set_entity_class_registrations(car_running_classes);
    init_entity_system(ENTITY_POOL_CAPACITY);
    create_world_entity();
    create_update_entities();
    race = create_entity(ENTITY_TYPE_RACE);
    set_race_entity(race);
    for (int32_t index = CHECKPOINTS_PER_LAP - 1; index >= 0; --index) {
        t_entity* cp = create_entity(ENTITY_TYPE_CHECKPOINT,
                                     {entity_attr_int(INT_TYPE_CHECKPOINT_INDEX, index),
                                      entity_attr_float(FLOAT_TYPE_INTERPOLANT, index * (1.0f / 9.0f))});
        entity_list_insert(cp, LIST_TYPE_CHECKPOINT, race, nullptr);
    }
    for (t_entity* cp = get_entity_first(race, LIST_TYPE_CHECKPOINT); cp != nullptr;
         cp = get_entity_successor(cp, LIST_TYPE_CHECKPOINT)) {
        checkpoints.push_back(cp);
    }
    engineer = create_entity(ENTITY_TYPE_RACE_ENGINEER);
    entity_list_insert(engineer, LIST_TYPE_RACE_ENGINEER, race, nullptr);
}

void car_running_test::TearDown()
{
    destroy_world_family();
    EXPECT_EQ(count_used_entities(), 0);
    shutdown_entity_system();
    set_session_track_data(nullptr);
    set_car_frame_steps({});
    set_session_type(SESSION_TYPE_NONE);
    init_console();
    EXPECT_EQ(memory_statistics.live_blocks, live_blocks_before);
    remove_test_folder(folder);
}

t_entity* car_running_test::add_car(float distance, int32_t driver_index)
{
    t_entity* car = create_entity(ENTITY_TYPE_CAR, {entity_attr_int(INT_TYPE_DRIVER_INDEX, driver_index)});
    place_on_ring(car, distance);
    set_entity_float(car, FLOAT_TYPE_PREV_INTERPOLANT, distance);
    // Heading for the first checkpoint ahead of its place.
    const float fraction = get_car_lap_fraction(car);
    int32_t next = static_cast<int32_t>(fraction * CHECKPOINTS_PER_LAP) + 1;
    next %= CHECKPOINTS_PER_LAP;
    entity_list_insert(car, LIST_TYPE_CHECKPOINT, checkpoint(next), nullptr);
    t_entity* driver = create_entity(ENTITY_TYPE_DRIVER);
    entity_list_insert(driver, LIST_TYPE_DRIVER, car, nullptr);
    return car;
}

t_entity* car_running_test::add_player(int32_t id, t_entity* car)
{
    t_entity* player = create_entity(ENTITY_TYPE_PLAYER, {entity_attr_int(INT_TYPE_PLAYER_ID, id)});
    entity_list_insert(player, LIST_TYPE_PLAYER, race, get_last_in_entity_list(race, LIST_TYPE_PLAYER));
    if (car != nullptr) {
        entity_list_insert(car, LIST_TYPE_PLAYER_CAR, player, nullptr);
        set_entity_int(car, INT_TYPE_PLAYER_CAR, 1);
    }
    return player;
}

void car_running_test::place_on_ring(t_entity* car, float distance, float sideways)
{
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, distance);
    const float fraction = get_car_lap_fraction(car);
    const t_vector3 at = ring_point(fraction, sideways);
    set_entity_vector(car, VECTOR_TYPE_POSITION, {at.x, at.y, at.z, 1.0f});
    const float angle = TWO_PI * fraction;
    if (t_matrix* attitude = get_entity_attitude_pointer(car)) {
        set_matrix_direction(*attitude, {-std::sin(angle), 0.0f, std::cos(angle)});
    }
    set_entity_int(car, INT_TYPE_CURRENT_VERTEX, find_float_table_interval(track, fraction));
}

void car_running_test::move_car(t_entity* car, float distance)
{
    set_entity_float(car, FLOAT_TYPE_PREV_INTERPOLANT, get_car_track_distance(car));
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, distance);
}

t_entity* car_running_test::checkpoint(int32_t index)
{
    return checkpoints[static_cast<std::size_t>(index)];
}

std::vector<t_received_message> car_running_test::messages_of(t_entity_message message) const
{
    std::vector<t_received_message> found;
    for (const t_received_message& received : received_messages) {
        if (received.message == message) {
            found.push_back(received);
        }
    }
    return found;
}
