#include "screens/s_champ.h"

#include <array>
#include <cstdio>
#include <span>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_entry.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "graphics/device/screens.h"
#include "graphics/pictures/texture_fonts.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_champ_rows.h"
#include "screens/s_text.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_list_box.h"

namespace {

constexpr const char* CHAMP_OVERLAY = "s_champ event overlay";
constexpr int32_t CATEGORY_TEXTS[TEAM_CATEGORY_COUNT] = {TXT_CATEGORY_A, TXT_CATEGORY_B, TXT_CATEGORY_C};

enum t_champ_column : int32_t {
    CHAMP_COLUMN_POSITION,
    CHAMP_COLUMN_DRIVER,
    CHAMP_COLUMN_TEAM,
    CHAMP_COLUMN_RACE_POINTS,
    CHAMP_COLUMN_SEASON_POINTS,
    CHAMP_FIXED_COLUMNS,
    CHAMP_COLUMN_COUNT = CHAMP_FIXED_COLUMNS + STANDINGS_RACE_COLUMNS,
};

// Widths in fractions of the table; the driver and team columns share the rest.
constexpr float FIXED_WIDTHS[CHAMP_FIXED_COLUMNS] = {0.04f, 0.0f, 0.0f, 0.065f, 0.075f};
constexpr float RACE_COLUMN_WIDTH = 0.043f;
constexpr float DRIVER_SHARE = 0.55f;
constexpr float COLUMN_GAP = 0.003f;
constexpr float MARKER_WIDTH = 0.03f;  // the scroll markers, fractions of the screen
constexpr float MARKER_HEIGHT = 0.04f;
constexpr float DOWN_MARKER_Y = 0.715f;  // under the bottom edge of six rows and the heading

constexpr int32_t JUSTIFICATIONS[CHAMP_FIXED_COLUMNS] = {0, 1, 1, 0, 0};
constexpr float TABLE_X = 0.02f;
constexpr float TABLE_Y = 0.26f;
constexpr float TABLE_WIDTH = 0.96f;
constexpr float TABLE_HEIGHT = 0.5f;
constexpr uint32_t CELL_COLOUR = make_ui_colour(25, 50, 110, 192);
constexpr std::size_t CELL_TEXT_CAPACITY = 16;
constexpr const char16_t* NO_RESULT_TEXT = u"-";

struct t_champ_state {
    t_ui_object* area;
    t_ui_object* list_frame;
    t_ui_object* category_marker;
    t_ui_object* up_marker;
    t_ui_object* down_marker;
    t_ui_object* top_edge;
    t_ui_object* bottom_edge;
    std::array<t_ui_object*, CHAMP_COLUMN_COUNT> columns;
    std::array<float, CHAMP_COLUMN_COUNT> widths;  // fractions of the table, as last placed
    int32_t category;
    int32_t after_race;
    int32_t first_row;
    int32_t row_count;
};
t_champ_state champ{};

void put_number(t_ui_object* column, const char* format, int32_t value)
{
    char text[CELL_TEXT_CAPACITY];
    std::snprintf(text, sizeof(text), format, value);
    char16_t wide[CELL_TEXT_CAPACITY] = {};
    ascii_to_wide(text, wide);
    add_table_row_text(column, wide);
}

uint32_t to_word(t_ui_rgba colour)
{
    return make_ui_colour(colour.red, colour.green, colour.blue, colour.alpha);
}

void clear_columns()
{
    for (t_ui_object* column : champ.columns) {
        destroy_ui_object_children(column);
    }
}

// A figure column is as wide as its heading needs, and never narrower than its own minimum.
float figure_column_width(std::size_t column, const char16_t* heading)
{
    const float minimum = column < CHAMP_FIXED_COLUMNS ? FIXED_WIDTHS[column] : RACE_COLUMN_WIDTH;
    const float table_pixels = TABLE_WIDTH * static_cast<float>(get_screen_width(nullptr));
    if (heading == nullptr || table_pixels <= 0.0f) {
        return minimum;
    }
    save_text_state();
    set_font(TABLE_CELL_FONT);
    const float needed = get_text_width(heading) + 2.0f * scale_x_to_display(TABLE_CELL_TEXT_MARGIN);
    restore_text_state();
    return std::max(minimum, needed / table_pixels);
}

// The visible columns side by side across the table, a small gap apart: the names share what
// the figures leave.
void place_columns(std::span<const char16_t* const> headings)
{
    std::array<float, CHAMP_COLUMN_COUNT> widths{};
    float figures = 0.0f;
    int32_t shown = 0;
    for (std::size_t column = 0; column < champ.columns.size(); ++column) {
        if (ui_common(champ.columns[column]).visible == 0) {
            continue;
        }
        ++shown;
        if (column != CHAMP_COLUMN_DRIVER && column != CHAMP_COLUMN_TEAM) {
            widths[column] =
                figure_column_width(column, column < headings.size() ? headings[column] : nullptr);
            figures += widths[column];
        }
    }
    const float names = std::max(0.0f, 1.0f - figures - COLUMN_GAP * static_cast<float>(shown - 1));
    widths[CHAMP_COLUMN_DRIVER] = names * DRIVER_SHARE;
    widths[CHAMP_COLUMN_TEAM] = names * (1.0f - DRIVER_SHARE);
    float x = 0.0f;
    for (std::size_t column = 0; column < champ.columns.size(); ++column) {
        t_ui_object* object = champ.columns[column];
        if (ui_common(object).visible == 0) {
            continue;
        }
        set_ui_attributes(object, {ui_floats(UI_ATTR_RELATIVE_POSITION, x, 0.0f),
                                   ui_floats(UI_ATTR_RELATIVE_SIZE, widths[column], 1.0f)});
        x += widths[column] + COLUMN_GAP;
    }
    champ.widths = widths;
}

// A name longer than its column is cut, with a closing ".", rather than cut off mid-letter.
t_screen_text fitted_name(t_champ_column column, const char16_t* name)
{
    const float margins = 2.0f * TABLE_CELL_TEXT_MARGIN / LAYOUT_WIDTH;
    t_screen_text line;
    append_screen_text_fitted(line, name, TABLE_CELL_FONT,
                              champ.widths[static_cast<std::size_t>(column)] * TABLE_WIDTH - margins);
    return line;
}

// Which columns the category shows, where they stand, and their headings: the race points only
// after a race in a career, and a column for each race of a career season.
int32_t write_header()
{
    const bool career = get_game_type() == GAME_TYPE_CHAMPIONSHIP;
    const int32_t races = career ? count_standings_race_columns(get_championship_race_count()) : 0;
    set_ui_visible(champ.columns[CHAMP_COLUMN_RACE_POINTS], !career || champ.after_race != 0 ? 1 : 0);
    for (int32_t race = 0; race < STANDINGS_RACE_COLUMNS; ++race) {
        set_ui_visible(champ.columns[static_cast<std::size_t>(CHAMP_FIXED_COLUMNS + race)],
                       race < races ? 1 : 0);
    }
    constexpr int32_t HEADINGS[CHAMP_FIXED_COLUMNS] = {0, TXT_DRIVER, TXT_TEAM, TXT_POINTS_ABREVIATED,
                                                       TXT_TOTAL};
    std::array<const char16_t*, CHAMP_FIXED_COLUMNS> headings{};
    for (std::size_t column = 0; column < headings.size(); ++column) {
        headings[column] = HEADINGS[column] != 0 ? get_language_text(HEADINGS[column]) : u"";
    }
    place_columns(headings);
    for (std::size_t column = 0; column < headings.size(); ++column) {
        add_table_row(champ.columns[column], headings[column]);
    }
    for (int32_t race = 0; race < races; ++race) {
        char text[CELL_TEXT_CAPACITY];
        std::snprintf(text, sizeof(text), "%d", race + 1);
        char16_t wide[CELL_TEXT_CAPACITY] = {};
        ascii_to_wide(text, wide);
        add_table_row(champ.columns[static_cast<std::size_t>(CHAMP_FIXED_COLUMNS + race)], wide);
    }
    return races;
}

void write_career_rows(int32_t races)
{
    champ.row_count = clamp_standings_row_count(get_standings_count(champ.category), STANDINGS_ROW_COUNT);
    const int32_t last = std::min(champ.first_row + STANDINGS_VISIBLE_ROWS, champ.row_count);
    for (int32_t row = champ.first_row; row < last; ++row) {
        const int32_t driver_index = get_standings_driver(champ.category, row);
        const t_driver_record* driver = get_driver(driver_index);
        const t_team_record* team = driver != nullptr ? get_driver_team(driver) : nullptr;
        if (team == nullptr) {
            fatal_error("s_champ: driver does not have a team");
        }
        const uint32_t colour = to_word(get_car_slot_colour(driver_index));
        put_number(champ.columns[CHAMP_COLUMN_POSITION], "%d", row + 1);
        set_table_cell_colour(champ.columns[CHAMP_COLUMN_DRIVER],
                              screen_text(fitted_name(CHAMP_COLUMN_DRIVER, driver->name)), colour);
        add_table_row_text(champ.columns[CHAMP_COLUMN_TEAM],
                           screen_text(fitted_name(CHAMP_COLUMN_TEAM, team->name)));
        if (champ.after_race != 0) {
            const t_result_row* result = find_driver_result(SESSION_TYPE_RACE, driver);
            put_number(champ.columns[CHAMP_COLUMN_RACE_POINTS], "%d",
                       result != nullptr ? get_position_points(result->class_position) : 0);
        }
        put_number(champ.columns[CHAMP_COLUMN_SEASON_POINTS], "%d", driver->season_points);
        for (int32_t race = 0; race < races; ++race) {
            t_ui_object* column = champ.columns[static_cast<std::size_t>(CHAMP_FIXED_COLUMNS + race)];
            if (get_standings_race_position(champ.category, row, race) == NOT_RACED) {
                add_table_row_text(column, NO_RESULT_TEXT);
                continue;
            }
            // The fastest race lap is marked; its point is in the figure.
            const bool marked = get_standings_race_fastest_lap(champ.category, row, race) > 0;
            put_number(column, marked ? "*%d" : "%d", get_standings_race_points(champ.category, row, race));
        }
    }
}

void write_race_rows()
{
    t_driver_record* sorted[SORTED_ENTRY_COUNT] = {};
    sort_entries_by_score(sorted, champ.category);
    champ.row_count =
        clamp_standings_row_count(get_category_car_count(0, champ.category), SORTED_ENTRY_COUNT);
    const int32_t last = std::min(champ.first_row + STANDINGS_VISIBLE_ROWS, champ.row_count);
    const t_team_record* player_team = get_team_by_id(get_player_team_id(0));
    for (int32_t row = champ.first_row; row < last; ++row) {
        const t_driver_record* driver = sorted[row];
        if (driver == nullptr) {
            break;
        }
        const t_team_record* team =
            get_race_option_flag() == FIELD_SIZE_PLAYER_CATEGORY_TOO ? player_team : get_driver_team(driver);
        const uint32_t colour = to_word(get_car_slot_colour(get_driver_index(driver)));
        put_number(champ.columns[CHAMP_COLUMN_POSITION], "%d", row + 1);
        set_table_cell_colour(champ.columns[CHAMP_COLUMN_DRIVER],
                              screen_text(fitted_name(CHAMP_COLUMN_DRIVER, driver->name)), colour);
        add_table_row_text(champ.columns[CHAMP_COLUMN_TEAM],
                           screen_text(fitted_name(CHAMP_COLUMN_TEAM, team != nullptr ? team->name : u"")));
        const t_result_row* result = find_driver_result(SESSION_TYPE_RACE, driver);
        put_number(champ.columns[CHAMP_COLUMN_RACE_POINTS], "%d",
                   result != nullptr ? get_position_points(result->class_position) : 0);
        put_number(champ.columns[CHAMP_COLUMN_SEASON_POINTS], "%d", driver->season_points);
    }
}

void fill_champ_table()
{
    if (champ.category < 0 || champ.category >= TEAM_CATEGORY_COUNT) {
        fatal_error("s_champ.c unknown cat_idx %d", champ.category);
    }
    set_ui_attributes(champ.list_frame,
                      {ui_int(UI_ATTR_TEXT_ID, CATEGORY_TEXTS[static_cast<std::size_t>(champ.category)])});
    set_ui_object_negated_value(champ.category_marker, champ.category);
    clear_columns();
    const int32_t races = write_header();
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP) {
        write_career_rows(races);
    } else {
        write_race_rows();
    }
    set_ui_visible(champ.up_marker, can_scroll_standings_up(champ.first_row) ? 1 : 0);
    set_ui_visible(champ.down_marker, can_scroll_standings_down(champ.first_row, champ.row_count) ? 1 : 0);
    layout_table(champ.area, champ.top_edge, champ.bottom_edge);
    refresh_table_edges(champ.top_edge, champ.bottom_edge);
}

void refill_while_paging()
{
    set_table_fill_mode(0);
    fill_champ_table();
    set_table_fill_mode(1);
}

// ---- Keys

void change_category(int32_t step)
{
    if (get_race_option_flag() != 0) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    champ.category = (champ.category + step + TEAM_CATEGORY_COUNT) % TEAM_CATEGORY_COUNT;
    champ.first_row = 0;
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
    fill_champ_table();
}

void champ_left(t_input_event& /*event*/)
{
    change_category(-1);
}

void champ_right(t_input_event& /*event*/)
{
    change_category(1);
}

void champ_up(t_input_event& /*event*/)
{
    if (can_scroll_standings_up(champ.first_row)) {
        --champ.first_row;
        refill_while_paging();
    }
}

void champ_down(t_input_event& /*event*/)
{
    if (can_scroll_standings_down(champ.first_row, champ.row_count)) {
        ++champ.first_row;
        refill_while_paging();
    }
}

void champ_back(t_input_event& event)
{
    set_ui_visible(champ.category_marker, 0);
    go_back_screen(event);
}

void bind_champ_keys()
{
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, champ_back);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, champ_back);
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, champ_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, champ_right);
    register_key_handler(0, 0, PAD_KEY_UP, STATE_DOWN, champ_up);
    register_key_handler(0, 0, PAD_KEY_DOWN, STATE_DOWN, champ_down);
}

// The press on the list frame: the way on, after a race only.
void continue_from_champ(t_ui_object* /*object*/, int32_t /*argument*/)
{
    if (champ.after_race == 0) {
        return;
    }
    set_ui_visible(champ.category_marker, 0);
    game_action_next_screen(s_champ, 1);
}

// ---- Entering

int32_t find_player_row()
{
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP) {
        return find_driver_standing(get_player_driver(0));
    }
    t_driver_record* sorted[SORTED_ENTRY_COUNT] = {};
    sort_entries_by_score(sorted, champ.category);
    const t_driver_record* player = get_driver(get_player_driver(0));
    for (int32_t row = 0; row < SORTED_ENTRY_COUNT; ++row) {
        if (sorted[row] != nullptr && sorted[row] == player) {
            return row;
        }
    }
    return -1;
}

void enter_champ_screen(t_ui_object* screen)
{
    champ.after_race = results_valid(SESSION_TYPE_RACE) != 0 ? 1 : 0;
    if (champ.after_race != 0) {
        build_screen(screen, TXT_POINTS_TABLE, 0, SCREEN_KIND_STANDINGS, 0, FOOTER_MODE_CONTINUE, 0);
    } else {
        build_screen(screen, TXT_POINTS_TABLE, 1, SCREEN_KIND_HUB, 0, FOOTER_MODE_NO_ACCEPT, 1);
        set_ui_attributes(screen, {ui_rgba(UI_ATTR_FILL_COLOUR, 0, 35, 95, 255)});
        set_title_bar_parts_visible(1, 1);
    }
    const bool fixed_category = get_race_option_flag() != 0;
    set_ui_visible(champ.list_frame, !fixed_category && champ.after_race != 0 ? 1 : 0);
    set_ui_visible(champ.category_marker, !fixed_category && champ.after_race == 0 ? 1 : 0);

    champ.first_row = 0;
    champ.row_count = 0;
    champ.category = get_player_category(0);
    if (champ.category < 0 || champ.category >= TEAM_CATEGORY_COUNT) {
        champ.category = 0;
    }
    set_highlight(champ.list_frame, 1);
    push_overlay_event(bind_champ_keys, CHAMP_OVERLAY);
    fill_champ_table();
    const int32_t row = find_player_row();
    if (row >= 0) {
        champ.first_row = get_standings_first_row(row, champ.row_count);
        fill_champ_table();
    }
}

void build_champ_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_champ_keys);
        return;
    }
    enter_champ_screen(screen);
}

t_ui_object* create_marker(t_ui_object* parent, float x, float y, int32_t picture, int32_t mirror)
{
    return create_ui_object(UI_TYPE_GRAPHIC,
                            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, MARKER_WIDTH, MARKER_HEIGHT),
                             ui_int(UI_ATTR_STRETCH, 1), ui_attr(UI_ATTR_PICTURE, get_ui_graphic(picture)),
                             ui_ints(UI_ATTR_MIRROR, 0, mirror), ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
}

}  // namespace

void create_champ_screen()
{
    s_champ = create_screen(CHAMP_SCREEN_NUMBER, build_champ_screen);
    champ.list_frame =
        create_list_scroll_arrows(s_champ, continue_from_champ, get_ui_graphic(UI_GRAPHIC_BU_LARRO),
                                  get_ui_graphic(UI_GRAPHIC_BU_RARRO));
    champ.category_marker =
        create_picture_box(s_champ, 0.86f, 0.17f, get_ui_graphic(UI_GRAPHIC_IC_CATS), 3, 0);
    champ.area = create_ui_object(UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, s_champ),
                                                 ui_floats(UI_ATTR_RELATIVE_POSITION, TABLE_X, TABLE_Y),
                                                 ui_floats(UI_ATTR_RELATIVE_SIZE, TABLE_WIDTH, TABLE_HEIGHT),
                                                 ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    // The edges first, so that the columns' rows are drawn over them.
    champ.top_edge = create_table_edge(champ.area, 1);
    champ.bottom_edge = create_table_edge(champ.area, 0);
    for (int32_t column = 0; column < CHAMP_COLUMN_COUNT; ++column) {
        const int32_t justification = column < CHAMP_FIXED_COLUMNS ? JUSTIFICATIONS[column] : 0;
        champ.columns[static_cast<std::size_t>(column)] = create_table(
            champ.area, 0.0f, 0.0f, RACE_COLUMN_WIDTH, 1.0f, justification, nullptr, CELL_COLOUR);
    }
    champ.up_marker = create_marker(s_champ, 0.485f, TABLE_Y - 0.045f, UI_GRAPHIC_ARROW_UP, 0);
    champ.down_marker = create_marker(s_champ, 0.485f, DOWN_MARKER_Y, UI_GRAPHIC_ARROW_UP, 1);
}

int32_t get_champ_category()
{
    return champ.category;
}

int32_t get_champ_first_row()
{
    return champ.first_row;
}

int32_t get_champ_row_count()
{
    return champ.row_count;
}
