#include "game/g_challenge.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "databases/db_load.h"
#include "databases/db_reader.h"
#include "databases/db_tags.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "game/translat.h"
#include "graphics/pictures/texture_fonts.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr const char* CHALLENGE_DATABASE_FILE = "data\\challdrv\\challdb.dat";
constexpr int32_t TEAM_NAME_CAPACITY = 64;  // characters of a team name, with its end
constexpr int32_t NO_CURSOR = -1;
constexpr int32_t NO_TEAM_KEY = -1;
constexpr int32_t FIRST_EVENT = 0;
constexpr float DEFAULT_DRIVER_ABILITY = 1.0f;
constexpr float DEFAULT_CAR_MODIFIER = 0.5f;

// The words that may follow CHALLENGE, in keyword-index order, with the list's counting name last.
constexpr std::array<const char*, CHALLENGE_EVENT_COUNT + 1> EVENT_KEYWORDS = {
    "AUDI_TT",
    "GT_CUP",
    "NOBLE",
    "BRITISH_V_GERMAN",
    "QUAIFE",
    "EURO_CUP",
    "BMW_M3",
    "GERMAN_GT",
    "SPRINT_CUP",
    "SINTURA",
    "GTS_CUP",
    "PANOZ_ESPERANTE",
    "STORM_CUP",
    "VEMAC",
    "SEBRING_CUP",
    "LISTER_STORM",
    "TRANS_ATLANTIC",
    "MCLAREN_F1",
    "BRITISH_CUP",
    "FAR_EASTERN",
    "BMW_V12",
    "PROTOTYPE_CUP",
    "DOME",
    "HIGH_SPEED",
    "PANOZ_LMP",
    "FAST_AND_FURIOUS",
    "BENTLEY",
    "TRAFFIC",
    "AUDI_R8",
    "AUDI_V_BENTLEY",
    "PILBEAM",
    "SEBRING_50",
    "LISTER_LMP",
    "BONUS_CAR",
    "AMERICA_V_JAPAN_V_EUROPE",
    "OVAL_ENDURANCE",
    "ROCKINGHAM",
    "CHALLENGE_EVENT_COUNT",
};

constexpr std::array<const char*, CHALLENGE_CLASS_COUNT + 1> CLASS_KEYWORDS = {
    "GT", "GTS", "PRO", "ENDURANCE", "MANUFACTURER", "CHALLENGE_CLASS_COUNT",
};
constexpr std::array<const char*, 8> WEATHER_KEYWORDS = {
    "WEATHER_REALISTIC", "WEATHER_SUNNY", "WEATHER_DRY",   "WEATHER_OVERCAST",
    "WEATHER_DAMP",      "WEATHER_WET",   "WEATHER_NIGHT", "WEATHER_COUNT",
};
constexpr std::array<const char*, 5> FIELD_KEYWORDS = {
    "FIELD_ALL", "FIELD_SAME_CAT", "FIELD_SAME_CAR_TYPE", "FIELD_HUMAN", "FIELD_COUNT",
};
constexpr std::array<const char*, 3> INSERT_KEYWORDS = {
    "PLAYER_CAR_ADD",
    "PLAYER_CAR_REPLACE",
    "PLAYER_CAR_COUNT",
};

// The driver files' folders, by class.
constexpr std::array<const char*, CHALLENGE_CLASS_COUNT> DRIVER_FOLDERS = {
    "gt", "gts", "pro", "enduranc", "manufact",
};

constexpr std::array<int32_t, CHALLENGE_CLASS_COUNT> GROUP_TEXTS = {
    TXT_CHALLENGE_EVENT_GROUP_GT,           TXT_CHALLENGE_EVENT_GROUP_GTS,
    TXT_CHALLENGE_EVENT_GROUP_PRO,          TXT_CHALLENGE_EVENT_GROUP_ENDURANCE,
    TXT_CHALLENGE_EVENT_GROUP_MANUFACTURER,
};

// What the event at each place of the file shows and unlocks.
struct t_event_entry {
    int32_t name;
    int32_t description;
    int32_t locked;    // shown while the event is locked
    int32_t team_key;  // unlocked by a win, NO_TEAM_KEY for none
};

#define KVR_EVENT(stem, key)                                                                                 \
    t_event_entry                                                                                            \
    {                                                                                                        \
        TXT_CHALLENGE_EVENT_##stem, TXT_CHALLENGE_EVENT_##stem##_DESCRIPTION,                                \
            TXT_CHALLENGE_EVENT_##stem##_LOCKED, key                                                         \
    }
constexpr std::array<t_event_entry, CHALLENGE_EVENT_COUNT> EVENT_TABLE = {
    KVR_EVENT(AUDI_TT, 15),
    KVR_EVENT(GT_CUP, NO_TEAM_KEY),
    KVR_EVENT(NOBLE, 14),
    KVR_EVENT(BRITISH_V_GERMAN, NO_TEAM_KEY),
    KVR_EVENT(QUAIFE, 13),
    KVR_EVENT(EURO_CUP, NO_TEAM_KEY),
    KVR_EVENT(BMW_M3, 12),
    KVR_EVENT(GERMAN_GT, NO_TEAM_KEY),
    KVR_EVENT(SPRINT_CUP, NO_TEAM_KEY),
    KVR_EVENT(SINUTRA, 11),
    KVR_EVENT(GTS_CUP, NO_TEAM_KEY),
    KVR_EVENT(PANOZ_ESPERANTE, 10),
    KVR_EVENT(STORM_CUP, NO_TEAM_KEY),
    t_event_entry{TXT_CHALLENGE_EVENT_VEMAC, TXT_CHALLENGE_EVENT_VEMAC_DESCRIPTION,
                  TXT_CHALLENGE_EVENT_VEMAC_UNLOCK, 16},
    t_event_entry{TXT_CHALLENGE_EVENT_SEBRING_CUP, TXT_CHALLENGE_EVENT_SEBRING_CUP_DESCRIPTION,
                  TXT_CHALLENGE_EVENT_SEBRING_CUP_UNLOCK, NO_TEAM_KEY},
    KVR_EVENT(LISTER_STORM, 9),
    KVR_EVENT(TRANS_ATLANTIC, NO_TEAM_KEY),
    KVR_EVENT(MCLAREN_F1, 8),
    KVR_EVENT(BRITISH_CUP, NO_TEAM_KEY),
    KVR_EVENT(FAR_EASTERN, NO_TEAM_KEY),
    KVR_EVENT(BMW_V12, 7),
    KVR_EVENT(PROTOTYPE_CUP, NO_TEAM_KEY),
    KVR_EVENT(DOME, 1),
    KVR_EVENT(HIGH_SPEED, NO_TEAM_KEY),
    KVR_EVENT(PANOZ_LMP, 6),
    KVR_EVENT(FAST_AND_FURIOUS, NO_TEAM_KEY),
    KVR_EVENT(BENTLEY, 5),
    KVR_EVENT(TRAFFIC, NO_TEAM_KEY),
    KVR_EVENT(AUDI_R8, 4),
    KVR_EVENT(AUDI_V_BENTLEY, NO_TEAM_KEY),
    KVR_EVENT(PILBEAM, 3),
    KVR_EVENT(SEBRING_50, NO_TEAM_KEY),
    KVR_EVENT(LISTER_LMP, 2),
    KVR_EVENT(BONUS_CAR, NO_TEAM_KEY),
    KVR_EVENT(AMERICA_V_JAPAN_V_EUROPE, NO_TEAM_KEY),
    KVR_EVENT(ROCKINGHAM_OVAL_ENDURANCE, NO_TEAM_KEY),
    KVR_EVENT(ROCKINGHAM, 0),
};
#undef KVR_EVENT

struct timed_text {
    char16_t* text;  // owned
    float x;
    float y;
    float time_left;  // seconds
    int32_t font;
    int32_t timed;
    timed_text* previous;
    timed_text* next;
};

// An event's values before the database fills it: no race, no team, the default difficulty.
constexpr challenge_record reset_record(int32_t file_index, int32_t enable_qualifying)
{
    challenge_record record{};
    record.keyword = -1;
    record.file_index = file_index;
    record.enable_qualifying = enable_qualifying;
    record.player_category = -1;
    record.single_team_index = -1;
    record.single_team_category_index = -1;
    for (t_challenge_race& race : record.races) {
        race = {CHALLENGE_NO_TRACK, 0, 0, 0};
    }
    for (int32_t i = 0; i < CHALLENGE_TEAM_LIMIT; ++i) {
        record.drivable_teams[i] = CHALLENGE_NO_TEAM;
        record.substitute_from[i] = CHALLENGE_NO_TEAM;
        record.substitute_to[i] = CHALLENGE_NO_TEAM;
    }
    record.back_of_grid_category = -1;
    record.player_car_insert_type = CHALLENGE_PLAYER_CAR_REPLACE;
    record.driver_ability = DEFAULT_DRIVER_ABILITY;
    record.car_modifier = DEFAULT_CAR_MODIFIER;
    return record;
}

constexpr std::array<challenge_record, CHALLENGE_EVENT_COUNT> reset_records()
{
    std::array<challenge_record, CHALLENGE_EVENT_COUNT> records{};
    for (challenge_record& record : records) {
        record = reset_record(0, 0);
    }
    records[FIRST_EVENT].unlocked = 1;
    return records;
}

struct t_challenge_state {
    // Reset values from the start of the program, so that the race code asking before the game
    // options are set up finds sensible difficulty values.
    std::array<challenge_record, CHALLENGE_EVENT_COUNT> events = reset_records();
    int32_t current_event = 0;
    int32_t current_race = 0;
    int32_t secret_count = 0;
    std::array<int32_t, CHALLENGE_CLASS_COUNT> class_counts{};
    timed_text* timed_texts = nullptr;  // newest first
};

t_challenge_state state;

bool valid_event(int32_t event)
{
    return event >= 0 && event < CHALLENGE_EVENT_COUNT;
}

challenge_record& event_record(int32_t event)
{
    if (!valid_event(event)) {
        fatal_error("G_CHALL: unknown challenge event %d", event);
    }
    return state.events[static_cast<std::size_t>(event)];
}

const t_challenge_race* race_slot(int32_t event, int32_t race)
{
    if (!valid_event(event) || race < 0 || race >= CHALLENGE_RACE_LIMIT) {
        return nullptr;
    }
    return &state.events[static_cast<std::size_t>(event)].races[race];
}

void clear_team_lists(challenge_record& record)
{
    std::fill(std::begin(record.drivable_teams), std::end(record.drivable_teams), CHALLENGE_NO_TEAM);
    std::fill(std::begin(record.substitute_from), std::end(record.substitute_from), CHALLENGE_NO_TEAM);
    std::fill(std::begin(record.substitute_to), std::end(record.substitute_to), CHALLENGE_NO_TEAM);
}

// The list entries before the first empty one.
int32_t count_listed(const int32_t (&list)[CHALLENGE_TEAM_LIMIT])
{
    int32_t count = 0;
    while (count < CHALLENGE_TEAM_LIMIT && list[count] != CHALLENGE_NO_TEAM) {
        ++count;
    }
    return count;
}

// The loader's place in the file.
struct t_challenge_reader {
    t_memory_file* file;
    challenge_record* record = nullptr;  // none before the first CHALLENGE tag
    int32_t records_read = 0;
    int32_t race_cursor = NO_CURSOR;
    int32_t team_cursor = NO_CURSOR;
    int32_t substitution_cursor = NO_CURSOR;
};

challenge_record& current_record(t_challenge_reader& reader, int32_t tag)
{
    if (reader.record == nullptr) {
        close_memory_file(reader.file);
        fatal_error("G_CHALL: tag %s before the first CHALLENGE in CHALLDB.DAT",
                    file_tag_names[static_cast<std::size_t>(tag)]);
    }
    return *reader.record;
}

// A cursor moved on to the next entry of a table of capacity entries; past the end is refused.
int32_t advance_cursor(t_challenge_reader& reader, int32_t& cursor, int32_t capacity, const char* what)
{
    if (cursor + 1 >= capacity) {
        close_memory_file(reader.file);
        fatal_error("G_CHALL: more than %d %s in one event of CHALLDB.DAT", capacity, what);
    }
    return ++cursor;
}

// The entry at a cursor that its opening tag has set; a field before that tag is refused.
int32_t opened_cursor(t_challenge_reader& reader, int32_t cursor, const char* tag_name, const char* opening)
{
    if (cursor < 0) {
        close_memory_file(reader.file);
        fatal_error("G_CHALL: %s before any %s in CHALLDB.DAT", tag_name, opening);
    }
    return cursor;
}

int32_t read_enum(t_memory_file* file, const char* const* names, std::size_t size)
{
    return file_tag_get_next_enum(file, names, static_cast<int32_t>(size) - 1);
}

// A team name, quoted or the rest of the line, as a team id; -1 when no team has the name.
int32_t read_team_id(t_memory_file* file)
{
    char name[TEAM_NAME_CAPACITY] = {};
    file_tag_get_next_string(file, name, TEAM_NAME_CAPACITY);
    char16_t wide[TEAM_NAME_CAPACITY] = {};
    widen_text(wide, name, TEAM_NAME_CAPACITY);
    const t_team_record* team = find_team_by_name(wide);
    return team != nullptr ? find_team_id(team) : CHALLENGE_NO_TEAM;
}

void read_new_event(t_challenge_reader& reader)
{
    if (reader.records_read >= CHALLENGE_EVENT_COUNT) {
        close_memory_file(reader.file);
        fatal_error("G_CHALL: more than %d events in CHALLDB.DAT", CHALLENGE_EVENT_COUNT);
    }
    reader.record = &state.events[static_cast<std::size_t>(reader.records_read)];
    ++reader.records_read;
    clear_team_lists(*reader.record);
    reader.race_cursor = NO_CURSOR;
    reader.team_cursor = NO_CURSOR;
    reader.substitution_cursor = NO_CURSOR;
    reader.record->keyword = read_enum(reader.file, EVENT_KEYWORDS.data(), EVENT_KEYWORDS.size());
}

void read_drivable_team(t_challenge_reader& reader, challenge_record& record)
{
    const int32_t id = read_team_id(reader.file);
    const int32_t at = advance_cursor(reader, reader.team_cursor, CHALLENGE_TEAM_LIMIT, "drivable cars");
    const int32_t listed = count_listed(record.drivable_teams);
    if (id != CHALLENGE_NO_TEAM && std::find(record.drivable_teams, record.drivable_teams + listed, id) !=
                                       record.drivable_teams + listed) {
        close_memory_file(reader.file);
        fatal_error("G_CHALL: Duplicate Team Data Found In CHALLDB.DAT");
    }
    record.drivable_teams[at] = id;
}

void read_substitute_to(t_challenge_reader& reader, challenge_record& record)
{
    const int32_t id = read_team_id(reader.file);
    const int32_t at = opened_cursor(reader, reader.substitution_cursor, "CHALLENGE_TEAM_DATA_SUBST_TO",
                                     "CHALLENGE_TEAM_DATA_SUBST_FROM");
    if (id == CHALLENGE_NO_TEAM) {
        close_memory_file(reader.file);
        fatal_error("G_CHALL: unknown team for CHALLENGE_TEAM_DATA_SUBST_TO in CHALLDB.DAT");
    }
    record.substitute_to[at] = id;
}

// The fields of the race at the race cursor.
void read_race_field(t_challenge_reader& reader, challenge_record& record, int32_t tag)
{
    const int32_t at = opened_cursor(reader, reader.race_cursor,
                                     file_tag_names[static_cast<std::size_t>(tag)], "CHALLENGE_RACE");
    t_challenge_race& race = record.races[at];
    switch (tag) {
    case TAG_CHALLENGE_TRACK:
        race.track = file_tag_get_next_enum(reader.file, track_id_list.names, track_id_list.count);
        break;
    case TAG_CHALLENGE_LAPS:
        race.laps = file_tag_get_next_int(reader.file);
        break;
    case TAG_CHALLENGE_WEATHER_TYPE:
        race.weather = read_enum(reader.file, WEATHER_KEYWORDS.data(), WEATHER_KEYWORDS.size());
        break;
    default:
        race.field = read_enum(reader.file, FIELD_KEYWORDS.data(), FIELD_KEYWORDS.size());
        break;
    }
}

void read_event_tag(t_challenge_reader& reader, int32_t tag)
{
    if (tag == TAG_CHALLENGE) {
        read_new_event(reader);
        return;
    }
    challenge_record& record = current_record(reader, tag);
    t_memory_file* file = reader.file;
    switch (tag) {
    case TAG_CHALLENGE_RACE:
        advance_cursor(reader, reader.race_cursor, CHALLENGE_RACE_LIMIT, "races");
        break;
    case TAG_CHALLENGE_TRACK:
    case TAG_CHALLENGE_LAPS:
    case TAG_CHALLENGE_WEATHER_TYPE:
    case TAG_CHALLENGE_FIELD:
        read_race_field(reader, record, tag);
        break;
    case TAG_CHALLENGE_CAT:
        record.event_class = read_enum(file, CLASS_KEYWORDS.data(), CLASS_KEYWORDS.size());
        ++state.class_counts[static_cast<std::size_t>(record.event_class)];
        break;
    case TAG_CHALLENGE_FILE_INDEX:
        record.file_index = file_tag_get_next_int(file);
        break;
    case TAG_CHALLENGE_PLAYER_CATEGORY:
        record.player_category = file_tag_get_next_int(file);
        break;
    case TAG_CHALLENGE_SINGLE_TEAM_INDEX:
        record.single_team_index = file_tag_get_next_int(file);
        break;
    case TAG_CHALLENGE_SINGLE_TEAM_CATEGORY_INDEX:
        record.single_team_category_index = file_tag_get_next_int(file);
        break;
    case TAG_CHALLENGE_ENABLE_QUALIFYING:
        record.enable_qualifying = file_tag_get_next_int(file);
        break;
    case TAG_CHALLENGE_FORCE_CATEGORY_GRID_POSITION_BACK:
        record.back_of_grid_category = file_tag_get_next_int(file);
        break;
    case TAG_CHALLENGE_SECRET:
        record.secret = file_tag_get_next_int(file);
        state.secret_count += record.secret == 1 ? 1 : 0;
        break;
    case TAG_CHALLENGE_PLAYER_CAR_INSERT_TYPE:
        record.player_car_insert_type = read_enum(file, INSERT_KEYWORDS.data(), INSERT_KEYWORDS.size());
        break;
    case TAG_CHALLENGE_AVERAGE_DRIVER_ABILITY:
        record.driver_ability = file_tag_get_next_float(file);
        break;
    case TAG_CHALLENGE_CAR_MODIFIER:
        record.car_modifier = file_tag_get_next_float(file);
        break;
    case TAG_CHALLENGE_DRIVABLE_CAR:
        read_drivable_team(reader, record);
        break;
    case TAG_CHALLENGE_TEAM_DATA_SUBST_FROM: {
        const int32_t id = read_team_id(file);
        record.substitute_from[advance_cursor(reader, reader.substitution_cursor, CHALLENGE_TEAM_LIMIT,
                                              "team substitutions")] = id;
        break;
    }
    case TAG_CHALLENGE_TEAM_DATA_SUBST_TO:
        read_substitute_to(reader, record);
        break;
    default:
        break;
    }
}

bool is_event_tag(int32_t tag)
{
    return tag >= TAG_CHALLENGE && tag <= TAG_CHALLENGE_WEATHER_TYPE;
}

void free_timed_text(timed_text* node)
{
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    } else {
        state.timed_texts = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    }
    free_memory(node->text);
    free_memory(node);
}

}  // namespace

void reset_challenge_data()
{
    for (challenge_record& record : state.events) {
        record = reset_record(record.file_index, record.enable_qualifying);
    }
    state.events[FIRST_EVENT].unlocked = 1;
    state.current_event = 0;
    state.current_race = 0;
}

void load_challenge_database()
{
    state.secret_count = 0;
    state.class_counts = {};
    t_memory_file* file = open_memory_file(CHALLENGE_DATABASE_FILE);
    if (file == nullptr) {
        return;
    }
    t_challenge_reader reader{file};
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            break;
        }
        if (is_event_tag(tag)) {
            read_event_tag(reader, tag);
        }
    }
    close_memory_file(file);
}

bool get_challenge_driver_file(int32_t event, char* destination, int32_t capacity)
{
    if (!valid_event(event) || capacity <= 0) {
        return false;
    }
    const challenge_record& record = state.events[static_cast<std::size_t>(event)];
    if (record.event_class < 0 || record.event_class >= CHALLENGE_CLASS_COUNT) {
        return false;
    }
    int32_t number = record.file_index + 1;
    for (int32_t earlier = 0; earlier < record.event_class; ++earlier) {
        number += state.class_counts[static_cast<std::size_t>(earlier)];
    }
    const int written =
        std::snprintf(destination, static_cast<std::size_t>(capacity), "data\\challdrv\\%s\\ch_drv%02d.dat",
                      DRIVER_FOLDERS[static_cast<std::size_t>(record.event_class)], number);
    return written > 0 && written < capacity;
}

void load_challenge_drivers()
{
    char path[128];
    if (!get_challenge_driver_file(state.current_event, path, sizeof(path))) {
        fatal_error("G_CHALL: challenge event %d has no driver file", state.current_event);
    }
    free_game_databases(0);
    load_game_databases(0, path);
    for (int32_t entry = 0; entry < count_challenge_entries(state.current_event); ++entry) {
        copy_team_car(get_team_by_id(get_challenge_entry_from(state.current_event, entry)),
                      get_team_by_id(get_challenge_entry_to(state.current_event, entry)));
    }
}

challenge_record& get_challenge_record(int32_t event)
{
    return event_record(event);
}

int32_t get_challenge_index()
{
    return state.current_event;
}

void set_challenge_index(int32_t event)
{
    state.current_event = event;
}

t_track_record* start_challenge_event(int32_t event)
{
    state.current_event = event;
    state.current_race = -1;
    return next_challenge_race();
}

t_track_record* next_challenge_race()
{
    ++state.current_race;
    if (state.current_race >= CHALLENGE_RACE_LIMIT) {
        return nullptr;
    }
    return get_challenge_race_track(state.current_event, state.current_race);
}

int32_t get_challenge_race_index()
{
    return state.current_race;
}

t_track_record* get_challenge_race_track(int32_t event, int32_t race)
{
    const t_challenge_race* slot = race_slot(event, race);
    if (slot == nullptr || slot->track < 0 || slot->track >= CHALLENGE_NO_TRACK) {
        return nullptr;
    }
    return get_track(slot->track);
}

int32_t count_challenge_races(int32_t event)
{
    int32_t count = 0;
    while (count < CHALLENGE_RACE_LIMIT && get_challenge_race_track(event, count) != nullptr) {
        ++count;
    }
    return count;
}

int32_t get_challenge_race_laps(int32_t event, int32_t race)
{
    const t_challenge_race* slot = race_slot(event, race);
    return slot != nullptr ? slot->laps : 0;
}

int32_t get_challenge_race_weather(int32_t event, int32_t race)
{
    const t_challenge_race* slot = race_slot(event, race);
    return slot != nullptr ? slot->weather : 0;
}

int32_t get_challenge_race_field(int32_t event, int32_t race)
{
    const t_challenge_race* slot = race_slot(event, race);
    return slot != nullptr ? slot->field : 0;
}

int32_t is_challenge_unlocked(int32_t event)
{
    return valid_event(event) ? state.events[static_cast<std::size_t>(event)].unlocked : 0;
}

int32_t is_challenge_completed(int32_t event)
{
    return valid_event(event) ? state.events[static_cast<std::size_t>(event)].completed : 0;
}

void unlock_challenge(int32_t event)
{
    event_record(event).unlocked = 1;
    set_game_data_changed(1);
}

int32_t finished_challenge_event(int32_t place)
{
    if (place != 0) {
        return 0;
    }
    const int32_t event = state.current_event;
    challenge_record& record = event_record(event);
    // The completion reaches disk only with the automatic save, so it must mark the data changed
    // even when the win unlocks nothing new (the last event, or a team already free).
    if (record.completed == 0) {
        record.completed = 1;
        set_game_data_changed(1);
    }
    if (event + 1 < CHALLENGE_EVENT_COUNT) {
        unlock_challenge(event + 1);
    }
    const int32_t key = get_challenge_unlock_team_key(event);
    if (key != NO_TEAM_KEY) {
        unlock_team(key);
    }
    return 1;
}

int32_t get_challenge_unlock_team_key(int32_t event)
{
    return valid_event(event) ? EVENT_TABLE[static_cast<std::size_t>(event)].team_key : NO_TEAM_KEY;
}

const char16_t* get_challenge_event_name(int32_t event)
{
    return valid_event(event) ? get_language_text(EVENT_TABLE[static_cast<std::size_t>(event)].name)
                              : nullptr;
}

const char16_t* get_challenge_description_text(int32_t event)
{
    return valid_event(event) ? get_language_text(EVENT_TABLE[static_cast<std::size_t>(event)].description)
                              : nullptr;
}

const char16_t* get_challenge_locked_text(int32_t event)
{
    return valid_event(event) ? get_language_text(EVENT_TABLE[static_cast<std::size_t>(event)].locked)
                              : nullptr;
}

const char16_t* get_challenge_group_text(int32_t event)
{
    const int32_t event_class = get_challenge_class(event);
    if (event_class < 0 || event_class >= CHALLENGE_CLASS_COUNT) {
        return nullptr;
    }
    return get_language_text(GROUP_TEXTS[static_cast<std::size_t>(event_class)]);
}

int32_t get_challenge_category(int32_t event)
{
    return event_record(event).player_category;
}

int32_t get_challenge_class(int32_t event)
{
    return valid_event(event) ? state.events[static_cast<std::size_t>(event)].event_class : -1;
}

int32_t is_manufacturer_challenge(int32_t event)
{
    return get_challenge_class(event) == CHALLENGE_CLASS_MANUFACTURER ? 1 : 0;
}

int32_t count_challenge_drivable_teams(int32_t event)
{
    return count_listed(event_record(event).drivable_teams);
}

int32_t challenge_has_drivable_teams(int32_t event)
{
    return count_challenge_drivable_teams(event) != 0 ? 1 : 0;
}

int32_t get_challenge_drivable_team(int32_t event, int32_t entry)
{
    if (entry < 0 || entry >= CHALLENGE_TEAM_LIMIT) {
        return CHALLENGE_NO_TEAM;
    }
    return event_record(event).drivable_teams[entry];
}

int32_t get_challenge_enable_qualifying(int32_t event)
{
    return event_record(event).enable_qualifying;
}

int32_t get_challenge_back_of_grid_category(int32_t event)
{
    return event_record(event).back_of_grid_category;
}

int32_t get_challenge_player_car_insert_type(int32_t event)
{
    return event_record(event).player_car_insert_type;
}

float get_challenge_driver_ability(int32_t event)
{
    return event_record(event).driver_ability;
}

float get_challenge_car_modifier(int32_t event)
{
    return event_record(event).car_modifier;
}

void set_challenge_driver_ability(int32_t event, float ability)
{
    event_record(event).driver_ability = ability;
}

void set_challenge_car_modifier(int32_t event, float modifier)
{
    event_record(event).car_modifier = modifier;
}

int32_t get_challenge_secret(int32_t event)
{
    return event_record(event).secret;
}

int32_t get_secret_challenge_count()
{
    return state.secret_count;
}

int32_t get_challenge_class_count(int32_t event_class)
{
    if (event_class < 0 || event_class >= CHALLENGE_CLASS_COUNT) {
        return 0;
    }
    return state.class_counts[static_cast<std::size_t>(event_class)];
}

int32_t count_challenge_entries(int32_t event)
{
    return count_listed(event_record(event).substitute_from);
}

int32_t find_challenge_entry(int32_t event, int32_t team_id)
{
    const challenge_record& record = event_record(event);
    const int32_t count = count_listed(record.substitute_from);
    for (int32_t entry = 0; entry < count; ++entry) {
        if (record.substitute_from[entry] == team_id) {
            return record.substitute_to[entry];
        }
    }
    return team_id;
}

int32_t get_challenge_entry_from(int32_t event, int32_t entry)
{
    return entry >= 0 && entry < CHALLENGE_TEAM_LIMIT ? event_record(event).substitute_from[entry]
                                                      : CHALLENGE_NO_TEAM;
}

int32_t get_challenge_entry_to(int32_t event, int32_t entry)
{
    return entry >= 0 && entry < CHALLENGE_TEAM_LIMIT ? event_record(event).substitute_to[entry]
                                                      : CHALLENGE_NO_TEAM;
}

int32_t pack_challenge_progress(t_bit_pack_buffer* buffer, int32_t write)
{
    if (write != 0) {
        for (const challenge_record& record : state.events) {
            pack_bytes(buffer, &record.unlocked, sizeof(int32_t));
            pack_bytes(buffer, &record.completed, sizeof(int32_t));
        }
    }
    return CHALLENGE_PROGRESS_SIZE;
}

int32_t unpack_challenge_progress(t_bit_pack_buffer* buffer)
{
    for (challenge_record& record : state.events) {
        unpack_bytes(buffer, &record.unlocked, sizeof(int32_t));
        unpack_bytes(buffer, &record.completed, sizeof(int32_t));
    }
    return CHALLENGE_PROGRESS_SIZE;
}

int32_t pack_challenge_data(t_bit_pack_buffer* buffer, int32_t write)
{
    if (write != 0) {
        pack_bytes(buffer, &state.current_race, sizeof(int32_t));
        pack_bytes(buffer, &state.current_event, sizeof(int32_t));
    }
    return CHALLENGE_STATE_SIZE;
}

int32_t unpack_challenge_data(t_bit_pack_buffer* buffer)
{
    unpack_bytes(buffer, &state.current_race, sizeof(int32_t));
    unpack_bytes(buffer, &state.current_event, sizeof(int32_t));
    return CHALLENGE_STATE_SIZE;
}

void add_timed_text(const char16_t* text, float x, float y, int32_t font, int32_t timed, float time)
{
    const std::size_t length = text != nullptr ? std::u16string_view(text).size() : 0;
    auto* node = static_cast<timed_text*>(allocate_memory(sizeof(timed_text)));
    node->text = static_cast<char16_t*>(allocate_memory((length + 1) * sizeof(char16_t)));
    std::copy_n(text != nullptr ? text : u"", length, node->text);
    node->text[length] = u'\0';
    node->x = x;
    node->y = y;
    node->time_left = time;
    node->font = font;
    node->timed = timed;
    node->previous = nullptr;
    node->next = state.timed_texts;
    if (state.timed_texts != nullptr) {
        state.timed_texts->previous = node;
    }
    state.timed_texts = node;
}

void draw_timed_texts()
{
    save_text_state();
    const float frame_time = get_frame_dt();
    for (timed_text* node = state.timed_texts; node != nullptr;) {
        timed_text* next = node->next;
        if (node->timed != 0 && node->time_left <= 0.0f) {
            free_timed_text(node);
        } else {
            if (node->timed != 0) {
                node->time_left -= frame_time;
            }
            set_font(node->font);
            if (node->timed != 0) {
                node->time_left -= frame_time;
            }
            draw_text(node->text, node->x, node->y, 0);
        }
        node = next;
    }
    restore_text_state();
}

void clear_timed_texts()
{
    while (state.timed_texts != nullptr) {
        free_timed_text(state.timed_texts);
    }
}

int32_t count_timed_texts()
{
    int32_t count = 0;
    for (const timed_text* node = state.timed_texts; node != nullptr; node = node->next) {
        ++count;
    }
    return count;
}
