#include "screens/s_gopt.h"

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_option.h"
#include "screens/s_vopt.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* GAME_OPTIONS_OVERLAY = "s_gopt event overlay";
constexpr int32_t SPEED_UNITS_SLIDER = 0;

struct t_game_options_state {
    t_ui_object* speed_units;
};
t_game_options_state game_options_screen{};

void refresh_speed_units_text()
{
    if (t_ui_object* value = get_slider_value_text(game_options_screen.speed_units)) {
        set_ui_attributes(value, {ui_attr(UI_ATTR_TEXT, get_language_text(get_visual_option_value_text(
                                                            VISUAL_OPTION_SPEED_UNITS)))});
    }
}

void press_game_option(t_ui_object* /*slider*/, int32_t /*argument*/)
{
    play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
}

// Either controller's arrows act on the one highlight of the screen.
void toggle_speed_units(t_input_event& /*event*/)
{
    const t_ui_object* highlighted = find_player_highlight_in_screen(0, s_gopt);
    if (highlighted == nullptr || ui_common(highlighted).number != SPEED_UNITS_SLIDER) {
        return;
    }
    flip_visual_option(VISUAL_OPTION_SPEED_UNITS);
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
    refresh_speed_units_text();
}

void bind_game_options_keys()
{
    for (int32_t slot = 0; slot < HUMAN_PLAYER_LIMIT; ++slot) {
        register_key_handler(slot, 0, PAD_KEY_LEFT, STATE_DOWN, toggle_speed_units);
        register_key_handler(slot, 0, PAD_KEY_RIGHT, STATE_DOWN, toggle_speed_units);
    }
}

void build_game_options_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_game_options_keys);
        return;
    }
    build_screen(screen, TXT_GAME_OPTIONS, 1, OPTIONS_SCREEN_KIND, BACKGROUND_MOVIE_NONE,
                 FOOTER_MODE_NO_ACCEPT, 1);
    position_button_text_default(screen);
    set_highlight_on(0, game_options_screen.speed_units, 1);
    push_overlay_event(bind_game_options_keys, GAME_OPTIONS_OVERLAY);
    refresh_speed_units_text();
}

}  // namespace

void create_game_options_screen()
{
    s_gopt = create_screen(GAME_OPTIONS_SCREEN_NUMBER, build_game_options_screen);
    game_options_screen.speed_units =
        create_option_slider(SPEED_UNITS_SLIDER, s_gopt, TXT_OPTIONS_SPEED_UNITS, press_game_option);
}
