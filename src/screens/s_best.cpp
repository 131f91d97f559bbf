#include "screens/s_best.h"

#include <array>

#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_timetext.h"
#include "game/translat.h"
#include "platform/input/event_stack.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_result_table.h"
#include "screens/s_text.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_list_box.h"
#include "ui/ui_text_layout.h"

namespace {

constexpr const char* OVERLAY_NAME = "s_best event overlay";
constexpr int32_t BEST_LAPS_KIND = 3;
// A row per category under one heading: the category, its best lap, the holder and his team.
constexpr int32_t BEST_LAPS_COLUMN_COUNT = 4;
constexpr float TABLE_Y = 0.36f;
constexpr float TABLE_HEIGHT = 0.6f;
constexpr float COLUMN_WIDTHS[BEST_LAPS_COLUMN_COUNT] = {0.15f, 0.18f, 0.26f, 0.33f};
constexpr int32_t COLUMN_JUSTIFICATIONS[BEST_LAPS_COLUMN_COUNT] = {1, 2, 1, 1};
// The columns are centred once filled.
constexpr t_result_table_layout TABLE_LAYOUT = {.y = TABLE_Y + 0.03f,
                                                .height = TABLE_HEIGHT * 0.75f,
                                                .x = 0.0f,
                                                .widths = COLUMN_WIDTHS,
                                                .justifications = COLUMN_JUSTIFICATIONS};
constexpr int32_t CATEGORY_TEXTS[TRACK_RECORD_CATEGORIES] = {TXT_CATEGORY_A, TXT_CATEGORY_B, TXT_CATEGORY_C};

struct t_best_laps_state {
    int32_t record_set;
    int32_t current_track;
    t_ui_object* logo;
    t_ui_object* name;
    t_result_table table;
};
t_best_laps_state best_laps{};

const t_lap_entry& lap_entry(const t_track_record& track, int32_t category)
{
    return best_laps.record_set == LAP_RECORD_SET_BEST_LAPS ? track.best_laps[category]
                                                            : track.record_laps[category];
}

t_screen_text fitted_cell_text(int32_t column, const char16_t* text)
{
    return fit_result_cell_text(text, COLUMN_WIDTHS[column]);
}

void refresh_best_laps()
{
    clear_result_table(best_laps.table);
    set_ui_attributes(best_laps.logo, {ui_attr(UI_ATTR_PICTURE, load_track_logo(best_laps.current_track))});
    const t_track_record* track = get_track(best_laps.current_track);
    set_ui_attributes(best_laps.name, {ui_attr(UI_ATTR_TEXT, track != nullptr ? track->name : u"")});
    if (track == nullptr) {
        return;
    }
    const auto& c = best_laps.table.columns;
    add_table_row(c[0], u"");
    add_table_row(c[1], fitted_cell_text(1, get_language_text(TXT_BEST_LAP)).chars.data());
    add_table_row(c[2], fitted_cell_text(2, get_language_text(TXT_DRIVER)).chars.data());
    add_table_row(c[3], fitted_cell_text(3, get_language_text(TXT_TEAM)).chars.data());
    for (int32_t category = 0; category < TRACK_RECORD_CATEGORIES; ++category) {
        const t_lap_entry& lap = lap_entry(*track, category);
        add_table_row_text(c[0],
                           fitted_cell_text(0, get_language_text(CATEGORY_TEXTS[category])).chars.data());
        char16_t time[RACE_TIME_TEXT_CAPACITY];
        format_race_time_wide(time, lap.time);
        add_table_row_text(c[1], time);
        add_table_row_text(c[2], fitted_cell_text(2, lap.driver_name).chars.data());
        const t_team_record* team = lap.team_id >= 0 ? get_team_by_id(lap.team_id) : nullptr;
        add_table_row_text(c[3], fitted_cell_text(3, team != nullptr ? team->name : nullptr).chars.data());
    }
    lay_out_result_table(best_laps.table);
}

void best_laps_screen_build(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        free_track_logo();
        set_ui_attributes(best_laps.logo, {ui_null(UI_ATTR_PICTURE)});
        unbuild_screen(screen);
        pop_event(register_best_laps_keys);
        return;
    }
    build_screen(screen, TXT_RECORDS_BEST_LAP, 1, BEST_LAPS_KIND, 1, FOOTER_MODE_NO_ACCEPT, 1);
    set_title_bar_parts_visible(1, 1);
    set_ui_visible(best_laps.logo, 1);
    best_laps.current_track = get_selected_track_index();
    if (best_laps.current_track < 0 || best_laps.current_track >= TRACK_COUNT) {
        best_laps.current_track = next_unlocked_track(-1, 1);
    }
    refresh_best_laps();
    push_overlay_event(register_best_laps_keys, OVERLAY_NAME);
    set_highlight_on(0, best_laps.logo, 1);
}

void step_track(int32_t direction)
{
    best_laps.current_track = next_unlocked_track(best_laps.current_track, direction);
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
    refresh_best_laps();
}

void ignore_press(t_ui_object* /*object*/, int32_t /*argument*/) {}

}  // namespace

void create_best_laps_screen()
{
    s_best = create_screen(BEST_LAPS_SCREEN_NUMBER, best_laps_screen_build);
    best_laps.logo = create_button(0, s_best, 0, ignore_press);
    set_ui_attributes(best_laps.logo,
                      {ui_int(UI_ATTR_AUTO_SIZE, 0), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.32f, 0.21f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 0.36f, 0.12f), ui_int(UI_ATTR_STRETCH, 1)});
    best_laps.name = create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, s_best), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.1f, 0.33f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 0.8f, 0.05f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                       ui_int(UI_ATTR_MAIN_FONT, 1), ui_int(UI_ATTR_JUSTIFICATION, 0),
                       ui_attr(UI_ATTR_TEXT, u""), ui_colour(UI_ATTR_TEXT_COLOUR, 10)});
    create_result_table(best_laps.table, s_best, TABLE_LAYOUT);
}

void register_best_laps_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, best_laps_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, best_laps_right);
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, best_laps_back);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, best_laps_back);
}

void show_best_laps_screen(int32_t record_set)
{
    best_laps.record_set = record_set;
    go_to_screen(s_best);
}

int32_t get_best_laps_track()
{
    return best_laps.current_track;
}

const char16_t* get_best_laps_cell_text(int32_t column, int32_t row)
{
    return get_result_table_cell_text(best_laps.table, column, row);
}

void best_laps_left(t_input_event& /*event*/)
{
    step_track(-1);
}

void best_laps_right(t_input_event& /*event*/)
{
    step_track(1);
}

void best_laps_back(t_input_event& event)
{
    set_ui_visible(best_laps.logo, 0);
    set_ui_attributes(best_laps.name, {ui_attr(UI_ATTR_TEXT, u"")});
    go_back_screen(event);
}
