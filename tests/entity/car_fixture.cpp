#include "car_fixture.h"

#include <filesystem>
#include <string>

#include "../databases/track_file_writer.h"
#include "behaviour/ai_accel.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_surface.h"
#include "databases/track/track_data.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/obstacle/ob_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/special/checkpt/cp_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "support/race/stand_in.h"

namespace fs = std::filesystem;

int32_t car_state_messages = 0;
int32_t last_car_state_message = -1;

namespace {

const std::string CAR_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/cartest";
constexpr float TEST_FRAME_DT = 0.05f;  // seconds

t_3d_object_id test_car_database = NO_3D_OBJECT;

// Every car type wears the test car.
t_car_shape find_test_car_shape(const char*)
{
    const t_3d_object_id id = find_3d_object_by_name(test_car_database, "CARTEST");
    return {id != NO_3D_OBJECT, static_cast<uint32_t>(id), true, {1.8f, 1.2f, 4.4f}};
}

void register_stand_in(t_entity_type type)
{
    register_stand_in_class(type, create_linked_stand_in);
}

int32_t count_state_message(t_entity_message, t_entity*, const t_message_value& first, t_message_arguments&)
{
    ++car_state_messages;
    last_car_state_message = first.int_value;
    return 0;
}

void register_test_car_messages()
{
    register_entity_message_handler(ENTITY_TYPE_CAR, ENTITY_MESSAGE_CAR_RACE_STATE_CHANGED,
                                    count_state_message);
}

constexpr t_entity_class_registration car_test_classes[] = {
    {ENTITY_TYPE_CAR, register_car_entity_class, register_test_car_messages},
    {ENTITY_TYPE_CHECKPOINT, register_checkpoint_entity_class, nullptr},
    {ENTITY_TYPE_DRIVER, register_driver_entity_class, register_driver_messages},
    {ENTITY_TYPE_OBSTACLE, register_obstacle_entity_class, register_obstacle_entity_messages},
    {ENTITY_TYPE_PLAYER, [] { register_stand_in(ENTITY_TYPE_PLAYER); }, nullptr},
    {ENTITY_TYPE_RACE, [] { register_stand_in(ENTITY_TYPE_RACE); }, nullptr},
    {ENTITY_TYPE_SOUND_EFFECT, [] { register_stand_in(ENTITY_TYPE_SOUND_EFFECT); }, nullptr},
    {ENTITY_TYPE_UPDATE, register_update_entity_class, register_update_entity_messages},
    {ENTITY_TYPE_WORLD, register_world_entity_class, nullptr},
};

}  // namespace

t_entity* get_test_checkpoint(int32_t index)
{
    t_entity* checkpoint = get_entity_first(get_race_entity(), LIST_TYPE_CHECKPOINT);
    for (int32_t i = 0; i < index && checkpoint != nullptr; ++i) {
        checkpoint = get_entity_successor(checkpoint, LIST_TYPE_CHECKPOINT);
    }
    return checkpoint;
}

int32_t find_test_driver()
{
    for (int32_t i = 2; i < DRIVER_COUNT; ++i) {
        if (get_driver_team_id(get_driver(i)) >= 0) {
            return i;
        }
    }
    return -1;
}

void car_test::SetUp()
{
    folder = make_test_folder("car");
    init_console();
    fs::copy(fs::path(KVR_DIST_DIR) / "data", "data", fs::copy_options::recursive);
    database = load_3d_object_database(CAR_DATABASE.c_str());
    test_car_database = database;
    set_car_shape_lookup(find_test_car_shape);
    load_game_databases(1, nullptr);
    // The ground surfaces come with a track; the ring track has none of its own.
    load_surface_database();
    write_test_file("data/trk_ring.dat",
                    write_track_file(make_ring_track(TEST_RING_RADIUS, TEST_RING_NODES)));
    track = load_track_data_file("data\\trk_ring.dat");
    set_session_track_data(track);
    live_blocks_before = memory_statistics.live_blocks;
    car_state_messages = 0;
    last_car_state_message = -1;
    set_entity_class_registrations(car_test_classes);
    init_entity_system(ENTITY_POOL_CAPACITY);
    set_frame_dt(TEST_FRAME_DT);
    set_human_player_count(1);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_session_type(SESSION_TYPE_RACE);
    set_skill_level(SKILL_LEVEL_HARD);
    set_mandatory_pit_stops(0);
    set_car_cockpit_database(database, "CPIT00");
    get_car_links() = {};
    // As the game starts: a placed car takes its first limits, gear and wheel speeds.
    install_ai_acceleration_links();
    create_world_entity();
    create_update_entities();
    t_entity* race = create_entity(ENTITY_TYPE_RACE);
    entity_list_insert(race, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    set_race_entity(race);
    create_checkpoints();
}

void car_test::TearDown()
{
    destroy_world_family();
    EXPECT_EQ(count_used_entities(), 0);
    shutdown_entity_system();
    get_car_links() = {};
    set_car_cockpit_database(NO_3D_OBJECT, nullptr);
    // The entity system's console commands.
    init_console();
    EXPECT_EQ(memory_statistics.live_blocks, live_blocks_before);
    set_session_track_data(nullptr);
    free_track_data(track);
    free_game_databases(1);
    set_car_shape_lookup(nullptr);
    free_3d_object_database(database);
    remove_test_folder(folder);
}
