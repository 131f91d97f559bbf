// Tracks: the twelve tracks of data/tracks.dat, where their 3D data lies for each weather, their
// race lengths, unlock state and lap records. The progress part is saved with the game.
#pragma once

#include <cstdint>

#include "databases/db_driver.h"

inline constexpr int32_t TRACK_COUNT = 12;
inline constexpr int32_t TRACK_RECORD_CATEGORIES = 3;
inline constexpr int32_t TRACK_RACE_LENGTH_LEVELS = 4;  // easy, medium, hard, extreme
inline constexpr int32_t TRACK_MAP_OFFSET_COUNT = 4;
inline constexpr int32_t TRACK_PROGRESS_RUN_SIZE = 836;  // bytes saved per track
inline constexpr int32_t TRACK_FILE_NAME_CAPACITY = 256;

enum t_track_id : int32_t {
    TRACK_SILVERSTONE,
    TRACK_HOCKENHEIM,
    TRACK_MONZA,
    TRACK_SPRINGFIELD,
    TRACK_SCHILTEHURN,
    TRACK_SEBRING,
    TRACK_ROCKINGHAM,
    TRACK_FUKUOKA,
    TRACK_SILVERSTONE_SHORT,
    TRACK_HOCKENHEIM_SHORT,
    TRACK_SPRINGFIELD_SHORT,
    TRACK_ROCKINGHAM_OVAL,
};

enum t_weather : int32_t {
    WEATHER_REALISTIC,
    WEATHER_SUNNY,
    WEATHER_DRY,
    WEATHER_OVERCAST,
    WEATHER_DAMP,
    WEATHER_WET,
    WEATHER_NIGHT,
    WEATHER_COUNT,
};

struct t_lap_entry {
    float time;  // seconds, 0 for none
    char16_t driver_name[DRIVER_NAME_LENGTH + 1];
    int16_t team_id;
};

struct t_track_record {
    int32_t track_id;
    char16_t* name;         // owned
    char16_t* short_name;   // owned
    char* wet_directory;    // owned
    char* night_directory;  // owned
    char* directory;        // owned
    int32_t weather;        // t_weather
    int32_t country;        // t_country
    float length;           // metres
    char* file_stem;        // owned: data/<stem>.dat is the track data
    int32_t timestamp;
    int32_t map_offsets[TRACK_MAP_OFFSET_COUNT];
    int32_t map_graphic_offsets[TRACK_MAP_OFFSET_COUNT];
    int32_t race_lengths[TRACK_RACE_LENGTH_LEVELS][TRACK_RECORD_CATEGORIES];  // laps
    int32_t newly_unlocked;
    // Saved from here.
    int32_t unlocked;
    int32_t category_values[TRACK_RECORD_CATEGORIES];
    t_lap_entry record_laps[TRACK_RECORD_CATEGORIES];
    t_lap_entry best_laps[TRACK_RECORD_CATEGORIES];
};

// The lap length of a track from its track data, for records that give none; registered by the
// track data module. Without one such records keep a length of 0.
using t_track_length_query = float (*)(int32_t track_id);
void set_track_length_query(t_track_length_query query);

extern const t_name_list track_id_list;

void load_track_database(int32_t full);
void free_track_database();

t_track_record* get_track(int32_t track_id);
const char* get_track_directory_for_weather(int32_t track_id, int32_t weather);
void get_track_file_stem(int32_t track_id, char (&out)[TRACK_FILE_NAME_CAPACITY]);
void get_track_data_file_name(int32_t track_id, char (&out)[TRACK_FILE_NAME_CAPACITY]);
int32_t is_track_unlocked(int32_t track_id);
int32_t find_newly_unlocked_track();
int32_t unlock_track(int32_t track_id);
int32_t is_dry_weather(int32_t weather);

int32_t pack_track_progress(t_bit_pack_buffer* buffer, int32_t write);
int32_t unpack_track_progress(t_bit_pack_buffer* buffer);
