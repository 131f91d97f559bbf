// The TV cameras' stretches of the lap, the director's choice of car and the TV aiming step.
#include <array>
#include <cmath>
#include <span>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "race_fixture.h"

namespace {

using camera_tv_test = race_test;

// Cameras by the stretches they cover: any record serves as a key.
std::array<t_3d_scene_camera, 2> key_cameras{};

void build_list(std::initializer_list<std::pair<float, float>> ranges)
{
    static std::array<const t_3d_scene_camera*, 2> cameras = {&key_cameras[0], &key_cameras[1]};
    static std::array<std::pair<float, float>, 2> stretches;
    std::size_t count = 0;
    for (const auto& range : ranges) {
        stretches[count++] = range;
    }
    build_tv_camera_list_from(std::span<const t_3d_scene_camera* const>(cameras.data(), count),
                              [](const t_3d_scene_camera* camera, float t) {
                                  const auto& stretch =
                                      stretches[static_cast<std::size_t>(camera - key_cameras.data())];
                                  return t >= stretch.first && t < stretch.second ? 1 : 0;
                              });
}

t_entity* car_at(float interpolant, float x, int32_t behaviour)
{
    t_entity* car = create_race_test_car(interpolant, x, 0.0f);
    set_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE, behaviour);
    return car;
}

}  // namespace

TEST_F(camera_tv_test, a_cameras_stretch_is_the_last_one_it_covers_and_always_has_both_bounds)
{
    struct t_case {
        const char* what;
        bool (*covers)(float t);
        float start;
        float end;
    };
    const t_case cases[] = {
        {"nothing", [](float) { return false; }, 0.0f, 0.0f},
        {"a middle stretch", [](float t) { return t >= 0.2f && t < 0.4f; }, 0.2f, 0.4f},
        {"the lap's end, not its start", [](float t) { return t >= 0.8f; }, 0.8f, 1.0f},
        {"the whole lap", [](float) { return true; }, 0.0f, 1.0f},
        {"across the line", [](float t) { return t < 0.1f || t >= 0.9f; }, 0.9f, 0.1f},
        {"two stretches", [](float t) { return (t >= 0.1f && t < 0.2f) || (t >= 0.5f && t < 0.6f); }, 0.5f,
         0.6f},
    };
    for (const t_case& c : cases) {
        t_tv_camera_entry entry = find_tv_camera_range(
            &key_cameras[0], [&c](const t_3d_scene_camera*, float t) { return c.covers(t) ? 1 : 0; });
        // The walk finds a bound to within one step; 0 and 1.0 are exact.
        EXPECT_NEAR(entry.start, c.start, TV_COVERAGE_STEP * 1.01f) << c.what;
        EXPECT_NEAR(entry.end, c.end, TV_COVERAGE_STEP * 1.01f) << c.what;
        if (c.end == 1.0f || c.end == 0.0f) {
            EXPECT_EQ(entry.end, c.end) << c.what;
        }
    }
}

TEST_F(camera_tv_test, coverage_falls_from_1_at_the_stretch_start)
{
    struct t_case {
        float start;
        float end;
        float p;
        float coverage;
    };
    const t_case cases[] = {
        {0.9f, 0.1f, 0.95f, 0.75f}, {0.9f, 0.1f, 0.05f, 0.25f}, {0.9f, 0.1f, 0.5f, 0.0f},
        {0.2f, 0.4f, 0.3f, 0.5f},   {0.2f, 0.4f, 0.2f, 1.0f},   {0.2f, 0.4f, 0.45f, 0.0f},
        {0.3f, 0.3f, 0.3f, 0.0f},
    };
    for (const t_case& c : cases) {
        EXPECT_NEAR(tv_range_coverage(c.start, c.end, c.p), c.coverage, 1e-5f)
            << c.start << ".." << c.end << " at " << c.p;
    }
    // Interest: 1 - 4 (1 - m)^3, never below 0.
    build_list({{0.0f, 2.0f}});
    EXPECT_NEAR(tv_car_interest(car_at(0.5f, 0.0f, 0)), 0.5f, 1e-5f);
    EXPECT_EQ(tv_car_interest(car_at(0.7f, 10.0f, 0)), 0.0f);
}

TEST_F(camera_tv_test, the_current_car_needs_four_times_the_score_to_keep_the_camera)
{
    build_list({{0.0f, 2.0f}});
    // Coverage 1.0 and 0.7: interests 1.0 and 0.892.
    t_entity* fresh = car_at(0.0f, 0.0f, 0);
    t_entity* older = car_at(0.3f, 50.0f, 0);
    int32_t kind = 0;
    EXPECT_EQ(choose_tv_target_car(fresh, kind), older);
    EXPECT_EQ(choose_tv_target_car(older, kind), fresh);
    EXPECT_EQ(kind, TV_FRAMING_ALONE);
    // A battling car (behaviour 6, weight 3.0) keeps the camera against the fresh one.
    set_entity_int(older, INT_TYPE_BEHAVIOUR_TYPE, 6);
    EXPECT_EQ(choose_tv_target_car(fresh, kind), older);
    EXPECT_EQ(kind, TV_FRAMING_WITH_PREVIOUS);
    EXPECT_DEATH(get_tv_behaviour_data(16), "CA_TV: No Behaviour data for type 16");
}

TEST_F(camera_tv_test, the_director_holds_a_choice_then_cuts_and_frames)
{
    build_list({{0.0f, 2.0f}});
    t_entity* leader = car_at(0.3f, 0.0f, 0);
    t_entity* chaser = car_at(0.0f, 4.0f, 6);  // behind the leader in the list, 4 m away
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_TV, 0.0f, 10.0f, 0.0f);
    set_camera_viewed_entity(camera, leader);
    // The hold of 2 at creation keeps the leader for two steps.
    EXPECT_EQ(choose_director_target(camera), 0);
    EXPECT_EQ(choose_director_target(camera), 0);
    EXPECT_EQ(get_camera_viewed_entity(camera), leader);
    EXPECT_EQ(choose_director_target(camera), 1);
    EXPECT_EQ(get_camera_viewed_entity(camera), chaser);
    EXPECT_EQ(get_entity_first(chaser, LIST_TYPE_CAMERA_VIEWING), camera);
    EXPECT_EQ(get_entity_first(leader, LIST_TYPE_CAMERA_VIEWING), nullptr);
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_CAMERA_DIRECTOR_MIN_COVERAGE), 2);
}

TEST_F(camera_tv_test, the_list_leaves_out_the_cars_cameras_and_is_built_once)
{
    t_3d_object_id track = find_3d_object_by_name(database, "TRACK");
    EXPECT_EQ(build_tv_camera_list(track), 3);
    std::span<const t_tv_camera_entry> list = get_tv_camera_list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].camera, get_3d_scene_camera(track, find_3d_camera_by_name(database, "TV_BEND"), 0));
    EXPECT_EQ(list[1].camera, get_3d_scene_camera(track, find_3d_camera_by_name(database, "TV_PITS"), 0));
    // Without track data no camera covers any point of the lap: both bounds stay 0.
    EXPECT_EQ(list[0].start, 0.0f);
    EXPECT_EQ(list[0].end, 0.0f);
    EXPECT_DEATH(build_tv_camera_list(track), "CA_TV: TV camera list already allocated");
    free_tv_camera_list();
    EXPECT_DEATH(build_tv_camera_list(find_3d_object_by_name(database, "CARS_ONLY")),
                 "CA_TV: No Valid TV Cameras found");
    EXPECT_DEATH(build_tv_camera_list(NO_3D_OBJECT), "CA_TV: Invalid scene id for TV camera list");
}

TEST_F(camera_tv_test, a_focus_faster_than_the_frame_lands_on_the_target_without_overshooting)
{
    // TV_QUICK follows with tau 0.01 s against a frame of 0.05 s.
    std::array<const t_3d_scene_camera*, 1> quick = {get_3d_scene_camera(
        find_3d_object_by_name(database, "QUICK_SCENE"), find_3d_camera_by_name(database, "TV_QUICK"), 0)};
    build_tv_camera_list_from(std::span<const t_3d_scene_camera* const>(quick),
                              [](const t_3d_scene_camera*, float) { return 1; });
    t_entity* car = car_at(0.5f, 0.0f, 0);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_TV, 0.0f, 0.0f, 0.0f);
    set_camera_viewed_entity(camera, car);
    select_tv_camera_for_car(camera);
    ASSERT_EQ(get_entity_ptr(camera, PTR_TYPE_CAMERA_OBJECT), quick[0]);
    for (int frame = 0; frame < 3; ++frame) {
        aim_tv_camera(camera);
        // The target is the car raised by a metre; the camera stands where TV_QUICK does.
        t_vector4 position;
        t_vector4 forward;
        get_entity_vector(camera, VECTOR_TYPE_POSITION, position);
        get_entity_vector(camera, VECTOR_TYPE_ZV, forward);
        t_vector3 expected = {0.0f - position.x, 1.0f - position.y, 0.0f - position.z};
        normalise_vector_safe(expected);
        EXPECT_NEAR(forward.x, expected.x, 1e-4f) << frame;
        EXPECT_NEAR(forward.y, expected.y, 1e-4f) << frame;
        EXPECT_NEAR(forward.z, expected.z, 1e-4f) << frame;
    }
    EXPECT_EQ(get_entity_vector_pointer(camera, VECTOR_TYPE_POSITION)->x, 20.0f);
}

TEST_F(camera_tv_test, a_tv_camera_cuts_to_the_next_stretch_as_the_car_moves_on)
{
    build_list({{0.0f, 0.5f}, {0.5f, 1.0f}});
    t_entity* car = car_at(0.1f, 0.0f, 0);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_TV, 0.0f, 5.0f, 0.0f);
    set_camera_viewed_entity(camera, car);
    update_camera(camera);
    EXPECT_EQ(get_entity_ptr(camera, PTR_TYPE_CAMERA_OBJECT), &key_cameras[0]);
    clear_tv_hold_marker();
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 0.4f);
    update_camera(camera);
    EXPECT_EQ(get_entity_ptr(camera, PTR_TYPE_CAMERA_OBJECT), &key_cameras[0]);
    EXPECT_EQ(get_tv_hold_marker(), 1);
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 1.6f);  // a lap on, in the second stretch
    update_camera(camera);
    EXPECT_EQ(get_entity_ptr(camera, PTR_TYPE_CAMERA_OBJECT), &key_cameras[1]);
    // Switching a TV camera to TV keeps its TV camera.
    switch_camera_sub_type(camera, CAMERA_SUB_TYPE_TV);
    EXPECT_EQ(get_entity_ptr(camera, PTR_TYPE_CAMERA_OBJECT), &key_cameras[1]);
}
