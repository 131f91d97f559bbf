#include "game/c_career.h"

#include <algorithm>
#include <array>

#include "behaviour/ai_driver_rating.h"
#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_champ.h"
#include "game/c_teammsg.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "platform/log.h"

namespace {

constexpr const char* TRANSFER_LOG_FILE = "logfile\\transfers.log";
constexpr float RANDOM_SCALE = 3.0518509e-05f;  // 1 / 32767
constexpr int32_t NO_OFFER_TEAM = -1;
constexpr int32_t NEW_CAREER_SCHEDULE_ROW = 5;
constexpr int32_t CATEGORY_A = 0;
constexpr int32_t CATEGORY_C = 2;
constexpr int32_t HIGHEST_TEAM_STATUS = 4;
constexpr int32_t TEST_TRACK = 0;
constexpr int32_t TEST_WEATHER = 0;
constexpr int32_t LEVEL_SHUFFLE_TOP = 5;   // the random promotions pair levels 5..1 with the one above
constexpr float LEVEL_SWAP_CHANCE = 0.7f;  // a pair swaps when the draw is above this

// The player's standing after a season, which picks the column of the offer-chance table.
enum t_offer_chance_state : int32_t {
    CHANCE_CHAMPION = OFFER_SAME_CAT_WIN_CHAMP,
    CHANCE_TOP_THREE = OFFER_SAME_CAT_TOP_THREE,
    CHANCE_CHAMPION_BELOW = OFFER_LOWER_CAT_WIN_CHAMP,
    CHANCE_TOP_THREE_BELOW = OFFER_LOWER_CAT_TOP_THREE,
    CHANCE_RACE_WINS = OFFER_SAME_CAT_MULTIPLE_RACE_WINS,
    CHANCE_PODIUMS = OFFER_SAME_CAT_MULTIPLE_PODIUMS,
    CHANCE_AT_THE_BACK = OFFER_HIGHER_CAT_LAST_TWO,
    CHANCE_DEFAULT = OFFER_SAME_CAT_DEFAULT,
};

// The two values of an offer-chance table entry.
enum t_offer_chance_value : int32_t {
    CHANCE_OF_OFFER = 0,
    CHANCE_OF_TEST_SESSION = 1,
};

constexpr t_offer_slot EMPTY_OFFER = {NO_OFFER_TEAM, OFFER_STATE_PLACE, 0, 0, -1};

// The first draw of a randomised pick scales the candidate's rating; the second scales the
// candidate's (lowest band) or the best so far's.
struct t_rating_band {
    float below;  // the draw's upper bound
    float scale;
};
constexpr std::array<t_rating_band, 4> FIRST_DRAW_BANDS = {
    {{0.1f, 1.5f}, {0.3f, 0.9f}, {0.5f, 0.8f}, {0.7f, 1.1f}}};
constexpr float SECOND_DRAW_CANDIDATE_BELOW = 0.1f;
constexpr float SECOND_DRAW_CANDIDATE_SCALE = 1.5f;
constexpr std::array<t_rating_band, 3> SECOND_DRAW_BEST_BANDS = {{{0.3f, 0.9f}, {0.5f, 1.2f}, {0.7f, 1.1f}}};

struct t_test_session {
    int32_t running = 0;
    int32_t player = -1;
    int32_t slot = -1;                    // the current test offer, -1 for none
    t_driver_record* stand_in = nullptr;  // the offering team's driver whose seat the player took
    int32_t human_players = 1;
    float target_lap_time = 0.0f;  // seconds
};

struct t_career_state {
    std::array<std::array<t_offer_slot, OFFER_SLOT_COUNT>, CAREER_PLAYER_COUNT> offers{};
    std::array<t_driver_record*, TRANSFER_LIST_CAPACITY> transfers{};
    int32_t transfer_count = 0;
    t_test_session test;
    void (*test_runner)() = nullptr;
};

t_career_state state;

float draw_random()
{
    return static_cast<float>(c_library_random()) * RANDOM_SCALE;
}

bool valid_offer(int32_t player, int32_t slot)
{
    return player >= 0 && player < CAREER_PLAYER_COUNT && slot >= 0 && slot < OFFER_SLOT_COUNT;
}

t_offer_slot* offer_slot(int32_t player, int32_t slot)
{
    return valid_offer(player, slot)
               ? &state.offers[static_cast<std::size_t>(player)][static_cast<std::size_t>(slot)]
               : nullptr;
}

void clear_offers(int32_t player)
{
    state.offers[static_cast<std::size_t>(player)].fill(EMPTY_OFFER);
}

t_driver_record* player_driver(int32_t player)
{
    const int32_t index = get_player_driver(player);
    return index >= 0 && index < DRIVER_COUNT ? get_driver(index) : nullptr;
}

bool counted(const t_driver_record* driver, int32_t include)
{
    return driver != nullptr && (include != 0 || is_driver_in_race(get_driver_index(driver)) == 0);
}

// The team's eligible driver that wins the comparison (lower or higher rating).
template <typename Better>
t_driver_record* pick_team_driver(const t_team_record* team, int32_t include, Better better)
{
    t_driver_record* pick = nullptr;
    for (int32_t seat = 0; seat < TEAM_DRIVER_SEATS; ++seat) {
        t_driver_record* driver = team != nullptr ? get_team_driver(team, seat) : nullptr;
        if (counted(driver, include) &&
            (pick == nullptr || better(get_driver_average_rating(driver), get_driver_average_rating(pick)))) {
            pick = driver;
        }
    }
    return pick;
}

float band_scale(float draw, const t_rating_band* bands, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (draw < bands[i].below) {
            return bands[i].scale;
        }
    }
    return 1.0f;
}

// Over every team of the level, the team's own pick against the best so far.
template <typename Better, typename TeamPick>
t_driver_record* pick_level_driver(int32_t level, int32_t randomise, Better better, TeamPick team_pick)
{
    t_driver_record* best = nullptr;
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            const t_team_record* team = get_team(category, index);
            if (team == nullptr || team->division != level) {
                continue;
            }
            t_driver_record* candidate = team_pick(team);
            if (candidate == nullptr) {
                continue;
            }
            float candidate_rating = get_driver_average_rating(candidate);
            float best_rating = best != nullptr ? get_driver_average_rating(best) : 0.0f;
            if (randomise != 0) {
                candidate_rating *=
                    band_scale(draw_random(), FIRST_DRAW_BANDS.data(), FIRST_DRAW_BANDS.size());
                const float second = draw_random();
                if (second < SECOND_DRAW_CANDIDATE_BELOW) {
                    candidate_rating *= SECOND_DRAW_CANDIDATE_SCALE;
                } else {
                    best_rating *=
                        band_scale(second, SECOND_DRAW_BEST_BANDS.data(), SECOND_DRAW_BEST_BANDS.size());
                }
            }
            if (best == nullptr || better(candidate_rating, best_rating)) {
                best = candidate;
            }
        }
    }
    return best;
}

void add_transfer(t_driver_record* driver)
{
    if (driver == nullptr) {
        return;
    }
    const auto end = state.transfers.begin() + state.transfer_count;
    if (std::find(state.transfers.begin(), end, driver) != end ||
        state.transfer_count >= TRANSFER_LIST_CAPACITY) {
        return;
    }
    state.transfers[static_cast<std::size_t>(state.transfer_count++)] = driver;
}

// Each driver takes the other's seat; nothing else changes.
void swap_seats(t_driver_record* a, t_driver_record* b)
{
    t_team_record* team_a = get_driver_team(a);
    t_team_record* team_b = get_driver_team(b);
    if (a == b || team_a == team_b) {
        return;
    }
    if (team_a != nullptr) {
        replace_team_driver(team_a, b, a);
    }
    if (team_b != nullptr) {
        replace_team_driver(team_b, a, b);
    }
}

// A transfer: the seats change hands, and the ranking numbers too when the drivers change
// category; both join the transfer log.
void swap_drivers(t_driver_record* a, t_driver_record* b)
{
    if (a == nullptr || b == nullptr || a == b) {
        return;
    }
    const bool across = get_driver_category(a) != get_driver_category(b) || get_driver_team(a) == nullptr ||
                        get_driver_team(b) == nullptr;
    swap_seats(a, b);
    if (across) {
        std::swap(a->ranking, b->ranking);
    }
    add_transfer(a);
    add_transfer(b);
    debug_printf("CAREER: %d and %d change seats", get_driver_index(a), get_driver_index(b));
}

void record_team_histories()
{
    for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
        t_driver_record* driver = get_driver(index);
        if (driver == nullptr || driver->team_id == driver->listed_teams[0]) {
            continue;
        }
        std::copy_backward(driver->listed_teams.begin(), driver->listed_teams.end() - 1,
                           driver->listed_teams.end());
        driver->listed_teams[0] = driver->team_id;
    }
}

// A team's status follows where the better of its drivers finished the season: the team of the
// best such driver gets 0, the next 1, and so on up to 4.
void set_team_statuses()
{
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        int32_t status = 0;
        for (int32_t row = 0; row < get_standings_count(category); ++row) {
            t_driver_record* driver = get_driver(get_standings_driver(category, row));
            t_team_record* team = driver != nullptr ? get_driver_team(driver) : nullptr;
            if (team == nullptr || get_team_higher_rated_driver(team, 1) != driver) {
                continue;
            }
            team->offer_preset = static_cast<int16_t>(status);
            status = std::min(status + 1, HIGHEST_TEAM_STATUS);
        }
    }
}

// The last team of a category that has a driver, or none.
t_team_record* last_team_of(int32_t category, int32_t from_end)
{
    const int32_t index = get_team_count(category) - 1 - from_end;
    return index >= 0 ? get_team(category, index) : nullptr;
}

struct t_offer_builder {
    int32_t player;
    int32_t offers = 0;
    const t_team_record* current_team;
};

void put_offer(t_offer_builder& builder, const t_team_record* team, int32_t offer_state)
{
    t_offer_slot& slot = *offer_slot(builder.player, builder.offers++);
    slot = EMPTY_OFFER;
    slot.team_id = find_team_id(team);
    slot.state = offer_state;
}

// One draw for the offer, and for a team other than the player's own a second for a test session.
void try_team(t_offer_builder& builder, const t_team_record* team, int32_t chance_state)
{
    if (builder.offers >= OFFER_LIMIT || team == nullptr || count_team_drivers(team) == 0) {
        return;
    }
    if (get_team_offer_probability(team, chance_state, CHANCE_OF_OFFER) <= draw_random()) {
        return;
    }
    int32_t offer_state = OFFER_STATE_PLACE;
    if (team != builder.current_team &&
        get_team_offer_probability(team, chance_state, CHANCE_OF_TEST_SESSION) > draw_random()) {
        offer_state = OFFER_STATE_TEST_SESSION;
    }
    put_offer(builder, team, offer_state);
}

void try_category(t_offer_builder& builder, int32_t category, int32_t chance_state)
{
    for (int32_t index = 0; index < get_team_count(category); ++index) {
        try_team(builder, get_team(category, index), chance_state);
    }
}

// The driver's results this season from its standings row.
struct t_season_results {
    int32_t wins = 0;
    int32_t podiums = 0;
    bool always_at_the_back = false;
};

t_season_results season_results(const t_driver_record* driver, int32_t category)
{
    t_season_results results;
    const int32_t row = find_driver_standing(get_driver_index(driver));
    const int32_t races = get_championship_race_count();
    if (row < 0 || races <= 0) {
        return results;
    }
    const int32_t last = get_category_driver_count(category) - 1;
    results.always_at_the_back = true;
    for (int32_t race = 0; race < races; ++race) {
        const int32_t position = get_standings_race_position(category, row, race);
        results.wins += position == 0 ? 1 : 0;
        results.podiums += position >= 0 && position < 3 ? 1 : 0;
        results.always_at_the_back = results.always_at_the_back && position >= last - 2 && position <= last;
    }
    return results;
}

int32_t player_chance_state(const t_driver_record* driver, int32_t category)
{
    const int32_t final_position = driver->last_final_position;
    if (final_position == 0) {
        return CHANCE_CHAMPION;
    }
    if (final_position <= 2) {
        return CHANCE_TOP_THREE;
    }
    const t_season_results results = season_results(driver, category);
    if (results.wins > 1) {
        return CHANCE_RACE_WINS;
    }
    if (results.podiums > 1) {
        return CHANCE_PODIUMS;
    }
    return results.always_at_the_back ? CHANCE_AT_THE_BACK : CHANCE_DEFAULT;
}

// The new seat N of a player whose driver sits in T: N's weaker driver moves down a level at a
// time, each level's weakest one further, and the last one takes the player's old seat.
void move_player_to_team(t_driver_record* driver, t_team_record* chosen)
{
    t_driver_record* displaced = get_team_lower_rated_driver(chosen, 0);
    t_team_record* current = get_driver_team(driver);
    if (displaced == nullptr) {
        // Only free seats or human players' seats: the player takes a free one.
        if (current != nullptr) {
            replace_team_driver(current, nullptr, driver);
        }
        replace_team_driver(chosen, driver, nullptr);
        add_transfer(driver);
        return;
    }
    const int32_t current_level = current != nullptr ? current->division : get_division_count();
    if (current == nullptr || current_level != chosen->division) {
        for (int32_t level = chosen->division; level < current_level; ++level) {
            t_driver_record* weakest = pick_level_weakest_driver(level, 0, 1);
            if (weakest != nullptr && weakest != displaced) {
                swap_drivers(weakest, displaced);
                displaced = weakest;
            }
        }
    }
    swap_drivers(driver, displaced);
}

void shuffle_levels()
{
    struct t_pair {
        t_driver_record* strong;
        t_driver_record* weak;
    };
    std::array<t_pair, LEVEL_SHUFFLE_TOP> pairs{};
    for (int32_t level = LEVEL_SHUFFLE_TOP; level >= 1; --level) {
        pairs[static_cast<std::size_t>(LEVEL_SHUFFLE_TOP - level)] = {
            pick_level_strongest_driver(level, 0, 1), pick_level_weakest_driver(level - 1, 0, 1)};
    }
    for (const t_pair& pair : pairs) {
        if (draw_random() > LEVEL_SWAP_CHANCE) {
            swap_drivers(pair.strong, pair.weak);
        }
    }
}

// Puts the better-ranked driver (smaller number) in the team's first seat.
void order_team_seats(t_team_record* team)
{
    const t_driver_record* first = get_team_driver(team, 0);
    const t_driver_record* second = get_team_driver(team, 1);
    if (first != nullptr && second != nullptr && second->ranking < first->ranking) {
        std::swap(team->driver_seats[0], team->driver_seats[1]);
    }
}

void fill_category_standings(championship_record& record, int32_t category)
{
    int32_t row = 0;
    for (t_standings_row& entry : record.standings[category]) {
        entry = {};
        entry.driver = NO_STANDINGS_DRIVER;
        std::fill(std::begin(entry.race_positions), std::end(entry.race_positions), NOT_RACED);
    }
    for (int32_t index = 0; index < get_team_count(category); ++index) {
        t_team_record* team = get_team(category, index);
        order_team_seats(team);
        for (int32_t seat = 0; seat < TEAM_DRIVER_SEATS && row < STANDINGS_ROW_COUNT; ++seat) {
            if (const t_driver_record* driver = get_team_driver(team, seat)) {
                record.standings[category][row++].driver = get_driver_index(driver);
            }
        }
    }
}

}  // namespace

void start_career()
{
    create_log_file(TRANSFER_LOG_FILE);
    new_career();
    set_game_flow_flag(GAME_FLOW_CAREER_RUNNING, 1);
}

void end_career()
{
    close_team_manager_file();
    end_championship();
    set_game_flow_flag(GAME_FLOW_CAREER_RUNNING, 0);
}

void new_career()
{
    forget_championship_record();
    championship_record& record = get_championship_record();
    record.schedule_row = NEW_CAREER_SCHEDULE_ROW;
    record.race_count = get_schedule_race_count(NEW_CAREER_SCHEDULE_ROW);
    start_championship_race(0);
    set_game_flow_flag(GAME_FLOW_CHAMPIONSHIP_SET_UP, 1);
}

void end_championship()
{
    forget_championship_record();
    for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
        if (t_driver_record* driver = get_driver(index)) {
            driver->season_points = 0;
        }
    }
    set_game_flow_flag(GAME_FLOW_CHAMPIONSHIP_SET_UP, 0);
}

void new_season()
{
    championship_record& record = get_championship_record();
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        fill_category_standings(record, category);
    }
    for (auto& player : record.performance) {
        std::fill(std::begin(player), std::end(player), 0.5f);
    }
    for (auto& player : record.message_flags) {
        std::fill(std::begin(player), std::end(player), 0);
    }
    // The track flags stay: they mark the tracks raced before, which may come back wet.
    schedule_championship_season();
    set_game_flow_flag(GAME_FLOW_NEW_SEASON_SET_UP, 1);
}

void make_transfer_offers()
{
    state.transfer_count = 0;
    state.transfers.fill(nullptr);
    for (int32_t player = 0; player < CAREER_PLAYER_COUNT; ++player) {
        clear_offers(player);
    }
    state.test.slot = -1;
    record_team_histories();
    if (get_championship_seasons() > 0) {
        set_team_statuses();
    }
    set_game_flow_flag(GAME_FLOW_OFFERS_MADE, 1);
}

int32_t build_player_offers(int32_t player)
{
    if (player < 0 || player >= CAREER_PLAYER_COUNT) {
        return 0;
    }
    t_driver_record* driver = player_driver(player);
    const t_team_record* team = driver != nullptr ? get_driver_team(driver) : nullptr;
    clear_offers(player);
    t_offer_builder builder{player, 0, team};
    if (team == nullptr || driver == nullptr) {
        put_offer(builder, last_team_of(CATEGORY_C, 1), OFFER_STATE_PLACE);
        put_offer(builder, last_team_of(CATEGORY_C, 0), OFFER_STATE_PLACE);
        return builder.offers;
    }
    const int32_t same = get_team_category(team);
    const int32_t chance_state = player_chance_state(driver, same);
    if (chance_state == CHANCE_CHAMPION || chance_state == CHANCE_TOP_THREE) {
        if (same > CATEGORY_A) {
            try_category(builder, same - 1,
                         chance_state == CHANCE_CHAMPION ? CHANCE_CHAMPION_BELOW : CHANCE_TOP_THREE_BELOW);
        }
    }
    if (chance_state != CHANCE_AT_THE_BACK) {
        try_category(builder, same, chance_state);
    }
    for (int32_t below = same + 1; below <= CATEGORY_C; ++below) {
        try_team(builder, get_team(below, 0), CHANCE_AT_THE_BACK);
    }
    if (builder.offers == 0) {
        put_offer(builder, last_team_of(same, 0), OFFER_STATE_PLACE);
    }
    if (builder.offers == 1) {
        offer_slot(player, 0)->state = OFFER_STATE_PLACE;
    }
    return builder.offers;
}

void begin_career_test_session(int32_t player, int32_t slot)
{
    t_offer_slot* offer = offer_slot(player, slot);
    t_team_record* team = offer != nullptr ? get_team_by_id(offer->team_id) : nullptr;
    t_driver_record* driver = player_driver(player);
    if (team == nullptr || driver == nullptr) {
        fatal_error("c_career.c: no offer to test in slot %d", slot);
    }
    close_team_manager_file();
    t_test_session& test = state.test;
    test.player = player;
    test.slot = slot;
    const int32_t level = std::clamp(get_skill_level(), 0, TEAM_TARGET_TIME_COUNT - 1);
    test.target_lap_time = team->test_target_times[level];
    // The player drives the offering team's car in the seat of its weaker driver; a team of
    // human drivers only is tested from the player's own seat.
    test.stand_in = get_team_lower_rated_driver(team, 0);
    if (test.stand_in != nullptr) {
        swap_seats(driver, test.stand_in);
    }
    test.human_players = get_human_player_count();
    set_human_player_count(1);
    set_game_type(GAME_TYPE_TIME_TRIAL);
    set_selected_track(get_track(TEST_TRACK));
    set_weather_setting(TEST_WEATHER);
    test.running = 1;
}

int32_t finish_career_test_session()
{
    t_test_session& test = state.test;
    t_offer_slot* offer = offer_slot(test.player, test.slot);
    if (test.running == 0 || offer == nullptr) {
        return 0;
    }
    // The time trial's best lap stands in the rows of the session it ran; none ran, no lap.
    const int32_t session = get_session_type();
    const t_result_row* result = session >= SESSION_TYPE_PRACTICE && session <= SESSION_TYPE_RACE
                                     ? find_player_result(session, test.player)
                                     : nullptr;
    const float lap = result != nullptr ? get_result_best_lap_time(*result) : 0.0f;
    const int32_t passed = lap > 0.0f && lap <= test.target_lap_time ? 1 : 0;
    offer->state = OFFER_STATE_PLACE;
    offer->passed = passed;
    offer->failed = passed != 0 ? 0 : 1;
    offer->unused = -1;
    end_race_weekend();
    if (test.stand_in != nullptr) {
        swap_seats(player_driver(test.player), test.stand_in);
    }
    set_human_player_count(test.human_players);
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    test = {};
    return passed;
}

int32_t do_career_test_session(int32_t player, int32_t slot)
{
    begin_career_test_session(player, slot);
    if (state.test_runner != nullptr) {
        state.test_runner();
    }
    return finish_career_test_session();
}

void set_career_test_session_runner(void (*runner)())
{
    state.test_runner = runner;
}

void end_transfers()
{
    set_game_data_changed(1);
    const int32_t players = std::min(get_human_player_count(), CAREER_PLAYER_COUNT);
    for (int32_t player = 0; player < players; ++player) {
        t_driver_record* driver = player_driver(player);
        t_team_record* chosen = get_team_by_id(get_player_team_id(player));
        if (driver != nullptr && chosen != nullptr && chosen != get_driver_team(driver)) {
            move_player_to_team(driver, chosen);
        }
    }
    if (get_championship_seasons() > 0) {
        shuffle_levels();
    }
    set_game_flow_flag(GAME_FLOW_OFFERS_MADE, 0);
    set_transfers_done(1);
}

const t_offer_slot* get_offer_slot(int32_t player, int32_t slot)
{
    return offer_slot(player, slot);
}

t_team_record* get_offer_team(int32_t player, int32_t slot)
{
    const t_offer_slot* offer = offer_slot(player, slot);
    return offer != nullptr ? get_team_by_id(offer->team_id) : nullptr;
}

int32_t get_offer_state(int32_t player, int32_t slot)
{
    const t_offer_slot* offer = offer_slot(player, slot);
    return offer != nullptr ? offer->state : OFFER_STATE_PLACE;
}

int32_t get_offer_failed_test_session(int32_t player, int32_t slot)
{
    const t_offer_slot* offer = offer_slot(player, slot);
    return offer != nullptr ? offer->failed : 0;
}

int32_t get_offer_passed_test_session(int32_t player, int32_t slot)
{
    const t_offer_slot* offer = offer_slot(player, slot);
    return offer != nullptr ? offer->passed : 0;
}

int32_t count_player_offers(int32_t player)
{
    int32_t count = 0;
    while (count < OFFER_SLOT_COUNT && get_offer_team(player, count) != nullptr) {
        ++count;
    }
    return count;
}

void accept_offer(int32_t player, int32_t slot)
{
    const t_offer_slot* offer = offer_slot(player, slot);
    if (offer == nullptr || offer->team_id == NO_OFFER_TEAM) {
        return;
    }
    set_player_team(player, offer->team_id);
    set_player_previous_team_id(player, offer->team_id);
}

int32_t count_transfers()
{
    return state.transfer_count;
}

t_driver_record* get_transfer_driver(int32_t entry)
{
    return entry >= 0 && entry < state.transfer_count ? state.transfers[static_cast<std::size_t>(entry)]
                                                      : nullptr;
}

int32_t is_career_test_session()
{
    return state.test.running;
}

void set_career_test_session(int32_t running)
{
    state.test.running = running;
}

float get_test_target_lap_time()
{
    return state.test.target_lap_time;
}

void set_test_target_lap_time(float seconds)
{
    state.test.target_lap_time = seconds;
}

t_driver_record* get_team_lower_rated_driver(const t_team_record* team, int32_t include)
{
    return pick_team_driver(team, include, [](float a, float b) { return a < b; });
}

t_driver_record* get_team_higher_rated_driver(const t_team_record* team, int32_t include)
{
    return pick_team_driver(team, include, [](float a, float b) { return a > b; });
}

t_driver_record* pick_level_weakest_driver(int32_t level, int32_t include, int32_t randomise)
{
    return pick_level_driver(
        level, randomise, [](float a, float b) { return a < b; },
        [include](const t_team_record* team) { return get_team_lower_rated_driver(team, include); });
}

t_driver_record* pick_level_strongest_driver(int32_t level, int32_t include, int32_t randomise)
{
    return pick_level_driver(
        level, randomise, [](float a, float b) { return a > b; },
        [include](const t_team_record* team) { return get_team_higher_rated_driver(team, include); });
}
