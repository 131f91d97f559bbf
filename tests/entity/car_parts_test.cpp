#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "car_fixture.h"
#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_tyre.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_draw.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_parts.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "game/g_timeaccl.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"

namespace {

constexpr float DEGREES = std::numbers::pi_v<float> / 180.0f;

t_entity* create_test_car()
{
    return create_car_with_driver(1, 0, find_test_driver(), get_test_checkpoint(0));
}

bool visible(const t_car_part& part)
{
    return (part.pose->flags & NODE_STATE_FLAG_VISIBLE) != 0;
}

int32_t count_lights(const t_car_light_node* node)
{
    int32_t count = 0;
    for (; node != nullptr; node = node->next) {
        ++count;
    }
    return count;
}

}  // namespace

TEST_F(car_test, every_named_part_of_body_and_cockpit_is_found_on_every_detail_level)
{
    t_entity* car = create_test_car();
    const t_car_record& r = car_record(car);
    for (const t_car_wheel_parts& wheel : r.body_parts.wheels) {
        EXPECT_EQ(wheel.hub.count, 2);
        EXPECT_EQ(wheel.wheel.count, 2);
        EXPECT_EQ(wheel.wheel_static.count, 2);
        EXPECT_EQ(wheel.wheel_moving.count, 2);
        EXPECT_EQ(wheel.suspension.count, 0);
    }
    EXPECT_EQ(r.body_parts.helmet.count, 1);
    EXPECT_EQ(r.body_parts.brake_lights_on.count, 1);
    EXPECT_EQ(r.body_parts.left_exhaust[3].count, 1);
    EXPECT_EQ(count_lights(r.headlights), 2);
    EXPECT_EQ(count_lights(r.brakelights), 2);
    for (const t_car_part_table& group : r.cockpit_parts.rev_lights) {
        EXPECT_EQ(group.count, 1);
    }
    EXPECT_EQ(r.cockpit_parts.steering_wheel.count, 1);
    EXPECT_EQ(r.cockpit_parts.left_arm.count, 1);
    // The hub part gives the wheel's place.
    const t_vector3 hub = get_car_hub_offset(car, 2);
    EXPECT_FLOAT_EQ(hub.x, -0.8f);
    EXPECT_FLOAT_EQ(hub.z, -1.3f);
}

TEST_F(car_test, a_body_without_hubs_helmet_or_exhausts_and_a_car_without_cockpit_still_work)
{
    set_car_cockpit_database(NO_3D_OBJECT, nullptr);
    t_entity* car = create_test_car();
    t_car_record& r = car_record(car);
    EXPECT_EQ(r.vehicle.vehicle.cockpit_instance, nullptr);
    EXPECT_EQ(r.cockpit_parts.steering_wheel.count, 0);
    // Swap the body for the bare one and find its parts again.
    release_car_parts(car);
    destroy_3d_object(r.vehicle.vehicle.car_instance);
    r.vehicle.vehicle.car_instance = create_3d_object(find_3d_object_by_name(database, "CARBARE"));
    find_car_body_parts(car);
    build_car_light_lists(car);
    EXPECT_EQ(r.body_parts.wheels[0].hub.count, 0);
    EXPECT_EQ(r.body_parts.wheels[0].wheel.count, 1);
    EXPECT_EQ(r.body_parts.helmet.count, 0);
    EXPECT_EQ(r.headlights, nullptr);
    // Without hubs the wheels sit at the car's width and a share of its length.
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    const t_tyre_data* tyre = get_wheel_tyre_data(car, 0);
    const t_vector3 hub = get_car_hub_offset(car, 0);
    EXPECT_FLOAT_EQ(hub.x, -(data->dimensions[0] - tyre->width) * 0.5f);
    EXPECT_FLOAT_EQ(hub.y, tyre->radius);
    EXPECT_GT(hub.z, 0.0f);
    EXPECT_LT(get_car_hub_offset(car, 3).z, 0.0f);
    set_entity_int(car, INT_TYPE_CAR_EXHAUST_FLASH, 1);
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM, 500.0f);
    place_car(car);
    EXPECT_TRUE(visible(r.body_parts.wheels[0].wheel_moving.parts[0]));
}

TEST_F(car_test, wheels_show_their_blurred_variant_above_120_rpm_and_spin_with_the_frame)
{
    t_entity* car = create_test_car();
    const t_car_wheel_parts& wheel = car_record(car).body_parts.wheels[1];
    set_frame_dt(0.05f);
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM, 100.0f);
    place_car(car);
    EXPECT_TRUE(visible(wheel.wheel_static.parts[0]));
    EXPECT_FALSE(visible(wheel.wheel_moving.parts[1]));
    // 100 rpm for 0.05 s turns 0.5236 rad; the wheel pitches by it (angle b is minus the pitch).
    EXPECT_NEAR(wheel.spin_angle, 100.0f * 0.05f * 0.10471976f, 1e-5f);
    EXPECT_NEAR(wheel.wheel.parts[0].pose->angles.y, wheel.wheel.parts[0].rest_angles.y - wheel.spin_angle,
                1e-5f);
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM, 121.0f);
    place_car(car);
    EXPECT_FALSE(visible(wheel.wheel_static.parts[0]));
    EXPECT_TRUE(visible(wheel.wheel_moving.parts[1]));
    // Fast wheels stay within one turn either way.
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_RPM, 3000.0f);
    for (int32_t frame = 0; frame < 40; ++frame) {
        place_car(car);
        EXPECT_LE(std::fabs(wheel.spin_angle), std::numbers::pi_v<float> + 1e-5f);
    }
}

TEST_F(car_test, brake_lights_and_exhaust_flashes_follow_the_car)
{
    t_entity* car = create_test_car();
    t_car_record& r = car_record(car);
    const t_car_body_parts& body = r.body_parts;
    set_entity_float(car, FLOAT_TYPE_DRIVER_BRAKE_INPUT, 0.5f);
    create_set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
    place_car(car);
    EXPECT_TRUE(visible(body.brake_lights_on.parts[0]));
    EXPECT_FALSE(visible(body.brake_lights_off.parts[0]));
    // Waiting on the grid the lights stay off whatever the brake.
    create_set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_POSITION_BATTLE);
    place_car(car);
    EXPECT_FALSE(visible(body.brake_lights_on.parts[0]));
    EXPECT_TRUE(visible(body.brake_lights_off.parts[0]));

    // At 60 frames per second the flash frame moves every second frame: 0 shows nothing.
    set_frame_dt(1.0f / 60.0f);
    set_entity_int(car, INT_TYPE_CAR_EXHAUST_FLASH, 1);
    std::vector<int32_t> shown;
    for (int32_t frame = 0; frame < 10; ++frame) {
        place_car(car);
        int32_t lit = 0;
        for (int32_t k = 0; k < EXHAUST_FRAME_COUNT; ++k) {
            if (visible(body.left_exhaust[static_cast<std::size_t>(k)].parts[0])) {
                EXPECT_EQ(lit, 0);
                lit = k + 1;
                EXPECT_TRUE(visible(body.right_exhaust[static_cast<std::size_t>(k)].parts[0]));
            }
        }
        shown.push_back(lit);
    }
    const std::vector<int32_t> expected = {0, 1, 1, 2, 2, 3, 3, 4, 4, 0};
    EXPECT_EQ(shown, expected);
    set_entity_int(car, INT_TYPE_CAR_EXHAUST_FLASH, 0);
    place_car(car);
    EXPECT_FLOAT_EQ(r.left_exhaust_timer, 0.0f);
}

TEST_F(car_test, cockpit_needles_rev_lights_and_steering_follow_the_car)
{
    t_entity* car = create_test_car();
    t_car_record& r = car_record(car);
    t_3d_object* cockpit = r.vehicle.vehicle.cockpit_instance;
    const t_car_cockpit_parts& parts = r.cockpit_parts;
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const auto lit_group = [&parts] {
        int32_t lit = -1;
        for (int32_t g = 0; g < REV_LIGHT_GROUP_COUNT; ++g) {
            if (visible(parts.rev_lights[static_cast<std::size_t>(g)].parts[0])) {
                EXPECT_EQ(lit, -1);
                lit = g;
            }
        }
        return lit;
    };
    // Below the low revolutions: needle at rest, no light; at the limit: 225 degrees, light 11.
    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, engine->tickover_rpm - 100.0f);
    place_car_parts(car, nullptr, cockpit);
    EXPECT_FLOAT_EQ(parts.tacho.parts[0].pose->angles.z, parts.tacho.parts[0].rest_angles.z);
    EXPECT_EQ(lit_group(), -1);
    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, engine->max_rpm);
    place_car_parts(car, nullptr, cockpit);
    EXPECT_NEAR(parts.tacho.parts[0].pose->angles.z - parts.tacho.parts[0].rest_angles.z, 225.0f * DEGREES,
                1e-4f);
    EXPECT_EQ(lit_group(), 11);
    // Half the top speed: half the speedometer's sweep.
    set_entity_float(car, FLOAT_TYPE_SPEED, 0.5f * get_car_top_speed(car));
    place_car_parts(car, nullptr, cockpit);
    EXPECT_NEAR(parts.speedo.parts[0].pose->angles.z - parts.speedo.parts[0].rest_angles.z, 112.5f * DEGREES,
                1e-3f);
    // Full lock turns the steering wheel 95 degrees; straight ahead the arms are at rest.
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    const float lock = data->steering_angle[0] * DEGREES;
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_HEADING, lock);
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_HEADING, lock);
    place_car_parts(car, nullptr, cockpit);
    const t_car_part& wheel = parts.steering_wheel.parts[0];
    EXPECT_NEAR(wheel.pose->angles.z - wheel.rest_angles.z, STEERING_WHEEL_LOCK, 1e-4f);
    EXPECT_NE(parts.left_wrist.parts[0].pose->angles.x, parts.left_wrist.parts[0].rest_angles.x);
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_HEADING, 0.0f);
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_HEADING, 0.0f);
    place_car_parts(car, nullptr, cockpit);
    EXPECT_FLOAT_EQ(parts.left_wrist.parts[0].pose->angles.x, parts.left_wrist.parts[0].rest_angles.x);
    EXPECT_FLOAT_EQ(parts.right_arm.parts[0].pose->angles.y, parts.right_arm.parts[0].rest_angles.y);
}

TEST_F(car_test, the_lamps_for_the_race_view_come_from_the_light_parts)
{
    t_entity* car = create_test_car();
    const t_car_draw_state& draw = *get_car_draw_state(car);
    place_car(car);
    EXPECT_EQ(draw.headlight_count, 0);  // headlights off
    EXPECT_EQ(draw.brake_light_count, 2);
    EXPECT_NEAR(draw.brake_lights[0].direction.z, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(draw.brake_lights[1].offset.z, -2.1f);
    set_entity_int(car, INT_TYPE_CAR_HEADLIGHTS, 1);
    set_frame_dt(0.1f);
    set_entity_float(car, FLOAT_TYPE_DRIVER_BRAKE_INPUT, 1.0f);
    create_set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
    place_car(car);
    EXPECT_EQ(draw.headlight_count, 2);
    EXPECT_NEAR(draw.headlights[0].direction.z, 1.0f, 1e-4f);
    EXPECT_NEAR(draw.brake_light_intensity, 0.35f, 1e-6f);
}

TEST_F(car_test, every_built_car_and_cockpit_has_the_parts_the_car_poses)
{
    const std::string cars_folder = std::string(KVR_DIST_DIR) + "/3ddata/cars";
    const t_3d_object_id cars = load_3d_object_database(cars_folder.c_str());
    t_entity* car = create_test_car();
    t_car_record& r = car_record(car);
    for (int32_t type = 0; type < CAR_TYPE_COUNT; ++type) {
        const t_3d_object_id shape = find_3d_object_by_name(cars, car_type_list.names[type]);
        ASSERT_NE(shape, NO_3D_OBJECT) << car_type_list.names[type];
        release_car_parts(car);
        destroy_3d_object(r.vehicle.vehicle.car_instance);
        r.vehicle.vehicle.car_instance = create_3d_object(shape);
        find_car_body_parts(car);
        build_car_light_lists(car);
        for (const t_car_wheel_parts& wheel : r.body_parts.wheels) {
            EXPECT_GT(wheel.hub.count, 0) << car_type_list.names[type];
            EXPECT_GT(wheel.wheel.count, 0);
            EXPECT_EQ(wheel.wheel_static.count, wheel.wheel.count);
            EXPECT_EQ(wheel.wheel_moving.count, wheel.wheel.count);
        }
        EXPECT_GT(r.body_parts.helmet.count, 0);
        EXPECT_GT(r.body_parts.brake_lights_on.count, 0);
        EXPECT_GT(r.body_parts.brake_lights_off.count, 0);
        EXPECT_GE(count_lights(r.headlights), 2);
        EXPECT_GE(count_lights(r.brakelights), 2);
        // Each detail level repeats the lamps; the race view gets each lamp once (the single-seater
        // has one tail lamp on its centre line).
        r.headlights_on = 1;
        place_car(car);
        EXPECT_EQ(get_car_draw_state(car)->headlight_count, 2);
        EXPECT_GE(get_car_draw_state(car)->brake_light_count, 1);
        EXPECT_LE(get_car_draw_state(car)->brake_light_count, 2);
    }
    // Give the test database's body back before the car database goes.
    release_car_parts(car);
    destroy_3d_object(r.vehicle.vehicle.car_instance);
    r.vehicle.vehicle.car_instance = create_3d_object(find_3d_object_by_name(database, "CARTEST"));
    find_car_body_parts(car);
    build_car_light_lists(car);
    free_3d_object_database(cars);

    const std::string cockpit_folder = std::string(KVR_DIST_DIR) + "/3ddata/cockpits/cpit00";
    const t_3d_object_id cockpits = load_3d_object_database(cockpit_folder.c_str());
    set_car_cockpit_database(cockpits, "CPIT00");
    t_entity* seated = create_test_car();
    const t_car_cockpit_parts& parts = car_record(seated).cockpit_parts;
    EXPECT_EQ(parts.steering_wheel.count, 1);
    EXPECT_GT(parts.tacho.count, 0);
    EXPECT_GT(parts.speedo.count, 0);
    EXPECT_GT(parts.left_wrist.count + parts.right_arm.count, 0);
    for (const t_car_part_table& group : parts.rev_lights) {
        EXPECT_GT(group.count, 0);
    }
    place_car_parts(seated, nullptr, car_record(seated).vehicle.vehicle.cockpit_instance);
    destroy_entity(seated);
    set_car_cockpit_database(database, "CPIT00");
    free_3d_object_database(cockpits);
}
