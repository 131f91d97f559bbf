#include "screens/s_gtype.h"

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

struct t_gtype_row {
    int32_t text_id;
    int32_t game_type;
    int32_t title_picture;  // t_ui_graphic_id shown in the title area while highlighted
};

constexpr t_gtype_row GTYPE_ROWS[GTYPE_BUTTON_COUNT] = {
    {TXT_SINGLE_RACE, GAME_TYPE_SINGLE_RACE, UI_GRAPHIC_GAME_RACE},
    {TXT_CAREER, GAME_TYPE_CHAMPIONSHIP, UI_GRAPHIC_GAME_CAREER},
    {TXT_TIME_TRIAL, GAME_TYPE_TIME_TRIAL, UI_GRAPHIC_GAME_TT},
    {TXT_CHALLENGE, GAME_TYPE_CHALLENGE, UI_GRAPHIC_GAME_CHALL},
};

struct t_gtype_state {
    t_ui_object* buttons[GTYPE_BUTTON_COUNT];
};
t_gtype_state gtype{};

void press_gtype_button(t_ui_object* button, int32_t /*argument*/)
{
    set_game_type(get_gtype_button_game_type(ui_common(button).number));
    game_action_next_screen(s_gtype, 1);
}

// The state callback: the button's own look, and the game type's picture in the title area
// while it is highlighted.
void show_gtype_title_model(t_ui_object* button, int32_t state)
{
    const int32_t number = ui_common(button).number;
    if (number < 0 || number >= GTYPE_BUTTON_COUNT) {
        fatal_error("s_gtype.c: unknown button to get 3d model");
    }
    get_button_3d_model(button, state);
    if (state == UI_EVENT_HIGHLIGHT) {
        set_title_3d_model(get_ui_graphic(GTYPE_ROWS[number].title_picture));
    }
}

void build_gtype_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_GAME_MODE, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_ACCEPT, 1);
    set_highlight(gtype.buttons[GTYPE_BUTTON_SINGLE_RACE], 1);
    position_button_text_default(screen);
}

}  // namespace

int32_t get_gtype_button_game_type(int32_t button)
{
    if (button < 0 || button >= GTYPE_BUTTON_COUNT) {
        fatal_error("s_gtype.c: unknown button to set game type");
    }
    return GTYPE_ROWS[button].game_type;
}

void create_gtype_screen()
{
    s_gtype = create_screen(GTYPE_SCREEN_NUMBER, build_gtype_screen);
    for (int32_t number = 0; number < GTYPE_BUTTON_COUNT; ++number) {
        t_ui_object* button = create_button(number, s_gtype, GTYPE_ROWS[number].text_id, press_gtype_button);
        set_ui_action(button, UI_ACTION_SELECT, show_gtype_title_model);
        gtype.buttons[number] = button;
    }
}
