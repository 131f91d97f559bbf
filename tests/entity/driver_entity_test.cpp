// The driver entity: what it takes from the driver database, how its abilities and emotions move
// and stay in their ranges, what race events do to it, the racecraft values read from it, and
// what a career race leaves in the database.
#include <cmath>
#include <iterator>

#include "databases/db_driver.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "session_fixture.h"

namespace {

using driver_entity_test = session_test;

float emotion(t_entity* driver, t_float_type id)
{
    return get_entity_float(driver, id);
}

t_entity* driver_of(t_entity* car)
{
    return get_car_driver(car);
}

void send_collision(t_entity* car, t_entity* other, int32_t blame, int32_t severity)
{
    send_entity_message(ENTITY_MESSAGE_DRIVER_CAR_COLLISION, driver_of(car), car,
                        {other, int32_t{1}, blame, severity, severity});
}

}  // namespace

TEST_F(driver_entity_test, a_driver_takes_its_mood_and_abilities_from_its_own_database_record)
{
    t_driver_record& record = *get_driver(7);
    record.emotions = {0.3f, -0.2f, 0.1f, 0.4f};
    record.abilities[ABILITY_COMPOSURE] = 0.6f;
    record.abilities[ABILITY_JUDGEMENT] = 0.7f;
    record.abilities[ABILITY_PATIENCE] = 0.8f;
    record.relationships[3] = {0.5f, -0.1f};
    t_entity* car = create_session_car(7, 0.0f);
    t_entity* driver = driver_of(car);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(get_entity_parent(driver, LIST_TYPE_DRIVER), car);
    EXPECT_EQ(get_entity_int(driver, INT_TYPE_ID), 7);
    EXPECT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.3f);
    EXPECT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), -0.2f);
    EXPECT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_DECIDE), 0.1f);
    EXPECT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_FORGIVE), 0.4f);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_COMPOSURE), 0.6f);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_JUDGEMENT), 0.7f);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_PATIENCE), 0.8f);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_CONSTITUTION), 1.0f);
    EXPECT_EQ(get_driver_relationship(driver, 3, RELATIONSHIP_RIVALRY), 0.5f);
    EXPECT_EQ(get_driver_relationship(driver, 3, RELATIONSHIP_ATTACK), -0.1f);
    // Neither the driver index (which a driver does not keep) nor any other stranger attribute
    // reaches the record.
    EXPECT_EQ(get_entity_int(driver, INT_TYPE_DRIVER_INDEX), 0);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_SPEED), 0.0f);
    // The car creates its driver with the player type as the sub-type.
    t_entity* human = create_entity(ENTITY_TYPE_DRIVER, {entity_attr_parent(LIST_TYPE_DRIVER, car),
                                                         entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, 1),
                                                         entity_attr_int(INT_TYPE_ID, 0)});
    EXPECT_EQ(get_entity_int(human, INT_TYPE_ENTITY_PLAYER_TYPE), 1);
    EXPECT_EQ(get_entity_int(driver, INT_TYPE_ENTITY_PLAYER_TYPE), 0);
    // An id outside the database leaves the driver as it was.
    set_entity_int(driver, INT_TYPE_ID, 50);
    init_driver_from_database(driver);
    EXPECT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.3f);
    EXPECT_EQ(get_driver_entity_record(driver), nullptr);
    EXPECT_EQ(find_driver_record(-1), nullptr);
}

TEST_F(driver_entity_test, emotions_abilities_and_relationships_stay_in_range_and_damp_away_from_zero)
{
    t_entity* driver = driver_of(create_session_car(4, 0.0f));
    adjust_driver_emotion(driver, EMOTION_AGGRESSION, 3.0f);
    EXPECT_EQ(get_driver_emotion(driver, EMOTION_AGGRESSION), 1.0f);
    adjust_driver_emotion(driver, EMOTION_AGGRESSION, -5.0f);
    EXPECT_EQ(get_driver_emotion(driver, EMOTION_AGGRESSION), -1.0f);
    adjust_driver_emotion(driver, DRIVER_EMOTION_COUNT, 1.0f);  // no such emotion: nothing
    adjust_driver_race_ability(driver, RACE_ABILITY_PATIENCE, -2.0f);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_PATIENCE), 0.0f);
    adjust_driver_race_ability(driver, RACE_ABILITY_CONSTITUTION, 0.5f);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_CONSTITUTION), 1.0f);

    struct t_case {
        float start;
        float delta;
        float expected;
    };
    const t_case cases[] = {
        {0.9f, 0.2f, 0.9f + 0.1f * 0.5f * 0.2f},     // away from 0: the damped step
        {-0.9f, -0.2f, -0.9f - 0.1f * 0.5f * 0.2f},  // the same on the other side
        {0.9f, -0.2f, 0.7f},                         // back towards 0: the whole step
        {0.0f, 0.4f, 0.2f},
        {0.99f, 5.0f, 1.0f},  // never beyond 1
    };
    // The starting values come from the database record, one other driver per case.
    t_driver_record& record = *get_driver(4);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        record.relationships[10 + i][RELATIONSHIP_RIVALRY] = cases[i].start;
    }
    init_driver_from_database(driver);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto other = static_cast<int32_t>(10 + i);
        adjust_driver_relationship(driver, other, RELATIONSHIP_RIVALRY, cases[i].delta);
        EXPECT_NEAR(get_driver_relationship(driver, other, RELATIONSHIP_RIVALRY), cases[i].expected, 1e-6f)
            << cases[i].start << " + " << cases[i].delta;
    }
    adjust_driver_relationship(driver, 50, RELATIONSHIP_RIVALRY, 0.5f);  // no such driver: nothing
    adjust_driver_relationship(driver, -1, RELATIONSHIP_ATTACK, 0.5f);
    EXPECT_EQ(get_driver_relationship(driver, 50, RELATIONSHIP_RIVALRY), 0.0f);
}

TEST_F(driver_entity_test, the_ability_step_drains_constitution_and_settles_the_mood_while_the_race_runs)
{
    t_driver_record& record = *get_driver(7);  // category 1: reference lap 70 s
    record.abilities[ABILITY_CONSTITUTION] = 0.2f;
    record.abilities[ABILITY_JUDGEMENT] = 0.8f;
    record.emotions[EMOTION_CONFIDENCE] = 0.5f;
    t_entity* car = create_session_car(7, 0.0f);
    t_entity* driver = driver_of(car);
    adjust_driver_emotion(driver, EMOTION_CONFIDENCE, -0.5f);           // now 0
    adjust_driver_race_ability(driver, RACE_ABILITY_COMPOSURE, -0.5f);  // 0.5 -> 0
    send_entity_message(ENTITY_MESSAGE_DRIVER_ABILITY_STEP, driver, car);

    const float race_seconds = 70.0f * 3.0f;
    const float constitution = 1.0f - (1.0f / race_seconds) * 2.0f * 0.8f;
    EXPECT_FLOAT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_CONSTITUTION), constitution);
    EXPECT_FLOAT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_JUDGEMENT), 0.8f * constitution);
    // Below their database values both recover at twice the pace.
    const float k = ((race_seconds - 30.0f) * (1.0f - 0.5f) + 30.0f) * 0.5f;
    EXPECT_FLOAT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_COMPOSURE), 0.5f / k);
    EXPECT_FLOAT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), 0.5f / (k * 0.5f));

    // Once the car's race is over nothing moves.
    set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
    const float before = get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_CONSTITUTION);
    for (t_entity_message message :
         {ENTITY_MESSAGE_DRIVER_ABILITY_STEP, ENTITY_MESSAGE_DRIVER_NEAR_TRACK_EDGE}) {
        send_entity_message(message, driver, car);
    }
    send_entity_message(ENTITY_MESSAGE_DRIVER_SLIDE_RECOVERY, driver, 1.0);
    send_collision(car, nullptr, 0, 5);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_CONSTITUTION), before);
    EXPECT_FLOAT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), 0.5f / (k * 0.5f));
    EXPECT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.0f);
}

TEST_F(driver_entity_test, a_collision_shakes_a_driver_by_blame_and_strength)
{
    // Drivers 3 and 6 share category 0; driver 4 is in category 1.
    t_entity* car = create_session_car(3, 0.0f);
    t_entity* same = create_session_car(6, 0.0f);
    t_entity* other_category = create_session_car(4, 0.0f);
    t_entity* driver = driver_of(car);

    send_collision(car, same, 0, 5);  // not to blame, magnitude 0.3
    EXPECT_FLOAT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.3f);
    EXPECT_FLOAT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_FORGIVE), -0.3f);
    EXPECT_LT(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_COMPOSURE), 0.5f);
    EXPECT_FLOAT_EQ(get_driver_relationship(driver, 6, RELATIONSHIP_RIVALRY), 0.15f);  // damped from 0
    send_collision(car, other_category, 0, 5);
    EXPECT_EQ(get_driver_relationship(driver, 4, RELATIONSHIP_RIVALRY), 0.0f);  // only within a category

    t_entity* blamed = driver_of(same);
    send_collision(same, car, 2, 4);  // to blame, magnitude 0.1
    EXPECT_FLOAT_EQ(emotion(blamed, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), -0.1f);
    EXPECT_FLOAT_EQ(emotion(blamed, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), -0.1f);
    EXPECT_FLOAT_EQ(emotion(blamed, FLOAT_TYPE_DRIVER_EMOTION_FORGIVE), 0.1f);
    EXPECT_FLOAT_EQ(get_driver_relationship(blamed, 3, RELATIONSHIP_RIVALRY), -0.025f);

    // A strength beyond the magnitude table changes nothing.
    const float aggression = emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION);
    send_collision(car, same, 0, 7);
    send_collision(car, same, 0, -1);
    EXPECT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), aggression);

    // A human driver only remembers who hit it.
    t_entity* human = driver_of(other_category);
    set_entity_int(human, INT_TYPE_ENTITY_PLAYER_TYPE, 1);
    send_entity_message(ENTITY_MESSAGE_DRIVER_CAR_COLLISION, human, other_category,
                        {create_session_car(7, 0.0f), int32_t{1}, int32_t{0}, int32_t{6}, int32_t{6}});
    EXPECT_EQ(emotion(human, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.0f);
    EXPECT_FLOAT_EQ(get_driver_relationship(human, 7, RELATIONSHIP_RIVALRY), 0.25f);
}

TEST_F(driver_entity_test, edges_slides_and_overtakes_move_the_mood_and_an_unknown_skill_is_fatal)
{
    t_entity* car = create_session_car(3, 0.0f);
    t_entity* driver = driver_of(car);
    adjust_driver_emotion(driver, EMOTION_AGGRESSION, 0.5f);
    adjust_driver_emotion(driver, EMOTION_CONFIDENCE, 0.001f);
    send_entity_message(ENTITY_MESSAGE_DRIVER_NEAR_TRACK_EDGE, driver, car);
    EXPECT_FLOAT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.35f);
    EXPECT_FLOAT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), 0.001f - 0.15f);
    // A slide lowers both unless that would take one below 0.
    adjust_driver_emotion(driver, EMOTION_CONFIDENCE, 0.149f);  // back to 0
    send_entity_message(ENTITY_MESSAGE_DRIVER_SLIDE_RECOVERY, driver, 1.0);
    EXPECT_FLOAT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.35f - 0.1f * get_frame_dt());
    EXPECT_EQ(emotion(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), 0.0f);

    // Overtaken by a human player's car (driver 0 sits in a player slot): provoked.
    t_entity* player_car = create_session_car(0, 0.0f);
    set_skill_level(SKILL_LEVEL_HARD);
    const float patience = get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_PATIENCE);
    send_entity_message(ENTITY_MESSAGE_DRIVER_OVERTAKE_PROVOKED, driver, player_car);
    const float p = (1.0f - patience) * 0.2f + 0.7f;
    EXPECT_FLOAT_EQ(get_entity_float(driver, FLOAT_TYPE_DRIVER_RACE_ABILITY_PATIENCE),
                    patience - p * 0.1f * get_frame_dt());
    EXPECT_GT(get_driver_relationship(driver, 0, RELATIONSHIP_RIVALRY), 0.0f);
    set_skill_level(7);
    EXPECT_DEATH(send_entity_message(ENTITY_MESSAGE_DRIVER_OVERTAKE_PROVOKED, driver, player_car),
                 "DR_MSGS: Illegal skill level! \\(7\\)");
    set_skill_level(SKILL_LEVEL_NORMAL);
}

TEST_F(driver_entity_test, racecraft_values_follow_mood_category_and_relationship)
{
    t_entity* car = create_session_car(3, 0.0f);    // category 0
    t_entity* ahead = create_session_car(4, 0.0f);  // category 1
    t_entity* driver = driver_of(car);
    set_entity_float(ahead, FLOAT_TYPE_SPEED, 40.0f);
    float spacing = 0.0f;
    // A car of a lower category number attacks one of a higher at once.
    EXPECT_FLOAT_EQ(compute_driver_attack_value(car, ahead, spacing), 10.0f);
    EXPECT_FLOAT_EQ(spacing, 0.5f + (1.5f - 0.5f) * 0.5f);
    EXPECT_FLOAT_EQ(compute_driver_attack_value(ahead, car, spacing), 1.0f);
    set_entity_float(car, FLOAT_TYPE_SPEED, 10.0f);  // a crawling car is always passed
    adjust_driver_emotion(driver_of(ahead), EMOTION_AGGRESSION, 1.0f);
    EXPECT_EQ(compute_driver_attack_value(ahead, car, spacing), 1.0f);

    EXPECT_FLOAT_EQ(compute_driver_recovery(car), (0.5f + 0.5f) * 0.4f + 0.2f);
    EXPECT_EQ(compute_driver_aggression_bias(car), 0.0f);
    EXPECT_FLOAT_EQ(get_driver_overall_rating(get_driver(3)), 0.5f);

    // Deciding to attack needs the other to be angrier by at least a half.
    EXPECT_EQ(get_driver_decide_value(car, ahead), 1.0f);
    adjust_driver_emotion(driver, EMOTION_AGGRESSION, 0.6f);
    EXPECT_EQ(get_driver_decide_value(car, ahead), 0.0f);

    // Yielding: only a share of the mood to a car of another category.
    EXPECT_FLOAT_EQ(compute_driver_yield_value(car, ahead), (0.2f + 0.0f) * 0.2f);
    t_driver_record& record = *get_driver(3);
    record.relationships[4] = {0.15f, 0.1f};
    EXPECT_TRUE(has_driver_grudge(&record, 4));
    EXPECT_FALSE(has_driver_grudge(&record, 5));
    EXPECT_FALSE(has_driver_grudge(&record, 50));
    float sum = 0.0f;
    EXPECT_FALSE(has_driver_strong_relationship(4, driver, sum));
    EXPECT_EQ(sum, 0.0f);
}

TEST_F(driver_entity_test, a_career_race_develops_the_drivers_and_picks_the_players_rival)
{
    t_entity* car = create_session_car(3, 0.0f);
    t_entity* driver = driver_of(car);
    adjust_driver_relationship(driver, 9, RELATIONSHIP_RIVALRY, 0.4f);
    EXPECT_DEATH(update_driver_relationship(driver), "DR_FUNCS: update_driver_relationship");
    set_game_type(GAME_TYPE_CHAMPIONSHIP);

    // The player's rival: the category's driver whose feeling for the player grew most.
    set_human_player_count(1);
    set_player_driver(0, 0);
    set_player_team(0, 0);
    adjust_driver_relationship(driver, 0, RELATIONSHIP_RIVALRY, 0.6f);  // damped: 0.3
    adjust_driver_relationship(driver_of(create_session_car(6, 0.0f)), 0, RELATIONSHIP_RIVALRY, 0.3f);
    choose_player_rivals();
    int32_t rival = -1;
    int32_t rose = -1;
    get_car_record_pair(0, rival, rose);
    EXPECT_EQ(rival, 3);
    EXPECT_EQ(rose, 1);

    t_driver_record& record = *get_driver(3);
    record.abilities[ABILITY_POTENTIAL] = 1.0f;
    update_driver_emotions(driver);
    EXPECT_FLOAT_EQ(record.abilities[ABILITY_JUDGEMENT], 0.5f + 0.0005f);
    EXPECT_FLOAT_EQ(record.abilities[ABILITY_CAR_KNOWLEDGE], 0.501f);
    EXPECT_EQ(record.relationships[9][0], get_driver_relationship(driver, 9, RELATIONSHIP_RIVALRY));

    // A young driver grows in four abilities; one of 40 races and more loses potential faster;
    // past the limit of its rating it only counts.
    struct t_case {
        uint8_t races;
        float potential_after;
        float patience_after;
        uint8_t second_counter;
    };
    const t_case cases[] = {
        {20, 0.5f - 0.0667f, 0.5f + 0.035f, 0},
        {40, 0.5f - 0.1333f, 0.5f, 0},
        {44, 0.5f, 0.5f, 1},
    };
    for (const t_case& c : cases) {
        record.abilities.fill(0.5f);
        record.track_values.fill(0.5f);
        record.age = c.races;
        record.career_flag = 0;
        update_driver_careers(driver);
        EXPECT_EQ(record.age, c.races + 1);
        EXPECT_FLOAT_EQ(record.abilities[ABILITY_POTENTIAL], c.potential_after) << int{c.races};
        EXPECT_FLOAT_EQ(record.abilities[ABILITY_PATIENCE], c.patience_after) << int{c.races};
        EXPECT_EQ(record.career_flag, c.second_counter) << int{c.races};
    }
    set_game_type(GAME_TYPE_SINGLE_RACE);
}
