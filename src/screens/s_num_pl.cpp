#include "screens/s_num_pl.h"

#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "platform/log.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_basic.h"

namespace {

struct t_num_players_row {
    int32_t text_id;
    int32_t title_picture;  // t_ui_graphic_id
};

constexpr t_num_players_row ROWS[NUM_PLAYERS_BUTTON_COUNT] = {
    {TXT_ONE_PLAYER, UI_GRAPHIC_GAME_ONEPL},
    {TXT_TWO_PLAYER, UI_GRAPHIC_GAME_TWOPL},
};

struct t_num_players_state {
    t_ui_object* buttons[NUM_PLAYERS_BUTTON_COUNT];
};
t_num_players_state num_players_screen{};

void press_num_players_button(t_ui_object* button, int32_t /*argument*/)
{
    set_human_player_count(ui_common(button).number + 1);
    game_action_next_screen(s_num_pl, 1);
}

void show_num_players_title_model(t_ui_object* button, int32_t state)
{
    const int32_t picture = get_num_players_title_picture(ui_common(button).number);
    get_button_3d_model(button, state);
    if (state == UI_EVENT_HIGHLIGHT) {
        set_title_3d_model(get_ui_graphic(picture));
    }
}

void num_players_screen_build(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_NUMBER_OF_PLAYERS, 1, SCREEN_KIND_MENU, 1, FOOTER_MODE_ACCEPT, 1);
    set_highlight_on(0, num_players_screen.buttons[0], 0);
    position_button_text_default(screen);
}

}  // namespace

void create_num_players_screen()
{
    s_num_pl = create_screen(NUM_PLAYERS_SCREEN_NUMBER, num_players_screen_build);
    for (int32_t number = 0; number < NUM_PLAYERS_BUTTON_COUNT; ++number) {
        t_ui_object* button = create_button(number, s_num_pl, ROWS[number].text_id, press_num_players_button);
        set_ui_action(button, UI_ACTION_SELECT, show_num_players_title_model);
        num_players_screen.buttons[number] = button;
    }
}

t_ui_object* get_num_players_button(int32_t button)
{
    return button >= 0 && button < NUM_PLAYERS_BUTTON_COUNT ? num_players_screen.buttons[button] : nullptr;
}

int32_t get_num_players_title_picture(int32_t button)
{
    if (button < 0 || button >= NUM_PLAYERS_BUTTON_COUNT) {
        fatal_error("s_num_pl.c unknown button to find 3d object");
    }
    return ROWS[button].title_picture;
}
