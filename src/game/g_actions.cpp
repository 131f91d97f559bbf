#include "game/g_actions.h"

#include <array>

#include "databases/db_driver.h"
#include "databases/db_track.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/c_teammsg.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_runners.h"
#include "platform/log.h"
#include "screens/screens.h"
#include "ui/a_screen.h"
#include "ui/ui_screen.h"

namespace {

struct t_game_flow_state {
    std::array<int32_t, GAME_FLOW_FLAG_COUNT> flags{};
    int32_t repeat_weekend = 0;
    int32_t manager_screen_mode = 0;
    int32_t victory_position = 0;
    t_ui_object* session_return_screen = nullptr;
};

t_game_flow_state state;

void check_flag(int32_t flag)
{
    if (flag < 0 || flag >= GAME_FLOW_FLAG_COUNT) {
        fatal_error("g_action.c: unknown game flow flag %d", flag);
    }
}

// The season's races are all run once the last one's weekend has ended (which moves the
// current race past it).
bool season_races_all_run()
{
    return get_championship_race_index() == get_championship_race_count();
}

// The window opens with the end of a season (and of a new career's set-up) and closes with the
// end of the transfers.
bool transfer_window_open()
{
    return get_transfers_done() == 0;
}

// Player 0's place among the first drivers of its category by score, -1 when not among them.
int32_t player_place_by_score()
{
    t_driver_record* sorted[SORTED_ENTRY_COUNT] = {};
    sort_entries_by_score(sorted, get_player_category(0));
    const t_driver_record* driver = get_driver(get_player_driver(0));
    for (int32_t place = 0; place < SORTED_ENTRY_COUNT; ++place) {
        if (driver != nullptr && sorted[place] == driver) {
            return place;
        }
    }
    return -1;
}

t_ui_object* single_race_step(t_ui_object* left, t_ui_object* chosen)
{
    if (left == s_race_over) {
        end_race_weekend();
        if (get_weekend_repeat_flag() == 0) {
            after_race_weekend();
        }
    }
    return chosen;
}

t_ui_object* leave_season_hub()
{
    if (season_races_all_run()) {
        end_season();
        return s_manage;
    }
    const t_track_record* track = get_schedule_track(get_championship_race_index());
    if (track != nullptr && get_player_track_flag(0, track->track_id) == 0) {
        state.manager_screen_mode = 1;
        return s_track_preview;
    }
    return s_team;
}

t_ui_object* career_step(t_ui_object* left, t_ui_object* chosen)
{
    if (left == s_pl_nam) {
        begin_race_weekend(0);
    } else if (left == s_career_hub) {
        chosen = leave_season_hub();
    } else if (left == s_track_preview) {
        chosen = s_team;
    } else if (left == s_team) {
        close_team_manager_file();
        state.manager_screen_mode = 0;
        chosen = s_race;
    } else if (left == s_manage) {
        if (transfer_window_open()) {
            end_transfers();
            new_season();
            chosen = s_manage;
        } else if (get_game_flow_flag(GAME_FLOW_GRID_SET_UP) != 0) {
            end_race_weekend();
        }
    }
    if (chosen != nullptr && chosen == s_victory) {
        const int32_t standing = find_driver_standing(get_player_driver(0));
        if (season_races_all_run() && standing >= 0 && standing <= 2) {
            state.victory_position = standing;
        } else {
            chosen = next_screen_on_path(s_victory);
        }
    }
    if (chosen != nullptr && chosen == s_manage && transfer_window_open()) {
        make_transfer_offers();
    }
    return chosen;
}

t_ui_object* challenge_step(t_ui_object* left, t_ui_object* chosen)
{
    if (left != s_race_over) {
        return chosen;
    }
    const int32_t place = player_place_by_score();
    end_race_weekend();
    if (t_track_record* track = next_challenge_race()) {
        set_selected_track(track);
        setup_race_grid();
        return chosen;
    }
    finished_challenge_event(place);
    after_race_weekend();
    if (place >= 0 && place <= 2) {
        state.victory_position = place;
        return s_victory;
    }
    return s_chall;
}

// After a race the results screen is shown only when a human player completed a lap.
t_ui_object* skip_empty_results(t_ui_object* chosen)
{
    if (chosen == nullptr || chosen != s_result || get_session_type() != SESSION_TYPE_RACE) {
        return chosen;
    }
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        const t_result_row* row = find_player_result(SESSION_TYPE_RACE, player);
        if (row != nullptr && row->laps_completed >= 1) {
            return chosen;
        }
    }
    return next_screen_on_path(s_result);
}

void prepare_race_menu()
{
    close_team_manager_file();
    if (get_game_flow_flag(GAME_FLOW_WEEKEND_BEGUN) == 0) {
        begin_race_weekend(0);
    }
    setup_race_grid();
}

void show_chosen_screen(t_ui_object* left, t_ui_object* chosen, int32_t go)
{
    if (chosen == nullptr) {
        return;
    }
    if (go == 0 || chosen == s_race || left == s_race) {
        show_ui_screen(chosen);
    } else {
        go_to_screen(chosen);
    }
}

}  // namespace

void set_game_flow_flag(int32_t flag, int32_t value)
{
    check_flag(flag);
    state.flags[static_cast<std::size_t>(flag)] = value;
}

int32_t get_game_flow_flag(int32_t flag)
{
    check_flag(flag);
    return state.flags[static_cast<std::size_t>(flag)];
}

void clear_game_flow_flags()
{
    state.flags.fill(0);
}

void set_weekend_repeat_flag(int32_t value)
{
    state.repeat_weekend = value;
}

int32_t get_weekend_repeat_flag()
{
    return state.repeat_weekend;
}

void game_action_next_screen(t_ui_object* left, int32_t go)
{
    t_ui_object* chosen = next_screen_on_path(left);
    switch (get_game_type()) {
    case GAME_TYPE_SINGLE_RACE:
    case GAME_TYPE_TIME_TRIAL:
        chosen = single_race_step(left, chosen);
        break;
    case GAME_TYPE_CHAMPIONSHIP:
        chosen = career_step(left, chosen);
        break;
    case GAME_TYPE_CHALLENGE:
        chosen = challenge_step(left, chosen);
        break;
    default:
        fatal_error("g_action.c: unknown game type");
    }
    chosen = skip_empty_results(chosen);
    if (chosen != nullptr && chosen == s_race) {
        prepare_race_menu();
    }
    show_chosen_screen(left, chosen, go);
}

void game_action_restart_weekend()
{
    end_race_weekend();
    setup_race_grid();
    if (s_race != nullptr) {
        show_ui_screen(s_race);
    }
}

int32_t get_manager_screen_mode()
{
    return state.manager_screen_mode;
}

void set_manager_screen_mode(int32_t mode)
{
    state.manager_screen_mode = mode;
}

int32_t get_victory_position()
{
    return state.victory_position;
}

void set_victory_position(int32_t position)
{
    state.victory_position = position;
}

void set_session_return_screen(t_ui_object* screen)
{
    state.session_return_screen = screen;
}

t_ui_object* get_session_return_screen()
{
    return state.session_return_screen;
}
