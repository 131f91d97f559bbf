#include "game/g_race.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>

#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "platform/log.h"

race_weekend_record race_weekend{};

namespace {

constexpr int32_t SMALL_FIELD = 6;  // below this many drivers a category keeps its second drivers
constexpr uint8_t NO_FASTEST_LAP = 0xFF;
constexpr int32_t CHAMPIONSHIP_UNLOCK_FIRST_TRACK = 5;
constexpr int32_t TRACK_LIMIT = 12;
constexpr int32_t SPLITS_PER_SECTOR = 3;
constexpr int32_t CLASSIFY_LIMIT = WEEKEND_CATEGORY_COUNT * WEEKEND_CATEGORY_CAPACITY;

struct t_car_record_pair {
    int32_t first;
    int32_t second;
};

// The race session: not saved with the weekend.
struct t_race_session_record {
    uint8_t race_results_valid;
    t_result_row race_rows[WEEKEND_CATEGORY_COUNT][WEEKEND_CATEGORY_CAPACITY];
    uint8_t fastest_lap_rows[WEEKEND_CATEGORY_COUNT];
    t_car_record_pair pairs[WEEKEND_PLAYER_LIMIT];
    t_best_split_row best_splits[WEEKEND_PLAYER_LIMIT];
};

struct t_new_lap_record {
    int32_t category = -1;
    int32_t player = -1;
    t_lap_entry* entry = nullptr;
};

struct t_weekend_state {
    t_race_session_record race{};
    race_weekend_record set_aside{};
    t_new_lap_record new_lap_record;
};

t_weekend_state state;

void clear_row(t_result_row& row)
{
    std::memset(&row, 0, sizeof(row));
    row.driver_index = EMPTY_RESULT_DRIVER;
}

// A loaded record brings its counts as they were saved: never more rows than a category has.
int32_t category_row_count(int32_t category)
{
    return std::min<int32_t>(race_weekend.category_counts[category], WEEKEND_CATEGORY_CAPACITY);
}

void clear_race_session_extras()
{
    for (t_car_record_pair& pair : state.race.pairs) {
        pair = {-1, 0};
    }
    std::memset(state.race.best_splits, 0, sizeof(state.race.best_splits));
}

void check_category(int32_t category)
{
    if (category < 0 || category >= WEEKEND_CATEGORY_COUNT) {
        fatal_error("g_race.c: unknown category %d", category);
    }
}

// The rows of a session by category; none for a session without category rows.
t_result_row (*session_rows(int32_t session))[WEEKEND_CATEGORY_CAPACITY]
{
    switch (session) {
    case SESSION_TYPE_QUALIFYING:
        return race_weekend.qualifying_rows;
    case SESSION_TYPE_RACE:
        return state.race.race_rows;
    default:
        return nullptr;
    }
}

bool is_human_driver(int32_t driver_index)
{
    return is_driver_in_race(driver_index) != 0;
}

bool has_qualifying_row(int32_t driver_index)
{
    for (auto& category : race_weekend.qualifying_rows) {
        for (t_result_row& row : category) {
            if (row.driver_index == driver_index) {
                return true;
            }
        }
    }
    return false;
}

void add_human_drivers_only()
{
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        add_driver_to_grid(get_driver(get_player_driver(player)));
    }
}

bool is_last_team_of_category(int32_t category, int32_t team_index)
{
    return team_index == get_team_count(category) - 1;
}

void add_computer_and_human_drivers()
{
    const int32_t field = get_race_option_flag();
    int32_t player_category = get_human_player_count() > 0 ? get_player_category(0) : 0;
    if (player_category < 0) {
        player_category = 0;
    }
    int32_t added = 0;
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        if (field != FIELD_SIZE_ALL_CATEGORIES && category != player_category) {
            continue;
        }
        int32_t to_place = get_category_driver_count(category);
        for (int32_t team_index = 0; team_index < get_team_count(category); ++team_index) {
            const t_team_record* team = get_team(category, team_index);
            for (int32_t seat = 0; seat < TEAM_DRIVER_SEATS; ++seat) {
                t_driver_record* driver = get_team_driver(team, seat);
                if (driver == nullptr) {
                    continue;
                }
                const int32_t index = get_driver_index(driver);
                const bool human = is_human_driver(index);
                const bool droppable = seat == 1 || (seat == 0 && category == player_category &&
                                                     is_last_team_of_category(category, team_index));
                if (get_game_type() != GAME_TYPE_CHALLENGE && to_place > SMALL_FIELD && !human && droppable) {
                    --to_place;
                    continue;
                }
                if (added < get_max_ai_cars() || human) {
                    add_driver_to_grid(driver);
                    ++added;
                }
            }
        }
    }
}

// Qualifying: rows without a time go last, the others by time, fastest first. Race: by the
// overall position the race code wrote.
bool moves_behind(int32_t session, const t_result_row& row, const t_result_row& next)
{
    if (session == SESSION_TYPE_QUALIFYING) {
        const float time = get_result_best_lap_time(row);
        const float next_time = get_result_best_lap_time(next);
        return (time > next_time && next_time != 0.0f) || (time == 0.0f && next_time > 0.0f);
    }
    return row.overall_position > next.overall_position;
}

struct t_listed_row {
    t_result_row* row;
    int32_t category;  // the category whose rows hold it
};

void bubble_sort(int32_t session, t_listed_row* rows, int32_t count)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (moves_behind(session, *rows[i].row, *rows[i + 1].row)) {
                std::swap(rows[i], rows[i + 1]);
                swapped = true;
            }
        }
    }
}

void sort_category_in_place(int32_t session, t_result_row* rows, int32_t count)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (moves_behind(session, rows[i], rows[i + 1])) {
                std::swap(rows[i], rows[i + 1]);
                swapped = true;
            }
        }
    }
}

void choose_fastest_laps()
{
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        uint8_t& fastest = state.race.fastest_lap_rows[category];
        for (int32_t index = 0; index < category_row_count(category); ++index) {
            const t_result_row& row = state.race.race_rows[category][index];
            const float time = get_result_best_lap_time(row);
            if (time <= 0.0f || row.not_classified != 0) {
                continue;
            }
            if (fastest == NO_FASTEST_LAP ||
                get_result_best_lap_time(state.race.race_rows[category][fastest]) > time) {
                fastest = static_cast<uint8_t>(index);
            }
        }
    }
}

void unlock_tracks_for_class_wins()
{
    const int32_t field = get_race_option_flag();
    if (state.race.race_results_valid == 0 ||
        (field != FIELD_SIZE_ALL_CATEGORIES && field != FIELD_SIZE_PLAYER_CATEGORY)) {
        return;
    }
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        const t_result_row* row = find_player_result(SESSION_TYPE_RACE, player);
        if (row == nullptr || row->class_position != 0) {
            continue;
        }
        const int32_t track = get_current_track_index();
        if (get_game_type() == GAME_TYPE_CHALLENGE && track >= 0) {
            unlock_track(track);
        } else if (get_game_type() == GAME_TYPE_CHAMPIONSHIP && track >= CHAMPIONSHIP_UNLOCK_FIRST_TRACK &&
                   track < TRACK_LIMIT) {
            unlock_track(track);
        }
    }
}

}  // namespace

void setup_race_grid()
{
    set_weekend_repeat_flag(0);
    set_race_grid_mark(1);
    race_weekend.qualifying_results_valid = 0;
    clear_race_weekend();
    clear_new_lap_record();
    clear_race_session_extras();
    for (int32_t& weather : race_weekend.session_weather) {
        weather = get_weather_setting();
    }
    if (get_race_option_flag() == FIELD_SIZE_VERSUS || get_game_type() == GAME_TYPE_TIME_TRIAL) {
        add_human_drivers_only();
    } else {
        add_computer_and_human_drivers();
    }
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        const int32_t driver_index = get_player_driver(player);
        race_weekend.practice_rows[player].driver_index = static_cast<uint8_t>(driver_index);
        if (!has_qualifying_row(driver_index)) {
            add_driver_to_grid(get_driver(driver_index));
        }
    }
    int32_t total = 0;
    for (uint8_t count : race_weekend.category_counts) {
        total += count;
    }
    race_weekend.car_count = static_cast<uint8_t>(total);
    set_game_flow_flag(GAME_FLOW_GRID_SET_UP, 1);
}

void add_driver_to_grid(t_driver_record* driver)
{
    if (driver == nullptr) {
        return;
    }
    const int32_t category = std::max(0, get_driver_category(driver));
    check_category(category);
    uint8_t& count = race_weekend.category_counts[category];
    if (count >= WEEKEND_CATEGORY_CAPACITY) {
        return;  // a full category takes no more cars
    }
    const auto index = static_cast<uint8_t>(get_driver_index(driver));
    race_weekend.entries[category][count] = index;
    race_weekend.qualifying_rows[category][count].driver_index = index;
    state.race.race_rows[category][count].driver_index = index;
    ++count;
}

void clear_race_weekend()
{
    race_weekend.session_type = SESSION_TYPE_NONE;
    race_weekend.car_count = 0;
    std::memset(race_weekend.category_counts, 0, sizeof(race_weekend.category_counts));
    std::memset(race_weekend.entries, EMPTY_RESULT_DRIVER, sizeof(race_weekend.entries));
    race_weekend.qualifying_results_valid = 0;
    for (t_result_row& row : race_weekend.practice_rows) {
        clear_row(row);
    }
    for (auto& category : race_weekend.qualifying_rows) {
        for (t_result_row& row : category) {
            clear_row(row);
        }
    }
    for (auto& category : state.race.race_rows) {
        for (t_result_row& row : category) {
            clear_row(row);
        }
    }
    std::memset(state.race.fastest_lap_rows, NO_FASTEST_LAP, sizeof(state.race.fastest_lap_rows));
    state.race.race_results_valid = 0;
}

void set_results_valid(int32_t session, int32_t valid)
{
    if (session == SESSION_TYPE_QUALIFYING) {
        race_weekend.qualifying_results_valid = static_cast<uint8_t>(valid);
    } else if (session == SESSION_TYPE_RACE) {
        state.race.race_results_valid = static_cast<uint8_t>(valid);
    } else {
        fatal_error("G_RACE: trying to set valid flag of results for unknown session");
    }
}

int32_t results_valid(int32_t session)
{
    if (session == SESSION_TYPE_QUALIFYING) {
        return race_weekend.qualifying_results_valid;
    }
    if (session == SESSION_TYPE_RACE) {
        return state.race.race_results_valid;
    }
    fatal_error("g_race.c: trying to check validity of results for unknown session");
}

t_result_row* get_session_result(int32_t session, int32_t category, int32_t index)
{
    if (session == SESSION_TYPE_PRACTICE) {
        return index >= 0 && index < WEEKEND_PLAYER_LIMIT ? &race_weekend.practice_rows[index] : nullptr;
    }
    auto rows = session_rows(session);
    if (rows == nullptr) {
        fatal_error("g_race.c: trying to get result for unknown session");
    }
    check_category(category);
    return index >= 0 && index < WEEKEND_CATEGORY_CAPACITY ? &rows[category][index] : nullptr;
}

t_result_row* find_driver_result(int32_t session, const t_driver_record* driver)
{
    if (driver == nullptr) {
        return nullptr;
    }
    const int32_t wanted = get_driver_index(driver);
    if (session == SESSION_TYPE_PRACTICE) {
        for (t_result_row& row : race_weekend.practice_rows) {
            if (row.driver_index == wanted) {
                return &row;
            }
        }
        return nullptr;
    }
    auto rows = session_rows(session);
    if (rows == nullptr) {
        fatal_error("g_race.c: trying to get result for unknown session");
    }
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        for (t_result_row& row : rows[category]) {
            if (row.driver_index == wanted) {
                return &row;
            }
        }
    }
    return nullptr;
}

t_result_row* find_player_result(int32_t session, int32_t player)
{
    return find_driver_result(session, get_driver(get_player_driver(player)));
}

float get_result_best_lap_time(const t_result_row& row)
{
    float total = 0.0f;
    for (float split : row.best_lap_splits) {
        total += split;
    }
    return total;
}

float get_result_sector_time(const t_result_row& row, int32_t sector)
{
    float total = 0.0f;
    const int32_t first = std::clamp(sector, 0, 2) * SPLITS_PER_SECTOR;
    for (int32_t split = first; split < first + SPLITS_PER_SECTOR; ++split) {
        total += row.best_lap_splits[split];
    }
    return total;
}

float get_result_lap_total(const t_result_row& row, int32_t lap)
{
    float total = 0.0f;
    for (float split : row.lap_splits[std::clamp(lap, 0, RESULT_LAP_ROWS - 1)]) {
        total += split;
    }
    return total;
}

float get_result_lap_sector_time(const t_result_row& row, int32_t lap, int32_t sector)
{
    float total = 0.0f;
    const auto& splits = row.lap_splits[std::clamp(lap, 0, RESULT_LAP_ROWS - 1)];
    const int32_t first = std::clamp(sector, 0, 2) * SPLITS_PER_SECTOR;
    for (int32_t split = first; split < first + SPLITS_PER_SECTOR; ++split) {
        total += splits[split];
    }
    return total;
}

t_team_record* get_result_team(const t_result_row& row)
{
    const t_driver_record* driver =
        row.driver_index < DRIVER_COUNT ? get_driver(row.driver_index) : nullptr;  // none for 0xFF
    return driver != nullptr ? get_driver_team(driver) : nullptr;
}

t_result_row* set_result_row(int32_t session, const t_driver_record* driver, int32_t overall_position,
                             int32_t class_position, float race_time, const float* best_lap_splits,
                             const float (*lap_splits)[RESULT_SPLIT_COUNT], int32_t laps_completed,
                             int32_t not_classified)
{
    t_result_row* row = find_driver_result(session, driver);
    if (row == nullptr) {
        return nullptr;
    }
    row->overall_position = static_cast<int8_t>(overall_position);
    row->class_position = static_cast<int8_t>(class_position);
    row->race_time = race_time;
    if (best_lap_splits != nullptr) {
        std::copy_n(best_lap_splits, RESULT_SPLIT_COUNT, row->best_lap_splits);
    }
    if (lap_splits != nullptr) {
        std::memcpy(row->lap_splits, lap_splits, sizeof(row->lap_splits));
    }
    row->laps_completed = static_cast<int16_t>(laps_completed);
    row->not_classified = not_classified;
    return row;
}

void classify_session(int32_t session)
{
    auto rows = session_rows(session);
    if (rows == nullptr) {
        return;
    }
    std::array<t_listed_row, CLASSIFY_LIMIT> list{};
    int32_t count = 0;
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < category_row_count(category); ++index) {
            list[static_cast<std::size_t>(count++)] = {&rows[category][index], category};
        }
    }
    bubble_sort(session, list.data(), count);
    std::array<int32_t, WEEKEND_CATEGORY_COUNT> numbered{};
    for (int32_t place = 0; place < count; ++place) {
        const t_listed_row& listed = list[static_cast<std::size_t>(place)];
        listed.row->overall_position = static_cast<int8_t>(place);
        listed.row->class_position =
            static_cast<int8_t>(numbered[static_cast<std::size_t>(listed.category)]++);
    }
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        sort_category_in_place(session, rows[category], category_row_count(category));
    }
    if (session == SESSION_TYPE_RACE) {
        choose_fastest_laps();
    }
}

t_result_row* get_fastest_lap_result(int32_t category)
{
    check_category(category);
    const uint8_t index = state.race.fastest_lap_rows[category];
    return index == NO_FASTEST_LAP ? nullptr : &state.race.race_rows[category][index];
}

void set_session_type(int32_t type)
{
    race_weekend.session_type = type;
}

int32_t get_session_type()
{
    return race_weekend.session_type;
}

int32_t* get_weather_table()
{
    return race_weekend.session_weather;
}

int32_t is_standings_race()
{
    const int32_t game_type = get_game_type();
    return get_session_type() == SESSION_TYPE_RACE &&
                   (game_type == GAME_TYPE_SINGLE_RACE || game_type == GAME_TYPE_CHAMPIONSHIP ||
                    game_type == GAME_TYPE_CHALLENGE)
               ? 1
               : 0;
}

void set_car_record_pair(int32_t slot, int32_t first, int32_t second)
{
    if (slot >= 0 && slot < WEEKEND_PLAYER_LIMIT) {
        state.race.pairs[slot] = {first, second};
    }
}

void get_car_record_pair(int32_t slot, int32_t& first, int32_t& second)
{
    const t_car_record_pair pair =
        slot >= 0 && slot < WEEKEND_PLAYER_LIMIT ? state.race.pairs[slot] : t_car_record_pair{-1, 0};
    first = pair.first;
    second = pair.second;
}

void record_best_split(int32_t player, int32_t split, float value, int32_t lap)
{
    if (player < 0 || player >= WEEKEND_PLAYER_LIMIT || split < 0 || split >= RESULT_SPLIT_COUNT) {
        return;
    }
    t_best_split_row& row = state.race.best_splits[player];
    if (value > row.values[split]) {
        row.values[split] = value;
        row.lap_tags[split] = static_cast<uint8_t>(lap);
    }
}

const t_best_split_row& get_best_split_row(int32_t player)
{
    return state.race.best_splits[std::clamp(player, 0, WEEKEND_PLAYER_LIMIT - 1)];
}

int32_t check_lap_record(int32_t player, float lap_time)
{
    if (get_replay_mode() == REPLAY_MODE_PLAYING || get_human_player_count() == 0 || lap_time <= 0.0f) {
        return -1;
    }
    t_track_record* track = get_current_track();
    const int32_t category = get_player_category(player);
    if (track == nullptr || category < 0 || category >= TRACK_RECORD_CATEGORIES) {
        return -1;
    }
    t_lap_entry& entry = track->record_laps[category];
    if (entry.time != 0.0f && entry.time <= lap_time) {
        return -1;
    }
    entry.time = lap_time;
    const t_driver_record* driver = get_driver(get_player_driver(player));
    if (driver != nullptr) {
        copy_wide_name(entry.driver_name, driver->name);
    }
    entry.team_id = static_cast<int16_t>(get_player_team_id(player));
    state.new_lap_record = {category, player, &entry};
    return 0;
}

int32_t get_new_lap_record()
{
    return state.new_lap_record.category;
}

int32_t get_new_lap_record_player()
{
    return state.new_lap_record.player;
}

void clear_new_lap_record()
{
    state.new_lap_record = {};
}

void set_lap_record_name(const char16_t* name)
{
    if (state.new_lap_record.entry != nullptr && name != nullptr) {
        copy_wide_name(state.new_lap_record.entry->driver_name, name);
        clear_new_lap_record();
    }
    set_game_data_changed(1);
}

void end_race_weekend()
{
    unlock_tracks_for_class_wins();
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP && is_career_test_session() == 0) {
        start_championship_race(1);
    }
    clear_race_weekend();
    clear_replay_available();
    set_race_grid_mark(get_game_type() == GAME_TYPE_CHAMPIONSHIP ? 2 : 0);
    set_game_flow_flag(GAME_FLOW_GRID_SET_UP, 0);
}

void save_race_weekend_record()
{
    state.set_aside = race_weekend;
}

void restore_race_weekend_record()
{
    race_weekend = state.set_aside;
}

namespace {

bool row_valid(const t_result_row& row)
{
    const bool driver_valid = row.driver_index == EMPTY_RESULT_DRIVER || row.driver_index < DRIVER_COUNT;
    const auto position_valid = [](int8_t position) { return position >= -1 && position < CLASSIFY_LIMIT; };
    return driver_valid && position_valid(row.overall_position) && position_valid(row.class_position) &&
           row.laps_completed >= 0;
}

bool weekend_valid(const race_weekend_record& weekend)
{
    if (weekend.session_type < SESSION_TYPE_PRACTICE || weekend.session_type > SESSION_TYPE_NONE ||
        weekend.qualifying_results_valid > 1) {
        return false;
    }
    int32_t total = 0;
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        const int32_t count = weekend.category_counts[category];
        if (count > WEEKEND_CATEGORY_CAPACITY) {
            return false;
        }
        for (int32_t slot = 0; slot < count; ++slot) {
            if (weekend.entries[category][slot] >= DRIVER_COUNT) {
                return false;
            }
        }
        total += count;
    }
    if (weekend.car_count != total) {
        return false;
    }
    for (const int32_t weather : weekend.session_weather) {
        if (weather < 0 || weather >= WEATHER_COUNT) {
            return false;
        }
    }
    const auto rows_valid = [](std::span<const t_result_row> rows) {
        return std::all_of(rows.begin(), rows.end(), row_valid);
    };
    return rows_valid(weekend.practice_rows) &&
           std::all_of(std::begin(weekend.qualifying_rows), std::end(weekend.qualifying_rows),
                       [&](const auto& category) { return rows_valid(category); });
}

}  // namespace

int32_t pack_race_weekend_data(t_bit_pack_buffer* buffer, int32_t write)
{
    if (write != 0) {
        pack_bytes(buffer, &race_weekend, sizeof(race_weekend));
    }
    return sizeof(race_weekend);
}

int32_t unpack_race_weekend_data(t_bit_pack_buffer* buffer)
{
    auto loaded = std::make_unique<race_weekend_record>();
    unpack_bytes(buffer, loaded.get(), sizeof(race_weekend_record));
    if (!weekend_valid(*loaded)) {
        debug_log_printf("G_RACE: a loaded race weekend holds counts or indices out of range");
        return -1;
    }
    race_weekend = *loaded;
    return sizeof(race_weekend);
}
