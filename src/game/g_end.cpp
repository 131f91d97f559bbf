#include "game/g_end.h"

#include "behaviour/bh_pits.h"
#include "databases/db_driver.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_results.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_runners.h"
#include "physics/car_life.h"
#include "platform/log.h"
#include "screens/i_main.h"
#include "screens/screens.h"
#include "ui/ui_screen.h"

namespace {

// Outside the career each classified car's points go to its driver's score, which orders the
// standings of the other game types.
void score_race_outside_career()
{
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < race_weekend.category_counts[category]; ++index) {
            const t_result_row* row = get_session_result(SESSION_TYPE_RACE, category, index);
            t_driver_record* driver = row != nullptr ? get_driver(row->driver_index) : nullptr;
            if (driver == nullptr || row->not_classified != 0) {
                continue;
            }
            driver->score = static_cast<int16_t>(driver->score + get_position_points(row->class_position));
        }
    }
}

void book_session()
{
    switch (get_session_type()) {
    case SESSION_TYPE_PRACTICE:
        break;
    case SESSION_TYPE_QUALIFYING:
        set_results_valid(SESSION_TYPE_QUALIFYING, 1);
        break;
    case SESSION_TYPE_RACE:
        if (get_game_type() != GAME_TYPE_CHAMPIONSHIP) {
            score_race_outside_career();
        } else if (is_career_test_session() == 0) {
            score_championship_race();
        }
        break;
    default:
        fatal_error("g_end: unknown session type for exit session()");
    }
}

// After practice the players' cars go back where the session left them ready to drive on.
void reset_player_cars_for_session_end()
{
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        if (t_entity* car = get_player_car_entity(get_player_entity_by_id(player))) {
            reset_car_for_session_end(car);
        }
    }
}

t_ui_object* main_screen_of_game_type()
{
    return get_game_type() == GAME_TYPE_CHAMPIONSHIP ? s_career_hub : s_main_menu;
}

}  // namespace

void exit_session(int32_t /*unused*/)
{
    // Popping the in-game layer enters the race menu again, which sets up the practice session
    // shown behind it: what follows is decided by the session being left.
    const int32_t session_type = get_session_type();
    close_ingame_menu(1);
    if (get_replay_mode() != REPLAY_MODE_PLAYING) {
        stop_replay_recording();
        // The race is closed for the session: its results are written while the cars exist.
        record_session_results();
        deactivate_all_car_physics();
        book_session();
    }
    pop_in_game_events();
    // A contract test runs from the offers screen, with no race menu to stand over the session:
    // once it is left its lap is booked and the offers take over again.
    if (is_demo_race() != 0 || is_replay_from_front_end() != 0 || is_career_test_session() != 0) {
        set_exit_to_front_end();
        return;
    }
    if (session_type == SESSION_TYPE_QUALIFYING) {
        run_practice_session(1);
    } else if (session_type == SESSION_TYPE_PRACTICE && get_human_player_count() > 0) {
        reset_player_cars_for_session_end();
    }
}

void exit_session_key(t_input_event& /*event*/)
{
    exit_session(0);
}

void show_screen_after_session()
{
    t_ui_object* active = get_active_ui_screen();
    if (is_career_test_session() != 0) {
        if (s_manage != nullptr) {
            show_ui_screen(s_manage);
        }
        return;
    }
    // Both menus that stand over a running session go on along the path when it ends.
    if (active != nullptr && (active == s_race || active == s_race_over)) {
        game_action_next_screen(active, 1);
        return;
    }
    if (active != nullptr && active == s_result) {
        end_race_weekend();
        after_race_weekend();
        t_ui_object* next = get_session_return_screen();
        set_session_return_screen(nullptr);
        if (next == nullptr || next != s_race) {
            next = main_screen_of_game_type();
        }
        if (next != nullptr) {
            show_ui_screen(next);
        }
    }
}
