#include "screens/s_main_menu.h"

#include <cstdio>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_session.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "screens/fe_music.h"
#include "screens/fe_start.h"
#include "screens/s_autosv.h"
#include "screens/s_memcrd.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t MEMCARD_LOAD = 1;
constexpr int32_t MEMCARD_CHAMPIONSHIP = 2;
constexpr int32_t MEMCARD_REPLAY = 3;
constexpr int32_t MUSIC_FRONT_MENU = 1;
constexpr int32_t AUTOSAVE_GAME_DATA = 1;

// ---- The main menu

constexpr int32_t MAIN_MENU_TEXTS[MAIN_MENU_BUTTON_COUNT] = {
    TXT_START_GAME, TXT_LOAD_GAME, TXT_REPLAY_LOAD, TXT_OPTIONS, TXT_RECORDS_BEST_LAP, TXT_EXIT,
};
constexpr float MAIN_MENU_TEXT_OFFSET = 0.1f;
constexpr float MAIN_MENU_TEXT_SPACING = 0.01f;
constexpr float SIDE_PANEL_WIDTH = 0.33f;
constexpr float SIDE_PANEL_SLIDE = 0.1396f;  // the panel's edge that stays on screen while it slides
constexpr float LOGO_ALPHA_SHOWN = 0.8604f;
constexpr float LOGO_ALPHA_REST = 0.4f;
constexpr float SLIDE_SECONDS = 0.4f;

struct t_main_menu_state {
    t_ui_object* side_panel;
    t_ui_object* logo;
    t_ui_object* text_line;
    t_ui_object* cover;
    int32_t after_race;
};
t_main_menu_state main_menu{};

int32_t alpha_byte(float fraction)
{
    return static_cast<int32_t>(fraction * 255.0f);
}

void slide_side_objects(bool in)
{
    const float out_x = -(SIDE_PANEL_WIDTH - SIDE_PANEL_SLIDE);
    t_ui_common& panel = ui_common(main_menu.side_panel);
    const float from = in ? out_x : 0.0f;
    const float to = in ? 0.0f : out_x;
    set_ui_attributes(main_menu.side_panel,
                      {ui_floats(UI_ATTR_START_POSITION, from, panel.target_y),
                       ui_floats(UI_ATTR_TARGET_POSITION, to, panel.target_y),
                       ui_float(UI_ATTR_POSITION_DURATION, SLIDE_SECONDS),
                       ui_float(UI_ATTR_POSITION_TIME, 0.0f), ui_int(UI_ATTR_POSITION_ACTIVE, 1)});
    const int32_t logo_from = alpha_byte(in ? LOGO_ALPHA_REST : LOGO_ALPHA_SHOWN);
    const int32_t logo_to = alpha_byte(in ? LOGO_ALPHA_SHOWN : 0.0f);
    set_ui_attributes(main_menu.logo,
                      {ui_rgba(UI_ATTR_FILL_START_COLOUR, 255, 255, 255, logo_from),
                       ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 255, 255, 255, logo_to),
                       ui_float(UI_ATTR_COLOUR_DURATION, SLIDE_SECONDS), ui_float(UI_ATTR_COLOUR_TIME, 0.0f),
                       ui_int(UI_ATTR_COLOUR_ACTIVE, 1)});
}

void place_side_objects_at_once()
{
    set_ui_attributes(main_menu.side_panel,
                      {ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f), ui_int(UI_ATTR_POSITION_ACTIVE, 0)});
    set_ui_attributes(main_menu.logo,
                      {ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, alpha_byte(LOGO_ALPHA_SHOWN)),
                       ui_int(UI_ATTR_COLOUR_ACTIVE, 0)});
}

void press_main_menu_button(t_ui_object* button, int32_t /*argument*/)
{
    // A press that reaches the menu while the race is still being left is not the player's.
    if (is_game_running() != 0) {
        return;
    }
    switch (ui_common(button).number) {
    case MAIN_MENU_BUTTON_START:
        go_to_screen(s_gtype);
        break;
    case MAIN_MENU_BUTTON_LOAD:
        start_memory_card_screen(MEMCARD_LOAD, MEMCARD_CHAMPIONSHIP);
        break;
    case MAIN_MENU_BUTTON_REPLAY:
        start_memory_card_screen(MEMCARD_LOAD, MEMCARD_REPLAY);
        break;
    case MAIN_MENU_BUTTON_OPTIONS:
        go_to_screen(s_option);
        break;
    case MAIN_MENU_BUTTON_RECORDS:
        go_to_screen(s_best);
        break;
    case MAIN_MENU_BUTTON_EXIT:
        quit_game_from_menu();
        break;
    default:
        fatal_error("s_main_menu.c: unknown button");
    }
    set_ui_visible(main_menu.text_line, 0);
    slide_side_objects(false);
}

void enter_main_menu(t_ui_object* screen)
{
    build_screen(screen, 0, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_ACCEPT, 0);
    set_ui_attributes(main_menu.text_line, {ui_attr(UI_ATTR_TEXT, u"")});
    const t_ui_object* previous = get_previous_screen();
    if (previous != nullptr && previous != get_current_ui_object()) {
        slide_side_objects(true);
    } else {
        place_side_objects_at_once();
    }
    set_ui_visible(main_menu.text_line, 1);
    set_ui_visible(main_menu.side_panel, 1);
    set_ui_visible(main_menu.logo, 1);
    set_highlight(find_button_child(screen, nullptr), 1);
    set_ui_visible(main_menu.cover, main_menu.after_race);
    main_menu.after_race = 0;
    position_button_text(screen, MAIN_MENU_TEXT_OFFSET, MAIN_MENU_TEXT_SPACING);
    set_music_volume(get_menu_music_volume());
    play_music_track(MUSIC_FRONT_MENU);
    if (game_data_needs_saving() != 0) {
        start_autosave(AUTOSAVE_GAME_DATA);
    }
}

void build_main_menu(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    enter_main_menu(screen);
}

}  // namespace

void create_main_menu_screen()
{
    s_main_menu = create_screen(MAIN_MENU_SCREEN_NUMBER, build_main_menu);
    set_main_menu_screen(s_main_menu);
    main_menu.side_panel = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, s_main_menu), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, SIDE_PANEL_WIDTH, 1.0f),
         // A shade over the backdrop that fades out towards its right
         // edge, so that the panel leaves no edge on the backdrop.
         ui_int(UI_ATTR_STRETCH, 1), ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_CV_DRKL)),
         ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 255)});
    main_menu.logo = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, s_main_menu), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.55f, 0.06f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.4f, 0.2f), ui_int(UI_ATTR_STRETCH, 1),
         ui_attr(UI_ATTR_PICTURE, session_state.loading_pictures[LOADING_PICTURE_LOGO]),
         ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE),
         ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, alpha_byte(LOGO_ALPHA_REST))});
    for (int32_t number = 0; number < MAIN_MENU_BUTTON_COUNT; ++number) {
        create_scaled_button(number, s_main_menu, MAIN_MENU_TEXTS[number], press_main_menu_button);
    }
    main_menu.text_line = create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, s_main_menu), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.1f, 0.9f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 0.8f, 0.05f), ui_int(UI_ATTR_MAIN_FONT, 1)});
    main_menu.cover = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, s_main_menu),
                                                         ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                                         ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 255),
                                                         ui_int(UI_ATTR_VISIBLE, 0)});
}

void set_main_menu_after_race(int32_t after_race)
{
    main_menu.after_race = after_race;
}
