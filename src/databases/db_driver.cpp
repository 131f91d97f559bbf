#include "databases/db_driver.h"

#include <algorithm>

#include "behaviour/ai_driver_rating.h"
#include "databases/db_save_run.h"
#include "databases/db_tags.h"
#include "databases/db_team.h"
#include "game/g_bitpack.h"
#include "game/g_race_entry.h"
#include "game/g_replay.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* DRIVER_FILE = "data\\drivers.dat";
constexpr const char* DATABASE = "DRIVERS.DAT";
constexpr const char* NO_TEAM_NAME = "none";
constexpr int32_t DEFAULT_ABILITY = 5;
constexpr uint8_t DEFAULT_AGE = 30;
constexpr int32_t FIRST_COMPUTER_DRIVER = 2;
// Computer drivers' values lie between this floor and 1 as their ability runs from 0 to 10.
constexpr float COMPUTER_VALUE_FLOOR = 0.6f;
constexpr float ABILITY_SCALE = 0.1f;
constexpr float STEADINESS_SCALE = 3.0f;  // composure and patience saturate early

constexpr std::array<const char*, COUNTRY_COUNT + 1> country_names = {
    "COUNTRY_AUSTRIA",  "COUNTRY_AUSTRALIA", "COUNTRY_BELGIUM", "COUNTRY_BRAZIL",      "COUNTRY_CANADA",
    "COUNTRY_COLUMBIA", "COUNTRY_FINLAND",   "COUNTRY_FRANCE",  "COUNTRY_GERMANY",     "COUNTRY_HOLLAND",
    "COUNTRY_HUNGARY",  "COUNTRY_ITALY",     "COUNTRY_JAPAN",   "COUNTRY_NEW_ZEALAND", "COUNTRY_PORTUGAL",
    "COUNTRY_SPAIN",    "COUNTRY_SWEDEN",    "COUNTRY_UK",      "COUNTRY_USA",         "NUM_COUNTRIES",
};

struct t_tag_slot {
    int32_t tag;
    int32_t index;
};

constexpr std::array<t_tag_slot, DRIVER_ABILITY_COUNT> ability_tags = {{
    {TAG_DRIVER_ABILITY_CONSTITUTION, ABILITY_CONSTITUTION},
    {TAG_DRIVER_ABILITY_JUDGEMENT, ABILITY_JUDGEMENT},
    {TAG_DRIVER_ABILITY_COMPOSURE, ABILITY_COMPOSURE},
    {TAG_DRIVER_ABILITY_PATIENCE, ABILITY_PATIENCE},
    {TAG_DRIVER_ABILITY_DRY_COND, ABILITY_DRY_CONDITIONS},
    {TAG_DRIVER_ABILITY_WET_COND, ABILITY_WET_CONDITIONS},
    {TAG_DRIVER_ABILITY_GOOD_LIGHT, ABILITY_GOOD_LIGHT},
    {TAG_DRIVER_ABILITY_BAD_LIGHT, ABILITY_BAD_LIGHT},
    {TAG_DRIVER_ABILITY_RECOVERY, ABILITY_RECOVERY},
    {TAG_DRIVER_ABILITY_CAR_KNOW, ABILITY_CAR_KNOWLEDGE},
    {TAG_DRIVER_ABILITY_POTENTIAL, ABILITY_POTENTIAL},
}};
constexpr std::array<t_tag_slot, DRIVER_EMOTION_COUNT> emotion_tags = {{
    {TAG_DRIVER_EMOTION_AGGRESSION, EMOTION_AGGRESSION},
    {TAG_DRIVER_EMOTION_CONFIDENCE, EMOTION_CONFIDENCE},
    {TAG_DRIVER_EMOTION_DECIDE, EMOTION_DECIDE},
    {TAG_DRIVER_EMOTION_FORGIVE, EMOTION_FORGIVE},
}};
// In the order of the track list.
constexpr std::array<t_tag_slot, DRIVER_TRACK_COUNT> track_tags = {{
    {TAG_TRACKN_SILVERSTONE, 0},
    {TAG_TRACKN_HOCKENHEIM, 1},
    {TAG_TRACKN_MONZA, 2},
    {TAG_TRACKN_SPRINGFIELD, 3},
    {TAG_TRACKN_SCHILTEHURN, 4},
    {TAG_TRACKN_SEBRING, 5},
    {TAG_TRACKN_ROCKINGHAM, 6},
    {TAG_TRACKN_FUKUOKA, 7},
    {TAG_TRACKN_SILVERSTONE_SHORT, 8},
    {TAG_TRACKN_HOCKENHEIM_SHORT, 9},
    {TAG_TRACKN_SPRINGFIELD_SHORT, 10},
    {TAG_TRACKN_ROCKINGHAM_OVAL, 11},
}};
// Tracks that drivers' files may rate but the game does not have.
constexpr std::array<int32_t, 6> dropped_track_tags = {
    TAG_TRACKN_SCHILTEHURN_SHORT, TAG_TRACKN_SEBRING_SHORT, TAG_TRACKN_FUKUOKA_SHORT,
    TAG_TRACKN_MONZA_SHORT,       TAG_TRACKN_BRANDS_HATCH,  TAG_TRACKN_BRANDS_HATCH_INDY,
};

struct t_driver_state {
    std::array<t_driver_record, DRIVER_COUNT> drivers;
};

t_driver_state state;

struct t_driver_reader {
    t_memory_file* file;
    bool take = true;  // entries under a non-zero challenge id are read and dropped
    int32_t next_index = 0;
    bool values_set = false;  // since the last NAME
    t_driver_record* current = nullptr;
    t_driver_record scratch = {};
};

void set_driver_defaults(t_driver_record& driver)
{
    driver.country = COUNTRY_NONE;
    driver.overall_ability = DEFAULT_ABILITY;
    driver.career_marker = -1;
    driver.team_id = NO_TEAM_ID;
    driver.abilities.fill(1.0f);
    driver.track_values.fill(1.0f);
    driver.emotions.fill(0.0f);
    driver.age = DEFAULT_AGE;
    driver.career_flag = 0;
    driver.relationships = {};
    driver.score = 0;
    driver.listed_teams.fill(NO_TEAM_ID);
    driver.listed_marker = -1;
    driver.category_statistics = {};
    driver.season_points = 0;
    driver.last_final_position = 0;
    driver.ranking = 0;
}

void derive_from_ability(t_driver_record& driver, int32_t index)
{
    const float base = static_cast<float>(driver.overall_ability) * ABILITY_SCALE;
    const float f =
        index >= FIRST_COMPUTER_DRIVER ? COMPUTER_VALUE_FLOOR + (1.0f - COMPUTER_VALUE_FLOOR) * base : base;
    const float h = std::clamp(f * STEADINESS_SCALE, 0.0f, 1.0f);
    driver.abilities.fill(f);
    driver.abilities[ABILITY_COMPOSURE] = h;
    driver.abilities[ABILITY_PATIENCE] = h;
    driver.track_values.fill(f);
    driver.emotions.fill(0.0f);
    driver.relationships = {};
}

const t_tag_slot* find_slot(const auto& table, int32_t tag)
{
    for (const t_tag_slot& slot : table) {
        if (slot.tag == tag) {
            return &slot;
        }
    }
    return nullptr;
}

void read_name(t_driver_reader& reader)
{
    if (reader.take) {
        if (reader.next_index >= DRIVER_COUNT) {
            fatal_error("DRIVERS.DAT: more than %d drivers", DRIVER_COUNT);
        }
        reader.current = &state.drivers[static_cast<std::size_t>(reader.next_index++)];
    } else {
        reader.scratch = {};
        reader.current = &reader.scratch;
    }
    read_data_wide_string(reader.file, reader.current->name, DRIVER_NAME_LENGTH + 1);
    reader.values_set = false;
}

void read_team_name(t_driver_reader& reader, t_driver_record& driver)
{
    char name[DATA_NAME_LENGTH + 1];
    read_data_string(reader.file, name, static_cast<int32_t>(sizeof(name)));
    char16_t wide[DATA_NAME_LENGTH + 1];
    widen_text(wide, name, DATA_NAME_LENGTH + 1);
    t_team_record* team = find_team_by_name(wide);
    if (team != nullptr) {
        // A dropped entry is no driver of the table and takes no seat.
        if (&driver != &reader.scratch) {
            replace_team_driver(team, &driver, nullptr);
        }
    } else if (std::string_view(name) != NO_TEAM_NAME) {
        fatal_error("DRIVERS.DAT: unknown team name %s", name);
    }
}

void read_driver_value(t_driver_reader& reader, int32_t tag)
{
    t_memory_file* file = reader.file;
    if (const t_tag_slot* slot = find_slot(ability_tags, tag); slot != nullptr) {
        selected_record(reader.current, tag, DATABASE).abilities[static_cast<std::size_t>(slot->index)] =
            file_tag_get_next_float(file);
        reader.values_set = true;
        return;
    }
    if (const t_tag_slot* slot = find_slot(emotion_tags, tag); slot != nullptr) {
        selected_record(reader.current, tag, DATABASE).emotions[static_cast<std::size_t>(slot->index)] =
            file_tag_get_next_float(file);
        reader.values_set = true;
        return;
    }
    if (const t_tag_slot* slot = find_slot(track_tags, tag); slot != nullptr) {
        selected_record(reader.current, tag, DATABASE).track_values[static_cast<std::size_t>(slot->index)] =
            file_tag_get_next_float(file);
        reader.values_set = true;
        return;
    }
    if (std::find(dropped_track_tags.begin(), dropped_track_tags.end(), tag) != dropped_track_tags.end()) {
        check_record_selected(reader.current, tag, DATABASE);
        file_tag_get_next_float(file);
        reader.values_set = true;
        return;
    }
    switch (tag) {
    case TAG_TEAM_NAME:
        read_team_name(reader, selected_record(reader.current, tag, DATABASE));
        break;
    case TAG_COUNTRY:
        selected_record(reader.current, tag, DATABASE).country =
            static_cast<int8_t>(read_list_index(file, country_list, DATABASE, "country"));
        break;
    case TAG_DRIVER_AGE:
        selected_record(reader.current, tag, DATABASE).age =
            static_cast<uint8_t>(file_tag_get_next_int(file));
        break;
    case TAG_DRIVER_ABILITY: {
        t_driver_record& driver = selected_record(reader.current, tag, DATABASE);
        if (reader.values_set) {
            fatal_error("DB_DRIVR: Driver values already set, this tag will overwrite!");
        }
        driver.overall_ability = file_tag_get_next_int(file);
        derive_from_ability(driver, reader.current == &reader.scratch ? FIRST_COMPUTER_DRIVER
                                                                      : get_driver_index(reader.current));
        break;
    }
    default:
        fatal_error("DRIVERS.DAT: unknown data file tag %d", tag);
    }
}

void write_progress_run(const t_driver_record& driver, t_save_run& run)
{
    put_run_field(run, driver.career_marker);
    skip_run_padding(run, 1);
    put_run_field(run, driver.team_id);
    put_run_field(run, driver.abilities);
    put_run_field(run, driver.track_values);
    put_run_field(run, driver.emotions);
    put_run_field(run, driver.age);
    put_run_field(run, driver.career_flag);
    skip_run_padding(run, 2);
    put_run_field(run, driver.relationships);
}

void read_progress_run(t_driver_record& driver, t_save_run& run)
{
    get_run_field(run, driver.career_marker);
    run.position += 1;
    get_run_field(run, driver.team_id);
    get_run_field(run, driver.abilities);
    get_run_field(run, driver.track_values);
    get_run_field(run, driver.emotions);
    get_run_field(run, driver.age);
    get_run_field(run, driver.career_flag);
    run.position += 2;
    get_run_field(run, driver.relationships);
}

void write_results_run(const t_driver_record& driver, t_save_run& run)
{
    put_run_field(run, driver.score);
    put_run_field(run, driver.listed_teams);
    put_run_field(run, driver.listed_marker);
    skip_run_padding(run, 1);
    put_run_field(run, driver.category_statistics);
}

void read_results_run(t_driver_record& driver, t_save_run& run)
{
    get_run_field(run, driver.score);
    get_run_field(run, driver.listed_teams);
    get_run_field(run, driver.listed_marker);
    run.position += 1;
    get_run_field(run, driver.category_statistics);
}

}  // namespace

const t_name_list country_list = {country_names.data(), COUNTRY_COUNT};

void load_driver_database(const char* file_name)
{
    for (t_driver_record& driver : state.drivers) {
        set_driver_defaults(driver);
    }
    t_memory_file* file = open_memory_file(file_name != nullptr ? file_name : DRIVER_FILE);
    if (file == nullptr) {
        return;
    }
    t_driver_reader reader = {};
    reader.file = file;
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            break;
        }
        if (tag == TAG_NAME) {
            read_name(reader);
        } else if (tag == TAG_TRIGGER_CHALLENGE_ID) {
            reader.take = file_tag_get_next_int(file) == 0;
        } else {
            read_driver_value(reader, tag);
        }
    }
    close_memory_file(file);
}

void free_driver_database() {}

t_driver_record* get_driver(int32_t index)
{
    return &state.drivers[static_cast<std::size_t>(index)];
}

int32_t get_driver_index(const t_driver_record* driver)
{
    if (driver < state.drivers.data() || driver >= state.drivers.data() + DRIVER_COUNT) {
        return -1;
    }
    return static_cast<int32_t>(driver - state.drivers.data());
}

int16_t get_driver_team_id(const t_driver_record* driver)
{
    return driver->team_id;
}

t_team_record* get_driver_team(const t_driver_record* driver)
{
    return get_team_by_id(driver->team_id);
}

int32_t get_driver_category(const t_driver_record* driver)
{
    const t_team_record* team = get_driver_team(driver);
    return team != nullptr ? team->category : NO_CATEGORY;
}

t_team_record* get_driver_listed_team(const t_driver_record* driver, int32_t entry)
{
    return get_team_by_id(driver->listed_teams[static_cast<std::size_t>(entry)]);
}

t_driver_record* find_best_free_driver()
{
    t_driver_record* best = nullptr;
    float best_rating = 0.0f;
    for (t_driver_record& driver : state.drivers) {
        if (driver.team_id != NO_TEAM_ID) {
            continue;
        }
        const float rating = get_driver_average_rating(&driver);
        if (best == nullptr || rating > best_rating) {
            best = &driver;
            best_rating = rating;
        }
    }
    return best;
}

int32_t sum_driver_category_statistic(const t_driver_record* driver, int32_t statistic)
{
    int32_t sum = 0;
    for (const t_category_statistics& statistics : driver->category_statistics) {
        sum += statistics[static_cast<std::size_t>(statistic)];
    }
    return sum;
}

int32_t sum_driver_category_counts(const t_driver_record* driver)
{
    return sum_driver_category_statistic(driver, 0);
}

void copy_wide_name(char16_t* destination, const char16_t* source)
{
    copy_wide_text(destination, source, DRIVER_NAME_LENGTH + 1);
}

void fill_named_entry(t_named_entry* entry, int32_t value, const char16_t* name, int16_t number)
{
    entry->value = value;
    copy_wide_name(entry->name, name);
    entry->number = number;
}

void sort_entries_by_score(t_driver_record* (&out)[SORTED_ENTRY_COUNT], int32_t category)
{
    const int32_t count = std::clamp(get_category_car_count(0, category), 0, SORTED_ENTRY_COUNT);
    for (int32_t i = 0; i < SORTED_ENTRY_COUNT; ++i) {
        out[i] = i < count ? get_category_entry_driver(2, category, i) : nullptr;
    }
    // Stable, so equal scores keep their entry order; an empty entry sorts last.
    std::stable_sort(out, out + count, [](const t_driver_record* a, const t_driver_record* b) {
        if (a == nullptr || b == nullptr) {
            return b == nullptr && a != nullptr;
        }
        return a->score > b->score;
    });
}

int32_t pack_driver_data(t_bit_pack_buffer* buffer, int32_t write)
{
    if (write != 0) {
        for (const t_driver_record& driver : state.drivers) {
            uint8_t progress[DRIVER_PROGRESS_RUN_SIZE] = {};
            t_save_run progress_run = {progress, DRIVER_PROGRESS_RUN_SIZE, 0};
            write_progress_run(driver, progress_run);
            pack_bytes(buffer, progress, DRIVER_PROGRESS_RUN_SIZE);
            uint8_t results[DRIVER_RESULTS_RUN_SIZE] = {};
            t_save_run results_run = {results, DRIVER_RESULTS_RUN_SIZE, 0};
            write_results_run(driver, results_run);
            pack_bytes(buffer, results, DRIVER_RESULTS_RUN_SIZE);
        }
    }
    return (DRIVER_PROGRESS_RUN_SIZE + DRIVER_RESULTS_RUN_SIZE) * DRIVER_COUNT;
}

int32_t unpack_driver_data(t_bit_pack_buffer* buffer)
{
    const bool replay_playing = get_replay_mode() == REPLAY_MODE_PLAYING;
    for (t_driver_record& driver : state.drivers) {
        uint8_t progress[DRIVER_PROGRESS_RUN_SIZE] = {};
        unpack_bytes(buffer, progress, DRIVER_PROGRESS_RUN_SIZE);
        t_save_run progress_run = {progress, DRIVER_PROGRESS_RUN_SIZE, 0};
        read_progress_run(driver, progress_run);
        uint8_t results[DRIVER_RESULTS_RUN_SIZE] = {};
        unpack_bytes(buffer, results, DRIVER_RESULTS_RUN_SIZE);
        if (!replay_playing) {
            t_save_run results_run = {results, DRIVER_RESULTS_RUN_SIZE, 0};
            read_results_run(driver, results_run);
        }
    }
    return (DRIVER_PROGRESS_RUN_SIZE + DRIVER_RESULTS_RUN_SIZE) * DRIVER_COUNT;
}
