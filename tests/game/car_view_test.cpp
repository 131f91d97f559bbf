// The real car class drawn by the race view: built cars with their liveries and posed parts on
// the test track.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "../graphics/device_fixture.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_tyre.h"
#include "databases/track/track_load.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/game_main.h"
#include "game/view/g_render.h"
#include "game/view/g_view3d.h"
#include "graphics/device/texture_formats.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "host/host_files.h"
#include "platform/console.h"
#include "support/race/stand_in.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;

constexpr t_entity_class_registration CAR_VIEW_CLASSES[] = {
    {ENTITY_TYPE_CAR, register_car_entity_class, nullptr},
    {ENTITY_TYPE_CAMERA, register_camera_entity_class, register_camera_entity_messages},
    {ENTITY_TYPE_DRIVER, register_driver_entity_class, register_driver_messages},
    {ENTITY_TYPE_PLAYER, [] { register_stand_in_class(ENTITY_TYPE_PLAYER); }, nullptr},
    {ENTITY_TYPE_RACE, [] { register_stand_in_class(ENTITY_TYPE_RACE); }, nullptr},
    {ENTITY_TYPE_UPDATE, register_update_entity_class, register_update_entity_messages},
    {ENTITY_TYPE_WORLD, register_world_entity_class, nullptr},
};

t_car_shape find_built_car_shape(const char* name)
{
    const t_3d_object_id id = find_3d_object_by_name(race_view.car_database, name);
    return {id != NO_3D_OBJECT, static_cast<uint32_t>(id), false, {}};
}

class car_view_test : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        folder = make_test_folder("carview");
        for (const fs::directory_entry& entry : fs::directory_iterator(KVR_DIST_DIR)) {
            fs::create_directory_symlink(entry.path(), fs::path(folder.path) / entry.path().filename());
        }
        ASSERT_TRUE(host_set_current_folder(folder.path));
        init_console();
        choose_texture_formats();
        static bool joined = false;
        if (!joined) {
            set_3d_object_database_device_callbacks();
            joined = true;
        }
        load_car_3d_objects();
        load_vertex_shaders();
        set_car_shape_lookup(find_built_car_shape);
        load_game_databases(1, nullptr);
        init_track_module();
        load_track("testtrack");
        set_entity_class_registrations(CAR_VIEW_CLASSES);
        init_entity_system(ENTITY_POOL_CAPACITY);
        create_world_entity();
        create_update_entities();
        t_entity* race = create_entity(ENTITY_TYPE_RACE);
        entity_list_insert(race, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
        set_race_entity(race);
        set_human_player_count(1);
        set_session_type(SESSION_TYPE_RACE);
        startup_settings.model_detail = 1;
        loaded = true;
    }

    void TearDown() override
    {
        if (loaded) {
            destroy_world_family();
            shutdown_entity_system();
            unload_track();
            free_game_databases(1);
            set_car_shape_lookup(nullptr);
            release_car_3d_objects();
            release_vertex_shaders();
            remove_test_folder(folder);
        }
        t_device_test::TearDown();
    }

    t_entity* add_car(int32_t driver, float x, float z)
    {
        t_entity* car = create_car_with_driver(1, 0, driver, nullptr);
        t_car_record& r = car_record(car);
        matrix_from_angles_and_position(r.vehicle.mobile.attitude, 0.0f, 0.0f, 0.0f, x, 0.0f, z);
        for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
            r.wheel_position[static_cast<std::size_t>(w)] = get_wheel_tyre_data(car, w)->radius;
        }
        return car;
    }

    void add_player(t_entity* viewed, float x, float y, float z)
    {
        t_entity* player = create_entity(ENTITY_TYPE_PLAYER, {entity_attr_int(INT_TYPE_PLAYER_ID, 0)});
        t_entity* race = get_race_entity();
        entity_list_insert(player, LIST_TYPE_PLAYER, race, nullptr);
        entity_list_insert(player, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
        t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, x, y, z);
        entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
        set_camera_viewed_entity(camera, viewed);
        t_matrix attitude{};
        matrix_from_angles_and_position(attitude, 0.0f, -0.25f, 0.0f, x, y, z);
        set_entity_attitude(camera, attitude);
        set_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE, 60.0f);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_X_SIZE, 1.0f);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_Y_SIZE, 1.0f);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE, 1.0f);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE, 1.0f);
    }

    t_test_folder folder;
    bool loaded = false;
};

}  // namespace

TEST_F(car_view_test, three_team_cars_stand_on_the_road_in_their_liveries)
{
    std::vector<int32_t> drivers;
    for (int32_t d = 2; d < DRIVER_COUNT && drivers.size() < 3; ++d) {
        const int32_t team = get_driver_team_id(get_driver(d));
        bool new_team = team >= 0;
        for (int32_t other : drivers) {
            new_team = new_team && get_driver_team_id(get_driver(other)) != team;
        }
        if (new_team) {
            drivers.push_back(d);
        }
    }
    ASSERT_EQ(drivers.size(), 3U);
    t_entity* front = add_car(drivers[0], 24.0f, -72.0f);
    t_entity* left = add_car(drivers[1], 20.0f, -80.0f);
    t_entity* right = add_car(drivers[2], 28.0f, -80.0f);
    // The front car steers, the left one brakes with its headlights on; the right one's wheels spin.
    set_entity_float(front, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_HEADING, 0.35f);
    set_entity_float(front, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_HEADING, 0.35f);
    set_entity_float(left, FLOAT_TYPE_DRIVER_BRAKE_INPUT, 1.0f);
    set_entity_int(left, INT_TYPE_CAR_HEADLIGHTS, 1);
    for (t_float_type id : {FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM,
                            FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM}) {
        set_entity_float(right, id, 900.0f);
    }
    add_player(left, 24.0f, 3.5f, -92.0f);
    register_drawable_entities();
    prepare_race_scene();
    EXPECT_EQ(race_view.car_row_count, 3);
    for (int32_t frame = 0; frame < 3; ++frame) {
        place_drawable_entities();
        update_3d_scene(0.05f);
    }
    for (int32_t stage = 0; stage <= 4; ++stage) {
        draw_3d_scene_stage(stage);
    }
    read_frame("car_view_grid");
    // Something other than sky and road covers the middle of the picture: the cars.
    int32_t changed = 0;
    const t_rgba sky = pixel(WIDTH / 2, 4);
    for (int32_t x = WIDTH / 4; x < 3 * WIDTH / 4; x += 4) {
        const t_rgba p = pixel(x, HEIGHT / 2);
        changed += p.red != sky.red || p.green != sky.green || p.blue != sky.blue ? 1 : 0;
    }
    EXPECT_GT(changed, 20);

    // From ahead and to the side: the steered front wheels and the brake lights.
    t_entity* camera =
        get_entity_first(get_entity_first(get_race_entity(), LIST_TYPE_PLAYER), LIST_TYPE_PLAYER_CAMERA);
    t_matrix attitude{};
    matrix_from_angles_and_position(attitude, -2.4f, -0.3f, 0.0f, 29.0f, 2.5f, -67.0f);
    set_entity_attitude(camera, attitude);
    place_drawable_entities();
    update_3d_scene(0.05f);
    for (int32_t stage = 0; stage <= 4; ++stage) {
        draw_3d_scene_stage(stage);
    }
    read_frame("car_view_front");
}
