#include "car_model_fixture.h"

#include <filesystem>
#include <string>

#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/special/checkpt/cp_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "physics/car_controls.h"
#include "physics/ph_world.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "support/race/stand_in.h"

namespace fs = std::filesystem;

std::vector<int32_t> played_car_sounds;

namespace {

const std::string CAR_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/cartest";
t_3d_object_id test_car_database = NO_3D_OBJECT;

t_car_shape find_test_car_shape(const char*)
{
    const t_3d_object_id id = find_3d_object_by_name(test_car_database, "CARTEST");
    return {id != NO_3D_OBJECT, static_cast<uint32_t>(id), true, {1.8f, 1.2f, 4.4f}};
}

void note_sound(t_entity*, int32_t sound, const t_vector3&, const t_vector3&, float)
{
    played_car_sounds.push_back(sound);
}

// A driver of the team, not one of the two players' own.
int32_t find_team_driver(int32_t team_id)
{
    for (int32_t i = 2; i < DRIVER_COUNT; ++i) {
        if (get_driver_team_id(get_driver(i)) == team_id) {
            return i;
        }
    }
    return -1;
}

}  // namespace

const t_entity_class_registration car_model_test_classes[CAR_MODEL_TEST_CLASS_COUNT] = {
    {ENTITY_TYPE_CAR, register_car_entity_class, nullptr},
    {ENTITY_TYPE_CHECKPOINT, register_checkpoint_entity_class, nullptr},
    {ENTITY_TYPE_DRIVER, register_driver_entity_class, register_driver_messages},
    {ENTITY_TYPE_PLAYER, register_player_entity_class, nullptr},
    {ENTITY_TYPE_RACE, [] { register_stand_in_class(ENTITY_TYPE_RACE, create_linked_stand_in); }, nullptr},
    {ENTITY_TYPE_SOUND_EFFECT,
     [] { register_stand_in_class(ENTITY_TYPE_SOUND_EFFECT, create_linked_stand_in); }, nullptr},
    {ENTITY_TYPE_UPDATE, register_update_entity_class, register_update_entity_messages},
    {ENTITY_TYPE_WORLD, register_world_entity_class, nullptr},
};

void car_model_test::SetUp()
{
    folder = make_test_folder("car_model");
    init_console();
    fs::copy(fs::path(KVR_DIST_DIR) / "data", "data", fs::copy_options::recursive);
    fs::create_directories("logfile");
    database = load_3d_object_database(CAR_DATABASE.c_str());
    test_car_database = database;
    set_car_shape_lookup(find_test_car_shape);
    load_game_databases(1, nullptr);
    build_ring_track(ring, 200.0f, 360, track);
    set_session_track_data(&track);
    // Console registrations from here on are freed by the console's restart in TearDown.
    live_blocks_before = memory_statistics.live_blocks;
    init_game_options(0);
    physics_init();
    car_model_init();
    clear_car_model_services();
    t_car_model_services services{};
    services.play_car_model_sound = note_sound;
    add_car_model_services(services);
    played_car_sounds.clear();
    set_entity_class_registrations(car_model_test_classes);
    init_entity_system(ENTITY_POOL_CAPACITY);
    set_frame_dt(0.01f);
    set_time_acceleration(1.0f);
    physics_set_step(0.01f);
    set_replay_mode(REPLAY_MODE_IDLE);
    reset_simulation_random_seed();
    set_human_player_count(1);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_session_type(SESSION_TYPE_RACE);
    set_skill_level(SKILL_LEVEL_HARD);
    set_car_cockpit_database(database, "CPIT00");
    get_car_links() = {};
    create_world_entity();
    create_update_entities();
    t_entity* race = create_entity(ENTITY_TYPE_RACE);
    entity_list_insert(race, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    set_race_entity(race);
    create_checkpoints();
}

void car_model_test::TearDown()
{
    destroy_all_car_models();
    destroy_all_rigid_bodies();
    clear_car_model_services();
    destroy_world_family();
    EXPECT_EQ(count_used_entities(), 0);
    shutdown_entity_system();
    get_car_links() = {};
    set_car_cockpit_database(NO_3D_OBJECT, nullptr);
    init_console();
    EXPECT_EQ(memory_statistics.live_blocks, live_blocks_before);
    set_session_track_data(nullptr);
    free_game_databases(1);
    set_car_shape_lookup(nullptr);
    free_3d_object_database(database);
    remove_test_folder(folder);
}

t_car_model* car_model_test::add_player_car(int32_t player_id, int32_t team_id)
{
    const int32_t driver = find_team_driver(team_id);
    EXPECT_GE(driver, 0) << "team " << team_id;
    t_entity* checkpoint = get_entity_first(get_race_entity(), LIST_TYPE_CHECKPOINT);
    t_entity* car = create_car_with_driver(1, 1, driver, checkpoint);
    t_entity* player = create_entity(ENTITY_TYPE_PLAYER, {entity_attr_int(INT_TYPE_PLAYER_ID, player_id)});
    entity_list_insert(car, LIST_TYPE_PLAYER_CAR, player, nullptr);
    for (int32_t assist = 0; assist < DRIVER_ASSIST_COUNT; ++assist) {
        set_player_assist(player_id, assist, 1);
    }
    t_car_model* model = create_car_model(car, nullptr);
    set_entity_ptr(player, PTR_TYPE_CAR_MODEL, model);
    return model;
}

int32_t car_model_test::find_team_with_engine(int32_t engine_type)
{
    for (int32_t id = 0; id < TEAM_SLOT_COUNT; ++id) {
        const t_team_record* team = get_team_by_id(id);
        if (team != nullptr && team->name != nullptr && team->engine_type == engine_type &&
            find_team_driver(id) >= 0) {
            return id;
        }
    }
    return -1;
}
