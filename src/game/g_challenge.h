// Challenge mode: the events, each a run of up to nine races with their own rules.
#pragma once

#include <cstdint>

#include "databases/db_track.h"

inline constexpr int32_t CHALLENGE_EVENT_COUNT = 37;
inline constexpr int32_t CHALLENGE_RACE_LIMIT = 9;
inline constexpr int32_t CHALLENGE_NO_TRACK = 12;

struct t_challenge_race {
    int32_t track;  // CHALLENGE_NO_TRACK for an unused slot
    int32_t laps;
    int32_t weather;
    int32_t field;  // the field-size type of the race
};

struct challenge_record {
    t_challenge_race races[CHALLENGE_RACE_LIMIT];
    int32_t player_car_insert_type;  // 1 when the player's car is added without replacing a driver
};

// Every record to its reset values, current event and race 0.
void reset_challenge_data();
challenge_record& get_challenge_record(int32_t event);
int32_t get_challenge_index();
void set_challenge_index(int32_t event);
int32_t get_challenge_race_index();
t_track_record* get_challenge_race_track(int32_t event, int32_t race);
int32_t get_challenge_race_laps(int32_t event, int32_t race);
int32_t get_challenge_race_weather(int32_t event, int32_t race);
int32_t get_challenge_race_field(int32_t event, int32_t race);
int32_t get_challenge_player_car_insert_type(int32_t event);
// The event's name in the current language.
const char16_t* get_challenge_event_name(int32_t event);

// The team substitutions of an event: the pairs of its entry table, and the team id that the
// event pairs with a team id (the id itself when none does). The events' entry tables are not
// loaded yet, so no event has a pair.
int32_t count_challenge_entries(int32_t event);
int32_t find_challenge_entry(int32_t event, int32_t team_id);
// The team choice of an event: the category the choice is held to (0..2, any other value for
// none), whether every make may be chosen, and its list of drivable team ids. The events' team
// rules are not loaded yet, so no event holds the choice.
int32_t get_challenge_category(int32_t event);
int32_t is_manufacturer_challenge(int32_t event);
int32_t count_challenge_drivable_teams(int32_t event);
int32_t challenge_has_drivable_teams(int32_t event);
int32_t get_challenge_drivable_team(int32_t event, int32_t entry);
// Whether the event's weekends have a qualifying session; every event has until they are loaded.
int32_t get_challenge_enable_qualifying(int32_t event);
// How strong the event's computer cars are, 0 (the easy row) to 1 (the hard row); with the
// entry tables not loaded, every event has 0.
float get_challenge_car_modifier(int32_t event);
// The mean ability of the event's computer drivers, 0 to 1; 1 until the events are loaded.
float get_challenge_average_driver_ability(int32_t event);

// The challenge events of data/challenge.dat. Still to come: the events keep their built-in
// defaults, so this loads nothing yet.
void load_challenge_database();
// The timed texts that the challenge shows during a race.
void clear_timed_texts();

// The event's races in order: starting an event makes its first race current and returns its
// track; each next race moves on and returns the next track, or none once the event has no
// further race (9 at most).
t_track_record* start_challenge_event(int32_t event);
t_track_record* next_challenge_race();
// Books a finished event with player 0's place (0 the winner, -1 not placed); 1 when booked. The
// booking rules (unlocks, progress) are still to come: nothing is booked yet.
int32_t finished_challenge_event(int32_t place);
// The current event's drivers and team substitutions, for its race weekends. The events' driver
// files are still to come, so the normal drivers race.
void load_challenge_drivers();
