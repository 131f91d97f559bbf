#include "screens/s_csmain.h"

#include <array>

#include "databases/g_csetup.h"
#include "game/g_options.h"
#include "game/g_save.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/files/memory_card.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/s_memcrd.h"
#include "screens/s_rceng.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr int32_t MEMCARD_SAVE = 0;
constexpr int32_t MEMCARD_LOAD = 1;
constexpr float FIRST_ROW_Y = 0.25f;

constexpr int32_t CSMAIN_TEXTS[CSMAIN_BUTTON_COUNT] = {
    TXT_RACE_ENGINEER,     TXT_LOAD_CAR_SETUP, TXT_SAVE_CAR_SETUP, TXT_CAR_SETUP_ALTER_SETTINGS,
    TXT_CAR_SETUP_DEFAULT,
};

struct t_csmain_state {
    std::array<t_ui_object*, CSMAIN_BUTTON_COUNT> buttons;
    int32_t player;
};
t_csmain_state csmain{};

// The popup's buttons share this action; the one pressed tells the answer.
void answer_default_question(t_ui_object* button, int32_t /*argument*/)
{
    const bool yes = ui_common(button).number == POPUP_BUTTON_0;
    close_popup_box();
    if (yes) {
        restore_default_car_setup(csmain.player);
    }
}

void press_csmain_button(t_ui_object* button, int32_t /*argument*/)
{
    switch (ui_common(button).number) {
    case CSMAIN_BUTTON_RACE_ENGINEER:
        open_race_engineer_screen(csmain.player);
        break;
    case CSMAIN_BUTTON_LOAD:
        start_memory_card_screen(MEMCARD_LOAD, SAVE_TYPE_SETUP);
        break;
    case CSMAIN_BUTTON_SAVE:
        start_memory_card_screen(MEMCARD_SAVE, SAVE_TYPE_SETUP);
        break;
    case CSMAIN_BUTTON_ALTER:
        go_to_screen(s_csmenu);
        break;
    case CSMAIN_BUTTON_DEFAULT:
        show_popup_message(get_language_text(TXT_GENERIC_WARNING_DEFAULT_CAR_SETUP_QUERY), 1,
                           answer_default_question, 1);
        break;
    default:
        fatal_error("s_csmain: unknown button");
    }
}

void build_csmain_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_CAR_SETUP, 1, SCREEN_KIND_STANDINGS, 0, FOOTER_MODE_ACCEPT, 1);
    // The highlight first: putting it turns every button of the screen back to its normal
    // colours, which would undo a greyed look given before.
    set_highlight(csmain.buttons[CSMAIN_BUTTON_ALTER], 1);
    set_button_disabled_state(csmain.buttons[CSMAIN_BUTTON_RACE_ENGINEER],
                              is_race_engineer_button_enabled() ? 0 : 1, 0);
    const int32_t no_saves = memory_card_system_available() != 0 ? 0 : 1;
    set_button_disabled_state(csmain.buttons[CSMAIN_BUTTON_LOAD], no_saves, 0);
    set_button_disabled_state(csmain.buttons[CSMAIN_BUTTON_SAVE], no_saves, 0);
}

}  // namespace

void open_car_setup_hub(int32_t player)
{
    if (player < 0 || player >= HUMAN_PLAYER_LIMIT) {
        fatal_error("s_csmain: no player %d", player);
    }
    csmain.player = player;
    go_to_screen(s_csmain);
}

int32_t get_car_setup_player()
{
    return csmain.player;
}

bool is_race_engineer_button_enabled()
{
    return get_human_player_count() == 1;
}

void restore_default_car_setup(int32_t player)
{
    const int32_t team = get_player_team_id(player);
    if (team < 0) {
        return;
    }
    *get_team_car_setup(team, player, 0) = *get_team_car_setup_by_id(team);
}

void create_csmain_screen()
{
    s_csmain = create_screen(CSMAIN_SCREEN_NUMBER, build_csmain_screen);
    for (int32_t number = 0; number < CSMAIN_BUTTON_COUNT; ++number) {
        t_ui_object* button = create_button(number, s_csmain, CSMAIN_TEXTS[number], press_csmain_button);
        // Below the header's track line.
        set_ui_attributes(button, {ui_floats(UI_ATTR_RELATIVE_POSITION, BUTTON_COLUMN_X,
                                             FIRST_ROW_Y + BUTTON_ROW_SPACING * static_cast<float>(number))});
        csmain.buttons[static_cast<std::size_t>(number)] = button;
    }
}
