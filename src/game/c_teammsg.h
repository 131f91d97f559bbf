// The team manager's words to a career player: expectations, race verdicts, incidents, rivalries,
// the championship chase, track previews, the season's end and the contract offers. The words of
// every message, in each of the manager's moods, come from language\tman_<language>.dat.
#pragma once

#include <cstdint>

inline constexpr int32_t TEAM_MESSAGE_COUNT = 54;
inline constexpr int32_t TEAM_MESSAGE_VARIANT_LIMIT = 12;    // of one message in one mood
inline constexpr int32_t TEAM_MESSAGE_TEXT_CAPACITY = 1024;  // 16-bit units of a slot, with its end
inline constexpr int32_t NO_TEAM_MESSAGE = -1;

enum t_manager_mood : int32_t {
    MANAGER_MOOD_HAPPY = 0,
    MANAGER_MOOD_SATISFIED = 1,
    MANAGER_MOOD_FRUSTRATED = 2,
};

enum t_team_message : int32_t {
    TEAMMSG_EXPECTATION_HIGH = 0,
    TEAMMSG_EXPECTATION_MEDIUM = 1,
    TEAMMSG_EXPECTATION_LOW = 2,
    TEAMMSG_RACE_RESULT_WIN = 3,
    TEAMMSG_RACE_RESULT_TOP_3 = 4,
    TEAMMSG_RACE_RESULT_LAST = 5,
    TEAMMSG_RACE_RESULT_OTHER = 6,
    TEAMMSG_RACE_RESULT_RETIRED = 7,
    TEAMMSG_INCIDENT_FIRST = 8,  // the eight incident kinds follow in order
    TEAMMSG_INCIDENT_LAST = 15,
    TEAMMSG_NEW_RIVAL = 16,
    TEAMMSG_RIVALRY_OVER = 17,
    TEAMMSG_RIVAL_WON_SAME_CLASS = 18,
    TEAMMSG_CHAMP_CAN_WIN_THE_CHAMPIONSHIP = 19,
    TEAMMSG_CHAMP_NO_LONGER_ABLE_TO_WIN_CHAMPIONSHIP = 20,
    TEAMMSG_CHAMP_WILL_WIN_THE_CHAMPIONSHIP = 21,
    TEAMMSG_CHAMP_CAN_GET_ON_THE_PODIUM = 22,
    TEAMMSG_CHAMP_CANNOT_GET_ONTO_THE_PODIUM = 23,
    TEAMMSG_CHAMP_WILL_GET_ON_THE_PODIUM = 24,
    TEAMMSG_CHAMP_CAN_GET_OUT_OF_LAST_PLACE = 25,
    TEAMMSG_CHAMP_WILL_AVOID_LAST_PLACE = 26,
    TEAMMSG_CHAMP_WILL_BE_LAST = 27,
    TEAMMSG_PREVIEW_FIRST = 28,  // twelve track previews
    TEAMMSG_PREVIEW_WEATHER_INFO = 40,
    TEAMMSG_SEASON_END_WON_CHAMPIONSHIP = 41,
    TEAMMSG_SEASON_END_TOP_3 = 42,
    TEAMMSG_SEASON_END_LAST_IN_CHAMPIONSHIP = 43,
    TEAMMSG_SEASON_END_OTHER_POSITION = 44,
    TEAMMSG_CONTRACTS_WOULD_LIKE_PLAYER_TO_STAY_WITH_TEAM = 45,
    TEAMMSG_CONTRACTS_WILL_NOT_LET_PLAYER_STAY_WITH_TEAM = 46,
    TEAMMSG_CONTRACTS_OFFER_DRIVER_A_PLACE_ON_TEAM = 47,
    TEAMMSG_CONTRACTS_OFFER_DRIVER_A_TEST_DRIVE = 48,
    TEAMMSG_CONTRACTS_OFFER_DRIVER_A_PLACE_ON_TEAM_AFTER_A_SUCCESSFUL_TEST = 49,
    TEAMMSG_CONTRACTS_TURNS_DOWN_PLAYER_AFTER_TEST_DRIVE = 50,
    TEAMMSG_CONTRACTS_WELCOMES_PLAYER_TO_TEAM = 51,
    TEAMMSG_CONTRACTS_HAVE_A_TEST_DRIVE_BECAUSE_OF_RIVALRY_WITH_THEIR_DRIVER = 52,
    TEAMMSG_CONTRACTS_NOT_WELCOME_BECAUSE_OF_RIVALRY_WITH_THEIR_DRIVER = 53,
};

// The text slots that messages are composed into; a text lives until its slot is used again.
enum t_team_message_slot : int32_t {
    TEAM_MESSAGE_SLOT_REPORT = 0,
    TEAM_MESSAGE_SLOT_PREVIEW = 1,
    TEAM_MESSAGE_SLOT_SEASON = 2,
    TEAM_MESSAGE_SLOT_OFFERS = 3,  // one per offer slot from here
    TEAM_MESSAGE_SLOT_COUNT = TEAM_MESSAGE_SLOT_OFFERS + 18,
};

// A race code's incident severity (the best-value row of the race) from which the manager speaks.
inline constexpr float TEAM_MESSAGE_INCIDENT_THRESHOLD = 0.5f;

// The rivalry news the race code leaves in the player's car record pair: the rival driver and
// this state.
enum t_rivalry_news : int32_t {
    RIVALRY_NEWS_NONE = 0,
    RIVALRY_NEWS_NEW_RIVAL = 1,
    RIVALRY_NEWS_OVER = 2,
};

// Composes a variant of the message in the mood into the slot and returns the slot's text (none
// without a message file). pick: none, or a place for the variant number: 0 or more chooses that
// variant again, anything else draws one and stores it there. "(NAME)" becomes the name, or the
// TXT_PLAYER text without one.
const char16_t* get_team_manager_message(int32_t slot, int32_t message, int32_t mood, int32_t* pick,
                                         const char16_t* name);
// Mood SATISFIED, no pick, no name.
const char16_t* get_team_manager_text(int32_t slot, int32_t message);
void close_team_manager_file();

// The preview message of a track index, -1 for a track without one.
int32_t track_preview_message(int32_t track);
// Kind 0: the preview of this race's track the first time the player meets it; else none.
const char16_t* get_pending_team_manager_message(int32_t player, int32_t kind);
// Kind 0: the welcome to the team; kind 1: the season's expectations; else none.
const char16_t* get_season_start_message(int32_t player, int32_t kind);
// The n-th thing the manager has to say after the last race, NO_TEAM_MESSAGE past the last.
int32_t choose_team_manager_message(int32_t player, int32_t n);
const char16_t* get_race_report_message(int32_t player);
// The message of one of the player's contract offers.
int32_t choose_offer_message(int32_t player, int32_t offer_slot);
const char16_t* get_offer_message(int32_t player, int32_t offer_slot);
