// The world's tick over bodies that belong to entities: which bodies it integrates and which
// collision passes it runs, under the switches.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entity/mobile/mb_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "physics/ph_integrate.h"
#include "physics_fixture.h"
#include "platform/memory.h"

namespace {

std::vector<std::string> calls;

void count_proxies()
{
    calls.emplace_back("proxies");
}
void count_obstacles(t_entity*)
{
    calls.emplace_back("obstacles");
}
void count_walls(t_entity*)
{
    calls.emplace_back("walls");
}
void count_cars(t_entity*)
{
    calls.emplace_back("cars");
}

class world_tick_test : public owned_body_test {
protected:
    void SetUp() override
    {
        owned_body_test::SetUp();
        get_physics_hooks() = {count_proxies, count_obstacles, count_walls, count_cars,
                               nullptr,       nullptr,         nullptr};
        calls.clear();
    }
};

}  // namespace

TEST_F(owned_body_test, a_body_starts_at_its_owner_and_is_found_by_it)
{
    t_entity* owner = make_owner({10.0f, 20.0f, 30.0f});
    t_matrix attitude;
    matrix_from_angles(attitude, 0.5f, 0.0f, 0.0f);
    get_entity_ops(owner).set_attitude(owner, attitude);
    set_entity_vector(owner, VECTOR_TYPE_POSITION, {10.0f, 20.0f, 30.0f, 1.0f});
    t_rigid_body* body = build_rigid_body("cone", owner, PHYSICS_TYPE_BOX, NO_3D_OBJECT, 0);
    EXPECT_EQ(get_entity_ptr(owner, PTR_TYPE_PHYSICS_OBJECT), body);
    EXPECT_EQ(find_rigid_body(owner), body);
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        EXPECT_EQ(body->position[stage].z, 30.0f);
        EXPECT_NEAR(get_matrix_row(body->attitude[stage], MATRIX_ROW_FORWARD).x,
                    get_matrix_row(attitude, MATRIX_ROW_FORWARD).x, 1e-6f);
    }
    t_matrix rotation;
    get_rigid_body_rotation_matrix(*body, rotation);
    EXPECT_EQ(get_matrix_row(rotation, MATRIX_ROW_POSITION).z, 0.0f);
}

TEST_F(world_tick_test, the_tick_integrates_active_owned_bodies_then_runs_the_car_passes_it_is_asked_for)
{
    struct t_case {
        const char* what;
        t_physics_switches switches;
        std::vector<std::string> expected;
    };
    const t_case cases[] = {
        {"all on", {1, 1, 1, 1, 1}, {"proxies", "obstacles", "walls", "cars"}},
        {"no walls", {1, 1, 0, 1, 1}, {"proxies", "obstacles", "cars"}},
        {"no cars or obstacles", {1, 0, 1, 0, 1}, {"proxies", "walls"}},
    };
    for (const t_case& c : cases) {
        physics_switches = c.switches;
        t_rigid_body* car =
            build_rigid_body("car", make_owner({400.0f, 100.0f, 400.0f}), PHYSICS_TYPE_CAR, NO_3D_OBJECT, 0);
        t_rigid_body* falling =
            build_rigid_body("cone", make_owner({400.0f, 100.0f, 400.0f}), PHYSICS_TYPE_BOX, NO_3D_OBJECT, 0);
        t_rigid_body* idle = build_rigid_body("spare", make_owner({400.0f, 100.0f, 400.0f}), PHYSICS_TYPE_BOX,
                                              NO_3D_OBJECT, 0);
        idle->active = 0;
        calls.clear();
        physics_step(0.0f);
        EXPECT_EQ(calls, c.expected) << c.what;
        EXPECT_LT(falling->velocity[0].y, 0.0f) << c.what;
        EXPECT_EQ(idle->velocity[0].y, 0.0f) << c.what;
        destroy_rigid_body(car);
        destroy_rigid_body(falling);
        destroy_rigid_body(idle);
    }
}

TEST_F(owned_body_test, an_owner_never_placed_gives_a_level_body)
{
    // Its record's attitude is all zeros.
    t_entity* owner = create_entity(ENTITY_TYPE_OBSTACLE);
    owners.push_back(owner);
    t_rigid_body* body = build_rigid_body("cone", owner, PHYSICS_TYPE_BOX, NO_3D_OBJECT, 0);
    EXPECT_EQ(get_matrix_row(body->attitude[0], MATRIX_ROW_UP).y, 1.0f);
    integrate_rigid_body(*body);
    EXPECT_TRUE(std::isfinite(body->position[0].y));
    EXPECT_TRUE(std::isfinite(get_matrix_row(body->attitude[0], MATRIX_ROW_FORWARD).z));
}
