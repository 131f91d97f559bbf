#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "car_fixture.h"
#include "databases/db_tyre.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "databases/track/track_walls.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/obstacle/ob_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_model.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_timeaccl.h"
#include "game/view/g_view3d.h"
#include "graphics/objects/object_database.h"
#include "physics/ph_body.h"
#include "physics/ph_collide.h"
#include "physics/ph_world.h"
#include "platform/maths/maths_matrix.h"
#include "platform/memory.h"

namespace {

constexpr float STEP = 0.02f;  // seconds of a frame sub-step

t_vector3 to3(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

t_vector3 minus(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// A computer car at (x, z) heading along the ground direction (dx, dz) at a speed, its particles
// and wheels rolling with it.
t_entity* place_car(float x, float z, float dx, float dz, float speed)
{
    t_entity* car = create_car_with_driver(1, 0, find_test_driver(), get_test_checkpoint(0));
    prepare_car_for_session(car, 0, 0, 0.1f);
    t_matrix attitude;
    matrix_from_direction(attitude, {dx, 0.0f, dz});
    set_matrix_row(attitude, MATRIX_ROW_POSITION, {x, 0.0f, z});
    set_entity_attitude(car, attitude);
    set_entity_vector(car, VECTOR_TYPE_POSITION, {x, 0.0f, z, 1.0f});
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {dx * speed, 0.0f, dz * speed, 0.0f});
    set_entity_float(car, FLOAT_TYPE_SPEED, speed);
    reset_dual_mass_particles(car, 0);
    const auto* tyre = static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
    const float rpm = speed * 60.0f / (2.0f * std::numbers::pi_v<float> * tyre->radius);
    for (t_float_type id : {FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM,
                            FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM}) {
        set_entity_float(car, id, rpm);
    }
    return car;
}

t_dual_mass_particle& particles(t_entity* car)
{
    return *static_cast<t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE));
}

// The car's momentum along a direction, from its particles (kilogram metres per second).
float momentum_along(t_entity* car, const t_vector3& direction)
{
    const t_dual_mass_particle& p = particles(car);
    return p.front.mass * dot_product(to3(p.front.velocity), direction) +
           p.back.mass * dot_product(to3(p.back.velocity), direction);
}

// One sub-step: each car coasts along its own axis, then the collision passes run.
void run_sub_step(std::initializer_list<t_entity*> cars)
{
    for (t_entity* car : cars) {
        move_computer_car(car, 0.0f, 0.0f, get_entity_vector_pointer(car, VECTOR_TYPE_ZV)[0]);
    }
    physics_frame_collisions(STEP);
}

bool proxies_overlap(t_entity* a, t_entity* b)
{
    t_collision_proxy pa;
    t_collision_proxy pb;
    build_collision_proxy(pa, a);
    build_collision_proxy(pb, b);
    t_proxy_contact contact;
    return test_proxy_contact(pa, pb, contact, PROXY_TEST_CENTRE_FIRST) != 0 ||
           test_proxy_contact(pb, pa, contact, PROXY_TEST_CENTRE_FIRST) != 0;
}

int32_t collision_messages = 0;

int32_t count_collision(t_entity_message, t_entity*, const t_message_value&, t_message_arguments&)
{
    ++collision_messages;
    return 0;
}

}  // namespace

class collision_test : public car_test {
protected:
    void SetUp() override
    {
        car_test::SetUp();
        set_frame_dt(STEP);
        physics_switches = {1, 1, 1, 1, 1};
        get_collision_hooks() = {};
        collision_messages = 0;
        register_entity_message_handler(ENTITY_TYPE_CAR, ENTITY_MESSAGE_COLLISION, count_collision);
    }
};

// A box of the test car is 2.0 m wide and 4.4 m long about its origin.
TEST_F(collision_test, proxy_contacts_mark_the_corners_that_reach_in_and_the_edge_they_cross)
{
    t_entity* a = place_car(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    struct t_case {
        float x, z, dx, dz;
        int32_t mask;      // corners of b inside a
        float depth;       // of the deepest, metres
        t_vector3 normal;  // the outward normal of a's edge crossed, world
    };
    const t_case cases[] = {
        {0.5f, 4.0f, 0.0f, 1.0f, 0b0100, 0.4f, {0.0f, 0.0f, 1.0f}},    // b ahead: its back left corner
        {0.5f, -4.2f, 0.0f, 1.0f, 0b0001, 0.2f, {0.0f, 0.0f, -1.0f}},  // b behind: its front left corner
        {1.7f, 0.5f, 0.0f, 1.0f, 0b0100, 0.3f, {1.0f, 0.0f, 0.0f}},    // b alongside, through a's side
        {0.0f, 4.4f, 0.0f, 1.0f, 0, 0.0f, {}},                         // corners on a's edges are not inside
        {10.0f, 0.0f, 0.0f, 1.0f, 0, 0.0f, {}},                        // apart
    };
    for (const t_case& c : cases) {
        t_entity* b = place_car(c.x, c.z, c.dx, c.dz, 0.0f);
        t_collision_proxy pa;
        t_collision_proxy pb;
        build_collision_proxy(pa, a);
        build_collision_proxy(pb, b);
        t_proxy_contact contact;
        const int32_t mask = test_proxy_contact(pa, pb, contact, PROXY_TEST_CORNERS);
        EXPECT_EQ(mask, c.mask) << c.x << " " << c.z;
        if (c.mask != 0) {
            const int32_t deepest = find_deepest_proxy_corner(mask, contact);
            ASSERT_GE(deepest, 0);
            EXPECT_NEAR(
                std::fabs(dot_product(minus(contact.p[deepest], contact.q[deepest]), contact.d[deepest])),
                c.depth, 1e-4f);
            t_vector3 normal;
            rotate_vector(normal, pa.attitude, contact.d[deepest]);
            EXPECT_NEAR(dot_product(normal, c.normal), 1.0f, 1e-5f);
        }
        destroy_entity_family(b);
    }
    // A centre inside the other box is the inside code in the first mode only.
    t_entity* b = place_car(0.3f, 0.5f, 1.0f, 0.0f, 0.0f);
    t_collision_proxy pa;
    t_collision_proxy pb;
    build_collision_proxy(pa, a);
    build_collision_proxy(pb, b);
    t_proxy_contact contact;
    EXPECT_EQ(test_proxy_contact(pa, pb, contact, PROXY_TEST_CENTRE_FIRST), PROXY_CONTACT_INSIDE);
    EXPECT_NE(test_proxy_contact(pa, pb, contact, PROXY_TEST_CORNERS), PROXY_CONTACT_INSIDE);
    destroy_entity_family(b);
    destroy_entity_family(a);
}

// A faster car runs into the back of a slower one: momentum passes forward, the sum stays, and the
// two come apart instead of locking together.
TEST_F(collision_test, two_cars_colliding_exchange_momentum_and_separate)
{
    const t_vector3 forward{0.0f, 0.0f, 1.0f};
    t_entity* behind = place_car(0.0f, 0.0f, 0.0f, 1.0f, 30.0f);
    t_entity* ahead = place_car(0.3f, 4.1f, 0.0f, 1.0f, 20.0f);
    const float total = momentum_along(behind, forward) + momentum_along(ahead, forward);
    ASSERT_TRUE(proxies_overlap(behind, ahead));
    run_sub_step({behind, ahead});
    EXPECT_GT(collision_messages, 0);
    EXPECT_LT(momentum_along(behind, forward), momentum_along(ahead, forward));
    EXPECT_NEAR(momentum_along(behind, forward) + momentum_along(ahead, forward), total, 0.05f * total);
    // For the next fifth of a second they stay apart, drawing apart at first.
    const int32_t messages = collision_messages;
    float gap = 0.0f;
    for (int32_t i = 0; i < 10; ++i) {
        run_sub_step({behind, ahead});
        ASSERT_FALSE(proxies_overlap(behind, ahead)) << i;
        const float next_gap = get_mobile_position(ahead).z - get_mobile_position(behind).z;
        // The wheels, still turning at the old speeds, then pull the two speeds together again.
        if (i < 5) {
            ASSERT_GT(next_gap, gap) << i;
        }
        gap = next_gap;
    }
    EXPECT_EQ(collision_messages, messages);
    EXPECT_GT(gap, 4.4f + 0.5f);
    destroy_entity_family(ahead);
    destroy_entity_family(behind);
}

// One computer car's centre inside another's box: the contact data is not filled in for this code,
// and no human car is there to move on, so nothing happens at all.
TEST_F(collision_test, a_computer_car_inside_another_gets_no_response)
{
    t_entity* a = place_car(0.0f, 0.0f, 0.0f, 1.0f, 10.0f);
    t_entity* b = place_car(0.2f, 0.3f, 1.0f, 0.0f, 5.0f);
    const t_dual_mass_particle before_a = particles(a);
    const t_dual_mass_particle before_b = particles(b);
    physics_switches.do_wall_collisions = 0;
    physics_frame_collisions(STEP);
    EXPECT_EQ(collision_messages, 0);
    EXPECT_EQ(std::memcmp(&before_a.front.velocity, &particles(a).front.velocity, sizeof(t_vector4)), 0);
    EXPECT_EQ(std::memcmp(&before_b.back.position, &particles(b).back.position, sizeof(t_vector4)), 0);
    destroy_entity_family(b);
    destroy_entity_family(a);
}

TEST_F(collision_test, the_car_switch_turns_the_car_pass_off)
{
    t_entity* behind = place_car(0.0f, 0.0f, 0.0f, 1.0f, 30.0f);
    t_entity* ahead = place_car(0.3f, 4.1f, 0.0f, 1.0f, 20.0f);
    physics_switches.do_collisions = 0;
    physics_frame_collisions(STEP);
    EXPECT_EQ(collision_messages, 0);
    EXPECT_TRUE(proxies_overlap(behind, ahead));
    destroy_entity_family(ahead);
    destroy_entity_family(behind);
}

// The same collision run twice ends in the same bits.
TEST_F(collision_test, the_same_collision_twice_gives_the_same_bits)
{
    t_dual_mass_particle runs[2][2];
    for (auto& run : runs) {
        t_entity* behind = place_car(0.0f, 0.0f, 0.0f, 1.0f, 30.0f);
        t_entity* ahead = place_car(0.3f, 4.1f, 0.1f, 1.0f, 20.0f);
        for (int32_t i = 0; i < 20; ++i) {
            run_sub_step({behind, ahead});
        }
        run[0] = particles(behind);
        run[1] = particles(ahead);
        destroy_entity_family(ahead);
        destroy_entity_family(behind);
    }
    for (int32_t car = 0; car < 2; ++car) {
        for (const auto member : {&t_dual_mass_particle::front, &t_dual_mass_particle::back}) {
            EXPECT_EQ(std::memcmp(&(runs[0][car].*member).position, &(runs[1][car].*member).position,
                                  sizeof(t_vector4)),
                      0);
            EXPECT_EQ(std::memcmp(&(runs[0][car].*member).velocity, &(runs[1][car].*member).velocity,
                                  sizeof(t_vector4)),
                      0);
        }
    }
}

// A human's car that runs into a computer car: its body follows its particles to their mid-point
// and mean velocity and takes the particles' impulses as two contact forces.
TEST_F(collision_test, a_human_cars_body_follows_its_particles_out_of_a_collision)
{
    physics_set_step(0.01f);
    t_entity* human = place_car(0.0f, 0.0f, 0.0f, 1.0f, 30.0f);
    set_entity_int(human, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
    t_entity* computer = place_car(0.3f, 4.1f, 0.0f, 1.0f, 20.0f);
    t_rigid_body* body =
        build_rigid_body("CAR", human, PHYSICS_TYPE_CAR,
                         static_cast<t_3d_object_id>(get_entity_int(human, INT_TYPE_OBJECT_3D_SHAPE)), 0);
    body->active = 1;
    body->force_count = 0;
    physics_switches.do_wall_collisions = 0;
    car_collision_pass(human);
    const t_dual_mass_particle& p = particles(human);
    const t_vector3 middle{0.5f * (p.front.position.x + p.back.position.x),
                           0.5f * (p.front.position.y + p.back.position.y),
                           0.5f * (p.front.position.z + p.back.position.z)};
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        EXPECT_NEAR(vector_distance(body->position[stage], middle), 0.0f, 1e-5f) << stage;
        EXPECT_NEAR(body->velocity[stage].z, 0.5f * (p.front.velocity.z + p.back.velocity.z), 1e-4f) << stage;
    }
    EXPECT_LT(body->velocity[0].z, 30.0f);
    ASSERT_EQ(body->force_count, 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(body->forces[i].kind_and_flags & FORCE_KIND_MASK, FORCE_KIND_CONTACT);
        EXPECT_NEAR(body->forces[i].magnitude, 5.0f * 100.0f * STEP * body->mass, 1e-2f);
    }
    // The front particle took the impulse, backwards.
    EXPECT_LT(body->forces[0].direction.z, 0.0f);
    destroy_all_rigid_bodies();
    destroy_entity_family(computer);
    destroy_entity_family(human);
}

// The wall response on its own, in a wall's frame: a corner 0.3 m beyond a long wall, the car
// running into it at an angle.
TEST_F(collision_test, the_wall_response_pushes_out_by_the_depth_and_takes_the_approach_speed)
{
    struct t_case {
        float speed;    // m/s into the wall
        float impulse;  // the near particle's kick back, m/s: 0.2 x the clamped approach speed
        float force;    // a human car body's force share: 7.5 x speed / clamped speed
    };
    const t_case cases[] = {{0.5f, 0.2f, 3.75f}, {5.0f, 1.0f, 7.5f}, {25.0f, 2.0f, 18.75f}};
    physics_set_step(0.01f);
    for (const t_case& c : cases) {
        // The wall runs along z at x = 2.0, the car heads +x into it with its front corner beyond.
        // It is a human's car: its body takes the front particle's kick as a force.
        t_entity* car = place_car(0.0f, 0.0f, 1.0f, 0.0f, c.speed);
        set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
        t_rigid_body* body =
            build_rigid_body("CAR", car, PHYSICS_TYPE_CAR,
                             static_cast<t_3d_object_id>(get_entity_int(car, INT_TYPE_OBJECT_3D_SHAPE)), 0);
        body->force_count = 0;
        t_dual_mass_particle& p = particles(car);
        t_collision_wall wall;
        make_collision_wall(wall, {{2.0f, 0.0f, -50.0f}, {2.0f, 0.0f, 50.0f}});
        // Into the wall is +x: the normal row points there.
        ASSERT_NEAR(get_matrix_row(wall.frame, MATRIX_ROW_SIDE).x, -1.0f, 1e-6f);
        make_collision_wall(wall, {{2.0f, 0.0f, 50.0f}, {2.0f, 0.0f, -50.0f}});
        ASSERT_NEAR(get_matrix_row(wall.frame, MATRIX_ROW_SIDE).x, 1.0f, 1e-6f);
        t_collision_proxy proxy;
        build_collision_proxy(proxy, car);
        const float front_x = p.front.position.x;
        const t_vector3 b{0.3f, 0.0f, 1.0f};
        const t_vector3 q{0.0f, 0.0f, 1.0f};
        resolve_wall_collision(wall, proxy, car, b, q, {1.0f, 0.0f, 0.0f}, 0.49f);
        EXPECT_NEAR(p.front.position.x, front_x - 0.3f * 1.001f, 1e-4f);
        // The near (front) particle loses its speed into the wall and is kicked back by the
        // share K of the contact, which lies at (2.3, -1) from the car's centre.
        const float share = 0.5f * (1.0f + 2.3f / std::sqrt(2.3f * 2.3f + 1.0f));
        EXPECT_NEAR(p.front.velocity.x, -c.impulse * share, 1e-3f) << c.speed;
        EXPECT_LT(p.back.velocity.x, c.speed);
        ASSERT_EQ(body->force_count, 1);
        EXPECT_EQ(body->forces[0].kind_and_flags & FORCE_KIND_MASK, FORCE_KIND_CONTACT);
        EXPECT_NEAR(body->forces[0].magnitude * body->forces[0].direction.x,
                    -c.impulse * c.force * 6.0f * 100.0f * STEP * body->mass, 1e-2f * body->mass)
            << c.speed;
        EXPECT_NEAR(body->position[2].x, 0.5f * (p.front.position.x + p.back.position.x), 1e-5f);
        destroy_all_rigid_bodies();
        destroy_entity_family(car);
    }
}

class wall_collision_test : public collision_test {
protected:
    void SetUp() override
    {
        // The track module keeps its tables from its first use: before the block count starts.
        init_track_module();
        collision_test::SetUp();
        std::filesystem::create_directories("3ddata/tracks/testtrack");
        std::filesystem::copy(std::filesystem::path(KVR_DIST_DIR) / "3ddata/tracks/testtrack",
                              "3ddata/tracks/testtrack", std::filesystem::copy_options::recursive);
        load_track("testtrack");
    }
    void TearDown() override
    {
        destroy_world_family();
        unload_track();
        collision_test::TearDown();
    }
};

// The test track's stand: a 20 x 6 m box about (96, 96), its faces at z = 93 and 99, x = 86 and 106.
TEST_F(wall_collision_test, the_track_gives_the_faces_that_look_at_a_point)
{
    int32_t count = 0;
    const t_track_wall* walls = get_track_walls_near_point(96.0f, 88.0f, count);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(walls[0].start.z, 93.0f, 1e-3f);
    EXPECT_NEAR(walls[0].end.z, 93.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(walls[0].end.x - walls[0].start.x), 20.0f, 1e-3f);
    // The wall lies on the segment's left: its normal row points into the stand.
    t_collision_wall wall;
    make_collision_wall(wall, walls[0]);
    EXPECT_NEAR(get_matrix_row(wall.frame, MATRIX_ROW_SIDE).z, 1.0f, 1e-5f);
    // Off a corner two faces look at the point; far away none.
    get_track_walls_near_point(84.0f, 91.0f, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(get_track_walls_near_point(0.0f, 0.0f, count), nullptr);
    EXPECT_EQ(count, 0);
}

// Head on into the stand at top speed: the car is pushed back out each sub-step, never gets
// through, and comes away.
TEST_F(wall_collision_test, a_car_hitting_a_wall_at_top_speed_is_pushed_out_and_never_passes)
{
    t_entity* car = place_car(96.0f, 70.0f, 0.0f, 1.0f, 90.0f);
    t_collision_proxy proxy;
    build_collision_proxy(proxy, car);
    float deepest = 0.0f;
    bool latched = false;
    for (int32_t i = 0; i < 100; ++i) {
        run_sub_step({car});
        const t_dual_mass_particle& p = particles(car);
        ASSERT_TRUE(std::isfinite(p.front.position.z) && std::isfinite(p.front.velocity.z)) << i;
        // After the pass the nose, box length ahead of the particles' mid-point, is out.
        const float nose = 0.5f * (p.front.position.z + p.back.position.z) + proxy.box.max_z;
        deepest = std::max(deepest, nose - 93.0f);
        latched = latched || get_entity_int(car, INT_TYPE_WALL_COLLISION_LATCH) != 0;
    }
    EXPECT_GT(collision_messages, 0);
    EXPECT_TRUE(latched);
    EXPECT_LT(deepest, 0.01f);
    EXPECT_LT(get_mobile_position(car).z, 93.0f - 2.0f);
    EXPECT_LT(get_entity_float(car, FLOAT_TYPE_SPEED), 10.0f);
    destroy_entity_family(car);
}

namespace {

// The test track's first movable object: a cone placed at (5, 0, 5) on flat road.
t_track_object_instance* find_test_cone()
{
    return get_track_object_count() > 0 ? &get_track_objects()[0] : nullptr;
}

}  // namespace

class obstacle_collision_test : public wall_collision_test {
protected:
    void SetUp() override
    {
        wall_collision_test::SetUp();
        cars = load_3d_object_database((std::string(KVR_DIST_DIR) + "/3ddata/cars").c_str());
        race_view.car_database = cars;
        physics_set_step(0.01f);
        create_obstacle_bodies();
    }
    void TearDown() override
    {
        destroy_obstacle_bodies();
        destroy_all_rigid_bodies();
        race_view.car_database = NO_3D_OBJECT;
        free_3d_object_database(cars);
        wall_collision_test::TearDown();
    }
    t_3d_object_id cars = NO_3D_OBJECT;
};

// With the wall switch off, or while the car leaves by the pit exit, a computer car drives on
// into the stand.
TEST_F(wall_collision_test, the_wall_switch_and_the_pit_exit_leave_the_wall_pass_out)
{
    struct t_case {
        int32_t switch_on;
        int32_t race_state;
    };
    for (const t_case c : {t_case{0, CAR_RACE_STATE_RACING}, t_case{1, CAR_RACE_STATE_PIT_EXIT}}) {
        physics_switches.do_wall_collisions = c.switch_on;
        t_entity* car = place_car(96.0f, 85.0f, 0.0f, 1.0f, 20.0f);
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, c.race_state);
        for (int32_t i = 0; i < 20; ++i) {
            run_sub_step({car});
        }
        EXPECT_GT(particles(car).front.position.z, 93.0f) << c.switch_on << " " << c.race_state;
        EXPECT_EQ(collision_messages, 0);
        destroy_entity_family(car);
    }
}

// A human's car drives through a cone at 20 m/s: the cone borrows a body, is knocked away, comes
// to rest and gives the body back; with no player near, the next put-back test stands it in its
// place again.
TEST_F(obstacle_collision_test, a_cone_hit_flies_and_comes_back_to_its_place)
{
    t_track_object_instance* cone_object = find_test_cone();
    ASSERT_NE(cone_object, nullptr);
    const t_vector3 place = get_matrix_row(cone_object->instance->matrix, MATRIX_ROW_POSITION);
    t_entity* cone = create_track_obstacle(OBSTACLE_SUB_TYPE_CONE, 0.0f, place, cone_object->instance);
    set_entity_ptr(cone, PTR_TYPE_TRACK_MOVEABLE_OBJECT, cone_object);

    // The car's body is moved by the test: not integrated, only collided.
    t_entity* car = place_car(place.x, place.z - 20.0f, 0.0f, 1.0f, 20.0f);
    set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
    t_rigid_body* body =
        build_rigid_body("CAR", car, PHYSICS_TYPE_CAR,
                         static_cast<t_3d_object_id>(get_entity_int(car, INT_TYPE_OBJECT_3D_SHAPE)), 0);
    body->active = 0;

    float farthest = 0.0f;
    float fastest = 0.0f;
    float highest = 0.0f;
    bool borrowed = false;
    bool returned = false;
    for (int32_t frame = 0; frame < 750; ++frame) {
        // 1.5 s of driving straight on through the cone's place, then the car stands.
        const float speed = frame < 75 ? 20.0f : 0.0f;
        for (int32_t tick = 0; tick < 2; ++tick) {
            for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
                body->position[stage].z += stage == 0 ? speed * 0.01f : 0.0f;
                body->position[stage] = body->position[0];
                body->velocity[stage] = {0.0f, 0.0f, speed};
            }
            set_entity_vector(car, VECTOR_TYPE_POSITION,
                              {body->position[0].x, 0.0f, body->position[0].z, 1.0f});
            set_entity_vector(car, VECTOR_TYPE_VELOCITY, {0.0f, 0.0f, speed, 0.0f});
            physics_step(0.0f);
        }
        physics_frame_collisions(STEP);
        update_entity(cone);
        auto* cone_body = static_cast<const t_rigid_body*>(get_entity_ptr(cone, PTR_TYPE_PHYSICS_OBJECT));
        borrowed = borrowed || cone_body != nullptr;
        if (cone_body != nullptr) {
            ASSERT_TRUE(std::isfinite(cone_body->position[0].x) && std::isfinite(cone_body->position[0].y))
                << frame;
            fastest = std::max(fastest, vector_length(cone_body->velocity[0]));
        }
        farthest = std::max(farthest, vector_distance_xz(get_mobile_position(cone), place));
        returned = returned || (borrowed && cone_body == nullptr);
        highest = std::max(highest, get_mobile_position(cone).y - place.y);
    }
    EXPECT_TRUE(borrowed);
    EXPECT_GT(fastest, 10.0f);
    EXPECT_GT(farthest, 3.0f);
    EXPECT_GT(highest, 0.2f);
    EXPECT_TRUE(returned);
    EXPECT_EQ(get_entity_ptr(cone, PTR_TYPE_PHYSICS_OBJECT), nullptr);
    EXPECT_EQ(get_entity_int(cone, INT_TYPE_COLLIDED), 0);
    EXPECT_LT(vector_distance_xz(get_mobile_position(cone), place), 1e-4f);
    // Every pool body is free again.
    for (int32_t slot = 0; slot < OBSTACLE_BODY_COUNT; ++slot) {
        EXPECT_EQ(get_obstacle_body(slot)->owner, nullptr);
    }
}

// An obstacle destroyed while it holds a body gives the body back, so the tick never reaches the
// freed record through it.
TEST_F(obstacle_collision_test, a_destroyed_obstacle_gives_its_body_back)
{
    t_track_object_instance* cone_object = find_test_cone();
    ASSERT_NE(cone_object, nullptr);
    const t_vector3 place = get_matrix_row(cone_object->instance->matrix, MATRIX_ROW_POSITION);
    t_entity* cone = create_track_obstacle(OBSTACLE_SUB_TYPE_CONE, 0.0f, place, cone_object->instance);
    t_rigid_body* body = take_obstacle_body();
    init_rigid_body(*body, cone, NO_3D_OBJECT, MASS_DISTRIBUTION_BOTTOM_HEAVY);
    ASSERT_EQ(body->owner, cone);
    destroy_entity_family(cone);
    EXPECT_EQ(body->owner, nullptr);
    physics_step(0.0f);
}

// Without a pool to borrow from, an obstacle that a car reaches is left where it is.
TEST_F(obstacle_collision_test, without_a_free_body_an_obstacle_stays_put)
{
    destroy_obstacle_bodies();
    t_track_object_instance* cone_object = find_test_cone();
    ASSERT_NE(cone_object, nullptr);
    const t_vector3 place = get_matrix_row(cone_object->instance->matrix, MATRIX_ROW_POSITION);
    t_entity* cone = create_track_obstacle(OBSTACLE_SUB_TYPE_CONE, 0.0f, place, cone_object->instance);
    t_entity* car = place_car(place.x, place.z, 0.0f, 1.0f, 20.0f);
    set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
    build_rigid_body("CAR", car, PHYSICS_TYPE_CAR,
                     static_cast<t_3d_object_id>(get_entity_int(car, INT_TYPE_OBJECT_3D_SHAPE)), 0)
        ->active = 0;
    EXPECT_EQ(take_obstacle_body(), nullptr);
    obstacle_collision_pass(car);
    EXPECT_EQ(get_entity_ptr(cone, PTR_TYPE_PHYSICS_OBJECT), nullptr);
    EXPECT_EQ(get_entity_int(cone, INT_TYPE_COLLIDED), 0);
    EXPECT_LT(vector_distance_xz(get_mobile_position(cone), place), 1e-6f);
}

// Obstacles with the same place along the lap keep the order they were made in.
TEST_F(obstacle_collision_test, obstacles_join_the_race_in_lap_order)
{
    t_track_object_instance* cone_object = find_test_cone();
    ASSERT_NE(cone_object, nullptr);
    const t_vector3 place = get_matrix_row(cone_object->instance->matrix, MATRIX_ROW_POSITION);
    t_entity* first_half = create_track_obstacle(OBSTACLE_SUB_TYPE_CONE, 0.5f, place, cone_object->instance);
    t_entity* early = create_track_obstacle(OBSTACLE_SUB_TYPE_POLE, 0.2f, place, cone_object->instance);
    t_entity* second_half = create_track_obstacle(OBSTACLE_SUB_TYPE_CONE, 0.5f, place, cone_object->instance);
    t_entity* order[3] = {};
    int32_t count = 0;
    for (t_entity* o = get_entity_first(get_race_entity(), LIST_TYPE_OBSTACLE); o != nullptr && count < 3;
         o = get_entity_successor(o, LIST_TYPE_OBSTACLE)) {
        order[count++] = o;
    }
    ASSERT_EQ(count, 3);
    EXPECT_EQ(order[0], early);
    EXPECT_EQ(order[1], first_half);
    EXPECT_EQ(order[2], second_half);
    EXPECT_EQ(get_entity_int(early, INT_TYPE_ENTITY_SUB_TYPE), OBSTACLE_SUB_TYPE_POLE);
    EXPECT_EQ(get_entity_int(early, INT_TYPE_VISIBLE), 1);
    EXPECT_FLOAT_EQ(get_entity_float(early, FLOAT_TYPE_INITIAL_INTERPOLANT), 0.2f);
}

// With every pool body in use, the next obstacle takes the first lying still, else the quietest;
// the one it came from is stood upright where it lies and keeps no body.
TEST_F(obstacle_collision_test, a_full_pool_gives_up_the_stillest_body)
{
    t_track_object_instance* cone_object = find_test_cone();
    ASSERT_NE(cone_object, nullptr);
    const t_vector3 place = get_matrix_row(cone_object->instance->matrix, MATRIX_ROW_POSITION);
    struct t_case {
        int32_t still_slot;  // a body at rest there, -1 for none
        int32_t quiet_slot;  // the slowest of the moving ones
        int32_t taken_slot;
    };
    for (const t_case c : {t_case{6, 3, 6}, t_case{-1, 3, 3}}) {
        t_entity* owners[OBSTACLE_BODY_COUNT];
        for (int32_t slot = 0; slot < OBSTACLE_BODY_COUNT; ++slot) {
            owners[slot] = create_track_obstacle(OBSTACLE_SUB_TYPE_CONE, 0.0f, place, cone_object->instance);
            t_rigid_body* body = take_obstacle_body();
            ASSERT_EQ(body, get_obstacle_body(slot));
            init_rigid_body(*body, owners[slot], NO_3D_OBJECT, MASS_DISTRIBUTION_EVEN);
            // Tipped over and moving, more the later the slot, but the quiet one.
            const float speed = slot == c.quiet_slot ? 2.0f : 5.0f + static_cast<float>(slot);
            body->velocity[0] =
                slot == c.still_slot ? t_vector3{0.0f, 0.0f, 0.0f} : t_vector3{speed, 0.0f, 0.0f};
            body->position[0].y = body->contact_points[0].ground_point.y;
            t_matrix tipped;
            matrix_from_angles_and_position(tipped, 0.3f, 1.2f, 0.0f, place.x + static_cast<float>(slot),
                                            0.0f, place.z);
            set_entity_attitude(owners[slot], tipped);
        }
        t_rigid_body* taken = take_obstacle_body();
        EXPECT_EQ(taken, get_obstacle_body(c.taken_slot));
        EXPECT_EQ(taken->owner, nullptr);
        t_entity* previous = owners[c.taken_slot];
        EXPECT_EQ(get_entity_ptr(previous, PTR_TYPE_PHYSICS_OBJECT), nullptr);
        EXPECT_NEAR(get_mobile_axis(previous, ATTITUDE_ROW_UP).y, 1.0f, 1e-5f);
        EXPECT_NEAR(get_mobile_position(previous).x, place.x + static_cast<float>(c.taken_slot), 1e-4f);
        for (t_entity* owner : owners) {
            if (auto* body = static_cast<t_rigid_body*>(get_entity_ptr(owner, PTR_TYPE_PHYSICS_OBJECT))) {
                release_obstacle_body(body);
            }
            destroy_entity_family(owner);
        }
    }
}

class built_circuit_test : public collision_test {
protected:
    void SetUp() override
    {
        init_track_module();
        collision_test::SetUp();
        std::filesystem::create_directories("3ddata/tracks/ashfield");
        std::filesystem::copy(std::filesystem::path(KVR_DIST_DIR) / "3ddata/tracks/ashfield",
                              "3ddata/tracks/ashfield", std::filesystem::copy_options::recursive);
        load_track("ashfield");
    }
    void TearDown() override
    {
        destroy_world_family();
        unload_track();
        collision_test::TearDown();
    }
};

// A built circuit: its cones, boards and poles become obstacles in lap order, each on its track
// object; its barriers give walls beside the road.
TEST_F(built_circuit_test, a_built_circuit_gives_obstacles_and_walls)
{
    create_track_obstacles();
    int32_t count = 0;
    float previous = -1.0f;
    for (t_entity* o = get_entity_first(get_race_entity(), LIST_TYPE_OBSTACLE); o != nullptr;
         o = get_entity_successor(o, LIST_TYPE_OBSTACLE)) {
        ++count;
        const float interpolant = get_entity_float(o, FLOAT_TYPE_INTERPOLANT);
        EXPECT_GE(interpolant, previous);
        previous = interpolant;
        const auto* object =
            static_cast<const t_track_object_instance*>(get_entity_ptr(o, PTR_TYPE_TRACK_MOVEABLE_OBJECT));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(get_entity_ptr(o, PTR_TYPE_OBJECT_3D_INSTANCE), object->instance);
        EXPECT_LT(vector_distance_xz(get_mobile_position(o),
                                     get_matrix_row(object->instance->matrix, MATRIX_ROW_POSITION)),
                  1e-4f);
    }
    EXPECT_GT(count, 0);
    // Some cell of the grid holds barrier faces.
    int32_t walls = 0;
    const t_track_grid& grid = track_sectors.grid;
    for (int32_t row = 0; row < grid.rows && walls == 0; ++row) {
        for (int32_t column = 0; column < grid.columns && walls == 0; ++column) {
            const t_vector3 centre = get_track_sector_centre(column, row);
            for (float dx = -60.0f; dx <= 60.0f && walls == 0; dx += 8.0f) {
                for (float dz = -60.0f; dz <= 60.0f && walls == 0; dz += 8.0f) {
                    get_track_walls_near_point(centre.x + dx, centre.z + dz, walls);
                }
            }
        }
    }
    EXPECT_GT(walls, 0);
}
