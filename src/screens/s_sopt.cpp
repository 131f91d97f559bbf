#include "screens/s_sopt.h"

#include <algorithm>
#include <array>

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/s_option.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* SOPT_OVERLAY = "s_gopt event overlay";
constexpr float VOLUME_RESOLUTION = 10000.0f;
// The bars in their panel, fractions of it.
constexpr float BAR_X = 0.3f;
constexpr float BAR_FIRST_Y = 0.12f;
constexpr float BAR_SPACING = 0.2f;

struct t_slider_row {
    int32_t label;
    float (*get)();
    void (*set)(float);
};

constexpr t_slider_row SLIDERS[SOPT_SLIDER_COUNT] = {
    {TXT_OPTIONS_SOUND_EFFECTS, get_sound_volume, set_sound_volume},
    {TXT_OPTIONS_PIT_TO_CAR_RADIO, get_speech_volume, set_speech_volume},
    {TXT_OPTIONS_MENU_MUSIC, get_menu_music_volume, set_menu_music_volume},
    {TXT_OPTIONS_INGAME_MUSIC, get_in_game_music_volume, set_in_game_music_volume},
};

struct t_sopt_state {
    t_ui_object* panel;
    std::array<t_ui_object*, SOPT_SLIDER_COUNT> bars;
};
t_sopt_state sopt{};

const t_slider_row& slider_of(int32_t slider)
{
    if (slider < 0 || slider >= SOPT_SLIDER_COUNT) {
        fatal_error("S_SOPT: unknown button");
    }
    return SLIDERS[slider];
}

void refresh_bars()
{
    for (int32_t slider = 0; slider < SOPT_SLIDER_COUNT; ++slider) {
        set_setup_bar_value(sopt.bars[static_cast<std::size_t>(slider)], get_sopt_volume(slider));
    }
}

void step_highlighted(float step)
{
    t_ui_object* highlighted = get_highlight(0);
    if (highlighted == nullptr || ui_common(highlighted).parent != sopt.panel) {
        return;
    }
    change_sopt_volume(ui_common(highlighted).number, step);
    refresh_bars();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void sopt_left(t_input_event& /*event*/)
{
    step_highlighted(-SOPT_VOLUME_STEP);
}

void sopt_right(t_input_event& /*event*/)
{
    step_highlighted(SOPT_VOLUME_STEP);
}

void bind_sopt_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, sopt_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, sopt_right);
}

void press_slider(t_ui_object* bar, int32_t /*argument*/)
{
    slider_of(ui_common(bar).number);
}

void build_sopt_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        remove_overlay_event(bind_sopt_keys);
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_SOUND_OPTIONS, 1, OPTIONS_SCREEN_KIND, 0, FOOTER_MODE_NO_ACCEPT, 1);
    refresh_bars();
    push_overlay_event(bind_sopt_keys, SOPT_OVERLAY);
    set_highlight(sopt.bars[SOPT_SLIDER_SOUND], 1);
}

}  // namespace

float get_sopt_volume(int32_t slider)
{
    return slider_of(slider).get();
}

void change_sopt_volume(int32_t slider, float step)
{
    const t_slider_row& row = slider_of(slider);
    // Kept to ten-thousandths, so that steps from a tenth land on tenths and not beside them.
    const float sum = std::clamp(row.get() + step, 0.0f, 1.0f);
    row.set(static_cast<float>(static_cast<int32_t>(sum * VOLUME_RESOLUTION + 0.5f)) / VOLUME_RESOLUTION);
}

void create_sopt_screen()
{
    s_sopt = create_screen(SOPT_SCREEN_NUMBER, build_sopt_screen);
    sopt.panel = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, s_sopt), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.1f, 0.2f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.8f, 0.6f), ui_rgba(UI_ATTR_FILL_COLOUR, 19, 37, 82, 200),
         ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_bevel_frame))});
    for (int32_t slider = 0; slider < SOPT_SLIDER_COUNT; ++slider) {
        t_ui_object* bar = create_setup_bar(sopt.panel, slider, slider, SOPT_SLIDER_COUNT,
                                            SLIDERS[slider].label, TXT_MINUS, TXT_PLUS, press_slider);
        set_ui_attributes(bar, {ui_floats(UI_ATTR_RELATIVE_POSITION, BAR_X,
                                          BAR_FIRST_Y + BAR_SPACING * static_cast<float>(slider))});
        sopt.bars[static_cast<std::size_t>(slider)] = bar;
    }
}
