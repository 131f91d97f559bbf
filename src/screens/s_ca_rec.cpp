#include "screens/s_ca_rec.h"

#include <array>
#include <cstdio>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_list_box.h"

namespace {

constexpr const char* RECORDS_OVERLAY = "s_ca_rec event ovelay";
constexpr int32_t RECORDS_LOGO_SLOT = 0;
constexpr int32_t VALUE_COLUMNS = 4;
// The category block's words for the rows, in the screen's order.
constexpr std::array<int32_t, CAREER_RECORD_ROWS> ROW_STATISTICS = {4, 2, 6, 0, 3, 8};
constexpr std::array<int32_t, CAREER_RECORD_ROWS> ROW_TEXTS = {
    TXT_CAREER_NUMBER_OF_SEASONS, TXT_CAREER_NUMBER_OF_RACES,   TXT_CAREER_NUMBER_OF_TOTAL_POINTS,
    TXT_CAREER_NUMBER_OF_WINS,    TXT_CAREER_NUMBER_OF_PODIUMS, TXT_CAREER_NUMBER_OF_CHAMPIONSHIPS,
};
constexpr float TABLE_Y = 0.3f;
constexpr float TABLE_HEIGHT = 0.57f;
constexpr float LABEL_X = 0.04f;
constexpr float LABEL_WIDTH = 0.25f;
constexpr float VALUE_X = 0.29f;
constexpr float VALUE_WIDTH = 0.165f;  // room for the longest category name
constexpr uint32_t CELL_COLOUR = make_ui_colour(25, 50, 110, 192);

struct t_records_state {
    t_ui_object* logo;
    t_ui_object* name;
    t_ui_object* labels;
    t_ui_object* top_edge;
    t_ui_object* bottom_edge;
    std::array<t_ui_object*, VALUE_COLUMNS> values;
    t_career_record_cursor cursor;
};
t_records_state records{};

int32_t team_count(int32_t category)
{
    return get_team_count(category);
}

int32_t drivers_of(int32_t category, int32_t team)
{
    const t_team_record* record = get_team(category, team);
    return record != nullptr ? count_team_drivers(record) : 0;
}

int32_t count_all_teams()
{
    int32_t teams = 0;
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        teams += team_count(category);
    }
    return teams;
}

// The next (or previous) team in the ring of all categories.
void move_team(t_career_record_cursor& cursor, int32_t step)
{
    cursor.team += step;
    while (cursor.team >= team_count(cursor.category) || cursor.team < 0) {
        if (step > 0) {
            cursor.category = (cursor.category + 1) % TEAM_CATEGORY_COUNT;
            cursor.team = 0;
            if (team_count(cursor.category) > 0) {
                break;
            }
        } else {
            cursor.category = (cursor.category + TEAM_CATEGORY_COUNT - 1) % TEAM_CATEGORY_COUNT;
            cursor.team = team_count(cursor.category) - 1;
        }
    }
}

void put_number(t_ui_object* column, int32_t value)
{
    set_table_cell_number(column, value);
}

void refresh_records()
{
    const t_career_record_cursor& cursor = records.cursor;
    const t_team_record* team = get_team(cursor.category, cursor.team);
    const t_driver_record* driver = team != nullptr ? get_team_driver(team, cursor.slot) : nullptr;
    set_ui_attributes(
        records.logo,
        {ui_attr(UI_ATTR_PICTURE, team != nullptr ? load_car_logo(RECORDS_LOGO_SLOT, team) : nullptr)});
    set_ui_attributes(records.name, {ui_attr(UI_ATTR_TEXT, driver != nullptr ? driver->name : u"")});

    set_table_fill_mode(1);
    destroy_ui_object_children(records.labels);
    add_table_row(records.labels, u"");
    for (const int32_t text : ROW_TEXTS) {
        add_table_row_text(records.labels, get_language_text(text));
    }
    for (int32_t column = 0; column < VALUE_COLUMNS; ++column) {
        t_ui_object* values = records.values[static_cast<std::size_t>(column)];
        destroy_ui_object_children(values);
        if (driver == nullptr) {
            for (int32_t row = 0; row <= CAREER_RECORD_ROWS; ++row) {
                add_table_row_text(values, u"");
            }
            continue;
        }
        t_ui_object* heading =
            add_table_row(values, column == CAREER_RECORD_TOTAL_COLUMN ? get_language_text(TXT_TOTAL)
                                                                       : get_category_string(column));
        // Over its centred figures, and so clear of the next column's heading.
        if (heading != nullptr) {
            set_ui_attributes(heading, {ui_int(UI_ATTR_JUSTIFICATION, 0)});
        }
        for (int32_t row = 0; row < CAREER_RECORD_ROWS; ++row) {
            put_number(values, get_career_record_value(*driver, column, row));
        }
    }
    layout_table(s_ca_rec, records.top_edge, records.bottom_edge);
    set_table_fill_mode(0);
}

void step_records(int32_t step)
{
    step_career_record_cursor(records.cursor, step);
    refresh_records();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void records_left(t_input_event& /*event*/)
{
    step_records(-1);
}

void records_right(t_input_event& /*event*/)
{
    step_records(1);
}

void records_back(t_input_event& event)
{
    set_ui_attributes(records.name, {ui_attr(UI_ATTR_TEXT, u"")});
    set_ui_attributes(records.logo, {ui_null(UI_ATTR_PICTURE)});
    free_car_logo(RECORDS_LOGO_SLOT);
    go_back_screen(event);
}

void bind_records_keys()
{
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, records_back);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, records_back);
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, records_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, records_right);
}

void press_records_logo(t_ui_object* /*object*/, int32_t /*argument*/)
{
    play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
}

// Player 1's driver, or the first seated driver when the player has no team.
void place_cursor_on_player()
{
    const t_team_record* team = get_team_by_id(get_player_team_id(0));
    records.cursor = {0, 0, 0};
    if (team != nullptr) {
        const int32_t category = get_team_category(team);
        const int32_t index = find_team_index_in_category(get_player_team_id(0));
        const int32_t slot = find_driver_slot_in_team(team, get_driver(get_player_driver(0)));
        if (category >= 0 && category < TEAM_CATEGORY_COUNT && index >= 0) {
            records.cursor = {category, index, slot >= 0 ? slot : 0};
            return;
        }
    }
    if (drivers_of(0, 0) == 0) {
        step_career_record_cursor(records.cursor, 1);
    }
}

void enter_records(t_ui_object* screen)
{
    build_screen(screen, TXT_CAREER_RECORDS, 0, SCREEN_KIND_HUB, 0, FOOTER_MODE_NO_ACCEPT, 1);
    set_ui_attributes(screen, {ui_rgba(UI_ATTR_FILL_COLOUR, 0, 95, 255, 255)});
    set_title_bar_parts_visible(1, 0);
    set_title_bar_children_state(1, 0);
    place_cursor_on_player();
    remove_overlay_event(bind_records_keys);  // entered again without leaving
    push_overlay_event(bind_records_keys, RECORDS_OVERLAY);
    refresh_records();
    set_highlight(records.logo, 1);
}

void build_records(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_records_keys);
        return;
    }
    enter_records(screen);
}

}  // namespace

void create_career_records_screen()
{
    s_ca_rec = create_screen(CAREER_RECORDS_SCREEN_NUMBER, build_records);
    records.logo = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, s_ca_rec), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.62f, 0.15f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.28f, 0.11f), ui_int(UI_ATTR_STRETCH, 1),
         ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE),
         ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(press_records_logo))});
    records.name = create_ui_object(
        UI_TYPE_TEXT,
        {ui_attr(UI_ATTR_PARENT, s_ca_rec), ui_floats(UI_ATTR_RELATIVE_POSITION, LABEL_X, 0.18f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.5f, 0.06f), ui_int(UI_ATTR_JUSTIFICATION, 1),
         ui_int(UI_ATTR_MAIN_FONT, 1), ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255),
         ui_attr(UI_ATTR_TEXT, u"")});
    // The edges first, so that the columns' headings are drawn over the top edge.
    records.top_edge = create_table_edge(s_ca_rec, 1);
    records.bottom_edge = create_table_edge(s_ca_rec, 0);
    records.labels =
        create_table(s_ca_rec, LABEL_X, TABLE_Y, LABEL_WIDTH, TABLE_HEIGHT, 1, nullptr, CELL_COLOUR);
    for (int32_t column = 0; column < VALUE_COLUMNS; ++column) {
        records.values[static_cast<std::size_t>(column)] =
            create_table(s_ca_rec, VALUE_X + VALUE_WIDTH * static_cast<float>(column), TABLE_Y, VALUE_WIDTH,
                         TABLE_HEIGHT, 0, nullptr, CELL_COLOUR);
    }
}

bool step_career_record_cursor(t_career_record_cursor& cursor, int32_t step)
{
    const int32_t teams = count_all_teams();
    if (teams == 0 || step == 0) {
        return false;
    }
    t_career_record_cursor next = cursor;
    next.slot += step;
    if (next.slot >= 0 && next.slot < drivers_of(next.category, next.team)) {
        cursor = next;
        return true;
    }
    // One more than the number of teams: the walk may come back round to the team it left.
    for (int32_t tries = 0; tries <= teams; ++tries) {
        move_team(next, step);
        const int32_t drivers = drivers_of(next.category, next.team);
        if (drivers > 0) {
            next.slot = step > 0 ? 0 : drivers - 1;
            cursor = next;
            return true;
        }
    }
    return false;
}

int32_t get_career_record_value(const t_driver_record& driver, int32_t column, int32_t row)
{
    if (row < 0 || row >= CAREER_RECORD_ROWS) {
        return 0;
    }
    const int32_t statistic = ROW_STATISTICS[static_cast<std::size_t>(row)];
    if (column == CAREER_RECORD_TOTAL_COLUMN) {
        return sum_driver_category_statistic(&driver, statistic);
    }
    if (column < 0 || column >= DRIVER_CATEGORY_COUNT) {
        return 0;
    }
    return driver.category_statistics[static_cast<std::size_t>(column)][static_cast<std::size_t>(statistic)];
}

t_career_record_cursor get_career_record_cursor()
{
    return records.cursor;
}
