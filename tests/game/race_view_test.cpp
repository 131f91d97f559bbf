// The race view drawn through the real device: the test track with its sky, a car on the road
// with its shadow, seen by one player and by two on a split screen; and the view's own rules
// (field of view, near clip, depth order, full tables) on the same set-up.
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../graphics/device_fixture.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/vehicle/car/cr_draw.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/game_main.h"
#include "game/view/g_glow_list.h"
#include "game/view/g_render.h"
#include "game/view/g_view3d.h"
#include "graphics/device/texture_formats.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "host/host_files.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "support/child_case.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;

// ---- Stand-in classes: a race owning players, players owning cameras, cameras viewing cars.

struct t_view_test_links {
    t_entity* first;
    t_entity* parent;
    t_entity* successor;
    t_entity* predecessor;
};

struct t_view_test_record {
    std::array<t_view_test_links, NUM_LIST_TYPES> links;
    std::array<float, 128> floats;
    std::array<int32_t, NUM_INT_TYPES> ints;
    t_matrix attitude;
    t_3d_object* body;
    t_3d_object* cockpit;
};

t_view_test_record& record_of(t_entity* entity)
{
    return *get_entity_record<t_view_test_record>(entity);
}

template <t_entity* t_view_test_links::*field> t_entity* get_link(t_entity* entity, t_list_type list_type)
{
    return record_of(entity).links[static_cast<std::size_t>(list_type)].*field;
}
template <t_entity* t_view_test_links::*field>
void set_link(t_entity* entity, t_list_type list_type, t_entity* link)
{
    record_of(entity).links[static_cast<std::size_t>(list_type)].*field = link;
}
constexpr t_list_accessors OWNER = {get_link<&t_view_test_links::first>,
                                    set_link<&t_view_test_links::first>,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};
constexpr t_list_accessors MEMBER = {nullptr,
                                     nullptr,
                                     get_link<&t_view_test_links::parent>,
                                     set_link<&t_view_test_links::parent>,
                                     get_link<&t_view_test_links::successor>,
                                     set_link<&t_view_test_links::successor>,
                                     get_link<&t_view_test_links::predecessor>,
                                     set_link<&t_view_test_links::predecessor>};

float get_float(t_entity* entity, t_float_type id)
{
    return record_of(entity).floats[static_cast<std::size_t>(id)];
}
void set_float(t_entity* entity, t_float_type id, float value)
{
    record_of(entity).floats[static_cast<std::size_t>(id)] = value;
}
int32_t get_int(t_entity* entity, t_int_type id)
{
    return record_of(entity).ints[static_cast<std::size_t>(id)];
}
void set_int(t_entity* entity, t_int_type id, int32_t value)
{
    record_of(entity).ints[static_cast<std::size_t>(id)] = value;
}
void get_attitude(t_entity* entity, t_matrix& out)
{
    out = record_of(entity).attitude;
}
void set_attitude(t_entity* entity, const t_matrix& m)
{
    record_of(entity).attitude = m;
}
void get_position(t_entity* entity, t_vector_type, t_vector4& out)
{
    const t_vector3 p = get_matrix_row(record_of(entity).attitude, 3);
    out = {p.x, p.y, p.z, 1.0f};
}
void* get_ptr(t_entity* entity, t_ptr_type id)
{
    return id == PTR_TYPE_OBJECT_3D_INSTANCE_CAR       ? record_of(entity).body
           : id == PTR_TYPE_OBJECT_3D_INSTANCE_COCKPIT ? record_of(entity).cockpit
                                                       : nullptr;
}

t_entity* create_plain(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        set_identity_matrix(record_of(entity).attitude);
        apply_entity_attributes(entity, attributes);
    }
    return entity;
}

void destroy_plain(t_entity* entity)
{
    for (std::size_t list = 0; list < NUM_LIST_TYPES; ++list) {
        if (record_of(entity).links[list].first != nullptr) {
            clear_entity_list(entity, static_cast<t_list_type>(list));
        }
        if (record_of(entity).links[list].parent != nullptr) {
            entity_list_remove(entity, static_cast<t_list_type>(list));
        }
    }
    if (record_of(entity).body != nullptr) {
        destroy_3d_object(record_of(entity).body);
    }
    free_entity(entity);
}

void register_common(t_entity_type type, std::initializer_list<t_list_type> owned,
                     std::initializer_list<t_list_type> joined)
{
    set_entity_class_record_size(type, sizeof(t_view_test_record));
    t_entity_class_ops& ops = get_entity_class_ops(type);
    ops.create = create_plain;
    ops.destroy = destroy_plain;
    ops.kill = destroy_plain;
    ops.get_attitude = get_attitude;
    ops.set_attitude = set_attitude;
    for (t_list_type list : owned) {
        install_list_accessors(type, list, OWNER);
    }
    for (t_list_type list : joined) {
        install_list_accessors(type, list, MEMBER);
    }
    for (int32_t id = 1; id < NUM_FLOAT_TYPES && id < 128; ++id) {
        install_float_accessors(type, static_cast<t_float_type>(id), {set_float, get_float, set_float});
    }
    for (int32_t id = 1; id < NUM_INT_TYPES; ++id) {
        install_int_accessors(type, static_cast<t_int_type>(id), {set_int, set_int, get_int});
    }
    install_vector_accessors(type, VECTOR_TYPE_POSITION, {nullptr, nullptr, get_position, nullptr});
    install_ptr_accessors(type, PTR_TYPE_OBJECT_3D_INSTANCE_CAR, {get_ptr, nullptr});
    install_ptr_accessors(type, PTR_TYPE_OBJECT_3D_INSTANCE_COCKPIT, {get_ptr, nullptr});
}

void register_car_for_drawing(t_entity* car)
{
    add_car_draw_entry(car, record_of(car).body, record_of(car).cockpit);
}

void place_car(t_entity* car)
{
    if (record_of(car).body != nullptr) {
        record_of(car).body->matrix = record_of(car).attitude;
    }
}

void register_race()
{
    register_common(ENTITY_TYPE_RACE, {LIST_TYPE_PLAYER, LIST_TYPE_CAR}, {});
}
void register_player()
{
    register_common(ENTITY_TYPE_PLAYER,
                    {LIST_TYPE_PLAYER_CAMERA, LIST_TYPE_PLAYER_MIRROR, LIST_TYPE_PLAYER_CAR},
                    {LIST_TYPE_PLAYER});
}
void register_car()
{
    register_common(ENTITY_TYPE_CAR, {LIST_TYPE_CAMERA_VIEWING}, {LIST_TYPE_CAR, LIST_TYPE_UPDATE});
    get_entity_class_ops(ENTITY_TYPE_CAR).register_for_drawing = register_car_for_drawing;
    get_entity_class_ops(ENTITY_TYPE_CAR).place = place_car;
}

void register_update()
{
    register_common(ENTITY_TYPE_UPDATE, {LIST_TYPE_UPDATE}, {});
}

constexpr t_entity_class_registration VIEW_TEST_CLASSES[] = {
    {ENTITY_TYPE_UPDATE, register_update, nullptr},
    {ENTITY_TYPE_RACE, register_race, nullptr},
    {ENTITY_TYPE_PLAYER, register_player, nullptr},
    {ENTITY_TYPE_CAMERA, register_camera_entity_class, register_camera_entity_messages},
    {ENTITY_TYPE_CAR, register_car, nullptr},
};

bool dark(const t_rgba& p)
{
    return p.red < 70 && p.green < 70 && p.blue < 80;
}

bool paint(const t_rgba& p)
{
    return p.red > 120 && p.green > 100 && p.blue < 70;
}

class race_view_test : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        folder = make_test_folder("raceview");
        link_game_folder();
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
        init_track_module();
        load_track("testtrack");
        set_entity_class_registrations(VIEW_TEST_CLASSES);
        init_entity_system(ENTITY_POOL_CAPACITY);
        race = create_entity(ENTITY_TYPE_RACE);
        // The cars are drawn as members of a drawable update phase.
        drawn_phase = create_entity(ENTITY_TYPE_UPDATE);
        set_int(drawn_phase, INT_TYPE_DRAWABLE, 1);
        set_update_phase_list(2, drawn_phase);
        set_race_entity(race);
        set_human_player_count(1);
        set_session_type(SESSION_TYPE_RACE);
        startup_settings.model_detail = 1;
        loaded = true;
    }

    void TearDown() override
    {
        if (loaded) {
            destroy_entity_family_list();
            set_race_entity(nullptr);
            shutdown_entity_system();
            unload_track();
            release_car_3d_objects();
            release_vertex_shaders();
            remove_test_folder(folder);
        }
        t_device_test::TearDown();
    }

    // The built data, with the test cars as the game's car database.
    void link_game_folder()
    {
        const fs::path dist = KVR_DIST_DIR;
        const fs::path root = folder.path;
        for (const fs::directory_entry& entry : fs::directory_iterator(dist)) {
            if (entry.path().filename() != "3ddata") {
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
            }
        }
        fs::create_directories(root / "3ddata");
        fs::create_directory_symlink(dist / "3ddata" / "tracks", root / "3ddata" / "tracks");
        fs::create_directory_symlink(dist / "3ddata" / "test" / "racecars", root / "3ddata" / "cars");
    }

    void destroy_entity_family_list()
    {
        for (t_entity* entity : created) {
            destroy_entity(entity);
        }
        created.clear();
        if (race != nullptr) {
            destroy_entity(race);
            race = nullptr;
        }
        set_update_phase_list(2, nullptr);
        if (drawn_phase != nullptr) {
            destroy_entity(drawn_phase);
            drawn_phase = nullptr;
        }
    }

    t_entity* add_car(float x, float z, float heading)
    {
        t_entity* car = create_entity(ENTITY_TYPE_CAR);
        entity_list_insert(car, LIST_TYPE_CAR, race, get_last_in_entity_list(race, LIST_TYPE_CAR));
        entity_list_insert(car, LIST_TYPE_UPDATE, drawn_phase,
                           get_last_in_entity_list(drawn_phase, LIST_TYPE_UPDATE));
        record_of(car).body = create_3d_object(find_3d_object_by_name(race_view.car_database, "A1"));
        matrix_from_angles_and_position(record_of(car).attitude, heading, 0.0f, 0.0f, x, 0.0f, z);
        set_int(car, INT_TYPE_ENTITY_SUB_TYPE, 0);
        created.insert(created.begin(), car);
        return car;
    }

    // A player whose chase camera stands at the eye and looks along the heading, slightly down.
    t_entity* add_player(t_entity* viewed, const t_vector3& eye, float heading, float x_start, float x_size)
    {
        t_entity* player = create_entity(ENTITY_TYPE_PLAYER);
        entity_list_insert(player, LIST_TYPE_PLAYER, race, get_last_in_entity_list(race, LIST_TYPE_PLAYER));
        t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, eye.x, eye.y, eye.z);
        entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
        if (viewed != nullptr) {
            set_camera_viewed_entity(camera, viewed);
        }
        t_matrix attitude{};
        matrix_from_angles_and_position(attitude, heading, -0.2f, 0.0f, eye.x, eye.y, eye.z);
        set_entity_attitude(camera, attitude);
        set_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE, 65.0f);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_X_START, x_start);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_Y_START, 0.0f);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_X_SIZE, x_size);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_Y_SIZE, 1.0f);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE, x_size);
        set_entity_float(camera, FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE, 1.0f);
        created.insert(created.begin(), camera);
        created.insert(created.begin(), player);
        return player;
    }

    t_entity* add_mirror(t_entity* player)
    {
        t_entity* mirror = create_camera(CAMERA_SUB_TYPE_REAR_VIEW_MIRROR, 0.0f, 0.0f, 0.0f);
        entity_list_insert(mirror, LIST_TYPE_PLAYER_MIRROR, player, nullptr);
        set_entity_float(mirror, FLOAT_TYPE_SCREEN_X_START, 0.35f);
        set_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_START, 0.02f);
        set_entity_float(mirror, FLOAT_TYPE_SCREEN_X_SIZE, 0.3f);
        set_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_SIZE, 0.1f);
        set_entity_float(mirror, FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE, 1.0f);
        set_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE, 0.5f);
        created.insert(created.begin(), mirror);
        return mirror;
    }

    void draw_frame(const char* picture)
    {
        for (int32_t stage = 0; stage <= 4; ++stage) {
            draw_3d_scene_stage(stage);
        }
        draw_race_overlay();
        draw_hud_pass();
        read_frame(picture);
    }

    t_test_folder folder;
    t_entity* race = nullptr;
    t_entity* drawn_phase = nullptr;
    std::vector<t_entity*> created;
    bool loaded = false;
};

}  // namespace

TEST_F(race_view_test, a_car_on_the_road_under_the_sky_with_its_shadow)
{
    // Car in cell (2, 0), facing +z; the chase camera 6 m behind and 2.5 m up.
    t_entity* car = add_car(24.0f, -80.0f, 0.0f);
    add_player(car, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 1.0f);
    prepare_race_scene();
    ASSERT_EQ(race_view.car_row_count, 1);
    update_3d_scene(0.02f);
    draw_frame("race_view_single");

    // One view record in use: the screen view, the whole display.
    const t_view_record& screen = view_records[0][VIEW_SLOT_SCREEN];
    EXPECT_EQ(screen.in_use, 1);
    EXPECT_FLOAT_EQ(screen.x1, static_cast<float>(WIDTH));
    EXPECT_EQ(screen.car_item_count, 1);
    EXPECT_EQ(view_records[0][VIEW_SLOT_MIRROR].in_use, 0);
    EXPECT_NE(get_car_draw_state(car)->view_mask & 1u, 0u);

    // Sky at the top, the car's paint in the middle, a dark shadow on the road around its foot.
    int32_t sky = 0;
    for (int32_t x = 0; x < WIDTH; x += 16) {
        const t_rgba p = pixel(x, 8);
        sky += p.blue > 150 && p.blue > p.red + 40 ? 1 : 0;
    }
    EXPECT_GT(sky, 30);
    int32_t painted = 0;
    int32_t shadowed = 0;
    for (int32_t y = HEIGHT / 3; y < HEIGHT; y += 2) {
        for (int32_t x = WIDTH / 4; x < 3 * WIDTH / 4; x += 2) {
            const t_rgba p = pixel(x, y);
            painted += paint(p) ? 1 : 0;
            shadowed += dark(p) ? 1 : 0;
        }
    }
    EXPECT_GT(painted, 500);
    EXPECT_GT(shadowed, 100);
    // Road away from the car stays the road's grey.
    const t_rgba road = pixel(40, HEIGHT - 10);
    EXPECT_FALSE(dark(road));
}

TEST_F(race_view_test, two_players_split_the_screen_and_keep_each_others_picture)
{
    set_human_player_count(2);
    t_entity* first = add_car(24.0f, -80.0f, 0.0f);
    t_entity* second = add_car(40.0f, -80.0f, 0.0f);
    t_entity* left = add_player(first, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 0.5f);
    add_player(second, {40.0f, 2.5f, -87.0f}, 0.0f, 0.5f, 0.5f);
    add_mirror(left);  // alive, yet two human players have no mirror view
    prepare_race_scene();
    update_3d_scene(0.02f);
    draw_frame("race_view_split");

    const t_view_record& a = view_records[0][VIEW_SLOT_SCREEN];
    const t_view_record& b = view_records[1][VIEW_SLOT_SCREEN];
    ASSERT_EQ(a.in_use, 1);
    ASSERT_EQ(b.in_use, 1);
    EXPECT_FLOAT_EQ(a.x0, 0.0f);
    EXPECT_FLOAT_EQ(a.x1, WIDTH * 0.5f);
    EXPECT_FLOAT_EQ(b.x0, WIDTH * 0.5f);
    EXPECT_FLOAT_EQ(b.x1, static_cast<float>(WIDTH));
    EXPECT_FLOAT_EQ(a.y1, static_cast<float>(HEIGHT));
    EXPECT_NEAR(a.horizontal_angle, 0.5f * 65.0f * 0.0174533f, 1e-5f);
    EXPECT_EQ(view_records[0][VIEW_SLOT_MIRROR].in_use, 0);
    // Two-player detail at visual range 0: screen 4.
    EXPECT_EQ(a.detail, 4);

    // Each half shows its own car: player 1's clear did not wipe player 0's picture.
    auto painted_in = [&](int32_t x0, int32_t x1) {
        int32_t n = 0;
        for (int32_t y = HEIGHT / 3; y < HEIGHT; y += 2) {
            for (int32_t x = x0; x < x1; x += 2) {
                n += paint(pixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(painted_in(0, WIDTH / 2), 200);
    EXPECT_GT(painted_in(WIDTH / 2, WIDTH), 200);
    int32_t sky_left = 0;
    for (int32_t x = 0; x < WIDTH / 2; x += 16) {
        sky_left += pixel(x, 8).blue > 150 ? 1 : 0;
    }
    EXPECT_GT(sky_left, 15);
}

TEST_F(race_view_test, each_view_fills_its_rectangle_to_the_last_column_and_row)
{
    // Every pixel of a split view is sky, road or car: no column or row keeps the clear colour,
    // neither at the display's edges nor at the seam between the halves.
    set_human_player_count(2);
    t_entity* first = add_car(24.0f, -80.0f, 0.0f);
    t_entity* second = add_car(40.0f, -80.0f, 0.0f);
    add_player(first, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 0.5f);
    add_player(second, {40.0f, 2.5f, -87.0f}, 0.0f, 0.5f, 0.5f);
    prepare_race_scene();
    update_3d_scene(0.02f);
    draw_frame("race_view_edges");
    int32_t cleared = 0;
    for (int32_t y = 0; y < HEIGHT; ++y) {
        for (int32_t x = 0; x < WIDTH; ++x) {
            const t_rgba p = pixel(x, y);
            cleared += p.red == 0x10 && p.green == 0x20 && p.blue == 0x40 ? 1 : 0;
        }
    }
    EXPECT_EQ(cleared, 0);
}

TEST_F(race_view_test, the_track_is_gathered_around_what_a_far_camera_watches)
{
    // A camera off the track's grid, looking along the column of cells at a car on it: the
    // road around the car is still drawn.
    t_entity* car = add_car(24.0f, -80.0f, 0.0f);
    t_entity* player = add_player(car, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 1.0f);
    prepare_race_scene();
    draw_frame(nullptr);
    ASSERT_GT(view_records[0][VIEW_SLOT_SCREEN].scene_count, 0);
    // Farther from the grid than the view's ring of cells reaches.
    const t_track_grid& grid = track_sectors.grid;
    const float rings = static_cast<float>(view_records[0][VIEW_SLOT_SCREEN].detail) + 1.0f;
    const float off_grid_z = grid.origin_z - rings * grid.cell_size;
    t_matrix attitude{};
    matrix_from_angles_and_position(attitude, 0.0f, -0.02f, 0.0f, 24.0f, 6.0f, off_grid_z);
    set_entity_attitude(get_entity_first(player, LIST_TYPE_PLAYER_CAMERA), attitude);
    draw_frame("race_view_far_camera");
    EXPECT_GT(view_records[0][VIEW_SLOT_SCREEN].scene_count, 0);
}

TEST_F(race_view_test, a_single_player_has_a_mirror_view_when_the_device_renders_to_textures)
{
    t_entity* car = add_car(24.0f, -80.0f, 0.0f);
    t_entity* player = add_player(car, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 1.0f);
    t_entity* mirror = add_mirror(player);
    t_matrix behind{};
    matrix_from_angles_and_position(behind, 3.14159f, 0.0f, 0.0f, 24.0f, 1.5f, -78.0f);
    set_entity_attitude(mirror, behind);
    prepare_race_scene();
    update_3d_scene(0.02f);
    draw_frame("race_view_mirror");
    const t_view_record& record = view_records[0][VIEW_SLOT_MIRROR];
    if (race_view.mirror_textures[0] == nullptr) {
        EXPECT_EQ(record.in_use, 0);  // without render targets only the screen view is drawn
        return;
    }
    ASSERT_EQ(record.in_use, 1);
    EXPECT_FLOAT_EQ(record.x1, static_cast<float>(MIRROR_TEXTURE_WIDTH));
    EXPECT_FLOAT_EQ(record.height, static_cast<float>(MIRROR_TEXTURE_HEIGHT));
    EXPECT_EQ(record.entity, mirror);
    // The mirror's quad sits at its place on the screen: the grey road behind in its lower part,
    // where the screen view has sky; nothing beyond 210 m, so its top keeps the clear colour.
    const t_rgba road = pixel(WIDTH / 2 - 70, static_cast<int32_t>(0.105f * HEIGHT));
    EXPECT_LT(std::abs(road.red - road.blue), 30);
    EXPECT_GT(road.red, 60);
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2, static_cast<int32_t>(0.03f * HEIGHT)), 0x10, 0x20, 0x40, 4));
    EXPECT_FALSE(pixel_near(pixel(WIDTH / 2, static_cast<int32_t>(0.15f * HEIGHT)), 0x10, 0x20, 0x40, 4));
}

TEST_F(race_view_test, cars_sort_nearest_first_and_equal_depths_keep_table_order)
{
    t_entity* far_car = add_car(24.0f, -60.0f, 0.0f);
    t_entity* near_a = add_car(20.0f, -75.0f, 0.0f);
    t_entity* near_b = add_car(28.0f, -75.0f, 0.0f);
    t_entity* behind = add_car(24.0f, -100.0f, 0.0f);
    add_player(near_a, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 1.0f);
    prepare_race_scene();
    draw_3d_scene_stage(0);
    const t_view_record& view = view_records[0][VIEW_SLOT_SCREEN];
    std::vector<t_entity*> order;
    for (const t_view_car_item* item = view.first_car; item != nullptr; item = item->next) {
        order.push_back(item->row->car);
    }
    // The car behind the camera is out of view and loses its view bit.
    ASSERT_EQ(order.size(), 3u);
    const t_car_draw_row* row_a = find_car_draw_row(near_a);
    const t_car_draw_row* row_b = find_car_draw_row(near_b);
    const bool a_first = row_a < row_b;
    EXPECT_EQ(order[0], a_first ? near_a : near_b);
    EXPECT_EQ(order[1], a_first ? near_b : near_a);
    EXPECT_EQ(order[2], far_car);
    EXPECT_EQ(get_car_draw_state(behind)->view_mask & 1u, 0u);
    for (int32_t stage = 1; stage <= 4; ++stage) {
        draw_3d_scene_stage(stage);
    }
}

TEST_F(race_view_test, full_tables_refuse_and_never_overrun)
{
    // 36 cars in view: the track's draw queue keeps 32; the draw table takes all 36.
    t_entity* first = nullptr;
    for (int32_t i = 0; i < 36; ++i) {
        t_entity* car =
            add_car(8.0f + static_cast<float>(i % 6) * 5.0f, -70.0f + static_cast<float>(i / 6) * 7.0f, 0.0f);
        first = first == nullptr ? car : first;
    }
    add_player(first, {24.0f, 6.0f, -95.0f}, 0.0f, 0.0f, 1.0f);
    prepare_race_scene();
    EXPECT_EQ(race_view.car_row_count, 36);
    update_3d_scene(0.02f);
    draw_frame("race_view_36_cars");
    EXPECT_GT(view_records[0][VIEW_SLOT_SCREEN].car_item_count, 32);
    EXPECT_EQ(track_sectors.draw_queue_count, TRACK_DRAW_QUEUE_CAPACITY);

    // The draw table refuses a row past its capacity.
    t_3d_object* body = record_of(first).body;
    while (race_view.car_row_count < CAR_DRAW_ROW_CAPACITY) {
        ASSERT_TRUE(add_car_draw_entry(first, body, nullptr));
    }
    EXPECT_FALSE(add_car_draw_entry(first, body, nullptr));
    EXPECT_EQ(race_view.car_row_count, CAR_DRAW_ROW_CAPACITY);
}

TEST_F(race_view_test, texture_lists_grow_past_their_first_room)
{
    t_id_list list{};
    std::vector<t_screen*> ids;
    for (int32_t i = 1; i <= 200; ++i) {
        ids.push_back(reinterpret_cast<t_screen*>(static_cast<uintptr_t>(i) * 16));
    }
    add_unique_ids(list, ids.data(), 100);
    add_unique_ids(list, ids.data() + 50, 150);  // 50 repeats
    ASSERT_EQ(list.count, 200);
    EXPECT_GE(list.capacity, 200);
    for (int32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(list.ids[i], ids[static_cast<std::size_t>(i)]);
    }
    free_id_list(list);
    EXPECT_EQ(list.ids, nullptr);
}

TEST_F(race_view_test, field_of_view_near_clip_and_projection_angles)
{
    struct t_fov_case {
        float given;
        float stored;
    };
    for (const t_fov_case c :
         {t_fov_case{0.5f, 1.0f}, {-3.0f, 1.0f}, {200.0f, 110.0f}, {45.0f, 45.0f}, {NAN, 1.0f}}) {
        set_camera_fov(c.given);
        EXPECT_FLOAT_EQ(get_camera_fov(), c.stored) << c.given;
    }
    EXPECT_NEAR(near_clip_for_fov(45.0f * 0.0174533f), 1.2416f, 1e-3f);
    EXPECT_NEAR(near_clip_for_fov(90.0f * 0.0174533f), 0.5143f, 1e-3f);
    set_widescreen(1);
    EXPECT_NEAR(fov_to_projection_angle(1.0f), 0.5625f, 1e-6f);
    set_widescreen(0);
    EXPECT_NEAR(fov_to_projection_angle(1.0f), 0.75f, 1e-6f);

    set_human_player_count(2);
    set_draw_distance_for_views();
    EXPECT_FLOAT_EQ(get_tyre_mark_draw_distance(), 400.0f);
    set_human_player_count(1);
    set_draw_distance_for_views();
    EXPECT_FLOAT_EQ(get_tyre_mark_draw_distance(), 800.0f);

    const t_view_detail_values one = get_view_detail_values(1, 2);
    EXPECT_EQ(one.screen, 12);
    EXPECT_EQ(one.mirror, 4);
    const t_view_detail_values two = get_view_detail_values(2, 1);
    EXPECT_EQ(two.screen, 6);
    EXPECT_EQ(two.front, 3);
}

TEST_F(race_view_test, emotion_icons_follow_their_rules)
{
    t_entity* car = add_car(24.0f, -80.0f, 0.0f);
    t_entity* other = add_car(30.0f, -70.0f, 0.0f);
    add_player(car, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 1.0f);
    prepare_race_scene();
    t_entity* stranger = create_entity(ENTITY_TYPE_CAR);
    created.push_back(stranger);
    set_car_draw_entry_params(stranger, 1, 0xFF00FF00U, 1, 2.0f, 0xFFFF0000U);  // no row: nothing
    for (int32_t i = 0; i < race_view.car_row_count; ++i) {
        EXPECT_EQ(race_view.car_rows[i].emotion_icon_shown, 0);
    }
    set_car_draw_entry_params(other, 1, 0xC040FF40U, 0, 1.0f, GRUDGE_ICON_COLOUR);
    draw_3d_scene_stage(0);
    t_view_record& view = view_records[0][VIEW_SLOT_SCREEN];
    EXPECT_EQ(any_emoticon_shown(view), 1);
    set_session_type(SESSION_TYPE_PRACTICE);
    EXPECT_EQ(any_emoticon_shown(view), 0);
    set_session_type(SESSION_TYPE_RACE);
    set_human_player_count(2);
    EXPECT_EQ(any_emoticon_shown(view), 0);
    set_human_player_count(1);
    for (int32_t stage = 1; stage <= 4; ++stage) {
        draw_3d_scene_stage(stage);
    }
}

TEST_F(race_view_test, car_lights_queue_glows_in_the_view_that_sees_them)
{
    t_entity* car = add_car(24.0f, -80.0f, 0.0f);
    add_player(car, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 1.0f);
    t_car_draw_state& state = *get_car_draw_state(car);
    state.headlight_count = 2;
    state.headlights[0] = {{-0.6f, 0.5f, 2.2f}, {0.0f, 0.0f, 1.0f}, 1.0f, 1.0f, 0.9f};
    state.headlights[1] = {{0.6f, 0.5f, 2.2f}, {0.0f, 0.0f, 1.0f}, 1.0f, 1.0f, 0.9f};
    state.brake_light_count = 1;
    state.brake_lights[0] = {{0.0f, 0.7f, -2.2f}, {0.0f, 0.0f, -1.0f}, 1.0f, 0.0f, 0.0f};
    state.brake_light_intensity = 1.0f;
    prepare_race_scene();
    draw_3d_scene_stage(0);
    const t_glow_source& source = view_records[0][VIEW_SLOT_SCREEN].glow_source;
    int32_t headlights = 0;
    for (const t_glow_light* glow = source.heads[DEFERRED_GLOW_HEADLIGHT]; glow != nullptr;
         glow = glow->next) {
        ++headlights;
        EXPECT_NEAR(glow->position.z, -80.0f + 2.2f, 1e-4f);
        EXPECT_FLOAT_EQ(glow->size, 1.2f);
    }
    EXPECT_EQ(headlights, 2);
    const t_glow_light* brake = source.heads[DEFERRED_GLOW_BRAKE_LIGHT];
    ASSERT_NE(brake, nullptr);
    EXPECT_EQ(brake->colour >> 24, 128u);
    EXPECT_EQ((brake->colour >> 16) & 0xFFu, 255u);
    for (int32_t stage = 1; stage <= 4; ++stage) {
        draw_3d_scene_stage(stage);
    }
}

TEST_F(race_view_test, a_car_leaving_its_light_zone_blends_to_the_sun_in_a_sixth_of_a_second)
{
    // The test track's one light zone covers x and z within 1000 m.
    t_entity* car = add_car(24.0f, -80.0f, 0.0f);
    prepare_race_scene();
    place_drawable_entities();
    update_3d_scene(0.02f);
    t_car_draw_row& row = *find_car_draw_row(car);
    ASSERT_NE(row.light_zone, nullptr);
    EXPECT_NE(row.object->draw_flags & OBJECT_DRAW_FLAG_OWN_LIGHT_SET, 0);
    ASSERT_NE(row.object->attachment, nullptr);
    const t_3d_light_set zone = row.zone_lighting;

    matrix_from_angles_and_position(record_of(car).attitude, 0.0f, 0.0f, 0.0f, 1500.0f, 0.0f, 0.0f);
    place_drawable_entities();
    update_3d_scene(0.075f);  // half of the change
    EXPECT_EQ(row.light_zone, nullptr);
    EXPECT_NEAR(row.blend_weight, 0.5f, 1e-3f);
    EXPECT_EQ(row.previous_zone_lighting.colour.x, zone.colour.x);
    const t_3d_light_set& used = row.object->attachment->light;
    const t_3d_light_set& sun = row.zone_lighting;
    EXPECT_NEAR(used.ambient.x, 0.5f * (zone.ambient.x + sun.ambient.x), 1e-3f);
    EXPECT_NEAR(vector_length(used.direction), 1.0f, 1e-4f);
    update_3d_scene(0.2f);
    EXPECT_EQ(row.blend_weight, 0.0f);
    EXPECT_EQ(row.object->attachment->light.ambient.x, sun.ambient.x);
}

TEST_F(race_view_test, with_view_textures_the_cockpit_camera_draws_the_cockpit_over_the_picture)
{
    set_3d_effect_options(1, 0);
    release_car_3d_objects();
    init_console();
    load_car_3d_objects();
    t_entity* car = add_car(24.0f, -80.0f, 0.0f);
    record_of(car).cockpit = create_3d_object(find_3d_object_by_name(race_view.car_database, "A1"));
    t_entity* player = add_player(car, {24.0f, 1.0f, -80.0f}, 0.0f, 0.0f, 1.0f);
    t_entity* camera = get_entity_first(player, LIST_TYPE_PLAYER_CAMERA);
    set_camera_sub_type(camera, CAMERA_SUB_TYPE_COCKPIT);
    prepare_race_scene();
    update_3d_scene(0.02f);
    draw_frame("race_view_cockpit");
    destroy_3d_object(record_of(car).cockpit);
    record_of(car).cockpit = nullptr;
    set_3d_effect_options(0, 0);

    // The body is left out of the cockpit camera's own view; the cockpit covers the lower screen.
    EXPECT_EQ(view_records[0][VIEW_SLOT_SCREEN].car_item_count, 0);
    if (race_view.view_textures[0][0] != nullptr) {
        EXPECT_EQ(view_records[0][VIEW_SLOT_FRONT].in_use, 1);
        EXPECT_EQ(view_records[0][VIEW_SLOT_BACK].in_use, 1);
        EXPECT_FLOAT_EQ(view_records[0][VIEW_SLOT_BACK].horizontal_angle, 1.7453293f);
    }
    int32_t painted = 0;
    for (int32_t x = 0; x < WIDTH; x += 8) {
        // Shaded with the environment and specular passes: a paler yellow.
        const t_rgba p = pixel(x, HEIGHT - 40);
        painted += p.red > 150 && p.green > 150 && p.blue + 60 < p.red ? 1 : 0;
    }
    EXPECT_GT(painted, 20);
}

TEST_F(race_view_test, releasing_the_car_objects_frees_what_the_frames_made)
{
    // What a release frees with no frame drawn since the last one, and after a frame: the
    // second also frees the sky domes the frame made for the track.
    auto blocks_freed_by_release = [] {
        const int32_t held = memory_statistics.live_blocks;
        release_car_3d_objects();
        const int32_t freed = held - memory_statistics.live_blocks;
        init_console();
        load_car_3d_objects();
        return freed;
    };
    blocks_freed_by_release();
    const int32_t without_frame = blocks_freed_by_release();
    t_entity* car = add_car(24.0f, -80.0f, 0.0f);
    add_player(car, {24.0f, 2.5f, -87.0f}, 0.0f, 0.0f, 1.0f);
    prepare_race_scene();
    draw_frame(nullptr);
    ASSERT_NE(track_load_state.sky_dome, NO_3D_OBJECT);
    EXPECT_GT(blocks_freed_by_release(), without_frame);
}

TEST_F(race_view_test, the_camera_position_file_round_trips)
{
    t_entity* car = add_car(12.5f, -33.25f, 0.75f);
    const t_matrix saved = record_of(car).attitude;
    save_camera_position(car);
    matrix_from_angles_and_position(record_of(car).attitude, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    load_camera_position(car);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(record_of(car).attitude.element[static_cast<std::size_t>(i)],
                    saved.element[static_cast<std::size_t>(i)], 1e-5f)
            << i;
    }
    // A garbled file moves nothing.
    write_test_file("camera.pos", "1.0, 2.0\n");
    load_camera_position(car);
    EXPECT_NEAR(matrix_element(record_of(car).attitude, 3, 0), 12.5f, 1e-5f);
}

// Without a device: the failures end the game before anything is drawn.
TEST(race_view_failures, an_unknown_stage_or_aspect_ratio_is_fatal)
{
    const auto fatal_with = [](const char* text) {
        return [text](int, const std::string& output) { return output.find(text) != std::string::npos; };
    };
    EXPECT_EQ(run_case_in_child(
                  20, [] { draw_3d_scene_stage(5); }, fatal_with("APP3D: Invalid Draw 3D Scene Stage 5")),
              "");
    const auto wrong_aspect = [] {
        set_entity_class_registrations(VIEW_TEST_CLASSES);
        init_entity_system(ENTITY_POOL_CAPACITY);
        t_entity* race = create_entity(ENTITY_TYPE_RACE);
        set_race_entity(race);
        t_entity* player = create_entity(ENTITY_TYPE_PLAYER);
        entity_list_insert(player, LIST_TYPE_PLAYER, race, nullptr);
        t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, 0.0f);
        entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
        set_entity_int(camera, INT_TYPE_ASPECT_RATIO, 2);
        set_view_projection_for_aspect();
    };
    EXPECT_EQ(run_case_in_child(20, wrong_aspect, fatal_with("Unknow screen aspect radio")), "");
}

TEST_F(race_view_test, the_shipped_car_database_holds_what_the_race_view_looks_up)
{
    release_car_3d_objects();
    const fs::path cars = fs::path(folder.path) / "3ddata" / "cars";
    fs::remove(cars);
    fs::create_directory_symlink(fs::path(KVR_DIST_DIR) / "3ddata" / "cars", cars);
    init_console();
    load_car_3d_objects();
    EXPECT_NE(race_view.specular_texture, nullptr);
    EXPECT_NE(race_view.shadow_texture, nullptr);
    EXPECT_NE(race_view.environment_texture, nullptr);
    EXPECT_NE(race_view.headlight_texture, nullptr);
    EXPECT_NE(race_view.racing_line_texture, nullptr);
}
