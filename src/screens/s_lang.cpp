#include "screens/s_lang.h"

#include <array>

#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/files/memory_card.h"
#include "platform/language.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

struct t_language_row {
    int32_t language;
    int32_t text_id;
    int32_t picture;  // t_ui_graphic_id
};

constexpr t_language_row LANGUAGE_ROWS[LANGUAGE_BUTTON_COUNT] = {
    {0, TXT_LANGUAGE_ENGLISH, UI_GRAPHIC_LANG_UK},  {2, TXT_LANGUAGE_FRENCH, UI_GRAPHIC_LANG_FRA},
    {3, TXT_LANGUAGE_GERMAN, UI_GRAPHIC_LANG_GER},  {4, TXT_LANGUAGE_ITALIAN, UI_GRAPHIC_LANG_ITA},
    {5, TXT_LANGUAGE_SPANISH, UI_GRAPHIC_LANG_ESP}, {9, TXT_LANGUAGE_PORTUGUESE, UI_GRAPHIC_LANG_ESP_B},
};

struct t_language_state {
    t_ui_object* screen;
    std::array<t_ui_object*, LANGUAGE_BUTTON_COUNT> buttons;
    t_ui_object* flag;
};
t_language_state lang{};

void show_language_flag(t_ui_object* button, int32_t state)
{
    get_button_3d_model(button, state);
    const int32_t number = ui_common(button).number;
    if (state == UI_EVENT_HIGHLIGHT && number >= 0 && number < LANGUAGE_BUTTON_COUNT) {
        set_ui_attributes(lang.flag,
                          {ui_attr(UI_ATTR_PICTURE, get_ui_graphic(LANGUAGE_ROWS[number].picture))});
    }
}

void press_language_button(t_ui_object* button, int32_t /*argument*/)
{
    play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
    set_language(get_language_button_language(ui_common(button).number));
    const bool saves = memory_card_system_available() != 0 && s_autosv != nullptr;
    go_to_screen(saves ? s_autosv : next_screen_on_path(lang.screen));
}

void build_language_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, 0, 1, SCREEN_KIND_NO_BACKGROUND, 0, FOOTER_MODE_ACCEPT, 0);
    const int32_t button = find_language_button(read_game_language());
    set_highlight(lang.buttons[static_cast<std::size_t>(button >= 0 ? button : 0)], 1);
}

}  // namespace

int32_t get_language_button_language(int32_t button)
{
    if (button < 0 || button >= LANGUAGE_BUTTON_COUNT) {
        return -1;
    }
    return LANGUAGE_ROWS[button].language;
}

int32_t find_language_button(int32_t language)
{
    for (int32_t button = 0; button < LANGUAGE_BUTTON_COUNT; ++button) {
        if (LANGUAGE_ROWS[button].language == language) {
            return button;
        }
    }
    return -1;
}

t_ui_object* get_language_screen()
{
    return lang.screen;
}

void create_language_screen()
{
    lang.screen = create_screen(BUTTON_CONFIGURATION_SCREEN, build_language_screen);
    for (int32_t number = 0; number < LANGUAGE_BUTTON_COUNT; ++number) {
        t_ui_object* button =
            create_button(number, lang.screen, LANGUAGE_ROWS[number].text_id, press_language_button);
        set_ui_action(button, UI_ACTION_SELECT, show_language_flag);
        lang.buttons[static_cast<std::size_t>(number)] = button;
    }
    lang.flag = create_ui_object(UI_TYPE_GRAPHIC,
                                 {ui_attr(UI_ATTR_PARENT, lang.screen),
                                  ui_floats(UI_ATTR_RELATIVE_POSITION, 0.62f, 0.3f),
                                  ui_floats(UI_ATTR_RELATIVE_SIZE, 0.24f, 0.2f), ui_int(UI_ATTR_STRETCH, 1),
                                  ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE),
                                  ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_LANG_UK))});
}
