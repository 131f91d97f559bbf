#include "screens/s_assist.h"

#include <array>

#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "physics/car_controls.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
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

constexpr const char* ASSISTS_OVERLAY = "s_assist event overlay";
constexpr int32_t SHOWN_ASSIST_COUNT = 5;

// Places, fractions of the screen.
constexpr float LABEL_X = 0.08f;
constexpr float LABEL_WIDTH = 0.44f;
constexpr std::array<float, HUMAN_PLAYER_LIMIT> COLUMN_X = {0.55f, 0.74f};
constexpr float COLUMN_WIDTH = 0.17f;
constexpr float HEADING_Y = 0.24f;
constexpr float FIRST_ROW_Y = 0.32f;
constexpr float ROW_SPACING = 0.09f;
constexpr float ROW_HEIGHT = 0.06f;

constexpr t_ui_rgba ON_ICON_COLOUR = {81, 98, 154, 255};
constexpr int32_t DISABLED_ICON_ALPHA = 64;
constexpr int32_t STANDARD_TEXT_COLOUR = 10;  // entry of the front-end colour list

constexpr std::array<int32_t, HUMAN_PLAYER_LIMIT> HEADING_TEXTS = {TXT_PLAYER_ONE, TXT_PLAYER_TWO};
constexpr std::array<int32_t, HUMAN_PLAYER_LIMIT> PLAYER_COLOURS = {UI_COLOUR_FIRST_PLAYER,
                                                                    UI_COLOUR_SECOND_PLAYER};

struct t_assists_state {
    // By assist and player; the gear assist's entries stay empty.
    std::array<std::array<t_ui_object*, HUMAN_PLAYER_LIMIT>, DRIVER_ASSIST_COUNT> buttons;
    std::array<t_ui_object*, HUMAN_PLAYER_LIMIT> headings;
};
t_assists_state assists{};

// The player whose column holds the button, or -1.
int32_t find_button_player(const t_ui_object* button)
{
    for (const auto& row : assists.buttons) {
        for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
            if (button != nullptr && row[static_cast<std::size_t>(player)] == button) {
                return player;
            }
        }
    }
    return -1;
}

void refresh_assists()
{
    for (int32_t assist = 0; assist < DRIVER_ASSIST_COUNT; ++assist) {
        for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
            t_ui_object* button =
                assists.buttons[static_cast<std::size_t>(assist)][static_cast<std::size_t>(player)];
            if (button == nullptr) {
                continue;
            }
            const bool active = is_assist_active(player, assist);
            const bool faded = ui_common(button).disabled != 0;
            t_ui_rgba colour = active ? ON_ICON_COLOUR : get_ui_colour(STANDARD_TEXT_COLOUR);
            colour.alpha = faded ? DISABLED_ICON_ALPHA : 255;
            set_ui_attributes(button, {ui_attr(UI_ATTR_TEXT, u"")});
            set_button_icon(button, get_ui_graphic(active ? UI_GRAPHIC_TICK : UI_GRAPHIC_CROSS), colour);
        }
    }
}

void press_assist_button(t_ui_object* /*button*/, int32_t /*argument*/)
{
    play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
}

void change_assist(int32_t direction)
{
    const t_ui_object* highlighted = find_player_highlight_in_screen(0, s_assist);
    const int32_t player = find_button_player(highlighted);
    if (player < 0) {
        return;
    }
    const int32_t assist = ui_common(highlighted).number;
    if (assist < 0 || assist >= DRIVER_ASSIST_COUNT || !is_assist_shown(assist)) {
        return;
    }
    set_player_assist(player, assist, step_assist_value(get_player_assist(player, assist), direction));
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
    refresh_assists();
}

void assist_left(t_input_event& /*event*/)
{
    change_assist(-1);
}

void assist_right(t_input_event& /*event*/)
{
    change_assist(1);
}

void set_headings_visible(int32_t visible)
{
    for (t_ui_object* heading : assists.headings) {
        set_ui_visible(heading, visible);
    }
}

void leave_assists(t_input_event& event)
{
    set_headings_visible(0);
    go_back_screen(event);
}

void bind_assists_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, assist_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, assist_right);
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, leave_assists);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, leave_assists);
}

void build_assists_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_assists_keys);
        return;
    }
    build_screen(screen, TXT_DRIVER_ASSISTS, 0, OPTIONS_SCREEN_KIND, BACKGROUND_MOVIE_DEFAULT,
                 FOOTER_MODE_NO_ACCEPT, 1);
    set_title_curve(TITLE_CURVE_TWO_PLAYERS);
    set_highlight_on(0, assists.buttons[DRIVER_ASSIST_BRAKE][0], 1);
    set_headings_visible(1);
    push_overlay_event(bind_assists_keys, ASSISTS_OVERLAY);
    refresh_assists();
}

t_ui_object* create_text(t_ui_object* parent, float x, float y, float width, int32_t text_id,
                         t_ui_rgba colour, int32_t justification)
{
    return create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, width, ROW_HEIGHT), ui_int(UI_ATTR_TEXT_ID, text_id),
                       ui_int(UI_ATTR_JUSTIFICATION, justification), ui_int(UI_ATTR_MAIN_FONT, 1),
                       ui_rgba(UI_ATTR_TEXT_COLOUR, colour.red, colour.green, colour.blue, colour.alpha)});
}

// One player's column; the first also makes the row labels.
void create_assist_column(int32_t player)
{
    const float x = COLUMN_X[static_cast<std::size_t>(player)];
    assists.headings[static_cast<std::size_t>(player)] =
        create_text(s_assist, x, HEADING_Y, COLUMN_WIDTH, HEADING_TEXTS[static_cast<std::size_t>(player)],
                    get_ui_colour(PLAYER_COLOURS[static_cast<std::size_t>(player)]), 0);
    int32_t row = 0;
    for (int32_t assist = 0; assist < DRIVER_ASSIST_COUNT; ++assist) {
        if (!is_assist_shown(assist)) {
            continue;
        }
        const float y = FIRST_ROW_Y + ROW_SPACING * static_cast<float>(row);
        if (player == 0) {
            create_text(s_assist, LABEL_X, y, LABEL_WIDTH, get_driver_assist_text(assist),
                        get_ui_colour(STANDARD_TEXT_COLOUR), 1);
        }
        t_ui_object* button = create_button_with_action(assist, s_assist, 0, press_assist_button);
        set_ui_attributes(button, {ui_int(UI_ATTR_AUTO_SIZE, 0), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                                   ui_floats(UI_ATTR_RELATIVE_SIZE, COLUMN_WIDTH, ROW_HEIGHT)});
        assists.buttons[static_cast<std::size_t>(assist)][static_cast<std::size_t>(player)] = button;
        ++row;
    }
}

// Down runs through the first column into the second and back round; Left and Right cross
// between the columns on the same row.
void link_assist_buttons()
{
    std::array<t_ui_object*, SHOWN_ASSIST_COUNT * HUMAN_PLAYER_LIMIT> order{};
    std::size_t count = 0;
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        for (const auto& row : assists.buttons) {
            if (row[static_cast<std::size_t>(player)] != nullptr) {
                order[count++] = row[static_cast<std::size_t>(player)];
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        link_buttons_up_down(order[i], order[(i + 1) % count]);
    }
    for (const auto& row : assists.buttons) {
        if (row[0] != nullptr && row[1] != nullptr) {
            link_buttons_left_right(row[0], row[1]);
            link_buttons_left_right(row[1], row[0]);
        }
    }
}

}  // namespace

bool is_assist_shown(int32_t assist)
{
    return assist >= 0 && assist < DRIVER_ASSIST_COUNT && assist != DRIVER_ASSIST_GEAR;
}

int32_t step_assist_value(int32_t value, int32_t direction)
{
    if (direction < 0) {
        return value != 0 ? value - 1 : 1;
    }
    return value < 1 ? value + 1 : 0;
}

bool is_assist_active(int32_t player, int32_t assist)
{
    const int32_t value = get_player_assist(player, assist);
    if (value != 0 && value != 1) {
        fatal_error("s_assist.c: unknown assist state");
    }
    switch (assist) {
    case DRIVER_ASSIST_BRAKE:
    case DRIVER_ASSIST_ANTI_LOCK_BRAKES:
    case DRIVER_ASSIST_TRACTION_CONTROL:
    case DRIVER_ASSIST_GEAR:
        return player_assist_on(player, assist);
    default:
        return is_player_assist_off(player, assist) == 0;
    }
}

void create_assists_screen()
{
    s_assist = create_screen(ASSISTS_SCREEN_NUMBER, build_assists_screen);
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        create_assist_column(player);
    }
    link_assist_buttons();
}
