#include "screens/s_rceng_laps.h"

#include <algorithm>

#include "entity/special/raceeng/re_setup.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_result.h"
#include "screens/s_result_table.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* OVERLAY_NAME = "race engineer laps event overlay";
static_assert(RCENG_LAPS_COLUMN_COUNT == LAP_TABLE_COLUMN_COUNT);
// The lap column holds its heading in the longer languages.
constexpr float COLUMN_WIDTHS[RCENG_LAPS_COLUMN_COUNT] = {0.12f, 0.167883f, 0.167883f, 0.167883f, 0.177938f};
constexpr int32_t COLUMN_JUSTIFICATIONS[RCENG_LAPS_COLUMN_COUNT] = {0, 2, 2, 2, 2};
constexpr t_result_table_layout TABLE_LAYOUT = {
    .y = 0.2f, .height = 0.57f, .x = 0.25f, .widths = COLUMN_WIDTHS, .justifications = COLUMN_JUSTIFICATIONS};
constexpr int32_t CHOSEN_RED = 255;  // the chosen lap's texts
constexpr int32_t CHOSEN_GREEN = 200;
constexpr int32_t CHOSEN_BLUE = 60;

struct t_rceng_laps_state {
    t_ui_object* screen;
    t_ui_object* list_frame;
    t_result_table table;
    t_rceng_laps_view view;
};
t_rceng_laps_state laps{};

const t_result_row* shown_result()
{
    return laps.view.player >= 0 ? find_player_result(get_session_type(), laps.view.player) : nullptr;
}

int32_t lap_count_of(int32_t player)
{
    return get_lap_table_count(find_player_result(get_session_type(), player));
}

int32_t next_player_with_laps(int32_t after)
{
    for (int32_t player = after + 1; player < get_human_player_count(); ++player) {
        if (lap_count_of(player) > 0) {
            return player;
        }
    }
    return -1;
}

void mark_chosen(t_ui_object* cell)
{
    if (cell != nullptr) {
        set_ui_attributes(cell, {ui_rgba(UI_ATTR_TEXT_COLOUR, CHOSEN_RED, CHOSEN_GREEN, CHOSEN_BLUE, 255)});
    }
}

void fill_laps()
{
    clear_result_table(laps.table);
    write_lap_table_headings(laps.table, get_language_text(TXT_LAP));
    const t_result_row* row = shown_result();
    t_rceng_laps_view& v = laps.view;
    v.lap_count = get_lap_table_count(row);
    const int32_t end = std::min(v.first_lap + RESULT_VISIBLE_ROWS, v.lap_count);
    for (int32_t lap = v.first_lap; lap < end; ++lap) {
        const auto cells = add_lap_table_row(laps.table, *row, lap);
        if (lap == v.chosen_lap) {
            for (t_ui_object* cell : cells) {
                mark_chosen(cell);
            }
        }
    }
    set_result_table_arrows(laps.table, v.first_lap, v.lap_count);
    lay_out_result_table(laps.table);
}

void refill_while_moving()
{
    set_table_fill_mode(0);
    fill_laps();
    set_table_fill_mode(1);
}

void bind_rceng_laps_keys()
{
    register_key_handler(0, 0, PAD_KEY_UP, STATE_DOWN, rceng_laps_up);
    register_key_handler(0, 0, PAD_KEY_DOWN, STATE_DOWN, rceng_laps_down);
}

void show_player(int32_t player)
{
    laps.view.player = player;
    laps.view.chosen_lap = 0;
    laps.view.first_lap = 0;
    fill_laps();
}

void build_rceng_laps_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_rceng_laps_keys);
        return;
    }
    build_screen(screen, TXT_RACE_ENGINEER_LAPS_TITLE, 0, SCREEN_KIND_STANDINGS, 0, FOOTER_MODE_ACCEPT, 1);
    fill_laps();
    push_overlay_event(bind_rceng_laps_keys, OVERLAY_NAME);
    set_highlight_on(0, laps.list_frame, 1);
}

void answer_query_button(t_ui_object* button, int32_t /*argument*/)
{
    answer_rceng_laps_query(ui_common(button).number == POPUP_BUTTON_0 ? 1 : 0);
}

}  // namespace

void create_rceng_laps_screen()
{
    laps.screen = create_screen(RCENG_LAPS_SCREEN_NUMBER, build_rceng_laps_screen);
    laps.list_frame = create_result_list_frame(laps.screen, rceng_laps_accept);
    // The frame's arrows switch players elsewhere; here the players come in turn.
    set_result_list_switch_arrows(laps.list_frame, 0);
    create_result_table(laps.table, laps.screen, TABLE_LAYOUT);
    laps.view.player = -1;
}

t_ui_object* get_rceng_laps_screen()
{
    return laps.screen;
}

bool open_rceng_laps_screen()
{
    const int32_t player = next_player_with_laps(-1);
    if (player < 0) {
        return false;
    }
    laps.view = {.player = player, .chosen_lap = 0, .first_lap = 0, .lap_count = lap_count_of(player)};
    go_to_screen(laps.screen);
    return true;
}

const t_rceng_laps_view& get_rceng_laps_view()
{
    return laps.view;
}

const char16_t* get_rceng_laps_cell_text(int32_t column, int32_t row)
{
    return get_result_table_cell_text(laps.table, column, row);
}

void rceng_laps_up(t_input_event& /*event*/)
{
    t_rceng_laps_view& v = laps.view;
    if (v.chosen_lap <= 0) {
        return;
    }
    --v.chosen_lap;
    v.first_lap = std::min(v.first_lap, v.chosen_lap);
    refill_while_moving();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void rceng_laps_down(t_input_event& /*event*/)
{
    t_rceng_laps_view& v = laps.view;
    if (v.chosen_lap + 1 >= v.lap_count) {
        return;
    }
    ++v.chosen_lap;
    v.first_lap = std::max(v.first_lap, v.chosen_lap - RESULT_VISIBLE_ROWS + 1);
    refill_while_moving();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void rceng_laps_accept(t_ui_object* /*object*/, int32_t /*argument*/)
{
    if (laps.view.player < 0 || laps.view.lap_count <= 0) {
        return;
    }
    show_popup_message(
        get_language_text(TXT_RACE_ENGINEER_ARE_YOU_SURE_YOU_WANT_TO_USE_THE_SELECTED_CARSETUP_QUERY), 1,
        answer_query_button, 1);
}

void answer_rceng_laps_query(int32_t yes)
{
    close_popup_box();
    if (yes == 0) {
        return;
    }
    // The engineer keeps one set-up per player, the one the car runs, which its review has
    // changed lap by lap: that is the set-up the chosen lap leads to.
    copy_player_setup_to_team(laps.view.player, laps.view.chosen_lap);
    const int32_t next = next_player_with_laps(laps.view.player);
    if (next >= 0) {
        show_player(next);
        return;
    }
    play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
    t_input_event event{};
    go_back_screen(event);
}
