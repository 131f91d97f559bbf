#include "screens/s_skill.h"

#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_skill.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* OVERLAY_NAME = "s_skill event overlay";

constexpr int32_t TITLE_PICTURES[SKILL_BUTTON_COUNT] = {UI_GRAPHIC_GAME_EASY, UI_GRAPHIC_GAME_MEDIUM,
                                                        UI_GRAPHIC_GAME_HARD, UI_GRAPHIC_GAME_EXTREME};

struct t_skill_screen_state {
    t_ui_object* buttons[SKILL_BUTTON_COUNT];
};
t_skill_screen_state skill_screen{};

void press_skill_button(t_ui_object* button, int32_t /*argument*/)
{
    set_skill_level(ui_common(button).number);
    game_action_next_screen(s_skill, 1);
}

void show_skill_title_model(t_ui_object* button, int32_t state)
{
    const int32_t picture = get_skill_title_picture(ui_common(button).number);
    get_button_3d_model(button, state);
    if (state == UI_EVENT_HIGHLIGHT) {
        set_title_3d_model(get_ui_graphic(picture));
    }
}

void ignore_key(t_input_event& /*event*/) {}

void skill_screen_build(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        pop_event(register_skill_keys);
        return;
    }
    build_screen(screen, TXT_SKILL_LEVEL, 1, SCREEN_KIND_MENU, 1, FOOTER_MODE_ACCEPT, 1);
    set_ui_visible(skill_screen.buttons[SKILL_LEVEL_EXTREME], is_extreme_skill_enabled() != 0 ? 1 : 0);
    // A highlight remembered from an earlier visit is kept.
    set_highlight_on(0, skill_screen.buttons[SKILL_LEVEL_EASY], 0);
    position_button_text_default(screen);
    push_overlay_event(register_skill_keys, OVERLAY_NAME);
}

}  // namespace

void create_skill_screen()
{
    s_skill = create_screen(SKILL_SCREEN_NUMBER, skill_screen_build);
    for (int32_t level = 0; level < SKILL_BUTTON_COUNT; ++level) {
        t_ui_object* button = create_button(level, s_skill, get_skill_level_text(level), press_skill_button);
        set_ui_action(button, UI_ACTION_SELECT, show_skill_title_model);
        skill_screen.buttons[level] = button;
    }
}

void register_skill_keys()
{
    for (const int32_t key : {PAD_KEY_R2, PAD_KEY_L2, PAD_KEY_SQUARE}) {
        register_key_handler(0, 0, key, STATE_DOWN, ignore_key);
    }
}

t_ui_object* get_skill_button(int32_t level)
{
    return level >= 0 && level < SKILL_BUTTON_COUNT ? skill_screen.buttons[level] : nullptr;
}

int32_t get_skill_title_picture(int32_t button)
{
    if (button < 0 || button >= SKILL_BUTTON_COUNT) {
        fatal_error("s_skill.c: unknown button to get 3d model");
    }
    return TITLE_PICTURES[button];
}
