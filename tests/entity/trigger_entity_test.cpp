// The trigger entities of a session: what the loader makes of the game's trigger file, and what
// a player's car passing them hands to the head-up display.
#include <cmath>
#include <vector>

#include "databases/db_track.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/trigger/tr_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "screens/i_rcmess.h"
#include "session_fixture.h"
#include "support/test_folder.h"

namespace {

constexpr int32_t MONZA = 2;

const char* const GAME_TRIGGERS = "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR\n"
                                  ":TRIGGER_TRACK TRACK_MONZA\n"
                                  ":TRIGGER_INTERPOLANT 0.25\n"
                                  ":TRIGGER_SUGGESTED_GEAR 2\n"
                                  ":TRIGGER_END\n"
                                  "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET\n"
                                  ":TRIGGER_ICON_PRESET 7\n"
                                  ":TRIGGER_INTERPOLANT 0.5\n"
                                  ":TRIGGER_END\n"
                                  ":TRIGGER_TRACK TRACK_SEBRING\n"
                                  ":TRIGGER_INTERPOLANT 0.75\n"
                                  ":TRIGGER_END\n"
                                  "END\n";

class trigger_entity_test : public session_test {
protected:
    void SetUp() override
    {
        session_test::SetUp();
        t_track_record monza{};
        monza.track_id = MONZA;
        set_selected_track(&monza);
        reset_race_messages(0);
        reset_race_messages(1);
    }
    void TearDown() override
    {
        set_selected_track(nullptr);
        reset_race_messages(0);
        reset_race_messages(1);
        session_test::TearDown();
    }

    std::vector<t_entity*> race_triggers()
    {
        std::vector<t_entity*> out;
        for (t_entity* t = get_entity_first(get_race_entity(), LIST_TYPE_TRIGGER_STATIC); t != nullptr;
             t = get_entity_successor(t, LIST_TYPE_TRIGGER_STATIC)) {
            out.push_back(t);
        }
        return out;
    }

    // A player's car at x, heading along the track (or against it) at its vertex.
    t_entity* player_car(float x, bool along)
    {
        t_entity* car = create_session_car(0, x);
        create_session_player(0, car);
        const int32_t vertex = static_cast<int32_t>(x * SESSION_TRACK_NODES) % SESSION_TRACK_NODES;
        set_entity_int(car, INT_TYPE_CURRENT_VERTEX, vertex);
        const t_vector4& d = track.directions[vertex];
        const float heading = std::atan2(d.x, d.z) + (along ? 0.0f : 3.14159265f);
        set_entity_attitude_from_angles(car, heading, 0.0f, 0.0f);
        set_entity_int(car, INT_TYPE_LAP_NUMBER, 1);
        return car;
    }

    static t_trigger trigger_at(int32_t sub_type, float x, int32_t preset, int32_t gear)
    {
        return {sub_type, gear, preset, MONZA, 0.0f, x, 0};
    }
};

TEST_F(trigger_entity_test, the_loader_makes_entities_of_the_current_track_under_the_race_and_phase_3)
{
    write_test_file("data/triggers/tr_game.dat", GAME_TRIGGERS);
    load_triggers();
    const std::vector<t_entity*> triggers = race_triggers();
    ASSERT_EQ(triggers.size(), 2u) << "the Sebring trigger is not made";
    std::vector<t_entity*> stepped;
    for (t_entity* e = get_entity_first(get_update_phase_list(UPDATE_PHASE_RACE), LIST_TYPE_UPDATE);
         e != nullptr; e = get_entity_successor(e, LIST_TYPE_UPDATE)) {
        if (e->type == ENTITY_TYPE_TRIGGER) {
            stepped.push_back(e);
        }
    }
    EXPECT_EQ(stepped.size(), 2u);
    t_entity* gear =
        get_entity_float(triggers[0], FLOAT_TYPE_TRIGGER_INTERPOLANT) == 0.25f ? triggers[0] : triggers[1];
    t_entity* icon = gear == triggers[0] ? triggers[1] : triggers[0];
    EXPECT_EQ(get_entity_int(gear, INT_TYPE_ENTITY_SUB_TYPE), ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR);
    EXPECT_EQ(get_entity_int(gear, INT_TYPE_TRIGGER_SUGGESTED_GEAR), 2);
    EXPECT_EQ(get_entity_int(gear, INT_TYPE_TRIGGER_ICON_PRESET), -1);
    EXPECT_EQ(get_entity_int(gear, INT_TYPE_TRIGGER_TRACK), MONZA);
    EXPECT_FLOAT_EQ(get_entity_float(gear, FLOAT_TYPE_TRIGGER_ICON_TIMER), 10.0f);
    EXPECT_EQ(get_entity_int(icon, INT_TYPE_TRIGGER_ICON_PRESET), 7);
    EXPECT_EQ(get_entity_int(icon, INT_TYPE_TRIGGER_SUGGESTED_GEAR), 2) << "carried over";

    // The flags keep bit 0 of what is written, each apart.
    set_entity_int(icon, INT_TYPE_TRIGGER_MOVING, 3);
    set_entity_int(icon, INT_TYPE_TRIGGER_ACTIVE, 2);
    EXPECT_EQ(get_entity_int(icon, INT_TYPE_TRIGGER_MOVING), 1);
    EXPECT_EQ(get_entity_int(icon, INT_TYPE_TRIGGER_ACTIVE), 0);
    EXPECT_EQ(get_entity_int(icon, INT_TYPE_TRIGGER_SWITCH), 0);

    // The camera's query searches the race's triggers round the lap.
    EXPECT_FLOAT_EQ(test_car_triggers(0.4f), 0.5f);
    EXPECT_FLOAT_EQ(test_car_triggers(0.9f), 0.25f);
    // The session's end takes them with the rest (the fixture counts every handle back).
}

TEST_F(trigger_entity_test, no_file_gives_no_triggers)
{
    load_triggers();
    EXPECT_TRUE(race_triggers().empty());
    EXPECT_FLOAT_EQ(test_car_triggers(0.3f), 0.3f);
}

TEST_F(trigger_entity_test, a_passing_car_hands_its_player_the_gear_and_the_icon)
{
    t_entity* gear =
        create_trigger_entity(trigger_at(ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR, 0.25f, -1, 3));
    t_entity* icon =
        create_trigger_entity(trigger_at(ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET, 0.5f, 12, -1));
    t_entity* car = player_car(0.2495f, true);

    run_update_phase(UPDATE_PHASE_RACE);
    EXPECT_EQ(get_race_message(0).suggested_gear, 3);
    EXPECT_EQ(get_race_message(0).suggested_gear_state, SUGGESTED_GEAR_SHOWN);
    EXPECT_EQ(get_entity_int(gear, INT_TYPE_TRIGGER_SWITCH), 1);
    EXPECT_EQ(get_entity_int(icon, INT_TYPE_TRIGGER_SWITCH), 0);
    EXPECT_EQ(get_race_message(0).type, -1);

    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 0.5005f);
    run_update_phase(UPDATE_PHASE_RACE);
    EXPECT_EQ(get_entity_int(gear, INT_TYPE_TRIGGER_SWITCH), 0) << "the car has left it";
    EXPECT_EQ(get_entity_int(icon, INT_TYPE_TRIGGER_SWITCH), 1);
    EXPECT_EQ(get_race_message(0).type, 12);
    EXPECT_EQ(get_race_message(0).visible, 1);
}

TEST_F(trigger_entity_test, a_car_turned_round_has_its_message_hidden_unless_a_trigger_shows_one)
{
    create_trigger_entity(trigger_at(ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET, 0.5f, 4, -1));
    t_entity* car = player_car(0.3f, false);
    set_race_message_visible(0, 1);
    run_update_phase(UPDATE_PHASE_RACE);
    EXPECT_EQ(get_race_message(0).visible, 0);

    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 0.5f);
    run_update_phase(UPDATE_PHASE_RACE);
    EXPECT_EQ(get_race_message(0).type, 4);
    EXPECT_EQ(get_race_message(0).visible, 1) << "hidden, then shown again";
}

TEST_F(trigger_entity_test, an_unknown_race_message_stops_the_game)
{
    t_entity* car = create_session_car(0, 0.0f);
    create_session_player(0, car);
    i_rcmess(0, 29);
    EXPECT_EQ(get_race_message(0).type, 29);
    EXPECT_DEATH(i_rcmess(0, 30), "i_rcmess: unknown type 30");
}

}  // namespace
