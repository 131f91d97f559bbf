// Challenge mode: a ladder of 37 events, each a run of up to nine races with its own tracks, field,
// allowed cars and opponents, read from data/challdrv/challdb.dat. Winning an event unlocks the
// next one, and some events unlock a team. The module also keeps the timed texts drawn over a race.
#pragma once

#include <cstdint>

#include "game/g_bitpack.h"

struct t_track_record;

inline constexpr int32_t CHALLENGE_EVENT_COUNT = 37;
inline constexpr int32_t CHALLENGE_RACE_LIMIT = 9;
inline constexpr int32_t CHALLENGE_TEAM_LIMIT = 27;  // drivable teams and substitution pairs
inline constexpr int32_t CHALLENGE_NO_TRACK = 12;
inline constexpr int32_t CHALLENGE_NO_TEAM = -1;
inline constexpr int32_t CHALLENGE_PROGRESS_SIZE = CHALLENGE_EVENT_COUNT * 8;  // bytes, as saved
inline constexpr int32_t CHALLENGE_STATE_SIZE = 8;                             // bytes, as saved

enum t_challenge_class : int32_t {
    CHALLENGE_CLASS_GT = 0,
    CHALLENGE_CLASS_GTS = 1,
    CHALLENGE_CLASS_PRO = 2,
    CHALLENGE_CLASS_ENDURANCE = 3,
    CHALLENGE_CLASS_MANUFACTURER = 4,
    CHALLENGE_CLASS_COUNT = 5,
};

// How a human player's driver enters the chosen team.
enum t_challenge_insert_type : int32_t {
    CHALLENGE_PLAYER_CAR_ADD = 0,      // joins without replacing anyone while a seat is free
    CHALLENGE_PLAYER_CAR_REPLACE = 1,  // takes the seat of one of the team's drivers
};

struct t_challenge_race {
    int32_t track;  // track index, CHALLENGE_NO_TRACK for a slot without a race
    int32_t laps;
    int32_t weather;  // t_weather
    int32_t field;    // the race option flag: which cars make the grid
};

struct challenge_record {
    int32_t keyword;          // the event's word after CHALLENGE, -1 until read
    int32_t event_class;      // t_challenge_class
    int32_t file_index;       // the event's number within its class, from 0
    int32_t player_category;  // 0..2; any other value: none
    int32_t single_team_index;
    int32_t single_team_category_index;
    t_challenge_race races[CHALLENGE_RACE_LIMIT];
    int32_t drivable_teams[CHALLENGE_TEAM_LIMIT];  // team ids, ended by the first CHALLENGE_NO_TEAM
    int32_t enable_qualifying;
    int32_t secret;
    int32_t back_of_grid_category;                  // -1 for none
    int32_t substitute_from[CHALLENGE_TEAM_LIMIT];  // team ids, ended by the first CHALLENGE_NO_TEAM
    int32_t substitute_to[CHALLENGE_TEAM_LIMIT];    // paired by position with the "from" side
    int32_t player_car_insert_type;                 // t_challenge_insert_type
    float driver_ability;                           // 0..1: the computer drivers' difficulty
    float car_modifier;                             // 0 (the easy row) .. 1 (the hard row)
    // The only fields that change in play; saved as one pair per event.
    int32_t unlocked;
    int32_t completed;
};

// Life cycle. The reset leaves every event's file index and enable-qualifying value alone.
void reset_challenge_data();
// Reads data/challdrv/challdb.dat once; without the file every event keeps its reset values.
void load_challenge_database();
// Loads the current event's own driver file and hands each "from" team its "to" team's car.
void load_challenge_drivers();
// The event's driver file, "data\challdrv\<class folder>\ch_drvNN.dat"; false for an event
// outside the table or of no known class.
bool get_challenge_driver_file(int32_t event, char* destination, int32_t capacity);

challenge_record& get_challenge_record(int32_t event);

// The current event and race.
int32_t get_challenge_index();
void set_challenge_index(int32_t event);
// Makes the event current and returns its first race's track, or none.
t_track_record* start_challenge_event(int32_t event);
// The next race's track, or none once the event has no race left.
t_track_record* next_challenge_race();
int32_t get_challenge_race_index();
t_track_record* get_challenge_race_track(int32_t event, int32_t race);
int32_t count_challenge_races(int32_t event);
int32_t get_challenge_race_laps(int32_t event, int32_t race);
int32_t get_challenge_race_weather(int32_t event, int32_t race);
int32_t get_challenge_race_field(int32_t event, int32_t race);

// Progress.
int32_t is_challenge_unlocked(int32_t event);
int32_t is_challenge_completed(int32_t event);
void unlock_challenge(int32_t event);
// Books the current event for player 0's place (0 the winner): 1 when it was booked.
int32_t finished_challenge_event(int32_t place);
// The team key that a win of the event unlocks, -1 for none.
int32_t get_challenge_unlock_team_key(int32_t event);

// Texts.
const char16_t* get_challenge_event_name(int32_t event);
const char16_t* get_challenge_description_text(int32_t event);
const char16_t* get_challenge_locked_text(int32_t event);
// None for an event of no known class.
const char16_t* get_challenge_group_text(int32_t event);

// Event values.
int32_t get_challenge_category(int32_t event);
int32_t get_challenge_class(int32_t event);
int32_t is_manufacturer_challenge(int32_t event);
int32_t count_challenge_drivable_teams(int32_t event);
int32_t challenge_has_drivable_teams(int32_t event);
int32_t get_challenge_drivable_team(int32_t event, int32_t entry);
int32_t get_challenge_enable_qualifying(int32_t event);
int32_t get_challenge_back_of_grid_category(int32_t event);
int32_t get_challenge_player_car_insert_type(int32_t event);
float get_challenge_driver_ability(int32_t event);
float get_challenge_car_modifier(int32_t event);
void set_challenge_driver_ability(int32_t event, float ability);
void set_challenge_car_modifier(int32_t event, float modifier);
int32_t get_challenge_secret(int32_t event);
int32_t get_secret_challenge_count();
int32_t get_challenge_class_count(int32_t event_class);

// The team substitutions: pairs before the first empty "from" id, and the "to" id paired with a
// team id (the id itself when no pair has it).
int32_t count_challenge_entries(int32_t event);
int32_t find_challenge_entry(int32_t event, int32_t team_id);
int32_t get_challenge_entry_from(int32_t event, int32_t entry);
int32_t get_challenge_entry_to(int32_t event, int32_t entry);

// Saved blocks: the progress (unlocked and completed per event) of the automatic save, and the
// current race and event of a replay header. Each returns its byte count; write 0 packs nothing.
int32_t pack_challenge_progress(t_bit_pack_buffer* buffer, int32_t write);
int32_t unpack_challenge_progress(t_bit_pack_buffer* buffer);
int32_t pack_challenge_data(t_bit_pack_buffer* buffer, int32_t write);
int32_t unpack_challenge_data(t_bit_pack_buffer* buffer);

// Texts drawn over the race view: a timed one lives for its time, seconds, and is dropped after.
void add_timed_text(const char16_t* text, float x, float y, int32_t font, int32_t timed, float time);
void draw_timed_texts();
void clear_timed_texts();
int32_t count_timed_texts();
