// The race-weekend menu's buttons per kind of weekend, its questions before leaving, and the
// standings screen's window onto a category.
#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "game/c_champ.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "screens/s_champ_rows.h"
#include "screens/s_race_plan.h"

namespace {

t_race_menu_facts single_race()
{
    return {GAME_TYPE_SINGLE_RACE, 1, 0, 1, 1, 1, 0};
}

TEST(race_menu_plan, a_single_race_offers_practice_qualifying_and_the_race_from_qualifying)
{
    const t_race_menu_plan plan = plan_race_menu(single_race());
    for (int32_t button : {RACE_BUTTON_REPLAY, RACE_BUTTON_CAR_SETUP, RACE_BUTTON_PRACTICE,
                           RACE_BUTTON_QUALIFY, RACE_BUTTON_RACE, RACE_BUTTON_EXIT}) {
        EXPECT_EQ(plan.shown[static_cast<std::size_t>(button)], 1) << button;
    }
    EXPECT_EQ(plan.shown[RACE_BUTTON_CHANGE_TEAM], 0);
    EXPECT_EQ(plan.text_ids[RACE_BUTTON_PRACTICE], TXT_PRACTICE);
    EXPECT_EQ(plan.text_ids[RACE_BUTTON_QUALIFY], TXT_QUALIFY);
    EXPECT_EQ(plan.highlight, RACE_BUTTON_QUALIFY);
}

TEST(race_menu_plan, each_kind_of_weekend_shows_its_own_buttons)
{
    // Time trial: the practice button starts the run and is labelled so; no qualifying or race.
    t_race_menu_facts facts = single_race();
    facts.game_type = GAME_TYPE_TIME_TRIAL;
    t_race_menu_plan plan = plan_race_menu(facts);
    EXPECT_EQ(plan.text_ids[RACE_BUTTON_PRACTICE], TXT_RACE);
    EXPECT_EQ(plan.shown[RACE_BUTTON_QUALIFY], 0);
    EXPECT_EQ(plan.shown[RACE_BUTTON_RACE], 0);
    EXPECT_EQ(plan.shown[RACE_BUTTON_CHANGE_TEAM], 1);
    EXPECT_EQ(plan.highlight, RACE_BUTTON_PRACTICE);

    // A contract test hides the car set-up and the change of team.
    facts.contract_test = 1;
    plan = plan_race_menu(facts);
    EXPECT_EQ(plan.shown[RACE_BUTTON_CAR_SETUP], 0);
    EXPECT_EQ(plan.shown[RACE_BUTTON_CHANGE_TEAM], 0);

    // A challenge event without qualifying goes straight to the race.
    facts = single_race();
    facts.game_type = GAME_TYPE_CHALLENGE;
    facts.challenge_has_qualifying = 0;
    plan = plan_race_menu(facts);
    EXPECT_EQ(plan.shown[RACE_BUTTON_QUALIFY], 0);
    EXPECT_EQ(plan.highlight, RACE_BUTTON_RACE);

    // The attract race: no replay, set-up, practice or qualifying.
    facts = single_race();
    facts.human_players = 0;
    plan = plan_race_menu(facts);
    EXPECT_EQ(plan.shown[RACE_BUTTON_REPLAY] + plan.shown[RACE_BUTTON_CAR_SETUP] +
                  plan.shown[RACE_BUTTON_PRACTICE] + plan.shown[RACE_BUTTON_QUALIFY],
              0);
    EXPECT_EQ(plan.highlight, RACE_BUTTON_RACE);
}

TEST(race_menu_plan, the_replay_and_car_setup_are_disabled_when_unavailable)
{
    t_race_menu_facts facts = single_race();
    facts.replay_available = 0;
    facts.car_setup_allowed = 0;
    const t_race_menu_plan plan = plan_race_menu(facts);
    EXPECT_EQ(plan.disabled[RACE_BUTTON_REPLAY], 1);
    EXPECT_EQ(plan.disabled[RACE_BUTTON_CAR_SETUP], 1);
    EXPECT_EQ(plan.disabled[RACE_BUTTON_QUALIFY], 0);
}

TEST(race_menu_plan, leaving_asks_the_question_of_the_game_type)
{
    struct t_case {
        int32_t button;
        int32_t game_type;
        int32_t contract_test;
        int32_t question;
    };
    constexpr t_case CASES[] = {
        {RACE_BUTTON_EXIT, GAME_TYPE_CHALLENGE, 0, TXT_QUERY_RETIRE_FROM_CHALLENGE},
        {RACE_BUTTON_CHANGE_TEAM, GAME_TYPE_CHALLENGE, 0, TXT_QUERY_RETIRE_FROM_CHALLENGE},
        {RACE_BUTTON_EXIT, GAME_TYPE_CHAMPIONSHIP, 0,
         TXT_ARE_YOU_SURE_YOU_WANT_TO_EXIT_THIS_CHAMPIONSHIP_GAME},
        {RACE_BUTTON_EXIT, GAME_TYPE_CHAMPIONSHIP, 1, TXT_QUERY_RETIRE_GENERAL},
        {RACE_BUTTON_EXIT, GAME_TYPE_SINGLE_RACE, 0, TXT_QUERY_RETIRE_GENERAL},
        {RACE_BUTTON_CHANGE_TEAM, GAME_TYPE_SINGLE_RACE, 0, 0},
        {RACE_BUTTON_CHANGE_TEAM, GAME_TYPE_TIME_TRIAL, 0, 0},
    };
    for (const t_case& c : CASES) {
        EXPECT_EQ(get_race_menu_leave_question(c.button, c.game_type, c.contract_test), c.question)
            << "button " << c.button << " game type " << c.game_type;
    }
}

TEST(race_menu_plan, a_weekend_is_left_after_saving_only_once_the_save_went_through)
{
    EXPECT_TRUE(leaves_race_menu_after_save(1, 0));
    EXPECT_FALSE(leaves_race_menu_after_save(1, 1));  // failed or cancelled: progress still unsaved
    EXPECT_FALSE(leaves_race_menu_after_save(0, 0));
}

TEST(standings_rows, the_window_opens_on_the_players_page)
{
    EXPECT_EQ(get_standings_first_row(9, 12), 6);  // the player tenth of twelve: rows 7 to 12
    EXPECT_EQ(get_standings_first_row(7, 8), 2);   // the eighth of eight: limited to 8 - 6
    EXPECT_EQ(get_standings_first_row(3, 4), 0);
    EXPECT_EQ(get_standings_first_row(-1, 12), 0);

    EXPECT_FALSE(can_scroll_standings_down(0, 6));
    EXPECT_TRUE(can_scroll_standings_down(0, 7));
    EXPECT_FALSE(can_scroll_standings_down(1, 7));
    EXPECT_FALSE(can_scroll_standings_up(0));
    EXPECT_TRUE(can_scroll_standings_up(1));
}

TEST(standings_rows, long_seasons_and_large_fields_are_cut_to_the_table)
{
    EXPECT_EQ(count_standings_race_columns(7), 7);
    EXPECT_EQ(count_standings_race_columns(12), STANDINGS_RACE_COLUMNS);
    // A career category of nine two-driver teams keeps all eighteen rows; a race's sorted entries
    // stop at twelve.
    EXPECT_EQ(clamp_standings_row_count(18, STANDINGS_ROW_COUNT), 18);
    EXPECT_EQ(clamp_standings_row_count(30, STANDINGS_ROW_COUNT), STANDINGS_ROW_COUNT);
    EXPECT_EQ(clamp_standings_row_count(14, SORTED_ENTRY_COUNT), SORTED_ENTRY_COUNT);
    EXPECT_EQ(clamp_standings_row_count(-1, SORTED_ENTRY_COUNT), 0);
}

}  // namespace
