// The career: season after season of the championship, with a transfer window between seasons.
// Teams make the human players contract offers, an offer may ask for a test session first, and
// when the window closes the players' moves are made, the displaced drivers move down a level,
// and drivers are promoted and relegated between the team levels at random.
#pragma once

#include <cstdint>

struct t_driver_record;
struct t_team_record;

inline constexpr int32_t OFFER_SLOT_COUNT = 18;  // per human player
inline constexpr int32_t OFFER_LIMIT = 17;       // offers made to one player at most
inline constexpr int32_t CAREER_PLAYER_COUNT = 2;
inline constexpr int32_t TRANSFER_LIST_CAPACITY = 50;  // every driver once

enum t_offer_state : int32_t {
    OFFER_STATE_PLACE = 0,         // a seat without conditions
    OFFER_STATE_TEST_SESSION = 1,  // the team asks for a test session first
};

// One contract offer; an empty slot is {-1, 0, 0, 0, -1}.
struct t_offer_slot {
    int32_t team_id;  // -1 when empty
    int32_t state;    // t_offer_state
    int32_t passed;   // 1 once its test session was passed
    int32_t failed;   // 1 once its test session was failed
    int32_t unused;   // always -1
};
static_assert(sizeof(t_offer_slot) == 20);

// Life of a career.
void start_career();
void end_career();
void new_career();
void end_championship();
// Lines up every category's standings for a new season and schedules it.
void new_season();

// The transfer window.
void make_transfer_offers();
int32_t build_player_offers(int32_t player);
// Runs the slot's test session through the installed runner; 1 when it was passed.
int32_t do_career_test_session(int32_t player, int32_t slot);
// The two halves of a test session around the time-trial run: the first moves the player's
// driver into the offering team and selects the test; the second judges the player's best lap,
// ends the weekend and puts everything back. The second returns 1 when the test was passed.
void begin_career_test_session(int32_t player, int32_t slot);
int32_t finish_career_test_session();
// The front end's way of running a session; the test session calls it between its two halves.
void set_career_test_session_runner(void (*runner)());
void end_transfers();

// Offers.
const t_offer_slot* get_offer_slot(int32_t player, int32_t slot);
t_team_record* get_offer_team(int32_t player, int32_t slot);
int32_t get_offer_state(int32_t player, int32_t slot);
int32_t get_offer_failed_test_session(int32_t player, int32_t slot);
int32_t get_offer_passed_test_session(int32_t player, int32_t slot);
int32_t count_player_offers(int32_t player);
void accept_offer(int32_t player, int32_t slot);

// The transfer log of the window: drivers in the order they moved.
int32_t count_transfers();
t_driver_record* get_transfer_driver(int32_t entry);

// 1 while a contract's test session runs.
int32_t is_career_test_session();
void set_career_test_session(int32_t running);
// The target lap time of the team whose offer is under test, at the current skill level,
// seconds; 0 when no test is set up. A test session's start sets it from the team.
float get_test_target_lap_time();
void set_test_target_lap_time(float seconds);

// Driver pickers. include: the human players' drivers count too. randomise: two draws of the
// game's random generator weigh the comparisons.
t_driver_record* get_team_lower_rated_driver(const t_team_record* team, int32_t include);
t_driver_record* get_team_higher_rated_driver(const t_team_record* team, int32_t include);
t_driver_record* pick_level_weakest_driver(int32_t level, int32_t include, int32_t randomise);
t_driver_record* pick_level_strongest_driver(int32_t level, int32_t include, int32_t randomise);
