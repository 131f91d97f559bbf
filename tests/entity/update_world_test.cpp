// The world and the update entities of a session: their order, the phase walk with members that
// leave while it runs, and the end of the session.
#include <vector>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "race_fixture.h"

namespace {

using update_world_test = race_test;

std::vector<t_entity*> stepped;
t_entity* doomed = nullptr;  // destroyed by the first camera's update

// Cameras in the free-roaming mode only record that they were stepped.
void record_step(t_entity* camera)
{
    stepped.push_back(camera);
    if (doomed != nullptr && camera != doomed && stepped.size() == 1) {
        t_entity* target = doomed;
        doomed = nullptr;
        destroy_entity(target);
    }
}

}  // namespace

TEST_F(update_world_test, the_world_holds_the_phases_newest_first_and_two_are_drawn)
{
    std::vector<int32_t> phases;
    for (t_entity* update = get_entity_first(get_world_entity(), LIST_TYPE_UPDATE); update != nullptr;
         update = get_entity_successor(update, LIST_TYPE_UPDATE)) {
        phases.push_back(get_entity_int(update, INT_TYPE_ENTITY_SUB_TYPE));
        EXPECT_EQ(get_entity_int(update, INT_TYPE_DRAWABLE),
                  phases.back() == UPDATE_PHASE_CARS || phases.back() == UPDATE_PHASE_OBSTACLES ? 1 : 0);
    }
    EXPECT_EQ(phases, (std::vector<int32_t>{5, 4, 3, 2, 1}));
    EXPECT_DEATH(get_entity_first(get_update_phase_list(1), LIST_TYPE_CAR), "Invalid list type");
    run_update_phase(UPDATE_PHASE_OBSTACLES);  // an empty phase runs nothing
}

TEST_F(update_world_test, a_walk_goes_on_when_members_destroy_themselves_or_the_next_one)
{
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAMERA);
    auto camera_update = ops.update;
    ops.update = record_step;
    // Created at the front, so stepped newest first: c, b, a.
    t_entity* a = create_camera(CAMERA_SUB_TYPE_FREE_ROAMING, 0.0f, 0.0f, 0.0f);
    t_entity* b = create_camera(CAMERA_SUB_TYPE_FREE_ROAMING, 0.0f, 0.0f, 0.0f);
    t_entity* c = create_camera(CAMERA_SUB_TYPE_FREE_ROAMING, 0.0f, 0.0f, 0.0f);
    stepped.clear();
    doomed = b;
    run_update_phase(UPDATE_PHASE_CAMERAS);
    EXPECT_EQ(stepped, (std::vector<t_entity*>{c, a}));
    // A member that destroys itself.
    ops.update = [](t_entity* camera) {
        stepped.push_back(camera);
        destroy_entity(camera);
    };
    stepped.clear();
    run_update_phase(UPDATE_PHASE_CAMERAS);
    EXPECT_EQ(stepped, (std::vector<t_entity*>{c, a}));
    EXPECT_EQ(get_entity_first(get_update_phase_list(1), LIST_TYPE_UPDATE), nullptr);
    EXPECT_EQ(get_entity_first(get_world_entity(), LIST_TYPE_CAMERA), nullptr);
    ops.update = camera_update;
}

TEST_F(update_world_test, the_end_of_the_session_leaves_no_entity_and_no_phase_owner)
{
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 1.0f, -5.0f);
    set_camera_viewed_entity(camera, car);
    create_race_test_player(0, car, camera);
    set_free_camera(create_camera(CAMERA_SUB_TYPE_TV, 0.0f, 1.0f, -10.0f));
    EXPECT_GT(count_used_entities(), 9);
    destroy_world_family();
    EXPECT_EQ(count_used_entities(), 0);
    EXPECT_EQ(get_world_entity(), nullptr);
    EXPECT_EQ(get_free_camera(), nullptr);
    for (int32_t phase = 1; phase < NUM_UPDATE_PHASES; ++phase) {
        EXPECT_EQ(get_update_phase_list(phase), nullptr) << phase;
    }
}
