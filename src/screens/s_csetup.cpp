#include "screens/s_csetup.h"

#include <algorithm>
#include <array>

#include "databases/db_gearbox.h"
#include "databases/db_team.h"
#include "databases/g_csetup.h"
#include "entity/special/raceeng/re_setup.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr const char* PLAYER_OVERLAYS[HUMAN_PLAYER_LIMIT] = {"s_csetup event overlay player 1",
                                                             "s_csetup event overlay player 2"};
constexpr int32_t EDITOR_SCREEN_KIND = SCREEN_KIND_IN_GAME;

// Set-up types the editor names.
constexpr int32_t FIRST_GEAR = 6;
constexpr int32_t SIXTH_GEAR = 11;
constexpr int32_t LAST_GEAR = 12;
constexpr float GEARBOX_WITH_SIX_GEARS = 8.0f;  // the gear count counts reverse and neutral

struct t_page_item {
    int32_t type;
    int32_t heading;  // text id of the heading row before the bar; 0 for none
};

struct t_page {
    int32_t text_id;
    int32_t help_text;
    int32_t item_count;
    std::array<t_page_item, 7> items;
};

constexpr std::array<t_page, CAR_SETUP_PAGE_COUNT> PAGES = {{
    {TXT_CAR_SETUP_PAGE_GENERAL_SETTINGS,
     TXT_CAR_SETUP_HELP_GENERAL_PAGE,
     4,
     {{{15, TXT_CAR_SETUP_BRAKE_BALANCE},
       {16, TXT_CAR_SETUP_WINGS},
       {17, 0},
       {51, TXT_CAR_SETUP_BALLAST_POSITION_Z}}}},
    {TXT_CAR_SETUP_PAGE_GEARS,
     TXT_CAR_SETUP_HELP_GEARS_PAGE,
     7,
     {{{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}}}},
    {TXT_CAR_SETUP_PAGE_SUSPENSION_1,
     TXT_CAR_SETUP_HELP_SUSPENSION_PAGE_1,
     4,
     {{{2, TXT_CAR_SETUP_TYRE_PRESSURE}, {3, 0}, {18, TXT_CAR_SETUP_RIDE_HEIGHT}, {19, 0}}}},
    {TXT_CAR_SETUP_PAGE_SUSPENSION_2,
     TXT_CAR_SETUP_HELP_SUSPENSION_PAGE_2,
     4,
     {{{20, TXT_CAR_SETUP_ANTI_ROLLBAR}, {21, 0}, {22, TXT_CAR_SETUP_SPRINGS}, {23, 0}}}},
    {TXT_CAR_SETUP_PAGE_SUSPENSION_3,
     TXT_CAR_SETUP_HELP_SUSPENSION_PAGE_3,
     4,
     {{{24, TXT_CAR_SETUP_CAMBER}, {25, 0}, {44, TXT_CAR_SETUP_TOE_IN}, {45, 0}}}},
}};

// Places, fractions of the screen or of a page panel.
constexpr float PAGE_BUTTON_FIRST_X = 0.0825f;
constexpr float PAGE_BUTTON_SPACING = 0.29f;
constexpr float PAGE_BUTTON_Y = 0.2f;  // under the header and its track line
constexpr float PAGE_BUTTON_WIDTH = 0.27f;
constexpr float PAGE_BUTTON_HEIGHT = 0.055f;
constexpr float PANEL_Y = 0.26f;
constexpr float PANEL_HEIGHT = 0.64f;
constexpr float BAR_WIDTH = 0.47f;
constexpr float BAR_HEIGHT = 0.08f;
constexpr float MARKER_X = 0.012f;
constexpr float MARKER_SIZE = 0.03f;
constexpr float HELP_X = 0.53f;
constexpr float HELP_WIDTH = 0.43f;

struct t_car_setup_screen_state {
    int32_t player;
    int32_t page;
    int32_t value;  // the set-up menus' third argument, kept for them
    t_car_setup* setup;
    int32_t team_id;
    float repeat_timer;  // seconds
    std::array<t_ui_object*, CAR_SETUP_PAGE_COUNT> page_buttons;
    std::array<t_ui_object*, CAR_SETUP_PAGE_COUNT> panels;
    std::array<t_ui_object*, CAR_SETUP_TYPE_COUNT> bars;
    std::array<t_ui_object*, CAR_SETUP_TYPE_COUNT> markers;
    t_ui_object* page_name;
    t_ui_object* page_help;
    t_ui_object* note;  // kept empty
    t_ui_object* item_help;
    t_ui_object* item_icon;
};
t_car_setup_screen_state editor{};

t_ui_object* bar_of(int32_t type)
{
    return type >= 0 && type < CAR_SETUP_TYPE_COUNT ? editor.bars[static_cast<std::size_t>(type)] : nullptr;
}

void set_text(t_ui_object* object, const char16_t* text)
{
    set_ui_attributes(object, {ui_attr(UI_ATTR_TEXT, text)});
}

void set_text_id(t_ui_object* object, int32_t text_id)
{
    set_text(object, text_id != TXT_SYSTEM_INVALID ? get_language_text(text_id) : u"");
}

void refresh_bar(t_ui_object* bar, int32_t type, bool highlighted)
{
    if (editor.setup == nullptr) {
        return;
    }
    set_ui_relayout(bar);
    t_car_setup_text text{};
    format_car_setup_value(editor.setup, type, &text);
    set_text(bar, text.label);
    set_setup_bar_value(bar, get_car_setup_fraction(type, editor.setup));
    set_setup_bar_mark(bar, get_car_setup_fraction(type, get_team_car_setup_by_id(editor.team_id)));
    if (highlighted) {
        set_text_id(editor.page_name, PAGES[static_cast<std::size_t>(editor.page)].text_id);
        set_ui_attributes(editor.item_icon, {ui_attr(UI_ATTR_PICTURE, load_car_setup_icon(type))});
        set_ui_visible(editor.item_icon, 1);
        set_text_id(editor.item_help, get_car_setup_help_text(type));
    }
}

void refresh_car_setup_screen()
{
    for (t_ui_object* text : {editor.page_name, editor.page_help, editor.note, editor.item_help}) {
        set_text(text, u"");
    }
    const t_ui_object* highlighted = find_player_highlight_in_screen(editor.player, s_csetup);
    for (int32_t type = 0; type < CAR_SETUP_TYPE_COUNT; ++type) {
        t_ui_object* bar = bar_of(type);
        if (bar != nullptr && ui_common(bar).visible != 0) {
            refresh_bar(bar, type, bar == highlighted);
        }
        if (t_ui_object* marker = editor.markers[static_cast<std::size_t>(type)]) {
            set_ui_visible(marker, is_setup_item_enabled(editor.player, type) != 0 ? 1 : 0);
        }
    }
    if (highlighted != nullptr && ui_common(highlighted).number >= CAR_SETUP_FIRST_PAGE_BUTTON) {
        const int32_t page = ui_common(highlighted).number - CAR_SETUP_FIRST_PAGE_BUTTON;
        set_text_id(editor.page_name, PAGES[static_cast<std::size_t>(page)].text_id);
        set_text_id(editor.page_help, PAGES[static_cast<std::size_t>(editor.page)].help_text);
        set_ui_attributes(editor.item_icon, {ui_null(UI_ATTR_PICTURE)});
        set_ui_visible(editor.item_icon, 0);
    }
}

void show_page(int32_t page)
{
    editor.page = std::clamp(page, 0, CAR_SETUP_PAGE_COUNT - 1);
    for (t_ui_object* panel : editor.panels) {
        set_ui_visible(panel, 0);
    }
    t_ui_object* panel = editor.panels[static_cast<std::size_t>(editor.page)];
    set_ui_visible(panel, 1);
    set_highlight_on(editor.player, bar_of(PAGES[static_cast<std::size_t>(editor.page)].items[0].type), 1);
    for (int32_t index = 0; index < CAR_SETUP_PAGE_COUNT; ++index) {
        t_ui_object* button = editor.page_buttons[static_cast<std::size_t>(index)];
        const float x = PAGE_BUTTON_FIRST_X + static_cast<float>(index - editor.page) * PAGE_BUTTON_SPACING;
        set_ui_attributes(button, {ui_floats(UI_ATTR_RELATIVE_POSITION, x, PAGE_BUTTON_Y)});
        update_ui_object_values(button);
    }
    refresh_car_setup_screen();
}

// ---- Keys

void start_stepping(t_input_event& /*event*/)
{
    editor.repeat_timer = SETUP_REPEAT_START;
}

void hold_stepping(int32_t direction)
{
    const t_ui_object* highlighted = find_player_highlight_in_screen(editor.player, s_csetup);
    if (highlighted == nullptr || ui_common(highlighted).number >= CAR_SETUP_FIRST_PAGE_BUTTON ||
        editor.setup == nullptr) {
        return;
    }
    // The time of the loop that delivers the keys, which the race's pause does not stop.
    if (advance_setup_repeat(editor.repeat_timer, get_ui_frame_step())) {
        step_car_setup_item(*editor.setup, ui_common(highlighted).number, direction);
        refresh_car_setup_screen();
    }
}

void hold_left(t_input_event& /*event*/)
{
    hold_stepping(-1);
}

void hold_right(t_input_event& /*event*/)
{
    hold_stepping(1);
}

void bind_stepping_keys(int32_t slot)
{
    register_key_handler(slot, 0, PAD_KEY_LEFT, STATE_DOWN, start_stepping);
    register_key_handler(slot, 0, PAD_KEY_RIGHT, STATE_DOWN, start_stepping);
    register_key_handler(slot, 0, PAD_KEY_LEFT, STATE_HELD_DOWN, hold_left);
    register_key_handler(slot, 0, PAD_KEY_RIGHT, STATE_HELD_DOWN, hold_right);
}

// The second player's layer brings the highlight keys of its own slot as well.
void bind_second_player_keys()
{
    bind_highlight_keys_default();
    bind_stepping_keys(1);
}

constexpr t_event_function PLAYER_KEY_BINDINGS[HUMAN_PLAYER_LIMIT] = {bind_player_keys<bind_stepping_keys, 0>,
                                                                      bind_second_player_keys};

// ---- Entering and leaving

void enter_car_setup_screen(t_ui_object* screen)
{
    build_screen(screen, TXT_CAR_SETUP, 0, EDITOR_SCREEN_KIND, BACKGROUND_MOVIE_NONE, FOOTER_MODE_NO_ACCEPT,
                 1);
    if (editor.player < 0 || editor.player >= HUMAN_PLAYER_LIMIT) {
        fatal_error("s_csetup: unknown player controller %d", editor.player);
    }
    editor.team_id = get_player_team_id(editor.player);
    editor.setup = get_team_by_id(editor.team_id) != nullptr
                       ? get_team_car_setup(editor.team_id, editor.player, 0)
                       : nullptr;
    push_overlay_event(PLAYER_KEY_BINDINGS[static_cast<std::size_t>(editor.player)],
                       PLAYER_OVERLAYS[static_cast<std::size_t>(editor.player)]);
    const t_team_record* team = get_team_by_id(editor.team_id);
    const t_gearbox_data* gearbox = team != nullptr ? get_gearbox_data(team->gearbox_type) : nullptr;
    set_ui_visible(bar_of(SIXTH_GEAR),
                   gearbox != nullptr && gearbox->max_gear == GEARBOX_WITH_SIX_GEARS ? 1 : 0);
    show_page(editor.page);
}

void leave_car_setup_screen(t_ui_object* screen)
{
    unbuild_screen(screen);
    set_ui_attributes(editor.item_icon, {ui_null(UI_ATTR_PICTURE)});
    free_car_setup_icon();
    for (const t_event_function bindings : PLAYER_KEY_BINDINGS) {
        remove_overlay_event(bindings);
    }
}

void build_car_setup_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        leave_car_setup_screen(screen);
        return;
    }
    enter_car_setup_screen(screen);
}

// ---- Making the objects

void ignore_press(t_ui_object* /*button*/, int32_t /*argument*/) {}

void notice_bar_highlight(t_ui_object* bar, int32_t notice)
{
    setup_bar_highlight_notice(bar, notice);
    if (ui_common(s_csetup).visible != 0) {
        refresh_car_setup_screen();
    }
}

void notice_page_button_highlight(t_ui_object* button, int32_t state)
{
    get_button_3d_model(button, state);
    if (ui_common(s_csetup).visible != 0) {
        refresh_car_setup_screen();
    }
}

t_ui_object* create_text(t_ui_object* parent, float x, float y, float width, float height, int32_t font)
{
    return create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_JUSTIFICATION, 0),
                       ui_int(UI_ATTR_WORD_WRAP, 1), ui_int(UI_ATTR_MAIN_FONT, font),
                       ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255), ui_attr(UI_ATTR_TEXT, u"")});
}

void create_page_panel(int32_t page_index)
{
    const t_page& page = PAGES[static_cast<std::size_t>(page_index)];
    t_ui_object* panel = create_ui_object(
        UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, s_csetup), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, PANEL_Y),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, PANEL_HEIGHT),
                       ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0), ui_int(UI_ATTR_VISIBLE, 0)});
    editor.panels[static_cast<std::size_t>(page_index)] = panel;
    int32_t rows = 0;
    for (int32_t i = 0; i < page.item_count; ++i) {
        rows += page.items[static_cast<std::size_t>(i)].heading != 0 ? 2 : 1;
    }
    int32_t row = 0;
    for (int32_t i = 0; i < page.item_count; ++i) {
        const t_page_item& item = page.items[static_cast<std::size_t>(i)];
        if (item.heading != 0) {
            create_setup_label(panel, row++, rows, item.heading);
        }
        t_ui_object* bar =
            create_setup_bar(panel, item.type, row, rows, 0, get_car_setup_description_text(0, item.type),
                             get_car_setup_description_text(1, item.type), ignore_press);
        // Wider than the widget makes it, so that its end texts hold the longer languages' words.
        set_ui_attributes(bar,
                          {ui_floats(UI_ATTR_RELATIVE_SIZE, BAR_WIDTH, BAR_HEIGHT),
                           ui_attr(UI_ATTR_SELECT_ACTION, static_cast<t_ui_function>(notice_bar_highlight))});
        editor.bars[static_cast<std::size_t>(item.type)] = bar;
        editor.markers[static_cast<std::size_t>(item.type)] = create_ui_object(
            UI_TYPE_GRAPHIC,
            {ui_attr(UI_ATTR_PARENT, panel),
             ui_floats(UI_ATTR_RELATIVE_POSITION, MARKER_X, setup_row_y(row, rows) + MARKER_SIZE * 0.5f),
             ui_floats(UI_ATTR_RELATIVE_SIZE, MARKER_SIZE, MARKER_SIZE * 4.0f / 3.0f),
             ui_int(UI_ATTR_STRETCH, 1), ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_SPANNER)),
             ui_int(UI_ATTR_VISIBLE, 0)});
        ++row;
    }
    // The page's button leads into its bars: up from the first bar and down from the last.
    t_ui_object* button = editor.page_buttons[static_cast<std::size_t>(page_index)];
    t_ui_object* first = bar_of(page.items[0].type);
    t_ui_object* last = bar_of(page.items[static_cast<std::size_t>(page.item_count - 1)].type);
    link_buttons_up_down(button, first);
    link_buttons_up_down(last, button);
}

}  // namespace

void create_car_setup_screen()
{
    s_csetup = create_screen(CAR_SETUP_SCREEN_NUMBER, build_car_setup_screen);
    for (int32_t page = 0; page < CAR_SETUP_PAGE_COUNT; ++page) {
        t_ui_object* button = create_button(CAR_SETUP_FIRST_PAGE_BUTTON + page, s_csetup,
                                            PAGES[static_cast<std::size_t>(page)].text_id, ignore_press);
        set_ui_attributes(button, {ui_int(UI_ATTR_AUTO_SIZE, 0), ui_int(UI_ATTR_STRETCH, 1),
                                   ui_floats(UI_ATTR_RELATIVE_SIZE, PAGE_BUTTON_WIDTH, PAGE_BUTTON_HEIGHT),
                                   ui_attr(UI_ATTR_SELECT_ACTION,
                                           static_cast<t_ui_function>(notice_page_button_highlight))});
        editor.page_buttons[static_cast<std::size_t>(page)] = button;
    }
    for (int32_t page = 0; page < CAR_SETUP_PAGE_COUNT; ++page) {
        create_page_panel(page);
    }
    editor.page_name = create_text(s_csetup, HELP_X, 0.3f, HELP_WIDTH, 0.06f, 1);
    editor.page_help = create_text(s_csetup, HELP_X, 0.38f, HELP_WIDTH, 0.3f, 4);
    editor.note = create_text(s_csetup, HELP_X, 0.86f, HELP_WIDTH, 0.05f, 4);
    editor.item_icon =
        create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, s_csetup),
                                           ui_floats(UI_ATTR_RELATIVE_POSITION, HELP_X, 0.38f),
                                           ui_int(UI_ATTR_AUTO_SIZE, 1), ui_int(UI_ATTR_VISIBLE, 0)});
    editor.item_help = create_text(s_csetup, HELP_X, 0.56f, HELP_WIDTH, 0.3f, 4);
}

void show_car_setup_screen(int32_t player, int32_t page, int32_t value)
{
    editor.player = player;
    editor.page = page;
    editor.value = value;
    show_ui_screen(s_csetup);
}

t_ui_object* get_car_setup_screen()
{
    return s_csetup;
}

t_car_setup* get_edited_car_setup()
{
    return editor.setup;
}

void step_car_setup_item(t_car_setup& setup, int32_t type, int32_t direction)
{
    if (type < 0 || type >= CAR_SETUP_TYPE_COUNT) {
        return;
    }
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    const float value = get_car_setup_value_and_range(type, &setup, &minimum, &maximum, &step);
    float lower = std::min(minimum, maximum);
    float upper = std::max(minimum, maximum);
    if (type >= FIRST_GEAR && type <= LAST_GEAR) {
        if (type < SIXTH_GEAR) {
            lower = get_car_setup_value(type + 1, &setup);
        }
        if (type > FIRST_GEAR) {
            upper = get_car_setup_value(type - 1, &setup);
        }
    }
    const float stepped = direction < 0 ? value - step : value + step;
    set_car_setup_value(type, &setup, std::clamp(stepped, std::min(lower, upper), std::max(lower, upper)));
}

bool advance_setup_repeat(float& timer, float frame_seconds)
{
    const bool steps = timer == SETUP_REPEAT_START || timer == 0.0f;
    timer += frame_seconds;
    if (timer > SETUP_REPEAT_PERIOD) {
        timer = 0.0f;
    }
    return steps;
}

int32_t get_car_setup_help_text(int32_t type)
{
    switch (type) {
    case 2:
    case 3:
        return TXT_CAR_SETUP_HELP_TYRE_PRESSURE;
    case 5:
        return TXT_CAR_SETUP_HELP_GEAR_FINAL_DRIVE;
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        return TXT_CAR_SETUP_HELP_GEAR_RATIOS;
    case 13:
    case 14:
        return TXT_SYSTEM_INVALID;
    case 15:
        return TXT_CAR_SETUP_HELP_BRAKE_BALANCE;
    case 16:
    case 17:
        return TXT_CAR_SETUP_HELP_WINGS;
    case 18:
    case 19:
        return TXT_CAR_SETUP_HELP_RIDE_HEIGHT;
    case 20:
    case 21:
        return TXT_CAR_SETUP_HELP_ANTI_ROLLBAR;
    case 22:
    case 23:
        return TXT_CAR_SETUP_HELP_SUSPENSION;
    case 24:
    case 25:
        return TXT_CAR_SETUP_HELP_CAMBER;
    case 44:
    case 45:
        return TXT_CAR_SETUP_HELP_TOE_IN;
    case 48:
    case 49:
    case 50:
    case 51:
        return TXT_CAR_SETUP_HELP_BALLAST;
    default:
        fatal_error("s_csetup: no description available for car setup type");
    }
}
