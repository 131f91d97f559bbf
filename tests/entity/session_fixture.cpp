#include "session_fixture.h"

#include <array>
#include <string>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/special/checkpt/cp_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_creat.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/special/trigger/tr_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "screens/i_hud.h"
#include "support/race/car_field.h"
#include "support/race/ring_track.h"

std::vector<t_placed_car> placed_cars;

namespace {

const std::string CAMERA_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/cameratest";
constexpr float TEST_FRAME_DT = 0.05f;  // seconds

// Every attribute the race and the drivers read of a car or a player, kept in tables.
struct t_stand_in_fields {
    std::array<int32_t, NUM_INT_TYPES> ints;
    std::array<float, NUM_FLOAT_TYPES> floats;
    std::array<void*, NUM_PTR_TYPES> pointers;
    std::array<t_entity*, NUM_LIST_TYPES> first;
    std::array<t_entity_links, NUM_LIST_TYPES> links;
    t_lap_time_table laps;
    std::array<float, CHECKPOINTS_PER_LAP> best_lap;
    std::array<float, CHECKPOINTS_PER_LAP> checkpoint_times;
};

struct t_stand_in_record {
    t_mobile_record mobile;
    t_vehicle_fields vehicle;
    t_stand_in_fields fields;
};

t_stand_in_fields& fields(t_entity* entity)
{
    return get_entity_record<t_stand_in_record>(entity)->fields;
}

int32_t get_int(t_entity* entity, t_int_type id)
{
    return fields(entity).ints[static_cast<std::size_t>(id)];
}
void set_int(t_entity* entity, t_int_type id, int32_t value)
{
    fields(entity).ints[static_cast<std::size_t>(id)] = value;
}
float get_float(t_entity* entity, t_float_type id)
{
    return fields(entity).floats[static_cast<std::size_t>(id)];
}
void set_float(t_entity* entity, t_float_type id, float value)
{
    fields(entity).floats[static_cast<std::size_t>(id)] = value;
}
void* get_ptr(t_entity* entity, t_ptr_type id)
{
    return fields(entity).pointers[static_cast<std::size_t>(id)];
}
void set_ptr(t_entity* entity, t_ptr_type id, void* pointer)
{
    fields(entity).pointers[static_cast<std::size_t>(id)] = pointer;
}

t_entity* get_first(t_entity* entity, t_list_type list_type)
{
    return fields(entity).first[static_cast<std::size_t>(list_type)];
}
void set_first(t_entity* entity, t_list_type list_type, t_entity* link)
{
    fields(entity).first[static_cast<std::size_t>(list_type)] = link;
}
template <t_entity* t_entity_links::*field> t_entity* get_link(t_entity* entity, t_list_type list_type)
{
    return fields(entity).links[static_cast<std::size_t>(list_type)].*field;
}
template <t_entity* t_entity_links::*field>
void set_link(t_entity* entity, t_list_type list_type, t_entity* link)
{
    fields(entity).links[static_cast<std::size_t>(list_type)].*field = link;
}

constexpr t_list_accessors member_accessors = {
    nullptr,
    nullptr,
    get_link<&t_entity_links::parent>,
    set_link<&t_entity_links::parent>,
    get_link<&t_entity_links::successor>,
    set_link<&t_entity_links::successor>,
    get_link<&t_entity_links::predecessor>,
    set_link<&t_entity_links::predecessor>,
};
constexpr t_list_accessors owner_accessors = {get_first, set_first, nullptr, nullptr,
                                              nullptr,   nullptr,   nullptr, nullptr};

constexpr std::array car_ints = {
    INT_TYPE_RACE_POSITION,
    INT_TYPE_CATEGORY_RACE_POSITION,
    INT_TYPE_LAP_NUMBER,
    INT_TYPE_LAST_LAP_FLAG,
    INT_TYPE_CAR_RACE_STATE,
    INT_TYPE_DRIVER_INDEX,
    INT_TYPE_PLAYER_CAR,
    INT_TYPE_ENTITY_PLAYER_TYPE,
    INT_TYPE_BEHAVIOUR_TYPE,
    INT_TYPE_CURRENT_GAP,
    INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED,
    INT_TYPE_TEAM_INDEX,
};
constexpr std::array car_floats = {FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE, FLOAT_TYPE_PIT_RESHOD_TIME};

t_entity* create_stand_in_car(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* car = alloc_entity(type);
    if (car == nullptr) {
        return nullptr;
    }
    t_stand_in_record& record = *get_entity_record<t_stand_in_record>(car);
    start_field_car(record.mobile);
    record.fields.ints[INT_TYPE_LAST_LAP_FLAG] = LAST_LAP_FLAG_RUNNING;
    record.fields.ints[INT_TYPE_LAP_NUMBER] = -1;
    record.fields.pointers[PTR_TYPE_LAP_TIME_ARRAY] = &record.fields.laps;
    record.fields.pointers[PTR_TYPE_BEST_LAP_ARRAY] = record.fields.best_lap.data();
    record.fields.pointers[PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY] = record.fields.checkpoint_times.data();
    apply_entity_attributes(car, attributes);
    join_race_field(car);
    return car;
}

void destroy_stand_in_car_family(t_entity* car)
{
    destroy_entity_list_members(car, LIST_TYPE_DRIVER);
    destroy_entity(car);
}

void register_stand_in_car()
{
    register_vehicle_entity_class(ENTITY_TYPE_CAR);
    set_entity_class_record_size(ENTITY_TYPE_CAR, sizeof(t_stand_in_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAR);
    ops.create = create_stand_in_car;
    ops.destroy = leave_race_field;
    ops.kill = leave_race_field;
    ops.destroy_family = destroy_stand_in_car_family;
    for (t_int_type id : car_ints) {
        install_int_accessors(ENTITY_TYPE_CAR, id, {set_int, set_int, get_int});
    }
    for (t_float_type id : car_floats) {
        install_float_accessors(ENTITY_TYPE_CAR, id, {set_float, get_float, set_float});
    }
    for (t_ptr_type id : {PTR_TYPE_LAP_TIME_ARRAY, PTR_TYPE_BEST_LAP_ARRAY, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY,
                          PTR_TYPE_DRIVER, PTR_TYPE_CAR_ENGINE_DATA, PTR_TYPE_CAR_GEARBOX_DATA}) {
        install_ptr_accessors(ENTITY_TYPE_CAR, id, {get_ptr, set_ptr});
    }
    for (t_list_type list_type : {LIST_TYPE_CAR, LIST_TYPE_CHECKPOINT, LIST_TYPE_PLAYER_CAR}) {
        install_list_accessors(ENTITY_TYPE_CAR, list_type, member_accessors);
    }
    install_list_accessors(ENTITY_TYPE_CAR, LIST_TYPE_DRIVER, owner_accessors);
}

t_entity* create_stand_in_player(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* player = alloc_entity(type);
    if (player == nullptr) {
        return nullptr;
    }
    apply_entity_attributes(player, attributes);
    t_entity* race = get_race_entity();
    entity_list_insert(player, LIST_TYPE_PLAYER, race, get_last_in_entity_list(race, LIST_TYPE_PLAYER));
    entity_list_insert(player, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    return player;
}

void destroy_stand_in_player(t_entity* player)
{
    clear_entity_list(player, LIST_TYPE_PLAYER_CAR);
    clear_entity_list(player, LIST_TYPE_PLAYER_CAMERA);
    clear_entity_list(player, LIST_TYPE_PLAYER_MIRROR);
    entity_list_remove(player, LIST_TYPE_PLAYER);
    entity_list_remove(player, LIST_TYPE_UPDATE);
    free_entity(player);
}

void register_stand_in_player()
{
    set_entity_class_record_size(ENTITY_TYPE_PLAYER, sizeof(t_stand_in_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_PLAYER);
    ops.create = create_stand_in_player;
    ops.destroy = destroy_stand_in_player;
    ops.kill = destroy_stand_in_player;
    ops.destroy_family = destroy_stand_in_player;
    install_int_accessors(ENTITY_TYPE_PLAYER, INT_TYPE_PLAYER_ID, {set_int, set_int, get_int});
    install_ptr_accessors(ENTITY_TYPE_PLAYER, PTR_TYPE_CAR_MODEL, {get_ptr, set_ptr});
    for (t_list_type list_type : {LIST_TYPE_PLAYER, LIST_TYPE_UPDATE}) {
        install_list_accessors(ENTITY_TYPE_PLAYER, list_type, member_accessors);
    }
    for (t_list_type list_type : {LIST_TYPE_PLAYER_CAR, LIST_TYPE_PLAYER_CAMERA, LIST_TYPE_PLAYER_MIRROR}) {
        install_list_accessors(ENTITY_TYPE_PLAYER, list_type, owner_accessors);
    }
}

constexpr t_entity_class_registration session_test_classes[] = {
    {ENTITY_TYPE_CAR, register_stand_in_car, nullptr},
    {ENTITY_TYPE_CAMERA, register_camera_entity_class, register_camera_entity_messages},
    {ENTITY_TYPE_CHECKPOINT, register_checkpoint_entity_class, nullptr},
    {ENTITY_TYPE_DRIVER, register_driver_entity_class, register_driver_messages},
    {ENTITY_TYPE_PLAYER, register_stand_in_player, nullptr},
    {ENTITY_TYPE_RACE, register_race_entity_class, register_race_messages},
    {ENTITY_TYPE_RACE_ENGINEER, register_race_engineer_entity_class, register_race_engineer_messages},
    {ENTITY_TYPE_TRIGGER, register_trigger_entity_class, nullptr},
    {ENTITY_TYPE_UPDATE, register_update_entity_class, register_update_entity_messages},
    {ENTITY_TYPE_WORLD, register_world_entity_class, nullptr},
};

void record_placed_car(t_entity* car, int32_t grid_position, int32_t class_position, float start)
{
    placed_cars.push_back({car, grid_position, class_position, start});
}

t_ring_track ring;

// The ring with a grid and practice starts of its own, and a reference lap for each category.
void fill_ring_track(t_track_data& track)
{
    build_ring_track(ring, SESSION_TRACK_RADIUS, SESSION_TRACK_NODES, track);
    track.grid_length = 1000.0f;  // unlike the lap length, so that each use shows which it takes
    track.start_fraction = 0.9f;
    track.practice_spacing_scale = 1.0f / (30.0f * track.lap_length);
    track.reference_lap_times[0] = 60.0f;
    track.reference_lap_times[1] = 70.0f;
    track.reference_lap_times[2] = 80.0f;
}

void fill_drivers()
{
    for (int32_t category = 0; category < DRIVER_CATEGORY_COUNT; ++category) {
        get_team(category, 0)->category = static_cast<uint8_t>(category);
    }
    for (int32_t i = 0; i < DRIVER_COUNT; ++i) {
        t_driver_record& driver = *get_driver(i);
        driver.team_id = static_cast<int16_t>((i % DRIVER_CATEGORY_COUNT) * 9);
        driver.abilities.fill(0.5f);
        driver.track_values.fill(0.5f);
        driver.emotions.fill(0.0f);
        driver.relationships = {};
        driver.age = 30;
        driver.career_flag = 0;
    }
}

}  // namespace

t_entity* create_session_car(int32_t driver_index, float interpolant)
{
    t_entity* car = create_entity(ENTITY_TYPE_CAR, {entity_attr_float(FLOAT_TYPE_INTERPOLANT, interpolant),
                                                    entity_attr_int(INT_TYPE_DRIVER_INDEX, driver_index)});
    t_entity* driver = create_entity(ENTITY_TYPE_DRIVER, {entity_attr_int(INT_TYPE_ID, driver_index),
                                                          entity_attr_parent(LIST_TYPE_DRIVER, car)});
    init_driver_from_database(driver);
    return car;
}

t_entity* create_session_player(int32_t id, t_entity* car)
{
    t_entity* player = create_entity(ENTITY_TYPE_PLAYER, {entity_attr_int(INT_TYPE_PLAYER_ID, id)});
    entity_list_insert(car, LIST_TYPE_PLAYER_CAR, player, nullptr);
    set_entity_int(car, INT_TYPE_PLAYER_CAR, 1);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, 0.0f);
    entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
    set_camera_viewed_entity(camera, car);
    return player;
}

void cross_line(t_entity* car)
{
    send_entity_message(ENTITY_MESSAGE_CHECKPOINT_PASSED, get_race_entity(), car, {find_first_checkpoint()});
}

void session_test::SetUp()
{
    folder = make_test_folder("session");
    init_console();
    database = load_3d_object_database(CAMERA_DATABASE.c_str());
    live_blocks_before = memory_statistics.live_blocks;
    set_entity_class_registrations(session_test_classes);
    init_entity_system(ENTITY_POOL_CAPACITY);
    init_camera_module(database);
    find_camera_scene_cameras(database);
    set_camera_track_scene(find_3d_object_by_name(database, "TRACK"));
    set_frame_dt(TEST_FRAME_DT);
    game_run_state = {};
    game_run_state.in_game_events_popped = 1;
    set_human_player_count(1);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_skill_level(SKILL_LEVEL_NORMAL);
    set_number_of_laps(3);
    set_replay_mode(REPLAY_MODE_IDLE);
    set_session_type(SESSION_TYPE_RACE);
    set_hud_race_state(HUD_RACE_STATE_LIGHTS_OFF);
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        set_player_camera_view(player, CAMERA_SUB_TYPE_CHASE);
        set_player_driver(player, player);
    }
    fill_drivers();
    fill_ring_track(track);
    set_session_track_data(&track);
    placed_cars.clear();
    t_race_services services{};
    services.place_car = record_placed_car;
    set_race_services(services);
    create_world_entity();
    create_update_entities();
    create_race_entities();
    create_checkpoints();
}

void session_test::TearDown()
{
    destroy_world_family();
    EXPECT_EQ(get_race_entity(), nullptr);
    EXPECT_EQ(count_used_entities(), 0);
    set_race_services({});
    set_session_track_data(nullptr);
    free_tv_camera_list();
    set_camera_track_scene(NO_3D_OBJECT);
    shutdown_entity_system();
    game_run_state.in_game_events_popped = 1;
    init_console();
    EXPECT_EQ(memory_statistics.live_blocks, live_blocks_before);
    free_3d_object_database(database);
    remove_test_folder(folder);
}
