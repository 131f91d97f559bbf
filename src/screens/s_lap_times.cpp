#include "screens/s_lap_times.h"

#include <algorithm>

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
#include "screens/s_result_table.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr const char* OVERLAY_NAME = "s_result event overlay";
constexpr int32_t AUTOSAVE_NOW = 1;  // start_autosave: write the automatic save at once

static_assert(LAP_TIMES_COLUMN_COUNT == LAP_TABLE_COLUMN_COUNT);
constexpr float COLUMN_WIDTHS[LAP_TIMES_COLUMN_COUNT] = {0.08f, 0.167883f, 0.167883f, 0.167883f, 0.177938f};
constexpr int32_t COLUMN_JUSTIFICATIONS[LAP_TIMES_COLUMN_COUNT] = {0, 2, 2, 2, 2};
constexpr t_result_table_layout TABLE_LAYOUT = {
    .y = 0.2f, .height = 0.57f, .x = 0.27f, .widths = COLUMN_WIDTHS, .justifications = COLUMN_JUSTIFICATIONS};

struct t_lap_times_state {
    t_lap_times_view shown;
    t_ui_object* list_frame;
    t_result_table table;
};
t_lap_times_state lap_times{};

const t_result_row* shown_result()
{
    return lap_times.shown.shown_player >= 0
               ? find_player_result(lap_times.shown.session_type, lap_times.shown.shown_player)
               : nullptr;
}

void fill_lap_times()
{
    clear_result_table(lap_times.table);
    write_lap_table_headings(lap_times.table, u"");
    const t_result_row* row = shown_result();
    t_lap_times_view& v = lap_times.shown;
    v.lap_count = get_lap_table_count(row);
    const int32_t end = std::min(v.first_lap + RESULT_VISIBLE_ROWS, v.lap_count);
    for (int32_t lap = v.first_lap; lap < end; ++lap) {
        add_lap_table_row(lap_times.table, *row, lap);
    }
    set_result_table_arrows(lap_times.table, v.first_lap, v.lap_count);
    lay_out_result_table(lap_times.table);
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
        set_result_list_switch_arrows(lap_times.list_frame, get_human_player_count() >= 2 ? 1 : 0);
        v.shown_player = first_player_with_laps(v.session_type);
    }
    if (v.shown_player < 0) {
        lap_times_continue(lap_times.list_frame, 0);
        return;
    }
    v.first_lap = 0;
    fill_lap_times();
    push_overlay_event(register_lap_times_keys, OVERLAY_NAME);
    layout_table(lap_times.table.area, lap_times.table.top_edge, lap_times.table.bottom_edge);
    set_highlight_on(0, lap_times.list_frame, 1);
    const int32_t record_player = get_new_lap_record();
    // The name entry gives the new record its holder (without that screen the record keeps the
    // name the end of the session gave it).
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
    lap_times.list_frame = create_result_list_frame(s_lap_times, lap_times_continue);
    create_result_table(lap_times.table, s_lap_times, TABLE_LAYOUT);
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
    return get_result_table_cell_text(lap_times.table, column, row);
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
