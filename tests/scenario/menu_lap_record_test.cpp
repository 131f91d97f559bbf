// A lap record set in a time trial, named as a player names it: the session left through the
// in-game menu, and the name taken with the OK key of the name entry that the lap times open.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_track.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "host/host_keys.h"
#include "platform/console.h"
#include "scenario/menu_walk.h"
#include "screens/i_main.h"
#include "screens/s_race_plan.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t WALK_FRAMES = 6000;   // a walk that takes longer is stuck
constexpr float RECORD_LAP = 75.0f;     // seconds
constexpr float SLOW_RECORD = 3600.0f;  // seconds: the record any driven lap beats

const t_walk_key RETURN{KEY_RETURN};
const t_walk_key ESCAPE{KEY_ESCAPE};
const t_walk_key UP{KEY_UP};
const t_walk_key DOWN{KEY_DOWN};
const t_walk_key LEFT{KEY_LEFT};

t_walk_step question(const std::string& name, std::vector<t_walk_key> keys)
{
    t_walk_step step;
    step.name = name;
    step.ready = [] { return popup_box_is_open() != 0; };
    step.settle_frames = 10;
    step.keys = std::move(keys);
    return step;
}

// Up and down the race menu until the highlight stands on the button, then Return.
std::vector<t_walk_step> press_race_button(int32_t number)
{
    std::vector<t_walk_key> keys(RACE_BUTTON_COUNT, DOWN);
    keys.insert(keys.end(), RACE_BUTTON_COUNT, UP);
    t_walk_step move = on_screen("race menu", &s_race, keys);
    move.repeat_until = [number] {
        const t_ui_object* button = get_highlight(0);
        return get_active_ui_screen() == s_race && button != nullptr && ui_common(button).number == number;
    };
    t_walk_step press = on_screen("race menu: press", &s_race, {RETURN});
    press.settle_frames = 4;
    return {move, press};
}

// Once the session runs, the player's car crosses the line on a lap that beats the record: the
// car's own check at the line, with the lap counted in the car's laps. Then the in-game menu.
t_walk_step set_a_lap_record()
{
    t_walk_step step;
    step.name = "time trial lap";
    step.ready = [] {
        return is_game_running() != 0 && in_game_events_active() != 0 &&
               game_run_state.in_game_menu_open == 0;
    };
    step.settle_frames = 60;
    step.on_ready = [] {
        t_entity* car = get_player_car_entity(get_player_entity_by_id(0));
        ASSERT_NE(car, nullptr);
        ASSERT_EQ(check_lap_record(0, RECORD_LAP), 0);
        set_entity_int(car, INT_TYPE_LAP_NUMBER, 1);
    };
    step.keys = {ESCAPE};
    return step;
}

std::vector<t_walk_step> leave_session()
{
    t_walk_step menu;
    menu.name = "in-game menu";
    menu.ready = [] { return game_run_state.in_game_menu_open != 0 && popup_box_is_open() == 0; };
    menu.settle_frames = 10;
    menu.keys = {DOWN};
    menu.repeat_until = [] { return get_ingame_menu().highlighted[0] == INGAME_MENU_EXIT; };
    t_walk_step press = menu;
    press.name = "in-game menu: exit";
    press.settle_frames = 4;
    press.keys = {RETURN};
    press.repeat_until = {};
    return {menu, press, question("leave the session?", {LEFT, RETURN})};
}

std::u16string record_holder_name(int32_t category)
{
    const t_track_record* track = get_current_track();
    return track != nullptr ? std::u16string(track->record_laps[category].driver_name) : u"";
}

class lap_record_walk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_walk_game()) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        set_console_line("set max_ai_cars 0");
        run_console_line();
    }
};

// From the first game type to the name entry's OK: the team by `team_keys`, a record set on the
// session's first lap, the session left, and the name shown taken for the record.
void name_a_time_trial_record(const std::vector<t_walk_key>& team_keys, bool first_category)
{
    int32_t category = -1;
    std::vector<t_walk_step> steps = {
        on_screen("main menu", &s_main_menu, {RETURN}),
        on_screen("game type", &s_gtype, {DOWN, DOWN, RETURN}),
        on_screen("team", &s_team, team_keys),
        on_screen("track", &s_track, {RETURN}),
    };
    steps[2].key_gap_frames = 30;
    // The track's records are ones that any lap beats.
    steps.push_back(on_screen("race menu: the record", &s_race, {}, [&] {
        category = get_player_category(0);
        ASSERT_GE(category, 0);
        EXPECT_EQ(category == 0, first_category);
        for (t_lap_entry& entry : get_current_track()->record_laps) {
            entry.time = SLOW_RECORD;
        }
    }));
    for (t_walk_step& step : press_race_button(RACE_BUTTON_PRACTICE)) {
        steps.push_back(std::move(step));
    }
    steps.push_back(question("race engineer?", {RETURN}));
    steps.push_back(set_a_lap_record());
    for (t_walk_step& step : leave_session()) {
        steps.push_back(std::move(step));
    }
    // The highlight starts on OK: the name shown, the player's own, is taken for the record.
    steps.push_back(on_screen("name entry", &s_pl_nam, {RETURN}, [&] {
        EXPECT_EQ(get_new_lap_record(), category);
        EXPECT_EQ(get_new_lap_record_player(), 0);
        EXPECT_EQ(is_back_allowed(), 0) << "a record must be named";
    }));
    t_walk_step named;
    named.name = "name entry left";
    named.ready = [] { return get_active_ui_screen() != s_pl_nam; };
    named.settle_frames = 1;
    named.on_ready = [&] {
        EXPECT_EQ(get_new_lap_record_player(), -1);
        EXPECT_EQ(record_holder_name(category), std::u16string(get_player_name(0)));
        EXPECT_EQ(get_current_track()->record_laps[category].time, RECORD_LAP);
    };
    steps.push_back(named);

    const t_walk_result result = run_walk(steps, WALK_FRAMES);
    EXPECT_TRUE(result.finished) << describe_walk(result);
    EXPECT_NE(std::find(result.screens.begin(), result.screens.end(), "s_lap_times"), result.screens.end())
        << "the name entry returns to the lap times";
}

}  // namespace

TEST_F(lap_record_walk, a_time_trial_lap_record_opens_the_name_entry)
{
    name_a_time_trial_record({RETURN, RETURN}, true);
}

// Nine teams on from the first is a team of the next category: the record is still the
// player's to name.
TEST_F(lap_record_walk, a_lap_record_in_another_category_opens_the_name_entry_for_its_player)
{
    name_a_time_trial_record({LEFT, LEFT, LEFT, LEFT, LEFT, LEFT, LEFT, LEFT, LEFT, RETURN, RETURN}, false);
}
