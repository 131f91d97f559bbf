// Teams: three categories of up to nine teams each, from data/teams.dat, with their cars, two
// driver seats, statistics, unlock state, offer presets and car set-ups. A team id is
// category x 9 + index; the key (TEAM_ID) is a separate name.
#pragma once

#include <array>
#include <cstdint>

#include "databases/db_driver.h"
#include "databases/db_reader.h"
#include "databases/g_csetup.h"

inline constexpr int32_t TEAM_CATEGORY_COUNT = 3;
inline constexpr int32_t TEAMS_PER_CATEGORY = 9;
inline constexpr int32_t TEAM_SLOT_COUNT = TEAM_CATEGORY_COUNT * TEAMS_PER_CATEGORY;
inline constexpr int32_t TEAM_KEY_COUNT = 17;
inline constexpr int32_t TEAM_DRIVER_SEATS = 2;
inline constexpr int32_t TEAM_TARGET_TIME_COUNT = 4;
inline constexpr int32_t TEAM_CAREER_VALUE_COUNT = 4;
inline constexpr int32_t TEAM_SETUP_GROUPS = 2;
inline constexpr int32_t TEAM_SETUPS_PER_GROUP = 3;
inline constexpr int32_t OFFER_KIND_COUNT = 8;
inline constexpr int32_t OFFER_PRESET_CAPACITY = 16;
inline constexpr int32_t TEAM_RESULTS_RUN_SIZE = 26;  // bytes saved per team slot
inline constexpr int32_t TEAM_UNLOCK_RUN_SIZE = 20;
inline constexpr int16_t NO_TEAM_ID = -1;
inline constexpr int16_t EMPTY_SEAT = -1;

enum t_offer_kind : int32_t {
    OFFER_SAME_CAT_WIN_CHAMP,
    OFFER_SAME_CAT_TOP_THREE,
    OFFER_LOWER_CAT_WIN_CHAMP,
    OFFER_LOWER_CAT_TOP_THREE,
    OFFER_SAME_CAT_MULTIPLE_RACE_WINS,
    OFFER_SAME_CAT_MULTIPLE_PODIUMS,
    OFFER_HIGHER_CAT_LAST_TWO,
    OFFER_SAME_CAT_DEFAULT,
};

struct t_team_record {
    char16_t* name;          // owned; null while the slot is unused
    char16_t* manager_name;  // owned
    int32_t key;             // the TEAM_ID list
    char* file_name;         // owned
    int32_t country;         // t_country
    int32_t car_type;
    int32_t engine_type;
    int32_t gearbox_type;
    int32_t front_tyre_type;
    int32_t back_tyre_type;
    int32_t brake_type;
    uint8_t bonus_car;
    uint8_t category;
    uint8_t division;
    float test_target_times[TEAM_TARGET_TIME_COUNT];  // seconds
    int32_t newly_unlocked;
    // Saved: the first run.
    int16_t driver_seats[TEAM_DRIVER_SEATS];  // driver indices, EMPTY_SEAT
    int16_t offer_preset;  // also the team's status, 0 to 4, which the career sets each season
    t_category_statistics statistics;
    uint8_t best_final_position;  // the better final standings row of its drivers, last season
    // Saved: the second run.
    uint8_t unlocked;
    int32_t career_values[TEAM_CAREER_VALUE_COUNT];
    t_car_setup base_setup;
    t_car_setup setups[TEAM_SETUP_GROUPS][TEAM_SETUPS_PER_GROUP];
};

extern const t_name_list team_key_list;

void load_team_database(int32_t full);
void free_team_database();

t_team_record* get_team(int32_t category, int32_t index);
// None for an id outside the table.
t_team_record* get_team_by_id(int32_t id);
int32_t find_team_id(const t_team_record* team);
t_team_record* find_team_by_name(const char16_t* name);
t_team_record* find_team_by_key(int32_t key);
t_team_record* get_category_teams(int32_t category);
int32_t get_team_count(int32_t category);
int32_t get_category_driver_count(int32_t category);
void set_category_driver_count(int32_t category, int32_t count);
int32_t get_division_count();

t_driver_record* get_team_driver(const t_team_record* team, int32_t seat);
int32_t find_driver_slot_in_team(const t_team_record* team, const t_driver_record* driver);
int32_t count_team_drivers(const t_team_record* team);
void replace_team_driver(t_team_record* team, t_driver_record* new_driver, t_driver_record* old_driver);

uint8_t get_team_category(const t_team_record* team);
uint8_t is_team_unlocked(const t_team_record* team);
uint8_t get_team_bonus_car(const t_team_record* team);
int32_t count_bonus_car_teams(int32_t category);
int32_t find_team_index_in_category(int32_t id);
const char16_t* get_category_string(int32_t category);
float get_team_offer_probability(const t_team_record* team, int32_t offer_kind, int32_t element);
void get_car_performance(int32_t car_type, float* handling, float* acceleration, float* top_speed,
                         float* overall);
void copy_team_car(t_team_record* destination, const t_team_record* source);

int32_t find_newly_unlocked_team();
// A key of no team changes nothing. Returns 1.
int32_t unlock_team(int32_t key);

int32_t pack_team_data(t_bit_pack_buffer* buffer, int32_t write);
int32_t unpack_team_data(t_bit_pack_buffer* buffer);
int32_t pack_team_unlocks(t_bit_pack_buffer* buffer, int32_t write);
int32_t unpack_team_unlocks(t_bit_pack_buffer* buffer);
