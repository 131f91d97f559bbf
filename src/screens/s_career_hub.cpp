#include "screens/s_career_hub.h"

#include <cstdio>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_runners.h"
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
#include "ui/ui_screen.h"

namespace {

constexpr int32_t MEMCARD_SAVE = 0;
constexpr int32_t MEMCARD_CHAMPIONSHIP = 2;
constexpr int32_t MUSIC_FRONT_HUB = 0;
constexpr int32_t AUTOSAVE_GAME_DATA = 1;

struct t_player_lines {
    t_ui_object* driver;
    t_ui_object* team;
    t_ui_object* category;
};

struct t_career_hub_state {
    t_ui_object* buttons[CAREER_HUB_BUTTON_COUNT];
    t_ui_object* information;
    t_ui_object* track_logo;
    t_ui_object* track_picture;
    t_player_lines players[HUMAN_PLAYER_LIMIT];
    int32_t leave_ends_weekend;
    int32_t exit_after_save;
    int32_t entered_once;
};
t_career_hub_state hub{};

constexpr int32_t CAREER_HUB_TEXTS[CAREER_HUB_BUTTON_COUNT] = {
    TXT_NEXT_RACE, TXT_CHAMPIONSHIP_TABLES, TXT_CAREER_RECORDS, TXT_SAVE_GAME, TXT_EXIT,
};
constexpr std::size_t INFORMATION_CAPACITY = 96;

void clear_race_objects()
{
    set_ui_attributes(hub.information, {ui_attr(UI_ATTR_TEXT, u"")});
    set_ui_visible(hub.track_logo, 0);
    for (const t_player_lines& lines : hub.players) {
        set_ui_visible(lines.driver, 0);
        set_ui_visible(lines.team, 0);
        set_ui_visible(lines.category, 0);
    }
}

void leave_for_main_menu()
{
    clear_race_objects();
    hub.leave_ends_weekend = 1;
    go_to_screen(s_main_menu);
}

void answer_save_before_exit(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    if (ui_common(button).number == POPUP_BUTTON_0) {
        clear_race_objects();
        start_memory_card_screen(MEMCARD_SAVE, MEMCARD_CHAMPIONSHIP);
        hub.exit_after_save = 1;
        return;
    }
    leave_for_main_menu();
}

void answer_exit_question(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    if (ui_common(button).number != POPUP_BUTTON_0) {
        return;
    }
    if (game_data_needs_saving() != 0) {
        show_popup_message(get_language_text(TXT_GENERIC_WARNING_SAVE_BEFORE_EXIT), 1,
                           answer_save_before_exit, 1);
        return;
    }
    leave_for_main_menu();
}

void press_career_hub_button(t_ui_object* button, int32_t /*argument*/)
{
    switch (ui_common(button).number) {
    case CAREER_HUB_BUTTON_NEXT_RACE:
        clear_race_objects();
        hub.entered_once = 0;
        game_action_next_screen(s_career_hub, 1);
        break;
    case CAREER_HUB_BUTTON_TABLES:
        clear_race_objects();
        go_to_screen(s_champ);
        break;
    case CAREER_HUB_BUTTON_RECORDS:
        clear_race_objects();
        go_to_screen(s_ca_rec);
        break;
    case CAREER_HUB_BUTTON_SAVE:
        clear_race_objects();
        hub.entered_once = 0;
        start_memory_card_screen(MEMCARD_SAVE, MEMCARD_CHAMPIONSHIP);
        break;
    case CAREER_HUB_BUTTON_EXIT:
        show_popup_box(0, get_language_text(TXT_ARE_YOU_SURE_YOU_WANT_TO_EXIT_THIS_CHAMPIONSHIP_GAME), 1,
                       answer_exit_question, 1, 1);
        break;
    default:
        fatal_error("s_career_hub.c: unknown button");
    }
}

void show_player_lines()
{
    const int32_t players = get_human_player_count();
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        const t_player_lines& lines = hub.players[static_cast<std::size_t>(player)];
        const t_driver_record* driver = get_driver(get_player_driver(player));
        const t_team_record* team = get_team_by_id(get_player_team_id(player));
        const bool exists = player < players && driver != nullptr && team != nullptr;
        set_ui_visible(lines.driver, exists ? 1 : 0);
        set_ui_visible(lines.team, exists ? 1 : 0);
        set_ui_visible(lines.category, exists ? 1 : 0);
        if (!exists) {
            continue;
        }
        set_ui_attributes(lines.driver, {ui_attr(UI_ATTR_TEXT, driver->name)});
        set_ui_attributes(lines.team, {ui_attr(UI_ATTR_TEXT, team->name)});
        set_ui_object_negated_value(lines.category, get_team_category(team));
    }
}

void append_text(char16_t* text, std::size_t& length, const char16_t* part)
{
    for (const char16_t* c = part; c != nullptr && *c != u'\0' && length + 1 < INFORMATION_CAPACITY; ++c) {
        text[length++] = *c;
    }
    text[length] = u'\0';
}

void append_number(char16_t* text, std::size_t& length, int32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", value);
    char16_t wide[16] = {};
    ascii_to_wide(digits, wide);
    append_text(text, length, wide);
}

void show_next_race()
{
    t_track_record* track = get_current_track();
    char16_t text[INFORMATION_CAPACITY] = {};
    if (track != nullptr) {
        std::size_t length = 0;
        append_text(text, length, get_language_text(TXT_CHAMPIONSHIP_ROUND));
        append_text(text, length, u" ");
        append_number(text, length, get_championship_race_index() + 1);
        append_text(text, length, u" ");
        append_text(text, length, get_language_text(TXT_OUT_OF));
        append_text(text, length, u" ");
        append_number(text, length, get_championship_race_count());
        set_ui_attributes(hub.buttons[CAREER_HUB_BUTTON_NEXT_RACE], {ui_int(UI_ATTR_TEXT_ID, TXT_NEXT_RACE)});
        const int32_t index = get_current_track_index();
        set_ui_attributes(hub.track_logo,
                          {ui_attr(UI_ATTR_PICTURE, load_track_logo(index)), ui_int(UI_ATTR_VISIBLE, 1)});
        set_ui_attributes(hub.track_picture,
                          {ui_attr(UI_ATTR_PICTURE, load_track_map(index)), ui_int(UI_ATTR_VISIBLE, 1),
                           ui_rgba(UI_ATTR_FILL_START_COLOUR, 255, 255, 255, 0),
                           ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 255, 255, 255, 255),
                           ui_float(UI_ATTR_COLOUR_TIME, 0.0f), ui_int(UI_ATTR_COLOUR_ACTIVE, 1)});
    } else {
        std::size_t length = 0;
        append_text(text, length, get_language_text(TXT_CAREER_END_OF_SEASON));
        set_ui_attributes(hub.buttons[CAREER_HUB_BUTTON_NEXT_RACE], {ui_int(UI_ATTR_TEXT_ID, TXT_CONTINUE)});
        set_ui_visible(hub.track_logo, 0);
        set_ui_visible(hub.track_picture, 0);
    }
    set_ui_attributes(hub.information, {ui_attr(UI_ATTR_TEXT, text)});
}

void enter_career_hub(t_ui_object* screen)
{
    if (hub.exit_after_save != 0) {
        hub.exit_after_save = 0;
        if (game_data_needs_saving() == 0) {
            clear_race_objects();
            hub.leave_ends_weekend = 1;
            hub.entered_once = 0;
            show_ui_screen(s_main_menu);
            return;
        }
        // The save failed or was cancelled: the career goes on, and a later save from the hub
        // does not take the player out of it.
    }
    build_screen(screen, TXT_CAREER, 1, SCREEN_KIND_HUB, 0, FOOTER_MODE_ACCEPT, 0);
    set_ui_attributes(screen, {ui_rgba(UI_ATTR_FILL_COLOUR, 0, 35, 95, 255)});
    set_title_bar_parts_visible(0, 0);
    hub.entered_once = 1;
    show_player_lines();
    show_next_race();
    position_button_text_default(screen);
    set_highlight(hub.buttons[CAREER_HUB_BUTTON_NEXT_RACE], 1);
    set_background_movie_type(get_current_track() != nullptr ? BACKGROUND_MOVIE_TRACK : BACKGROUND_MOVIE_NONE,
                              screen);
    if (find_newly_unlocked_team() >= 0) {
        show_ui_screen(s_team);
    } else if (find_newly_unlocked_track() >= 0) {
        show_ui_screen(s_track);
    } else if (game_data_needs_saving() != 0) {
        start_autosave(AUTOSAVE_GAME_DATA);
    }
    play_music_track(MUSIC_FRONT_HUB);
}

void leave_career_hub(t_ui_object* screen)
{
    set_ui_visible(hub.track_logo, 0);
    set_ui_visible(hub.track_picture, 0);
    set_ui_attributes(hub.track_logo, {ui_null(UI_ATTR_PICTURE)});
    set_ui_attributes(hub.track_picture, {ui_null(UI_ATTR_PICTURE)});
    free_track_logo();
    free_track_map();
    if (hub.leave_ends_weekend != 0) {
        if (popup_box_is_open() != 0) {
            close_popup_box();
        }
        // Ending the weekend reads the databases again, which no file may do while the track's
        // movie streams behind the hub.
        set_background_movie_type(BACKGROUND_MOVIE_NONE, screen);
        after_race_weekend();
        hub.leave_ends_weekend = 0;
    }
    unbuild_screen(screen);
}

void build_career_hub(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        leave_career_hub(screen);
        return;
    }
    enter_career_hub(screen);
}

t_ui_object* create_hub_text(float x, float y, float width)
{
    return create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, s_career_hub), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, width, 0.045f), ui_int(UI_ATTR_JUSTIFICATION, 1),
                       ui_int(UI_ATTR_MAIN_FONT, 1), ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255)});
}

t_ui_object* create_hub_picture(float x, float y, float width, float height)
{
    return create_ui_object(
        UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, s_career_hub), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                          ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_STRETCH, 1),
                          ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE), ui_int(UI_ATTR_VISIBLE, 0)});
}

}  // namespace

void create_career_hub_screen()
{
    s_career_hub = create_screen(CAREER_HUB_SCREEN_NUMBER, build_career_hub);
    for (int32_t number = 0; number < CAREER_HUB_BUTTON_COUNT; ++number) {
        hub.buttons[static_cast<std::size_t>(number)] =
            create_button(number, s_career_hub, CAREER_HUB_TEXTS[number], press_career_hub_button);
    }
    hub.information = create_hub_text(0.134617f, 0.58f, 0.5f);
    hub.track_logo = create_hub_picture(0.62f, 0.18f, 0.3f, 0.12f);
    hub.track_picture = create_hub_picture(0.62f, 0.32f, 0.3f, 0.3f);
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        t_player_lines& lines = hub.players[static_cast<std::size_t>(player)];
        const float y = 0.68f + 0.1f * static_cast<float>(player);
        lines.category =
            create_picture_box(s_career_hub, 0.134617f, y, get_ui_graphic(UI_GRAPHIC_IC_CATS), 3, 0);
        lines.driver = create_hub_text(0.2f, y, 0.35f);
        lines.team = create_hub_text(0.2f, y + 0.045f, 0.35f);
    }
}

int32_t is_career_hub_leave_ending_weekend()
{
    return hub.leave_ends_weekend;
}

int32_t is_career_hub_exit_after_save()
{
    return hub.exit_after_save;
}
