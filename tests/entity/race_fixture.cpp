#include "race_fixture.h"

#include <string>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "support/race/car_field.h"
#include "support/race/stand_in.h"

namespace {

const std::string CAMERA_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/cameratest";
constexpr float TEST_FRAME_DT = 0.05f;  // seconds

// A car on the car class's record, with a lap table and car data that a test may give it.
struct t_test_car_record {
    t_car_record car;
    t_lap_time_table* lap_table;
    void* car_data;
};

t_test_car_record& test_car(t_entity* car)
{
    return *get_entity_record<t_test_car_record>(car);
}

int32_t* car_int_field(t_entity* car, t_int_type id)
{
    t_car_record& record = test_car(car).car;
    switch (id) {
    case INT_TYPE_BEHAVIOUR_TYPE:
        return &record.behaviour_type;
    case INT_TYPE_CAR_RACE_STATE:
        return &record.race_state;
    case INT_TYPE_LAST_LAP_FLAG:
        return &record.last_lap_flag;
    default:
        invalid_int_type(car, id);
    }
}
int32_t get_car_int(t_entity* car, t_int_type id)
{
    return *car_int_field(car, id);
}
void set_car_int(t_entity* car, t_int_type id, int32_t value)
{
    *car_int_field(car, id) = value;
}

void* get_car_ptr(t_entity* car, t_ptr_type id)
{
    switch (id) {
    case PTR_TYPE_LAP_TIME_ARRAY:
        return test_car(car).lap_table;
    case PTR_TYPE_CAR_DATA:
        return test_car(car).car_data;
    default:
        invalid_ptr_type(car, id);
    }
}
void set_car_ptr(t_entity* car, t_ptr_type id, void* pointer)
{
    switch (id) {
    case PTR_TYPE_LAP_TIME_ARRAY:
        test_car(car).lap_table = static_cast<t_lap_time_table*>(pointer);
        break;
    case PTR_TYPE_CAR_DATA:
        test_car(car).car_data = pointer;
        break;
    default:
        invalid_ptr_type(car, id);
    }
}

t_entity* create_test_car(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* car = alloc_entity(type);
    if (car == nullptr) {
        return nullptr;
    }
    t_car_record& record = test_car(car).car;
    start_field_car(record.vehicle.mobile);
    record.last_lap_flag = LAST_LAP_FLAG_RUNNING;
    apply_entity_attributes(car, attributes);
    join_race_field(car);
    return car;
}

void register_test_car()
{
    register_vehicle_entity_class(ENTITY_TYPE_CAR);
    set_entity_class_record_size(ENTITY_TYPE_CAR, sizeof(t_test_car_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAR);
    ops.create = create_test_car;
    ops.destroy = leave_race_field;
    ops.kill = leave_race_field;
    ops.destroy_family = leave_race_field;
    for (t_int_type id : {INT_TYPE_BEHAVIOUR_TYPE, INT_TYPE_CAR_RACE_STATE, INT_TYPE_LAST_LAP_FLAG}) {
        install_int_accessors(ENTITY_TYPE_CAR, id, {set_car_int, set_car_int, get_car_int});
    }
    for (t_ptr_type id : {PTR_TYPE_LAP_TIME_ARRAY, PTR_TYPE_CAR_DATA}) {
        install_ptr_accessors(ENTITY_TYPE_CAR, id, {get_car_ptr, set_car_ptr});
    }
    register_car_list_accessors();
}

constexpr t_entity_class_registration race_test_classes[] = {
    {ENTITY_TYPE_CAR, register_test_car, nullptr},
    {ENTITY_TYPE_CAMERA, register_camera_entity_class, register_camera_entity_messages},
    {ENTITY_TYPE_PLAYER, [] { register_stand_in_class(ENTITY_TYPE_PLAYER); }, nullptr},
    {ENTITY_TYPE_RACE, [] { register_stand_in_class(ENTITY_TYPE_RACE); }, nullptr},
    {ENTITY_TYPE_UPDATE, register_update_entity_class, register_update_entity_messages},
    {ENTITY_TYPE_WORLD, register_world_entity_class, nullptr},
};

}  // namespace

t_entity* create_race_test_car(float interpolant, float x, float z)
{
    return create_entity(ENTITY_TYPE_CAR, {entity_attr_float(FLOAT_TYPE_INTERPOLANT, interpolant),
                                           entity_attr_vector(VECTOR_TYPE_POSITION, x, 0.0, z, 1.0)});
}

t_entity* create_race_test_player(int32_t id, t_entity* car, t_entity* camera)
{
    t_entity* race = get_race_entity();
    t_entity* player = create_entity(ENTITY_TYPE_PLAYER, {entity_attr_int(INT_TYPE_PLAYER_ID, id)});
    entity_list_insert(player, LIST_TYPE_PLAYER, race, get_last_in_entity_list(race, LIST_TYPE_PLAYER));
    entity_list_insert(player, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    if (car != nullptr) {
        entity_list_insert(car, LIST_TYPE_PLAYER_CAR, player, nullptr);
    }
    if (camera != nullptr) {
        entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
    }
    return player;
}

t_entity* get_test_race()
{
    return get_race_entity();
}

void race_test::SetUp()
{
    folder = make_test_folder("race");
    init_console();
    // The database's loader keeps a few blocks of its own for the whole process.
    database = load_3d_object_database(CAMERA_DATABASE.c_str());
    live_blocks_before = memory_statistics.live_blocks;
    set_entity_class_registrations(race_test_classes);
    init_entity_system(ENTITY_POOL_CAPACITY);
    init_camera_module(database);
    find_camera_scene_cameras(database);
    set_camera_track_scene(find_3d_object_by_name(database, "TRACK"));
    set_frame_dt(TEST_FRAME_DT);
    game_run_state.in_game_events_popped = 0;
    set_human_player_count(1);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_replay_mode(REPLAY_MODE_IDLE);
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        set_player_camera_view(player, CAMERA_SUB_TYPE_CHASE);
    }
    create_world_entity();
    create_update_entities();
    t_entity* race = create_entity(ENTITY_TYPE_RACE);
    entity_list_insert(race, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    set_race_entity(race);
}

void race_test::TearDown()
{
    destroy_world_family();
    EXPECT_EQ(count_used_entities(), 0);
    free_tv_camera_list();
    set_camera_track_scene(NO_3D_OBJECT);
    shutdown_entity_system();
    game_run_state.in_game_events_popped = 1;
    init_console();
    if (count_blocks) {
        EXPECT_EQ(memory_statistics.live_blocks, live_blocks_before);
    }
    free_3d_object_database(database);
    remove_test_folder(folder);
}
