#include "game/g_runners.h"

#include <algorithm>
#include <cstdio>

#include "behaviour/ai_driver_rating.h"
#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "entity/special/race/rc_creat.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_challenge.h"
#include "game/g_end.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_entry.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_session.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

struct t_runner_state {
    int32_t demo_race;              // 1 only while run_demo_race runs its race loop
    int32_t replay_from_front_end;  // 1 only while start_replay_viewing runs from the front end
};

t_runner_state runners = {};

// The tracks the attract race picks from.
constexpr int32_t ATTRACT_TRACKS[] = {0, 3, 6, 9};
constexpr int32_t ATTRACT_SKILL_LEVEL = 1;

constexpr std::size_t PLAYER_NAME_CAPACITY = 21;  // characters, with the terminator
constexpr int32_t SHORT_PLAYER_WORD = 9;          // characters; a longer word takes no number

// Qualifying values: seconds of a lap, so that a car with a value sorts like one with a time.
constexpr float NO_HUMAN_QUALIFYING_BASE = 70.0f;
constexpr float CHALLENGE_QUALIFYING_BASE = 1000.0f;
constexpr float CATEGORY_QUALIFYING_STEP = 12.0f;
constexpr float ESTIMATE_RATING_SPREAD = 6.0f;  // seconds between the best and the worst rating

// The driver's expected qualifying lap: the category's base, less the better the driver.
float estimate_qualifying_value(const t_driver_record& driver, int32_t category)
{
    const float rating = std::clamp(get_driver_average_rating(&driver), 0.0f, 1.0f);
    return NO_HUMAN_QUALIFYING_BASE + CATEGORY_QUALIFYING_STEP * static_cast<float>(category) +
           ESTIMATE_RATING_SPREAD * (1.0f - rating);
}

void set_qualifying_value(t_result_row& row, float value)
{
    std::fill(std::begin(row.best_lap_splits), std::end(row.best_lap_splits), 0.0f);
    row.best_lap_splits[0] = value;
}

// The grid's drivers as the car class reads them: the qualifying rows of each category in order.
void enter_race_grid()
{
    clear_race_entry();
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        for (int32_t row = 0; row < race_weekend.category_counts[category]; ++row) {
            const t_result_row* result = get_session_result(SESSION_TYPE_QUALIFYING, category, row);
            if (result != nullptr && result->driver_index != EMPTY_RESULT_DRIVER) {
                add_race_entry(category, result->driver_index);
            }
        }
    }
}

// The session's own steps from the front end and back.
void run_session_from_front_end(int32_t start_without_layer)
{
    enter_race_grid();
    leave_front_end();
    start_race_session();
    start_replay_recording();
    run_race_loop(start_without_layer);
    end_race_session();
    return_to_front_end();
}

// A restart from the in-game menu: the track, cars and views stay; the race loop goes on.
void restart_running_session(int32_t start_paused)
{
    init_race_for_session();
    if (start_paused == 0) {
        reset_time_acceleration(1.0f);
        start_replay_recording();
    } else {
        pause_game_time();
    }
    request_timer_reset();
}

void name_player(int32_t player, bool number_always)
{
    const char16_t* word = get_language_text(TXT_PLAYER);
    char16_t name[PLAYER_NAME_CAPACITY] = {};
    std::size_t length = 0;
    while (word != nullptr && word[length] != u'\0' && length + 1 < PLAYER_NAME_CAPACITY) {
        name[length] = word[length];
        ++length;
    }
    const bool short_word = length < SHORT_PLAYER_WORD;
    if (number_always || short_word || length == SHORT_PLAYER_WORD) {
        char digits[16];  // room for a space, any int and the end
        std::snprintf(digits, sizeof digits, number_always || short_word ? " %d" : "%d", player + 1);
        for (const char* digit = digits; *digit != '\0' && length + 1 < PLAYER_NAME_CAPACITY; ++digit) {
            name[length++] = static_cast<char16_t>(*digit);
        }
    }
    name[length] = u'\0';
    set_player_name(player, name);
}

void rebuild_active_screen()
{
    t_ui_object* screen = get_active_ui_screen();
    if (screen == nullptr) {
        return;
    }
    if (t_ui_function build = get_ui_action(screen, UI_ACTION_MAIN)) {
        build(screen, get_ui_screen_creation_count(screen));
    }
}

void finish_quick_weekend()
{
    end_race_weekend();
    after_race_weekend();
    rebuild_active_screen();
}

}  // namespace

void run_session(int32_t start_without_layer)
{
    set_replay_mode(REPLAY_MODE_IDLE);
    if (is_game_running() != 0) {
        restart_running_session(start_without_layer);
        return;
    }
    run_session_from_front_end(start_without_layer);
    show_screen_after_session();
}

void run_practice_session(int32_t start_without_layer)
{
    set_session_type(SESSION_TYPE_PRACTICE);
    run_session(start_without_layer);
}

void run_qualifying_session()
{
    set_session_type(SESSION_TYPE_QUALIFYING);
    fill_qualifying_results();
    run_session(0);
}

void run_race(int32_t end_now)
{
    if (results_valid(SESSION_TYPE_QUALIFYING) == 0) {
        fill_qualifying_results();
        set_results_valid(SESSION_TYPE_QUALIFYING, 1);
    }
    set_session_type(SESSION_TYPE_RACE);
    if (end_now != 0) {
        exit_session(0);
    } else {
        run_session(0);
    }
}

void run_quick_weekend(int32_t from_replay)
{
    begin_race_weekend(from_replay);
    setup_race_grid();
    if (from_replay == 0) {
        run_race(0);
        finish_quick_weekend();
        return;
    }
    reset_simulation_random_seed();
    enter_replay_viewing();
    enter_race_grid();
    leave_front_end();
    start_race_session();
    // Recording began on a session just started, so playback begins at the same point: the
    // recorded random state, set-ups, starting cars and first frame-rate row, and the events
    // read from their first.
    start_replay_playback();
    run_race_loop(0);
    end_race_session();
    return_to_front_end();
    show_screen_after_session();
    finish_quick_weekend();
}

void start_replay_viewing()
{
    if (is_game_running() == 0) {
        runners.replay_from_front_end = 1;
        set_in_game_binding_mode(IN_GAME_BINDING_FRONT_END_REPLAY);
        run_quick_weekend(1);
        set_in_game_binding_mode(IN_GAME_BINDING_RACE);
        runners.replay_from_front_end = 0;
        return;
    }
    reset_simulation_random_seed();
    start_replay_playback();
    push_in_game_events();
    init_race_for_session();
    request_timer_reset();
}

void start_attract_race()
{
    const int32_t remembered = get_selected_track_index();
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_skill_level(ATTRACT_SKILL_LEVEL);
    set_human_player_count(0);
    const auto choice = static_cast<std::size_t>(c_library_random()) % std::size(ATTRACT_TRACKS);
    set_selected_track(get_track(ATTRACT_TRACKS[choice]));
    set_weather_setting(WEATHER_REALISTIC);
    run_demo_race();
    set_selected_track(get_track(remembered));
}

void run_demo_race()
{
    begin_race_weekend(0);
    setup_race_grid();
    fill_qualifying_results();
    set_results_valid(SESSION_TYPE_QUALIFYING, 1);
    set_session_type(SESSION_TYPE_RACE);
    set_replay_mode(REPLAY_MODE_IDLE);
    enter_race_grid();
    start_race_session();
    runners.demo_race = 1;
    run_race_loop(0);
    runners.demo_race = 0;
    end_race_weekend();
    end_race_session();
    after_race_weekend();
}

void run_career_test_session()
{
    setup_race_grid();
    run_practice_session(0);
}

int32_t is_demo_race()
{
    return runners.demo_race;
}

int32_t is_replay_from_front_end()
{
    return runners.replay_from_front_end;
}

void begin_race_weekend(int32_t from_replay)
{
    if (get_game_type() == GAME_TYPE_CHALLENGE) {
        load_challenge_drivers();
    }
    clear_new_lap_record();
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP && from_replay == 0) {
        set_race_grid_mark(2);
        // The whole career is one weekend: it begins when the players have named themselves, and
        // a loaded one brings its own record.
        if (get_game_flow_flag(GAME_FLOW_CAREER_RUNNING) == 0 && !championship_record_exists()) {
            start_career();
        }
    } else {
        for (int32_t player = 0; player < get_human_player_count(); ++player) {
            put_player_in_team(player, get_player_team_id(player));
            name_player(player, false);
        }
        for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
            set_category_driver_count(category, count_category_drivers(category));
        }
    }
    set_game_flow_flag(GAME_FLOW_WEEKEND_BEGUN, 1);
}

void after_race_weekend()
{
    if (get_new_lap_record() == 0 || get_new_lap_record() == 1) {
        set_lap_record_name(get_language_text(TXT_PLAYER_ONE));
    }
    clear_race_weekend();
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP) {
        end_career();
    }
    for (int32_t driver = 0; driver < DRIVER_COUNT; ++driver) {
        if (t_driver_record* record = get_driver(driver)) {
            record->score = 0;
        }
    }
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        put_player_in_team(player, -1);
        set_player_team(player, -1);
        name_player(player, true);
    }
    free_game_databases(0);
    load_game_databases(0, nullptr);
    if (get_game_type() != GAME_TYPE_CHALLENGE && get_game_type() != GAME_TYPE_TIME_TRIAL) {
        set_game_type(GAME_TYPE_SINGLE_RACE);
    }
    const int32_t track = get_selected_track_index();
    if (track < 0 || track >= TRACK_COUNT || is_track_unlocked(track) == 0) {
        set_selected_track(get_track(next_unlocked_track(-1, 1)));
        set_weather_setting(WEATHER_REALISTIC);
    }
    set_game_flow_flag(GAME_FLOW_WEEKEND_BEGUN, 0);
}

void fill_qualifying_results()
{
    const bool versus = get_race_option_flag() == FIELD_SIZE_VERSUS;
    if (versus && get_session_type() != SESSION_TYPE_QUALIFYING) {
        // The human players start in their own order, ahead of any car without a time.
        for (int32_t player = 0; player < get_human_player_count(); ++player) {
            if (t_result_row* row = find_player_result(SESSION_TYPE_QUALIFYING, player)) {
                set_qualifying_value(*row, static_cast<float>(player + 1));
            }
        }
        classify_session(SESSION_TYPE_QUALIFYING);
        return;
    }
    const bool player_category_only = get_race_option_flag() == FIELD_SIZE_PLAYER_CATEGORY;
    const int32_t challenge_category =
        get_game_type() == GAME_TYPE_CHALLENGE ? get_player_category(0) : WEEKEND_CATEGORY_COUNT;
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        if (player_category_only && get_human_player_count() > 0 && category != get_player_category(0)) {
            continue;
        }
        for (int32_t team_index = 0; team_index < get_team_count(category); ++team_index) {
            const t_team_record* team = get_team(category, team_index);
            for (int32_t seat = 0; seat < TEAM_DRIVER_SEATS; ++seat) {
                const t_driver_record* driver = get_team_driver(team, seat);
                t_result_row* row =
                    driver != nullptr ? find_driver_result(SESSION_TYPE_QUALIFYING, driver) : nullptr;
                if (row == nullptr || is_driver_in_race(get_driver_index(driver)) != 0) {
                    continue;
                }
                const float place = CATEGORY_QUALIFYING_STEP * static_cast<float>(category) +
                                    static_cast<float>(team_index + seat + 1);
                if (category == challenge_category) {
                    set_qualifying_value(*row, CHALLENGE_QUALIFYING_BASE + place);
                } else if (get_human_player_count() == 0) {
                    set_qualifying_value(*row, NO_HUMAN_QUALIFYING_BASE + place);
                } else {
                    set_qualifying_value(*row, estimate_qualifying_value(*driver, category));
                }
            }
        }
    }
    classify_session(SESSION_TYPE_QUALIFYING);
}
