#include "screens/s_rceng.h"

#include <array>

#include "entity/special/raceeng/re_setup.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/s_capture.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"

namespace {

constexpr const char* RCENG_OVERLAY = "s_rceng event overlay";
constexpr int32_t TEXT_CAPACITY = 96;
constexpr float FIRST_ROW_Y = 0.25f;
constexpr uint32_t OFF_TEXT_COLOUR = 0xFF519AFFu;  // red 81, green 154, blue 255

constexpr int32_t GROUP_TEXTS[SETUP_GROUP_COUNT] = {
    0,
    TXT_RACE_ENGINEER_AREA_BRAKES,
    TXT_RACE_ENGINEER_AREA_GEARS,
    TXT_RACE_ENGINEER_AREA_SUSPENSION,
    TXT_RACE_ENGINEER_AREA_WINGS,
};

struct t_rceng_state {
    std::array<t_ui_object*, RCENG_GROUP_BUTTONS> buttons;
    t_ui_object* help;
    int32_t player;
};
t_rceng_state rceng{};

int32_t group_text(int32_t group)
{
    if (group < 0 || group >= SETUP_GROUP_COUNT) {
        fatal_error("s_rceng.c: unknown race engineer group");
    }
    return GROUP_TEXTS[group];
}

// The select action: the button's look, its text in blue while its group is off.
void show_group_state(t_ui_object* button, int32_t state)
{
    get_button_3d_model(button, state);
    const int32_t group = ui_common(button).number;
    if (is_race_engineer_group_enabled(rceng.player, group) == 0) {
        for (t_ui_colour_end end : {UI_COLOUR_TARGET, UI_COLOUR_START}) {
            ui_ops(button).set_colour(button, UI_COLOUR_TEXT, end, OFF_TEXT_COLOUR, 0);
        }
    }
}

// "Brakes: On"; an off group's text in blue.
void refresh_buttons()
{
    for (int32_t group = 1; group <= RCENG_GROUP_BUTTONS; ++group) {
        t_ui_object* button = rceng.buttons[static_cast<std::size_t>(group - 1)];
        const bool on = is_race_engineer_group_enabled(rceng.player, group) != 0;
        char16_t text[TEXT_CAPACITY] = {};
        int32_t length = 0;
        for (const char16_t* part :
             {get_language_text(group_text(group)), static_cast<const char16_t*>(u": "),
              get_language_text(on ? TXT_ON : TXT_OFF)}) {
            for (; *part != 0 && length + 1 < TEXT_CAPACITY; ++part) {
                text[length++] = *part;
            }
        }
        set_ui_attributes(button, {ui_int(UI_ATTR_TEXT_ID, 0), ui_attr(UI_ATTR_TEXT, text)});
        show_group_state(button, get_highlight(0) == button ? UI_EVENT_HIGHLIGHT : UI_EVENT_NORMAL);
    }
}

void step_highlighted(t_input_event& /*event*/)
{
    const t_ui_object* highlighted = get_highlight(0);
    for (int32_t group = 1; group <= RCENG_GROUP_BUTTONS; ++group) {
        if (rceng.buttons[static_cast<std::size_t>(group - 1)] == highlighted) {
            toggle_race_engineer_group(group);
            refresh_buttons();
            play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
            return;
        }
    }
}

void bind_rceng_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, step_highlighted);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, step_highlighted);
}

void press_group(t_ui_object* /*button*/, int32_t /*argument*/)
{
    play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
}

void build_rceng_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        remove_overlay_event(bind_rceng_keys);
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_RACE_ENGINEER, 1, SCREEN_KIND_IN_GAME, 0, FOOTER_MODE_NO_ACCEPT, 1);
    refresh_buttons();
    push_overlay_event(bind_rceng_keys, RCENG_OVERLAY);
    set_highlight(rceng.buttons[0], 1);
}

}  // namespace

void toggle_race_engineer_group(int32_t group)
{
    group_text(group);
    set_race_engineer_group(rceng.player, group,
                            is_race_engineer_group_enabled(rceng.player, group) != 0 ? 0 : 1);
}

void open_race_engineer_screen(int32_t player)
{
    if (player < 0 || player >= HUMAN_PLAYER_LIMIT) {
        fatal_error("s_rceng: no player %d", player);
    }
    rceng.player = player;
    go_to_screen(s_rceng);
}

void create_rceng_screen()
{
    s_rceng = create_screen(RCENG_SCREEN_NUMBER, build_rceng_screen);
    // Below the header's track line.
    for (int32_t group = 1; group <= RCENG_GROUP_BUTTONS; ++group) {
        t_ui_object* button = create_button(group, s_rceng, group_text(group), press_group);
        set_ui_action(button, UI_ACTION_SELECT, show_group_state);
        set_ui_attributes(button,
                          {ui_floats(UI_ATTR_RELATIVE_POSITION, BUTTON_COLUMN_X,
                                     FIRST_ROW_Y + BUTTON_ROW_SPACING * static_cast<float>(group - 1))});
        rceng.buttons[static_cast<std::size_t>(group - 1)] = button;
    }
    const float y = FIRST_ROW_Y + BUTTON_ROW_SPACING * static_cast<float>(RCENG_GROUP_BUTTONS) + 0.03f;
    rceng.help = create_row_text(s_rceng, BUTTON_COLUMN_X, y, 0.7f, 0);
    set_ui_attributes(rceng.help,
                      {ui_int(UI_ATTR_TEXT_ID, TXT_RACE_ENGINEER_AREAS_HELP),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 0.7f, 0.12f), ui_int(UI_ATTR_WORD_WRAP, 1)});
}
