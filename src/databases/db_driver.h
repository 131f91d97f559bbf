// Drivers: 50 records from data/drivers.dat or a challenge's own driver file. Drivers 0 and 1
// are the human players.
#pragma once

#include <array>
#include <cstdint>

#include "databases/db_reader.h"

struct t_bit_pack_buffer;
struct t_team_record;

inline constexpr int32_t DRIVER_COUNT = 50;
inline constexpr int32_t DRIVER_NAME_LENGTH = 64;
inline constexpr int32_t DRIVER_ABILITY_COUNT = 11;
inline constexpr int32_t DRIVER_TRACK_COUNT = 12;
inline constexpr int32_t DRIVER_EMOTION_COUNT = 4;
inline constexpr int32_t DRIVER_LISTED_TEAM_COUNT = 20;
inline constexpr int32_t CATEGORY_STATISTIC_COUNT = 9;
inline constexpr int32_t DRIVER_CATEGORY_COUNT = 3;
inline constexpr int32_t DRIVER_PROGRESS_RUN_SIZE = 516;  // bytes of the first saved run
inline constexpr int32_t DRIVER_RESULTS_RUN_SIZE = 98;    // bytes of the second
inline constexpr int32_t NO_CATEGORY = -1;

enum t_driver_ability : int32_t {
    ABILITY_CONSTITUTION,
    ABILITY_JUDGEMENT,
    ABILITY_COMPOSURE,
    ABILITY_PATIENCE,
    ABILITY_DRY_CONDITIONS,
    ABILITY_WET_CONDITIONS,
    ABILITY_GOOD_LIGHT,
    ABILITY_BAD_LIGHT,
    ABILITY_RECOVERY,
    ABILITY_CAR_KNOWLEDGE,
    ABILITY_POTENTIAL,
};

enum t_driver_emotion : int32_t { EMOTION_AGGRESSION, EMOTION_CONFIDENCE, EMOTION_DECIDE, EMOTION_FORGIVE };

enum t_country : int8_t {
    COUNTRY_NONE = -1,
    COUNTRY_AUSTRIA,
    COUNTRY_AUSTRALIA,
    COUNTRY_BELGIUM,
    COUNTRY_BRAZIL,
    COUNTRY_CANADA,
    COUNTRY_COLUMBIA,
    COUNTRY_FINLAND,
    COUNTRY_FRANCE,
    COUNTRY_GERMANY,
    COUNTRY_HOLLAND,
    COUNTRY_HUNGARY,
    COUNTRY_ITALY,
    COUNTRY_JAPAN,
    COUNTRY_NEW_ZEALAND,
    COUNTRY_PORTUGAL,
    COUNTRY_SPAIN,
    COUNTRY_SWEDEN,
    COUNTRY_UK,
    COUNTRY_USA,
    COUNTRY_COUNT,
};

// Nine counters per category that the career keeps.
using t_category_statistics = std::array<int16_t, CATEGORY_STATISTIC_COUNT>;

struct t_driver_record {
    char16_t name[DRIVER_NAME_LENGTH + 1];
    int8_t country;           // t_country
    int32_t overall_ability;  // 0 to 10, from which the values below derive
    // Saved from here: the first run.
    int8_t career_marker;  // -1 until the career sets it
    int16_t team_id;       // -1 without a team
    std::array<float, DRIVER_ABILITY_COUNT> abilities;
    std::array<float, DRIVER_TRACK_COUNT> track_values;  // by track id
    std::array<float, DRIVER_EMOTION_COUNT> emotions;
    uint8_t age;
    uint8_t career_flag;
    // One pair per other driver, each value in -1..1; 32-bit floats as saved.
    std::array<std::array<float, 2>, DRIVER_COUNT> relationships;
    // The second run.
    int16_t score;  // the order of the race entry
    std::array<int16_t, DRIVER_LISTED_TEAM_COUNT> listed_teams;
    int8_t listed_marker;
    std::array<t_category_statistics, DRIVER_CATEGORY_COUNT> category_statistics;
    // Not in the saved runs: the championship gives the points back from its standings.
    int16_t season_points;
    uint8_t last_final_position;  // standings row at the end of the last season
    uint8_t ranking;              // 1 up in category A, 21 up in B, 51 up in C
};

// A named line of the game flow's tables.
struct t_named_entry {
    int32_t value;
    char16_t name[DRIVER_NAME_LENGTH + 1];
    int16_t number;
};

extern const t_name_list country_list;

// None (null) reads data/drivers.dat.
void load_driver_database(const char* file_name);
void free_driver_database();

t_driver_record* get_driver(int32_t index);
int32_t get_driver_index(const t_driver_record* driver);
int16_t get_driver_team_id(const t_driver_record* driver);
t_team_record* get_driver_team(const t_driver_record* driver);
// The category of the driver's team, NO_CATEGORY without a team.
int32_t get_driver_category(const t_driver_record* driver);
t_team_record* get_driver_listed_team(const t_driver_record* driver, int32_t entry);
// The best-rated driver without a team (the first of equals), or none.
t_driver_record* find_best_free_driver();
int32_t sum_driver_category_statistic(const t_driver_record* driver, int32_t statistic);
int32_t sum_driver_category_counts(const t_driver_record* driver);

void copy_wide_name(char16_t* destination, const char16_t* source);
void fill_named_entry(t_named_entry* entry, int32_t value, const char16_t* name, int16_t number);

// Fills out with the category's race entries, the rest with none, by descending score.
inline constexpr int32_t SORTED_ENTRY_COUNT = 12;
void sort_entries_by_score(t_driver_record* (&out)[SORTED_ENTRY_COUNT], int32_t category);

// The two saved runs of every driver; each returns the bytes it moves (the pack writes only when
// write is set). While a replay plays the second runs are read and dropped.
int32_t pack_driver_data(t_bit_pack_buffer* buffer, int32_t write);
int32_t unpack_driver_data(t_bit_pack_buffer* buffer);
