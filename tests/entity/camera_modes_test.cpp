// Camera modes: the order of the player's view changes, the cockpit and fixed placements, the
// ground clearance, moving between cars, the pit-lane pair and the console words.
#include <cmath>
#include <filesystem>
#include <string_view>

#include "databases/track/track_data.h"
#include "databases/track/track_load.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "platform/console.h"
#include "platform/input/input_events.h"
#include "platform/memory.h"
#include "race_fixture.h"
#include "screens/i_hud.h"

namespace {

using camera_modes_test = race_test;

struct t_player_view {
    t_entity* car;
    t_entity* camera;
    t_entity* player;
};

// The player's car has the test database's cockpit.
t_player_view make_player(t_3d_object_id database, int32_t sub_type)
{
    t_player_view view;
    view.car = create_race_test_car(0.1f, 0.0f, 0.0f);
    set_entity_int(view.car, INT_TYPE_OBJECT_3D_COCKPIT_INDEX,
                   get_3d_id_index(find_3d_object_by_name(database, "RACER_COCKPIT")));
    view.camera = create_camera(sub_type, 0.0f, 2.0f, -6.0f);
    set_camera_viewed_entity(view.camera, view.car);
    view.player = create_race_test_player(0, view.car, view.camera);
    return view;
}

void run_command(const char* line)
{
    set_console_line(line);
    run_console_line();
}

int32_t sub_type(t_entity* camera)
{
    return get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE);
}

}  // namespace

TEST_F(camera_modes_test, the_view_changes_go_chase_cockpit_centre_chase)
{
    t_player_view view = make_player(database, CAMERA_SUB_TYPE_CHASE);
    const int32_t one_player[] = {CAMERA_SUB_TYPE_COCKPIT, CAMERA_SUB_TYPE_COCKPIT_CENTRE,
                                  CAMERA_SUB_TYPE_CHASE, CAMERA_SUB_TYPE_COCKPIT};
    for (int32_t expected : one_player) {
        cycle_camera_view(view.camera);
        EXPECT_EQ(sub_type(view.camera), expected);
        EXPECT_EQ(get_player_camera_view(0), expected);
    }
    // In the cockpit the eye sits where the cockpit's scene camera puts it, with its field of view.
    t_vector4 eye;
    get_entity_vector(view.camera, VECTOR_TYPE_POSITION, eye);
    EXPECT_NEAR(eye.x, -0.35f, 1e-5f);
    EXPECT_NEAR(eye.y, 0.9f, 1e-5f);
    EXPECT_NEAR(get_entity_float(view.camera, FLOAT_TYPE_CAMERA_FOV_ANGLE), 1.1f * 57.2958f, 1e-3f);
    EXPECT_EQ(camera_shows_entity(view.camera, view.car), 0);

    // Any other view returns to the chase camera; the free camera never changes.
    set_camera_sub_type(view.camera, CAMERA_SUB_TYPE_FLYBY_SIDE);
    cycle_camera_view(view.camera);
    EXPECT_EQ(sub_type(view.camera), CAMERA_SUB_TYPE_CHASE);
    EXPECT_EQ(camera_shows_entity(view.camera, view.car), 1);
    t_entity* free_camera = create_camera(CAMERA_SUB_TYPE_FREE_ROAMING, 0.0f, 1.0f, -10.0f);
    set_free_camera(free_camera);
    cycle_camera_view(free_camera);
    EXPECT_EQ(sub_type(free_camera), CAMERA_SUB_TYPE_FREE_ROAMING);
}

TEST_F(camera_modes_test, a_car_that_is_not_the_players_gets_the_centre_cockpit_and_a_spectator_goes_to_tv)
{
    t_player_view view = make_player(database, CAMERA_SUB_TYPE_CHASE);
    t_entity* other = create_race_test_car(0.2f, 5.0f, 0.0f);
    set_camera_viewed_entity(view.camera, other);
    cycle_camera_view(view.camera);
    EXPECT_EQ(sub_type(view.camera), CAMERA_SUB_TYPE_COCKPIT_CENTRE);
    // The centre eye: the generic car's height, 0.18 of the car's length forward (no car data: 0).
    t_vector4 eye;
    get_entity_vector(view.camera, VECTOR_TYPE_POSITION, eye);
    EXPECT_NEAR(eye.x, 5.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 1.1f, 1e-5f);

    set_human_player_count(0);
    cycle_camera_view(view.camera);
    EXPECT_EQ(sub_type(view.camera), CAMERA_SUB_TYPE_TV);
}

TEST_F(camera_modes_test, with_two_players_the_cockpit_is_shown_from_the_centre)
{
    t_player_view view = make_player(database, CAMERA_SUB_TYPE_COCKPIT);
    set_human_player_count(2);
    update_camera(view.camera);
    EXPECT_EQ(sub_type(view.camera), CAMERA_SUB_TYPE_COCKPIT_CENTRE);
}

TEST_F(camera_modes_test, a_cockpit_camera_without_a_car_or_scene_camera_falls_back_to_tv)
{
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_COCKPIT, 0.0f, 2.0f, 0.0f);
    update_camera(camera);
    EXPECT_EQ(sub_type(camera), CAMERA_SUB_TYPE_TV);
    // A car without a cockpit scene camera: its cockpit index names no cockpit object.
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    set_entity_int(car, INT_TYPE_OBJECT_3D_COCKPIT_INDEX, 0);
    set_camera_sub_type(camera, CAMERA_SUB_TYPE_COCKPIT);
    set_camera_viewed_entity(camera, car);
    update_camera(camera);
    EXPECT_EQ(sub_type(camera), CAMERA_SUB_TYPE_TV);
}

TEST_F(camera_modes_test, fixed_placements_follow_the_viewed_car_and_need_one)
{
    t_entity* car = create_race_test_car(0.0f, 10.0f, 20.0f);
    set_entity_float(car, FLOAT_TYPE_HEADING, 1.5707964f);  // facing +x
    t_entity* sky = create_camera(CAMERA_SUB_TYPE_SKY, 0.0f, 0.0f, 0.0f);
    t_entity* chase = create_camera(CAMERA_SUB_TYPE_CHASE, 3.0f, 0.0f, 0.0f);
    update_camera(sky);  // viewing nothing: they stay
    update_camera(chase);
    t_vector4 position;
    get_entity_vector(sky, VECTOR_TYPE_POSITION, position);
    EXPECT_EQ(position.x, 0.0f);
    get_entity_vector(chase, VECTOR_TYPE_POSITION, position);
    EXPECT_EQ(position.x, 3.0f);
    set_camera_viewed_entity(sky, car);
    update_camera(sky);
    get_entity_vector(sky, VECTOR_TYPE_POSITION, position);
    EXPECT_NEAR(position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(position.y, 70.0f, 1e-4f);
    EXPECT_NEAR(position.z, 20.0f, 1e-4f);
    EXPECT_NEAR(get_entity_float(sky, FLOAT_TYPE_PITCH), -1.5707964f, 1e-3f);

    t_entity* mirror = create_camera(CAMERA_SUB_TYPE_REAR_VIEW_MIRROR, 0.0f, 0.0f, 0.0f);
    set_camera_viewed_entity(mirror, car);
    update_camera(mirror);
    get_entity_vector(mirror, VECTOR_TYPE_POSITION, position);
    EXPECT_NEAR(position.x, 10.55f, 1e-4f);  // 0.55 m along the car's forward axis
    EXPECT_NEAR(position.y, 1.0f, 1e-4f);
    t_vector4 forward;
    get_entity_vector(mirror, VECTOR_TYPE_ZV, forward);
    EXPECT_NEAR(forward.x, -1.0f, 1e-4f);  // looking back
}

TEST_F(camera_modes_test, without_a_surface_under_it_a_camera_keeps_its_height)
{
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    t_entity* sky = create_camera(CAMERA_SUB_TYPE_SKY, 0.0f, 0.0f, 0.0f);
    set_camera_viewed_entity(sky, car);
    set_entity_vector(car, VECTOR_TYPE_POSITION, {0.0f, -200.0f, 0.0f, 1.0f});
    update_camera(sky);
    t_vector4 position;
    get_entity_vector(sky, VECTOR_TYPE_POSITION, position);
    EXPECT_NEAR(position.y, -130.0f, 1e-4f);
}

TEST_F(camera_modes_test, next_and_previous_car_wrap_round_the_race)
{
    t_entity* first = create_race_test_car(0.3f, 0.0f, 0.0f);
    t_entity* second = create_race_test_car(0.2f, 5.0f, 0.0f);
    t_entity* third = create_race_test_car(0.1f, 10.0f, 0.0f);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 2.0f, -6.0f);
    set_entity_int(camera, INT_TYPE_CAMERA_DIRECTOR_MODE, 1);
    select_next_car_camera(camera, 1);  // viewing nothing, backwards: the last car
    EXPECT_EQ(get_camera_viewed_entity(camera), third);
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_CAMERA_DIRECTOR_MODE), 0);
    select_next_car_camera(camera, 0);  // past the end: the first car
    EXPECT_EQ(get_camera_viewed_entity(camera), first);
    select_next_car_camera(camera, 1);  // before the first: the last
    EXPECT_EQ(get_camera_viewed_entity(camera), third);
    select_next_car_camera(camera, 1);
    EXPECT_EQ(get_camera_viewed_entity(camera), second);
    EXPECT_TRUE(get_hud_player(0).message.data() == std::u16string_view(u"Unknown - Unknown"));

    // The console word is read without regard to case.
    t_entity* player = create_race_test_player(0, nullptr, camera);
    ASSERT_NE(player, nullptr);
    run_command("player1_camera +next_car");
    EXPECT_EQ(get_camera_viewed_entity(camera), first);
    run_command("player1_camera +DIRECTOR_MODE");
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_CAMERA_DIRECTOR_MODE), 1);
    run_command("player2_camera +NEXT_CAR");  // no second player: nothing
    EXPECT_EQ(get_camera_viewed_entity(camera), first);
}

TEST_F(camera_modes_test, a_spectator_tv_view_turns_to_chase_in_the_pit_lane_and_back_after)
{
    set_human_player_count(0);
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_TV, 0.0f, 2.0f, -6.0f);
    set_camera_viewed_entity(camera, car);
    save_camera_for_pit_lane(car);
    EXPECT_EQ(sub_type(camera), CAMERA_SUB_TYPE_CHASE);
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_CAMERA_PIT_ENTRY_TYPE), CAMERA_SUB_TYPE_TV);
    save_camera_for_pit_lane(car);  // already saved: kept
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_CAMERA_PIT_ENTRY_TYPE), CAMERA_SUB_TYPE_TV);
    restore_camera_after_garage(car);
    EXPECT_EQ(sub_type(camera), CAMERA_SUB_TYPE_TV);
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_CAMERA_PIT_ENTRY_TYPE), CAMERA_NOTHING_SAVED);
    // With a human player in a live race the pair does nothing.
    set_human_player_count(1);
    save_camera_for_pit_lane(car);
    EXPECT_EQ(sub_type(camera), CAMERA_SUB_TYPE_TV);
}

TEST_F(camera_modes_test, an_unknown_mode_is_fatal)
{
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_REVERSE_CHASE, 0.0f, 0.0f, 0.0f);
    EXPECT_DEATH(update_camera(camera), "CA_UPDT: unknown camera mode 4");
    set_camera_sub_type(camera, -3);
    EXPECT_DEATH(update_camera(camera), "CA_UPDT: unknown camera mode -3");
}

TEST_F(camera_modes_test, the_track_view_takes_the_front_ends_camera)
{
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, 0.0f);
    switch_camera_sub_type(camera, CAMERA_SUB_TYPE_UI_TRACK_VIEW);
    EXPECT_EQ(sub_type(camera), CAMERA_SUB_TYPE_UI_TRACK_VIEW);
    ASSERT_NE(get_entity_ptr(camera, PTR_TYPE_CAMERA_OBJECT), nullptr);
    EXPECT_NEAR(get_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE), 0.8f * 57.2958f, 1e-3f);
    t_vector4 position;
    get_entity_vector(camera, VECTOR_TYPE_POSITION, position);
    EXPECT_EQ(position.z, -20.0f);
    // Its fixed view only sets the default field of view.
    update_camera(camera);
    EXPECT_EQ(get_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE), 65.0f);
}

TEST(camera_head_offset, the_head_moves_the_eye_along_the_cars_axes_by_a_few_centimetres)
{
    struct t_case {
        float heading;         // radians
        t_vector3 head_point;  // world axes
        t_vector3 expected;    // car axes
    };
    const t_case cases[] = {
        {0.0f, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},             // at rest
        {1.5707964f, {0.02f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.02f}},     // facing +x: forward
        {1.5707964f, {0.0f, -0.99f, 0.04f}, {-0.04f, 0.01f, 0.0f}},  // +z against the side axis
        {0.0f, {0.3f, -0.1f, -0.3f}, {0.05f, 0.03f, -0.1f}},         // held to the limits
    };
    for (const t_case& c : cases) {
        t_matrix attitude;
        matrix_from_angles(attitude, c.heading, 0.0f, 0.0f);
        t_vector3 offset = get_cockpit_head_offset(attitude, c.head_point);
        EXPECT_NEAR(offset.x, c.expected.x, 1e-5f) << c.heading;
        EXPECT_NEAR(offset.y, c.expected.y, 1e-5f) << c.heading;
        EXPECT_NEAR(offset.z, c.expected.z, 1e-5f) << c.heading;
    }
}

TEST_F(camera_modes_test, the_pit_view_stands_by_the_players_car_at_its_garage_while_it_is_in_the_pits)
{
    // A straight pit line along +z whose normal at every garage is (1, 0, 0).
    t_vector4 pit_points[] = {
        {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 50.0f, 1.0f}, {0.0f, 0.0f, 100.0f, 1.0f}};
    float pit_fractions[] = {0.0f, 0.5f, 1.0f};
    t_track_data track{};
    track.pit_line_points = pit_points;
    track.pit_line_fractions = pit_fractions;
    track.pit_line_count = 3;
    track.pit_line_length = 100.0f;
    track.garage_area_start = 0.4f;
    track.garage_spacing = 10.0f;
    track.garage_length = 8.0f;
    track.valid = 1;
    set_session_track_data(&track);

    t_player_view view = make_player(database, CAMERA_SUB_TYPE_CHASE);
    set_entity_vector(view.car, VECTOR_TYPE_POSITION, {4.0f, 1.0f, 44.0f, 1.0f});
    // Out of the pits the pit view is the track view.
    switch_camera_sub_type(view.camera, CAMERA_SUB_TYPE_UI_PIT_VIEW);
    t_vector4 position;
    get_entity_vector(view.camera, VECTOR_TYPE_POSITION, position);
    EXPECT_EQ(position.z, -20.0f);

    set_entity_int(view.car, INT_TYPE_CAR_RACE_STATE, 7);
    switch_camera_sub_type(view.camera, CAMERA_SUB_TYPE_UI_PIT_VIEW);
    EXPECT_EQ(sub_type(view.camera), CAMERA_SUB_TYPE_UI_PIT_VIEW);
    // 6 m out along the normal turned by 50 degrees, 2 m up, looking past the car 1.4 m along the
    // normal turned by 140 degrees.
    const float c50 = std::cos(0.87266463f);
    const float s50 = std::sin(0.87266463f);
    get_entity_vector(view.camera, VECTOR_TYPE_POSITION, position);
    EXPECT_NEAR(position.x, 4.0f + 6.0f * c50, 1e-4f);
    EXPECT_NEAR(position.y, 3.0f, 1e-4f);
    EXPECT_NEAR(position.z, 44.0f - 6.0f * s50, 1e-4f);
    t_vector3 look = {4.0f - 1.4f * s50 - position.x, 1.0f - position.y, 44.0f - 1.4f * c50 - position.z};
    normalise_vector_safe(look);
    t_vector4 forward;
    get_entity_vector(view.camera, VECTOR_TYPE_ZV, forward);
    EXPECT_NEAR(forward.x, look.x, 1e-4f);
    EXPECT_NEAR(forward.y, look.y, 1e-4f);
    EXPECT_NEAR(forward.z, look.z, 1e-4f);
    set_session_track_data(nullptr);
}

TEST_F(camera_modes_test, looking_back_from_the_chase_view_rides_with_the_car)
{
    t_player_view view = make_player(database, CAMERA_SUB_TYPE_CHASE);
    t_input_event event{};
    event.player = 0;
    look_back_camera_key(event);
    EXPECT_EQ(sub_type(view.camera), CAMERA_SUB_TYPE_OUTSIDE_LOOKING_BACK);
    for (float car_z : {20.0f, 30.0f}) {
        set_entity_vector(view.car, VECTOR_TYPE_POSITION, {10.0f, 0.0f, car_z, 1.0f});
        update_camera(view.camera);
        // 6 m ahead of the car and 2 m up, turned to look back at it.
        t_vector4 position;
        t_vector4 forward;
        get_entity_vector(view.camera, VECTOR_TYPE_POSITION, position);
        get_entity_vector(view.camera, VECTOR_TYPE_ZV, forward);
        EXPECT_NEAR(position.x, 10.0f, 1e-4f);
        EXPECT_NEAR(position.y, 2.0f, 1e-4f);
        EXPECT_NEAR(position.z, car_z + 6.0f, 1e-4f);
        EXPECT_NEAR(forward.z, -1.0f, 1e-4f);
    }
    // A finished car has no look back.
    set_entity_int(view.car, INT_TYPE_LAST_LAP_FLAG, 0);
    reset_player_camera(0);
    EXPECT_EQ(sub_type(view.camera), CAMERA_SUB_TYPE_CHASE);
    set_camera_sub_type(view.camera, CAMERA_SUB_TYPE_CHASE);
    look_back_camera_key(event);
    EXPECT_EQ(sub_type(view.camera), CAMERA_SUB_TYPE_CHASE);
}

namespace {

// The builder's test track: flat road in its first cell, none in the last.
class camera_ground_test : public race_test {
protected:
    void SetUp() override
    {
        race_test::SetUp();
        std::filesystem::create_directories("3ddata/tracks/testtrack");
        std::filesystem::copy(std::filesystem::path(KVR_DIST_DIR) / "3ddata/tracks/testtrack",
                              "3ddata/tracks/testtrack", std::filesystem::copy_options::recursive);
        // The track module keeps console items and tables from its first use, which the whole-test
        // block count cannot tell from a leak: this test counts its cameras' blocks itself.
        count_blocks = false;
        init_track_module();
        load_track("testtrack");
    }
    void TearDown() override
    {
        destroy_world_family();
        unload_track();
        race_test::TearDown();
    }
};

}  // namespace

TEST_F(camera_ground_test, a_camera_below_the_clearance_is_lifted_to_it_except_a_free_one)
{
    struct t_case {
        int32_t sub_type;
        float x;
        float z;
        float y;
        float expected;
    };
    const t_case cases[] = {
        {CAMERA_SUB_TYPE_UI_PIT_VIEW, -93.0f, -103.0f, 0.15f, 0.35f},   // 0.2 m too low on flat road
        {CAMERA_SUB_TYPE_UI_PIT_VIEW, -93.0f, -103.0f, 2.0f, 2.0f},     // high enough
        {CAMERA_SUB_TYPE_FREE_ROAMING, -93.0f, -103.0f, 0.15f, 0.15f},  // free: left alone
        {CAMERA_SUB_TYPE_UI_PIT_VIEW, 64.0f + 32.0f, 64.0f + 32.0f, -3.0f, -3.0f},  // no road there
    };
    int32_t blocks = memory_statistics.live_blocks;
    for (const t_case& c : cases) {
        t_entity* camera = create_camera(c.sub_type, c.x, c.y, c.z);
        update_camera(camera);
        t_vector4 position;
        get_entity_vector(camera, VECTOR_TYPE_POSITION, position);
        EXPECT_NEAR(position.y, c.expected, 1e-5f)
            << c.sub_type << " at " << c.x << ", " << c.z << ", " << c.y;
        destroy_entity(camera);
    }
    EXPECT_EQ(memory_statistics.live_blocks, blocks);
}
