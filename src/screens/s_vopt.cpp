#include "screens/s_vopt.h"

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_option.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* VISUAL_OPTIONS_OVERLAY = "s_vopt event overlay";

constexpr int32_t VISUAL_OPTION_TEXTS[VISUAL_OPTION_COUNT] = {
    TXT_OPTIONS_SPEED_UNITS, TXT_OPTIONS_SHOW_TRACK_MAP, TXT_OPTIONS_SHOW_MIRROR};

constexpr float SLIDER_WIDTH = 0.72f;     // of the screen, from the button column
constexpr int32_t HIGHLIGHT_COLOUR = 23;  // entry of the front-end colour list

// The label is the slider's third part, after its outline and its value text.
t_ui_object* slider_label(const t_ui_object* slider)
{
    const t_ui_object* value = get_slider_value_text(slider);
    return value != nullptr ? ui_common(value).next_sibling : nullptr;
}

void show_slider_highlight(t_ui_object* slider, int32_t state)
{
    get_button_3d_model(slider, state);
    if (t_ui_object* label = slider_label(slider)) {
        // The label's picture is white as made; lit, it takes the highlight's green.
        set_ui_attributes(label,
                          {state == UI_EVENT_HIGHLIGHT ? ui_colour(UI_ATTR_FILL_COLOUR, HIGHLIGHT_COLOUR)
                                                       : ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 255)});
    }
}

struct t_visual_options_state {
    t_ui_object* sliders[VISUAL_OPTION_COUNT];
};
t_visual_options_state visual_options{};

void refresh_visual_option_texts()
{
    for (int32_t option = 0; option < VISUAL_OPTION_COUNT; ++option) {
        t_ui_object* value = get_slider_value_text(visual_options.sliders[option]);
        if (value != nullptr) {
            set_ui_attributes(
                value, {ui_attr(UI_ATTR_TEXT, get_language_text(get_visual_option_value_text(option)))});
        }
    }
}

// A slider has no press of its own: its value changes with Left and Right.
void press_visual_option(t_ui_object* /*slider*/, int32_t /*argument*/)
{
    play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
}

// Both directions flip: every option has two values.
void visual_option_toggle(t_input_event& event)
{
    const t_ui_object* highlighted = find_player_highlight_in_screen(event.player, s_vopt);
    if (highlighted == nullptr) {
        return;
    }
    flip_visual_option(ui_common(highlighted).number);
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
    refresh_visual_option_texts();
}

void bind_visual_options_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, visual_option_toggle);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, visual_option_toggle);
}

void build_visual_options_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_visual_options_keys);
        return;
    }
    build_screen(screen, TXT_VISUAL_OPTIONS, 1, OPTIONS_SCREEN_KIND, BACKGROUND_MOVIE_DEFAULT,
                 FOOTER_MODE_NO_ACCEPT, 1);
    set_highlight_on(0, visual_options.sliders[VISUAL_OPTION_SPEED_UNITS], 1);
    position_button_text_default(screen);
    push_overlay_event(bind_visual_options_keys, VISUAL_OPTIONS_OVERLAY);
    refresh_visual_option_texts();
}

}  // namespace

void flip_visual_option(int32_t option)
{
    switch (option) {
    case VISUAL_OPTION_SPEED_UNITS: {
        const int32_t mph = get_player_speed_in_mph(0) != 0 ? 0 : 1;
        set_player_speed_in_mph(0, mph);
        set_player_speed_in_mph(1, mph);
        break;
    }
    case VISUAL_OPTION_TRACK_MAP:
        set_game_display_option_b(get_game_display_option_b() != 0 ? 0 : 1);
        break;
    case VISUAL_OPTION_MIRROR:
        set_game_display_option_a(get_game_display_option_a() != 0 ? 0 : 1);
        break;
    default:
        break;
    }
}

int32_t get_visual_option_value_text(int32_t option)
{
    switch (option) {
    case VISUAL_OPTION_SPEED_UNITS:
        return get_player_speed_in_mph(0) != 0 ? TXT_MPH : TXT_KPH;
    case VISUAL_OPTION_TRACK_MAP:
        return get_game_display_option_b() != 0 ? TXT_ON : TXT_OFF;
    case VISUAL_OPTION_MIRROR:
        return get_game_display_option_a() != 0 ? TXT_ON : TXT_OFF;
    default:
        return TXT_SYSTEM_INVALID;
    }
}

t_ui_object* create_option_slider(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action)
{
    t_ui_object* slider = create_slider_button(number, screen, text_id, action);
    const t_ui_common& c = ui_common(slider);
    set_ui_attributes(slider,
                      {ui_floats(UI_ATTR_RELATIVE_SIZE, SLIDER_WIDTH, c.target_height),
                       ui_attr(UI_ATTR_SELECT_ACTION, static_cast<t_ui_function>(show_slider_highlight))});
    return slider;
}

void create_visual_options_screen()
{
    s_vopt = create_screen(VISUAL_OPTIONS_SCREEN_NUMBER, build_visual_options_screen);
    for (int32_t option = 0; option < VISUAL_OPTION_COUNT; ++option) {
        visual_options.sliders[option] =
            create_option_slider(option, s_vopt, VISUAL_OPTION_TEXTS[option], press_visual_option);
    }
}
