// The screen path of each game type: where leaving a screen leads, walked from the game type
// screen on fixture screen records.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/g_options.h"
#include "game/g_race.h"
#include "screens/screens.h"
#include "ui/a_screen.h"
#include "ui/ui_fixture.h"

namespace {

struct t_named_screen {
    t_ui_object** record;
    const char* name;
};

// Every screen that a path names, and the game type screen that starts each walk.
const t_named_screen PATH_SCREENS[] = {
    {&s_gtype, "gtype"},           {&s_num_pl, "num_pl"}, {&s_skill, "skill"},     {&s_team, "team"},
    {&s_track, "track"},           {&s_ropt, "ropt"},     {&s_race, "race"},       {&s_lap_times, "laps"},
    {&s_result, "result"},         {&s_champ, "champ"},   {&s_race_over, "over"},  {&s_main_menu, "main"},
    {&s_pl_nam, "pl_nam"},         {&s_manage, "manage"}, {&s_victory, "victory"}, {&s_career_hub, "hub"},
    {&s_track_preview, "preview"}, {&s_chall, "chall"},
};

const char* name_of(const t_ui_object* screen)
{
    for (const t_named_screen& named : PATH_SCREENS) {
        if (*named.record == screen) {
            return named.name;
        }
    }
    return screen == nullptr ? "-" : "?";
}

class screen_paths_test : public t_ui_test {
protected:
    void SetUp() override
    {
        t_ui_test::SetUp();
        for (const t_named_screen& named : PATH_SCREENS) {
            *named.record = create_screen(0, nullptr);
        }
        fill_screen_paths();
        screen_path_override = nullptr;
        set_session_type(SESSION_TYPE_RACE);
    }
    void TearDown() override
    {
        for (const t_named_screen& named : PATH_SCREENS) {
            *named.record = nullptr;
        }
        fill_screen_paths();
        set_game_type(GAME_TYPE_SINGLE_RACE);
        t_ui_test::TearDown();
    }

    // The names of the screens met leaving each one in turn, from the game type screen.
    static std::vector<std::string> walk(int32_t game_type, int32_t steps)
    {
        set_game_type(game_type);
        std::vector<std::string> names;
        t_ui_object* at = s_gtype;
        for (int32_t step = 0; step < steps && at != nullptr; ++step) {
            at = next_screen_on_path(at);
            names.emplace_back(name_of(at));
        }
        return names;
    }
};

using t_names = std::vector<std::string>;

}  // namespace

TEST_F(screen_paths_test, each_game_type_walks_its_own_row_in_the_race_session)
{
    EXPECT_EQ(walk(GAME_TYPE_SINGLE_RACE, 20), (t_names{"num_pl", "skill", "team", "track", "ropt", "race",
                                                        "laps", "result", "champ", "over", "main", "-"}));
    // The career's second team manager leads on from its first place: the season loop.
    EXPECT_EQ(walk(GAME_TYPE_CHAMPIONSHIP, 16),
              (t_names{"skill", "pl_nam", "manage", "victory", "hub", "preview", "team", "race", "laps",
                       "result", "champ", "over", "manage", "victory", "hub", "preview"}));
    // Time trial cycles between the race menu and the lap times.
    EXPECT_EQ(walk(GAME_TYPE_TIME_TRIAL, 7),
              (t_names{"team", "track", "race", "laps", "race", "laps", "race"}));
    EXPECT_EQ(walk(GAME_TYPE_CHALLENGE, 10), (t_names{"chall", "team", "race", "laps", "result", "champ",
                                                      "over", "race", "laps", "result"}));
    set_game_type(GAME_TYPE_CHALLENGE);
    EXPECT_EQ(next_screen_on_path(s_victory), s_chall);
    for (const int32_t pathless : {3, 4}) {
        EXPECT_EQ(walk(pathless, 3), (t_names{"-"}));
        EXPECT_EQ(next_screen_on_path(s_race), nullptr);
    }
}

TEST_F(screen_paths_test, the_race_menu_leads_to_the_session_results_outside_the_race)
{
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    set_session_type(SESSION_TYPE_QUALIFYING);
    EXPECT_EQ(next_screen_on_path(s_race), s_result);
    set_session_type(SESSION_TYPE_PRACTICE);
    EXPECT_EQ(next_screen_on_path(s_race), s_lap_times);
    set_session_type(SESSION_TYPE_RACE);
    EXPECT_EQ(next_screen_on_path(s_race), s_lap_times);
    // A screen off the row, and the career row's last screen, lead nowhere.
    EXPECT_EQ(next_screen_on_path(s_track), nullptr);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    EXPECT_EQ(next_screen_on_path(s_main_menu), nullptr);
}

TEST_F(screen_paths_test, an_override_is_taken_once_whatever_the_screen_left)
{
    set_game_type(GAME_TYPE_SINGLE_RACE);
    for (t_ui_object* left : {s_gtype, s_race, s_team}) {
        screen_path_override = s_champ;
        EXPECT_EQ(next_screen_on_path(left), s_champ);
        EXPECT_EQ(screen_path_override, nullptr);
    }
    EXPECT_EQ(next_screen_on_path(s_team), s_track);
}

TEST_F(screen_paths_test, a_screen_not_made_yet_ends_its_path_there)
{
    s_skill = nullptr;
    fill_screen_paths();
    set_game_type(GAME_TYPE_SINGLE_RACE);
    EXPECT_EQ(next_screen_on_path(s_gtype), s_num_pl);
    EXPECT_EQ(next_screen_on_path(s_num_pl), nullptr);
    // Leaving the missing screen finds nothing rather than the first empty slot's successor.
    EXPECT_EQ(next_screen_on_path(nullptr), nullptr);
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(next_screen_on_path(s_gtype), nullptr);
}
