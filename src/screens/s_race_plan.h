// The race-weekend menu's plan: which of its buttons a weekend shows, which are disabled, the
// texts they carry and where the highlight starts; and the question each way out of the weekend
// asks first.
#pragma once

#include <array>
#include <cstdint>

enum t_race_menu_button : int32_t {
    RACE_BUTTON_REPLAY = 0,
    RACE_BUTTON_CAR_SETUP = 1,
    RACE_BUTTON_PRACTICE = 2,
    RACE_BUTTON_QUALIFY = 3,
    RACE_BUTTON_RACE = 4,
    RACE_BUTTON_CHANGE_TEAM = 5,
    RACE_BUTTON_EXIT = 6,
    RACE_BUTTON_COUNT = 7,
};

inline constexpr int32_t NO_RACE_BUTTON = -1;

// What the weekend is.
struct t_race_menu_facts {
    int32_t game_type;
    int32_t human_players;
    int32_t contract_test;             // a career contract test session runs
    int32_t challenge_has_qualifying;  // read in a challenge only
    int32_t replay_available;
    int32_t car_setup_allowed;
    int32_t qualifying_valid;
};

struct t_race_menu_plan {
    std::array<int32_t, RACE_BUTTON_COUNT> shown;
    std::array<int32_t, RACE_BUTTON_COUNT> disabled;
    std::array<int32_t, RACE_BUTTON_COUNT> text_ids;
    int32_t highlight;  // NO_RACE_BUTTON when no button can take it
};

// The layout of the weekend's first entry.
t_race_menu_plan plan_race_menu(const t_race_menu_facts& facts);

// The question asked before the change-team or exit button leaves the weekend; 0 when the
// button leaves at once.
int32_t get_race_menu_leave_question(int32_t button, int32_t game_type, int32_t contract_test);

// A weekend left "after saving" is left on the menu's next entry only when the save went through
// (nothing is left unsaved); a failed or cancelled save keeps the player in the weekend.
bool leaves_race_menu_after_save(int32_t leave_after_save, int32_t game_data_unsaved);
