// The race weekend: the run of sessions (practice, qualifying, race) that share one grid of cars,
// their result rows and classification, the fastest laps and the lap record set in the weekend.
#pragma once

#include <cstdint>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_bitpack.h"

enum t_session_type : int32_t {
    SESSION_TYPE_PRACTICE = 0,
    SESSION_TYPE_QUALIFYING = 1,
    SESSION_TYPE_RACE = 2,
    SESSION_TYPE_NONE = 3,
};

inline constexpr int32_t WEEKEND_CATEGORY_COUNT = 3;
inline constexpr int32_t WEEKEND_CATEGORY_CAPACITY = 12;  // cars per category
inline constexpr int32_t RESULT_SPLIT_COUNT = 9;          // three per sector
inline constexpr int32_t RESULT_LAP_ROWS = 100;
inline constexpr uint8_t EMPTY_RESULT_DRIVER = 0xFF;
inline constexpr int32_t WEEKEND_PLAYER_LIMIT = 2;

// One car's result in one session; the layout is saved as it stands.
struct t_result_row {
    uint8_t driver_index;  // EMPTY_RESULT_DRIVER for an empty row
    int8_t overall_position;
    int8_t class_position;
    uint8_t unused_byte;
    float race_time;  // seconds
    float best_lap_splits[RESULT_SPLIT_COUNT];
    float lap_splits[RESULT_LAP_ROWS][RESULT_SPLIT_COUNT];
    int16_t laps_completed;
    uint16_t unused_word;
    int32_t not_classified;
};
static_assert(sizeof(t_result_row) == 3652);

struct race_weekend_record {
    int32_t session_type;
    uint8_t car_count;
    uint8_t category_counts[WEEKEND_CATEGORY_COUNT];
    uint8_t entries[WEEKEND_CATEGORY_COUNT][WEEKEND_CATEGORY_CAPACITY];  // driver indices
    int32_t session_weather[3];
    uint8_t qualifying_results_valid;
    uint8_t unused[3];
    t_result_row practice_rows[WEEKEND_PLAYER_LIMIT];
    t_result_row qualifying_rows[WEEKEND_CATEGORY_COUNT][WEEKEND_CATEGORY_CAPACITY];
};
static_assert(sizeof(race_weekend_record) == 138836);

// The race code's best values of a human player: the larger value and the lap that gave it.
struct t_best_split_row {
    float values[RESULT_SPLIT_COUNT];
    uint8_t lap_tags[RESULT_SPLIT_COUNT];
    uint8_t unused[3];
};
static_assert(sizeof(t_best_split_row) == 48);

extern race_weekend_record race_weekend;

void setup_race_grid();
void add_driver_to_grid(t_driver_record* driver);
// Empties the entry list and every session's rows; no session is current.
void clear_race_weekend();
void set_results_valid(int32_t session, int32_t valid);
int32_t results_valid(int32_t session);
t_result_row* get_session_result(int32_t session, int32_t category, int32_t index);
t_result_row* find_driver_result(int32_t session, const t_driver_record* driver);
t_result_row* find_player_result(int32_t session, int32_t player);
// The best lap's time: the sum of its nine splits; the time that classifies qualifying.
float get_result_best_lap_time(const t_result_row& row);
float get_result_sector_time(const t_result_row& row, int32_t sector);
float get_result_lap_total(const t_result_row& row, int32_t lap);
// A sector (0 to 2) of one lap of the lap table.
float get_result_lap_sector_time(const t_result_row& row, int32_t lap, int32_t sector);
t_team_record* get_result_team(const t_result_row& row);
// Writes the driver's row of the session (splits and laps only when given); none without a row.
t_result_row* set_result_row(int32_t session, const t_driver_record* driver, int32_t overall_position,
                             int32_t class_position, float race_time, const float* best_lap_splits,
                             const float (*lap_splits)[RESULT_SPLIT_COUNT], int32_t laps_completed,
                             int32_t not_classified);
void classify_session(int32_t session);
// The category's fastest-lap row of the race, or none.
t_result_row* get_fastest_lap_result(int32_t category);

void set_session_type(int32_t type);
int32_t get_session_type();
int32_t* get_weather_table();
int32_t is_standings_race();

void set_car_record_pair(int32_t slot, int32_t first, int32_t second);
void get_car_record_pair(int32_t slot, int32_t& first, int32_t& second);
void record_best_split(int32_t player, int32_t split, float value, int32_t lap);
const t_best_split_row& get_best_split_row(int32_t player);

// 0 when the lap is a new record of the player's category at the current track, else -1.
int32_t check_lap_record(int32_t player, float lap_time);
// The category of the lap record set this weekend, -1 for none.
int32_t get_new_lap_record();
// The human player (0 or 1) who set it, -1 for none: the one who names it.
int32_t get_new_lap_record_player();
void clear_new_lap_record();
void set_lap_record_name(const char16_t* name);

void end_race_weekend();

// The weekend record as save files and replay headers carry it, byte for byte. The unpacker
// refuses (-1, nothing changed) a record whose counts, driver indices, session or positions are
// out of range.
int32_t pack_race_weekend_data(t_bit_pack_buffer* buffer, int32_t write);
int32_t unpack_race_weekend_data(t_bit_pack_buffer* buffer);

// The record set aside while a replay is viewed.
void save_race_weekend_record();
void restore_race_weekend_record();
