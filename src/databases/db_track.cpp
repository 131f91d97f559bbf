#include "databases/db_track.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "databases/db_save_run.h"
#include "databases/db_tags.h"
#include "databases/db_team.h"
#include "game/g_bitpack.h"
#include "game/g_options.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* TRACK_FILE = "data\\tracks.dat";
constexpr const char* DATABASE = "TRACKS.DAT";
constexpr const char* NO_TEAM_NAME = "none";
constexpr int16_t UNNAMED_TEAM_ID = 0;  // a record lap set by no team
constexpr int32_t DEFAULT_RACE_LENGTH = 1;

constexpr std::array<const char*, TRACK_COUNT + 1> track_id_names = {
    "TRACK_SILVERSTONE",
    "TRACK_HOCKENHEIM",
    "TRACK_MONZA",
    "TRACK_SPRINGFIELD",
    "TRACK_SCHILTEHURN",
    "TRACK_SEBRING",
    "TRACK_ROCKINGHAM",
    "TRACK_FUKUOKA",
    "TRACK_SILVERSTONE_SHORT",
    "TRACK_HOCKENHEIM_SHORT",
    "TRACK_SPRINGFIELD_SHORT",
    "TRACK_ROCKINGHAM_OVAL",
    "NUM_TRACKS",
};
constexpr std::array<const char*, WEATHER_COUNT + 1> weather_names = {
    "WEATHER_REALISTIC", "WEATHER_SUNNY", "WEATHER_DRY",   "WEATHER_OVERCAST",
    "WEATHER_DAMP",      "WEATHER_WET",   "WEATHER_NIGHT", "NUM_WEATHER_TYPES",
};
constexpr t_name_list weather_list = {weather_names.data(), WEATHER_COUNT};

struct t_track_state {
    std::array<t_track_record, TRACK_COUNT> tracks;
    t_track_length_query length_query;
};

t_track_state state;

void clear_lap(t_lap_entry& lap)
{
    lap.time = 0.0f;
    lap.driver_name[0] = u'\0';
    lap.team_id = NO_TEAM_ID;
}

void reset_tracks(int32_t full)
{
    for (t_track_record& track : state.tracks) {
        if (full != 0) {
            track.name = nullptr;
            track.short_name = nullptr;
            track.directory = nullptr;
            track.wet_directory = nullptr;
            track.night_directory = nullptr;
            track.file_stem = nullptr;
            track.length = 0.0f;
            std::fill(std::begin(track.map_graphic_offsets), std::end(track.map_graphic_offsets), 0);
            std::fill(std::begin(track.category_values), std::end(track.category_values), 0);
            for (int32_t c = 0; c < TRACK_RECORD_CATEGORIES; ++c) {
                clear_lap(track.record_laps[c]);
                clear_lap(track.best_laps[c]);
            }
            track.unlocked = 1;
            track.newly_unlocked = 0;
        }
        for (auto& level : track.race_lengths) {
            std::fill(std::begin(level), std::end(level), DEFAULT_RACE_LENGTH);
        }
    }
}

void read_record_lap(t_memory_file* file, t_lap_entry& lap, int32_t full)
{
    const float time = file_tag_get_next_float(file);
    char team_name[DATA_NAME_LENGTH + 1];
    read_data_string(file, team_name, static_cast<int32_t>(sizeof(team_name)));
    char driver_name[DATA_NAME_LENGTH + 1];
    read_data_string(file, driver_name, static_cast<int32_t>(sizeof(driver_name)));
    if (full == 0) {
        return;
    }
    lap.time = time;
    widen_text(lap.driver_name, driver_name, DRIVER_NAME_LENGTH + 1);
    char16_t wide_team[DATA_NAME_LENGTH + 1];
    widen_text(wide_team, team_name, DATA_NAME_LENGTH + 1);
    if (const t_team_record* team = find_team_by_name(wide_team); team != nullptr) {
        lap.team_id = static_cast<int16_t>(find_team_id(team));
    } else if (std::string_view(team_name) == NO_TEAM_NAME) {
        lap.team_id = UNNAMED_TEAM_ID;
    } else {
        fatal_error("track.DAT: unknown team name %s", team_name);
    }
}

int32_t* race_length_field(t_track_record& track, int32_t tag)
{
    switch (tag) {
    case TAG_TRACK_CHAMPIONSHIP_RACE_LENGTH_EASY:
        return track.race_lengths[0];
    case TAG_TRACK_CHAMPIONSHIP_RACE_LENGTH_MEDIUM:
        return track.race_lengths[1];
    case TAG_TRACK_CHAMPIONSHIP_RACE_LENGTH_HARD:
        return track.race_lengths[2];
    case TAG_TRACK_CHAMPIONSHIP_RACE_LENGTH_EXTREME:
        return track.race_lengths[3];
    default:
        return nullptr;
    }
}

void read_track_value(t_memory_file* file, t_track_record* current, int32_t tag, int32_t full)
{
    t_track_record probe = {};
    if (int32_t* probe_lengths = race_length_field(probe, tag); probe_lengths != nullptr) {
        int32_t* lengths = race_length_field(selected_record(current, tag, DATABASE), tag);
        for (int32_t c = 0; c < TRACK_RECORD_CATEGORIES; ++c) {
            lengths[c] = file_tag_get_next_int(file);
        }
        return;
    }
    switch (tag) {
    case TAG_NAME:
        read_owned_wide(file, selected_record(current, tag, DATABASE).name);
        break;
    case TAG_SHORT_NAME:
        read_owned_wide(file, selected_record(current, tag, DATABASE).short_name);
        break;
    case TAG_TRACK_DIRECTORY:
        read_owned_text(file, selected_record(current, tag, DATABASE).directory);
        break;
    case TAG_TRACK_DIRECTORY_WET:
        read_owned_text(file, selected_record(current, tag, DATABASE).wet_directory);
        break;
    case TAG_TRACK_DIRECTORY_NIGHT:
        read_owned_text(file, selected_record(current, tag, DATABASE).night_directory);
        break;
    case TAG_FILENAME:
        read_owned_text(file, selected_record(current, tag, DATABASE).file_stem);
        break;
    case TAG_TRACK_LENGTH:
        selected_record(current, tag, DATABASE).length = file_tag_get_next_float(file);
        break;
    case TAG_WEATHER:
        selected_record(current, tag, DATABASE).weather =
            read_list_index(file, weather_list, DATABASE, "weather");
        break;
    case TAG_COUNTRY:
        selected_record(current, tag, DATABASE).country =
            read_list_index(file, country_list, DATABASE, "country");
        break;
    case TAG_TIMESTAMP:
        selected_record(current, tag, DATABASE).timestamp = file_tag_get_next_int(file);
        break;
    case TAG_TRACK_MAP_OFFSETS:
        for (int32_t& offset : selected_record(current, tag, DATABASE).map_offsets) {
            offset = file_tag_get_next_int(file);
        }
        break;
    case TAG_TRACK_MAP_GRAPHIC_OFFSETS:
        for (int32_t& offset : selected_record(current, tag, DATABASE).map_graphic_offsets) {
            offset = file_tag_get_next_int(file);
        }
        break;
    case TAG_UNLOCKED: {
        t_track_record& track = selected_record(current, tag, DATABASE);
        const int32_t unlocked = file_tag_get_next_int(file);
        if (full != 0) {
            track.unlocked = unlocked;
        }
        break;
    }
    case TAG_TRACK_FASTEST_LAPS_CAT_A:
    case TAG_TRACK_FASTEST_LAPS_CAT_B:
    case TAG_TRACK_FASTEST_LAPS_CAT_C:
        read_record_lap(
            file, selected_record(current, tag, DATABASE).record_laps[tag - TAG_TRACK_FASTEST_LAPS_CAT_A],
            full);
        break;
    default:
        fatal_error("TRACKS.DAT: unknown data file tag %d", tag);
    }
}

void write_lap(const t_lap_entry& lap, t_save_run& run)
{
    put_run_field(run, lap.time);
    for (int32_t i = 0; i < DRIVER_NAME_LENGTH; ++i) {
        put_run_field(run, lap.driver_name[i]);
    }
    put_run_field(run, lap.team_id);
    skip_run_padding(run, 2);
}

void read_lap(t_lap_entry& lap, t_save_run& run)
{
    get_run_field(run, lap.time);
    for (int32_t i = 0; i < DRIVER_NAME_LENGTH; ++i) {
        get_run_field(run, lap.driver_name[i]);
    }
    lap.driver_name[DRIVER_NAME_LENGTH] = u'\0';
    get_run_field(run, lap.team_id);
    run.position += 2;
}

void write_progress_run(const t_track_record& track, t_save_run& run)
{
    put_run_field(run, track.unlocked);
    put_run_field(run, track.category_values);
    for (const t_lap_entry& lap : track.record_laps) {
        write_lap(lap, run);
    }
    for (const t_lap_entry& lap : track.best_laps) {
        write_lap(lap, run);
    }
    skip_run_padding(run, TRACK_PROGRESS_RUN_SIZE - run.position);
}

void read_progress_run(t_track_record& track, t_save_run& run)
{
    get_run_field(run, track.unlocked);
    get_run_field(run, track.category_values);
    for (t_lap_entry& lap : track.record_laps) {
        read_lap(lap, run);
    }
    for (t_lap_entry& lap : track.best_laps) {
        read_lap(lap, run);
    }
}

}  // namespace

const t_name_list track_id_list = {track_id_names.data(), TRACK_COUNT};

void set_track_length_query(t_track_length_query query)
{
    state.length_query = query;
}

void load_track_database(int32_t full)
{
    reset_tracks(full);
    t_memory_file* file = open_memory_file(TRACK_FILE);
    if (file == nullptr) {
        return;
    }
    t_track_record* current = nullptr;
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            break;
        }
        if (tag == TAG_TRACK_ID) {
            const int32_t id = read_list_index(file, track_id_list, DATABASE, "track");
            current = &state.tracks[static_cast<std::size_t>(id)];
            current->track_id = id;
            continue;
        }
        read_track_value(file, current, tag, full);
    }
    close_memory_file(file);
    for (int32_t id = 0; id < TRACK_COUNT; ++id) {
        t_track_record& track = state.tracks[static_cast<std::size_t>(id)];
        if (track.name != nullptr && track.length == 0.0f && state.length_query != nullptr) {
            track.length = state.length_query(id);
        }
    }
}

void free_track_database()
{
    for (t_track_record& track : state.tracks) {
        free_owned_wide_string(track.name);
        free_owned_wide_string(track.short_name);
        free_owned_string(track.wet_directory);
        free_owned_string(track.night_directory);
        free_owned_string(track.directory);
        free_owned_string(track.file_stem);
    }
}

t_track_record* get_track(int32_t track_id)
{
    return &state.tracks[static_cast<std::size_t>(track_id)];
}

const char* get_track_directory_for_weather(int32_t track_id, int32_t weather)
{
    const t_track_record& track = state.tracks[static_cast<std::size_t>(track_id)];
    switch (weather) {
    case WEATHER_WET:
        return track.wet_directory;
    case WEATHER_NIGHT:
        return track.night_directory;
    default:
        return track.directory;
    }
}

void get_track_file_stem(int32_t track_id, char (&out)[TRACK_FILE_NAME_CAPACITY])
{
    const char* stem = state.tracks[static_cast<std::size_t>(track_id)].file_stem;
    std::snprintf(out, sizeof(out), "%s", stem != nullptr ? stem : "");
}

void get_track_data_file_name(int32_t track_id, char (&out)[TRACK_FILE_NAME_CAPACITY])
{
    const char* stem = state.tracks[static_cast<std::size_t>(track_id)].file_stem;
    std::snprintf(out, sizeof(out), "%s%s.dat", "data\\", stem != nullptr ? stem : "");
}

int32_t is_track_unlocked(int32_t track_id)
{
    const t_track_record& track = state.tracks[static_cast<std::size_t>(track_id)];
    return track.name != nullptr ? track.unlocked : 0;
}

int32_t find_newly_unlocked_track()
{
    for (int32_t id = 0; id < TRACK_COUNT; ++id) {
        if (state.tracks[static_cast<std::size_t>(id)].newly_unlocked != 0) {
            return id;
        }
    }
    return -1;
}

int32_t unlock_track(int32_t track_id)
{
    t_track_record& track = state.tracks[static_cast<std::size_t>(track_id)];
    if (is_track_unlocked(track_id) == 0) {
        track.unlocked = 1;
        track.newly_unlocked = 1;
        set_game_data_changed(1);
    }
    return 1;
}

int32_t is_dry_weather(int32_t weather)
{
    return weather == WEATHER_SUNNY || weather == WEATHER_DRY || weather == WEATHER_OVERCAST ? 1 : 0;
}

int32_t pack_track_progress(t_bit_pack_buffer* buffer, int32_t write)
{
    if (write != 0) {
        for (const t_track_record& track : state.tracks) {
            uint8_t bytes[TRACK_PROGRESS_RUN_SIZE] = {};
            t_save_run run = {bytes, TRACK_PROGRESS_RUN_SIZE, 0};
            write_progress_run(track, run);
            pack_bytes(buffer, bytes, TRACK_PROGRESS_RUN_SIZE);
        }
    }
    return TRACK_PROGRESS_RUN_SIZE * TRACK_COUNT;
}

int32_t unpack_track_progress(t_bit_pack_buffer* buffer)
{
    for (t_track_record& track : state.tracks) {
        uint8_t bytes[TRACK_PROGRESS_RUN_SIZE] = {};
        unpack_bytes(buffer, bytes, TRACK_PROGRESS_RUN_SIZE);
        t_save_run run = {bytes, TRACK_PROGRESS_RUN_SIZE, 0};
        read_progress_run(track, run);
    }
    return TRACK_PROGRESS_RUN_SIZE * TRACK_COUNT;
}
