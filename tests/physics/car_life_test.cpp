// A player's car over its life on the ring track: made with its body and model, reset onto the
// road, recovered when overturned; and the steering's wheel headings and the force it sends back.
#include <cmath>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "physics/car_life.h"
#include "physics/car_model_fixture.h"
#include "physics/car_steering.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"

namespace {

class car_life_test : public car_model_test {
protected:
    void SetUp() override
    {
        car_model_test::SetUp();
        t_car_model_services services{};
        services.update_car_recovery = update_car_recovery;
        services.recover_car = recover_car;
        services.reset_car_model = reset_car_model;
        services.finish_car_model_tick = finish_car_model_tick;
        services.init_car_wheel_geometry = init_car_wheel_geometry;
        services.update_steering = update_steering;
        add_car_model_services(services);
    }

    // A car of team 0 driven by player 0, with its physics made as the players' set-up makes it.
    t_entity* make_player_car()
    {
        t_car_model* stand_in =
            add_player_car(0, find_team_with_engine(0) >= 0 ? find_team_with_engine(0) : 0);
        t_entity* car = stand_in->car;
        t_entity* player = get_entity_parent(car, LIST_TYPE_PLAYER_CAR);
        set_entity_ptr(player, PTR_TYPE_CAR_MODEL, nullptr);
        destroy_car_model(stand_in);
        create_player_car_physics(car);
        return car;
    }

    static t_car_model* model_of(t_entity* car)
    {
        return static_cast<t_car_model*>(
            get_entity_ptr(get_entity_parent(car, LIST_TYPE_PLAYER_CAR), PTR_TYPE_CAR_MODEL));
    }
};

float up_y(const t_rigid_body& body)
{
    return body.attitude[0].element[5];
}

TEST_F(car_life_test, a_players_car_is_made_with_a_car_body_and_model_and_a_reset_puts_it_on_the_road)
{
    t_entity* car = make_player_car();
    t_car_model* model = model_of(car);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->rigid_body, nullptr);
    EXPECT_EQ(model->rigid_body->physics_type, PHYSICS_TYPE_CAR);
    EXPECT_EQ(model->rigid_body->active, 0) << "inactive until the first reset";

    request_car_model_reset(car);
    car_model_step();
    EXPECT_EQ(model->reset_pending, 0);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE), 1);
    EXPECT_EQ(model->rigid_body->active, 1);
    EXPECT_GT(up_y(*model->rigid_body), 0.99f);
    for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
        EXPECT_EQ(model->rigid_body->contact_points[wheel].in_contact, 1) << wheel;
        // Each wheel runs at its hub: the set-up moves none of them out.
        EXPECT_FLOAT_EQ(model->rigid_body->contact_points[wheel].local_position[0].x,
                        model->rigid_body->wheels[wheel].rest_position.x)
            << wheel;
    }

    // Destroying the car's physics twice (the model already gone) does nothing more.
    destroy_car_physics(car);
    EXPECT_EQ(model_of(car), nullptr);
    destroy_car_physics(car);
    request_car_model_reset(car);
    EXPECT_EQ(car_model_reset_pending(car), 0);
}

TEST_F(car_life_test, the_players_set_up_gives_the_players_car_its_physics_a_camera_and_a_mirror)
{
    int32_t driver = -1;
    for (int32_t i = 2; i < DRIVER_COUNT && driver < 0; ++i) {
        driver = get_driver_team_id(get_driver(i)) >= 0 ? i : -1;
    }
    ASSERT_GE(driver, 0);
    register_camera_entity_class();  // the players' cameras
    t_entity* checkpoint = get_entity_first(get_race_entity(), LIST_TYPE_CHECKPOINT);
    create_car_with_driver(1, 0, driver, checkpoint);  // a computer car first on the grid
    const int32_t player_driver = driver + 1 < DRIVER_COUNT ? driver + 1 : driver - 1;
    t_entity* car = create_car_with_driver(1, 0, player_driver, checkpoint);
    set_player_driver(0, player_driver);
    set_player_car_physics_hooks({create_player_car_physics, request_car_model_reset, nullptr});
    setup_race_players(1);
    set_player_car_physics_hooks({});

    t_entity* player = get_player_entity_by_id(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(get_player_entity_by_id(1), nullptr);
    EXPECT_EQ(get_player_car_entity(player), car);
    EXPECT_EQ(get_car_player(car), player);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_PLAYER_CAR), 1);
    const t_car_model* model = model_of(car);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->rigid_body, nullptr);
    EXPECT_EQ(model->rigid_body->physics_type, PHYSICS_TYPE_CAR);
    EXPECT_EQ(model->rigid_body->owner, car);

    t_entity* camera = get_player_camera_entity(player);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(get_player_viewed_entity(player), car);
    EXPECT_EQ(is_entity_viewed_by_player(car), 1);
    EXPECT_EQ(is_camera_viewport_assigned(camera), 1);
    EXPECT_FLOAT_EQ(get_entity_float(camera, FLOAT_TYPE_SCREEN_Y_SIZE), 1.0f);
    t_entity* mirror = get_entity_first(player, LIST_TYPE_PLAYER_MIRROR);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(get_entity_int(mirror, INT_TYPE_ENTITY_SUB_TYPE), CAMERA_SUB_TYPE_REAR_VIEW_MIRROR);
    EXPECT_EQ(get_entity_int(mirror, INT_TYPE_ALIVE), 0) << "off until a camera mode shows it";
    EXPECT_EQ(get_camera_viewed_entity(mirror), car);
}

TEST_F(car_life_test, an_overturned_car_is_put_back_on_the_centre_line_after_five_seconds)
{
    t_entity* car = make_player_car();
    t_car_model* model = model_of(car);
    t_rigid_body& body = *model->rigid_body;
    // On its roof, well off the line, wheels in the air.
    t_matrix flipped{};
    flipped.element = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (auto& a : body.attitude) {
        a = flipped;
    }
    body.position[0] = {body.position[0].x + 6.0f, body.position[0].y + 0.5f, body.position[0].z};
    model->engine_rpm = 7000.0f;
    model->gear = 3;
    model->wear.engine.value = 10.0f;
    for (int32_t point = 0; point < body.contact_count; ++point) {
        body.contact_points[point].in_contact = 0;
    }
    int32_t ticks = 0;
    while (model->engine_rpm != 1500.0f && ticks < 1000) {
        update_car_recovery(*model);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 500, 2) << "5 s of 0.01 s ticks";
    EXPECT_EQ(model->gear, GEAR_NEUTRAL);
    EXPECT_FLOAT_EQ(model->wear.engine.value, 100.0f);
    EXPECT_GT(up_y(body), 0.99f) << "upright";
    t_vector3 centre;
    get_track_centre_point_at_distance(track, get_entity_float(car, FLOAT_TYPE_INTERPOLANT),
                                       get_entity_int(car, INT_TYPE_CURRENT_VERTEX), centre);
    EXPECT_NEAR(body.position[0].x, centre.x, 0.01f);
    EXPECT_NEAR(body.position[0].z, centre.z, 0.01f);
    EXPECT_NEAR(body.position[0].y, centre.y + 0.1f, 0.01f);
    for (const t_vector3& v : body.velocity) {
        EXPECT_EQ(v.x * v.x + v.y * v.y + v.z * v.z, 0.0f);
    }

    // Three wheels down keep the timer full.
    model->recovery_timer = 0.5f;
    for (int32_t wheel = 0; wheel < 3; ++wheel) {
        body.contact_points[wheel].in_contact = 1;
    }
    update_car_recovery(*model);
    EXPECT_FLOAT_EQ(model->recovery_timer, 5.0f);
}

TEST_F(car_life_test, the_wheels_head_by_the_steering_and_toe_in_and_the_force_sent_back_opposes_the_slip)
{
    t_entity* car = make_player_car();
    t_car_model* model = model_of(car);
    t_rigid_body& body = *model->rigid_body;
    set_player_controller_vibration(0, 1);

    // Straight ahead without steering: toe-in alone turns the wheels, left and right apart.
    model->steering = 0.0f;
    model->steering_angle = 0.0f;
    update_steering(*model);
    EXPECT_FLOAT_EQ(body.wheels[WHEEL_FRONT_LEFT].steer_angle, -body.wheels[WHEEL_FRONT_RIGHT].steer_angle);
    EXPECT_FLOAT_EQ(body.wheels[WHEEL_BACK_LEFT].steer_angle, -body.wheels[WHEEL_BACK_RIGHT].steer_angle);

    // Steering right at speed: the centring force alone pulls the wheel back left; the tyres'
    // aligning force joins it only when it pulls the same way.
    struct t_case {
        const char* what;
        float slip_sign;
        float lateral_coefficient;
    };
    const t_case cases[] = {{"no tyre force", 1.0f, 0.0f},
                            {"slip against the lock", -1.0f, 0.8f},
                            {"slip with the lock", 1.0f, 0.8f}};
    float forces[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        model->steering = 0.5f;
        model->speed = 30.0f;
        model->force_feedback_force = 0.0f;
        for (int32_t wheel : {WHEEL_FRONT_LEFT, WHEEL_FRONT_RIGHT}) {
            body.wheels[wheel].slip_angle_cosine = cases[i].slip_sign;
            body.wheels[wheel].lateral_coefficient = cases[i].lateral_coefficient;
            body.wheels[wheel].slip_angle = 0.1f;
        }
        update_steering(*model);
        forces[i] = model->force_feedback_force;
        EXPECT_LT(forces[i], 0.0f) << cases[i].what;
        EXPECT_GT(body.wheels[WHEEL_FRONT_RIGHT].steer_angle, 0.0f) << cases[i].what;
        // The inside (right) wheel turns more than the outside one.
        EXPECT_GT(body.wheels[WHEEL_FRONT_RIGHT].steer_angle, body.wheels[WHEEL_FRONT_LEFT].steer_angle);
    }
    EXPECT_LT(forces[1], forces[0] - 0.05f) << "the aligning force adds to the centring";
    EXPECT_FLOAT_EQ(forces[2], forces[0]) << "an aligning force with the lock is not sent";

    // Below walking pace nothing but the centring is felt, whatever the tyres do.
    model->speed = 2.0f;
    model->force_feedback_force = 0.0f;
    for (int32_t wheel : {WHEEL_FRONT_LEFT, WHEEL_FRONT_RIGHT}) {
        body.wheels[wheel].slip_angle_cosine = -1.0f;
        body.wheels[wheel].lateral_coefficient = 0.8f;
    }
    update_steering(*model);
    const float slow_with_slip = model->force_feedback_force;
    model->force_feedback_force = 0.0f;
    for (int32_t wheel : {WHEEL_FRONT_LEFT, WHEEL_FRONT_RIGHT}) {
        body.wheels[wheel].lateral_coefficient = 0.0f;
    }
    update_steering(*model);
    EXPECT_FLOAT_EQ(slow_with_slip, model->force_feedback_force);
}

TEST(steering_curves, the_response_curve_blends_neighbouring_entries_and_holds_the_last_at_full_lock)
{
    const float curve[10] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f};
    struct t_case {
        float steering;
        float response;
    };
    const t_case cases[] = {{0.0f, 0.0f},  {0.25f, 0.25f}, {-0.25f, 0.25f},
                            {0.85f, 0.9f}, {0.9f, 0.8f},   {1.0f, 1.0f}};
    for (const t_case& c : cases) {
        EXPECT_NEAR(steering_response(curve, c.steering), c.response, 1e-5f) << c.steering;
    }
}

}  // namespace
