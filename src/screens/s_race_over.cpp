#include "screens/s_race_over.h"

#include "game/c_career.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_runners.h"
#include "game/translat_keys.h"
#include "platform/log.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

struct t_race_over_state {
    t_ui_object* buttons[RACE_OVER_BUTTON_COUNT];
};
t_race_over_state race_over{};

constexpr int32_t RACE_OVER_TEXTS[RACE_OVER_BUTTON_COUNT] = {TXT_REPLAY_PLAY, TXT_RACE_AGAIN,
                                                             TXT_CHANGE_TRACK, TXT_CONTINUE};

t_ui_object* button_of(int32_t number)
{
    return race_over.buttons[static_cast<std::size_t>(number)];
}

void press_race_over_button(t_ui_object* button, int32_t /*argument*/)
{
    switch (ui_common(button).number) {
    case RACE_OVER_BUTTON_REPLAY:
        start_replay_viewing();
        break;
    case RACE_OVER_BUTTON_RACE_AGAIN:
        game_action_restart_weekend();
        break;
    case RACE_OVER_BUTTON_CHANGE_TRACK:
        screen_path_override = s_track;
        set_weekend_repeat_flag(1);
        set_exit_to_front_end();
        break;
    case RACE_OVER_BUTTON_CONTINUE:
        if (is_career_test_session() != 0) {
            screen_path_override = s_manage;
        }
        set_exit_to_front_end();
        break;
    default:
        fatal_error("s_race_over.c: unknown button");
    }
}

void enter_race_over_screen(t_ui_object* screen)
{
    build_screen(screen, TXT_RACE_OVER, 0, SCREEN_KIND_STANDINGS, 0, FOOTER_MODE_ACCEPT, 0);
    const int32_t replay = get_replay_flag() != 0 ? 1 : 0;
    t_ui_object* highlight = button_of(replay != 0 ? RACE_OVER_BUTTON_REPLAY : RACE_OVER_BUTTON_CONTINUE);

    const int32_t game_type = get_game_type();
    const bool goes_on = is_career_test_session() != 0 || game_type == GAME_TYPE_CHAMPIONSHIP ||
                         game_type == GAME_TYPE_CHALLENGE;
    set_ui_visible(button_of(RACE_OVER_BUTTON_RACE_AGAIN), goes_on ? 0 : 1);
    set_ui_visible(button_of(RACE_OVER_BUTTON_CHANGE_TRACK), goes_on ? 0 : 1);
    set_ui_attributes(button_of(RACE_OVER_BUTTON_CONTINUE),
                      {ui_int(UI_ATTR_TEXT_ID, goes_on ? TXT_CONTINUE : TXT_EXIT)});
    if (!goes_on && replay == 0) {
        highlight = button_of(RACE_OVER_BUTTON_CHANGE_TRACK);
    }
    // The highlight before the replay button is greyed: putting it turns every button of the
    // screen back to its normal colours.
    set_highlight(highlight, 1);
    set_button_disabled_state(button_of(RACE_OVER_BUTTON_REPLAY), replay != 0 ? 0 : 1, 0);
    stack_shown_buttons(screen, HEADER_FIRST_ROW_Y);
    // Last: the session shown behind the menu runs its loop from here, and the menu must be
    // ready for the keys that loop takes.
    run_practice_session(1);
}

void build_race_over_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    enter_race_over_screen(screen);
}

}  // namespace

void create_race_over_screen()
{
    s_race_over = create_screen(RACE_OVER_SCREEN_NUMBER, build_race_over_screen);
    for (int32_t number = 0; number < RACE_OVER_BUTTON_COUNT; ++number) {
        race_over.buttons[static_cast<std::size_t>(number)] =
            create_button_with_label(number, s_race_over, RACE_OVER_TEXTS[number], press_race_over_button);
    }
}
