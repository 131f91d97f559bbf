#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "car_model_fixture.h"
#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "physics/car_controls.h"
#include "physics/car_drivetrain.h"
#include "physics/car_life.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"
#include "platform/console.h"

namespace {

std::vector<t_car_model*> model_list()
{
    std::vector<t_car_model*> models;
    const t_car_model* previous = nullptr;
    for (t_car_model* m = get_first_car_model(); m != nullptr; m = m->next) {
        EXPECT_EQ(m->prev, previous);
        models.push_back(m);
        previous = m;
    }
    return models;
}

TEST_F(car_model_test, models_join_at_the_head_and_leave_the_list_and_their_player_when_destroyed)
{
    const int32_t team = find_team_with_engine(0);
    t_car_model* first = add_player_car(0, team);
    t_car_model* second = add_player_car(1, team);
    t_car_model* third = create_car_model(first->car, nullptr);
    EXPECT_EQ(model_list(), (std::vector<t_car_model*>{third, second, first}));

    // The middle one, then the head: each time the list stays whole.
    destroy_car_model(second);
    EXPECT_EQ(model_list(), (std::vector<t_car_model*>{third, first}));
    EXPECT_EQ(get_player_car_model(1), nullptr) << "its player lets go of it";
    EXPECT_EQ(get_player_car_model(0), first);
    destroy_car_model(third);
    EXPECT_EQ(model_list(), (std::vector<t_car_model*>{first}));
    destroy_car_model(first);
    EXPECT_EQ(get_first_car_model(), nullptr);
    EXPECT_EQ(get_player_car_model(0), nullptr);

    add_player_car(0, team);
    add_player_car(1, team);
    destroy_all_car_models();
    EXPECT_EQ(get_first_car_model(), nullptr);
    EXPECT_EQ(get_player_car_model(0), nullptr);
    EXPECT_EQ(get_player_car_model(1), nullptr);
}

TEST_F(car_model_test, a_new_model_rests_in_neutral_with_new_parts_and_the_skill_levels_surface_drag)
{
    car_model_settings.surface_drag_distribution = {0.1f, 0.2f, 0.3f, 0.4f};
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    EXPECT_EQ(model.control_flags, CONTROL_FLAG_HOLD);
    EXPECT_EQ(model.gear, GEAR_NEUTRAL);
    EXPECT_EQ(model.recovery_timer, 5.0f);
    EXPECT_EQ(model.engine_running, 1);
    EXPECT_EQ(model.surface_drag_distribution, 0.3f) << "hard";
    EXPECT_EQ(model.wear.engine.value, 100.0f);
    EXPECT_EQ(model.wear.tyre[3].value, 100.0f);
    EXPECT_EQ(model.wear.brake[0].value, 100.0f);
}

TEST_F(car_model_test, the_model_variables_are_set_from_the_console_within_their_limits)
{
    struct t_case {
        const char* line;
        float value;
        float* field;
    };
    const t_case cases[] = {
        {"set car_additional_braking_force 20000", 10000.0f, &car_model_settings.additional_braking_force},
        {"set model_digial_accelerator_input_full_value 0.25", 0.25f,
         &car_model_settings.digital_accelerator_full_value},
        {"set model_surface_drag_distribution_extreme 0.6", 0.6f,
         &car_model_settings.surface_drag_distribution[3]},
        {"set model_steering_deadzone_percentage -1", 0.0f, &car_model_settings.steering_deadzone},
    };
    EXPECT_EQ(car_model_settings.additional_braking_force, 2000.0f);
    EXPECT_EQ(car_model_settings.digital_brake_full_value, 0.6f);
    EXPECT_EQ(car_model_settings.analogue_steering, 1);
    for (const t_case& c : cases) {
        set_console_line(c.line);
        run_console_line();
        EXPECT_FLOAT_EQ(*c.field, c.value) << c.line;
    }
    set_console_line("set model_simulate_wear 5");
    run_console_line();
    EXPECT_EQ(car_model_settings.simulate_wear, 1);
}

int32_t resets = 0;
void count_reset(t_entity*)
{
    ++resets;
}

TEST_F(car_model_test, a_car_the_computer_drives_keeps_its_model_unstepped_but_is_still_reset)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    resets = 0;
    t_car_model_services services{};
    services.reset_car_model = count_reset;
    add_car_model_services(services);
    set_entity_int(model.car, INT_TYPE_ENTITY_PLAYER_TYPE, 0);
    model.reset_pending = 1;
    car_model_step();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.reset_pending, 0);
    EXPECT_EQ(model.engine_rpm, 0.0f) << "not stepped: the stall stage would have started it";
    car_model_step();
    EXPECT_EQ(resets, 1);

    set_entity_int(model.car, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
    car_model_step();
    EXPECT_GT(model.engine_rpm, 0.0f);
}

TEST_F(car_model_test, without_fuel_simulation_the_tank_reads_half_full_every_tick)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    const float capacity = get_car_model_car_data(model)->fuel_tank_capacity;
    ASSERT_GT(capacity, 0.0f);
    set_entity_float(model.car, FLOAT_TYPE_FUEL_MASS, 3.0f);
    model.analogue_accelerator = 1.0f;
    for (int32_t tick = 0; tick < 10; ++tick) {
        car_model_step();
        EXPECT_FLOAT_EQ(get_entity_float(model.car, FLOAT_TYPE_FUEL_MASS), capacity * 0.5f);
    }
    EXPECT_FLOAT_EQ(get_fuel_fraction(model), 0.5f);
}

TEST_F(car_model_test, a_free_engine_idles_revs_up_on_the_throttle_and_is_held_below_its_limit)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    const t_engine_data& engine = *get_car_model_engine(model);
    for (int32_t tick = 0; tick < 300; ++tick) {
        car_model_step();
    }
    EXPECT_EQ(model.engine_running, 1);
    EXPECT_NEAR(model.engine_rpm, engine.tickover_rpm, 0.2f * engine.tickover_rpm) << "in neutral it idles";

    model.analogue_accelerator = 1.0f;
    float highest = 0.0f;
    for (int32_t tick = 0; tick < 500; ++tick) {
        car_model_step();
        ASSERT_TRUE(std::isfinite(model.engine_rpm));
        highest = std::max(highest, model.engine_rpm);
    }
    EXPECT_GT(model.engine_rpm, 0.8f * engine.max_rpm) << "full throttle in neutral revs it up";
    EXPECT_LT(highest, 1.02f * engine.max_rpm) << "the rev cut holds it";

    model.analogue_accelerator = 0.0f;
    for (int32_t tick = 0; tick < 500; ++tick) {
        car_model_step();
    }
    EXPECT_NEAR(model.engine_rpm, engine.tickover_rpm, 0.2f * engine.tickover_rpm) << "and it falls back";
}
}  // namespace

namespace {

TEST_F(car_model_test, a_players_car_gets_a_resting_car_body_and_a_model_and_loses_both_with_the_car)
{
    t_car_model& model = *add_player_car(0, find_team_with_engine(0));
    t_entity* car = model.car;
    destroy_car_model(&model);
    ASSERT_EQ(get_player_car_model(0), nullptr);

    create_player_car_physics(car);
    t_car_model* created = get_player_car_model(0);
    ASSERT_NE(created, nullptr);
    t_rigid_body* body = find_rigid_body(car);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(created->rigid_body, body);
    EXPECT_EQ(body->physics_type, PHYSICS_TYPE_CAR);
    EXPECT_EQ(body->active, 0) << "it waits for the race start or its first reset";
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_PHYSICS_OBJECT), body);
    const std::array<uint8_t, CAR_WHEEL_COUNT> driven =
        get_driven_wheels(get_car_model_gearbox(*created)->drive);
    for (std::size_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
        EXPECT_EQ(body->wheels[wheel].driven, driven[wheel]) << wheel;
    }
    EXPECT_NEAR(body->mass, get_car_model_car_data(*created)->summed_mass, 1.0f);

    request_car_model_reset(car);
    EXPECT_EQ(car_model_reset_pending(car), 1);
    deactivate_car_physics(car);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE), 0);

    destroy_car_physics(car);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_PHYSICS_OBJECT), nullptr);
    EXPECT_EQ(get_player_car_model(0), nullptr);
    EXPECT_EQ(get_first_car_model(), nullptr);
    EXPECT_EQ(find_rigid_body(car), nullptr);
    EXPECT_EQ(car_model_reset_pending(car), 0);

    // The session's end releases every body before the cars go: the car's physics then has
    // nothing left to free.
    create_player_car_physics(car);
    destroy_all_rigid_bodies();
    destroy_car_physics(car);
    EXPECT_EQ(get_first_car_model(), nullptr);
}
}  // namespace
