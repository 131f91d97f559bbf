#include "screens/s_option.h"

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_autosv.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr const char* OPTIONS_OVERLAY = "s_option event overlay";
// Which of the game's autosaves keeps the options.
constexpr int32_t AUTOSAVE_OF_OPTIONS = 1;

struct t_options_row {
    int32_t text_id;
    t_ui_object* const* target;  // the screen record's global, filled when that screen is made
    int32_t title_picture;       // t_ui_graphic_id shown in the title area while highlighted
};

constexpr t_options_row OPTIONS_ROWS[OPTIONS_BUTTON_COUNT] = {
    {TXT_VISUAL_OPTIONS, &s_vopt, UI_GRAPHIC_GAME_VISUAL},
    {TXT_SOUND_OPTIONS, &s_sopt, UI_GRAPHIC_GAME_SOUND},
    {TXT_CONTROLLER_OPTIONS, &s_ctrls, UI_GRAPHIC_GAME_CONTROLS},
    {TXT_DRIVER_ASSISTS, &s_assist, UI_GRAPHIC_GAME_ASSISTS},
};

struct t_options_state {
    t_ui_object* buttons[OPTIONS_BUTTON_COUNT];
};
t_options_state options{};

void press_options_button(t_ui_object* button, int32_t /*argument*/)
{
    const int32_t number = ui_common(button).number;
    if (number < 0 || number >= OPTIONS_BUTTON_COUNT) {
        fatal_error("s_option.c unhandled button");
    }
    t_ui_object* target = get_options_button_target(number);
    if (target == nullptr) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    if (is_game_running() != 0) {
        show_ui_screen(target);
    } else {
        go_to_screen(target);
    }
}

void show_options_title_model(t_ui_object* button, int32_t state)
{
    const int32_t number = ui_common(button).number;
    if (number < 0 || number >= OPTIONS_BUTTON_COUNT) {
        fatal_error("s_option.c unknown button to get 3d object");
    }
    get_button_3d_model(button, state);
    if (state == UI_EVENT_HIGHLIGHT) {
        set_title_3d_model(get_ui_graphic(OPTIONS_ROWS[number].title_picture));
    }
}

// Leaving the options with changed options saves them first, unless a race is under way.
void options_screen_back(t_input_event& event)
{
    if (is_game_running() == 0 && game_data_needs_saving() != 0) {
        start_autosave(AUTOSAVE_OF_OPTIONS);
    }
    go_back_screen(event);
}

void bind_options_keys()
{
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, options_screen_back);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, options_screen_back);
}

void enter_options_screen(t_ui_object* screen)
{
    build_screen(screen, TXT_OPTIONS, 1, OPTIONS_SCREEN_KIND, BACKGROUND_MOVIE_DEFAULT, FOOTER_MODE_ACCEPT,
                 1);
    set_ui_visible(options.buttons[OPTIONS_BUTTON_CONTROLLERS], is_game_running() == 0 ? 1 : 0);
    stack_shown_buttons(screen);
    push_overlay_event(bind_options_keys, OPTIONS_OVERLAY);
    position_button_text_default(screen);
    set_highlight(options.buttons[OPTIONS_BUTTON_VISUAL], 1);
}

void build_options_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_options_keys);
        return;
    }
    enter_options_screen(screen);
}

}  // namespace

t_ui_object* get_options_button_target(int32_t button)
{
    if (button < 0 || button >= OPTIONS_BUTTON_COUNT) {
        fatal_error("s_option.c unhandled button");
    }
    return *OPTIONS_ROWS[button].target;
}

void create_options_screen()
{
    s_option = create_screen(OPTIONS_SCREEN_NUMBER, build_options_screen);
    for (int32_t number = 0; number < OPTIONS_BUTTON_COUNT; ++number) {
        t_ui_object* button =
            create_button(number, s_option, OPTIONS_ROWS[number].text_id, press_options_button);
        set_ui_action(button, UI_ACTION_SELECT, show_options_title_model);
        options.buttons[number] = button;
    }
}
