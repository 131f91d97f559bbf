#include "screens/s_race_plan.h"

#include "game/g_options.h"
#include "game/translat_keys.h"

namespace {

constexpr std::array<int32_t, RACE_BUTTON_COUNT> RACE_BUTTON_TEXTS = {
    TXT_REPLAY_PLAY, TXT_CAR_SETUP, TXT_PRACTICE, TXT_QUALIFY, TXT_RACE, TXT_CHANGE_TEAM, TXT_EXIT,
};

// The first button that may take the highlight, in order of preference.
constexpr int32_t HIGHLIGHT_ORDER[] = {RACE_BUTTON_QUALIFY, RACE_BUTTON_RACE, RACE_BUTTON_PRACTICE,
                                       RACE_BUTTON_EXIT};

}  // namespace

t_race_menu_plan plan_race_menu(const t_race_menu_facts& facts)
{
    t_race_menu_plan plan{};
    plan.text_ids = RACE_BUTTON_TEXTS;
    plan.shown.fill(1);
    plan.shown[RACE_BUTTON_CHANGE_TEAM] = 0;
    if (facts.qualifying_valid != 0) {
        plan.text_ids[RACE_BUTTON_QUALIFY] = TXT_QUALIFYING_RESULTS;
    }
    if (facts.human_players <= 0) {
        // The attract race: only the race and the way out.
        for (int32_t button = RACE_BUTTON_REPLAY; button <= RACE_BUTTON_QUALIFY; ++button) {
            plan.shown[static_cast<std::size_t>(button)] = 0;
        }
    } else {
        if (facts.game_type == GAME_TYPE_TIME_TRIAL) {
            plan.text_ids[RACE_BUTTON_PRACTICE] = TXT_RACE;
            plan.shown[RACE_BUTTON_QUALIFY] = 0;
            plan.shown[RACE_BUTTON_RACE] = 0;
            plan.shown[RACE_BUTTON_CHANGE_TEAM] = facts.contract_test != 0 ? 0 : 1;
        } else if (facts.game_type == GAME_TYPE_CHALLENGE && facts.challenge_has_qualifying == 0) {
            plan.shown[RACE_BUTTON_QUALIFY] = 0;
        }
    }
    if (facts.contract_test != 0) {
        plan.shown[RACE_BUTTON_CAR_SETUP] = 0;
    }
    plan.disabled[RACE_BUTTON_REPLAY] = facts.replay_available != 0 ? 0 : 1;
    plan.disabled[RACE_BUTTON_CAR_SETUP] = facts.car_setup_allowed != 0 ? 0 : 1;

    plan.highlight = NO_RACE_BUTTON;
    for (const int32_t button : HIGHLIGHT_ORDER) {
        const auto slot = static_cast<std::size_t>(button);
        if (plan.shown[slot] != 0 && (button != RACE_BUTTON_QUALIFY || plan.disabled[slot] == 0)) {
            plan.highlight = button;
            break;
        }
    }
    return plan;
}

int32_t get_race_menu_leave_question(int32_t button, int32_t game_type, int32_t contract_test)
{
    if (game_type == GAME_TYPE_CHALLENGE) {
        return TXT_QUERY_RETIRE_FROM_CHALLENGE;
    }
    if (game_type == GAME_TYPE_CHAMPIONSHIP && contract_test == 0) {
        return TXT_ARE_YOU_SURE_YOU_WANT_TO_EXIT_THIS_CHAMPIONSHIP_GAME;
    }
    return button == RACE_BUTTON_EXIT ? TXT_QUERY_RETIRE_GENERAL : 0;
}

bool leaves_race_menu_after_save(int32_t leave_after_save, int32_t game_data_unsaved)
{
    return leave_after_save != 0 && game_data_unsaved == 0;
}
