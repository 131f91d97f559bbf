#include "screens/i_main.h"

#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_creat.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/c_career.h"
#include "game/g_end.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_runners.h"
#include "game/g_timeaccl.h"
#include "game/translat.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "platform/sound/sound_manager.h"
#include "screens/fe_music.h"
#include "screens/i_hud.h"
#include "screens/i_pitstop.h"
#include "screens/s_memcrd.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace {

t_ingame_menu menu = {};

constexpr std::array<int32_t, INGAME_MENU_BUTTON_COUNT> BUTTON_TEXTS = {
    TXT_CONTINUE,  TXT_RETURN_TO_PIT_GARAGE, TXT_RESTART_RACE,
    TXT_CAR_SETUP, TXT_REPLAY_SAVE,          TXT_EXIT_SESSION,
};
// The shown buttons stand in a column centred on the screen, each row this much of the screen's
// height below the one before; the button maker gives them their size.
constexpr float BUTTON_STEP = 0.075f;
constexpr int32_t MENU_FONT = 1;
constexpr int32_t KEY_CODE_ESCAPE = 1;
constexpr int32_t KEY_CODE_RETURN = 0x1C;
constexpr int32_t KEY_CODE_C = 46;
constexpr int32_t MEMORY_CARD_SAVE = 0;
constexpr int32_t MEMORY_CARD_FILE_REPLAY = 3;

void hide(int32_t button)
{
    set_ui_visible(menu.buttons[static_cast<std::size_t>(button)], 0);
}

bool is_shown(int32_t button)
{
    return ui_common(menu.buttons[static_cast<std::size_t>(button)]).visible != 0;
}

t_entity* opening_player_car()
{
    return get_player_car_entity(get_player_entity_by_id(menu.player));
}

// The car is in its race: started, not finished.
bool has_race_flag(t_entity* car)
{
    return car != nullptr && get_entity_int(car, INT_TYPE_LAP_NUMBER) >= 0 &&
           get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) != LAST_LAP_FLAG_FINISHED;
}

int32_t count_race_cars()
{
    t_entity* race = get_race_entity();
    int32_t count = 0;
    for (t_entity* car = race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr; car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        ++count;
    }
    return count;
}

// The highlight cursors of the front end carry the menu's highlights, so that the buttons glow
// as every other screen's do. The second player's only in a two-player race: a stale second cursor
// would keep a button lit.
void show_highlights()
{
    const int32_t players = get_human_player_count() == 2 ? 2 : 1;
    for (int32_t player = 0; player < players; ++player) {
        set_highlight_on(
            player,
            menu.buttons[static_cast<std::size_t>(menu.highlighted[static_cast<std::size_t>(player)])], 1);
    }
}

// The shown buttons one under another, the column centred on the screen.
void lay_out_buttons()
{
    int32_t shown = 0;
    float height = 0.0f;
    for (int32_t button = 0; button < INGAME_MENU_BUTTON_COUNT; ++button) {
        if (is_shown(button)) {
            ++shown;
            height = ui_common(menu.buttons[static_cast<std::size_t>(button)]).target_height;
        }
    }
    float y = 0.5f - (static_cast<float>(shown - 1) * BUTTON_STEP + height) * 0.5f;
    for (int32_t button = 0; button < INGAME_MENU_BUTTON_COUNT; ++button) {
        if (is_shown(button)) {
            t_ui_object* object = menu.buttons[static_cast<std::size_t>(button)];
            set_ui_attributes(object, {ui_floats(UI_ATTR_RELATIVE_POSITION,
                                                 (1.0f - ui_common(object).target_width) * 0.5f, y)});
            y += BUTTON_STEP;
        }
    }
}

void put_highlights_on_first()
{
    const int32_t first = is_shown(INGAME_MENU_CONTINUE) ? INGAME_MENU_CONTINUE : INGAME_MENU_EXIT;
    menu.highlighted = {first, first};
    show_highlights();
}

void hide_for_session()
{
    if (get_game_type() != GAME_TYPE_TIME_TRIAL) {
        t_entity* car = opening_player_car();
        switch (get_session_type()) {
        case SESSION_TYPE_PRACTICE:
            hide(INGAME_MENU_RESTART_RACE);
            if (car != nullptr && get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_GARAGE) {
                hide(INGAME_MENU_RETURN_TO_PIT_GARAGE);
            }
            break;
        case SESSION_TYPE_QUALIFYING:
            hide(INGAME_MENU_RESTART_RACE);
            hide(INGAME_MENU_RETURN_TO_PIT_GARAGE);
            break;
        case SESSION_TYPE_RACE:
            hide(INGAME_MENU_RETURN_TO_PIT_GARAGE);
            hide(INGAME_MENU_CAR_SETUP);
            break;
        default:
            fatal_error("Unknown session");
        }
    } else {
        hide(INGAME_MENU_RETURN_TO_PIT_GARAGE);
    }
    if (is_career_test_session() != 0 || get_game_type() == GAME_TYPE_CHAMPIONSHIP ||
        get_game_type() == GAME_TYPE_CHALLENGE) {
        hide(INGAME_MENU_RESTART_RACE);
    }
    hide(INGAME_MENU_CAR_SETUP);
    hide(INGAME_MENU_RETURN_TO_PIT_GARAGE);
}

int32_t exit_label()
{
    if (menu.replay_viewing != 0) {
        return TXT_REPLAY_EXIT;
    }
    if (get_session_type() == SESSION_TYPE_RACE && count_race_cars() > 1 &&
        has_race_flag(opening_player_car())) {
        return TXT_RETIRE_FROM_RACE;
    }
    return TXT_EXIT_SESSION;
}

template <int32_t PLAYER> void on_up(t_input_event& /*event*/)
{
    move_ingame_menu_highlight(PLAYER, -1);
}

template <int32_t PLAYER> void on_down(t_input_event& /*event*/)
{
    move_ingame_menu_highlight(PLAYER, 1);
}

template <int32_t PLAYER> void on_accept(t_input_event& /*event*/)
{
    press_ingame_menu_button(menu.highlighted[static_cast<std::size_t>(PLAYER)]);
}

// Enter stands for Cross, as the keyboard does in the front end: the popup's Cross while the
// popup is open over the menu, the menu's own otherwise.
template <int32_t PLAYER> void on_enter(t_input_event& event)
{
    if (t_key_handler_function cross = find_key_handler(PLAYER, PAD_KEY_CROSS, 0, STATE_DOWN)) {
        t_input_event translated = event;
        translated.key_slot = PAD_KEY_CROSS;
        cross(translated);
    }
}

void on_pause_key(t_input_event& event)
{
    show_ingame_menu(&event);
}

template <int32_t PLAYER> void bind_menu_keys()
{
    register_key_handler(PLAYER, 0, PAD_KEY_UP, STATE_DOWN, on_up<PLAYER>);
    register_key_handler(PLAYER, 0, PAD_KEY_DOWN, STATE_DOWN, on_down<PLAYER>);
    register_key_handler(PLAYER, 0, PAD_KEY_CROSS, STATE_DOWN, on_accept<PLAYER>);
    register_key_handler(PLAYER, 0, KEY_CODE_RETURN, STATE_DOWN, on_enter<PLAYER>);
    // The pause keys stay bound: pressing one again while the menu is open changes nothing.
    register_key_handler(PLAYER, 0, KEY_CODE_ESCAPE, STATE_DOWN, on_pause_key);
    register_key_handler(PLAYER, 0, PAD_KEY_MENU, STATE_DOWN, on_pause_key);
}

constexpr std::array<t_event_function, 2> MENU_KEYS = {bind_menu_keys<0>, bind_menu_keys<1>};
constexpr std::array<const char*, 2> MENU_EVENT_NAMES = {"player 1 ingame menu event overlay",
                                                         "player 2 ingame menu event overlay"};

void inert_key(t_input_event& /*event*/) {}

void bind_screen_keys()
{
    register_key_handler(0, 0, PAD_KEY_L1, STATE_DOWN, inert_key);
    register_key_handler(0, 0, KEY_CODE_C, STATE_DOWN, inert_key);
}

void confirm(int32_t text, t_ui_function action)
{
    show_popup_box(menu.player, get_language_text(text), 1, action, 1, 1);
}

bool is_yes(const t_ui_object* button)
{
    return button != nullptr && ui_common(button).number == POPUP_BUTTON_0;
}

}  // namespace

void build_ingame_menu()
{
    menu = {};
    menu.screen = create_ui_object(
        UI_TYPE_SCREEN,
        {ui_int(UI_ATTR_NUMBER, INGAME_MENU_SCREEN_NUMBER), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 192),
         ui_int(UI_ATTR_MODE, UI_MODE_ANY),
         ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(ingame_menu_build_callback))});
    menu.frame = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, menu.screen),
                                                    ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                    ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                                    ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    menu.title = create_ui_object(
        UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, menu.frame), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.8f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 0.05f),
                       ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0), ui_int(UI_ATTR_MAIN_FONT, MENU_FONT)});
    // One ring of buttons in creation order, as on every front-end screen.
    for (int32_t button = 0; button < INGAME_MENU_BUTTON_COUNT; ++button) {
        menu.buttons[static_cast<std::size_t>(button)] =
            create_button(button, menu.frame, BUTTON_TEXTS[static_cast<std::size_t>(button)],
                          static_cast<t_ui_function>(on_ingame_menu_button));
    }
    set_ui_visible(menu.screen, 0);
    // The other hooks (the attract race's exit among them) are set by the front end's start.
    t_in_game_key_hooks hooks = get_in_game_key_hooks();
    hooks.show_menu = on_pause_key;
    set_in_game_key_hooks(hooks);
}

const t_ingame_menu& get_ingame_menu()
{
    return menu;
}

int32_t is_ingame_menu_open()
{
    return game_run_state.in_game_menu_open;
}

void show_ingame_menu(t_input_event* event)
{
    if (game_run_state.in_game_menu_open != 0 || menu.screen == nullptr) {
        return;
    }
    const int32_t player = event != nullptr ? event->player : 0;
    if (player < 0 || player > 1) {
        fatal_error("i_main.c: unable to find ingame menu events function for player %d", player);
    }
    menu.player = player;
    menu.opened_by_key = event != nullptr && event->state == STATE_UP ? 1 : 0;
    pause_game_time();
    stop_all_sound_channels();
    close_player_pit_menu(0);
    close_player_pit_menu(1);
    set_ui_attributes(menu.title, {ui_attr(UI_ATTR_TEXT, u"")});
    for (t_ui_object* button : menu.buttons) {
        set_ui_visible(button, 1);
    }
    if (get_replay_mode() == REPLAY_MODE_PLAYING) {
        menu.replay_viewing = 1;
        hide(INGAME_MENU_RETURN_TO_PIT_GARAGE);
        hide(INGAME_MENU_RESTART_RACE);
        hide(INGAME_MENU_CAR_SETUP);
        if (get_replay_state() != REPLAY_STATE_PLAYING) {
            hide(INGAME_MENU_CONTINUE);
        }
        if (is_replay_from_front_end() != 0 || is_career_test_session() != 0) {
            hide(INGAME_MENU_SAVE_REPLAY);
        }
    } else {
        menu.replay_viewing = 0;
        hide(INGAME_MENU_SAVE_REPLAY);
        hide_for_session();
        t_entity* race = get_race_entity();
        const int32_t state = race != nullptr ? get_entity_int(race, INT_TYPE_RACE_STATE) : 0;
        if (state == RACE_STATE_ALL_FINISHED || state == RACE_STATE_PLAYERS_FINISHED) {
            hide(INGAME_MENU_RETURN_TO_PIT_GARAGE);
            hide(INGAME_MENU_CAR_SETUP);
            hide(INGAME_MENU_EXIT);
        }
    }
    // The in-race look of the buttons, which the game being run decides.
    for (t_ui_object* button : menu.buttons) {
        set_button_look(button, 0, 0);
    }
    lay_out_buttons();
    put_highlights_on_first();
    menu.exit_text = exit_label();
    set_ui_attributes(menu.buttons[INGAME_MENU_EXIT], {ui_int(UI_ATTR_TEXT_ID, menu.exit_text)});
    push_event(MENU_KEYS[static_cast<std::size_t>(player)],
               MENU_EVENT_NAMES[static_cast<std::size_t>(player)]);
    show_ui_screen(menu.screen);
    if (t_ui_object* hud = get_hud_screen()) {
        set_ui_visible(hud, 1);
    }
    game_run_state.in_game_menu_open = 1;
}

void close_ingame_menu(int32_t keep_paused)
{
    if (game_run_state.in_game_menu_open == 0) {
        return;
    }
    game_run_state.in_game_menu_open = 0;
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    if (get_active_ui_screen() == menu.screen) {
        pop_ui_screen(0);
    }
    pop_event(MENU_KEYS[static_cast<std::size_t>(menu.player)]);
    if (keep_paused == 0) {
        resume_race_from_menu();
    }
}

void ingame_menu_build_callback(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible != 0) {
        push_overlay_event(bind_screen_keys, "i_main event overlay");
        put_highlights_on_first();
    } else {
        remove_overlay_event(bind_screen_keys);
    }
}

void on_ingame_menu_button(t_ui_object* button, int32_t /*argument*/)
{
    press_ingame_menu_button(ui_common(button).number);
}

void press_ingame_menu_button(int32_t index)
{
    switch (index) {
    case INGAME_MENU_CONTINUE:
        close_ingame_menu(0);
        break;
    case INGAME_MENU_RESTART_RACE:
        confirm(TXT_QUERY_RESTART, on_restart_confirmed);
        break;
    case INGAME_MENU_SAVE_REPLAY:
        start_memory_card_screen(MEMORY_CARD_SAVE, MEMORY_CARD_FILE_REPLAY);
        break;
    case INGAME_MENU_EXIT:
        if (menu.replay_viewing != 0) {
            if (get_replay_mode() == REPLAY_MODE_PLAYING) {
                stop_replay_playback();
            }
            exit_session(0);
            break;
        }
        if (!has_race_flag(opening_player_car()) || get_session_type() == SESSION_TYPE_PRACTICE) {
            confirm(TXT_QUERY_RETIRE_GENERAL, on_exit_confirmed);
        } else if (get_session_type() == SESSION_TYPE_QUALIFYING) {
            confirm(TXT_QUERY_RETIRE_FROM_QUALIFYING, on_exit_confirmed);
        } else {
            confirm(TXT_QUERY_RETIRE_FROM_RACE, on_exit_confirmed);
        }
        break;
    case INGAME_MENU_RETURN_TO_PIT_GARAGE:
    case INGAME_MENU_CAR_SETUP:
        // Hidden in every session.
        break;
    default:
        fatal_error("i_main.c: unknown ingame menu button");
    }
}

void on_restart_confirmed(t_ui_object* button, int32_t /*argument*/)
{
    if (!is_yes(button)) {
        close_popup_box();
        return;
    }
    close_popup_box();
    close_ingame_menu(0);
    init_race_for_session();
    if (get_replay_mode() == REPLAY_MODE_RECORDING) {
        stop_replay_recording();
        start_replay_recording();
    }
    reset_hud();
    play_next_music_track();
    request_timer_reset();
}

void on_exit_confirmed(t_ui_object* button, int32_t /*argument*/)
{
    if (!is_yes(button)) {
        close_popup_box();
        return;
    }
    close_popup_box();
    if (get_replay_mode() == REPLAY_MODE_PLAYING) {
        stop_replay_playback();
    }
    exit_session(0);
}

void move_ingame_menu_highlight(int32_t player, int32_t step)
{
    if (player < 0 || player > 1 || game_run_state.in_game_menu_open == 0) {
        return;
    }
    int32_t& at = menu.highlighted[static_cast<std::size_t>(player)];
    // At most one round: a menu with every button hidden leaves the highlight where it is.
    for (int32_t tries = 0; tries < INGAME_MENU_BUTTON_COUNT; ++tries) {
        at = (at + step + INGAME_MENU_BUTTON_COUNT) % INGAME_MENU_BUTTON_COUNT;
        if (is_shown(at)) {
            break;
        }
    }
    show_highlights();
}
