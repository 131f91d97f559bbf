#include "screens/s_csmenu.h"

#include <array>

#include "game/translat_keys.h"
#include "platform/log.h"
#include "screens/s_csetup.h"
#include "screens/s_csmain.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr float FIRST_ROW_Y = 0.25f;
constexpr int32_t EDITOR_VALUE = 0;  // the editor takes the player's stored team set-up itself

constexpr std::array<int32_t, CAR_SETUP_PAGE_COUNT> PAGE_TEXTS = {
    TXT_CAR_SETUP_PAGE_GENERAL_SETTINGS, TXT_CAR_SETUP_PAGE_GEARS,        TXT_CAR_SETUP_PAGE_SUSPENSION_1,
    TXT_CAR_SETUP_PAGE_SUSPENSION_2,     TXT_CAR_SETUP_PAGE_SUSPENSION_3,
};

struct t_csmenu_state {
    std::array<t_ui_object*, CAR_SETUP_PAGE_COUNT> buttons;
};
t_csmenu_state csmenu{};

void press_page_button(t_ui_object* button, int32_t /*argument*/)
{
    choose_car_setup_page(ui_common(button).number);
}

void build_csmenu_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_CAR_SETUP, 1, SCREEN_KIND_STANDINGS, 0, FOOTER_MODE_ACCEPT, 1);
    set_highlight(csmenu.buttons[0], 1);
}

}  // namespace

void choose_car_setup_page(int32_t page)
{
    if (page < 0 || page >= CAR_SETUP_PAGE_COUNT) {
        fatal_error("s_csmenu: unknown button");
    }
    show_car_setup_screen(get_car_setup_player(), page, EDITOR_VALUE);
}

void create_csmenu_screen()
{
    s_csmenu = create_screen(CSMENU_SCREEN_NUMBER, build_csmenu_screen);
    for (int32_t page = 0; page < CAR_SETUP_PAGE_COUNT; ++page) {
        t_ui_object* button =
            create_button(page, s_csmenu, PAGE_TEXTS[static_cast<std::size_t>(page)], press_page_button);
        // Below the header's track line.
        set_ui_attributes(button, {ui_floats(UI_ATTR_RELATIVE_POSITION, BUTTON_COLUMN_X,
                                             FIRST_ROW_Y + BUTTON_ROW_SPACING * static_cast<float>(page))});
        csmenu.buttons[static_cast<std::size_t>(page)] = button;
    }
}
