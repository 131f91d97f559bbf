#include <vector>

#include <gtest/gtest.h>

#include "behaviour/bh_control.h"
#include "car_fixture.h"
#include "databases/db_driver.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_ai_console.h"
#include "game/g_options.h"
#include "game/g_skill.h"
#include "platform/console.h"

namespace {

void set_console(const char* line)
{
    set_console_line(line);
    run_console_line();
}

int32_t find_driver_of_category(int32_t category)
{
    for (int32_t i = 2; i < DRIVER_COUNT; ++i) {
        const t_driver_record* driver = get_driver(i);
        if (get_driver_team_id(driver) >= 0 && get_driver_category(driver) == category) {
            return i;
        }
    }
    return -1;
}

class catchup_test : public car_test {
protected:
    void SetUp() override
    {
        car_test::SetUp();
        register_ai_skill_console_variables();
        driver = find_test_driver();
        category = get_driver_category(get_driver(driver));
    }
    void TearDown() override
    {
        set_console("set ai_console_skill_hard_catchup_value 0");
        for (t_entity* player : players) {
            destroy_entity(player);
        }
        car_test::TearDown();
    }

    // A car at a track distance (laps and fraction), its grid slot and class place the position.
    t_entity* add_car(int32_t position, float distance, int32_t driver_index)
    {
        t_entity* car = create_car_with_driver(1, 0, driver_index, get_test_checkpoint(0));
        prepare_car_for_session(car, position, position, 0.0f);
        set_entity_float(car, FLOAT_TYPE_INTERPOLANT, distance);
        return car;
    }
    t_entity* add_human_car(int32_t id, float distance)
    {
        t_entity* car = add_car(10 + id, distance, driver);
        t_entity* player =
            create_entity(ENTITY_TYPE_PLAYER, {entity_attr_parent(LIST_TYPE_PLAYER, get_race_entity()),
                                               entity_attr_int(INT_TYPE_PLAYER_ID, id)});
        players.push_back(player);
        entity_list_insert(car, LIST_TYPE_PLAYER_CAR, player, nullptr);
        set_entity_int(car, INT_TYPE_PLAYER_CAR, 1);
        set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
        return car;
    }
    float metres(float m) const { return m / track->lap_length; }
    static float catchup(t_entity* car) { return get_entity_float(car, FLOAT_TYPE_CATCHUP_VALUE); }

    int32_t driver = -1;
    int32_t category = -1;
    std::vector<t_entity*> players;  // the world's family does not hold them
};

}  // namespace

TEST_F(catchup_test, the_default_scales_give_no_catch_up)
{
    add_human_car(0, 1.5f);
    t_entity* behind = add_car(0, 1.5f - metres(300.0f), driver);
    set_entity_float(behind, FLOAT_TYPE_CATCHUP_VALUE, 0.3f);
    control_behaviour();
    EXPECT_EQ(catchup(behind), 0.0f);
}

TEST_F(catchup_test, computer_cars_behind_the_human_players_drive_harder_and_those_ahead_ease_off)
{
    set_console("set ai_console_skill_hard_catchup_value 0.8");
    // The reference is the mean of the category's two players, at 2.5 laps; across the line.
    add_human_car(0, 2.5f - metres(100.0f));
    add_human_car(1, 2.5f + metres(100.0f));
    struct t_case {
        float metres_ahead;
        float value;
    };
    const t_case cases[] = {
        {0.0f, 0.0f}, {-175.0f, 0.4f}, {175.0f, -0.4f}, {-1000.0f, 0.8f}, {700.0f, -0.8f}};
    std::vector<t_entity*> cars;
    for (const t_case& c : cases) {
        cars.push_back(add_car(static_cast<int32_t>(cars.size()), 2.5f + metres(c.metres_ahead), driver));
    }
    control_behaviour();
    for (std::size_t i = 0; i < cars.size(); ++i) {
        EXPECT_NEAR(catchup(cars[i]), cases[i].value, 1e-4f) << cases[i].metres_ahead << " m ahead";
    }
    // A lap down is behind, wherever the car is in the lap.
    set_entity_float(cars[0], FLOAT_TYPE_INTERPOLANT, 1.5f + metres(50.0f));
    control_behaviour();
    EXPECT_FLOAT_EQ(catchup(cars[0]), 0.8f);
}

TEST_F(catchup_test, a_category_without_players_is_measured_against_its_leader)
{
    const int32_t other_category = (category + 1) % 3;
    const int32_t other_driver = find_driver_of_category(other_category);
    ASSERT_GE(other_driver, 0);
    set_console("set ai_console_skill_hard_catchup_value 0.5");
    add_human_car(0, 1.0f);
    t_entity* leader = add_car(0, 1.2f, other_driver);
    t_entity* follower = add_car(1, 1.2f - metres(175.0f), other_driver);
    set_entity_int(leader, INT_TYPE_CATEGORY_RACE_POSITION, 0);
    set_entity_int(follower, INT_TYPE_CATEGORY_RACE_POSITION, 1);
    control_behaviour();
    EXPECT_FLOAT_EQ(catchup(leader), 0.0f);
    EXPECT_NEAR(catchup(follower), 0.25f, 1e-4f);
}

TEST_F(catchup_test, without_human_players_nothing_changes)
{
    set_console("set ai_console_skill_hard_catchup_value 0.5");
    t_entity* car = add_car(0, 1.0f, driver);
    t_entity* behind = add_car(1, 0.5f, driver);
    set_entity_float(behind, FLOAT_TYPE_CATCHUP_VALUE, -0.2f);
    set_human_player_count(0);
    control_behaviour();
    EXPECT_FLOAT_EQ(catchup(behind), -0.2f);
    EXPECT_FLOAT_EQ(catchup(car), 0.0f);
}

TEST_F(catchup_test, the_scale_follows_the_skill_level)
{
    set_console("set ai_console_skill_easy_catchup_value 0.2");
    set_console("set ai_console_skill_medium_catchup_value 0.4");
    set_console("set ai_console_skill_hard_catchup_value 0.6");
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.6f};
    for (int32_t skill = SKILL_LEVEL_EASY; skill <= SKILL_LEVEL_EXTREME; ++skill) {
        set_skill_level(skill);
        EXPECT_FLOAT_EQ(get_catchup_scale(), expected[skill]);
    }
    // A challenge's drivers at full ability give the hard value.
    set_game_type(GAME_TYPE_CHALLENGE);
    EXPECT_FLOAT_EQ(get_catchup_scale(), 0.6f);
    set_console("set ai_console_skill_easy_catchup_value 0");
    set_console("set ai_console_skill_medium_catchup_value 0");
}
