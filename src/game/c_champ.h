// The championship of the career: the season schedules of data/champ.dat, the season's races and
// tracks, scoring with the drivers' and teams' statistics, the standings, the players'
// performance figures and the unlocks of a category win. One record holds it all; saves and
// replay headers carry it whole.
#pragma once

#include <cstdint>

#include "game/g_bitpack.h"

struct t_track_record;

inline constexpr int32_t CHAMPIONSHIP_CATEGORY_COUNT = 3;
inline constexpr int32_t STANDINGS_ROW_COUNT = 21;  // per category; a row with driver -1 ends it
inline constexpr int32_t SEASON_RACE_LIMIT = 9;
inline constexpr int32_t SEASON_SCHEDULE_LIMIT = 6;  // schedule rows a season can use
inline constexpr int32_t NO_SCHEDULED_TRACK = 12;    // a schedule entry without a race
inline constexpr int32_t CHAMPIONSHIP_PLAYER_COUNT = 2;
inline constexpr int32_t CHAMPIONSHIP_MESSAGE_FLAG_COUNT = 6;
inline constexpr int32_t CHAMPIONSHIP_TRACK_FLAG_COUNT = 12;
inline constexpr int32_t CHAMPIONSHIP_RECORD_SIZE = 7304;  // bytes, as saved
inline constexpr int32_t NO_STANDINGS_DRIVER = -1;
inline constexpr int32_t NOT_RACED = -1;  // a race position before the race is run

struct t_standings_row {
    int32_t driver;                                // driver index, NO_STANDINGS_DRIVER ends the list
    int32_t race_positions[SEASON_RACE_LIMIT];     // 0 = winner, NOT_RACED
    int32_t race_unclassified[SEASON_RACE_LIMIT];  // 1 when not classified
    int32_t race_fastest_lap[SEASON_RACE_LIMIT];   // 1 with the category's fastest race lap
};

struct championship_record {
    t_standings_row standings[CHAMPIONSHIP_CATEGORY_COUNT][STANDINGS_ROW_COUNT];
    int32_t tier;  // 2 with a human in category A, at least 1 with one in B: the race-length column
    int32_t schedule_row;
    int32_t race_count;
    int32_t current_race;
    int32_t seasons;
    int32_t transfers_done;
    float performance[CHAMPIONSHIP_PLAYER_COUNT][SEASON_RACE_LIMIT];  // 1 a win, 0 else; 0.5 unraced
    int32_t message_flags[CHAMPIONSHIP_PLAYER_COUNT][CHAMPIONSHIP_MESSAGE_FLAG_COUNT];
    int32_t track_flags[CHAMPIONSHIP_PLAYER_COUNT][CHAMPIONSHIP_TRACK_FLAG_COUNT];
    int32_t rating[CHAMPIONSHIP_PLAYER_COUNT];
};
static_assert(sizeof(championship_record) == CHAMPIONSHIP_RECORD_SIZE);

// Reads data/champ.dat; fewer than six schedule rows or an unknown tag is fatal.
void load_championship_database();
float get_alternate_track_probability();
int32_t get_schedule_count(int32_t category);
// The races of a schedule row: its entries before the first empty one.
int32_t get_schedule_race_count(int32_t schedule_row);

// The record, made on first use (a new career or a load); forgotten at the end of a career.
championship_record& get_championship_record();
bool championship_record_exists();
void forget_championship_record();

// Picks this season's schedule row with the game's random generator, sets the tier, clears the
// standings' race columns and the season points, and starts the first race.
void schedule_championship_season();
// Moves to the next race when advance is 1, then selects the race's track and weather.
void start_championship_race(int32_t advance);
// Scores the finished race of the current weekend: 1 while the season goes on, 0 after its last.
int32_t score_championship_race();
// The next season's counters: first race, one more season, performance back to 0.5.
void end_season();

int32_t get_championship_race_index();
int32_t get_championship_race_count();
int32_t get_championship_seasons();
int32_t get_transfers_done();
void set_transfers_done(int32_t done);
int32_t get_standings_driver(int32_t category, int32_t row);
int32_t get_standings_count(int32_t category);
// -1 (NOT_RACED for the position) for a race beyond the season or a row outside the standings.
int32_t get_standings_race_position(int32_t category, int32_t row, int32_t race);
int32_t get_standings_race_unclassified(int32_t category, int32_t row, int32_t race);
int32_t get_standings_race_fastest_lap(int32_t category, int32_t row, int32_t race);
// The points the row scored in the race, with the fastest lap's; 0 before it is run.
int32_t get_standings_race_points(int32_t category, int32_t row, int32_t race);
// The driver's row in its category's standings, -1 when it has none.
int32_t find_driver_standing(int32_t driver_index);
// The track of a race of the season; none beyond the race count or for an empty entry.
t_track_record* get_schedule_track(int32_t race);
// The current race's entry of its track's table by skill level and tier: the race's laps.
int32_t get_track_skill_value();
float get_player_season_performance(int32_t player);
// 0 above 0.66, 1 from 0.35, else 2.
int32_t get_player_performance_class(int32_t player);
int32_t get_player_message_flag(int32_t player, int32_t index);
void set_player_message_flag(int32_t player, int32_t index, int32_t value);
int32_t get_player_track_flag(int32_t player, int32_t track);
void set_player_track_flag(int32_t player, int32_t track, int32_t value);
int32_t get_player_rating(int32_t player);
// The points a driver could still gain from this race on, against a 1-based position.
int32_t get_points_still_available(int32_t from_race, int32_t position);
// Points of a class position (0-based); 0 outside the table.
int32_t get_position_points(int32_t class_position);

int32_t pack_championship_data(t_bit_pack_buffer* buffer, int32_t write);
int32_t unpack_championship_data(t_bit_pack_buffer* buffer);
// The whole record set aside during replay playback and put back after it.
void save_championship_state();
void restore_championship_state();
