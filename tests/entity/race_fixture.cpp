#include "race_fixture.h"

#include <string>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_tv.h"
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

namespace {

const std::string CAMERA_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/cameratest";
constexpr float TEST_FRAME_DT = 0.05f;  // seconds

t_test_car_record& car_record(t_entity* car)
{
    return *get_entity_record<t_test_car_record>(car);
}

// Car.
int32_t* car_int_field(t_entity* car, t_int_type id)
{
    t_test_car_fields& fields = car_record(car).car;
    switch (id) {
    case INT_TYPE_BEHAVIOUR_TYPE:
        return &fields.behaviour_type;
    case INT_TYPE_CAR_RACE_STATE:
        return &fields.race_state;
    case INT_TYPE_LAST_LAP_FLAG:
        return &fields.last_lap_flag;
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
        return car_record(car).car.lap_table;
    case PTR_TYPE_CAR_DATA:
        return car_record(car).car.car_data;
    default:
        invalid_ptr_type(car, id);
    }
}
void set_car_ptr(t_entity* car, t_ptr_type id, void* pointer)
{
    switch (id) {
    case PTR_TYPE_LAP_TIME_ARRAY:
        car_record(car).car.lap_table = static_cast<t_lap_time_table*>(pointer);
        break;
    case PTR_TYPE_CAR_DATA:
        car_record(car).car.car_data = pointer;
        break;
    default:
        invalid_ptr_type(car, id);
    }
}

t_entity_links& car_links(t_entity* car, t_list_type list_type)
{
    switch (list_type) {
    case LIST_TYPE_CAR:
        return car_record(car).car.car;
    case LIST_TYPE_PLAYER_CAR:
        return car_record(car).car.player_car;
    default:
        invalid_list_type(car, list_type);
    }
}

template <t_entity* t_entity_links::*field> t_entity* get_link(t_entity* car, t_list_type list_type)
{
    return car_links(car, list_type).*field;
}
template <t_entity* t_entity_links::*field>
void set_link(t_entity* car, t_list_type list_type, t_entity* link)
{
    car_links(car, list_type).*field = link;
}

t_entity* get_car_first(t_entity* car, t_list_type list_type)
{
    if (list_type != LIST_TYPE_DRIVER) {
        invalid_list_type(car, list_type);
    }
    return car_record(car).car.first_driver;
}
void set_car_first(t_entity* car, t_list_type list_type, t_entity* first)
{
    if (list_type != LIST_TYPE_DRIVER) {
        invalid_list_type(car, list_type);
    }
    car_record(car).car.first_driver = first;
}

t_entity* create_test_car(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* car = alloc_entity(type);
    if (car == nullptr) {
        return nullptr;
    }
    set_identity_matrix(car_record(car).mobile.attitude);
    car_record(car).mobile.flags = MOBILE_FLAG_ALIVE;
    car_record(car).car.last_lap_flag = 2;
    apply_entity_attributes(car, attributes);
    entity_list_insert(car, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_CARS), nullptr);
    t_entity* race = get_race_entity();
    entity_list_insert(car, LIST_TYPE_CAR, race, get_last_in_entity_list(race, LIST_TYPE_CAR));
    return car;
}

void destroy_test_car(t_entity* car)
{
    clear_entity_list(car, LIST_TYPE_CAMERA_VIEWING);
    for (t_list_type list_type : {LIST_TYPE_UPDATE, LIST_TYPE_CAR, LIST_TYPE_PLAYER_CAR}) {
        entity_list_remove(car, list_type);
    }
    free_entity(car);
}

void register_test_car()
{
    register_vehicle_entity_class(ENTITY_TYPE_CAR);
    set_entity_class_record_size(ENTITY_TYPE_CAR, sizeof(t_test_car_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAR);
    ops.create = create_test_car;
    ops.destroy = destroy_test_car;
    ops.kill = destroy_test_car;
    ops.destroy_family = destroy_test_car;
    for (t_int_type id : {INT_TYPE_BEHAVIOUR_TYPE, INT_TYPE_CAR_RACE_STATE, INT_TYPE_LAST_LAP_FLAG}) {
        install_int_accessors(ENTITY_TYPE_CAR, id, {set_car_int, set_car_int, get_car_int});
    }
    for (t_ptr_type id : {PTR_TYPE_LAP_TIME_ARRAY, PTR_TYPE_CAR_DATA}) {
        install_ptr_accessors(ENTITY_TYPE_CAR, id, {get_car_ptr, set_car_ptr});
    }
    for (t_list_type list_type : {LIST_TYPE_CAR, LIST_TYPE_PLAYER_CAR}) {
        install_list_accessors(ENTITY_TYPE_CAR, list_type,
                               {nullptr, nullptr, get_link<&t_entity_links::parent>,
                                set_link<&t_entity_links::parent>, get_link<&t_entity_links::successor>,
                                set_link<&t_entity_links::successor>, get_link<&t_entity_links::predecessor>,
                                set_link<&t_entity_links::predecessor>});
    }
    install_list_accessors(
        ENTITY_TYPE_CAR, LIST_TYPE_DRIVER,
        {get_car_first, set_car_first, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
}

// Race and players share one record: the links of every list type and two ints.
struct t_test_owner_record {
    t_entity* first[NUM_LIST_TYPES];
    t_entity_links links[NUM_LIST_TYPES];
    int32_t id;  // INT_TYPE_PLAYER_ID or INT_TYPE_TRIGGER_SETUP_MODE
};

t_test_owner_record& owner_record(t_entity* entity)
{
    return *get_entity_record<t_test_owner_record>(entity);
}

t_entity* get_owner_first(t_entity* entity, t_list_type list_type)
{
    return owner_record(entity).first[list_type];
}
void set_owner_first(t_entity* entity, t_list_type list_type, t_entity* link)
{
    owner_record(entity).first[list_type] = link;
}
t_entity* get_owner_parent(t_entity* entity, t_list_type list_type)
{
    return owner_record(entity).links[list_type].parent;
}
void set_owner_parent(t_entity* entity, t_list_type list_type, t_entity* link)
{
    owner_record(entity).links[list_type].parent = link;
}
t_entity* get_owner_successor(t_entity* entity, t_list_type list_type)
{
    return owner_record(entity).links[list_type].successor;
}
void set_owner_successor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    owner_record(entity).links[list_type].successor = link;
}
t_entity* get_owner_predecessor(t_entity* entity, t_list_type list_type)
{
    return owner_record(entity).links[list_type].predecessor;
}
void set_owner_predecessor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    owner_record(entity).links[list_type].predecessor = link;
}
int32_t get_owner_int(t_entity* entity, t_int_type)
{
    return owner_record(entity).id;
}
void set_owner_int(t_entity* entity, t_int_type, int32_t value)
{
    owner_record(entity).id = value;
}

constexpr t_list_accessors owner_list_accessors = {
    get_owner_first,     set_owner_first,     get_owner_parent,      set_owner_parent,
    get_owner_successor, set_owner_successor, get_owner_predecessor, set_owner_predecessor,
};

t_entity* create_owner(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        apply_entity_attributes(entity, attributes);
    }
    return entity;
}

void destroy_owner(t_entity* entity)
{
    for (int32_t list_type = LIST_TYPE_CAMERA; list_type < NUM_LIST_TYPES; ++list_type) {
        auto type = static_cast<t_list_type>(list_type);
        if (owner_record(entity).first[list_type] != nullptr) {
            clear_entity_list(entity, type);
        }
        entity_list_remove(entity, type);
    }
    if (get_race_entity() == entity) {
        set_race_entity(nullptr);
    }
    free_entity(entity);
}

void register_test_owner(t_entity_type type, t_int_type id)
{
    set_entity_class_record_size(type, sizeof(t_test_owner_record));
    t_entity_class_ops& ops = get_entity_class_ops(type);
    ops.create = create_owner;
    ops.destroy = destroy_owner;
    ops.kill = destroy_owner;
    ops.destroy_family = destroy_owner;
    install_int_accessors(type, id, {set_owner_int, set_owner_int, get_owner_int});
    for (int32_t list_type = LIST_TYPE_CAMERA; list_type < NUM_LIST_TYPES; ++list_type) {
        install_list_accessors(type, static_cast<t_list_type>(list_type), owner_list_accessors);
    }
}

void register_test_race()
{
    register_test_owner(ENTITY_TYPE_RACE, INT_TYPE_TRIGGER_SETUP_MODE);
}

void register_test_player()
{
    register_test_owner(ENTITY_TYPE_PLAYER, INT_TYPE_PLAYER_ID);
}

constexpr t_entity_class_registration race_test_classes[] = {
    {ENTITY_TYPE_CAR, register_test_car, nullptr},
    {ENTITY_TYPE_CAMERA, register_camera_entity_class, register_camera_entity_messages},
    {ENTITY_TYPE_PLAYER, register_test_player, nullptr},
    {ENTITY_TYPE_RACE, register_test_race, nullptr},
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
