// The chase camera's parameter file and its speed law.
#include "entity/mobile/camera/ca_chase.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "game/g_timeaccl.h"
#include "race_fixture.h"

namespace {

using camera_chase_test = race_test;

// Category 1 in full, an unknown tag, and a category outside 0 to 2 whose values are dropped.
constexpr const char* CATEGORY_1_ONLY = R"(// chase camera test set
CHASE_CAMERA_CATEGORY 1
CHASE_CAMERA_INIT_DISTANCE 6.0
CHASE_CAMERA_DISTANCE_MAX 8.0
CHASE_CAMERA_DISTANCE_MIN 4.0
CHASE_CAMERA_INIT_HEIGHT 2.0
CHASE_CAMERA_HEIGHT_MAX 2.5
CHASE_CAMERA_HEIGHT_MIN 1.5
CHASE_CAMERA_FOCUS_OFFSET_HEIGHT 0.8
CHASE_CAMERA_FOCUS_OFFSET_DEPTH 2.5
CHASE_CAMERA_BASIC_SPEED 5.0
CHASE_CAMERA_ADDITIONAL_SPEED 1.5
CHASE_CAMERA_SHAKE 3.0
CHASE_CAMERA_INIT_FOV 62.0
CHASE_CAMERA_FOV_MAX 70.0
CHASE_CAMERA_FOV_MIN 55.0
CHASE_CAMERA_SPEED 2.0
CHASE_CAMERA_CATEGORY 7
CHASE_CAMERA_INIT_DISTANCE 99.0
)";

constexpr const char* WITHOUT_CATEGORY_1 = R"(CHASE_CAMERA_CATEGORY 0
CHASE_CAMERA_INIT_DISTANCE 5.0
CHASE_CAMERA_INIT_FOV 60.0
CHASE_CAMERA_CATEGORY 2
CHASE_CAMERA_INIT_DISTANCE 7.0
CHASE_CAMERA_INIT_FOV 66.0
)";

// A car that the camera views, its top speed stored as the vehicle's maximum speed.
t_entity* chased_car(t_entity* camera, float top_speed)
{
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    set_entity_float(car, FLOAT_TYPE_MAX_SPEED, top_speed);
    set_camera_viewed_entity(camera, car);
    return car;
}

}  // namespace

TEST_F(camera_chase_test, the_file_fills_the_sets_it_names)
{
    write_test_file("data/cam_pos.dat", CATEGORY_1_ONLY);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, -10.0f);
    const t_chase_parameters& set = get_camera_chase_set(camera, 1);
    EXPECT_EQ(set.init_distance, 6.0f);
    EXPECT_EQ(set.distance_min, 4.0f);
    EXPECT_EQ(set.additional_speed, 1.5f);
    EXPECT_EQ(set.init_fov, 62.0f);
    EXPECT_EQ(set.speed, 2.0f);
    for (int32_t category : {0, 2}) {
        EXPECT_EQ(get_camera_chase_set(camera, category).init_distance, 0.0f) << category;
        EXPECT_EQ(get_camera_chase_set(camera, category).fov_max, 0.0f) << category;
    }

    // A car without a driver chases with set 1, from the initial values or the minimum ones.
    chased_car(camera, 80.0f);
    select_chase_camera_setup(camera, 1);
    const t_chase_working& chase = get_camera_chase_working(camera);
    EXPECT_EQ(chase.distance, 6.0f);
    EXPECT_EQ(chase.height, 2.0f);
    EXPECT_EQ(chase.fov, 62.0f);
    select_chase_camera_setup(camera, 0);
    EXPECT_EQ(chase.distance, 4.0f);
    EXPECT_EQ(chase.height, 1.5f);
    EXPECT_EQ(chase.fov, 55.0f);
}

TEST_F(camera_chase_test, a_missing_set_chases_at_distance_and_field_of_view_0)
{
    write_test_file("data/cam_pos.dat", WITHOUT_CATEGORY_1);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, -10.0f);
    EXPECT_EQ(get_camera_chase_set(camera, 2).init_distance, 7.0f);
    t_entity* car = chased_car(camera, 80.0f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 40.0f);
    select_chase_camera_setup(camera, 1);
    t_vector3 point;
    EXPECT_EQ(update_chase_distance(camera, car, point), 0.0f);
    EXPECT_EQ(get_camera_chase_working(camera).fov, 0.0f);
}

TEST_F(camera_chase_test, without_the_file_the_working_defaults_stay)
{
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, -10.0f);
    EXPECT_EQ(get_camera_chase_set(camera, 1).distance_max, 0.0f);
    const t_chase_working& chase = get_camera_chase_working(camera);
    EXPECT_EQ(chase.distance_max, 4.79f);
    EXPECT_EQ(chase.height_min, 1.79f);
    EXPECT_EQ(chase.fov, 65.0f);
    // Viewing nothing, the set-up copies set 1 and keeps the current values.
    select_chase_camera_setup(camera, 1);
    EXPECT_EQ(chase.distance_max, 0.0f);
    EXPECT_EQ(chase.fov, 65.0f);
}

TEST_F(camera_chase_test, a_chase_camera_viewing_nothing_stays_where_it_is)
{
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 3.0f, 2.0f, -10.0f);
    t_matrix before{};
    get_entity_attitude(camera, before);
    set_frame_dt(0.1f);
    update_camera(camera);
    activate_camera(camera);
    t_matrix after{};
    get_entity_attitude(camera, after);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(after.element[i], before.element[i]) << i;
    }
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE), CAMERA_SUB_TYPE_CHASE);
}

TEST_F(camera_chase_test, the_speed_law_closes_a_share_of_the_gap_each_frame)
{
    write_test_file("data/cam_pos.dat", CATEGORY_1_ONLY);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, -10.0f);
    t_entity* car = chased_car(camera, 80.0f);
    set_frame_dt(0.1f);
    struct t_case {
        float speed;     // metres per second, top speed 80
        float distance;  // after one frame from the minimum: 4 + 0.2 x (target - 4)
        float fov;
    };
    const t_case cases[] = {
        {0.0f, 4.0f, 55.0f},
        {80.0f, 4.0f + 0.2f * 4.0f, 55.0f + 0.2f * 15.0f},
        {160.0f, 4.0f + 0.2f * 8.0f, 55.0f + 0.2f * 30.0f},  // beyond the top speed: extrapolated
    };
    for (const t_case& c : cases) {
        select_chase_camera_setup(camera, 0);
        set_entity_float(car, FLOAT_TYPE_SPEED, c.speed);
        t_vector3 point;
        EXPECT_NEAR(update_chase_distance(camera, car, point), c.distance, 1e-5f) << c.speed;
        EXPECT_NEAR(get_camera_chase_working(camera).fov, c.fov, 1e-4f) << c.speed;
        // The chase point lies behind the car (forward +z) at the distance, raised by the height.
        EXPECT_NEAR(point.z, -c.distance, 1e-5f);
        EXPECT_NEAR(point.y, get_camera_chase_working(camera).height, 1e-5f);
    }
    // Without a top speed the car chases at the standstill values instead of dividing by zero.
    set_entity_float(car, FLOAT_TYPE_MAX_SPEED, 0.0f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 30.0f);
    select_chase_camera_setup(camera, 0);
    t_vector3 point;
    EXPECT_EQ(update_chase_distance(camera, car, point), 4.0f);
}

TEST_F(camera_chase_test, a_camera_in_front_of_the_car_swings_beside_it)
{
    write_test_file("data/cam_pos.dat", CATEGORY_1_ONLY);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, 10.0f);
    chased_car(camera, 80.0f);
    select_chase_camera_setup(camera, 0);
    update_chase_camera(camera);
    aim_chase_camera(camera);
    t_vector4 position;
    get_entity_vector(camera, VECTOR_TYPE_POSITION, position);
    // From beside the car (x = +4) it moves towards the chase point behind it.
    EXPECT_LT(position.z, 0.0f);
    EXPECT_GT(position.x, 0.0f);
    EXPECT_LT(position.x, 4.0f);
    // And looks at the focus point ahead of the car.
    t_vector4 forward;
    get_entity_vector(camera, VECTOR_TYPE_ZV, forward);
    t_vector3 to_focus = {0.0f - position.x, 0.8f - position.y, 2.5f - position.z};
    normalise_vector_safe(to_focus);
    EXPECT_NEAR(forward.x, to_focus.x, 1e-4f);
    EXPECT_NEAR(forward.z, to_focus.z, 1e-4f);
}
