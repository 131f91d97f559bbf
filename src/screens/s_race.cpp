#include "screens/s_race.h"

#include <cstdio>

#include "entity/special/raceeng/re_setup.h"
#include "game/c_career.h"
#include "game/g_actions.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_runners.h"
#include "game/g_timeaccl.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "graphics/movies/play_mov.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "platform/sound/sound_manager.h"
#include "screens/s_memcrd.h"
#include "screens/s_race_plan.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr float BUTTON_TEXT_OFFSET = 0.0252f;
constexpr float BUTTON_TEXT_SPACING = 0.01f;
constexpr int32_t MEMCARD_SAVE = 0;
constexpr int32_t MEMCARD_CHAMPIONSHIP = 2;
constexpr std::size_t LAPS_TEXT_CAPACITY = 64;

struct t_race_menu_state {
    t_ui_object* buttons[RACE_BUTTON_COUNT];
    t_ui_object* laps_line;
    int32_t first_entry_done;  // set on the weekend's first entry of the menu
    int32_t session_started;   // this menu started a practice or qualifying session
    int32_t leave_after_save;  // the weekend is left once the save has gone through
};
t_race_menu_state race_menu{};

t_ui_object* button_of(int32_t number)
{
    return race_menu.buttons[static_cast<std::size_t>(number)];
}

void leave_weekend()
{
    race_menu.first_entry_done = 0;
    set_exit_to_front_end();
}

t_race_menu_facts read_facts()
{
    t_race_menu_facts facts{};
    facts.game_type = get_game_type();
    facts.human_players = get_human_player_count();
    facts.contract_test = is_career_test_session();
    facts.challenge_has_qualifying =
        facts.game_type == GAME_TYPE_CHALLENGE ? get_challenge_enable_qualifying(get_challenge_index()) : 1;
    facts.replay_available = get_replay_flag();
    facts.car_setup_allowed = car_setup_allowed();
    facts.qualifying_valid = results_valid(SESSION_TYPE_QUALIFYING);
    return facts;
}

// ---- Leaving the weekend

void answer_save_before_leaving(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    if (ui_common(button).number == POPUP_BUTTON_0) {
        race_menu.leave_after_save = 1;
        start_memory_card_screen(MEMCARD_SAVE, MEMCARD_CHAMPIONSHIP);
        return;
    }
    leave_weekend();
}

void answer_leave_question(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    if (ui_common(button).number != POPUP_BUTTON_0) {
        screen_path_override = nullptr;
        return;
    }
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP) {
        show_popup_message(get_language_text(TXT_GENERIC_WARNING_SAVE_BEFORE_EXIT), 1,
                           answer_save_before_leaving, 1);
        return;
    }
    leave_weekend();
}

void ask_to_leave(int32_t button)
{
    const int32_t question = get_race_menu_leave_question(button, get_game_type(), is_career_test_session());
    if (question == 0) {
        leave_weekend();
        return;
    }
    show_popup_message(get_language_text(question), 1, answer_leave_question, 1);
}

// ---- Sessions

void start_practice()
{
    race_menu.session_started = 1;
    push_in_game_events();
    run_practice_session(0);
}

void answer_race_engineer_question(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    set_race_engineer_group(0, 0, ui_common(button).number == POPUP_BUTTON_0 ? 1 : 0);
    start_practice();
}

void press_race_button(t_ui_object* button, int32_t /*argument*/)
{
    switch (ui_common(button).number) {
    case RACE_BUTTON_REPLAY:
        if (get_replay_flag() != 0) {
            start_replay_viewing();
        } else {
            show_popup_for_player_one(u"TMP: no replay to show");
        }
        break;
    case RACE_BUTTON_CAR_SETUP:
        if (get_human_player_count() > 1) {
            fatal_error("S_RACE: not allowed 2 player car setup");
        }
        if (car_setup_allowed() == 0) {
            fatal_error("S_RACE: car setup not allowed in easy skill level");
        }
        show_ui_screen(s_csmain);
        break;
    case RACE_BUTTON_PRACTICE:
        if (car_setup_allowed() != 0) {
            show_popup_message(get_language_text(TXT_RACE_ENGINEER_WOULD_YOU_LIKE_TO_ENABLE_QUERY), 1,
                               answer_race_engineer_question, 1);
        } else {
            start_practice();
        }
        break;
    case RACE_BUTTON_QUALIFY:
        if (results_valid(SESSION_TYPE_QUALIFYING) != 0) {
            show_ui_screen(s_result);
            break;
        }
        race_menu.session_started = 1;
        set_ui_attributes(button, {ui_int(UI_ATTR_TEXT_ID, TXT_QUALIFYING_RESULTS)});
        push_in_game_events();
        run_qualifying_session();
        break;
    case RACE_BUTTON_RACE:
        if (results_valid(SESSION_TYPE_QUALIFYING) == 0) {
            fill_qualifying_results();
        }
        push_in_game_events();
        run_race(0);
        break;
    case RACE_BUTTON_CHANGE_TEAM:
        screen_path_override = s_team;
        ask_to_leave(RACE_BUTTON_CHANGE_TEAM);
        break;
    case RACE_BUTTON_EXIT:
        ask_to_leave(RACE_BUTTON_EXIT);
        break;
    default:
        fatal_error("s_race.c: unknown button");
    }
}

// ---- Entering

void fill_laps_line()
{
    char16_t text[LAPS_TEXT_CAPACITY] = {};
    if (is_competitive_session() != 0) {
        const int32_t laps = get_race_laps();
        char number[16];
        std::snprintf(number, sizeof(number), "%d ", laps);
        std::size_t length = 0;
        for (const char* c = number; *c != '\0' && length + 1 < LAPS_TEXT_CAPACITY; ++c) {
            text[length++] = static_cast<char16_t>(*c);
        }
        const char16_t* word = get_language_text(laps == 1 ? TXT_LAP : TXT_LAPS);
        for (const char16_t* c = word; c != nullptr && *c != u'\0' && length + 1 < LAPS_TEXT_CAPACITY; ++c) {
            text[length++] = *c;
        }
    }
    set_ui_attributes(race_menu.laps_line, {ui_attr(UI_ATTR_TEXT, text)});
}

void lay_out_first_entry(const t_race_menu_plan& plan)
{
    race_menu.first_entry_done = 1;
    fill_laps_line();
    for (int32_t number = 0; number < RACE_BUTTON_COUNT; ++number) {
        const auto slot = static_cast<std::size_t>(number);
        set_ui_attributes(button_of(number), {ui_int(UI_ATTR_TEXT_ID, plan.text_ids[slot]),
                                              ui_int(UI_ATTR_VISIBLE, plan.shown[slot])});
    }
    if (plan.highlight == NO_RACE_BUTTON) {
        fatal_error("s_race.c: can't find a button to put initial highlight on to");
    }
    set_highlight(button_of(plan.highlight), 1);
}

void handle_session_end(int32_t first_entry)
{
    const int32_t contract_test = is_career_test_session();
    if (contract_test == 0 && race_menu.session_started != 0) {
        const t_result_row* row = find_player_result(get_session_type(), 0);
        if (row != nullptr && row->laps_completed > 0) {
            show_ui_screen(s_lap_times);
        }
        return;
    }
    if (get_session_type() == SESSION_TYPE_RACE || (contract_test != 0 && first_entry == 0)) {
        if (get_game_type() != GAME_TYPE_TIME_TRIAL || contract_test != 0) {
            game_action_next_screen(s_race, 1);
            run_practice_session(1);
            race_menu.first_entry_done = 0;
        } else {
            run_practice_session(1);
        }
    }
}

void enter_race_screen(t_ui_object* screen)
{
    if (race_menu.leave_after_save != 0) {
        const int32_t leave =
            leaves_race_menu_after_save(race_menu.leave_after_save, game_data_needs_saving());
        race_menu.leave_after_save = 0;
        if (leave) {
            leave_weekend();
            return;
        }
        // The save failed or was cancelled: the weekend goes on with its progress unsaved.
    }
    // The menu runs over a session, whose start stops the background movie anyway; its header
    // loads the track's logo first, which no picture may do while a movie streams.
    stop_movie_stream();
    const int32_t contract_test = is_career_test_session();
    const int32_t title = contract_test != 0
                              ? TXT_CONTRACT_TEST
                              : (get_game_type() == GAME_TYPE_TIME_TRIAL ? TXT_TIME_TRIAL : TXT_RACE_WEEKEND);
    build_screen(screen, title, 0, SCREEN_KIND_RACE_MENU, 0, FOOTER_MODE_ACCEPT, 0);

    const t_race_menu_facts facts = read_facts();
    const t_race_menu_plan plan = plan_race_menu(facts);
    const int32_t first_entry = race_menu.first_entry_done == 0 ? 1 : 0;
    if (first_entry != 0) {
        lay_out_first_entry(plan);
    }
    set_button_disabled_state(button_of(RACE_BUTTON_REPLAY), plan.disabled[RACE_BUTTON_REPLAY], 0);
    set_button_disabled_state(button_of(RACE_BUTTON_CAR_SETUP), plan.disabled[RACE_BUTTON_CAR_SETUP], 0);
    position_button_text(screen, BUTTON_TEXT_OFFSET, BUTTON_TEXT_SPACING);
    stack_shown_buttons(screen, HEADER_FIRST_ROW_Y);

    if (is_game_running() != 0) {
        if (frame_timing.time_acceleration > 0.0f) {
            stop_all_sound_channels();
        }
        pause_game_time();
    }
    handle_session_end(first_entry);

    pop_in_game_events();
    race_menu.session_started = 0;
    run_practice_session(1);
}

void build_race_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    enter_race_screen(screen);
}

}  // namespace

void create_race_screen()
{
    s_race = create_screen(RACE_MENU_SCREEN_NUMBER, build_race_screen);
    const t_race_menu_plan defaults = plan_race_menu(t_race_menu_facts{});
    for (int32_t number = 0; number < RACE_BUTTON_COUNT; ++number) {
        const auto slot = static_cast<std::size_t>(number);
        race_menu.buttons[slot] = create_button(number, s_race, defaults.text_ids[slot], press_race_button);
    }
    race_menu.laps_line = create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, s_race), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.134617f, 0.7f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 0.4f, 0.05f), ui_int(UI_ATTR_JUSTIFICATION, 1),
                       ui_int(UI_ATTR_MAIN_FONT, 1), ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255)});
}

int32_t is_race_menu_first_entry_done()
{
    return race_menu.first_entry_done;
}

int32_t is_race_menu_leave_after_save()
{
    return race_menu.leave_after_save;
}
