#include "screens/s_lap_times.h"

#include <algorithm>
#include <array>

#include "entity/special/raceeng/re_setup.h"
#include "game/c_career.h"
#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/translat.h"
#include "platform/input/event_stack.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_autosv.h"
#include "screens/s_memcrd.h"
#include "screens/s_result.h"
#include "screens/s_text.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_popup.h"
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
constexpr int32_t AUTOSAVE_NOW = 1;  // start_autosave: write the automatic save at once
constexpr uint32_t CELL_COLOUR = make_ui_colour(25, 50, 110, 192);

constexpr float TABLE_X = 0.27f;
constexpr float TABLE_Y = 0.2f;
constexpr float TABLE_HEIGHT = 0.57f;
constexpr float COLUMN_WIDTHS[LAP_TIMES_COLUMN_COUNT] = {0.08f, 0.167883f, 0.167883f, 0.167883f, 0.177938f};
constexpr int32_t SECTOR_COUNT = 3;

struct t_lap_times_state {
    t_lap_times_view shown;
    t_ui_object* list_frame;
    t_ui_object* area;
    t_ui_object* top_edge;
    t_ui_object* bottom_edge;
    std::array<t_ui_object*, LAP_TIMES_COLUMN_COUNT> columns;
};
t_lap_times_state lap_times{};

const t_result_row* shown_result()
{
    return lap_times.shown.shown_player >= 0
               ? find_player_result(lap_times.shown.session_type, lap_times.shown.shown_player)
               : nullptr;
}

void write_headings()
{
    const auto& c = lap_times.columns;
    add_table_row(c[0], u"");
    for (int32_t sector = 0; sector < SECTOR_COUNT; ++sector) {
        t_screen_text heading;
        append_screen_text(heading, get_language_text(TXT_LAP_SECTOR));
        append_screen_ascii(heading, " ");
        append_screen_number(heading, sector + 1);
        add_table_row(c[static_cast<std::size_t>(sector + 1)], screen_text(heading));
    }
    add_table_row(c[4], get_language_text(TXT_TOTAL));
}

void fill_lap_times()
{
    for (t_ui_object* column : lap_times.columns) {
        destroy_ui_object_children(column);
    }
    write_headings();
    const t_result_row* row = shown_result();
    t_lap_times_view& v = lap_times.shown;
    v.lap_count = row != nullptr ? std::clamp<int32_t>(row->laps_completed, 0, RESULT_LAP_ROWS) : 0;
    const int32_t end = std::min(v.first_lap + RESULT_VISIBLE_ROWS, v.lap_count);
    for (int32_t lap = v.first_lap; lap < end; ++lap) {
        set_table_cell_number(lap_times.columns[0], lap + 1);
        for (int32_t sector = 0; sector < SECTOR_COUNT; ++sector) {
            set_table_cell_time(lap_times.columns[static_cast<std::size_t>(sector + 1)],
                                get_result_lap_sector_time(*row, lap, sector));
        }
        set_table_cell_time(lap_times.columns[4], get_result_lap_total(*row, lap));
    }
    set_table_edge_arrow(lap_times.top_edge, v.first_lap > 0 ? 1 : 0);
    set_table_edge_arrow(lap_times.bottom_edge, v.lap_count - v.first_lap > RESULT_VISIBLE_ROWS ? 1 : 0);
    centre_table_columns(lap_times.area);
    layout_table(lap_times.area, lap_times.top_edge, lap_times.bottom_edge);
}

void refill_while_scrolling()
{
    set_table_fill_mode(0);
    fill_lap_times();
    set_table_fill_mode(1);
}

int32_t first_player_with_laps(int32_t session)
{
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        const t_result_row* row = find_player_result(session, player);
        if (row != nullptr && row->laps_completed >= 1) {
            return player;
        }
    }
    return -1;
}

void set_switch_markers(int32_t shown)
{
    for (t_ui_object* arrow = ui_common(lap_times.list_frame).first_child; arrow != nullptr;
         arrow = ui_common(arrow).next_sibling) {
        set_ui_visible(arrow, shown);
    }
}

void answer_save_setup(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    if (ui_common(button).number != POPUP_BUTTON_1) {
        start_memory_card_screen(MEMCARD_OPERATION_SAVE, MEMCARD_FILE_CAR_SETUP);
    }
}

void answer_keep_setup(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    lap_times.shown.asked_about_setup = 1;
    if (ui_common(button).number == POPUP_BUTTON_1) {
        copy_player_setup_to_team(0, 0);
        return;
    }
    show_popup_message(get_language_text(TXT_GENERIC_WARNING_SAVE_RACE_ENGINEER_CHANGES_QUERY), 1,
                       answer_save_setup, 1);
}

void ask_about_setup()
{
    if (get_player_practice_flag(0) != 0 && lap_times.shown.session_type == SESSION_TYPE_PRACTICE) {
        show_popup_message(get_language_text(TXT_GENERIC_WARNING_KEEP_RACE_ENGINEER_CHANGES_QUERY), 1,
                           answer_keep_setup, 1);
    }
}

void enter_lap_times_screen(t_ui_object* screen)
{
    t_lap_times_view& v = lap_times.shown;
    build_screen(screen, TXT_LAP_TIMES, 0, SCREEN_KIND_STANDINGS, 0, FOOTER_MODE_CONTINUE, 0);
    if (v.visit_set_up == 0) {
        v.visit_set_up = 1;
        v.asked_about_setup = 0;
        v.session_type = get_session_type();
        set_switch_markers(get_human_player_count() >= 2 ? 1 : 0);
        v.shown_player = first_player_with_laps(v.session_type);
    }
    if (v.shown_player < 0) {
        lap_times_continue(lap_times.list_frame, 0);
        return;
    }
    v.first_lap = 0;
    fill_lap_times();
    push_overlay_event(register_lap_times_keys, OVERLAY_NAME);
    layout_table(lap_times.area, lap_times.top_edge, lap_times.bottom_edge);
    set_highlight_on(0, lap_times.list_frame, 1);
    // The player who set a new record names it, whatever the category it was set in (without
    // the name entry the record keeps the name the end of the session gave it).
    const int32_t record_player = get_new_lap_record_player();
    if ((record_player == 0 || record_player == 1) && s_pl_nam != nullptr) {
        v.shown_player = 0;
        show_ui_screen(s_pl_nam);
        set_game_data_changed(1);
    } else if (game_data_needs_saving() != 0) {
        start_autosave(AUTOSAVE_NOW);
    } else if (v.asked_about_setup == 0) {
        ask_about_setup();
    }
}

void lap_times_screen_build(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        pop_event(register_lap_times_keys);
        return;
    }
    enter_lap_times_screen(screen);
}

void switch_player(int32_t step)
{
    const int32_t players = get_human_player_count();
    if (players < 2) {
        return;
    }
    int32_t player = lap_times.shown.shown_player + step;
    if (player < 0) {
        player = players - 1;
    } else if (player >= players) {
        player = 0;
    }
    lap_times.shown.shown_player = player;
    lap_times.shown.first_lap = 0;
    fill_lap_times();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

}  // namespace

void create_lap_times_screen()
{
    s_lap_times = create_screen(LAP_TIMES_SCREEN_NUMBER, lap_times_screen_build);
    lap_times.list_frame =
        create_list_scroll_arrows(s_lap_times, lap_times_continue, get_ui_graphic(UI_GRAPHIC_BU_LARRO),
                                  get_ui_graphic(UI_GRAPHIC_BU_RARRO));
    lap_times.area = create_ui_object(UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, s_lap_times),
                                                     ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, TABLE_Y),
                                                     ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, TABLE_HEIGHT),
                                                     ui_int(UI_ATTR_PROPAGATE_UP, 1),
                                                     ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    update_ui_object_values(s_lap_times);
    update_ui_object_values(lap_times.area);
    lap_times.top_edge = create_table_edge(lap_times.area, 1);
    float x = TABLE_X;
    for (int32_t column = 0; column < LAP_TIMES_COLUMN_COUNT; ++column) {
        lap_times.columns[static_cast<std::size_t>(column)] = create_table(
            lap_times.area, x, 0.0f, COLUMN_WIDTHS[column], 1.0f, column == 0 ? 0 : 2, nullptr, CELL_COLOUR);
        x += COLUMN_WIDTHS[column];
    }
    lap_times.bottom_edge = create_table_edge(lap_times.area, 0);
    lap_times.shown.shown_player = -1;
}

void register_lap_times_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, lap_times_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, lap_times_right);
    register_key_handler(0, 0, PAD_KEY_UP, STATE_DOWN, lap_times_up);
    register_key_handler(0, 0, PAD_KEY_DOWN, STATE_DOWN, lap_times_down);
}

const t_lap_times_view& get_lap_times_view()
{
    return lap_times.shown;
}

const char16_t* get_lap_times_cell_text(int32_t column, int32_t row)
{
    if (column < 0 || column >= LAP_TIMES_COLUMN_COUNT) {
        return nullptr;
    }
    const t_ui_object* cell = get_ui_child(lap_times.columns[static_cast<std::size_t>(column)], row);
    return cell != nullptr ? get_ui_object_shown_text(cell) : nullptr;
}

t_ui_object* get_lap_times_list_frame()
{
    return lap_times.list_frame;
}

void lap_times_left(t_input_event& /*event*/)
{
    switch_player(-1);
}

void lap_times_right(t_input_event& /*event*/)
{
    switch_player(1);
}

void lap_times_up(t_input_event& /*event*/)
{
    if (can_scroll_results_up(lap_times.shown.first_lap) != 0) {
        --lap_times.shown.first_lap;
        refill_while_scrolling();
    }
}

void lap_times_down(t_input_event& /*event*/)
{
    if (can_scroll_results_down(lap_times.shown.first_lap, lap_times.shown.lap_count) != 0) {
        ++lap_times.shown.first_lap;
        refill_while_scrolling();
    }
}

void lap_times_continue(t_ui_object* /*object*/, int32_t /*argument*/)
{
    lap_times.shown.visit_set_up = 0;
    if (lap_times.shown.session_type == SESSION_TYPE_QUALIFYING) {
        show_ui_screen(s_result);
    } else if (is_career_test_session() != 0) {
        show_ui_screen(s_race_over);
    } else if (lap_times.shown.session_type == SESSION_TYPE_RACE) {
        game_action_next_screen(s_lap_times, 1);
    } else {
        set_back_allowed(1);
        t_input_event event{};
        go_back_screen(event);
    }
}
