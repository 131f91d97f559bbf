#include "databases/db_team.h"

#include <algorithm>
#include <cstring>

#include "databases/db_brake.h"
#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_save_run.h"
#include "databases/db_tags.h"
#include "databases/db_tyre.h"
#include "game/g_bitpack.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* TEAM_FILE = "data\\teams.dat";
constexpr const char* DATABASE = "TEAMS.DAT";

constexpr std::array<const char*, TEAM_KEY_COUNT + 1> team_key_names = {
    "TEAM_ROCKINGHAM", "TEAM_DOME",    "TEAM_LISTER_PRO", "TEAM_PILBEAM",    "TEAM_AUDI_PRO",  "TEAM_BENTLEY",
    "TEAM_PANOZ_PRO",  "TEAM_BMW_PRO", "TEAM_MCLAREN",    "TEAM_LISTER_GTS", "TEAM_PANOZ_GTS", "TEAM_SINTURA",
    "TEAM_BMW_GT",     "TEAM_QUAIFE",  "TEAM_NOBLE",      "TEAM_AUDI_GT",    "TEAM_VEMAC",     "NUM_TEAM_IDS",
};

constexpr std::array<int32_t, OFFER_KIND_COUNT> offer_tags = {
    TAG_OFFER_ON_SAME_CAT_WIN_CHAMP,          TAG_OFFER_ON_SAME_CAT_TOP_THREE,
    TAG_OFFER_ON_LOWER_CAT_WIN_CHAMP,         TAG_OFFER_ON_LOWER_CAT_TOP_THREE,
    TAG_OFFER_ON_SAME_CAT_MULTIPLE_RACE_WINS, TAG_OFFER_ON_SAME_CAT_MULTIPLE_PODIUMS,
    TAG_OFFER_ON_HIGHER_CAT_LAST_TWO,         TAG_OFFER_ON_SAME_CAT_DEFAULT,
};

using t_offer_preset = std::array<std::array<float, 2>, OFFER_KIND_COUNT>;

struct t_team_category {
    uint8_t driver_count;
    uint8_t team_count;
    std::array<t_team_record, TEAMS_PER_CATEGORY> teams;
};

struct t_team_state {
    std::array<t_team_category, TEAM_CATEGORY_COUNT> categories;
    std::array<t_offer_preset, OFFER_PRESET_CAPACITY> presets;
    int32_t division_count;
};

t_team_state state;

struct t_team_reader {
    t_memory_file* file;
    int32_t full;
    int32_t category = 0;
    int32_t next_index = 0;
    t_team_record* current = nullptr;
    t_offer_preset* preset = nullptr;
};

void reset_team_slots(int32_t full)
{
    for (int32_t c = 0; c < TEAM_CATEGORY_COUNT; ++c) {
        t_team_category& category = state.categories[static_cast<std::size_t>(c)];
        category.driver_count = 0;
        category.team_count = 0;  // a missing file leaves no team counted
        for (t_team_record& team : category.teams) {
            team.name = nullptr;
            team.manager_name = nullptr;
            team.bonus_car = 0;
            team.category = static_cast<uint8_t>(c);
            if (full != 0) {
                team.unlocked = 1;
                team.newly_unlocked = 0;
                std::fill(std::begin(team.career_values), std::end(team.career_values), 0);
            }
            team.driver_seats[0] = EMPTY_SEAT;
            team.driver_seats[1] = EMPTY_SEAT;
            team.statistics = {};
            team.best_final_position = 0;
        }
    }
}

void store_team_count(const t_team_reader& reader)
{
    state.categories[static_cast<std::size_t>(reader.category)].team_count =
        static_cast<uint8_t>(reader.next_index);
}

void switch_category(t_team_reader& reader)
{
    const int32_t category =
        check_data_index(file_tag_get_next_int(reader.file), TEAM_CATEGORY_COUNT, DATABASE);
    if (category != reader.category) {
        store_team_count(reader);
        reader.category = category;
        reader.next_index = 0;
        reader.current = nullptr;
    }
}

void select_next_team(t_team_reader& reader)
{
    if (reader.next_index >= TEAMS_PER_CATEGORY) {
        fatal_error("TEAMS.DAT: more than %d teams in category %d", TEAMS_PER_CATEGORY, reader.category);
    }
    reader.current = &state.categories[static_cast<std::size_t>(reader.category)]
                          .teams[static_cast<std::size_t>(reader.next_index++)];
    read_owned_wide(reader.file, reader.current->name);
}

int32_t* component_field(t_team_record& team, int32_t tag, const t_name_list*& list)
{
    switch (tag) {
    case TAG_CAR_TYPE:
        list = &car_type_list;
        return &team.car_type;
    case TAG_CAR_ENGINE_TYPE:
        list = &engine_type_list;
        return &team.engine_type;
    case TAG_CAR_GEARBOX_TYPE:
        list = &gearbox_type_list;
        return &team.gearbox_type;
    case TAG_CAR_FRONT_TYRE_TYPE:
        list = &tyre_type_list;
        return &team.front_tyre_type;
    case TAG_CAR_BACK_TYRE_TYPE:
        list = &tyre_type_list;
        return &team.back_tyre_type;
    case TAG_CAR_BRAKE_TYPE:
        list = &brake_type_list;
        return &team.brake_type;
    default:
        return nullptr;
    }
}

bool read_offer_value(t_team_reader& reader, int32_t tag)
{
    const auto found = std::find(offer_tags.begin(), offer_tags.end(), tag);
    if (found == offer_tags.end()) {
        return false;
    }
    t_offer_preset& preset = selected_record(reader.preset, tag, DATABASE);
    auto& pair = preset[static_cast<std::size_t>(found - offer_tags.begin())];
    pair[0] = file_tag_get_next_float(reader.file);
    pair[1] = file_tag_get_next_float(reader.file);
    return true;
}

void read_team_value(t_team_reader& reader, int32_t tag)
{
    t_memory_file* file = reader.file;
    if (read_offer_value(reader, tag)) {
        return;
    }
    const t_name_list* list = nullptr;
    t_team_record probe = {};
    if (component_field(probe, tag, list) != nullptr) {
        t_team_record& team = selected_record(reader.current, tag, DATABASE);
        *component_field(team, tag, list) = read_list_index(file, *list, DATABASE, "component type");
        return;
    }
    switch (tag) {
    case TAG_TEAM_MANAGER_NAME:
        read_owned_wide(file, selected_record(reader.current, tag, DATABASE).manager_name);
        break;
    case TAG_FILENAME:
        read_owned_text(file, selected_record(reader.current, tag, DATABASE).file_name);
        break;
    case TAG_TEAM_ID:
        selected_record(reader.current, tag, DATABASE).key =
            read_list_index(file, team_key_list, DATABASE, "team id");
        break;
    case TAG_COUNTRY:
        selected_record(reader.current, tag, DATABASE).country =
            read_list_index(file, country_list, DATABASE, "country");
        break;
    case TAG_TEAM_BONUS_CAR:
        selected_record(reader.current, tag, DATABASE).bonus_car =
            static_cast<uint8_t>(file_tag_get_next_int(file));
        break;
    case TAG_DIVISION: {
        t_team_record& team = selected_record(reader.current, tag, DATABASE);
        team.division = static_cast<uint8_t>(file_tag_get_next_int(file));
        state.division_count = std::max(state.division_count, team.division + 1);
        break;
    }
    case TAG_TEAM_UNLOCKED: {
        t_team_record& team = selected_record(reader.current, tag, DATABASE);
        const int32_t unlocked = file_tag_get_next_int(file);
        if (reader.full != 0) {
            team.unlocked = static_cast<uint8_t>(unlocked);
        }
        break;
    }
    case TAG_TEAM_OFFER_TEST_SESSION_TARGET_TIME:
        for (float& time : selected_record(reader.current, tag, DATABASE).test_target_times) {
            time = file_tag_get_next_float(file);
        }
        break;
    case TAG_OFFER_PROBABILITY_PRESET:
        selected_record(reader.current, tag, DATABASE).offer_preset = static_cast<int16_t>(
            check_data_index(file_tag_get_next_int(file), OFFER_PRESET_CAPACITY, DATABASE));
        break;
    case TAG_OFFER_PROBABILITY_PRESET_ENTRY:
        reader.preset = &state.presets[static_cast<std::size_t>(
            check_data_index(file_tag_get_next_int(file), OFFER_PRESET_CAPACITY, DATABASE))];
        break;
    case TAG_TEAM_PERSONALITY:
    case TAG_TEAM_TARGET:
        file_tag_get_next_int(file);
        break;
    default:
        fatal_error("TEAMS.DAT: unknown data file tag %d", tag);
    }
}

template <typename F> void for_each_counted_team(F&& visit)
{
    for (t_team_category& category : state.categories) {
        for (int32_t i = 0; i < category.team_count; ++i) {
            if (visit(category.teams[static_cast<std::size_t>(i)])) {
                return;
            }
        }
    }
}

void write_results_run(const t_team_record& team, t_save_run& run)
{
    put_run_field(run, team.driver_seats);
    put_run_field(run, team.offer_preset);
    put_run_field(run, team.statistics);
    put_run_field(run, team.best_final_position);
    skip_run_padding(run, TEAM_RESULTS_RUN_SIZE - run.position);
}

void read_results_run(t_team_record& team, t_save_run& run)
{
    get_run_field(run, team.driver_seats);
    get_run_field(run, team.offer_preset);
    get_run_field(run, team.statistics);
    get_run_field(run, team.best_final_position);
}

void write_unlock_run(const t_team_record& team, t_save_run& run)
{
    put_run_field(run, team.unlocked);
    skip_run_padding(run, 3);
    put_run_field(run, team.career_values);
}

void read_unlock_run(t_team_record& team, t_save_run& run)
{
    get_run_field(run, team.unlocked);
    run.position += 3;
    get_run_field(run, team.career_values);
}

template <int32_t SIZE, typename F>
int32_t pack_team_runs(t_bit_pack_buffer* buffer, int32_t write, F&& write_run)
{
    if (write != 0) {
        for (const t_team_category& category : state.categories) {
            for (const t_team_record& team : category.teams) {
                uint8_t bytes[SIZE] = {};
                t_save_run run = {bytes, SIZE, 0};
                write_run(team, run);
                pack_bytes(buffer, bytes, SIZE);
            }
        }
    }
    return SIZE * TEAM_SLOT_COUNT;
}

template <int32_t SIZE, typename F> int32_t unpack_team_runs(t_bit_pack_buffer* buffer, F&& read_run)
{
    for (t_team_category& category : state.categories) {
        for (t_team_record& team : category.teams) {
            uint8_t bytes[SIZE] = {};
            unpack_bytes(buffer, bytes, SIZE);
            t_save_run run = {bytes, SIZE, 0};
            read_run(team, run);
        }
    }
    return SIZE * TEAM_SLOT_COUNT;
}

}  // namespace

const t_name_list team_key_list = {team_key_names.data(), TEAM_KEY_COUNT};

void load_team_database(int32_t full)
{
    reset_team_slots(full);
    t_memory_file* file = open_memory_file(TEAM_FILE);
    if (file == nullptr) {
        return;
    }
    t_team_reader reader = {};
    reader.file = file;
    reader.full = full;
    reader.preset = &state.presets[0];
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            store_team_count(reader);
            break;
        }
        if (tag == TAG_CATEGORY) {
            switch_category(reader);
        } else if (tag == TAG_NAME) {
            select_next_team(reader);
        } else {
            read_team_value(reader, tag);
        }
    }
    close_memory_file(file);
}

void free_team_database()
{
    for (t_team_category& category : state.categories) {
        for (t_team_record& team : category.teams) {
            free_owned_wide_string(team.name);
            free_owned_wide_string(team.manager_name);
            free_owned_string(team.file_name);
        }
    }
}

t_team_record* get_team(int32_t category, int32_t index)
{
    return &state.categories[static_cast<std::size_t>(category)].teams[static_cast<std::size_t>(index)];
}

t_team_record* get_team_by_id(int32_t id)
{
    if (id < 0 || id >= TEAM_SLOT_COUNT) {
        return nullptr;
    }
    return get_team(id / TEAMS_PER_CATEGORY, id % TEAMS_PER_CATEGORY);
}

int32_t find_team_id(const t_team_record* team)
{
    for (int32_t c = 0; c < TEAM_CATEGORY_COUNT; ++c) {
        const t_team_category& category = state.categories[static_cast<std::size_t>(c)];
        for (int32_t i = 0; i < category.team_count; ++i) {
            if (&category.teams[static_cast<std::size_t>(i)] == team) {
                return c * TEAMS_PER_CATEGORY + i;
            }
        }
    }
    return -1;
}

t_team_record* find_team_by_name(const char16_t* name)
{
    t_team_record* found = nullptr;
    for_each_counted_team([&](t_team_record& team) {
        if (wide_text_equals(team.name, name)) {
            found = &team;
        }
        return found != nullptr;
    });
    return found;
}

t_team_record* find_team_by_key(int32_t key)
{
    t_team_record* found = nullptr;
    for_each_counted_team([&](t_team_record& team) {
        if (team.key == key) {
            found = &team;
        }
        return found != nullptr;
    });
    return found;
}

t_team_record* get_category_teams(int32_t category)
{
    return state.categories[static_cast<std::size_t>(category)].teams.data();
}

int32_t get_team_count(int32_t category)
{
    return state.categories[static_cast<std::size_t>(category)].team_count;
}

int32_t get_category_driver_count(int32_t category)
{
    return state.categories[static_cast<std::size_t>(category)].driver_count;
}

void set_category_driver_count(int32_t category, int32_t count)
{
    state.categories[static_cast<std::size_t>(category)].driver_count = static_cast<uint8_t>(count);
}

int32_t get_division_count()
{
    return state.division_count;
}

t_driver_record* get_team_driver(const t_team_record* team, int32_t seat)
{
    const int16_t index = team->driver_seats[seat];
    if (index < 0 || index >= DRIVER_COUNT) {
        return nullptr;
    }
    return get_driver(index);
}

int32_t find_driver_slot_in_team(const t_team_record* team, const t_driver_record* driver)
{
    const int32_t index = get_driver_index(driver);
    for (int32_t seat = 0; seat < TEAM_DRIVER_SEATS; ++seat) {
        if (index >= 0 && team->driver_seats[seat] == index) {
            return seat;
        }
    }
    return -1;
}

int32_t count_team_drivers(const t_team_record* team)
{
    int32_t count = 0;
    for (const int16_t seat : team->driver_seats) {
        count += seat >= 0 ? 1 : 0;
    }
    return count;
}

void replace_team_driver(t_team_record* team, t_driver_record* new_driver, t_driver_record* old_driver)
{
    const int32_t team_id = team != nullptr ? find_team_id(team) : -1;
    if (team != nullptr && new_driver != nullptr) {
        new_driver->team_id = static_cast<int16_t>(team_id);
    }
    if (team != nullptr) {
        const int16_t old_index =
            old_driver != nullptr ? static_cast<int16_t>(get_driver_index(old_driver)) : EMPTY_SEAT;
        const int16_t new_index =
            new_driver != nullptr ? static_cast<int16_t>(get_driver_index(new_driver)) : EMPTY_SEAT;
        if (team->driver_seats[0] == old_index) {
            team->driver_seats[0] = new_index;
        } else if (team->driver_seats[1] == old_index) {
            team->driver_seats[1] = new_index;
        } else if (old_driver != nullptr) {
            fatal_error("DB_TEAM: could not find driver to replace so no space for new driver");
        }
    }
    if (old_driver != nullptr && team != nullptr && old_driver->team_id == team_id) {
        old_driver->team_id = NO_TEAM_ID;
    }
    if (team != nullptr && team->driver_seats[0] == EMPTY_SEAT && team->driver_seats[1] != EMPTY_SEAT) {
        std::swap(team->driver_seats[0], team->driver_seats[1]);
    }
}

uint8_t get_team_category(const t_team_record* team)
{
    return team->category;
}

uint8_t is_team_unlocked(const t_team_record* team)
{
    return team->unlocked;
}

uint8_t get_team_bonus_car(const t_team_record* team)
{
    return team->bonus_car;
}

int32_t count_bonus_car_teams(int32_t category)
{
    const t_team_category& teams = state.categories[static_cast<std::size_t>(category)];
    int32_t count = 0;
    for (int32_t i = 0; i < teams.team_count; ++i) {
        count += teams.teams[static_cast<std::size_t>(i)].bonus_car != 0 ? 1 : 0;
    }
    return count;
}

int32_t find_team_index_in_category(int32_t id)
{
    if (id < 0 || id >= TEAM_SLOT_COUNT ||
        id % TEAMS_PER_CATEGORY >= get_team_count(id / TEAMS_PER_CATEGORY)) {
        return -1;
    }
    return id % TEAMS_PER_CATEGORY;
}

const char16_t* get_category_string(int32_t category)
{
    if (category < 0 || category >= TEAM_CATEGORY_COUNT) {
        fatal_error("db_team: unknown category to get category string");
    }
    return get_language_text(TXT_CATEGORY_A + category);
}

float get_team_offer_probability(const t_team_record* team, int32_t offer_kind, int32_t element)
{
    return state.presets[static_cast<std::size_t>(team->offer_preset)][static_cast<std::size_t>(offer_kind)]
                        [static_cast<std::size_t>(element)];
}

void get_car_performance(int32_t car_type, float* handling, float* acceleration, float* top_speed,
                         float* overall)
{
    const t_car_data* car = get_car_data(car_type);
    *handling = car->performance_handling;
    *acceleration = car->performance_acceleration;
    *top_speed = car->performance_top_speed;
    *overall = car->performance_overall;
}

void copy_team_car(t_team_record* destination, const t_team_record* source)
{
    if (destination == source) {
        return;
    }
    destination->car_type = source->car_type;
    destination->engine_type = source->engine_type;
    destination->gearbox_type = source->gearbox_type;
    destination->front_tyre_type = source->front_tyre_type;
    destination->back_tyre_type = source->back_tyre_type;
    destination->brake_type = source->brake_type;
    destination->base_setup = source->base_setup;
    free_owned_wide_string(destination->name);
    destination->name = source->name != nullptr ? copy_wide_to_new_string(source->name) : nullptr;
}

int32_t find_newly_unlocked_team()
{
    int32_t id = -1;
    for_each_counted_team([&](t_team_record& team) {
        if (team.newly_unlocked != 0) {
            id = find_team_id(&team);
        }
        return id >= 0;
    });
    return id;
}

int32_t unlock_team(int32_t key)
{
    t_team_record* team = find_team_by_key(key);
    if (team != nullptr && team->unlocked == 0) {
        team->unlocked = 1;
        team->newly_unlocked = 1;
        set_game_data_changed(1);
    }
    return 1;
}

int32_t pack_team_data(t_bit_pack_buffer* buffer, int32_t write)
{
    return pack_team_runs<TEAM_RESULTS_RUN_SIZE>(buffer, write, write_results_run);
}

int32_t unpack_team_data(t_bit_pack_buffer* buffer)
{
    return unpack_team_runs<TEAM_RESULTS_RUN_SIZE>(buffer, read_results_run);
}

int32_t pack_team_unlocks(t_bit_pack_buffer* buffer, int32_t write)
{
    return pack_team_runs<TEAM_UNLOCK_RUN_SIZE>(buffer, write, write_unlock_run);
}

int32_t unpack_team_unlocks(t_bit_pack_buffer* buffer)
{
    return unpack_team_runs<TEAM_UNLOCK_RUN_SIZE>(buffer, read_unlock_run);
}
