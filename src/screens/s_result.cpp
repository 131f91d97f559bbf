#include "screens/s_result.h"

#include <algorithm>
#include <array>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_entry.h"
#include "game/g_timetext.h"
#include "game/translat.h"
#include "platform/input/event_stack.h"
#include "screens/fe_sounds.h"
#include "screens/s_result_table.h"
#include "screens/s_text.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_list_box.h"
#include "ui/ui_screen.h"
#include "ui/ui_text_layout.h"

namespace {

constexpr const char* OVERLAY_NAME = "s_result event overlay";
constexpr char16_t NO_LAP_TIME[] = u" - : - -.- -";
constexpr int32_t FASTEST_LAP_COLOUR_ENTRY = 7;

enum t_result_column : int32_t {
    RESULT_COLUMN_POSITION,
    RESULT_COLUMN_DRIVER,
    RESULT_COLUMN_TEAM,
    RESULT_COLUMN_CATEGORY,
    RESULT_COLUMN_RESULT,
    RESULT_COLUMN_BEST_LAP,
};

// Team names run longer than drivers' names: the team column takes some of the others' width.
constexpr float COLUMN_WIDTHS[RESULT_COLUMN_COUNT] = {0.045f, 0.245f, 0.23f, 0.07f, 0.16f, 0.17f};
constexpr int32_t COLUMN_JUSTIFICATIONS[RESULT_COLUMN_COUNT] = {0, 1, 1, 0, 2, 2};
constexpr t_result_table_layout TABLE_LAYOUT = {
    .y = 0.2f, .height = 0.57f, .x = 0.27f, .widths = COLUMN_WIDTHS, .justifications = COLUMN_JUSTIFICATIONS};

struct t_result_screen_state {
    t_result_screen_view shown;
    t_ui_object* list_frame;
    t_result_table table;
};
t_result_screen_state results{};

int32_t session_of_mode()
{
    return results.shown.mode == RESULT_MODE_RACE ? SESSION_TYPE_RACE : SESSION_TYPE_QUALIFYING;
}

int32_t total_car_count()
{
    int32_t count = 0;
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        count += get_category_car_count(0, category);
    }
    return count;
}

// The rows of the view in order: a category's in its order, all cars by overall position (equal
// positions keep the categories' order).
int32_t
collect_view_rows(std::array<const t_result_row*, WEEKEND_CATEGORY_COUNT * WEEKEND_CATEGORY_CAPACITY>& rows)
{
    const int32_t session = session_of_mode();
    int32_t count = 0;
    const int32_t first_category = results.shown.view == RESULT_VIEW_ALL_CARS ? 0 : results.shown.view;
    const int32_t last_category =
        results.shown.view == RESULT_VIEW_ALL_CARS ? WEEKEND_CATEGORY_COUNT - 1 : results.shown.view;
    for (int32_t category = first_category; category <= last_category; ++category) {
        const int32_t cars = std::min(get_category_car_count(0, category), WEEKEND_CATEGORY_CAPACITY);
        for (int32_t index = 0; index < cars; ++index) {
            const t_result_row* row = get_session_result(session, category, index);
            if (row != nullptr && row->driver_index != EMPTY_RESULT_DRIVER) {
                rows[static_cast<std::size_t>(count++)] = row;
            }
        }
    }
    if (results.shown.view == RESULT_VIEW_ALL_CARS) {
        std::stable_sort(rows.begin(), rows.begin() + count,
                         [](const t_result_row* a, const t_result_row* b) {
                             return a->overall_position < b->overall_position;
                         });
    }
    return count;
}

int32_t row_position(const t_result_row& row)
{
    return results.shown.view == RESULT_VIEW_ALL_CARS ? row.overall_position : row.class_position;
}

void add_time_cell(t_ui_object* column, float seconds)
{
    char16_t time[RACE_TIME_TEXT_CAPACITY];
    format_race_time_wide(time, seconds);
    add_table_row_text(column, time);
}

void add_best_lap_cell(t_ui_object* column, const t_result_row& row, bool fastest)
{
    const float best = get_result_best_lap_time(row);
    if (best <= 0.0f) {
        add_table_row_text(column, NO_LAP_TIME);
        return;
    }
    char16_t time[RACE_TIME_TEXT_CAPACITY];
    format_race_time_wide(time, best);
    if (fastest) {
        set_table_cell_colour(column, time, get_ui_colour_word(FASTEST_LAP_COLOUR_ENTRY));
    } else {
        add_table_row_text(column, time);
    }
}

void add_race_result_cell(t_ui_object* column, const t_result_row& row, const t_result_row& leader)
{
    if (row.not_classified != 0) {
        add_table_row_text(column, get_language_text(TXT_DID_NOT_FINISH_ABREVIATED));
    } else if (&row == &leader) {
        add_time_cell(column, row.race_time);
    } else if (row.laps_completed >= leader.laps_completed) {
        add_time_cell(column, row.race_time - leader.race_time);
    } else {
        const int32_t behind = leader.laps_completed - row.laps_completed;
        t_screen_text line;
        append_screen_ascii(line, "+ ");
        append_screen_number(line, behind);
        append_screen_ascii(line, " ");
        append_screen_text(line, get_language_text(behind == 1 ? TXT_LAP : TXT_LAPS));
        add_table_row_text(column, screen_text(line));
    }
}

// Names longer than their column are cut rather than run into the next column.
t_screen_text fitted_cell_text(int32_t column, const char16_t* text)
{
    return fit_result_cell_text(text, COLUMN_WIDTHS[column]);
}

void add_result_row(const t_result_row& row, const t_result_row& leader)
{
    const auto& c = results.table.columns;
    t_screen_text position;
    if (row.not_classified != 0) {
        append_screen_ascii(position, "R");
    } else {
        append_screen_number(position, row_position(row) + 1);
    }
    add_table_row_text(c[RESULT_COLUMN_POSITION], screen_text(position));
    const t_driver_record* driver = get_driver(row.driver_index);
    const t_ui_rgba colour = get_car_slot_colour(row.driver_index);
    set_table_cell_colour(c[RESULT_COLUMN_DRIVER],
                          fitted_cell_text(RESULT_COLUMN_DRIVER, driver->name).chars.data(),
                          make_ui_colour(colour.red, colour.green, colour.blue, colour.alpha));
    const t_team_record* team = get_result_team(row);
    add_table_row_text(
        c[RESULT_COLUMN_TEAM],
        fitted_cell_text(RESULT_COLUMN_TEAM, team != nullptr ? team->name : nullptr).chars.data());
    add_table_row_text(
        c[RESULT_COLUMN_CATEGORY],
        fitted_cell_text(RESULT_COLUMN_CATEGORY,
                         team != nullptr ? get_category_string(get_team_category(team)) : nullptr)
            .chars.data());
    if (results.shown.mode == RESULT_MODE_QUALIFYING) {
        add_best_lap_cell(c[RESULT_COLUMN_RESULT], row, false);
        return;
    }
    add_race_result_cell(c[RESULT_COLUMN_RESULT], row, leader);
    const bool fastest = team != nullptr && get_fastest_lap_result(get_team_category(team)) == &row;
    add_best_lap_cell(c[RESULT_COLUMN_BEST_LAP], row, fastest);
}

void write_headings()
{
    const auto heading = [](int32_t column, int32_t text) {
        add_table_row(results.table.columns[static_cast<std::size_t>(column)],
                      fitted_cell_text(column, text != 0 ? get_language_text(text) : u"").chars.data());
    };
    heading(RESULT_COLUMN_POSITION, 0);
    heading(RESULT_COLUMN_DRIVER, TXT_DRIVER);
    heading(RESULT_COLUMN_TEAM, TXT_TEAM);
    heading(RESULT_COLUMN_CATEGORY, TXT_CATEGORY_ABREVIATED);
    if (results.shown.mode == RESULT_MODE_RACE) {
        heading(RESULT_COLUMN_RESULT, TXT_RESULT);
        heading(RESULT_COLUMN_BEST_LAP, TXT_BEST_LAP);
    } else {
        heading(RESULT_COLUMN_RESULT, TXT_LAP_TIME);
    }
}

void fill_results()
{
    // Between the switch markers: the category shown, or all cars.
    constexpr int32_t VIEW_TEXTS[] = {TXT_CATEGORY_A, TXT_CATEGORY_B, TXT_CATEGORY_C,
                                      TXT_FIELD_SIZE_ALL_CARS};
    const bool switchable = get_race_option_flag() == FIELD_SIZE_ALL_CATEGORIES;
    set_ui_attributes(results.list_frame,
                      {ui_int(UI_ATTR_TEXT_ID, switchable ? VIEW_TEXTS[results.shown.view] : 0)});
    clear_result_table(results.table);
    set_ui_visible(results.table.columns[RESULT_COLUMN_BEST_LAP],
                   results.shown.mode == RESULT_MODE_RACE ? 1 : 0);
    write_headings();
    std::array<const t_result_row*, WEEKEND_CATEGORY_COUNT * WEEKEND_CATEGORY_CAPACITY> rows{};
    const int32_t collected = collect_view_rows(rows);
    results.shown.row_count = results.shown.view == RESULT_VIEW_ALL_CARS
                                  ? total_car_count()
                                  : get_category_car_count(0, results.shown.view);
    results.shown.row_count = std::min(results.shown.row_count, collected);
    if (collected > 0) {
        const t_result_row& leader = *rows[0];
        const int32_t end = std::min(results.shown.first_row + RESULT_VISIBLE_ROWS, results.shown.row_count);
        for (int32_t index = results.shown.first_row; index < end; ++index) {
            add_result_row(*rows[static_cast<std::size_t>(index)], leader);
        }
    }
    set_result_table_arrows(results.table, results.shown.first_row, results.shown.row_count);
    lay_out_result_table(results.table);
}

void refill_while_scrolling()
{
    set_table_fill_mode(0);
    fill_results();
    set_table_fill_mode(1);
}

void scroll_to_player()
{
    const t_driver_record* driver = get_driver(get_player_driver(0));
    const t_result_row* row = driver != nullptr ? find_driver_result(session_of_mode(), driver) : nullptr;
    if (row == nullptr) {
        return;
    }
    results.shown.first_row = get_result_first_row(row_position(*row), results.shown.row_count);
    fill_results();
}

void enter_result_screen(t_ui_object* screen)
{
    t_result_screen_view& v = results.shown;
    v.mode = results_valid(SESSION_TYPE_RACE) != 0 ? RESULT_MODE_RACE : RESULT_MODE_QUALIFYING;
    build_screen(screen, v.mode == RESULT_MODE_RACE ? TXT_RACE_RESULTS : TXT_QUALIFYING_RESULTS, 0,
                 SCREEN_KIND_STANDINGS, 0, FOOTER_MODE_CONTINUE, 0);
    const int32_t category = get_player_category(0);
    v.view = get_human_player_count() >= 1 && category >= 0 && category < WEEKEND_CATEGORY_COUNT
                 ? category
                 : RESULT_VIEW_ALL_CARS;
    v.first_row = 0;
    set_result_list_switch_arrows(results.list_frame,
                                  get_race_option_flag() == FIELD_SIZE_ALL_CATEGORIES ? 1 : 0);
    fill_results();
    scroll_to_player();
    push_overlay_event(register_result_keys, OVERLAY_NAME);
    set_highlight_on(0, results.list_frame, 1);
    layout_table(results.table.area, results.table.top_edge, results.table.bottom_edge);
}

void result_screen_build(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        pop_event(register_result_keys);
        return;
    }
    enter_result_screen(screen);
}

void change_view(int32_t step)
{
    if (get_race_option_flag() != FIELD_SIZE_ALL_CATEGORIES) {
        return;
    }
    int32_t view = results.shown.view + step;
    if (view < 0) {
        view = RESULT_VIEW_ALL_CARS;
    } else if (view > RESULT_VIEW_ALL_CARS) {
        view = 0;
    }
    results.shown.view = view;
    results.shown.first_row = 0;
    fill_results();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

}  // namespace

void create_result_screen()
{
    s_result = create_screen(RESULT_SCREEN_NUMBER, result_screen_build);
    results.list_frame = create_result_list_frame(s_result, result_screen_continue);
    create_result_table(results.table, s_result, TABLE_LAYOUT);
}

void register_result_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, result_screen_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, result_screen_right);
    register_key_handler(0, 0, PAD_KEY_UP, STATE_DOWN, result_screen_up);
    register_key_handler(0, 0, PAD_KEY_DOWN, STATE_DOWN, result_screen_down);
}

int32_t get_result_first_row(int32_t position, int32_t count)
{
    int32_t first = position / RESULT_VISIBLE_ROWS * RESULT_VISIBLE_ROWS;
    first = std::min(first, count - RESULT_VISIBLE_ROWS);
    return std::max(first, 0);
}

int32_t can_scroll_results_up(int32_t first)
{
    return first >= 1 ? 1 : 0;
}

int32_t can_scroll_results_down(int32_t first, int32_t count)
{
    return count > RESULT_VISIBLE_ROWS && count - first > RESULT_VISIBLE_ROWS ? 1 : 0;
}

const t_result_screen_view& get_result_screen_view()
{
    return results.shown;
}

const char16_t* get_result_cell_text(int32_t column, int32_t row)
{
    return get_result_table_cell_text(results.table, column, row);
}

t_ui_object* get_result_column(int32_t column)
{
    return get_result_table_column(results.table, column);
}

t_ui_object* get_result_list_frame()
{
    return results.list_frame;
}

void result_screen_left(t_input_event& /*event*/)
{
    change_view(-1);
}

void result_screen_right(t_input_event& /*event*/)
{
    change_view(1);
}

void result_screen_up(t_input_event& /*event*/)
{
    if (can_scroll_results_up(results.shown.first_row) != 0) {
        --results.shown.first_row;
        refill_while_scrolling();
    }
}

void result_screen_down(t_input_event& /*event*/)
{
    if (can_scroll_results_down(results.shown.first_row, results.shown.row_count) != 0) {
        ++results.shown.first_row;
        refill_while_scrolling();
    }
}

void result_screen_continue(t_ui_object* /*object*/, int32_t /*argument*/)
{
    if (results.shown.mode == RESULT_MODE_QUALIFYING) {
        show_ui_screen(s_race);
    } else {
        game_action_next_screen(s_result, 1);
    }
}
