#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "car_fixture.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_team.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "platform/memory.h"

namespace {

t_entity* create_test_car(int32_t driver)
{
    return create_car_with_driver(1, 0, driver, get_test_checkpoint(0));
}

}  // namespace

TEST_F(car_test, a_new_car_takes_its_team_set_up_components_and_links)
{
    const int32_t driver = find_test_driver();
    ASSERT_GE(driver, 0);
    t_entity* car = create_test_car(driver);
    const int32_t team_id = get_driver_team_id(get_driver(driver));
    const t_team_record& team = *get_team_by_id(team_id);
    const t_car_data& data = *get_car_data(team.car_type);
    const t_car_setup* setup = get_team_car_setup_by_id(team_id);

    EXPECT_EQ(get_entity_int(car, INT_TYPE_ENTITY_SUB_TYPE), 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_DRIVER_INDEX), driver);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_TEAM_INDEX), team_id);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_DRIVER), setup);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_TYPE), team.car_type);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_ENGINE_TYPE), team.engine_type);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_GEARBOX_TYPE), team.gearbox_type);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_FRONT_TYRE_TYPE), team.front_tyre_type);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_BACK_TYRE_TYPE), team.back_tyre_type);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_BRAKE_TYPE), team.brake_type);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_CATEGORY), data.category);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_OBJECT_3D_SHAPE), static_cast<int32_t>(data.shape_object_id));
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_MASS), data.summed_mass + setup->ballast_mass);
    // Hard skill: the computer driver's factors are the car's own, drag aside.
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_AI_CD_FACTOR), data.ai_drag_factor);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_AI_MECH_DRAG_FACTOR), data.ai_mechanical_drag * 1.5f);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_AI_MAGIC_GRIP_MODIFIER), data.ai_dry_grip_number);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_MAX_SPEED), get_car_top_speed(car));
    EXPECT_GT(get_car_top_speed(car), 40.0f);

    EXPECT_EQ(get_entity_parent(car, LIST_TYPE_UPDATE), get_update_phase_list(UPDATE_PHASE_CARS));
    EXPECT_EQ(get_entity_parent(car, LIST_TYPE_CAR), get_race_entity());
    EXPECT_EQ(get_entity_parent(car, LIST_TYPE_CHECKPOINT), get_test_checkpoint(0));
    t_entity* driver_entity = get_entity_first(car, LIST_TYPE_DRIVER);
    ASSERT_NE(driver_entity, nullptr);
    EXPECT_EQ(get_entity_int(driver_entity, INT_TYPE_ID), driver);
    EXPECT_EQ(get_entity_parent(driver_entity, LIST_TYPE_UPDATE), get_update_phase_list(UPDATE_PHASE_RACE));
    t_entity* sound = get_entity_first(car, LIST_TYPE_SOUND_EFFECT);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(get_entity_parent(sound, LIST_TYPE_UPDATE), get_update_phase_list(UPDATE_PHASE_SOUND_EFFECTS));

    auto* body = static_cast<t_3d_object*>(get_entity_ptr(car, PTR_TYPE_OBJECT_3D_INSTANCE_CAR));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->object_id, find_3d_object_by_name(database, "CARTEST"));
    const t_3d_object_id livery = find_3d_texture_set_by_name(database, team.file_name);
    if (livery != NO_3D_OBJECT) {
        EXPECT_EQ(body->texture_set_id, livery);
    }
    auto* cockpit = static_cast<t_3d_object*>(get_entity_ptr(car, PTR_TYPE_OBJECT_3D_INSTANCE_COCKPIT));
    ASSERT_NE(cockpit, nullptr);
    EXPECT_EQ(cockpit->object_id, find_3d_object_by_name(database, "CPIT00_COCKPIT"));
}

TEST_F(car_test, the_top_speed_is_the_revolution_limit_in_the_top_forward_gear)
{
    t_entity* car = create_test_car(find_test_driver());
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const auto* gearbox = static_cast<const t_gearbox_data*>(get_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA));
    const auto* tyre = static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
    auto* setup = static_cast<t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
    const int32_t top = static_cast<int32_t>(gearbox->max_gear) - 2;
    const float expected = engine->max_rpm / 60.0f * tyre->radius * 2.0f * std::numbers::pi_v<float> /
                           (setup->gear_ratios[top + 1] * setup->gear_ratios[1]);
    EXPECT_NEAR(get_car_top_speed(car), expected, expected * 1e-5f);
}

TEST_F(car_test, car_floats_and_ints_read_back_what_was_written)
{
    t_entity* car = create_test_car(find_test_driver());
    const t_float_type floats[] = {
        FLOAT_TYPE_ADDITIONAL_OFFSET,
        FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_CAMBER_ANGLE,
        FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM,
        FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_HEADING,
        FLOAT_TYPE_CAR_FRONT_RIGHT_WHEEL_POSITION,
        FLOAT_TYPE_CATCHUP_VALUE,
        FLOAT_TYPE_DRIVER_BRAKE_INPUT,
        FLOAT_TYPE_ENGINE_RPM,
        FLOAT_TYPE_FUEL_MASS,
        FLOAT_TYPE_INDICATED_SPEED,
        FLOAT_TYPE_PIT_RESHOD_TIME,
        FLOAT_TYPE_RACING_LINE_OFFSET,
        FLOAT_TYPE_UPDATE_TIMER,
        FLOAT_TYPE_WEIGHT_TRANSFER_DAMPED_INPUT,
    };
    float value = 0.25f;
    for (t_float_type id : floats) {
        set_entity_float(car, id, value);
        value += 1.0f;
    }
    value = 0.25f;
    for (t_float_type id : floats) {
        EXPECT_FLOAT_EQ(get_entity_float(car, id), value) << get_float_type_name(id);
        value += 1.0f;
    }
    // Each wheel has its own field.
    set_entity_float(car, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM, 10.0f);
    set_entity_float(car, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM, 40.0f);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_CAR_FRONT_LEFT_WHEEL_RPM), 10.0f);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM), 40.0f);

    const t_int_type ints[] = {
        INT_TYPE_BEHAVIOUR_TYPE, INT_TYPE_CURRENT_GAP,         INT_TYPE_ID,
        INT_TYPE_LAP_NUMBER,     INT_TYPE_RACE_POSITION,       INT_TYPE_CATEGORY_RACE_POSITION,
        INT_TYPE_TARGET_ID,      INT_TYPE_CRITICAL_WEAR_TYRES, INT_TYPE_PLAYER_CAR};
    int32_t n = 3;
    for (t_int_type id : ints) {
        set_entity_int(car, id, n++);
    }
    n = 3;
    for (t_int_type id : ints) {
        EXPECT_EQ(get_entity_int(car, id), n++) << get_int_type_name(id);
    }
    set_entity_int(car, INT_TYPE_WALL_COLLISION_LATCH, 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_WALL_COLLISION_LATCH), 1);
    // The category is the car data's and cannot be written.
    const int32_t category = get_entity_int(car, INT_TYPE_CAR_CATEGORY);
    set_entity_int(car, INT_TYPE_CAR_CATEGORY, category + 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_CATEGORY), category);
}

TEST_F(car_test, the_lap_time_is_the_entry_of_the_clamped_lap_and_the_cars_checkpoint)
{
    t_entity* car = create_test_car(find_test_driver());
    auto& table = *static_cast<t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
    entity_list_remove(car, LIST_TYPE_CHECKPOINT);
    entity_list_insert(car, LIST_TYPE_CHECKPOINT, get_test_checkpoint(4), nullptr);
    struct t_case {
        int32_t lap;
        std::size_t row;
    };
    const t_case cases[] = {{-1, 0}, {0, 0}, {7, 7}, {99, 99}, {100, 99}, {250, 99}};
    for (const t_case& c : cases) {
        set_entity_int(car, INT_TYPE_LAP_NUMBER, c.lap);
        set_entity_float(car, FLOAT_TYPE_LAP_TIME, 30.0f + static_cast<float>(c.lap));
        EXPECT_FLOAT_EQ(table[c.row][4], 30.0f + static_cast<float>(c.lap)) << "lap " << c.lap;
        EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_LAP_TIME), table[c.row][4]);
    }
    // Outside every checkpoint's list there is no entry to read or write.
    entity_list_remove(car, LIST_TYPE_CHECKPOINT);
    set_entity_float(car, FLOAT_TYPE_LAP_TIME, 1.0f);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_LAP_TIME), 0.0f);
}

TEST_F(car_test, setting_the_race_state_tells_the_car_and_brake_lights_ramp_with_the_frame)
{
    t_entity* car = create_test_car(find_test_driver());
    car_state_messages = 0;
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_GARAGE);
    EXPECT_EQ(car_state_messages, 1);
    EXPECT_EQ(last_car_state_message, CAR_RACE_STATE_GARAGE);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_RACE_STATE), CAR_RACE_STATE_GARAGE);
    create_set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
    EXPECT_EQ(car_state_messages, 1);

    // 3.5 per second: 0.1 s on gives 0.35; held on it stays at 1; the creation setter only stores.
    const float& intensity = car_record(car).brake_light_intensity;
    set_frame_dt(0.1f);
    set_entity_int(car, INT_TYPE_CAR_BRAKE_LIGHTS, 1);
    EXPECT_NEAR(intensity, 0.35f, 1e-6f);
    for (int32_t frame = 0; frame < 5; ++frame) {
        set_entity_int(car, INT_TYPE_CAR_BRAKE_LIGHTS, 1);
    }
    EXPECT_FLOAT_EQ(intensity, 1.0f);
    set_entity_int(car, INT_TYPE_CAR_BRAKE_LIGHTS, 0);
    EXPECT_NEAR(intensity, 0.65f, 1e-6f);
    create_set_entity_int(car, INT_TYPE_CAR_BRAKE_LIGHTS, 1);
    EXPECT_NEAR(intensity, 0.65f, 1e-6f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_CAR_BRAKE_LIGHTS), 1);
}

TEST_F(car_test, pointer_attributes_follow_the_component_types_and_only_the_set_up_is_set)
{
    t_entity* car = create_test_car(find_test_driver());
    set_entity_int(car, INT_TYPE_CAR_ENGINE_TYPE, 3);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA), get_engine_data(3));
    set_entity_int(car, INT_TYPE_CAR_ENGINE_TYPE, 5);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA), get_engine_data(5));
    set_entity_int(car, INT_TYPE_CAR_TYPE, 2);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_CAR_DATA), get_car_data(2));
    set_entity_int(car, INT_TYPE_CAR_FRONT_TYRE_TYPE, 1);
    set_entity_int(car, INT_TYPE_CAR_BACK_TYRE_TYPE, 4);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_CAR_FRONT_TYRE_DATA), get_tyre_data_record(1));
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA), get_tyre_data_record(4));
    EXPECT_EQ(get_wheel_tyre_data(car, 1), get_tyre_data_record(1));
    EXPECT_EQ(get_wheel_tyre_data(car, 2), get_tyre_data_record(4));
    EXPECT_EQ(get_wheel_tyre_data(car, 4), nullptr);
    EXPECT_EQ(get_wheel_tyre_type(car, 0), 1);
    EXPECT_EQ(get_wheel_tyre_type(car, 3), 4);

    auto* particles = static_cast<t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE));
    ASSERT_NE(particles, nullptr);
    EXPECT_FLOAT_EQ(particles->spring_stiffness, 50000.0f);
    EXPECT_FLOAT_EQ(particles->front.mass, 0.5f * get_entity_float(car, FLOAT_TYPE_MASS));
    EXPECT_NE(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY),
              get_entity_ptr(car, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY));
    t_car_setup other{};
    set_entity_ptr(car, PTR_TYPE_DRIVER, &other);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_DRIVER), &other);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_CAMERA_OBJECT), nullptr);

    EXPECT_DEATH(set_entity_ptr(car, PTR_TYPE_CAR_DATA, &other),
                 "Invalid ptr type \\(entity type = .*ptr type = PTR_TYPE_CAR_DATA");
    EXPECT_DEATH(get_wheel_tyre_type(car, 4), "CAR: unknown wheel 4");
    set_entity_int(car, INT_TYPE_CAR_TYPE, 17);
    EXPECT_DEATH(get_entity_ptr(car, PTR_TYPE_CAR_DATA), "CR_PTR: car type 17 out of range");
}

TEST_F(car_test, destroying_cars_leaves_no_link_handle_or_block)
{
    const int32_t driver = find_test_driver();
    const int32_t used_before = count_used_entities();
    const int32_t blocks_before = memory_statistics.live_blocks;
    for (int32_t round = 0; round < 50; ++round) {
        t_entity* car = create_test_car(driver);
        t_entity* sound = get_entity_first(car, LIST_TYPE_SOUND_EFFECT);
        t_entity* driver_entity = get_entity_first(car, LIST_TYPE_DRIVER);
        destroy_entity(car);
        // The sound effect and the driver live on under their update entities, unlinked.
        EXPECT_EQ(get_entity_parent(sound, LIST_TYPE_SOUND_EFFECT), nullptr);
        EXPECT_EQ(get_entity_parent(driver_entity, LIST_TYPE_DRIVER), nullptr);
        EXPECT_EQ(get_entity_first(get_test_checkpoint(0), LIST_TYPE_CHECKPOINT), nullptr);
        EXPECT_EQ(get_entity_first(get_race_entity(), LIST_TYPE_CAR), nullptr);
        destroy_entity(sound);
        destroy_entity(driver_entity);
    }
    EXPECT_EQ(count_used_entities(), used_before);
    EXPECT_EQ(memory_statistics.live_blocks, blocks_before);
}
