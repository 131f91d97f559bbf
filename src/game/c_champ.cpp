#include "game/c_champ.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

#include "databases/db_driver.h"
#include "databases/db_reader.h"
#include "databases/db_tags.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr const char* CHAMPIONSHIP_FILE = "data\\champ.dat";
constexpr int32_t SCHEDULE_CAPACITY = 32;  // rows the file may hold
constexpr float DEFAULT_ALTERNATE_TRACK_PROBABILITY = 0.5f;
constexpr float UNRACED_PERFORMANCE = 0.5f;
constexpr int32_t WINNER_POINTS = 10;
constexpr int32_t FASTEST_LAP_POINTS = 1;
constexpr float RANDOM_SCALE = 3.0518509e-05f;  // 1 / 32767

// Points by class position.
constexpr std::array<int32_t, 16> POSITION_POINTS = {10, 6, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The category weights of the drivers' rating: A counts three times, C once.
constexpr std::array<int32_t, CHAMPIONSHIP_CATEGORY_COUNT> RATING_WEIGHTS = {3, 2, 1};

// The counters of a driver's and a team's statistics block.
enum t_championship_statistic : int32_t {
    STATISTIC_WINS = 0,
    STATISTIC_NOT_CLASSIFIED = 1,
    STATISTIC_RACES = 2,
    STATISTIC_PODIUMS = 3,
    STATISTIC_SEASONS = 4,
    STATISTIC_FASTEST_LAPS = 5,
    STATISTIC_POINTS = 6,
    STATISTIC_POLE_POSITIONS = 7,
    STATISTIC_CHAMPIONSHIPS = 8,
};

// The ranking number of a season's final position: category A from 1, B from 21, C from 51.
constexpr std::array<int32_t, CHAMPIONSHIP_CATEGORY_COUNT> RANKING_BASES = {1, 21, 51};

// The season-performance adjustment by the team's status, 0 to 4 and above.
constexpr std::array<float, 5> STATUS_ADJUSTMENTS = {-0.1f, -0.05f, 0.0f, 0.05f, 0.1f};

// Keys of the teams that a category win unlocks (the TEAM_ID list).
constexpr int32_t TEAM_KEY_ROCKINGHAM = 0;
constexpr int32_t TEAM_KEY_LISTER_PRO = 2;
constexpr int32_t TEAM_KEY_PILBEAM = 3;
constexpr int32_t TEAM_KEY_SINTURA = 11;

constexpr int32_t CATEGORY_A = 0;
constexpr int32_t CATEGORY_B = 1;
constexpr int32_t CATEGORY_C = 2;
constexpr int32_t NO_CATEGORY_PLAYER = 3;

struct t_championship_state {
    std::array<std::array<int32_t, SEASON_RACE_LIMIT>, SCHEDULE_CAPACITY> schedules;
    std::array<int32_t, CHAMPIONSHIP_CATEGORY_COUNT> schedule_counts;
    int32_t schedule_rows;
    float alternate_track_probability = DEFAULT_ALTERNATE_TRACK_PROBABILITY;
    championship_record record;
    championship_record set_aside;
    bool exists;
};

t_championship_state state{};

bool valid_category(int32_t category)
{
    return category >= 0 && category < CHAMPIONSHIP_CATEGORY_COUNT;
}

bool valid_race(int32_t race)
{
    return race >= 0 && race < std::min(state.record.race_count, SEASON_RACE_LIMIT);
}

const t_standings_row* standings_row(int32_t category, int32_t row)
{
    if (!valid_category(category) || row < 0 || row >= STANDINGS_ROW_COUNT) {
        return nullptr;
    }
    return &state.record.standings[category][row];
}

void clear_record(championship_record& record)
{
    std::memset(&record, 0, sizeof(record));
    for (auto& category : record.standings) {
        for (t_standings_row& row : category) {
            row.driver = NO_STANDINGS_DRIVER;
            std::fill(std::begin(row.race_positions), std::end(row.race_positions), NOT_RACED);
        }
    }
    for (auto& player : record.performance) {
        std::fill(std::begin(player), std::end(player), UNRACED_PERFORMANCE);
    }
}

bool same_word(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A schedule entry: a track keyword, or anything else for no race.
int32_t read_schedule_entry(t_memory_file* file)
{
    char word[FILE_TAG_WORD_LENGTH] = {};
    file_tag_skip_white_space(file);
    file_tag_get_next_word(file, word, FILE_TAG_WORD_LENGTH);
    for (int32_t track = 0; track < track_id_list.count; ++track) {
        if (same_word(word, track_id_list.names[track])) {
            return track;
        }
    }
    return NO_SCHEDULED_TRACK;
}

void read_schedule(t_memory_file* file, int32_t category)
{
    std::array<int32_t, SEASON_RACE_LIMIT> row{};
    for (int32_t& entry : row) {
        entry = read_schedule_entry(file);
    }
    if (state.schedule_rows < SCHEDULE_CAPACITY) {
        state.schedules[static_cast<std::size_t>(state.schedule_rows)] = row;
        ++state.schedule_rows;
        ++state.schedule_counts[static_cast<std::size_t>(category)];
    }
}

int32_t count_scheduled_races(int32_t schedule_row)
{
    const auto& row = state.schedules[static_cast<std::size_t>(schedule_row)];
    int32_t count = 0;
    while (count < SEASON_RACE_LIMIT && row[static_cast<std::size_t>(count)] != NO_SCHEDULED_TRACK) {
        ++count;
    }
    return count;
}

// The lowest category any human player drives in; NO_CATEGORY_PLAYER without one.
int32_t lowest_player_category()
{
    int32_t lowest = NO_CATEGORY_PLAYER;
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        const int32_t category = get_player_category(player);
        if (valid_category(category)) {
            lowest = std::min(lowest, category);
        }
    }
    return lowest;
}

bool player_in_category(int32_t category)
{
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        if (get_player_category(player) == category) {
            return true;
        }
    }
    return false;
}

t_driver_record* standings_driver(const t_standings_row& row)
{
    return row.driver >= 0 && row.driver < DRIVER_COUNT ? get_driver(row.driver) : nullptr;
}

int32_t row_race_points(const t_standings_row& row, int32_t race)
{
    const int32_t position = row.race_positions[race];
    if (position == NOT_RACED) {
        return 0;
    }
    const int32_t classified = row.race_unclassified[race] != 0 ? 0 : get_position_points(position);
    return classified + (row.race_fastest_lap[race] != 0 ? FASTEST_LAP_POINTS : 0);
}

void add_statistic(t_category_statistics& block, t_championship_statistic statistic, int32_t amount)
{
    int16_t& counter = block[static_cast<std::size_t>(statistic)];
    counter = static_cast<int16_t>(counter + amount);
}

// One result row's scoring into the standings and both statistics blocks.
void score_result_row(int32_t category, int32_t finish, const t_result_row& result, bool fastest_lap)
{
    const int32_t row_index = find_driver_standing(result.driver_index);
    if (row_index < 0 || get_driver_category(get_driver(result.driver_index)) != category) {
        return;
    }
    t_standings_row& row = state.record.standings[category][row_index];
    const int32_t race = state.record.current_race;
    const bool unclassified = result.not_classified != 0;
    row.race_positions[race] = finish;
    row.race_unclassified[race] = unclassified ? 1 : 0;
    row.race_fastest_lap[race] = fastest_lap ? 1 : 0;
    const int32_t points = row_race_points(row, race);

    t_driver_record* driver = get_driver(result.driver_index);
    driver->season_points = static_cast<int16_t>(driver->season_points + points);
    // The pole is the driver's own: its qualifying row, wherever it finished the race.
    const t_result_row* qualifying = find_driver_result(SESSION_TYPE_QUALIFYING, driver);
    const bool pole = qualifying != nullptr && qualifying->class_position == 0;
    t_team_record* team = get_driver_team(driver);
    for (t_category_statistics* block : {&driver->category_statistics[static_cast<std::size_t>(category)],
                                         team != nullptr ? &team->statistics : nullptr}) {
        if (block == nullptr) {
            continue;
        }
        add_statistic(*block, STATISTIC_RACES, 1);
        add_statistic(*block, STATISTIC_POINTS, points);
        add_statistic(*block, STATISTIC_WINS, finish == 0 ? 1 : 0);
        add_statistic(*block, STATISTIC_PODIUMS, finish < 3 ? 1 : 0);
        add_statistic(*block, STATISTIC_FASTEST_LAPS, fastest_lap ? 1 : 0);
        add_statistic(*block, STATISTIC_NOT_CLASSIFIED, unclassified ? 1 : 0);
        add_statistic(*block, STATISTIC_POLE_POSITIONS, pole ? 1 : 0);
    }
}

void score_category(int32_t category)
{
    const t_result_row* fastest = get_fastest_lap_result(category);
    for (int32_t finish = 0; finish < WEEKEND_CATEGORY_CAPACITY; ++finish) {
        const t_result_row* result = get_session_result(SESSION_TYPE_RACE, category, finish);
        if (result == nullptr || result->driver_index == EMPTY_RESULT_DRIVER) {
            continue;
        }
        score_result_row(category, finish, *result, result == fastest);
    }
}

int32_t season_points(const t_standings_row& row)
{
    const t_driver_record* driver = standings_driver(row);
    return driver != nullptr ? driver->season_points : 0;
}

// Whether the lower row should stand above the upper: more points, else more finishes in the
// first place where the two differ, from winner down.
bool ranks_above(const t_standings_row& lower, const t_standings_row& upper)
{
    const int32_t lower_points = season_points(lower);
    const int32_t upper_points = season_points(upper);
    if (upper_points != lower_points) {
        return upper_points < lower_points;
    }
    for (int32_t position = 0; position < STANDINGS_ROW_COUNT; ++position) {
        int32_t upper_count = 0;
        int32_t lower_count = 0;
        for (int32_t race = 0; race < SEASON_RACE_LIMIT; ++race) {
            upper_count += upper.race_positions[race] == position ? 1 : 0;
            lower_count += lower.race_positions[race] == position ? 1 : 0;
        }
        if (upper_count != lower_count) {
            return upper_count < lower_count;
        }
    }
    return false;
}

void order_standings(int32_t category)
{
    const int32_t count = get_standings_count(category);
    auto& rows = state.record.standings[category];
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (ranks_above(rows[i + 1], rows[i])) {
                std::swap(rows[i], rows[i + 1]);
                swapped = true;
            }
        }
    }
}

int32_t player_race_points(int32_t player)
{
    const int32_t driver = get_player_driver(player);
    const int32_t category =
        get_driver_category(driver >= 0 && driver < DRIVER_COUNT ? get_driver(driver) : nullptr);
    const int32_t row = find_driver_standing(driver);
    if (!valid_category(category) || row < 0) {
        return 0;
    }
    return row_race_points(state.record.standings[category][row], state.record.current_race);
}

int32_t player_rating(int32_t player)
{
    const int32_t index = get_player_driver(player);
    if (index < 0 || index >= DRIVER_COUNT) {
        return 0;
    }
    const t_driver_record* driver = get_driver(index);
    int32_t rating = 0;
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        const t_category_statistics& block = driver->category_statistics[static_cast<std::size_t>(category)];
        const int32_t weight = RATING_WEIGHTS[static_cast<std::size_t>(category)];
        rating += weight * block[STATISTIC_POINTS] / (block[STATISTIC_SEASONS] + 1);
    }
    return rating;
}

void unlock_for_category_win(int32_t player)
{
    const int32_t driver = get_player_driver(player);
    const int32_t category = get_player_category(player);
    if (!valid_category(category) || get_standings_driver(category, 0) != driver || driver < 0) {
        return;
    }
    switch (category) {
    case CATEGORY_A:
        if (get_skill_level() == SKILL_LEVEL_NORMAL || get_skill_level() == SKILL_LEVEL_HARD) {
            unlock_extreme_skill();
            unlock_team(TEAM_KEY_ROCKINGHAM);
        } else {
            unlock_team(TEAM_KEY_PILBEAM);
        }
        break;
    case CATEGORY_B:
        unlock_team(TEAM_KEY_LISTER_PRO);
        break;
    case CATEGORY_C:
        unlock_team(TEAM_KEY_SINTURA);
        break;
    default:
        break;
    }
}

void close_season()
{
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        const int32_t count = get_standings_count(category);
        for (int32_t final_position = 0; final_position < count; ++final_position) {
            t_driver_record* driver = standings_driver(state.record.standings[category][final_position]);
            if (driver == nullptr) {
                continue;
            }
            t_team_record* team = get_driver_team(driver);
            for (t_category_statistics* block :
                 {&driver->category_statistics[static_cast<std::size_t>(category)],
                  team != nullptr ? &team->statistics : nullptr}) {
                if (block != nullptr) {
                    add_statistic(*block, STATISTIC_SEASONS, 1);
                    add_statistic(*block, STATISTIC_CHAMPIONSHIPS, final_position == 0 ? 1 : 0);
                }
            }
            driver->last_final_position = static_cast<uint8_t>(final_position);
            driver->ranking =
                static_cast<uint8_t>(RANKING_BASES[static_cast<std::size_t>(category)] + final_position);
        }
        // Each team's best final position is the better standings row of its drivers.
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            t_team_record* team = get_team(category, index);
            for (int32_t final_position = 0; final_position < count; ++final_position) {
                const t_driver_record* driver =
                    standings_driver(state.record.standings[category][final_position]);
                if (driver != nullptr && get_driver_team(driver) == team) {
                    team->best_final_position = static_cast<uint8_t>(final_position);
                    break;
                }
            }
        }
    }
}

// The drivers' season points follow from the standings' race columns; a loaded record gives
// them back that way, since the drivers' saved state does not hold them.
void restore_season_points()
{
    for (auto& category : state.record.standings) {
        for (const t_standings_row& row : category) {
            t_driver_record* driver = standings_driver(row);
            if (driver == nullptr) {
                continue;
            }
            int32_t points = 0;
            for (int32_t race = 0; race < SEASON_RACE_LIMIT; ++race) {
                points += row_race_points(row, race);
            }
            driver->season_points = static_cast<int16_t>(points);
        }
    }
}

}  // namespace

void load_championship_database()
{
    state.schedule_rows = 0;
    state.schedule_counts = {};
    state.alternate_track_probability = DEFAULT_ALTERNATE_TRACK_PROBABILITY;
    t_memory_file* file = open_memory_file(CHAMPIONSHIP_FILE);
    if (file != nullptr) {
        for (;;) {
            const int32_t tag = read_data_tag(file);
            if (tag == FILE_TAG_END) {
                break;
            }
            switch (tag) {
            case TAG_CHAMPIONSHIP_ALTERNATE_TRACK_PROBABILITY:
                state.alternate_track_probability = file_tag_get_next_float(file);
                break;
            case TAG_CHAMPIONSHIP_SCHEDULE_CAT_A:
                read_schedule(file, CATEGORY_A);
                break;
            case TAG_CHAMPIONSHIP_SCHEDULE_CAT_B:
                read_schedule(file, CATEGORY_B);
                break;
            case TAG_CHAMPIONSHIP_SCHEDULE_CAT_C:
                read_schedule(file, CATEGORY_C);
                break;
            default:
                close_memory_file(file);
                fatal_error("c_champ.c: unknown file tag");
            }
        }
        close_memory_file(file);
    }
    if (state.schedule_rows < SEASON_SCHEDULE_LIMIT) {
        fatal_error("c_champ.c: not enought schedule types in dat file");
    }
}

float get_alternate_track_probability()
{
    return state.alternate_track_probability;
}

int32_t get_schedule_count(int32_t category)
{
    return valid_category(category) ? state.schedule_counts[static_cast<std::size_t>(category)] : 0;
}

int32_t get_schedule_race_count(int32_t schedule_row)
{
    if (schedule_row < 0 || schedule_row >= state.schedule_rows) {
        return 0;
    }
    return count_scheduled_races(schedule_row);
}

championship_record& get_championship_record()
{
    if (!state.exists) {
        clear_record(state.record);
        state.exists = true;
    }
    return state.record;
}

bool championship_record_exists()
{
    return state.exists;
}

void forget_championship_record()
{
    state.exists = false;
    clear_record(state.record);
}

void schedule_championship_season()
{
    championship_record& record = get_championship_record();
    const int32_t category = lowest_player_category();
    int32_t before = 0;
    int32_t schedules = 0;
    for (int32_t c = 0; c < std::min(category + 1, CHAMPIONSHIP_CATEGORY_COUNT); ++c) {
        if (c < category) {
            before += state.schedule_counts[static_cast<std::size_t>(c)];
        } else {
            schedules = state.schedule_counts[static_cast<std::size_t>(c)];
        }
    }
    const float draw = static_cast<float>(c_library_random()) * RANDOM_SCALE * static_cast<float>(schedules);
    const int32_t pick = std::clamp(static_cast<int32_t>(draw), 0, std::max(schedules - 1, 0));
    record.schedule_row =
        std::clamp(pick + before, 0, std::min(SEASON_SCHEDULE_LIMIT, state.schedule_rows) - 1);
    record.race_count = count_scheduled_races(record.schedule_row);
    if (player_in_category(CATEGORY_A)) {
        record.tier = 2;
    } else if (player_in_category(CATEGORY_B)) {
        record.tier = std::max(record.tier, 1);
    }
    // A new season's standings start without races and without points.
    for (auto& rows : record.standings) {
        for (t_standings_row& row : rows) {
            std::fill(std::begin(row.race_positions), std::end(row.race_positions), NOT_RACED);
            std::fill(std::begin(row.race_unclassified), std::end(row.race_unclassified), 0);
            std::fill(std::begin(row.race_fastest_lap), std::end(row.race_fastest_lap), 0);
            if (t_driver_record* driver = standings_driver(row)) {
                driver->season_points = 0;
            }
        }
    }
    start_championship_race(0);
}

void start_championship_race(int32_t advance)
{
    championship_record& record = get_championship_record();
    if (advance == 1) {
        ++record.current_race;
    }
    t_track_record* track = get_schedule_track(record.current_race);
    set_selected_track(track);
    set_weather_setting(0);
    if (track != nullptr && record.seasons > 0 && get_player_track_flag(0, track->track_id) != 0) {
        choose_random_weather(state.alternate_track_probability);
    }
}

int32_t score_championship_race()
{
    championship_record& record = get_championship_record();
    set_game_data_changed(1);
    if (!valid_race(record.current_race)) {
        return 0;
    }
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        score_category(category);
    }
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        order_standings(category);
    }
    const int32_t players = std::min(get_human_player_count(), CHAMPIONSHIP_PLAYER_COUNT);
    for (int32_t player = 0; player < players; ++player) {
        record.performance[player][record.current_race] =
            static_cast<float>(player_race_points(player) / WINNER_POINTS);
    }
    for (int32_t player = 0; player < players; ++player) {
        record.rating[player] = player_rating(player);
    }
    if (record.current_race < record.race_count - 1) {
        return 1;
    }
    for (int32_t player = 0; player < players; ++player) {
        unlock_for_category_win(player);
    }
    close_season();
    return 0;
}

void end_season()
{
    championship_record& record = get_championship_record();
    record.current_race = 0;
    ++record.seasons;
    set_game_data_changed(1);
    for (auto& player : record.performance) {
        std::fill(std::begin(player), std::end(player), UNRACED_PERFORMANCE);
    }
    set_game_flow_flag(GAME_FLOW_NEW_SEASON_SET_UP, 0);
    record.transfers_done = 0;
}

int32_t get_championship_race_index()
{
    return state.record.current_race;
}

int32_t get_championship_race_count()
{
    return state.record.race_count;
}

int32_t get_championship_seasons()
{
    return state.record.seasons;
}

int32_t get_transfers_done()
{
    return state.record.transfers_done;
}

void set_transfers_done(int32_t done)
{
    get_championship_record().transfers_done = done;
}

int32_t get_standings_driver(int32_t category, int32_t row)
{
    const t_standings_row* entry = standings_row(category, row);
    return entry != nullptr ? entry->driver : NO_STANDINGS_DRIVER;
}

int32_t get_standings_count(int32_t category)
{
    int32_t count = 0;
    while (count < STANDINGS_ROW_COUNT && get_standings_driver(category, count) != NO_STANDINGS_DRIVER) {
        ++count;
    }
    return count;
}

int32_t get_standings_race_position(int32_t category, int32_t row, int32_t race)
{
    const t_standings_row* entry = standings_row(category, row);
    return entry != nullptr && valid_race(race) ? entry->race_positions[race] : NOT_RACED;
}

int32_t get_standings_race_unclassified(int32_t category, int32_t row, int32_t race)
{
    const t_standings_row* entry = standings_row(category, row);
    return entry != nullptr && valid_race(race) ? entry->race_unclassified[race] : -1;
}

int32_t get_standings_race_fastest_lap(int32_t category, int32_t row, int32_t race)
{
    const t_standings_row* entry = standings_row(category, row);
    return entry != nullptr && valid_race(race) ? entry->race_fastest_lap[race] : -1;
}

int32_t get_standings_race_points(int32_t category, int32_t row, int32_t race)
{
    const t_standings_row* entry = standings_row(category, row);
    return entry != nullptr && valid_race(race) ? row_race_points(*entry, race) : 0;
}

int32_t find_driver_standing(int32_t driver_index)
{
    if (driver_index < 0 || driver_index >= DRIVER_COUNT) {
        return -1;
    }
    const int32_t category = get_driver_category(get_driver(driver_index));
    if (!valid_category(category)) {
        return -1;
    }
    for (int32_t row = 0; row < get_standings_count(category); ++row) {
        if (state.record.standings[category][row].driver == driver_index) {
            return row;
        }
    }
    return -1;
}

t_track_record* get_schedule_track(int32_t race)
{
    if (!valid_race(race) || state.schedule_rows == 0) {
        return nullptr;
    }
    const int32_t row = std::clamp(state.record.schedule_row, 0, state.schedule_rows - 1);
    const int32_t track = state.schedules[static_cast<std::size_t>(row)][static_cast<std::size_t>(race)];
    return track >= 0 && track < TRACK_COUNT ? get_track(track) : nullptr;
}

int32_t get_track_skill_value()
{
    const t_track_record* track = get_schedule_track(state.record.current_race);
    if (track == nullptr) {
        return 0;
    }
    const int32_t level = std::clamp(get_skill_level(), 0, TRACK_RACE_LENGTH_LEVELS - 1);
    const int32_t tier = std::clamp(state.record.tier, 0, TRACK_RECORD_CATEGORIES - 1);
    return track->race_lengths[level][tier];
}

float get_player_season_performance(int32_t player)
{
    if (player < 0 || player >= CHAMPIONSHIP_PLAYER_COUNT) {
        return 0.0f;
    }
    const int32_t last = std::clamp(state.record.current_race, 0, SEASON_RACE_LIMIT - 1);
    float sum = 0.0f;
    for (int32_t race = 0; race <= last; ++race) {
        sum += state.record.performance[player][race];
    }
    float performance = sum / static_cast<float>(last + 1);
    const int32_t index = get_player_driver(player);
    const t_team_record* team =
        index >= 0 && index < DRIVER_COUNT ? get_driver_team(get_driver(index)) : nullptr;
    if (team != nullptr) {
        // The team's status is its offer-chance preset, 0 to 4.
        const int32_t status =
            std::clamp<int32_t>(team->offer_preset, 0, static_cast<int32_t>(STATUS_ADJUSTMENTS.size()) - 1);
        performance += STATUS_ADJUSTMENTS[static_cast<std::size_t>(status)];
    }
    return performance;
}

int32_t get_player_performance_class(int32_t player)
{
    const float performance = get_player_season_performance(player);
    if (performance > 0.66f) {
        return 0;
    }
    return performance >= 0.35f ? 1 : 2;
}

int32_t get_player_message_flag(int32_t player, int32_t index)
{
    if (player < 0 || player >= CHAMPIONSHIP_PLAYER_COUNT || index < 0 ||
        index >= CHAMPIONSHIP_MESSAGE_FLAG_COUNT) {
        return 0;
    }
    return state.record.message_flags[player][index];
}

void set_player_message_flag(int32_t player, int32_t index, int32_t value)
{
    if (player >= 0 && player < CHAMPIONSHIP_PLAYER_COUNT && index >= 0 &&
        index < CHAMPIONSHIP_MESSAGE_FLAG_COUNT) {
        get_championship_record().message_flags[player][index] = value;
    }
}

int32_t get_player_track_flag(int32_t player, int32_t track)
{
    if (player < 0 || player >= CHAMPIONSHIP_PLAYER_COUNT || track < 0 ||
        track >= CHAMPIONSHIP_TRACK_FLAG_COUNT) {
        return 0;
    }
    return state.record.track_flags[player][track];
}

void set_player_track_flag(int32_t player, int32_t track, int32_t value)
{
    if (player >= 0 && player < CHAMPIONSHIP_PLAYER_COUNT && track >= 0 &&
        track < CHAMPIONSHIP_TRACK_FLAG_COUNT) {
        get_championship_record().track_flags[player][track] = value;
    }
}

int32_t get_player_rating(int32_t player)
{
    return player >= 0 && player < CHAMPIONSHIP_PLAYER_COUNT ? state.record.rating[player] : 0;
}

int32_t get_points_still_available(int32_t from_race, int32_t position)
{
    return (state.record.race_count - from_race) * (WINNER_POINTS + 1 - get_position_points(position - 1));
}

int32_t get_position_points(int32_t class_position)
{
    if (class_position < 0 || class_position >= static_cast<int32_t>(POSITION_POINTS.size())) {
        return 0;
    }
    return POSITION_POINTS[static_cast<std::size_t>(class_position)];
}

namespace {

// The indices a loaded record uses to reach tables: drivers, schedule rows, races, positions.
bool championship_record_valid(const championship_record& record)
{
    const auto within = [](int32_t value, int32_t low, int32_t high) {
        return value >= low && value <= high;
    };
    if (!within(record.tier, 0, 2) || !within(record.schedule_row, 0, SEASON_SCHEDULE_LIMIT - 1) ||
        !within(record.race_count, 0, SEASON_RACE_LIMIT) ||
        !within(record.current_race, 0, SEASON_RACE_LIMIT) || record.seasons < 0) {
        return false;
    }
    for (const auto& category : record.standings) {
        for (const t_standings_row& row : category) {
            if (!within(row.driver, NO_STANDINGS_DRIVER, DRIVER_COUNT - 1)) {
                return false;
            }
            for (const int32_t position : row.race_positions) {
                if (!within(position, NOT_RACED, STANDINGS_ROW_COUNT * CHAMPIONSHIP_CATEGORY_COUNT)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

int32_t pack_championship_data(t_bit_pack_buffer* buffer, int32_t write)
{
    if (write != 0) {
        pack_bytes(buffer, &get_championship_record(), CHAMPIONSHIP_RECORD_SIZE);
    }
    return CHAMPIONSHIP_RECORD_SIZE;
}

int32_t unpack_championship_data(t_bit_pack_buffer* buffer)
{
    auto loaded = std::make_unique<championship_record>();
    unpack_bytes(buffer, loaded.get(), CHAMPIONSHIP_RECORD_SIZE);
    if (!championship_record_valid(*loaded)) {
        debug_log_printf("C_CHAMP: a loaded championship holds counts or indices out of range");
        return -1;
    }
    get_championship_record() = *loaded;
    restore_season_points();
    return CHAMPIONSHIP_RECORD_SIZE;
}

void save_championship_state()
{
    state.set_aside = get_championship_record();
}

void restore_championship_state()
{
    state.record = state.set_aside;
    state.exists = true;
    restore_season_points();
}
